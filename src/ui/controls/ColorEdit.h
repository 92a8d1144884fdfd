#pragma once
// ColorEdit: a single-line edit in chosen text and background colours, its
// line centred vertically, optionally taking signed digits or digits only and
// at most a number of UTF-16 units. Typed keys it does not take are dropped;
// pasted or composed text keeps only what it takes, and what does not fit is
// cut between whole characters (never half a surrogate pair). A disabled
// field shows its text straight on the window, dimmed and without its box,
// so that it does not look as if it could be typed into.

#include <QLineEdit>

#include "core/controls/EditRules.h"

namespace zv {

class ColorEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit ColorEdit(QWidget* parent = nullptr);

    void SetColours(QRgb text, QRgb background);
    void SetSignedDigitsOnly(bool on = true) { SetAccepted(on ? EditChars::SignedDigits : EditChars::Any); }
    bool SignedDigitsOnly() const { return accepted_ == EditChars::SignedDigits; }
    void SetAccepted(EditChars accepted);
    EditChars Accepted() const { return accepted_; }
    // Use this, not setMaxLength, which cuts a pasted text in the middle of
    // a character.
    void SetMaxUnits(int units);
    void SetFont(const QString& face, int pixelHeight);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void ShowEnabledLook();

    EditChars accepted_ = EditChars::Any;
    QRgb text_ = 0xFFFFFFFF;
    QRgb background_ = 0xFF000000;
};

}  // namespace zv
