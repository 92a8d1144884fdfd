#pragma once
// What the macro store and the recoil store share: the index in section
// "Setting" ("Total" and the keys "0".."Total-1", each naming the section
// number of one list position), the naming rules of their entries, the
// outcomes of their verbs and the write sequences behind them.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/common/Text.h"
#include "core/settings/IniFile.h"

namespace zv {

inline constexpr std::u16string_view kStoreIndexSection = u"Setting";

// What tells the two stores apart where they share code.
struct StoreKind {
    // "MacroProfile": followed by the section number in the store, alone in
    // an export file.
    std::u16string_view sectionPrefix;
    int maxEntries;
    const char* fileNoun;     // "a macro file"
    const char* storeNoun;    // "the macro store"
    const char* entryNoun;    // "macro"
    const char* entriesNoun;  // "macros"
    const char* blocksNoun;   // "the events of macro"
};

// Both stores' verbs end in these; the reason of a failure says why in words.
enum class StoreImportResult {
    Imported,
    StoreFull,
    FileMissing,
    FileUnreadable,
    WrongKindOfFile,
    StoreNotWritten
};
enum class StoreRemoveResult { Removed, Preset, NoSuchPosition, StoreNotWritten };

// How a store file read at a full load; an unreadable store loads as empty
// and must not be rewritten from that empty list.
struct StoreLoadResult {
    IniReadStatus status = IniReadStatus::Missing;
    std::string error;  // why an unreadable store could not be read
};

// The entries a store holds, in list order, and what was wrong with its index.
struct StoreIndexRead {
    std::vector<int32_t> numbers;
    // One line per fault found; empty for an intact store. A damaged index is
    // repaired, never trusted to drop entries: see ReadStoreIndex.
    std::vector<std::string> damage;
};

// The section numbers of the listed entries: the index ("Total" and keys
// 0..Total-1, a missing key k reading as k), then every numbered section
// (sectionPrefix + number) the index does not list, in ascending number, so a
// later rewrite of the store never drops one. A missing index, a "Total"
// outside 0..maxEntries, negative or repeated entries count as damage. At most
// maxEntries numbers.
StoreIndexRead ReadStoreIndex(const IniDocument& doc, std::u16string_view sectionPrefix, int maxEntries);

// True when the file holds anything but blanks, line breaks and byte-order
// marks: an empty file is new, not damaged.
bool HasContent(const IniDocument& doc);

// The text of key in a section that holds one whose checksummed structure of
// structSize bytes does not decode; empty when it decodes or is missing.
std::u16string UndecodableStructText(const IniDocument& doc, std::u16string_view section,
                                     std::u16string_view key, size_t structSize);

// For a whole-store rewrite: each listed entry whose stored structure (key
// "Macro") did not decode, and which the caller therefore holds as an empty
// event block, gets its stored text back in the rewritten document, so a
// rewrite never writes zeros over events this app could not read.
template <typename EventBlockT>
void CarryUndecodableEvents(const IniDocument& stored, IniDocument& rewritten,
                            std::u16string_view sectionPrefix, std::span<const int32_t> numbers,
                            std::span<const EventBlockT> held) {
    for (size_t j = 0; j < numbers.size() && j < held.size(); ++j) {
        const std::u16string section =
            std::u16string(sectionPrefix) + AsciiToUtf16(std::to_string(numbers[j]));
        const std::u16string text = UndecodableStructText(stored, section, u"Macro", sizeof(EventBlockT));
        if (!text.empty() && held[j].events[0].code == 0) {
            rewritten.WriteString(section, u"Macro", text);
        }
    }
}

// Before anything rewrites a damaged store: keeps its bytes beside it as
// "<file>.damaged" (or ".damaged-2", ... when an older, different copy is
// there; nothing is written when an identical copy is). Returns the copy's path,
// or the failure.
struct DamagedCopy {
    std::filesystem::path path;
    std::string error;  // empty on success
};
DamagedCopy KeepDamagedCopy(const std::filesystem::path& file);
// After a load that found damage: keeps the file's bytes (KeepDamagedCopy) and
// adds where they went, or why they could not be kept, to damage.
void KeepCopyOfDamagedStore(std::vector<std::string>& damage, const std::filesystem::path& file);

// Rewrites the whole store file as rewritten in one replace, so the old store
// stays intact until the new one is complete; events this app could not
// decode (held as empty) go back as they were stored.
template <typename EventBlockT>
WriteResult RewriteStore(const std::filesystem::path& storeFile, IniDocument rewritten, const StoreKind& kind,
                         std::span<const int32_t> numbers, std::span<const EventBlockT> held) {
    return EditIniFile(storeFile, [&](IniDocument& doc) {
        CarryUndecodableEvents(doc, rewritten, kind.sectionPrefix, numbers, held);
        doc = std::move(rewritten);
    });
}

// A section's keys and values as a reader saw them: what an editor opened
// on, to tell at its save whether another writer changed the entry meanwhile.
using SectionSnapshot = std::vector<std::pair<std::u16string, std::u16string>>;
SectionSnapshot ReadSectionSnapshot(const IniDocument& doc, std::u16string_view section);
SectionSnapshot ReadSectionSnapshot(const std::filesystem::path& storeFile, std::u16string_view section);

// What one entry's save found in the store and did.
struct [[nodiscard]] EntrySave {
    enum class Kind {
        Saved,
        Gone,       // the index no longer lists the entry (another writer deleted it): nothing written
        StoreFull,  // a new entry found no free place: nothing written
        Failed,     // the store could not be read or written
    };
    Kind kind = Kind::Failed;
    int32_t number = -1;  // the section number written (or asked for, when nothing was)
    // A new entry took the next free number: another writer had taken the one
    // asked for since it was chosen.
    bool renumbered = false;
    // Another writer had changed the entry since the snapshot the save was
    // given, to something other than what was written over it.
    bool overwroteOther = false;
    std::string reason;  // for every kind but Saved

