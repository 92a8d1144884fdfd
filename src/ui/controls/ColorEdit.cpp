#include "ui/controls/ColorEdit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

#include "core/controls/EditRules.h"
#include "ui/skin/SkinText.h"

namespace zv {

ColorEdit::ColorEdit(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetColours(qRgb(255, 255, 255), qRgb(0, 0, 0));
}

void ColorEdit::SetColours(QRgb text, QRgb background) {
    text_ = text;
    background_ = background;
    ShowEnabledLook();
}

void ColorEdit::ShowEnabledLook() {
    QPalette pal = palette();
    if (isEnabled()) {
        pal.setColor(QPalette::Text, QColor::fromRgb(text_));
        pal.setColor(QPalette::Base, QColor::fromRgb(background_));
        pal.setColor(QPalette::Window, QColor::fromRgb(background_));
    } else {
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
    if (event->type() == QEvent::EnabledChange) {
        ShowEnabledLook();
    }
}

void ColorEdit::SetFont(const QString& face, int pixelHeight) {
    setFont(SkinFont(pixelHeight, 400, face));
}

void ColorEdit::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    if (signedDigitsOnly_ && !text.isEmpty() && text.at(0).isPrint()) {
        for (QChar c : text) {
            if (!EditAcceptsChar(c.unicode(), true)) {
                event->accept();  // dropped without any notification
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}

void ColorEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (signedDigitsOnly_) {
        for (QChar c : event->commitString()) {
            if (!EditAcceptsChar(c.unicode(), true)) {
                event->accept();
                return;
            }
        }
    }
    QLineEdit::inputMethodEvent(event);
}

}  // namespace zv
