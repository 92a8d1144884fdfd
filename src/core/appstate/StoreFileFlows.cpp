/*
 * Runs export, import and delete of macro and recoil entries. Each flow goes through a StoreSide
 * bundle that selects the store, its file, its unreadable flag, its button function type and its
 * dialogs, so one template serves both stores. Delete takes the folder's write lock, rereads the
 * store from disk and finds the entry by number before removing it. Results come back as
 * FlowOutcome, and WarningFor maps some of them to warnings.
 */
#include "core/appstate/StoreFileFlows.h"

#include <memory>
#include <type_traits>

#include "core/appstate/FileChangeRules.h"
#include "core/macros/NameListRules.h"
#include "core/settings/WriteLock.h"

namespace zv {

namespace {

// What one store's flows need from the application state.
template <typename Store>
struct StoreSide {
    // These members refer into the AppState given to Macros or Recoil, so a side must not outlive
    // that state.
    Store& store;
    const std::filesystem::path& file;
    // Copied when the side is built.
    bool unreadable;  // unreadable at the last full load: never rewritten
    int functionType;
    const FileDialogSpec& exportDialog;
    const FileDialogSpec& importDialog;
};

// State is AppState or const AppState; the side's store follows its constness.
template <typename State>
auto Macros(State& s) {
    // The extra parentheses make decltype yield a reference carrying s's constness. A const
    // AppState gives StoreSide<const MacroStore>; a mutable one lets DeleteFrom assign to
    // side.store.
    return StoreSide<std::remove_reference_t<decltype((s.macros))>>{
        s.macros, s.paths.macro, s.macroStoreUnreadable, kFuncMacro, kExportMacroDialog, kImportMacroDialog};
}

template <typename State>
auto Recoil(State& s) {
    return StoreSide<std::remove_reference_t<decltype((s.recoil))>>{
        s.recoil,    s.paths.bullet,      s.recoilStoreUnreadable,
        kFuncRecoil, kExportRecoilDialog, kImportRecoilDialog};
}

// Runs flow on the side of the named store.
template <typename State, typename Flow>
FlowOutcome OnStore(State& state, StoreName store, Flow flow) {
    // Any name other than Macros takes the recoil side. The flow is a generic lambda instantiated
    // for both store types.
    return store == StoreName::Macros ? flow(Macros(state)) : flow(Recoil(state));
}

FlowOutcome NoSuchEntry(const StoreKind& kind, int position) {
    return {FlowResult::NotAllowed,
            std::string("no ") + kind.entryNoun + " at position " + std::to_string(position)};
}

FlowOutcome Unreadable(const StoreKind& kind) {
    return {FlowResult::FileError, std::string("cannot write ") + kind.storeNoun +
                                       ": it could not be read at load and is left as it is"};
}

template <typename Store>
FlowOutcome ExportFrom(const StoreSide<Store>& side, int position, FileDialogs& dialogs) {
    // The position is checked against the in-memory list before any dialog appears.
    if (position < 0 || position >= side.store.Count()) {
        return NoSuchEntry(Store::kKind, position);
    }
    const auto file = dialogs.Ask(side.exportDialog);
    if (!file) {
        return {FlowResult::Cancelled, {}};
    }
    if (const WriteResult written = ExportEntry(side.store, position, *file); !written) {
        return {FlowResult::FileError, "cannot write " + file->string() + ": " + written.Reason()};
    }
    return {FlowResult::Done, {}};
}

template <typename Store>
FlowOutcome ImportInto(const StoreSide<Store>& side, FileDialogs& dialogs) {
    const auto file = dialogs.Ask(side.importDialog);
    if (!file) {
        return {FlowResult::Cancelled, {}};
    }
    if (side.unreadable) {
        return Unreadable(Store::kKind);
    }
    // ImportEntry receives both the in-memory store and its file path. On success its reason is
    // passed on as a note.
    Outcome<StoreImportResult> imported = ImportEntry(side.store, *file, side.file);
    switch (imported.kind) {
        case StoreImportResult::Imported:
            return {FlowResult::Done, std::move(imported.reason)};  // a note, if any
        case StoreImportResult::StoreFull:
            return {FlowResult::ListFull, std::move(imported.reason)};
        // Every import result other than Imported and StoreFull becomes a FileError.
        default:
            return {FlowResult::FileError, std::move(imported.reason)};
    }
}

// The store as the file holds it now, when it reads whole and undamaged.
std::unique_ptr<MacroStore> ReadOnDisk(const MacroStore&, const std::filesystem::path& file) {
    return ReadMacroStoreOnDisk(file);
}
std::unique_ptr<RecoilTable> ReadOnDisk(const RecoilTable&, const std::filesystem::path& file) {
    return ReadRecoilStoreOnDisk(file);
}

template <typename Store>
FlowOutcome DeleteFrom(AppState& state, const StoreSide<Store>& side, int position) {
    if (position < 0 || position >= side.store.Count()) {
        return NoSuchEntry(Store::kKind, position);
    }
    if (position < Store::kFixedEntries) {
        return {FlowResult::NotAllowed, FixedEntriesReason(Store::kFixedEntries)};
    }
    const int32_t number = side.store.EntryNumber(position);
    // The check is by entry number across every profile of the working copy, so unapplied
    // assignments count too.
    if (AnyProfileUsesSource(state.Working(), side.functionType, number)) {
        return {FlowResult::InUse, {}};
    }
    if (side.unreadable) {
        return Unreadable(Store::kKind);
    }
    // The entry the caller's list showed, removed from the store as it is
    // now: another writer may have added, deleted or moved entries since the
    // list was read, and rewriting the old list would undo that, or take the
    // neighbour that moved into the position. Locked until the rewrite.
    const WriteSequenceLock lock = WriteSequenceLock::ForFile(side.file);
    if (!lock.Ok()) {
        return {FlowResult::FileError, lock.Reason()};
    }
    // If the file does not read whole and undamaged, the in-memory list is kept and searched
    // instead.
    if (std::unique_ptr<Store> disk = ReadOnDisk(side.store, side.file)) {
        side.store = std::move(*disk);
    }
    // The search is by number and stops at the first match. Example: number 12 shown at position 4
    // is removed at position 3 if another writer deleted an earlier entry.
    position = -1;
    for (int k = 0; k < side.store.Count() && position < 0; ++k) {
        position = side.store.EntryNumber(k) == number ? k : -1;
    }
    if (position < 0) {
        return {FlowResult::Done, {}};  // another writer deleted it already
    }
    // Checked again because in the fresh list the entry may now sit inside the fixed range.
    if (position < Store::kFixedEntries) {
        return {FlowResult::NotAllowed, FixedEntriesReason(Store::kFixedEntries)};
    }
    Outcome<StoreRemoveResult> removed = RemoveEntry(side.store, position, side.file);
    switch (removed.kind) {
        case StoreRemoveResult::Removed:
            return {FlowResult::Done, {}};
        case StoreRemoveResult::StoreNotWritten:
            return {FlowResult::FileError, std::move(removed.reason)};
        // Any other removal result becomes NotAllowed with its reason.
        default:
            return {FlowResult::NotAllowed, std::move(removed.reason)};
    }
}

}  // namespace

// Only ListFull and InUse carry a warning; errors and cancellations map to None.
Warning WarningFor(FlowResult result) {
    switch (result) {
        case FlowResult::ListFull:
            return Warning::ListFull;
        case FlowResult::InUse:
            return Warning::EntryInUse;
        default:
            return Warning::None;
    }
}

FlowOutcome ExportWithDialog(const AppState& state, StoreName store, int position, FileDialogs& dialogs) {
    return OnStore(state, store, [&](const auto& side) { return ExportFrom(side, position, dialogs); });
}

FlowOutcome ImportWithDialog(AppState& state, StoreName store, FileDialogs& dialogs) {
    return OnStore(state, store, [&](const auto& side) { return ImportInto(side, dialogs); });
}

FlowOutcome DeleteEntryAt(AppState& state, StoreName store, int position) {
    return OnStore(state, store, [&](const auto& side) { return DeleteFrom(state, side, position); });
}

int EntryCount(const AppState& state, StoreName store) {
    return store == StoreName::Macros ? state.macros.Count() : state.recoil.Count();
}

// Compared against the in-memory table, not the file.
bool CanAddRecoil(const AppState& state) {
    return state.recoil.Count() < kMaxRecoilProfiles;
}

}  // namespace zv
