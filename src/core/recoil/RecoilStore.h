#pragma once
// The recoil store file: section "Setting" maps list positions to ids
// ("Total", "0", "1", ...), section "BulletProfile%d" (the id) holds one
// sequence ("Name", "BulletNum", "ReaptTimes", "ReaptType", "Macro"). An
// export file (.mmac) holds one sequence under "BulletProfile".
//
// RecoilTable is the main window's in-memory copy, in list order; positions
// 0..7 are the built-in presets of a store this application created. The
// verbs (load, save, add, remove, import, export) are the shared ones of
// StoreVerbs.h; every one takes the path it works on.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/buttons/ButtonAssignment.h"
#include "core/recoil/RecoilSteps.h"
#include "core/settings/IniFile.h"
#include "core/settings/StoreIndex.h"
#include "core/settings/StoreVerbs.h"

namespace zv {

inline constexpr int kMaxRecoilProfiles = 100;
inline constexpr int kPresetCount = 8;

inline constexpr std::u16string_view kRecoilFileSection = u"BulletProfile";
inline constexpr StoreKind kRecoilStoreKind{
    .sectionPrefix = kRecoilFileSection,
    .maxEntries = kMaxRecoilProfiles,
    .fileNoun = "a recoil file",
    .storeNoun = "the recoil store",
    .entryNoun = "recoil sequence",
    .entriesNoun = "recoil sequences",
    .blocksNoun = "the steps of recoil sequence",
};

// One sequence as stored in its section.
struct RecoilProfile {
    std::u16string name;
    int32_t id = -1;
    int32_t shotCount = 1;  // "BulletNum"; -1: count the shots in steps
    RecoilSteps steps{};
    int32_t repeatTimes = 0;
    int32_t repeatType = 0;

    int32_t& Number() { return id; }
};

struct RecoilTable {
    static constexpr const StoreKind& kKind = kRecoilStoreKind;
    // The built-in presets at positions 0..7 can never be removed.
    static constexpr int kFixedEntries = kPresetCount;

    std::vector<std::u16string> names;
    std::array<int32_t, kMaxRecoilProfiles> ids;
    std::array<RecoilSteps, kMaxRecoilProfiles> steps;
    int32_t selection = -1;
    // What loading found damaged in the store file (see MacroStore::damage).
    std::vector<std::string> damage;

    RecoilTable() { Clear(); }
    void Clear();
    int Count() const { return static_cast<int>(names.size()); }
    // The id of list position, as both stores name it.
    int32_t EntryNumber(int position) const { return ids[position]; }
    int PositionOfId(int id) const;

    // What the shared verbs (StoreVerbs.h) need of a store.
    int32_t FreeNumber() const;
    std::span<const int32_t> Numbers() const;  // of the listed sequences
    std::span<const RecoilSteps> Blocks() const;
    // The steps section holds into slot position; returns the stored name.
    std::u16string ReadEntry(const IniDocument& doc, std::u16string_view section, int position);
    // "Name", "Macro" and "BulletNum" -1: no shot count or repeat keys.
    void WriteEntry(IniDocument& doc, std::u16string_view section, int position) const;
    // Lists slot Count() under id and name.
    void ListEntry(std::u16string name, int32_t id);
    void AppendEntry(RecoilProfile profile);
    // Later sequences move up; the selection is cleared.
    void EraseEntry(int position);
};

std::u16string RecoilSectionName(int id);

// Appends the eight presets to the store (one write sequence). A new store
// reads "Total" 8 and "0".."7" = 0..7.
WriteResult CreateRecoilPresets(const std::filesystem::path& storeFile);

// Reloads the whole table from the store file's document, repairing a damaged
// index and keeping the stored text of steps that do not decode, as the macro
// store does.
void LoadStore(RecoilTable& table, const IniDocument& doc);

// The editor's save, one write sequence: when addToIndex, the id is added at
// the old "Total" (and the flag cleared once written); then "Name",
// "ReaptTimes" 0, "ReaptType", "BulletNum" and "Macro" of its section. The
// rules of WriteStoreEntry hold: a new sequence whose id another writer took
// takes the next free one (its steps encoded for that id), a stored one the
// index no longer lists is not written (Gone).
EntrySave SaveEntry(const RecoilProfile& profile, const std::filesystem::path& storeFile, bool& addToIndex,
                    const SectionSnapshot* baseline = nullptr);

int FreeRecoilId(const RecoilTable& table);
std::u16string DefaultRecoilName(const RecoilTable& table, std::u16string_view prefix);
RecoilProfile ReadRecoilRecord(const std::filesystem::path& storeFile, int id);

// The selection window's confirm: "BulletNum" and "Macro" of the id's
// section, only while the index lists the id (else Gone, nothing written);
// baseline as for WriteStoreEntry.
EntrySave SaveSelectedRecoil(const std::filesystem::path& storeFile, int id, int shotCount,
                             const RecoilSteps& steps, const SectionSnapshot* baseline = nullptr);

// Apply-time copy of a code-167 entry's sequence from the store; returns the
// event count. An entry without a sequence (-1) is left as it is.
int LoadRecoilIntoButton(ButtonAssignment& entry, const IniDocument& store);

}  // namespace zv
