#pragma once
// WarningWindow: the application's message window. Shows the language file's
// text for a message code with a close and an OK button; for the reset
// question (Warning::ResetQuestion) also a Cancel button; for the question
// about unapplied changes (Warning::UnappliedQuestion) Apply (its OK),
// Discard and Back (its Cancel) instead. A detail (what the
// message is about: names of fields) follows the text on lines of its own.
// Built afresh from the skin each time. Failures (a file that could not be
// read or written) use the same window with a text of their own, so every
// message the user reads looks like the application and speaks its language.

#include <QDialog>
#include <QImage>

#include "core/ipc/Messages.h"

class QPainter;

namespace zv {

class SkinButton;

inline constexpr int kWarningOk = 1;
inline constexpr int kWarningCancel = 2;
inline constexpr int kWarningDiscard = 3;  // only the question about unapplied changes

class WarningWindow : public QDialog {
    Q_OBJECT
  public:
    WarningWindow(QWidget* owner, int code, QString detail = {});
    // A window with the given text and only the OK and close buttons.
    WarningWindow(QWidget* owner, const QString& text);
    // A question with the given text: OK captioned `yes`, Cancel captioned
    // `no` (the buttons of the reset question), and the close button.
    WarningWindow(QWidget* owner, const QString& text, const QString& yes, const QString& no);

    int MessageCode() const { return code_; }
    SkinButton* CloseButton() const { return close_; }
    SkinButton* OkButton() const { return ok_; }
    SkinButton* CancelButton() const { return cancel_; }
    SkinButton* DiscardButton() const { return discard_; }
    // The window as it paints (background, picture, text; not the buttons).
    QImage RenderImage() const;
    // The message it shows (the code's text, or the given text, then the detail).
    QString MessageText() const;
    // 1 (OK), 2 (Cancel) or 3 (Discard), once ended.
    int Outcome() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void DrawMessage(QPainter& p, const QString& message) const;

    int code_;
    QString text_;  // shown instead of the code's text when not empty
    QString detail_;
    QImage background_;
    SkinButton* close_ = nullptr;
    SkinButton* ok_ = nullptr;
    SkinButton* cancel_ = nullptr;
    SkinButton* discard_ = nullptr;
};

// Runs the warning modally over owner and returns its Outcome.
int ShowWarning(QWidget* owner, int code);
inline int ShowWarning(QWidget* owner, Warning warning) {
    return ShowWarning(owner, WarningCode(warning));
}

// The failure messages of the language file (section "WARN_TEXT"), in the
// current language: what went wrong and what the user can do about it.
enum class FailureText {
    ImportFailed,
    ExportFailed,
    ListNotSaved,
    ApplyFailed,
    RecoilNotSaved,
    StoreUnreadable,
    EntryGone,
    EntryGoneChooseAnother,
    MacroNotSaved,
    EntryChangedElsewhere,
    HelperRefused,
};
QString FailureMessage(FailureText which);
// Runs the message window with `text` modally over owner.
void ShowFailureMessage(QWidget* owner, const QString& text);
// Runs a question (see above) modally over owner; true for `yes`.
bool AskQuestion(QWidget* owner, const QString& text, const QString& yes, const QString& no);
// The language file's caption of a question button (section "WARN_TEXT").
QString QuestionCaption(std::u16string_view key);

}  // namespace zv
