#include "core/settings/DataPaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "core/common/Text.h"

namespace zv {

namespace fs = std::filesystem;

namespace {

fs::path& ProgramFolderStore() {
    static fs::path folder;
    return folder;
}

SettingsPaths& SettingsPathStore() {
    static SettingsPaths paths;
    return paths;
}

bool IsDirectory(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

fs::path ExecutableFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

const fs::path& ProgramFolder() { return ProgramFolderStore(); }

void SetProgramFolder(fs::path folder) { ProgramFolderStore() = std::move(folder); }

fs::path ResolveUnder(const fs::path& base, std::string_view relative) {
    fs::path current = base;
    bool matching = true;
    size_t pos = 0;
    while (pos <= relative.size()) {
        size_t end = relative.find_first_of("\\/", pos);
        if (end == std::string_view::npos) {
            end = relative.size();
        }
        const std::string_view part = relative.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty() || part == ".") {
            continue;
        }
        if (matching && part != ".." && !fs::exists(current / part)) {
            matching = false;
            std::error_code ec;
            const std::u16string wanted = Utf8ToUtf16(part);
            for (const auto& entry : fs::directory_iterator(current, ec)) {
                if (EqualsNoCase(Utf8ToUtf16(entry.path().filename().string()), wanted)) {
                    current = entry.path();
                    matching = true;
                    break;
                }
            }
            if (matching) {
                continue;
            }
        }
        current /= part;
    }
    return current;
}

fs::path ResolveProgramPath(std::string_view relative) { return ResolveUnder(ProgramFolder(), relative); }

fs::path AppDataFolder() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        return fs::path(xdg);
    }
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        return fs::path(home) / ".config";
    }
    return {};
}

fs::path DataFolder() {
    const fs::path appData = AppDataFolder();
    return appData.empty() ? fs::path() : appData / "Qarv" / "ZurideVizav";
}

SettingsPaths DefaultSettingsPaths() {
    const fs::path folder = DataFolder();
    if (folder.empty()) {
        return {};
    }
    return {folder / "ZurideVizav", folder / "MacroSetting", folder / "BulletSetting"};
}

const fs::path& MouseSettingsPath() { return SettingsPathStore().mouse; }
const fs::path& MacroSettingsPath() { return SettingsPathStore().macro; }
const fs::path& BulletSettingsPath() { return SettingsPathStore().bullet; }
void SetSettingsPaths(const SettingsPaths& paths) { SettingsPathStore() = paths; }

bool EnsureDataFolder() {
    const fs::path appData = AppDataFolder();
    if (appData.empty()) {
        return false;
    }
    // Like the Windows folder query with its create flag, make AppData itself
    // when it is missing.
    std::error_code ec;
    if (!IsDirectory(appData)) {
        fs::create_directories(appData, ec);
    }
    fs::path current = appData;
    for (const char* part : {"Qarv", "ZurideVizav"}) {
        current /= part;
        if (!IsDirectory(current)) {
            ::mkdir(current.c_str(), 0700);
        }
    }
    return IsDirectory(current);
}

}  // namespace zv
