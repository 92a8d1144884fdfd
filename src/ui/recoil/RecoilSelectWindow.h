#pragma once
// RecoilSelectWindow: the modal window in which the user picks the recoil
// sequence of a mouse button. It lists every sequence, previews the selected
// one as shot columns, lets the user change its shot count and shot values,
// and on confirmation writes "BulletNum" and the steps of that sequence into
// the recoil store. Cancel (either cancel button, Escape, closing) writes
// nothing. Enter confirms, as the confirm button does.
//
// The window works with list positions. A button keeps a sequence's store id,
// and ids equal positions only for the presets of a fresh store, so the
// caller converts first: RecoilSelectionPreset() (core/appstate) turns the
// button's id into the position of that id in state.recoil, and the answer
// names the id of the sequence shown (FinishRecoilSelection). A user-made
// sequence is thus preselected even when it sits at another position than its
// id. A position outside the list selects the first entry.
//
// When another writer deleted the shown sequence before confirming, nothing
// is written for it: the user may keep the shown shots as a new sequence
// (the answer then names its id) or drop them (the window cancels). One
// another writer changed is written over, and the user is told.
//
// The loop-mode button and count field are handed back in the answer; the
// button keeps them.

#include <QDialog>
#include <QImage>
#include <memory>
#include <optional>

#include "core/appstate/SelectionPreset.h"
#include "core/recoil/RecoilEditing.h"

namespace zv {

struct AppState;
class SkinButton;
class SkinListBox;
class SkinScrollBar;
class ColorEdit;
class ShotColumnGrid;

class RecoilSelectWindow : public QDialog {
    Q_OBJECT
  public:
    RecoilSelectWindow(AppState& state, const SelectionPreset& preset, QWidget* owner = nullptr);
    ~RecoilSelectWindow() override;

    // After Accepted: the chosen position with the loop mode and count.
    SelectionPreset Answer() const;
    const RecoilSelectionModel& Model() const { return model_; }

    SkinListBox* List() const { return list_; }
    SkinScrollBar* ListScrollBar() const { return listBar_; }
    SkinButton* ConfirmButton() const { return confirm_; }
    SkinButton* CancelButton() const { return cancel_; }
    SkinButton* CloseButton() const { return close_; }
    SkinButton* ShotCountButton() const { return shotCountButton_; }
    SkinButton* LoopModeButton() const { return loopButton_; }
    ColorEdit* CountField() const { return countField_; }
    ShotColumnGrid& Grid() const { return *grid_; }

    void SelectPosition(int position);
    void OpenShotCountMenu();
    void ChooseShotCount(int index);  // menu entry 0..7
    void OpenLoopModeMenu();
    void ChooseLoopMode(int code);  // 96..99
    void Confirm();

    // The window as painted, without its controls.
    const QImage& Backdrop() const { return painted_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void ShowModel();
    void Compose();
    void SyncScrollBar();

    AppState& state_;
    RecoilSelectionModel model_;
    QImage background_;
    QImage painted_;  // background, sequence picture and texts
    SkinButton* close_ = nullptr;
    SkinButton* confirm_ = nullptr;
    SkinButton* cancel_ = nullptr;
    SkinButton* loopButton_ = nullptr;
    SkinButton* shotCountButton_ = nullptr;
    ColorEdit* countField_ = nullptr;
    SkinListBox* list_ = nullptr;
    SkinScrollBar* listBar_ = nullptr;
    std::unique_ptr<ShotColumnGrid> grid_;
};

// The main window's door (SelectionWindows::SelectRecoil): runs the window
// modally over owner on preset (a list position, see above); the answer, or
// nothing when the user cancelled. The store may have been rewritten for the
// chosen sequence; the caller reloads its recoil table.
std::optional<SelectionPreset> RunRecoilSelection(QWidget* owner, AppState& state,
                                                  const SelectionPreset& preset);

}  // namespace zv
