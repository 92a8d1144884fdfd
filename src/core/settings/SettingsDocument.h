#pragma once
// One read of a whole settings file, for everyone who decides whether the file
// on disk can be taken as it is: the app's load, its watcher of the file, the
// helper when told of an apply. The file is read once, refused unread above a
// size limit, loaded and validated once, and judged from that same read, so a
// verdict and the settings it is about never come from two reads. Two
// verdicts, one inside the other:
//  - damage: what no writer of this system leaves, so nothing in the file can
//    be trusted as a whole (the app keeps a copy and says so; its watcher
//    does not take such a file);
//  - problems: everything the file could not provide as written, damage
//    included; a file with none is whole (what the helper takes into use).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/IniFile.h"
#include "core/settings/MouseSettings.h"
#include "core/settings/ProfileConfigFile.h"

namespace zv {

// Far above any real settings file (six profiles take some 40 kB); a larger
// file is refused as unreadable without being read into memory.
inline constexpr std::uintmax_t kSettingsFileMaxBytes = 4u * 1024 * 1024;

struct SettingsDocument {
    IniReadStatus status = IniReadStatus::Missing;
    std::string readError;  // why the file could not be read
    // The file as read; null unless status is Ok.
    std::shared_ptr<IniDocument> document;
    // Reset, loaded from the file (the defaults where it has nothing) and
    // validated: what the app's load makes of the same bytes.
    std::unique_ptr<MouseSettings> settings;
    // The button entries the load reset because they were missing or did not
    // decode, per profile slot read.
    UndecodedButtons undecoded{};
    // No "Totle" in a file with content, one outside 1..6, stored button
    // entries that do not decode; one line each. The buttons among them, which
    // took their default function, in damagedButtons.
    std::vector<std::string> damage;
    std::vector<ProfileButton> damagedButtons;
    // What the file could not provide, one line each (CheckSettingsDocument).
    std::vector<std::string> problems;

    // Read, and nothing to report: the file can be taken as it is.
    bool Whole() const { return status == IniReadStatus::Ok && problems.empty(); }
    // Read, holding a "Totle", without damage: not caught empty or half
    // written by a writer that does not replace files whole.
    bool Undamaged() const;
    // Why it is not whole: "file missing", "unreadable: <why>", or the
    // problems joined with "; ". Empty when whole.
    std::string ProblemsText() const;
};

// The macro and recoil stores, when given, are read to check the sections the
// button entries name; a store that cannot be read skips that check.
SettingsDocument ReadSettingsDocument(const std::filesystem::path& path,
                                      const std::filesystem::path& macroStore = {},
                                      const std::filesystem::path& recoilStore = {});

}  // namespace zv
