#pragma once
// Kept for the platform code that includes it by this name; the table itself
// belongs to the core, where the command line reads it too.

#include "core/ipc/Messages.h"
