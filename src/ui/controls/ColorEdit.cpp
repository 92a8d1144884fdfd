/*
 * A line edit that holds its text to the accepted characters and a length in two layers. Typed
 * keys and input-method commits that carry a refused character are dropped whole. The validator
 * installed in the constructor refits every other change (paste, drop, setText) through
 * FitEditText. The text and background colours live in text_ and background_, and they are rebuilt
 * into the palette whenever they or the enabled state change.
 */
#include "ui/controls/ColorEdit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QValidator>

#include "ui/skin/SkinText.h"

namespace zv {

namespace {

// Every change of the text passes here (typing, paste, drop, input method,
// setText): the edit's rules applied to the whole text. Returning a changed
// text makes the line edit take it in place of the change.
class EditRulesValidator final : public QValidator {
  public:
    explicit EditRulesValidator(QObject* parent) : QValidator(parent) {}
    EditChars accepted = EditChars::Any;
    int maxUnits = 32767;  // QLineEdit's own limit

    // This always reports Acceptable. When FitEditText returns a different length, the fitted text
    // and its cursor replace the input, so an over-long or mixed change is trimmed rather than
    // refused.
    State validate(QString& input, int& pos) const override {
        const FittedEdit fitted = FitEditText(
            std::u16string_view(reinterpret_cast<const char16_t*>(input.utf16()), size_t(input.size())),
            size_t(std::max(0, pos)), accepted, size_t(maxUnits));
        if (fitted.text.size() != size_t(input.size())) {
            input = QString::fromStdU16String(fitted.text);
            pos = int(fitted.cursor);
        }
        return Acceptable;
    }
};

// This is null when the installed validator is not an EditRulesValidator, and then the setters
// only update their own fields.
EditRulesValidator* RulesOf(const QLineEdit* edit) {
    return const_cast<EditRulesValidator*>(dynamic_cast<const EditRulesValidator*>(edit->validator()));
}

}  // namespace

ColorEdit::ColorEdit(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetColours(qRgb(255, 255, 255), qRgb(0, 0, 0));
    setValidator(new EditRulesValidator(this));
}

void ColorEdit::SetAccepted(EditChars accepted) {
    accepted_ = accepted;
    if (EditRulesValidator* rules = RulesOf(this)) {
        rules->accepted = accepted;
    }
}

void ColorEdit::SetMaxUnits(int units) {
    if (EditRulesValidator* rules = RulesOf(this)) {
        rules->maxUnits = std::max(0, units);
    }
    // This runs only when the text is over the new limit, so raising the limit leaves the text and
    // cursor untouched.
    if (text().size() > units) {
        setText(text());  // an existing text is fitted at once
    }
}

void ColorEdit::SetColours(QRgb text, QRgb background) {
    text_ = text;
    background_ = background;
    ShowEnabledLook();
}

void ColorEdit::ShowEnabledLook() {
    QPalette pal = palette();
    // While enabled, the box is filled with the background colour, because autoFillBackground is
    // set to true below.
    if (isEnabled()) {
        pal.setColor(QPalette::Text, QColor::fromRgb(text_));
        pal.setColor(QPalette::Base, QColor::fromRgb(background_));
        pal.setColor(QPalette::Window, QColor::fromRgb(background_));
    } else {
        // darker(140) gives roughly 1/1.4 of the brightness. Base and Window are transparent in
        // all three groups, so the parent shows through whichever group Qt paints with.
        const QColor dimmed = QColor::fromRgb(text_).darker(140);
        for (const QPalette::ColorGroup group : {QPalette::Disabled, QPalette::Active, QPalette::Inactive}) {
            pal.setColor(group, QPalette::Text, dimmed);
            pal.setColor(group, QPalette::Base, Qt::transparent);
            pal.setColor(group, QPalette::Window, Qt::transparent);
        }
    }
    setPalette(pal);
    setAutoFillBackground(isEnabled());
}

void ColorEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // The palette depends on isEnabled, so it is rebuilt only after QLineEdit has handled the
    // change, including a change caused by a parent.
    if (event->type() == QEvent::EnabledChange) {
        ShowEnabledLook();
    }
}

void ColorEdit::SetFont(const QString& face, int pixelHeight) {
    setFont(SkinFont(pixelHeight, 400, face));
}

void ColorEdit::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    // Only printable text is screened, so navigation, editing and shortcut keys (empty or
    // non-printable text) reach QLineEdit unchanged.
    if (accepted_ != EditChars::Any && !text.isEmpty() && text.at(0).isPrint()) {
        for (QChar c : text) {
            if (!EditAcceptsChar(c.unicode(), accepted_)) {
                event->accept();  // dropped without any notification
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}

void ColorEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (accepted_ != EditChars::Any) {
        // A commit string with any refused character is dropped entirely. The preedit text is not
        // looked at.
        for (QChar c : event->commitString()) {
            if (!EditAcceptsChar(c.unicode(), accepted_)) {
                event->accept();
                return;
            }
        }
    }
    QLineEdit::inputMethodEvent(event);
}

}  // namespace zv
