#pragma once
// The interface language of a first start (no settings file yet), taken from
// the user's locale: Czech for a Czech locale, English for any other named
// language, and no choice at all (the settings' own default stays, so the
// first-start file is the default file byte for byte) for an unset, "C" or
// "POSIX" locale.

#include <cstdint>
#include <optional>
#include <string_view>

namespace zv {

inline constexpr int32_t kLanguageCzech = 0;
inline constexpr int32_t kLanguageEnglish = 1;

// The locale variables as the C library weighs them: the first one set and
// not empty of LC_ALL, LC_MESSAGES, LANG names the language of messages.
std::optional<int32_t> LanguageFromLocale(std::string_view lcAll, std::string_view lcMessages,
                                          std::string_view lang);
// The same from this process's environment.
std::optional<int32_t> LanguageFromEnvironment();

// What LoadWorkingSettings gives lan_id when it writes a missing settings
// file; none (the default) leaves the settings' default. The program sets it
// once at start from LanguageFromEnvironment; tests leave it alone.
void SetFirstStartLanguage(std::optional<int32_t> language);
std::optional<int32_t> FirstStartLanguage();

}  // namespace zv
