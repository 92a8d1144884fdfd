#pragma once
// SwatchButtonBase: base of the colour swatch buttons. Like the picture
// buttons it tracks the pointer, but clicks go through the standard rule (a
// release over the button) with no debounce and no double click.

#include <QImage>
#include <QString>

#include "core/skin/SkinRect.h"
#include "ui/controls/SkinWidget.h"
#include "ui/skin/SkinImage.h"

namespace zv {

class SwatchButtonBase : public SkinWidget {
    Q_OBJECT
  public:
    explicit SwatchButtonBase(QWidget* parent = nullptr);

    void SetImages(const QImage& normal, const QImage& over, const QImage& down, const QImage& disabled,
                   const IntRect& rect);  // clears hover
    void SetText(const QString& text);
    QString GetText() const { return text_; }
    void SetCheck(bool checked);  // repaints only on change
    void SetToolTip(const QString& text, bool active);

    int fontHeight = 19;
    QRgb normalColour = qRgb(255, 255, 255);
    QRgb hoverColour = qRgb(255, 255, 255);
    QRgb pressedColour = qRgb(255, 255, 255);

  signals:
    void clicked();  // BN_CLICKED, emitted directly

  protected:
    void OnLeftRelease(bool inside) override;
    void Compose(QImage& target) const override;

    PictureCut images_[4];
    QString text_;
};

}  // namespace zv
