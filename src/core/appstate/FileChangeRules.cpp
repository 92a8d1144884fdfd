#include "core/appstate/FileChangeRules.h"

#include <algorithm>
#include <cstring>

#include "core/appstate/SettingsMerge.h"
#include "core/settings/SettingsDocument.h"

namespace zv {

namespace {

bool Same(const MouseSettings& a, const MouseSettings& b) {
    return std::memcmp(&a, &b, sizeof(MouseSettings)) == 0;
}

}  // namespace

FileChangeAction DecideFileChange(const FileChangeFacts& facts) {
    if (!facts.readWhole || facts.sameAsKnown) {
        return FileChangeAction::Ignore;
    }
    if (facts.editOpen) {
        return FileChangeAction::Postpone;
    }
    return facts.unappliedEdits ? FileChangeAction::KeepEdits : FileChangeAction::Reload;
}

std::unique_ptr<MouseSettings> ReadSettingsOnDisk(const std::filesystem::path& path) {
    // Damage (or a half-written file) is not taken: the full load keeps a copy
    // of such a file and says so; a watcher must not do that on every write.
    SettingsDocument read = ReadSettingsDocument(path);
    return read.Undamaged() ? std::move(read.settings) : nullptr;
}

bool HasUnappliedEdits(const AppState& state) {
    return !Same(state.copies.working, state.copies.applied);
}

bool HasEditsToAskAbout(const AppState& state) {
    MouseSettings working = state.copies.working;
    for (int slot = 0; slot < kProfileCount; ++slot) {
        int32_t& level = working.Profiles[slot].DPI_Cur;
        if (level == state.deviceLevel[slot]) {
            level = state.copies.applied.Profiles[slot].DPI_Cur;
        }
    }
    return !Same(working, state.copies.applied);
}

FileChangeFacts SettingsChangeFacts(const AppState& state, const MouseSettings* disk, bool editOpen) {
    FileChangeFacts facts;
    facts.readWhole = disk != nullptr;
    facts.sameAsKnown = disk && Same(*disk, state.onDisk);
    facts.unappliedEdits = HasUnappliedEdits(state);
    facts.editOpen = editOpen;
    return facts;
}

void TakeSettingsChange(AppState& state, const MouseSettings& disk, FileChangeAction action) {
    switch (action) {
        case FileChangeAction::Reload:
            state.copies.working = disk;
            state.copies.applied = disk;
            state.onDisk = disk;
            state.pendingClashes.clear();
            break;
        case FileChangeAction::KeepEdits:
            // The applied copy is merged too rather than replaced: what it holds
            // apart from the file (the display switch, filled-in default names)
            // must not start counting as an unapplied edit. A default name
            // shown for an empty one is no edit: it takes a name set meanwhile.
            for (MergeClash& clash : MergeFileIntoCopy(state, disk, state.copies.working)) {
                if (std::find(state.pendingClashes.begin(), state.pendingClashes.end(), clash) ==
                    state.pendingClashes.end()) {
                    state.pendingClashes.push_back(std::move(clash));
                }
            }
            MergeFileIntoCopy(state, disk, state.copies.applied);
            state.onDisk = disk;
            break;
        case FileChangeAction::Ignore:
        case FileChangeAction::Postpone:
            break;
    }
}

namespace {

template <typename Store>
std::unique_ptr<Store> ReadStoreOnDisk(const std::filesystem::path& path,
                                       void (*load)(Store&, const IniDocument&)) {
    const IniLoadResult loaded = LoadIniDocument(path);
    if (loaded.status != IniReadStatus::Ok) {
        return nullptr;
    }
    // An emptied store has no index: the full load judges that, not a watcher.
    if (!loaded.document.Find(kStoreIndexSection, u"Total")) {
        return nullptr;
    }
    auto store = std::make_unique<Store>();
    load(*store, loaded.document);
    return store->damage.empty() ? std::move(store) : nullptr;
}

}  // namespace

std::unique_ptr<MacroStore> ReadMacroStoreOnDisk(const std::filesystem::path& path) {
    return ReadStoreOnDisk<MacroStore>(path, &LoadStore);
}

std::unique_ptr<RecoilTable> ReadRecoilStoreOnDisk(const std::filesystem::path& path) {
    return ReadStoreOnDisk<RecoilTable>(path, &LoadStore);
}

}  // namespace zv
