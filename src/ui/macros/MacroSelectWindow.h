#pragma once
// MacroSelectWindow: the small modal window in which a macro is chosen for a
// mouse button, with a repeat mode and count (the button keeps both). OK is
// enabled only while a row is chosen and answers its list position, mode and
// count; Cancel or the close button answer nothing. Choosing another row shows
// that macro's stored repeat values. It reads the macro list only and writes
// nothing.
//
// Entry point for the main window (the macro half of SelectionWindows):
//
//     std::optional<SelectionPreset> choice = RunMacroSelection(this, state, preset);

#include <QDialog>
#include <QImage>
#include <optional>
#include <vector>

#include "core/appstate/SelectionPreset.h"
#include "core/macros/MacroStore.h"

namespace zv {

class ColorEdit;
class SkinButton;
class SkinListBox;
class PopupMenu;

class MacroSelectWindow : public QDialog {
    Q_OBJECT
  public:
    // preset: the row to select (none when beyond the list), the repeat mode
    // 0..3 and count 0..15 shown.
    MacroSelectWindow(const MacroStore& store, const SelectionPreset& preset, QWidget* owner = nullptr);
    ~MacroSelectWindow() override;

    // The choice as it stands (what OK answers).
    SelectionPreset Choice() const { return choice_; }

    SkinButton* OkButton() const { return ok_; }
    SkinButton* CancelButton() const { return cancel_; }
    SkinButton* CloseButton() const { return close_; }
    SkinButton* RepeatModeButton() const { return repeatMode_; }
    ColorEdit* CountField() const { return count_; }
    SkinListBox* List() const { return list_; }
    // The repeat-mode menu while it is open.
    PopupMenu* RepeatMenu() const;

    QImage RenderBackground() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void OpenRepeatMenu();
    void OnMenuChoice(quint32 wParam, quint32 lParam);
    void SetRepeatMode(int mode);
    void ReadCountField();
    void OnOk();
    void OnRowChosen(int row);
    void UpdateOk();

    QImage background_;
    SelectionPreset choice_;
    SkinButton* ok_ = nullptr;
    SkinButton* cancel_ = nullptr;
    SkinButton* close_ = nullptr;
    SkinButton* repeatMode_ = nullptr;
    ColorEdit* count_ = nullptr;
    SkinListBox* list_ = nullptr;
    PopupMenu* menu_ = nullptr;
    std::vector<RepeatPair> repeats_;  // of the listed macros
};

// Runs the window modally over owner on state's macro list. The chosen list
// position with the repeat mode and count, or nothing when cancelled.
std::optional<SelectionPreset> RunMacroSelection(QWidget* owner, AppState& state,
                                                 const SelectionPreset& preset);

}  // namespace zv
