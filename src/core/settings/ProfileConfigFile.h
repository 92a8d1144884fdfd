#pragma once
// The profile configuration file: the persistent form of MouseSettings and the
// data interface to the device helper. Section "Setting" holds the header,
// "Profile%dSetting" one profile each ("ProfileSetting" in a file holding one
// exported profile).
//
// The document forms work inside a write sequence; the path forms read the
// file once or replace it once.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/IniFile.h"
#include "core/settings/MouseSettings.h"

namespace zv {

inline constexpr std::u16string_view kSettingSection = u"Setting";

std::u16string ProfileSectionName(int sectionNumber, bool single);

void ReadSettingSection(MouseSettings& settings, const IniDocument& doc);
void WriteSettingSection(const MouseSettings& settings, IniDocument& doc);
void ReadProfile(ProfileSettings& profile, int sectionNumber, const IniDocument& doc, bool single);
void WriteProfile(const ProfileSettings& profile, int sectionNumber, IniDocument& doc, bool single);
void LoadSettings(MouseSettings& settings, const IniDocument& doc);
// Bit b of [slot] set: the entry of button b of the profile read into that
// slot was missing or did not decode, and the button was reset.
using UndecodedButtons = std::array<uint32_t, kProfileCount>;
// The same load, telling which button entries it had to reset.
void LoadSettings(MouseSettings& settings, const IniDocument& doc, UndecodedButtons& undecoded);
void SaveSettings(const MouseSettings& settings, IniDocument& doc);

// Path forms. Loads report how the file was read; saves are one write
// sequence each (EditIniFile).
IniLoadResult ReadSettingSection(MouseSettings& settings, const std::filesystem::path& path);
WriteResult WriteSettingSection(const MouseSettings& settings, const std::filesystem::path& path);
IniLoadResult ReadProfile(ProfileSettings& profile, int sectionNumber, const std::filesystem::path& path,
                          bool single);
WriteResult WriteProfile(const ProfileSettings& profile, int sectionNumber, const std::filesystem::path& path,
                         bool single);
IniLoadResult LoadSettings(MouseSettings& settings, const std::filesystem::path& path);
WriteResult SaveSettings(const MouseSettings& settings, const std::filesystem::path& path);

// The two copies the main window holds: the one every control edits and the
// one last loaded from or written to the file.
struct SettingsCopies {
    MouseSettings working{};
    MouseSettings applied{};
};

// A button of a profile slot, both counted from 0.
struct ProfileButton {
    int profile = 0;
    int button = 0;
    bool operator==(const ProfileButton&) const = default;
};

// A button entry of the profiles read from doc that is stored but does not
// decode (a changed digit breaks its checksum): loading gives that button its
// default function, so the user must hear which. line explains it for the log.
struct UndecodableButton {
    ProfileButton where;
    std::string line;
};
std::vector<UndecodableButton> UndecodableButtonEntries(const MouseSettings& settings,
                                                        const IniDocument& doc);
// The same among the entries whose bit is set in candidates (the rest decoded).
std::vector<UndecodableButton> UndecodableButtonEntries(const MouseSettings& settings, const IniDocument& doc,
                                                        const UndecodedButtons& candidates);

struct FullLoadReport {
    IniReadStatus status = IniReadStatus::Missing;  // how the settings file read
    std::string readError;
    bool wroteDefaults = false;  // a missing file was written out complete
    bool writeFailed = false;
    std::string writeError;
    // What could not be understood in the file (no "Totle", or one outside
    // 1..6, button entries that do not decode) and where a copy of its bytes
    // was kept; empty for a sound file.
    std::vector<std::string> damage;
    // The buttons among that damage that took their default function.
    std::vector<ProfileButton> resetButtons;
    // The file as read, when it could be read: a caller that checks it further
    // sees the same bytes the settings came from, and one that holds the write
    // lock from this load on can save into it without reading it again.
    std::shared_ptr<IniDocument> document;
};

// The settings part of the full load, up to the log point "GetAllSetting_3":
// reset, load, validate, write a missing file out complete. The complete load
// with the stores (core/appstate) continues from there.
FullLoadReport LoadWorkingSettings(SettingsCopies& copies, const std::filesystem::path& path);

// The full load: reset, load, validate, write a missing file out complete,
// copy working over applied. An empty path means MouseSettingsPath().
FullLoadReport GetAllSetting(SettingsCopies& copies, const std::filesystem::path& path);

}  // namespace zv
