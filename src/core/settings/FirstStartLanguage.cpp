/*
 * Maps the locale environment variables to an interface language, and keeps one process-wide
 * first-start choice that SetFirstStartLanguage stores and FirstStartLanguage reads back.
 */
#include "core/settings/FirstStartLanguage.h"

#include <cstdlib>

namespace zv {

namespace {
std::optional<int32_t>& ChosenFirstStartLanguage() {
    // Empty until SetFirstStartLanguage runs, so FirstStartLanguage gives nothing by default.
    static std::optional<int32_t> language;
    return language;
}

std::string_view Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}
}  // namespace

std::optional<int32_t> LanguageFromLocale(std::string_view lcAll, std::string_view lcMessages,
                                          std::string_view lang) {
    // An empty variable counts as unset, so LC_ALL="" with LANG="cs_CZ" still gives Czech.
    std::string_view locale = !lcAll.empty() ? lcAll : !lcMessages.empty() ? lcMessages : lang;
    // "cs_CZ.UTF-8@euro" -> "cs_CZ": the language is what comes before the
    // territory, encoding and modifier.
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") {
        return std::nullopt;
    }
    // Both "cs" and "cs_CZ" give "cs". Any other language, even one not offered, gives English.
    const std::string_view language = locale.substr(0, locale.find('_'));
    return language == "cs" ? kLanguageCzech : kLanguageEnglish;
}

std::optional<int32_t> LanguageFromEnvironment() {
    return LanguageFromLocale(Env("LC_ALL"), Env("LC_MESSAGES"), Env("LANG"));
}

void SetFirstStartLanguage(std::optional<int32_t> language) {
    ChosenFirstStartLanguage() = language;
}

std::optional<int32_t> FirstStartLanguage() {
    return ChosenFirstStartLanguage();
}

}  // namespace zv
