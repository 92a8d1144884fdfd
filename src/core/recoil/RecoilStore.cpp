/*
 * Keeps the recoil sequences of an INI store file in memory and reads and writes their sections.
 * RecoilTable holds three parallel collections indexed by list position: names, whose size is the
 * count, plus fixed arrays of ids and steps. EraseEntry shifts all three together so they stay
 * aligned. The free functions pass lambdas to the shared store helpers (EditIniFile,
 * WriteStoreEntry, ListStoredEntries), and each lambda fills one section's keys.
 * LoadRecoilIntoButton copies a stored sequence's steps into a button entry when settings are
 * applied.
 */
#include "core/recoil/RecoilStore.h"

#include <algorithm>
#include <cstring>

#include "core/common/Text.h"
#include "core/settings/Log.h"

namespace zv {

namespace fs = std::filesystem;

void RecoilTable::Clear() {
    names.clear();
    damage.clear();
    // An id of -1 marks an unused slot, so PositionOfId cannot match a slot past the list.
    ids.fill(-1);
    std::memset(steps.data(), 0, sizeof(RecoilSteps) * steps.size());
    selection = -1;
}

// Searches only the listed positions and returns -1 when the id is absent; for example, ids {0, 1,
// 5} and id 5 give position 2.
int RecoilTable::PositionOfId(int id) const {
    for (int i = 0; i < Count(); ++i) {
        if (ids[i] == id) {
            return i;
        }
    }
    return -1;
}

std::u16string RecoilSectionName(int id) {
    return StoreSectionName(kRecoilStoreKind, id);
}

// Each preset is listed in the index and given its own section, with the loop counter as its id,
// so presets take ids 0..7. All of this happens inside one EditIniFile call.
WriteResult CreateRecoilPresets(const fs::path& storeFile) {
    return EditIniFile(storeFile, [](IniDocument& doc) {
        for (int i = 0; i < kPresetCount; ++i) {
            AppendToStoreIndex(doc, kRecoilFileSection, kMaxRecoilProfiles, i);
            const std::u16string section = RecoilSectionName(i);
            doc.WriteString(section, u"Name", AsciiToUtf16(kRecoilPresets[i].name));
            doc.WriteInt(section, u"BulletNum", 1);
            const RecoilSteps steps = PresetSteps(i);
            doc.WriteStruct(section, u"Macro", &steps, sizeof steps);
        }
    });
}

int32_t RecoilTable::FreeNumber() const {
    return FreeRecoilId(*this);
}

std::span<const int32_t> RecoilTable::Numbers() const {
    // Clamping to kMaxRecoilProfiles keeps the span inside the fixed arrays whatever size names
    // reaches.
    return {ids.data(), static_cast<size_t>(std::min(Count(), kMaxRecoilProfiles))};
}

std::span<const RecoilSteps> RecoilTable::Blocks() const {
    return {steps.data(), static_cast<size_t>(std::min(Count(), kMaxRecoilProfiles))};
}

std::u16string RecoilTable::ReadEntry(const IniDocument& doc, std::u16string_view section, int position) {
    // The slot is cleared before reading, so steps of an earlier entry at this position cannot
    // remain.
    steps[position] = RecoilSteps{};
    doc.GetStruct(section, u"Macro", &steps[position], sizeof(RecoilSteps));
    return doc.GetString(section, u"Name", u"");
}

void RecoilTable::WriteEntry(IniDocument& doc, std::u16string_view section, int position) const {
    doc.WriteString(section, u"Name", names[position]);
    doc.WriteStruct(section, u"Macro", &steps[position], sizeof(RecoilSteps));
    // A BulletNum of -1 asks readers to count the shots in the steps themselves.
    doc.WriteInt(section, u"BulletNum", -1);
}

void RecoilTable::ListEntry(std::u16string name, int32_t id) {
    // The id is stored at Count() before the push_back, which is what makes the new name and id
    // share one position.
    ids[Count()] = id;
    names.push_back(std::move(name));
}

void RecoilTable::AppendEntry(RecoilProfile profile) {
    // The steps go in before ListEntry grows the count, so they land in the same slot as the id.
    steps[Count()] = profile.steps;
    ListEntry(std::move(profile.name), profile.id);
}

void RecoilTable::EraseEntry(int position) {
    const int count = Count();
    // Later entries move up by one. For example, with count 4 and position 1, slots 2 and 3 move
    // to 1 and 2, and slot 3 is then cleared below.
    for (int i = position; i + 1 < count; ++i) {
        ids[i] = ids[i + 1];
        steps[i] = steps[i + 1];
    }
    ids[count - 1] = -1;
    steps[count - 1] = RecoilSteps{};
    names.erase(names.begin() + position);
    // Positions after the erased one have shifted, so any stored selection may now point at the
    // wrong entry.
    selection = -1;
}

void LoadStore(RecoilTable& table, const IniDocument& doc) {
    WriteLog("GetBulletSetting_in");
    const std::string stored = "nTotal : " + std::to_string(doc.GetInt(kStoreIndexSection, u"Total", 0));
    WriteLog("GetBulletSetting_1");
    WriteLog("GetBulletSetting_2");
    WriteLog(stored);
    // ListStoredEntries fills the table; the callback only logs each position i it reports.
    ListStoredEntries(table, doc, [&](int i) {
        WriteLog(stored + ", i = " + std::to_string(i));
        WriteLog("end");
    });
    WriteLog("GetBulletSetting_end");
}

// Returns the lowest id from 0 to 99 that no listed entry uses, for example 2 for ids {0, 1, 3}.
// It returns kMaxRecoilProfiles when every id is taken.
int FreeRecoilId(const RecoilTable& table) {
    for (int candidate = 0; candidate < kMaxRecoilProfiles; ++candidate) {
        if (table.PositionOfId(candidate) < 0) {
            return candidate;
        }
    }
    return kMaxRecoilProfiles;
}

std::u16string DefaultRecoilName(const RecoilTable& table, std::u16string_view prefix) {
    return FirstFreeName(table.names, prefix, kMaxRecoilProfiles);
}

// Reads the section directly from the file rather than from the table; a missing BulletNum reads
// as 1 and missing repeat keys as 0.
RecoilProfile ReadRecoilRecord(const fs::path& storeFile, int id) {
    const IniDocument doc = LoadIniDocument(storeFile).document;
    const std::u16string section = RecoilSectionName(id);
    RecoilProfile p;
    p.id = id;
    p.name = doc.GetString(section, u"Name", u"");
    p.shotCount = doc.GetInt(section, u"BulletNum", 1);
    p.repeatTimes = doc.GetInt(section, u"ReaptTimes", 0);
    p.repeatType = doc.GetInt(section, u"ReaptType", 0);
    doc.GetStruct(section, u"Macro", &p.steps, sizeof p.steps);
    return p;
}

EntrySave SaveEntry(const RecoilProfile& profile, const fs::path& storeFile, bool& addToIndex,
                    const SectionSnapshot* baseline) {
    return WriteStoreEntry(
        storeFile, kRecoilStoreKind, profile.id, addToIndex, baseline,
        [&](IniDocument& doc, std::u16string_view section, int32_t id) {
            // The press code of a shot follows the id.
            const RecoilSteps steps =
                id == profile.id ? profile.steps
                                 : EncodeRecoilSteps(
                                       id, DecodeRecoilSteps(profile.steps, UsableShotCount(profile.shotCount,
                                                                                            profile.steps)));
            doc.WriteString(section, u"Name", profile.name);
            doc.WriteInt(section, u"ReaptTimes", 0);
            doc.WriteInt(section, u"ReaptType", profile.repeatType);
            doc.WriteInt(section, u"BulletNum", profile.shotCount);
            doc.WriteStruct(section, u"Macro", &steps, sizeof steps);
        });
}

EntrySave SaveSelectedRecoil(const fs::path& storeFile, int id, int shotCount, const RecoilSteps& steps,
                             const SectionSnapshot* baseline) {
    // The flag is false, so this save never adds the id to the index; it is a local variable
    // because WriteStoreEntry takes it by reference.
    bool addToIndex = false;
    return WriteStoreEntry(storeFile, kRecoilStoreKind, id, addToIndex, baseline,
                           [&](IniDocument& doc, std::u16string_view section, int32_t) {
                               doc.WriteInt(section, u"BulletNum", shotCount);
                               doc.WriteStruct(section, u"Macro", &steps, sizeof steps);
                           });
}

int LoadRecoilIntoButton(ButtonAssignment& entry, const IniDocument& store) {
    // A sourceIndex of -1 means no sequence is assigned; the entry keeps its current steps and
    // count.
    if (entry.sourceIndex == -1) {
        return entry.stepCount;
    }
    // The steps are zeroed first so that a shorter stored Macro leaves no old steps behind. The
    // count is then recomputed from what was read.
    std::memset(entry.steps, 0, sizeof entry.steps);
    entry.stepCount = 0;
    store.GetStruct(RecoilSectionName(entry.sourceIndex), u"Macro", entry.steps, sizeof entry.steps);
    entry.stepCount = static_cast<uint8_t>(CountEvents(entry.steps));
    return entry.stepCount;
}

}  // namespace zv
