#pragma once
// SkinSlider: the horizontal picture slider (speeds, sensitivity, brightness,
// lift-off) with a value tip. It never changes its value itself: it asks its
// owner with valueRequested, and the owner answers with SetValue.

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "core/controls/SliderGeometry.h"
#include "core/skin/SkinRect.h"
#include "ui/controls/KeyboardPath.h"
#include "ui/skin/SkinImage.h"

namespace zv {

class TipWindow;

class SkinSlider : public QWidget {
    Q_OBJECT
  public:
    // Created as a visible child of owner at rect (owner coordinates), range
    // 0..10, value 0, with a hidden tip.
    SkinSlider(int id, QWidget* owner, const QRect& rect);
    ~SkinSlider() override;

    void SetThumbImages(const QImage& normal, const QImage& disabled);
    void SetRange(int maximum, int minimum);
    void SetValue(int value);  // no clamping
    int GetValue() const { return value_; }
    int Minimum() const { return range_.minimum; }
    int Maximum() const { return range_.maximum; }
    int Id() const { return id_; }
    void SetBackground(const QImage& pageBackground, const IntRect& rect);
    void SetTipEnabled(bool enabled) { tipEnabled_ = enabled; }
    bool TipShown() const { return tipShown_; }
    TipWindow* Tip() const { return tip_; }
    bool IsDragging() const { return dragging_; }

    // What a value means to the user ("1000 Hz"), for screen readers; the
    // number itself when not set.
    void SetValueText(std::function<QString(int)> text) { valueText_ = std::move(text); }
    QString ValueText() const;
    bool FocusMarkShown() const { return focusMark_.Shown(this); }

    int ThumbX() const;
    QImage RenderImage() const;

  signals:
    // Posted (queued): message 1094, wParam = value, lParam = id.
    void valueRequested(int value, int id);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    int ValueAt(const QPoint& local) const;
    bool OnThumb(const QPoint& local) const;
    void Post(int value);
    void HideTip();
    void TipTick();

    int id_;
    QPointer<QWidget> owner_;
    SliderRange range_{0, 10};
    int value_ = 0;
    QImage thumbNormal_, thumbDisabled_;
    PictureCut background_;  // the part of the page under the slider
    bool dragging_ = false;
    bool tipEnabled_ = true;
    bool tipShown_ = false;
    TipWindow* tip_ = nullptr;
    QTimer tipTimer_;  // the original's timer 1001
    FocusMark focusMark_;
    std::function<QString(int)> valueText_;
};

struct SkinSliderOptions {
    bool firstBuild = true;
};

// Builds (slider == nullptr) or re-places a slider from section/key: thumb
// pictures "<name>_bar_normal.png" and "<name>_bar_over.png" (the latter as
// the disabled thumb), range, background piece and place.
SkinSlider* LoadSkinSlider(SkinSlider* slider, QWidget* owner, int id, std::u16string_view section,
                           std::u16string_view key, int minimum, int maximum, const QImage& pageBackground,
                           SkinSliderOptions options = {});

}  // namespace zv
