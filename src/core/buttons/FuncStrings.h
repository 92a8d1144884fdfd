#pragma once
// Texts of the language file that the core needs: function names (section
// "FUNC_STRING", key = the code in upper-case hexadecimal) and warning texts
// (section "WARN_TEXT", key = the code in decimal). Missing entries give "".

#include <filesystem>
#include <string>

#include "core/settings/IniFile.h"

namespace zv {

// Codes whose texts the core itself uses.
inline constexpr int kMacroDefaultNameCode = 144;   // default macro name and "no macro" label
inline constexpr int kRecoilDefaultNameCode = 145;  // default recoil name and "no sequence" label
inline constexpr int kRepeatModeNameCode = 96;      // + repeat mode 0..3
inline constexpr int kProfileNameCode = 16;         // default profile name

std::u16string FuncStringKey(int code);
std::u16string GetFuncString(const IniFile& language, int code);
std::u16string GetFuncString(const IniDocument& language, int code);
std::u16string WarningText(const IniFile& language, int code);

// The language file of a language setting: 1 selects "Lan/skin_En.ini", any
// other value "Lan/skin_Cs.ini", under the program folder.
std::filesystem::path LanguageFilePath(int lanId);

}  // namespace zv
