/*
 * One delay, vertical or horizontal field that keeps two strings: shown_, the text last displayed,
 * and typed_, what the user typed. CheckShotField cleans typed_, and the result is written back.
 * OnEdited grows typed_ only for appends at the end of a signed field. CheckText runs after key
 * releases, and after presses when enabled. SetFieldText makes both strings equal to a text set
 * from outside.
 */
#include "ui/recoil/ShotFieldEdit.h"

#include <QKeyEvent>

namespace zv {

ShotFieldEdit::ShotFieldEdit(ShotField kind, QWidget* parent) : ColorEdit(parent), kind_(kind) {
    SetSignedDigitsOnly(true);
    setAlignment(Qt::AlignCenter);
    connect(this, &QLineEdit::textEdited, this, &ShotFieldEdit::OnEdited);
}

void ShotFieldEdit::SetFieldText(const QString& text) {
    typed_ = shown_ = text;
    if (this->text() != text) {
        setText(text);
    }
}

void ShotFieldEdit::OnEdited(const QString& now) {
    if (kind_ != ShotField::Delay && now.size() > shown_.size() && now.startsWith(shown_) &&
        cursorPosition() == now.size()) {
        typed_ += now.mid(shown_.size());
    } else {
        typed_ = now;
    }
    shown_ = now;
}

void ShotFieldEdit::CheckText() {
    // Both differ only when the text changed without an edit signal, so that text becomes the new
    // start.
    if (typed_ != text() && shown_ != text()) {
        typed_ = text();  // changed without an edit signal (setText by someone else)
    }
    const std::u16string typed = typed_.toStdU16String();
    const std::optional<std::u16string> checked = CheckShotField(kind_, typed);
    const QString want = checked ? QString::fromStdU16String(*checked) : typed_;
    // A signed field keeps its raw typed text so later digits still follow it, while the delay
    // restarts from its checked value.
    if (checked && kind_ == ShotField::Delay) {
        typed_ = want;
    }
    if (want != text()) {
        setText(want);
    }
    shown_ = want;
}

void ShotFieldEdit::keyPressEvent(QKeyEvent* event) {
    if (kind_ == ShotField::Delay && event->text() == QStringLiteral("-")) {
        event->accept();  // a delay has no sign
        return;
    }
    ColorEdit::keyPressEvent(event);
    if (checkOnKeyPress_) {
        CheckText();
    }
}

void ShotFieldEdit::keyReleaseEvent(QKeyEvent* event) {
    ColorEdit::keyReleaseEvent(event);
    CheckText();
}

}  // namespace zv
