#pragma once
// Texts of a given language file that the core needs: function names (section
// "FUNC_STRING", key = the code in upper-case hexadecimal) and warning texts
// (section "WARN_TEXT", key = the code in decimal). Missing entries give "".

#include <filesystem>
#include <string>

#include "core/ipc/Messages.h"
#include "core/settings/IniFile.h"
#include "core/skin/SkinFile.h"  // FuncStringKey, SkinFileForLanguage

namespace zv {

// Codes whose texts the core itself uses.
inline constexpr int kMacroDefaultNameCode = 144;   // default macro name and "no macro" label
inline constexpr int kRecoilDefaultNameCode = 145;  // default recoil name and "no sequence" label
inline constexpr int kRepeatModeNameCode = 96;      // + repeat mode 0..3
inline constexpr int kProfileNameCode = 16;         // default profile name

std::u16string GetFuncString(const IniFile& language, int code);
std::u16string GetFuncString(const IniDocument& language, int code);
std::u16string WarningText(const IniFile& language, Warning warning);

}  // namespace zv
