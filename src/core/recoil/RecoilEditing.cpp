/*
 * Models of the recoil editor and selection windows. Each keeps its shot fields as text and reads
 * one sequence's record from the store file, taking a snapshot of that section as read. The
 * snapshot goes to the store's save call so it can tell whether another writer changed or deleted
 * the sequence. After every successful write the snapshot is read again, so the next save compares
 * against what was just written.
 */
#include "core/recoil/RecoilEditing.h"

#include <algorithm>

#include "core/common/Text.h"
#include "core/macros/FieldText.h"

namespace zv {

ShotFields::ShotFields() {
    for (auto& column : text) {
        // Every column starts as delay 100, vertical 0, horizontal 0, in ShotField order.
        column = {u"100", u"0", u"0"};
    }
}

void ShotFields::Fill(const std::vector<RecoilShot>& shots) {
    // Columns past the shots given keep their text.
    for (size_t c = 0; c < shots.size() && c < text.size(); ++c) {
        At(c, ShotField::Delay) = IntText(shots[c].delay);
        At(c, ShotField::Horizontal) = IntText(shots[c].horizontal);
        At(c, ShotField::Vertical) = IntText(shots[c].vertical);
    }
}

std::vector<RecoilShot> ShotFields::Read(int count) const {
    std::vector<RecoilShot> shots;
    // A count of 0 or less still reads one column and a count above kMaxShots reads eight; values
    // out of range are limited later by EncodeRecoilSteps.
    for (int c = 0; c < std::clamp(count, 1, kMaxShots); ++c) {
        shots.push_back({ReadLeadingInt(At(c, ShotField::Delay)),
                         ReadLeadingInt(At(c, ShotField::Horizontal)),
                         ReadLeadingInt(At(c, ShotField::Vertical))});
    }
    return shots;
}

void RecoilEditorModel::SetupNew(const std::filesystem::path& storeFile, const RecoilTable& table,
                                 std::u16string_view defaultPrefix) {
    storeFile_ = storeFile;
    isNew = appendOnSave = true;
    nameEditable = true;
    saved = false;
    id = FreeRecoilId(table);
    name = DefaultRecoilName(table, defaultPrefix);
    shotCount = 1;
    repeatTimes = repeatType = 0;
    fields = ShotFields{};
    // A new sequence has no stored section, so there is no snapshot.
    opened_.clear();
}

void RecoilEditorModel::SetupExisting(const std::filesystem::path& storeFile, int position) {
    SetupId(storeFile, position, StoreIndexAt(storeFile, position));
}

void RecoilEditorModel::SetupId(const std::filesystem::path& storeFile, int position, int32_t storedId) {
    storeFile_ = storeFile;
    isNew = appendOnSave = false;
    nameEditable = position >= kPresetCount;
    saved = false;
    id = storedId;
    const RecoilProfile stored = ReadRecoilRecord(storeFile, id);
    opened_ = ReadSectionSnapshot(storeFile, RecoilSectionName(id));
    name = stored.name;
    repeatTimes = stored.repeatTimes;
    repeatType = stored.repeatType;
    shotCount = UsableShotCount(stored.shotCount, stored.steps);
    // Reset first so columns past the stored shot count show the defaults, not the previous
    // sequence's text.
    fields = ShotFields{};
    fields.Fill(DecodeRecoilSteps(stored.steps, shotCount));
}

void RecoilEditorModel::ChooseShotCount(int index) {
    // Menu entry 0 means one shot, e.g. index 3 gives 4.
    shotCount = std::clamp(index + 1, 1, kMaxShots);
}

EntrySave RecoilEditorModel::Save() {
    RecoilProfile profile;
    profile.id = id;
    profile.name = name;
    profile.repeatType = repeatType;
    profile.shotCount = shotCount;
    profile.steps = EncodeRecoilSteps(id, fields.Read(shotCount));
    // An appended entry has no earlier section to compare against, so no snapshot is passed.
    EntrySave written = SaveEntry(profile, storeFile_, appendOnSave, appendOnSave ? nullptr : &opened_);
    if (written) {
        // The store may answer with another number when that id was taken, so id follows the
        // answer.
        id = written.number;
        opened_ = ReadSectionSnapshot(storeFile_, RecoilSectionName(id));
        saved = true;
    }
    return written;
}

EntrySave RecoilEditorModel::SaveAsNew() {
    // Makes the next Save an append, which also drops the snapshot comparison.
    isNew = appendOnSave = true;
    return Save();
}

void RecoilSelectionModel::Open(const std::filesystem::path& storeFile, int presetPosition,
                                int presetLoopMode, int presetRepeatCount) {
    storeFile_ = storeFile;
    position = presetPosition == -1 ? 0 : presetPosition;
    loopMode = presetLoopMode;
    repeatCount = presetRepeatCount;
    shotCount = -1;
    Load();
}

void RecoilSelectionModel::Load() {
    if (listedIds.empty()) {
        id = StoreIndexAt(storeFile_, position);
    } else {
        // A position outside the listed ids gives id -1, which Confirm later reports as Gone.
        id =
            position >= 0 && position < static_cast<int>(listedIds.size()) ? listedIds[size_t(position)] : -1;
    }
    const RecoilProfile stored = ReadRecoilRecord(storeFile_, id);
    opened_ = ReadSectionSnapshot(storeFile_, RecoilSectionName(id));
    name = stored.name;
    steps = stored.steps;
    // -1 derives the count from the displacement events in the steps and ignores the stored count;
    // a chosen count is limited to 1..8.
    shotCount = shotCount == -1 ? UsableShotCount(-1, steps) : std::clamp(shotCount, 1, kMaxShots);
    // The fields are not reset here: columns past the count keep their text, and columns within it
    // are overwritten with the stored shots, so unsaved edits in them are lost.
    fields.Fill(DecodeRecoilSteps(steps, shotCount));
}

void RecoilSelectionModel::Select(int p) {
    position = p;
    shotCount = -1;
    Load();
}

void RecoilSelectionModel::ChooseShotCount(int index) {
    shotCount = std::clamp(index + 1, 1, kMaxShots);
    Load();
}

bool RecoilSelectionModel::ChooseLoopMode(int code) {
    // Codes 96..99 map to modes 0..3, and only 97 enables the count field.
    loopMode = code - 96;
    return code == 97;
}

EntrySave RecoilSelectionModel::Confirm(std::u16string_view countFieldText) {
    EntrySave none;
    if (position < 0) {
        none.reason = "no recoil sequence selected";
        return none;
    }
    // The count is stored even when the sequence then turns out to be gone.
    repeatCount = ReadLeadingInt(countFieldText);
    if (id < 0) {
        none.kind = EntrySave::Kind::Gone;  // the store listed nothing at that position
        none.reason = "the recoil store lists no sequence at that position";
        return none;
    }
    steps = EncodeRecoilSteps(id, fields.Read(shotCount));
    EntrySave written = SaveSelectedRecoil(storeFile_, id, shotCount, steps, &opened_);
    if (written) {
        opened_ = ReadSectionSnapshot(storeFile_, RecoilSectionName(id));
    }
    return written;
}

EntrySave RecoilSelectionModel::SaveAsNew() {
    RecoilProfile profile;
    profile.id = id;
    profile.name = name;
    profile.shotCount = std::clamp(shotCount, 1, kMaxShots);
    profile.steps = EncodeRecoilSteps(id, fields.Read(profile.shotCount));
    bool addToIndex = true;
    EntrySave written = SaveEntry(profile, storeFile_, addToIndex);
    if (written) {
        id = written.number;
        opened_ = ReadSectionSnapshot(storeFile_, RecoilSectionName(id));
    }
    return written;
}

}  // namespace zv
