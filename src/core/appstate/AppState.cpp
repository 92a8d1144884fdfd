#include "core/appstate/AppState.h"

#include <algorithm>
#include <memory>

#include "core/appstate/FileChangeRules.h"
#include "core/mainwindow/MainWindowRules.h"
#include "core/settings/Log.h"
#include "core/settings/WriteLock.h"

namespace zv {

namespace {

// A store that read whole, undamaged and with its index: only then does an
// entry missing from it mean the entry is gone rather than lost with the store.
bool StoreFoundDamaged(const StoreLoadResult& load, const std::vector<std::string>& damage,
                       const std::filesystem::path& file) {
    if (load.status == IniReadStatus::Unreadable || !damage.empty()) {
        return true;
    }
    return !LoadIniDocument(file).document.Find(kStoreIndexSection, u"Total").has_value();
}

void FillDefaultNames(const AppState& state, MouseSettings& settings) {
    if (!state.defaultNameWord.empty()) {
        FillEmptyProfileNames(settings, state.defaultNameWord);
    }
}

// Fills the current profile's steps from the stores as they are now. An entry
// of a store found damaged at load that the store cannot give keeps the steps
// it held: they may be the only copy left of the sequence. Those buttons go
// to the report.
void FillCurrentProfileSteps(const AppState& state, MouseSettings& s, ApplyReport& report) {
    if (s.Current < 0 || s.Current >= kProfileCount) {
        return;
    }
    ProfileSettings& profile = s.Profiles[s.Current];
    const auto before = std::make_unique<ProfileSettings>(profile);
    const IniDocument macroStore = LoadIniDocument(state.paths.macro).document;
    const IniDocument recoilStore = LoadIniDocument(state.paths.bullet).document;
    FillAssignmentSteps(profile, state.gameKeys, macroStore, recoilStore);
    for (int k = 0; k < kButtonCount; ++k) {
        ButtonAssignment& entry = profile.ButtonAssigned[k];
        const bool macro = entry.functionType == kFuncMacro;
        const bool recoil = entry.functionType == kFuncRecoil;
        if (entry.sourceIndex == -1 ||
            !((macro && state.macroStoreDamaged) || (recoil && state.recoilStoreDamaged))) {
            continue;
        }
        const std::u16string section =
            macro ? MacroSectionName(entry.sourceIndex) : RecoilSectionName(entry.sourceIndex);
        uint8_t found[sizeof entry.steps];
        if ((macro ? macroStore : recoilStore).GetStruct(section, u"Macro", found, sizeof found)) {
            continue;
        }
        const ButtonAssignment& held = before->ButtonAssigned[k];
        std::copy(std::begin(held.steps), std::end(held.steps), std::begin(entry.steps));
        entry.stepCount = held.stepCount;
        if (held.stepCount > 0) {
            report.keptStepButtons.push_back({s.Current, k});
            report.keptSteps.push_back("button " + std::to_string(k + 1) + ": " +
                                       (macro ? "macro" : "recoil sequence") + " " + Utf16ToUtf8(section) +
                                       " is not in the " + (macro ? "macro" : "recoil") +
                                       " store, which was damaged; its " + std::to_string(held.stepCount) +
                                       " stored steps are kept");
        }
    }
}

}  // namespace

void ShowDefaultProfileNames(AppState& state, std::u16string_view word) {
    state.defaultNameWord = word;
    FillDefaultNames(state, state.copies.working);
    FillDefaultNames(state, state.copies.applied);
}

std::vector<MergeClash> MergeFileIntoCopy(const AppState& state, const MouseSettings& disk,
                                          MouseSettings& ours) {
    const auto base = std::make_unique<MouseSettings>(state.onDisk);
    const auto theirs = std::make_unique<MouseSettings>(disk);
    FillDefaultNames(state, *base);
    FillDefaultNames(state, *theirs);
    return MergeSettings(*base, *theirs, ours);
}

AppLoadReport GetAllSetting(AppState& state) {
    const SettingsPaths& paths = state.paths;
    AppLoadReport report;
    report.settings = LoadWorkingSettings(state.copies, paths.mouse);
    WriteLog("GetAllSetting_3");
    // Only a store that is not there gets the presets: one that is there but
    // cannot be read (a link loop, no permission) is reported as unreadable
    // below, never written over.
    if (!paths.bullet.empty() && LoadIniDocument(paths.bullet).status == IniReadStatus::Missing) {
        const WriteResult seeded = CreateRecoilPresets(paths.bullet);
        report.seededRecoil = seeded.Ok();
        report.seedFailed = !seeded;
        report.seedError = seeded.Reason();
    }
    WriteLog("GetAllSetting_4");
    state.copies.applied = state.copies.working;
    state.onDisk = state.copies.working;
    state.pendingClashes.clear();
    WriteLog("GetAllSetting_5");
    const StoreLoadResult macros = LoadStore(state.macros, paths.macro);
    report.macroStatus = macros.status;
    report.macroError = macros.error;
    state.macroStoreUnreadable = report.macroStatus == IniReadStatus::Unreadable;
    state.macroStoreDamaged = StoreFoundDamaged(macros, state.macros.damage, paths.macro);
    WriteLog("GetAllSetting_6");
    const StoreLoadResult recoil = LoadStore(state.recoil, paths.bullet);
    report.recoilStatus = recoil.status;
    report.recoilError = recoil.error;
    state.recoilStoreUnreadable = report.recoilStatus == IniReadStatus::Unreadable;
    state.recoilStoreDamaged = StoreFoundDamaged(recoil, state.recoil.damage, paths.bullet);
    for (const auto& [lines, file] :
         {std::pair{&report.settings.damage, &paths.mouse}, std::pair{&state.macros.damage, &paths.macro},
          std::pair{&state.recoil.damage, &paths.bullet}}) {
        if (!lines->empty()) {
            report.damagedFiles.push_back(*file);
        }
    }
    report.resetButtons = report.settings.resetButtons;
    for (const std::string& line : report.settings.damage) {
        report.damage.push_back("settings file " + paths.mouse.string() + ": " + line);
    }
    for (const std::string& line : state.macros.damage) {
        report.damage.push_back("macro store " + paths.macro.string() + ": " + line);
    }
    for (const std::string& line : state.recoil.damage) {
        report.damage.push_back("recoil store " + paths.bullet.string() + ": " + line);
    }
    WriteLog("GetAllSetting_end");
    return report;
}

ApplyReport Apply(AppState& state) {
    ApplyReport report;
    // Both files are one sequence: no other writer between the store and the
    // settings that point into it, nor between reading the file for the merge
    // and replacing it.
    const WriteSequenceLock lock =
        WriteSequenceLock::ForFilesFolders({state.paths.mouse, state.paths.macro, state.paths.bullet});
    if (!lock.Ok()) {
        report.error = lock.Reason();
        return report;
    }
    if (state.macroStoreUnreadable) {
        report.error = "macro store: unreadable at load, left as it is";
    } else {
        // The command line may have changed the list since this window last
        // read it; rewriting the old list would drop that change.
        if (std::unique_ptr<MacroStore> disk = ReadMacroStoreOnDisk(state.paths.macro)) {
            state.macros = std::move(*disk);
        }
        const WriteResult written = SaveStore(state.macros, state.paths.macro);
        report.macroStoreWritten = written.Ok();
        if (!written) {
            report.error = "macro store: " + written.Reason();
        }
    }
    MouseSettings& s = state.copies.working;
    // Another writer may have changed the file since it was loaded or applied:
    // write back only what the user changed here, so theirs survives, and show
    // theirs in the fields the user left alone. A default name the window
    // shows for an empty one is no change of the user's.
    const std::filesystem::path& settingsFile = state.paths.mouse;
    if (FileExists(settingsFile)) {
        const auto disk = std::make_unique<SettingsCopies>();
        if (LoadWorkingSettings(*disk, settingsFile).status == IniReadStatus::Ok) {
            report.clashes = MergeFileIntoCopy(state, disk->working, s);
            for (const MergeClash& held : state.pendingClashes) {
                if (held.Differs(disk->working, s) &&
                    std::find(report.clashes.begin(), report.clashes.end(), held) == report.clashes.end()) {
                    report.clashes.push_back(held);
                }
            }
            FillDefaultNames(state, s);  // a name still empty in the file is written as shown
        }
    }
    s.Active = s.Current;
    FillCurrentProfileSteps(state, s, report);
    const WriteResult written = SaveSettings(s, settingsFile);
    report.settingsWritten = written.Ok();
    if (!written && report.error.empty()) {
        report.error = "settings file: " + written.Reason();
    }
    state.copies.applied = s;
    if (written) {
        state.onDisk = s;
        state.pendingClashes.clear();
    }
    return report;
}

}  // namespace zv
