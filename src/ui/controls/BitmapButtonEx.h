#pragma once
// BitmapButtonEx: BitmapButton with its own caption face and the pressed and
// hover looks in the second colour. Base of the menu row and skin buttons.

#include "ui/controls/BitmapButton.h"

namespace zv {

class BitmapButtonEx : public BitmapButton {
    Q_OBJECT
  public:
    explicit BitmapButtonEx(QWidget* parent = nullptr);
    // Empty: the default face for the height and weight.
    QString faceName;

  protected:
    void Compose(QImage& target) const override;
    // The caption rectangle and alignment flags shared by the Ex family.
    QRect ExCaptionRect() const;
    unsigned ExCaptionFlags() const;
};

}  // namespace zv
