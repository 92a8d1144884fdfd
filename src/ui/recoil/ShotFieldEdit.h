#pragma once
// ShotFieldEdit: one delay, vertical or horizontal field of a shot column. The
// delay field takes digits only; the two signed fields take digits and '-'.
// After a key (release, and in the selection window also the press) the field
// checks its text: the delay is held at 999, the signed fields are cleaned and
// limited to their ranges (CheckShotField).
//
// The signed fields clean the text as typed, not the text shown: typing '-',
// '0', '5' shows "0" after the zero (a lone "-0" is zero) and "-5" after the
// five, since what was typed is "-05". Typing at the end extends what was
// typed; any other edit (a caret move, a deletion, a paste in the middle)
// starts again from the text shown.

#include "core/recoil/RecoilFieldRules.h"
#include "ui/controls/ColorEdit.h"

namespace zv {

class ShotFieldEdit : public ColorEdit {
    Q_OBJECT
  public:
    ShotFieldEdit(ShotField kind, QWidget* parent = nullptr);

    ShotField Kind() const { return kind_; }
    // Text set by the window (loading, a spin step): it is also what was typed.
    void SetFieldText(const QString& text);
    void SetCheckOnKeyPress(bool on) { checkOnKeyPress_ = on; }
    // The check after a key; also callable when the field's text was set
    // another way.
    void CheckText();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    void OnEdited(const QString& now);

    ShotField kind_;
    bool checkOnKeyPress_ = false;
    QString typed_;
    QString shown_;
};

}  // namespace zv
