#pragma once
// The macro store file: section "Setting" maps list positions to section
// numbers ("Total", "0", "1", ...), and section "MacroProfile%d" holds one macro
// ("Name", "Macro", "ReaptTimes", "ReaptType"). A macro file (.mac) holds one
// macro under the section "MacroProfile".
//
// MacroStore is the main window's in-memory copy, in list order. Every store
// operation opens the file by the path it is given; nothing is cached between
// calls. The verbs (load, save, add, remove, import, export) are the shared
// ones of StoreVerbs.h.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/macros/MacroEvent.h"
#include "core/settings/IniFile.h"
#include "core/settings/StoreIndex.h"
#include "core/settings/StoreVerbs.h"

namespace zv {

inline constexpr int kMaxMacros = 100;
inline constexpr int kMaxRepeatType = 3;
inline constexpr int kMaxRepeatTimes = 15;

inline constexpr std::u16string_view kMacroFileSection = u"MacroProfile";
inline constexpr StoreKind kMacroStoreKind{
    .sectionPrefix = kMacroFileSection,
    .maxEntries = kMaxMacros,
    .fileNoun = "a macro file",
    .storeNoun = "the macro store",
    .entryNoun = "macro",
    .entriesNoun = "macros",
    .blocksNoun = "the events of macro",
};

struct RepeatPair {
    uint8_t type = 0;   // "ReaptType"
    uint8_t times = 0;  // "ReaptTimes"
};

// One macro as read from a section.
struct MacroRecord {
    std::u16string name;
    int32_t sectionNumber = -1;
    EventBlock events{};
    RepeatPair repeat;

    int32_t& Number() { return sectionNumber; }
};

struct MacroStore {
    static constexpr const StoreKind& kKind = kMacroStoreKind;
    // Entries that can never be removed: none.
    static constexpr int kFixedEntries = 0;

    std::vector<std::u16string> names;  // list order, at most 100
    std::array<int32_t, kMaxMacros> sectionNumbers;
    std::array<EventBlock, kMaxMacros> events;
    std::array<RepeatPair, kMaxMacros> repeats;
    // What loading found damaged in the store file, one line each, ending with
    // where its bytes were kept; empty for an intact store. Shown to the user.
    std::vector<std::string> damage;

    MacroStore() { Clear(); }
    void Clear();
    int Count() const { return static_cast<int>(names.size()); }
    // The section number of list position, as both stores name it.
    int32_t EntryNumber(int position) const { return sectionNumbers[position]; }
    // List position of a section number, -1 when no listed macro uses it.
    int PositionOfSection(int sectionNumber) const;

    // What the shared verbs (StoreVerbs.h) need of a store.
    int32_t FreeNumber() const;
    std::span<const int32_t> Numbers() const;  // of the listed macros
    std::span<const EventBlock> Blocks() const;
    // The events and repeat values section holds into slot position; returns
    // the stored name.
    std::u16string ReadEntry(const IniDocument& doc, std::u16string_view section, int position);
    void WriteEntry(IniDocument& doc, std::u16string_view section, int position) const;
    // Lists slot Count() under sectionNumber and name.
    void ListEntry(std::u16string name, int32_t sectionNumber);
    void AppendEntry(MacroRecord macro);
    // Later macros move up; the freed last slot reads as empty.
    void EraseEntry(int position);
};

std::u16string MacroSectionName(int sectionNumber);

// Fills the store from the store file's document. A damaged index is repaired
// as ReadStoreIndex does (no stored macro is left out), told in store.damage.
// A macro whose events do not decode lists with its stored name and empty
// events; every rewrite keeps its stored text. LoadStore(store, path) in
// StoreVerbs.h reads the file and keeps a copy of a damaged one.
void LoadStore(MacroStore& store, const IniDocument& doc);

// Writes one macro the way the editor saves it: for a new macro (addToIndex),
// first the index entry at the old "Total" and "Total" + 1 (addToIndex is
// cleared once written); then "Name", "ReaptTimes", "ReaptType", "Macro" of its
// section. One write sequence, with WriteStoreEntry's rules: a new macro whose
// section another writer took takes the next free one (the answer's number),
// and a stored macro the index no longer lists is not written (Gone).
EntrySave SaveEntry(const MacroRecord& macro, const std::filesystem::path& storeFile, bool& addToIndex,
                    const SectionSnapshot* baseline = nullptr);

// "%s %d" with prefix and the smallest k in 1..100 whose name is free; empty
// when all are taken.
std::u16string DefaultMacroName(const MacroStore& store, std::u16string_view prefix);
// Smallest n in 0..99 not used as a section number; -1 when all are used.
int FreeSectionNumber(const MacroStore& store);

MacroRecord ReadMacroRecord(const std::filesystem::path& storeFile, int sectionNumber);

}  // namespace zv
