#include "core/buttons/FuncStrings.h"

#include <cstdio>

#include "core/common/Text.h"
#include "core/settings/DataPaths.h"

namespace zv {

std::u16string FuncStringKey(int code) {
    char key[16];
    std::snprintf(key, sizeof key, "%X", static_cast<unsigned>(code));
    return AsciiToUtf16(key);
}

std::u16string GetFuncString(const IniFile& language, int code) {
    return language.GetString(u"FUNC_STRING", FuncStringKey(code), u"");
}

std::u16string GetFuncString(const IniDocument& language, int code) {
    return language.GetString(u"FUNC_STRING", FuncStringKey(code), u"");
}

std::u16string WarningText(const IniFile& language, int code) {
    return language.GetString(u"WARN_TEXT", AsciiToUtf16(std::to_string(code)), u"");
}

std::filesystem::path LanguageFilePath(int lanId) {
    return ResolveProgramPath(lanId == 1 ? "Lan/skin_En.ini" : "Lan/skin_Cs.ini");
}

}  // namespace zv
