#pragma once
// The recoil store (BulletSettingsPath): section "Setting" maps list positions
// to ids ("Total", "0", "1", ...), section "BulletProfile%d" (the id) holds one
// sequence ("Name", "BulletNum", "ReaptTimes", "ReaptType", "Macro"). An
// export file (.mmac) holds one sequence under "BulletProfile".
//
// RecoilTable is the main window's in-memory copy, in list order; positions
// 0..7 are the built-in presets of a store this application created.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/buttons/ButtonAssignment.h"
#include "core/recoil/RecoilSteps.h"
#include "core/settings/IniFile.h"

namespace zv {

inline constexpr int kMaxRecoilProfiles = 100;
inline constexpr int kPresetCount = 8;

struct RecoilTable {
    std::vector<std::u16string> names;
    std::array<int32_t, kMaxRecoilProfiles> ids;
    std::array<RecoilSteps, kMaxRecoilProfiles> steps;
    int32_t selection = -1;
    // What loading found damaged in the store file (see MacroStore::damage).
    std::vector<std::string> damage;

    RecoilTable() { Clear(); }
    void Clear();
    int Count() const { return static_cast<int>(names.size()); }
    int PositionOfId(int id) const;
};

// One sequence as stored in its section.
struct RecoilProfile {
    std::u16string name;
    int32_t id = -1;
    int32_t shotCount = 1;  // "BulletNum"; -1: count the shots in steps
    RecoilSteps steps{};
    int32_t repeatTimes = 0;
    int32_t repeatType = 0;
};

std::u16string RecoilSectionName(int id);
inline constexpr std::u16string_view kRecoilFileSection = u"BulletProfile";

// Appends the eight presets to the store (one write sequence). A new store
// reads "Total" 8 and "0".."7" = 0..7.
WriteResult CreateRecoilPresets();

// Reloads the whole table from the store, repairing a damaged index, keeping
// a copy of a damaged file and the stored text of steps that do not decode,
// as LoadAllMacros does.
// Returns how the file read (see LoadAllMacros).
IniReadStatus GetBulletSetting(RecoilTable& table, std::string* readError = nullptr);
void GetBulletSetting(RecoilTable& table, const IniDocument& doc);

// Reads a sequence's name and steps into slot position: path empty = the store
// and the slot's id, else that file and section "BulletProfile".
std::u16string ReadRecoilProfile(RecoilTable& table, int position, const std::filesystem::path& path);

// path empty: rewrites the whole store from the table (every "BulletNum" -1, no
// repeat keys); else exports the sequence at position into that file.
WriteResult WriteRecoilStore(const RecoilTable& table, int position, const std::filesystem::path& path);
IniDocument RecoilStoreDocument(const RecoilTable& table);

// NotARecoilFile: the file has no recoil section; the table is left as it was.
enum class RecoilImportResult { Imported, StoreFull, FileMissing, FileUnreadable, NotARecoilFile, StoreNotWritten };
RecoilImportResult ImportRecoilProfile(RecoilTable& table, const std::filesystem::path& path,
                                       std::u16string_view defaultPrefix);
WriteResult ExportRecoilProfile(const RecoilTable& table, int position, const std::filesystem::path& path);

enum class RecoilDeleteResult { Deleted, Preset, InUse, NoSuchPosition, StoreNotWritten };
// usedByButton: the sequence is assigned to a button of the current profile.
RecoilDeleteResult DeleteRecoilProfile(RecoilTable& table, int position, bool usedByButton,
                                       std::string* error = nullptr);

int FreeRecoilId(const RecoilTable& table);
std::u16string DefaultRecoilName(const RecoilTable& table, std::u16string_view prefix);
int RecoilIdAt(int position);
std::u16string RecoilDisplayName(int id, std::u16string_view prefix);
RecoilProfile ReadRecoilRecord(int id);

// The editor's save, one write sequence: when appendToIndex, the id is added at
// the old "Total" (and the flag cleared once written); then "Name",
// "ReaptTimes" 0, "ReaptType", "BulletNum" and "Macro" of its section.
WriteResult SaveEditedRecoil(const RecoilProfile& profile, bool& appendToIndex);
// The selection window's confirm: "BulletNum" and "Macro" of the id's section.
WriteResult SaveSelectedRecoil(int id, int shotCount, const RecoilSteps& steps);

// Apply-time copy of a code-167 entry's sequence from the store; returns the
// event count. An entry without a sequence (-1) is left as it is.
int LoadRecoilIntoButton(ButtonAssignment& entry);
int LoadRecoilIntoButton(ButtonAssignment& entry, const IniDocument& store);

}  // namespace zv
