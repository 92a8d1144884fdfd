#pragma once
// The state and sequences of the recoil editor and selection windows, without
// the windows: what is loaded, what the shot fields hold, what is saved.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "core/recoil/RecoilFieldRules.h"
#include "core/recoil/RecoilStore.h"

namespace zv {

// The 8 x 3 shot fields as text; columns beyond the shot count keep their text.
struct ShotFields {
    std::array<std::array<std::u16string, 3>, kMaxShots> text;  // delay, vertical, horizontal
    ShotFields();
    std::u16string& At(int column, ShotField field) { return text[column][static_cast<int>(field)]; }
    const std::u16string& At(int column, ShotField field) const {
        return text[column][static_cast<int>(field)];
    }
    void Fill(const std::vector<RecoilShot>& shots);
    // Columns 0..count-1 read as integers (and limited by the encoding).
    std::vector<RecoilShot> Read(int count) const;
};

class RecoilEditorModel {
  public:
    // Opening on the store file the editor saves into. New (position -1): a
    // free id and the default name. Existing: the id stored for position;
    // presets (positions 0..7) keep their names.
    void SetupNew(const std::filesystem::path& storeFile, const RecoilTable& table,
                  std::u16string_view defaultPrefix);
    void SetupExisting(const std::filesystem::path& storeFile, int position);
    // The same for the sequence of an id (the one a list showed).
    void SetupId(const std::filesystem::path& storeFile, int position, int32_t storedId);

    // Shot-count menu entry index 0..7.
    void ChooseShotCount(int index);
    // Saves into the store (adding the id to the index on the first save of a
    // new sequence) and marks the editor saved, by SaveEntry's rules: a new
    // sequence whose id another writer took takes the next free one (id
    // follows); a stored one another writer deleted is not written (Gone);
    // one another writer changed since it was opened is written over, and
    // the answer says so.
    EntrySave Save();
    // After Gone: saves the sequence as a new one, under a free id.
    EntrySave SaveAsNew();

    bool isNew = false;
    bool appendOnSave = false;
    bool nameEditable = true;
    bool saved = false;
    int id = -1;
    int shotCount = 1;
    int repeatTimes = 0;
    int repeatType = 0;
    std::u16string name;
    ShotFields fields;

  private:
    std::filesystem::path storeFile_;
    SectionSnapshot opened_;  // the sequence's section as it was read
};

class RecoilSelectionModel {
  public:
    // The window opens on preset (a list position, -1 for none, which becomes 0)
    // with the steps of that position from the store file.
    void Open(const std::filesystem::path& storeFile, int presetPosition, int presetLoopMode,
              int presetRepeatCount);
    // A list selection: the derived shot count of that sequence.
    void Select(int position);
    // Shot-count menu entry 0..7: reloads the sequence with that many columns.
    void ChooseShotCount(int index);
    // Loop-mode menu entry 96..99; returns whether the count field is enabled.
    bool ChooseLoopMode(int code);
    // Confirm: fails when nothing is selected (then nothing is written);
    // otherwise the shown shots are written to the selected sequence, unless
    // another writer deleted it meanwhile (Gone: nothing written). A sequence
    // another writer changed since it was shown is written over, and the
    // answer says so.
    EntrySave Confirm(std::u16string_view countFieldText);
    // After Gone: the shown shots become a new sequence under the name the
    // selected one had; id becomes its id.
    EntrySave SaveAsNew();

    // The ids of the list the window shows, in list order: a position is
    // one of these. Empty: positions are read from the store's index.
    std::vector<int32_t> listedIds;
    int position = -1;
    int loopMode = 0;
    int repeatCount = 1;
    int id = -1;
    int shotCount = -1;
    RecoilSteps steps{};
    ShotFields fields;
    std::u16string name;  // of the selected sequence, as read

  private:
    void Load();
    std::filesystem::path storeFile_;
    SectionSnapshot opened_;  // the selected sequence's section as it was read
};

}  // namespace zv
