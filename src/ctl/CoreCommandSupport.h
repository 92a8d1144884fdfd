#pragma once
// Shared steps of the command groups that work on the full application state:
// settings paths, the full load, warning refusals, positions, names and JSON.

#include <string>
#include <string_view>

#include "core/appstate/AppState.h"
#include "core/ipc/Messages.h"
#include "core/settings/DataPaths.h"
#include "ctl/Command.h"

namespace zv::ctl {

// Sets the settings and program paths and creates the data folder. Returns
// false (after printing why) when there is no config folder.
bool PrepareCoreCommand();
// The settings paths of this command, built once from DataPaths.
const SettingsPaths& CommandPaths();

// Prints each damage the load found in the stores (and where their bytes
// were kept) to stderr; the command goes on with the repaired lists.
void ReportStoreDamage(const AppLoadReport& report);
// The full load as the main window runs it, from CommandPaths(); false (after
// printing why) when the settings file exists but cannot be read, so nothing
// would be written over it.
bool LoadAppState(AppState& state);

// Prints the text the app shows for the warning (from the language file of
// the settings' language) and returns kRefused.
int RefuseWithWarning(const MouseSettings& settings, Warning warning);

// A 0-based list position below count; prints the error itself.
bool ParsePosition(const std::string& text, int count, const char* what, int& position);
// A profile slot 0..Totle-1.
bool ParseSlot(const std::string& text, const MouseSettings& settings, int& slot);

// Command-line words are UTF-8; invalid bytes are refused.
bool ArgToText(const std::string& arg, std::u16string& text);
std::string ToUtf8(std::u16string_view text);
std::string JsonString(std::u16string_view text);

// Separates "--json" (anywhere) from the other words.
bool TakeFlag(Args& args, std::string_view flag);

}  // namespace zv::ctl
