#pragma once
// Where files live: the program folder (the executable and its read-only
// resources), the per-user data folder with the three settings files, and the
// log folder. The settings paths are process-wide, set once at start-up.

#include <filesystem>
#include <string_view>

namespace zv {

// Folder of the running executable (from /proc/self/exe).
std::filesystem::path ExecutableFolder();

// The program folder: set once at start-up; tests and tools may point it
// elsewhere. Empty until set.
const std::filesystem::path& ProgramFolder();
void SetProgramFolder(std::filesystem::path folder);

// Resolves a resource path under the program folder ("Lan\\skin_En.ini",
// "Skins/Menu/x.png") one component at a time without regard to case, as the
// Windows file system would. Returns the existing path, or the path as given
// (joined to the folder, separators normalised) when nothing matches. Where
// several names match, the one the folder lists first wins. Safe to call from
// several threads; folder listings are kept and read again whenever the folder
// may have changed, so a file added or renamed since is always found.
std::filesystem::path ResolveProgramPath(std::string_view relative);
std::filesystem::path ResolveUnder(const std::filesystem::path& base, std::string_view relative);

// $XDG_CONFIG_HOME, else ~/.config; empty when neither can be found.
std::filesystem::path AppDataFolder();
// AppData/Qarv/ZurideVizav, or empty.
std::filesystem::path DataFolder();

struct SettingsPaths {
    std::filesystem::path mouse;   // the profile configuration file
    std::filesystem::path macro;   // the macro store
    std::filesystem::path bullet;  // the recoil store
};

// Paths inside DataFolder(); all empty when there is no AppData folder.
SettingsPaths DefaultSettingsPaths();

// The process-wide settings paths, empty until SetSettingsPaths.
const std::filesystem::path& MouseSettingsPath();
const std::filesystem::path& MacroSettingsPath();
const std::filesystem::path& BulletSettingsPath();
void SetSettingsPaths(const SettingsPaths& paths);

// Creates AppData/Qarv and AppData/Qarv/ZurideVizav where missing (replacing
// neither a file nor anything else of that name). Returns whether the data
// folder exists afterwards; callers at start-up ignore it, as writes into a
// missing folder simply fail later.
bool EnsureDataFolder();

}  // namespace zv