    bool Ok() const { return kind == Kind::Saved; }
    explicit operator bool() const { return Ok(); }
    const std::string& Reason() const { return reason; }
};

// One entry's write sequence, as the editors save. With addToIndex (a new
// entry): number is listed at the old "Total", or, when another writer has
// taken it meanwhile (listed, or its section exists), the smallest number
// that is free; refused when the store is full. addToIndex is cleared once
// written. Without it (an entry the store holds): refused as Gone unless the
// index lists number, so no section is ever written that the index does not
// list. writeKeys then fills the section of the number written. With a
// baseline (the section as the writer last read it), a section that differs
// from it and from what writeKeys made of it is reported as overwritten.
EntrySave WriteStoreEntry(
    const std::filesystem::path& storeFile, const StoreKind& kind, int32_t number, bool& addToIndex,
    const SectionSnapshot* baseline,
    const std::function<void(IniDocument& doc, std::u16string_view section, int32_t number)>& writeKeys);
// Whether the index ("Total" and keys 0..Total-1) lists number.
bool StoreIndexLists(const IniDocument& doc, const StoreKind& kind, int32_t number);

// An export file read for import: its document when it holds the kind's
// section; else the refusal (missing, unreadable, another kind of file).
// A readable file without the kind's section reads as Imported with a note
// in the reason: its entry is empty (no name, no events).
struct EntryFileRead {
    Outcome<StoreImportResult> outcome;
    IniDocument document;
};
EntryFileRead ReadEntryFile(const std::filesystem::path& file, const StoreKind& kind);
// The end of an import: the store's rewrite, as an import outcome.
Outcome<StoreImportResult> ImportWritten(const WriteResult& written, const StoreKind& kind);

// "Total" = numbers.size(), then the keys "0".. in order.
void WriteStoreIndex(IniDocument& doc, std::span<const int32_t> numbers);
// Lists number at the old "Total" and raises "Total" by one. A damaged index
// (see ReadStoreIndex) is written out repaired first, so a new entry never
// lands at a negative position.
void AppendToStoreIndex(IniDocument& doc, std::u16string_view sectionPrefix, int maxEntries, int32_t number);
// The section number listed at position, -1 when none is.
int32_t StoreIndexAt(const IniDocument& doc, int position);
int32_t StoreIndexAt(const std::filesystem::path& storeFile, int position);

// The "Name" of entry number's section, or "prefix k" with k = number + 1
// when it is empty; prefix alone for -1 (a button that carries no entry).
std::u16string StoredEntryName(const std::filesystem::path& storeFile, const StoreKind& kind, int32_t number,
                               std::u16string_view prefix);
// What an entry without a name is called: "prefix k" with k = number + 1.
std::u16string UnnamedEntryName(std::u16string_view prefix, int32_t number);
// The store section of entry number: the kind's prefix and the number.
std::u16string StoreSectionName(const StoreKind& kind, int32_t number);

// "prefix k" with the smallest k in 1..maxEntries not among names; empty when
// all are taken.
std::u16string FirstFreeName(const std::vector<std::u16string>& names, std::u16string_view prefix,
                             int maxEntries);
// An imported entry's name: "-1" appended once for each listed entry that
// bears the name so far.
std::u16string ImportedEntryName(std::u16string name, const std::vector<std::u16string>& names);

}  // namespace zv
