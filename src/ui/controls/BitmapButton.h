#pragma once
// BitmapButton: the plain skinned picture button (four state pictures, a
// caption, hover tracking, a debounced click, a tooltip). The base of the
// button family; see README.md for which class is which.

#include <QImage>
#include <QRect>
#include <QString>

#include "core/controls/ClickDebounce.h"
#include "core/skin/SkinRect.h"
#include "ui/controls/SkinWidget.h"
#include "ui/skin/SkinImage.h"

namespace zv {

class BitmapButton : public SkinWidget {
    Q_OBJECT
  public:
    explicit BitmapButton(QWidget* parent = nullptr);

    void SetCheck(bool checked);  // also clears hover; always repaints
    void SetHover(bool hover);
    // indent: pixels kept free; third: keep-right flag here, the list number in
    // SkinButton. Nothing happens when all three equal the current values.
    virtual void SetText(const QString& text, int indent = 0, int third = 0);
    QString GetText() const { return text_; }
    void SetTextColours(QRgb normal, QRgb second);
    void SetFontHeight(int pixels) { fontHeight_ = pixels; }
    void SetBold() { fontWeight_ = 700; }
    void SetCaptionAlign(int align) { textAlign_ = align; }
    void SetTextRect(const QRect& rect);
    void SetToolTip(const QString& text, bool active);
    // The rectangle of each picture, as much of it as the picture has;
    // empty pictures stay empty.
    void SetImages(const QImage& normal, const QImage& over, const QImage& down, const QImage& disabled,
                   const IntRect& rect);

    // Colours (0xAARRGGBB).
    QRgb normalColour = qRgb(208, 208, 208);
    QRgb hoverColour = qRgb(255, 255, 255);
    QRgb secondColour = qRgb(0, 0, 0);
    QRgb disabledColour = qRgb(70, 70, 70);
    QRgb pressedColour = qRgb(255, 255, 255);

    // The part of the picture the button keeps (its top-left at the button's).
    QImage Picture(ButtonPicture which) const { return Kept(which).Part(); }
    uint32_t LastClickTick() const { return debounce_.lastClickTick; }
    int FontHeight() const { return fontHeight_; }
    bool ToolTipActive() const { return toolTipActive_; }
    QString ToolTipText() const { return toolTipText_; }

  signals:
    // Click (BN_CLICKED) and double click (BN_DOUBLECLICKED) notifications;
    // emitted directly, as the original sends them.
    void clicked();
    void doubleClicked();

  protected:
    void Compose(QImage& target) const override;
    void OnLeftRelease(bool inside) override;
    void OnLeftDoubleClick() override;
    QRgb CaptionRgb(CaptionColour c) const;
    const PictureCut& Kept(ButtonPicture which) const;
    // Draws the chosen picture over target: copied here, blended in SkinButton.
    void DrawPicture(QImage& target, const PictureCut& picture, bool blend) const;

    QString text_;
    PictureCut images_[4];  // normal, over, down, disabled
    QRect customTextRect_;
    bool useCustomTextRect_ = false;
    int textAlign_ = 1;
    int textIndent_ = 0;
    bool keepRight_ = false;
    int fontWeight_ = 400;
    int fontHeight_ = 19;
    ClickDebounce debounce_;
    QString toolTipText_;
    bool toolTipActive_ = false;
};

}  // namespace zv
