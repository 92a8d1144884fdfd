/*
 * Checks a settings file against its macro and recoil stores, and decides what the helper takes
 * into use. CheckSettingsFile loads the file, reads each store through ReadStore, and joins the
 * problems that CheckSettingsDocument reports. ReadSettingsToUse refuses the file on any problem;
 * otherwise it reads the applied settings again from the same path.
 */
#include "SettingsFileCheck.h"

#include <optional>
#include <utility>

#include "core/settings/SettingsCheck.h"

namespace zv::hid {

namespace {

// A missing store holds no section; an unreadable one cannot say.
std::optional<IniDocument> ReadStore(const std::filesystem::path& path) {
    // An empty path means no store was given.
    if (path.empty()) {
        return std::nullopt;
    }
    IniLoadResult loaded = LoadIniDocument(path);
    // Only Unreadable yields nothing. A Missing status falls through, and its document is passed
    // on for checking.
    if (loaded.status == IniReadStatus::Unreadable) {
        return std::nullopt;
    }
    return std::move(loaded.document);
}

}  // namespace

SettingsFileCheck CheckSettingsFile(const std::filesystem::path& path, const std::filesystem::path& macroStore,
                                    const std::filesystem::path& recoilStore) {
    SettingsFileCheck check;
    const IniLoadResult loaded = LoadIniDocument(path);
    if (loaded.status != IniReadStatus::Ok) {
        // A missing file gives exactly "file missing", the text ReadSettingsToUse compares against
        // to tell Missing from Damaged.
        check.problems = loaded.status == IniReadStatus::Missing ? "file missing" : "unreadable: " + loaded.error;
        return check;
    }
    const std::optional<IniDocument> macros = ReadStore(macroStore);
    const std::optional<IniDocument> recoil = ReadStore(recoilStore);
    // A null store pointer makes CheckSettingsDocument skip the check of the sections that store
    // would name.
    for (const std::string& problem : CheckSettingsDocument(loaded.document, macros ? &*macros : nullptr,
                                                            recoil ? &*recoil : nullptr)) {
        // Joins the problems in order. For example, problems "a" and "b" give "a; b".
        check.problems += (check.problems.empty() ? "" : "; ") + problem;
    }
    check.valid = check.problems.empty();
    return check;
}

helper::AppliedSettings ReadSettingsToUse(const SettingsPaths& paths) {
    const SettingsFileCheck check = CheckSettingsFile(paths.mouse, paths.macro, paths.bullet);
    if (!check.valid) {
        helper::AppliedSettings refused;
        refused.status = check.problems == "file missing" ? helper::AppliedSettings::Status::Missing
                                                          : helper::AppliedSettings::Status::Damaged;
        refused.problem = paths.mouse.string() + ": " + check.problems;
        return refused;
    }
    // On success, the applied settings are read from paths.mouse anew; the store paths play no
    // further part.
    return helper::ReadAppliedSettings(paths.mouse);
}

}  // namespace zv::hid
