#include "core/settings/ProfileConfigFile.h"

#include <algorithm>
#include <string>

#include "core/common/Text.h"
#include "core/settings/DataPaths.h"
#include "core/settings/Log.h"
#include "core/settings/StoreIndex.h"

namespace zv {

namespace fs = std::filesystem;

namespace {

constexpr std::u16string_view kSettingSection = u"Setting";

std::u16string Key(const char* name) { return AsciiToUtf16(name); }

std::u16string Key(const char* name, int index) { return AsciiToUtf16(name + std::to_string(index)); }

std::u16string Number(int n) { return AsciiToUtf16(std::to_string(n)); }

// Integer fields of a profile in the order they are written, before the colour
// tables; the rest of the order is spelled out in ReadProfile/WriteProfile.
struct IntField {
    const char* key;
    int32_t ProfileSettings::*field;
    int32_t def;
};

constexpr IntField kLightFields[] = {
    {"POLLRATE_VALUE", &ProfileSettings::POLLRATE_VALUE, 2},
    {"Enable_light", &ProfileSettings::Enable_light, 1},
    {"Cycle_enable", &ProfileSettings::Cycle_enable, 0},
    {"light_type", &ProfileSettings::light_type, 0},
    {"light_bright", &ProfileSettings::light_bright, 5},
    {"light_speed", &ProfileSettings::light_speed, 3},
    {"light_bright_colorID", &ProfileSettings::light_bright_colorID, 0},
    {"lift_height", &ProfileSettings::lift_height, 0},
    {"GamingMode", &ProfileSettings::GamingMode, 0},
};

constexpr IntField kSpeedFields[] = {
    {"DBClick_Speed", &ProfileSettings::DBClick_Speed, 4},
    {"Scroll_Speed", &ProfileSettings::Scroll_Speed, 3},
    {"scroll_page", &ProfileSettings::scroll_page, 0},
    {"Mouse_Speed", &ProfileSettings::Mouse_Speed, 5},
    {"mouse_enhance", &ProfileSettings::mouse_enhance, 0},
};

}  // namespace

std::u16string ProfileSectionName(int sectionNumber, bool single) {
    return single ? std::u16string(u"ProfileSetting") : Key("Profile", sectionNumber) + u"Setting";
}

namespace {

// The profiles to read: those validation keeps. A "Totle" of 0 or less is
// corrected to 1 there, so profile 0 must be read, or the next save would
// write defaults over the stored one.
int ProfilesToRead(int32_t totle) {
    return totle < 1 ? 1 : std::min<int32_t>(totle, kProfileCount);
}

}  // namespace

void ReadSettingSection(MouseSettings& s, const IniDocument& doc) {
    s.Totle = doc.GetInt(kSettingSection, u"Totle", 6);
    s.Current = doc.GetInt(kSettingSection, u"Current", 0);
    s.Active = doc.GetInt(kSettingSection, u"Active", 0);
    s.Show_TrayIcon = doc.GetInt(kSettingSection, u"Show_TrayIcon", 1);
    s.Show_OSD = doc.GetInt(kSettingSection, u"Show_OSD", 1);
    s.lan_id = doc.GetInt(kSettingSection, u"lan_id", 0);
    SetFieldText(s.BGFilesPath, doc.GetString(kSettingSection, u"BGFilesPath", u""));
    for (int i = 0; i < ProfilesToRead(s.Totle); ++i) {
        s.ProfileSection[i] = doc.GetInt(kSettingSection, Number(i), i);
    }
}

void WriteSettingSection(const MouseSettings& s, IniDocument& doc) {
    doc.WriteInt(kSettingSection, u"Totle", s.Totle);
    doc.WriteInt(kSettingSection, u"Current", s.Current);
    doc.WriteInt(kSettingSection, u"Active", s.Active);
    doc.WriteInt(kSettingSection, u"Show_TrayIcon", s.Show_TrayIcon);
    doc.WriteInt(kSettingSection, u"Show_OSD", s.Show_OSD);
    doc.WriteInt(kSettingSection, u"lan_id", s.lan_id);
    doc.WriteString(kSettingSection, u"BGFilesPath", FieldText(s.BGFilesPath));
    for (int i = 0; i < s.Totle && i < kProfileCount; ++i) {
        doc.WriteInt(kSettingSection, Number(i), s.ProfileSection[i]);
    }
}

void ReadProfile(ProfileSettings& target, int sectionNumber, const IniDocument& doc, bool single) {
    const std::u16string section = ProfileSectionName(sectionNumber, single);
    ProfileSettings p = target;  // scratch record, copied over the target at the end
    p.GroupID = doc.GetInt(section, u"GroupID", 0);
    p.DPI_Cur = doc.GetInt(section, u"DPI_Cur", 3);
    for (int i = 0; i < kLevelCount; ++i) {
        p.DPI_Value[i] = doc.GetInt(section, Key("DPI_Value", i), i + 1);
        p.DPI_Color[i] = doc.GetInt(section, Key("DPI_Color", i), kDefaultLevelColors[i]);
    }
    for (const IntField& f : kLightFields) {
        p.*f.field = doc.GetInt(section, Key(f.key), f.def);
    }
    for (int i = 0; i < kLevelCount; ++i) {
        p.light_Color[i] = doc.GetInt(section, Key("light_Color", i), kMissingLightColor);
    }
    for (int i = 0; i < kLevelCount; ++i) {
        p.light_Cycle[i] = doc.GetInt(section, Key("light_Cycle", i), kDefaultCycleColors[i]);
    }
    for (const IntField& f : kSpeedFields) {
        p.*f.field = doc.GetInt(section, Key(f.key), f.def);
    }
    SetFieldText(p.Profil_Name, doc.GetString(section, u"Profil_Name", u""));
    SetFieldText(p.SYNCFilesPath, doc.GetString(section, u"SYNCFilesPath", u""));
    for (int j = 0; j < kButtonCount; ++j) {
        SetFieldText(p.ExePath[j], doc.GetString(section, Key("ExePath", j), u""));
        SetFieldText(p.ExeName[j], doc.GetString(section, Key("ExeName", j), u""));
        if (!doc.GetStruct(section, Key("ButtonAssigned", j), &p.ButtonAssigned[j], sizeof(ButtonAssignment))) {
            ResetButtonEntry(p.ButtonAssigned[j], j);
        }
    }
    target = p;
}

void WriteProfile(const ProfileSettings& profile, int sectionNumber, IniDocument& doc, bool single) {
    const std::u16string section = ProfileSectionName(sectionNumber, single);
    const ProfileSettings& p = profile;
    doc.WriteInt(section, u"GroupID", p.GroupID);
    doc.WriteInt(section, u"DPI_Cur", p.DPI_Cur);
    for (int i = 0; i < kLevelCount; ++i) {
        doc.WriteInt(section, Key("DPI_Value", i), p.DPI_Value[i]);
        doc.WriteInt(section, Key("DPI_Color", i), p.DPI_Color[i]);
    }
    for (const IntField& f : kLightFields) {
        doc.WriteInt(section, Key(f.key), p.*f.field);
    }
    for (int i = 0; i < kLevelCount; ++i) {
        doc.WriteInt(section, Key("light_Color", i), p.light_Color[i]);
    }
    for (int i = 0; i < kLevelCount; ++i) {
        doc.WriteInt(section, Key("light_Cycle", i), p.light_Cycle[i]);
    }
    for (const IntField& f : kSpeedFields) {
        doc.WriteInt(section, Key(f.key), p.*f.field);
    }
    doc.WriteString(section, u"Profil_Name", FieldText(p.Profil_Name));
    doc.WriteString(section, u"SYNCFilesPath", FieldText(p.SYNCFilesPath));
    for (int j = 0; j < kButtonCount; ++j) {
        doc.WriteString(section, Key("ExePath", j), FieldText(p.ExePath[j]));
        doc.WriteString(section, Key("ExeName", j), FieldText(p.ExeName[j]));
        doc.WriteStruct(section, Key("ButtonAssigned", j), &p.ButtonAssigned[j], sizeof(ButtonAssignment));
    }
}

void LoadSettings(MouseSettings& s, const IniDocument& doc) {
    ReadSettingSection(s, doc);
    for (int i = 0; i < ProfilesToRead(s.Totle); ++i) {
        ReadProfile(s.Profiles[i], s.ProfileSection[i], doc, false);
    }
}

void SaveSettings(const MouseSettings& s, IniDocument& doc) {
    WriteSettingSection(s, doc);
    for (int i = 0; i < s.Totle && i < kProfileCount; ++i) {
        WriteProfile(s.Profiles[i], s.ProfileSection[i], doc, false);
    }
}

IniLoadResult ReadSettingSection(MouseSettings& settings, const fs::path& path) {
    IniLoadResult loaded = LoadIniDocument(path);
    ReadSettingSection(settings, loaded.document);
    return loaded;
}

WriteResult WriteSettingSection(const MouseSettings& settings, const fs::path& path) {
    return EditIniFile(path, [&](IniDocument& doc) { WriteSettingSection(settings, doc); });
}

IniLoadResult ReadProfile(ProfileSettings& profile, int sectionNumber, const fs::path& path, bool single) {
    IniLoadResult loaded = LoadIniDocument(path);
    ReadProfile(profile, sectionNumber, loaded.document, single);
    return loaded;
}

WriteResult WriteProfile(const ProfileSettings& profile, int sectionNumber, const fs::path& path, bool single) {
    const ProfileSettings snapshot = profile;
    return EditIniFile(path, [&](IniDocument& doc) { WriteProfile(snapshot, sectionNumber, doc, single); });
}

IniLoadResult LoadSettings(MouseSettings& settings, const fs::path& path) {
    IniLoadResult loaded = LoadIniDocument(path);
    LoadSettings(settings, loaded.document);
    return loaded;
}

WriteResult SaveSettings(const MouseSettings& settings, const fs::path& path) {
    return EditIniFile(path, [&](IniDocument& doc) { SaveSettings(settings, doc); });
}

FullLoadReport LoadWorkingSettings(SettingsCopies& copies, const fs::path& requested) {
    FullLoadReport report;
    WriteLog("GetAllSetting_in");
    const fs::path path = requested.empty() ? MouseSettingsPath() : requested;
    WriteLog("GetAllSetting_1");
    ResetSettings(copies.working);
    const IniLoadResult loaded = LoadSettings(copies.working, path);
    report.status = loaded.status;
    report.readError = loaded.error;
    if (loaded.status == IniReadStatus::Ok) {
        const std::optional<std::u16string> totle = loaded.document.Find(kSettingSection, u"Totle");
        if (!totle && HasContent(loaded.document)) {
            report.damage.push_back("there is no \"Totle\" in section \"Setting\"");
        } else if (totle && (copies.working.Totle < 1 || copies.working.Totle > kProfileCount)) {
            report.damage.push_back("\"Totle\" is " + std::to_string(copies.working.Totle) + ", outside 1.." +
                                    std::to_string(kProfileCount));
        }
        if (!report.damage.empty()) {
            const DamagedCopy copy = KeepDamagedCopy(path);
            report.damage.push_back(copy.error.empty() ? "a copy of the file as read is kept at " + copy.path.string()
                                                       : "no copy of the file could be kept: " + copy.error);
        }
    }
    WriteLog("GetAllSetting_2");
    ValidateSettings(copies.working);
    if (loaded.status == IniReadStatus::Missing && !path.empty()) {
        const WriteResult written = SaveSettings(copies.working, path);
        report.wroteDefaults = written.Ok();
        report.writeFailed = !written;
        report.writeError = written.Reason();
    }
    return report;
}

FullLoadReport GetAllSetting(SettingsCopies& copies, const fs::path& requested) {
    FullLoadReport report = LoadWorkingSettings(copies, requested);
    WriteLog("GetAllSetting_3");
    WriteLog("GetAllSetting_4");
    copies.applied = copies.working;
    WriteLog("GetAllSetting_5");
    WriteLog("GetAllSetting_6");
    WriteLog("GetAllSetting_end");
    return report;
}

}  // namespace zv
