#pragma once
// Explains what a settings file could not provide: missing sections, damaged
// button entries, values that validation had to replace. Used by the command
// line and the helper stand-in; the app itself stays silent about these.

#include <string>
#include <vector>

#include "core/settings/IniFile.h"
#include "core/settings/MouseSettings.h"
#include "core/settings/ProfileConfigFile.h"

namespace zv {

// One line per problem, e.g. "Profile1Setting: ButtonAssigned3 is damaged;
// button 4 takes its default function". Empty when the file is sound.
// With the stores given, a macro or recoil entry naming a section its store
// does not hold is reported too; without them that check is skipped.
std::vector<std::string> CheckSettingsDocument(const IniDocument& doc,
                                               const IniDocument* macroStore = nullptr,
                                               const IniDocument* recoilStore = nullptr);

// The same without the stores, for settings the full load has already read
// from doc and validated (its working copy), so they are not validated again.
std::vector<std::string> CheckSettingsDocument(const IniDocument& doc, const MouseSettings& validated);

// The same for a reader that has loaded doc itself: raw as LoadSettings left
// it (with the entries it reset in undecoded) and validated, a validated copy.
std::vector<std::string> CheckLoadedSettings(const IniDocument& doc, const MouseSettings& raw,
                                             const UndecodedButtons& undecoded,
                                             const MouseSettings& validated, const IniDocument* macroStore,
                                             const IniDocument* recoilStore);

}  // namespace zv
