#pragma once
// The verbs of both stores, written once: load, save, add, remove, import and
// export. A store type (MacroStore, RecoilTable) supplies what differs: its
// kind, how one entry is read from and written to a section, how the list
// shifts, its load from a document (LoadStore) and its editor save
// (SaveEntry).

#include <algorithm>
#include <concepts>
#include <filesystem>
#include <string>
#include <utility>

#include "core/settings/StoreIndex.h"

namespace zv {

// What a store type supplies to the verbs below.
template <typename Store>
concept EntryStore = requires(Store& store, const Store& held, const IniDocument& in, IniDocument& out,
                              int position, std::u16string name) {
    { Store::kKind } -> std::convertible_to<const StoreKind&>;
    { Store::kFixedEntries } -> std::convertible_to<int>;
    { held.Count() } -> std::convertible_to<int>;
    { held.FreeNumber() } -> std::convertible_to<int32_t>;
    held.Numbers();
    held.Blocks();
    { store.ReadEntry(in, std::u16string_view(), position) } -> std::convertible_to<std::u16string>;
    held.WriteEntry(out, std::u16string_view(), position);
    store.ListEntry(name, position);
    store.EraseEntry(position);
};

// Lists every entry the document's index names (ReadStoreIndex: a damaged
// index is repaired, never trusted to drop entries), each read by the store.
// What was damaged goes to store.damage, among it entries whose blocks do not
// decode: they list with empty blocks and every rewrite keeps their stored
// text. listed(position) is called once each entry is listed.
template <EntryStore Store, typename Listed>
void ListStoredEntries(Store& store, const IniDocument& doc, Listed listed) {
    using Block = typename decltype(store.Blocks())::element_type;
    store.names.clear();
    StoreIndexRead index = ReadStoreIndex(doc, Store::kKind.sectionPrefix, Store::kKind.maxEntries);
    store.damage = std::move(index.damage);
    for (const int32_t number : index.numbers) {
        const std::u16string section = StoreSectionName(Store::kKind, number);
        std::u16string name = store.ReadEntry(doc, section, store.Count());
        if (!UndecodableStructText(doc, section, u"Macro", sizeof(Block)).empty()) {
            store.damage.push_back(std::string(Store::kKind.blocksNoun) + " \"" + Utf16ToUtf8(name) + "\" (" +
                                   Utf16ToUtf8(section) + ") do not decode; they are kept as stored");
        }
        store.ListEntry(std::move(name), number);
        listed(store.Count() - 1);
    }
}

// Why the first fixed entries of a store cannot be removed.
inline std::string FixedEntriesReason(int fixedEntries) {
    return "the built-in presets (positions 0.." + std::to_string(fixedEntries - 1) + ") cannot be deleted";
}

// Fills the store from its file; damage found is told in store.damage and the
// file's bytes are kept beside it first (KeepCopyOfDamagedStore).
template <EntryStore Store>
StoreLoadResult LoadStore(Store& store, const std::filesystem::path& storeFile) {
    const IniLoadResult loaded = LoadIniDocument(storeFile);
    LoadStore(store, loaded.document);
    KeepCopyOfDamagedStore(store.damage, storeFile);
    return {loaded.status, loaded.error};
}

// The whole-store rewrite as a document: the index, then every listed entry
// under its numbered section.
template <EntryStore Store>
IniDocument StoreDocument(const Store& store) {
    IniDocument doc;
    const auto numbers = store.Numbers();
    WriteStoreIndex(doc, numbers);
    for (size_t j = 0; j < numbers.size(); ++j) {
        store.WriteEntry(doc, StoreSectionName(Store::kKind, numbers[j]), static_cast<int>(j));
    }
    return doc;
}

// Rewrites the whole store file from the store (RewriteStore).
template <EntryStore Store>
WriteResult SaveStore(const Store& store, const std::filesystem::path& storeFile) {
    return RewriteStore(storeFile, StoreDocument(store), Store::kKind, store.Numbers(), store.Blocks());
}

// A new entry at the end of the list under a free number, written as the
// editor's save writes it (SaveEntry), then listed in the store.
template <EntryStore Store, typename Record>
WriteResult AddEntry(Store& store, Record record, const std::filesystem::path& storeFile) {
    if (store.Count() >= Store::kKind.maxEntries) {
        return WriteResult::Failed(std::string(Store::kKind.storeNoun) + " is full");
    }
    record.Number() = store.FreeNumber();
    bool addToIndex = true;
    const EntrySave written = SaveEntry(record, storeFile, addToIndex);
    if (!written) {
        return WriteResult::Failed(written.reason);
    }
    record.Number() = written.number;
    store.AppendEntry(std::move(record));
    return WriteResult::Done();
}

// Removes the entry at position (later ones move up) and rewrites the store;
// fixed entries are refused. The caller has checked that no button uses it.
template <EntryStore Store>
Outcome<StoreRemoveResult> RemoveEntry(Store& store, int position, const std::filesystem::path& storeFile) {
    if (position < 0 || position >= store.Count()) {
        return {StoreRemoveResult::NoSuchPosition,
                std::string("no ") + Store::kKind.entryNoun + " at that position"};
    }
    if (position < Store::kFixedEntries) {
        return {StoreRemoveResult::Preset, FixedEntriesReason(Store::kFixedEntries)};
    }
    store.EraseEntry(position);
    if (const WriteResult written = SaveStore(store, storeFile); !written) {
        return {StoreRemoveResult::StoreNotWritten,
                std::string("cannot write ") + Store::kKind.storeNoun + ": " + written.Reason()};
    }
    return {StoreRemoveResult::Removed, {}};
}

// Adds the entry of an export file at the end of the store under a free number
// and its stored name, even an empty one ("-1" appended for each earlier entry
// of that name), and rewrites the store. A file without the kind's section
// adds an empty entry; the reason of the Imported outcome then says so.
template <EntryStore Store>
Outcome<StoreImportResult> ImportEntry(Store& store, const std::filesystem::path& file,
                                       const std::filesystem::path& storeFile) {
    if (store.Count() >= Store::kKind.maxEntries) {
        return {StoreImportResult::StoreFull, std::string(Store::kKind.storeNoun) + " is full"};
    }
    EntryFileRead read = ReadEntryFile(file, Store::kKind);
    if (read.outcome.kind != StoreImportResult::Imported) {
        return std::move(read.outcome);
    }
    const int32_t number = store.FreeNumber();
    std::u16string name = store.ReadEntry(read.document, Store::kKind.sectionPrefix, store.Count());
    store.ListEntry(ImportedEntryName(std::move(name), store.names), number);
    Outcome<StoreImportResult> result = ImportWritten(SaveStore(store, storeFile), Store::kKind);
    if (result.kind == StoreImportResult::Imported) {
        result.reason = std::move(read.outcome.reason);
    }
    return result;
}

// Writes the entry at position into file under the kind's section, keeping
// anything else in that file.
template <EntryStore Store>
WriteResult ExportEntry(const Store& store, int position, const std::filesystem::path& file) {
    if (position < 0 || position >= store.Count()) {
        return WriteResult::Failed(std::string("no ") + Store::kKind.entryNoun + " at that position");
    }
    return EditIniFile(
        file, [&](IniDocument& doc) { store.WriteEntry(doc, Store::kKind.sectionPrefix, position); });
}

}  // namespace zv
