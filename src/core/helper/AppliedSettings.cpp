#include "core/helper/AppliedSettings.h"

#include "core/common/Text.h"
#include "core/settings/ProfileConfigFile.h"

namespace zv::helper {

namespace {

std::u16string Key(const char* prefix, int n) { return AsciiToUtf16(prefix + std::to_string(n)); }

}  // namespace

MouseSettings DefaultMouseSettings() {
    // Exactly what the app makes of a missing file.
    MouseSettings settings{};
    ResetSettings(settings);
    LoadSettings(settings, IniDocument{});
    ValidateSettings(settings);
    return settings;
}

AppliedSettings ReadAppliedSettings(const std::filesystem::path& path) {
    AppliedSettings result;
    const IniLoadResult loaded = LoadIniDocument(path);
    if (loaded.status == IniReadStatus::Missing) {
        result.problem = "no settings file at " + path.string();
        return result;
    }
    result.status = AppliedSettings::Status::Damaged;
    if (loaded.status != IniReadStatus::Ok) {
        result.problem = "the settings file cannot be read: " + loaded.error;
        return result;
    }
    const IniDocument& doc = loaded.document;
    if (!doc.HasSection(kSettingSection)) {
        result.problem = "the settings file has no section \"Setting\"";
        return result;
    }
    const int total = doc.GetInt(kSettingSection, u"Totle", 0);
    if (total < 1 || total > kProfileCount) {
        result.problem = "\"Totle\" is missing or outside 1..6";
        return result;
    }
    MouseSettings settings{};
    ResetSettings(settings);
    LoadSettings(settings, doc);
    ValidateSettings(settings);
    const int active = settings.Active;
    const std::u16string section = ProfileSectionName(settings.ProfileSection[active], false);
    if (!doc.HasSection(section)) {
        result.problem = "the applied profile's section \"" + Utf16ToUtf8(section) + "\" is missing";
        return result;
    }
    for (int b = 0; b < kButtonCount; ++b) {
        const std::u16string key = Key("ButtonAssigned", b);
        ButtonAssignment entry{};
        if (doc.Find(section, key) && !doc.GetStruct(section, key, &entry, sizeof entry)) {
            result.problem = "\"" + Utf16ToUtf8(section) + "\" " + Utf16ToUtf8(key) + " is damaged";
            return result;
        }
    }
    result.status = AppliedSettings::Status::Ok;
    result.settings = settings;
    return result;
}

}  // namespace zv::helper
