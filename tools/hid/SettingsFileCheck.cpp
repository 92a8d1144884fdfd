#include "SettingsFileCheck.h"

#include "core/settings/SettingsCheck.h"

namespace zv::hid {

SettingsFileCheck CheckSettingsFile(const std::filesystem::path& path) {
    SettingsFileCheck check;
    const IniLoadResult loaded = LoadIniDocument(path);
    if (loaded.status != IniReadStatus::Ok) {
        check.problems = loaded.status == IniReadStatus::Missing ? "file missing" : "unreadable: " + loaded.error;
        return check;
    }
    for (const std::string& problem : CheckSettingsDocument(loaded.document)) {
        check.problems += (check.problems.empty() ? "" : "; ") + problem;
    }
    check.valid = check.problems.empty();
    return check;
}

}  // namespace zv::hid
