#pragma once
// RecoilEditorWindow: the modal window in which the user creates or edits one
// recoil sequence: its name, its shot count (1..8) and each shot's delay,
// horizontal and vertical displacement. Titled "Qarv ZurideVizav_Macro" (a
// device arrival or removal closes it by that title). It has the main
// window's size, outline and background with the user's background picture,
// and is placed over the main window (its parent).
//
// Entry point for the main window:
//
//     RecoilEditorWindow editor(state, position, this);  // kNewSequence for a new one
//     if (editor.exec() == QDialog::Accepted) { /* refill the recoil list from state.recoil */ }
//
// position is a list position of state.recoil; kNewSequence opens a new
// sequence with a free id and the default name (prefix: text 145 of the
// language file). The presets (positions 0..7) keep their names. Save writes
// the sequence into the recoil store (adding a new one to its index once,
// however often it is saved), reloads state.recoil and ends the window with
// Accepted; the close button or WM_CLOSE end it without writing. Enter and
// Escape do nothing here, so a stray key neither saves nor discards.
// A save that fails keeps the window open and says why.
//
// The caller checks the 100-entry limit (warning 13) before opening a new one.

#include <QDialog>
#include <QImage>
#include <memory>

#include "core/recoil/RecoilEditing.h"
#include "core/settings/DataPaths.h"

namespace zv {

struct AppState;
class SkinButton;
class ColorEdit;
class ShotColumnGrid;

class RecoilEditorWindow : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kNewSequence = -1;

    // The sequence is read from and saved into the recoil store of state.paths.
    RecoilEditorWindow(AppState& state, int position, QWidget* parent = nullptr);
    ~RecoilEditorWindow() override;

    bool Saved() const { return model_.saved; }
    int SequenceId() const { return model_.id; }
    const RecoilEditorModel& Model() const { return model_; }

    ColorEdit* NameField() const { return nameField_; }
    SkinButton* ShotCountButton() const { return shotCountButton_; }
    SkinButton* SaveButton() const { return saveButton_; }
    SkinButton* CloseButton() const { return closeButton_; }
    ShotColumnGrid& Grid() const { return *grid_; }

    // Opens the shot-count menu below its button; a choice arrives queued.
    void OpenShotCountMenu();
    // Shot-count menu entry 0..7 (as the menu reports it).
    void ChooseShotCount(int index);
    // What the save button does.
    void Save();

    // The window as painted, without its controls.
    const QImage& Backdrop() const { return painted_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Load(int position);
    void ComposeBackdrop();
    void ComposeColumns();
    void Relayout();

    AppState& state_;
    RecoilEditorModel model_;
    QImage backdrop_;  // background, user picture, panel, texts, sequence picture
    QImage painted_;   // backdrop_ with the shown shot columns
    SkinButton* closeButton_ = nullptr;
    SkinButton* saveButton_ = nullptr;
    SkinButton* shotCountButton_ = nullptr;
    ColorEdit* nameField_ = nullptr;
    std::unique_ptr<ShotColumnGrid> grid_;
};

}  // namespace zv
