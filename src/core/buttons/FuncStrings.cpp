/*
 * Reads function names and warning texts from a language file. Both GetFuncString overloads use
 * the same key for a code.
 */
#include "core/buttons/FuncStrings.h"

#include "core/common/Text.h"

namespace zv {

std::u16string GetFuncString(const IniFile& language, int code) {
    return language.GetString(u"FUNC_STRING", FuncStringKey(static_cast<uint32_t>(code)), u"");
}

std::u16string GetFuncString(const IniDocument& language, int code) {
    return language.GetString(u"FUNC_STRING", FuncStringKey(static_cast<uint32_t>(code)), u"");
}

// The warning is first turned into its numeric code, which becomes the decimal key.
std::u16string WarningText(const IniFile& language, Warning warning) {
    const int code = WarningCode(warning);
    return language.GetString(u"WARN_TEXT", AsciiToUtf16(std::to_string(code)), u"");
}

}  // namespace zv
