#pragma once
// The profile column: the six profile pictures and names, the inline name
// editor of the current profile, and the import and export buttons above
// them. A click switches profile; a double click on the current profile's
// picture chooses its picture, on its name opens the editor (as F2 does, and
// Enter on a name the keyboard reached).

#include <QObject>
#include <array>

#include "ui/app/MainWindowRoom.h"

class QEvent;

namespace zv {

class ColorEdit;

class ProfileColumn : public MainWindowRoom {
    Q_OBJECT
  public:
    explicit ProfileColumn(RoomHost& host);

    void Build(bool first) override;
    void Recut() override;
    void Refresh() override;

    bool RenameActive() const { return renameActive_; }
    // F2: opens the name editor of the current profile from the keyboard
    // (the focus comes back to its name when the editor closes).
    void RenameFromKeyboard();
    // Enter commits and Escape cancels an open rename; true when the key was
    // the editor's.
    bool EditorKey(const QObject* watched, const QEvent* event);
    bool IsEditor(const QObject* object) const;
    void CommitRename();
    void CancelRename();

    SkinButton* Picture(int slot) const { return pictures_[size_t(slot)]; }
    SkinButton* Name(int slot) const { return names_[size_t(slot)]; }
    // "MAIN" 41 (import) and 42 (export).
    SkinButton* TransferButton(bool import) const { return import ? importButton_ : exportButton_; }
    ColorEdit* NameEditor() const { return nameEditor_; }

  protected:
    // Enter on a name the keyboard focused opens its editor.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void OnProfileClicked(int slot);
    // Whether slot was the current profile before the click that began a
    // double click on it.
    bool WasCurrentBeforeClick(int slot) const;
    void OnPictureDoubleClicked(int slot);
    void OnNameDoubleClicked(int slot);
    void OpenRename();
    // After the editor closed: the keyboard's focus back on the name.
    void ReturnKeyboardFocus();
    void OnImport();
    void OnExport();

    bool renameActive_ = false;
    bool renameFromKeyboard_ = false;
    int renameSlot_ = -1;
    int switchedSlot_ = -1;  // the profile a click switched to last, and when
    uint32_t switchedAtMs_ = 0;
    SkinButton* importButton_ = nullptr;
    SkinButton* exportButton_ = nullptr;
    std::array<SkinButton*, kProfileCount> pictures_{};
    std::array<SkinButton*, kProfileCount> names_{};
    ColorEdit* nameEditor_ = nullptr;
};

}  // namespace zv
