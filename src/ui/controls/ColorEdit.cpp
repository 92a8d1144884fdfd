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
    QPalette pal = palette();
    pal.setColor(QPalette::Text, QColor::fromRgb(text));
    pal.setColor(QPalette::Base, QColor::fromRgb(background));
    pal.setColor(QPalette::Window, QColor::fromRgb(background));
    setPalette(pal);
    setAutoFillBackground(true);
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
