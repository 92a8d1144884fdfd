#pragma once
// Apply's merge: the window writes back only what its user changed since the
// settings were last loaded or applied, so changes another writer (the command
// line, a second tool) made to the file meanwhile survive.

#include "core/settings/MouseSettings.h"

namespace zv {

// Merges in place, field by field (each entry of an array, each button entry,
// each header field on its own): an entry of ours that still equals base takes
// theirs; one the user changed stays. Bytes no field covers stay ours.
void MergeSettings(const MouseSettings& base, const MouseSettings& theirs, MouseSettings& ours);

}  // namespace zv
