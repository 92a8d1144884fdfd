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
    void SetupNew(const std::filesystem::path& storeFile, const RecoilTable& table, std::u16string_view defaultPrefix);
    void SetupExisting(const std::filesystem::path& storeFile, int position);

    // Shot-count menu entry index 0..7.
    void ChooseShotCount(int index);
    // Saves into the store (adding the id to the index on the first save of a
    // new sequence) and marks the editor saved.
    WriteResult Save();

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
};

class RecoilSelectionModel {
  public:
    // The window opens on preset (a list position, -1 for none, which becomes 0)
    // with the steps of that position from the store file.
    void Open(const std::filesystem::path& storeFile, int presetPosition, int presetLoopMode, int presetRepeatCount);
    // A list selection: the derived shot count of that sequence.
    void Select(int position);
    // Shot-count menu entry 0..7: reloads the sequence with that many columns.
    void ChooseShotCount(int index);
    // Loop-mode menu entry 96..99; returns whether the count field is enabled.
    bool ChooseLoopMode(int code);
    // Confirm: fails when nothing is selected (then nothing is written);
    // otherwise the shown shots are written to the selected sequence (when the
    // store lists one at that position).
    WriteResult Confirm(std::u16string_view countFieldText);

    int position = -1;
    int loopMode = 0;
    int repeatCount = 1;
    int id = -1;
    int shotCount = -1;
    RecoilSteps steps{};
    ShotFields fields;

  private:
    void Load();
    std::filesystem::path storeFile_;
};

}  // namespace zv
