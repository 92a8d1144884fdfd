#pragma once
// The macro store (MacroSettingsPath): section "Setting" maps list positions to
// section numbers ("Total", "0", "1", ...), and section "MacroProfile%d" holds
// one macro ("Name", "Macro", "ReaptTimes", "ReaptType"). A macro file (.mac)
// holds one macro under the section "MacroProfile".
//
// MacroStore is the main window's in-memory copy, in list order. Every store
// operation opens the file by path; nothing is cached between calls.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/macros/MacroEvent.h"
#include "core/settings/IniFile.h"

namespace zv {

inline constexpr int kMaxMacros = 100;
inline constexpr int kMaxRepeatType = 3;
inline constexpr int kMaxRepeatTimes = 15;

struct RepeatPair {
    uint8_t type = 0;   // "ReaptType"
    uint8_t times = 0;  // "ReaptTimes"
};

struct MacroStore {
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
    // List position of a section number, -1 when no listed macro uses it.
    int PositionOfSection(int sectionNumber) const;
};

// One macro as read from a section.
struct MacroRecord {
    std::u16string name;
    int32_t sectionNumber = -1;
    EventBlock events{};
    RepeatPair repeat;
};

std::u16string MacroSectionName(int sectionNumber);
inline constexpr std::u16string_view kMacroFileSection = u"MacroProfile";

// Fills the store from the macro store file. A damaged index is repaired as
// ReadStoreIndex does (no stored macro is left out), and a damaged file is
// copied beside itself (KeepDamagedCopy) before anything can rewrite it; both
// are told in store.damage. A macro whose events do not decode lists with its
// stored name and empty events; every rewrite keeps its stored text.
// Returns how the file read; an unreadable store loads as empty and must not
// be rewritten from that empty list.
IniReadStatus LoadAllMacros(MacroStore& store, std::string* readError = nullptr);
void LoadAllMacros(MacroStore& store, const IniDocument& doc);

// file empty: rewrites the whole store file from the store (position ignored);
// else writes macro position into file under "MacroProfile", keeping anything
// else in that file.
WriteResult SaveMacros(const MacroStore& store, int position, const std::filesystem::path& file);
// The whole-store rewrite as a document: what the file holds afterwards.
IniDocument MacroStoreDocument(const MacroStore& store);

// "%s %d" with prefix and the smallest k in 1..100 whose name is free; empty
// when all are taken.
std::u16string DefaultMacroName(const MacroStore& store, std::u16string_view prefix);
// Smallest n in 0..99 not used as a section number; -1 when all are used.
int FreeSectionNumber(const MacroStore& store);

// Reads of the store file by key.
int SectionNumberAt(int position);
std::u16string MacroName(int sectionNumber);
// "Name" of the section, or "%s %d" with prefix and sectionNumber + 1 when it is
// empty; prefix alone for -1.
std::u16string MacroDisplayName(int sectionNumber, std::u16string_view prefix);
MacroRecord ReadMacroRecord(int sectionNumber);

// NotAMacroFile: the file has no macro section (another kind of file, or not
// an exported macro at all); the store is left as it was.
enum class MacroImportResult { Imported, StoreFull, FileMissing, FileUnreadable, NotAMacroFile, StoreNotWritten };

// Adds the macro of a macro file at the end of the store ("-1" appended to the
// name for each earlier macro of the same name) and rewrites the store.
MacroImportResult ImportMacro(MacroStore& store, const std::filesystem::path& file,
                              std::u16string_view defaultPrefix);
WriteResult ExportMacro(const MacroStore& store, int position, const std::filesystem::path& file);

// Removes the macro at position (later ones move up) and rewrites the store.
// The caller has checked that no button uses it (warning 18).
WriteResult DeleteMacro(MacroStore& store, int position);

// Writes one macro the way the editor saves it: for a new macro, first the
// index entry at the old "Total" and "Total" + 1 (registerInIndex is cleared
// once written); then "Name", "ReaptTimes", "ReaptType", "Macro" of its section.
// One write sequence.
WriteResult SaveEditedMacro(const MacroRecord& macro, bool& registerInIndex);

}  // namespace zv
