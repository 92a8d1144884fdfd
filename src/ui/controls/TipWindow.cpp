/*
 * A tool-tip pop-up that takes neither focus nor mouse input. It is sized from skins/tip.bmp and
 * shaped by the region made from that mask, and paints a solid fill with the current text in white
 * bold over it. SetText stores the text and repaints.
 */
#include "ui/controls/TipWindow.h"

#include <QPainter>

#include "ui/skin/SkinError.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/SkinText.h"

namespace zv {

TipWindow::TipWindow(QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWindowTitle(QString());
    picture_ = LoadPictureFile(SkinPath("skins\\tip.jpg"));
    const QImage mask = LoadPictureFile(SkinPath("skins\\tip.bmp"));
    resize(PictureSize(mask));
    // Without a mask picture, or when no region can be made from it, the window stays rectangular.
    if (!mask.isNull()) {
        const std::optional<QRegion> region = RegionFromMask(mask);
        if (region) {
            if (region->isEmpty()) {
                // An empty region is reported as a skin error and no mask is set.
                ReportSkinError(this);
            } else {
                setMask(*region);
            }
        }
    }
}

void TipWindow::SetText(const QString& text) {
    text_ = text;
    update();
}

QImage TipWindow::RenderImage() const {
    QImage image = CreateDib32(width(), height());
    if (image.isNull()) {
        return image;
    }
    QPainter p(&image);
    // The picture only serves as the drawing surface; it is painted over.
    p.fillRect(LogicalRect(image), QColor(255, 103, 97));
    p.setFont(SkinFont(19, 700));
    p.setPen(Qt::white);
    // The text box starts 5 pixels below the top edge.
    DrawTextFlags(p, LogicalRect(image).adjusted(0, 5, 0, 0), text_, 0xA015);
    return image;
}

void TipWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The whole surface is recomposed on every paint.
    p.drawImage(0, 0, RenderImage());
}

}  // namespace zv
