#pragma once
// MacroEditorWindow: the modal window in which one macro is created or
// changed: its name, its events (recorded, then edited action by action), the
// delay mode used while recording and its repeat mode and count. Titled
// "Qarv ZurideVizav_Macro", by which the main window finds and closes it.
//
// Entry point for the main window:
//
//     MacroEditorWindow editor(state.macros, state.paths.macro, position, this);  // kNewMacro or a position
//     if (editor.exec() == QDialog::Accepted) { /* saved: LoadStore, refill the list */ }
//
// or simply RunMacroEditor(this, state, position), which does both.
//
// The window writes its one macro into the macro store file itself (a new
// macro is added to the store's index on its first save only); cancelling
// writes nothing. What another writer did to the store meanwhile (took the
// new macro's section, deleted or changed the macro) is followed and told
// as EndEntrySave (ui/controls/EntrySaveOutcome.h) does. While it records, the window's InputCapture (its own
// key and mouse events, or the system-wide plugin) feeds OnCapturedInput with the (message, virtual key,
// flags) triples of the recorder (core/macros/ MacroRecorder.h); any other source may call it too. Time comes
// from ControlClock().

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>

#include "core/macros/MacroEditor.h"
#include "core/macros/MacroStore.h"

class QLineEdit;

namespace zv {

struct AppState;
class ColorEdit;
class InPlaceEdit;
class InputCapture;
class MacroEventListBox;
class SkinButton;

class MacroEditorWindow : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kNewMacro = -1;
    static constexpr uint32_t kBlinkMs = 500;

    // store: the main window's macro list, read for a new macro's default name
    // and section number; storeFile: the macro store file it saves into. position: kNewMacro, or the list
    // position of the macro to edit (its section is read from the store file; a position the file's index
    // does not hold opens a new macro instead). backgroundPicture: the picture shown in the page area (the
    // user's background picture); empty or missing: the default one.
    MacroEditorWindow(const MacroStore& store, const std::filesystem::path& storeFile, int position,
                      QWidget* parent = nullptr, const std::filesystem::path& backgroundPicture = {});
    ~MacroEditorWindow() override;

    // Whether a save happened: the caller then reloads its macro list.
    bool Saved() const { return editor_.saved; }
    const MacroEditor& Editor() const { return editor_; }

    // How the window shows a warning (the event limit, 14); tests replace it.
    std::function<void(int code)> showWarning;
    // How the window tells why a save wrote nothing, or that it wrote over
    // another program's change (EndEntrySave); tests replace it.
    std::function<void(QWidget* window, const QString& text)> showMessage;

    // The controls, by role (for the input side and the tests).
    SkinButton* SaveButton() const { return buttons_[0]; }
    SkinButton* CancelButton() const { return buttons_[1]; }
    SkinButton* RecordButton() const { return buttons_[2]; }
    SkinButton* ModifyButton() const { return buttons_[3]; }
    SkinButton* DeleteButton() const { return buttons_[4]; }
    SkinButton* UpButton() const { return buttons_[5]; }
    SkinButton* DownButton() const { return buttons_[6]; }
    SkinButton* DelayModeButton(int mode) const { return buttons_[size_t(7 + mode)]; }
    SkinButton* RepeatModeButton(int mode) const { return buttons_[size_t(10 + mode)]; }
    QLineEdit* NameField() const;
    QLineEdit* DelayField() const;
    QLineEdit* CountField() const;
    MacroEventListBox* EventList() const { return list_; }
    InPlaceEdit* OpenInPlaceField() const;
    bool Recording() { return editor_.Recorder().Recording(); }
    // The record button's highlighted half of the blink.
    bool BlinkOn() const { return blinkOn_; }

    // The window as it paints (background, pictures, texts; not the controls).
    QImage RenderBackground() const;

  public slots:
    // One captured input: message 1034 (key: virtual-key code, flags 0x80 on
    // release, 0x01 for extended keys) or 5121 (mouse: the button message,
    // flags 1 for the back button). Ignored unless recording. The pointer
    // position, for mouse input, is read from the cursor.
    void OnCapturedInput(quint32 message, quint32 virtualKey, quint32 flags);
    // The blink timer's tick (every 500 ms while recording): the highlighted
    // half follows the clock.
    void OnBlinkTick();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The pointer position of the mouse input being recorded (global): the
    // window's own last press or release when there is one not yet used,
    // else the cursor.
    QPoint PointerForMouseInput();
    void BuildControls();
    void LoadState();
    void ShowRows();
    void ShowRecordingLook(bool on);
    void SetRecording(bool on);
    void UpdateEnabled();
    void SelectDelayMode(int mode);
    void SelectRepeatMode(int mode);
    void CommitInPlaceField();

    void OnSave();
    void OnRecord();
    void OnModify();
    void OnDelete();
    void OnUp();
    void OnDown();
    void OnRowChosen(int row);
    void OnDelayEdited();
    void OnInPlaceCommitted(InPlaceEdit* field);

    MacroEditor editor_;
    QImage background_;
    // save, cancel, record, modify, delete, up, down, delay modes 0..2,
    // repeat modes 0..3
    std::array<SkinButton*, 14> buttons_{};
    ColorEdit* name_ = nullptr;
    ColorEdit* delay_ = nullptr;
    ColorEdit* count_ = nullptr;
    MacroEventListBox* list_ = nullptr;
    QPointer<InPlaceEdit> inPlace_;
    InputCapture* capture_ = nullptr;
    QTimer blinkTimer_;
    uint32_t blinkStart_ = 0;
    bool blinkOn_ = false;
    bool showingRecordLook_ = false;
    std::optional<QPoint> lastPointer_;
    bool delayFieldShown_ = false;
    bool countFieldShown_ = false;
};

// Opens the editor modally over owner for a new macro (kNewMacro) or the macro
// at a list position; after a save reloads state's macro list. Returns whether
// a save happened.
bool RunMacroEditor(QWidget* owner, AppState& state, int position);

}  // namespace zv
