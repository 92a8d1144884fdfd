/*
 * Draws a horizontal picture slider and turns keys and drags into queued valueRequested(value, id)
 * signals. value_ changes only when the owner calls SetValue, so the thumb moves only once the
 * owner accepts a request. A separate tip window shows the value while the pointer rests on the
 * thumb. A 500 ms timer hides the tip once the pointer has left the thumb. LoadSkinSlider builds a
 * slider from skin data or re-places an existing one.
 */
#include "ui/controls/SkinSlider.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "ui/controls/AccessibleSkin.h"
#include "ui/controls/SkinButtonLoader.h"
#include "ui/controls/TipWindow.h"
#include "ui/skin/SkinImage.h"

namespace zv {

SkinSlider::SkinSlider(int id, QWidget* owner, const QRect& rect) : QWidget(owner), id_(id), owner_(owner) {
    setGeometry(rect);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // Arrows move it once Tab reached it; nothing else gives it the focus.
    MakeTabStop(this);
    InstallSkinAccessibility();
    // The tip has no parent, so the destructor deletes it.
    tip_ = new TipWindow();
    tip_->hide();
    tipTimer_.setInterval(500);
    connect(&tipTimer_, &QTimer::timeout, this, &SkinSlider::TipTick);
    show();
}

SkinSlider::~SkinSlider() {
    delete tip_;
}

void SkinSlider::SetThumbImages(const QImage& normal, const QImage& disabled) {
    thumbNormal_ = normal;
    thumbDisabled_ = disabled;
}

// The maximum comes first. The value is clamped into the new range, but a repaint is only
// scheduled when the range itself changed.
void SkinSlider::SetRange(int maximum, int minimum) {
    if (maximum != range_.maximum || minimum != range_.minimum) {
        update();
    }
    range_ = {minimum, maximum};
    if (value_ < minimum) {
        value_ = minimum;
    }
    if (value_ > maximum) {
        value_ = maximum;
    }
}

void SkinSlider::SetValue(int value) {
    if (value != value_) {
        value_ = value;
        update();
    }
}

void SkinSlider::SetBackground(const QImage& pageBackground, const IntRect& rect) {
    background_ = CutBitmapRect(pageBackground, rect);
    update();
}

int SkinSlider::ThumbX() const {
    return SliderThumbX(width(), PictureSize(thumbNormal_).width(), range_, value_);
}

QImage SkinSlider::RenderImage() const {
    QImage image = CreateDib32(width(), height());
    if (image.isNull()) {
        return image;
    }
    QPainter p(&image);
    DrawPictureCut(p, QPoint(0, 0), background_);
    // A 3 px grey groove is drawn across the middle, under the thumb.
    p.fillRect(QRect(0, height() / 2 - 1, width(), 3), QColor(77, 77, 77));
    // The disabled thumb is used only when the slider is disabled and that picture exists.
    const QImage& thumb = (!isEnabled() && !thumbDisabled_.isNull()) ? thumbDisabled_ : thumbNormal_;
    if (!thumb.isNull()) {
        p.drawImage(ThumbX(), 0, thumb);
    }
    return image;
}

void SkinSlider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, RenderImage());
    if (FocusMarkShown()) {
        DrawFocusMark(p, rect());
    }
}

QString SkinSlider::ValueText() const {
    return valueText_ ? valueText_(value_) : QString::number(value_);
}

void SkinSlider::keyPressEvent(QKeyEvent* event) {
    if (KeyboardPathPaused(this)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // A page is a fifth of the span, and at least 1. Range 0..10 gives 2, and range 0..3 gives 3 /
    // 5 = 0, which becomes 1.
    const int page = std::max(1, (range_.maximum - range_.minimum) / 5);
    int wanted = value_;
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Down:
            wanted = value_ - 1;
            break;
        case Qt::Key_Right:
        case Qt::Key_Up:
            wanted = value_ + 1;
            break;
        case Qt::Key_PageDown:
            wanted = value_ - page;
            break;
        case Qt::Key_PageUp:
            wanted = value_ + page;
            break;
        case Qt::Key_Home:
            wanted = range_.minimum;
            break;
        case Qt::Key_End:
            wanted = range_.maximum;
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
    // As a drag does, the slider asks its owner, who answers with SetValue.
    wanted = std::clamp(wanted, range_.minimum, range_.maximum);
    if (wanted != value_) {
        // value_ stays as it is until the owner answers, so repeated keys before the answer start
        // from the same value.
        Post(wanted);
    }
}

void SkinSlider::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    focusMark_.FocusIn(this, event->reason());
}

void SkinSlider::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    focusMark_.FocusOut(this, event->reason());
}

int SkinSlider::ValueAt(const QPoint& local) const {
    // The track is the slider's own rectangle in its owner.
    const QRect track = geometry();
    // SliderValueAt works in owner coordinates. For a slider at x = 100, a pointer at local x 10
    // becomes 110.
    const QPoint inOwner = local + track.topLeft();
    return SliderValueAt(inOwner.x(), track.left(), track.width(), PictureSize(thumbNormal_).width(), range_);
}

bool SkinSlider::OnThumb(const QPoint& local) const {
    return QRect(QPoint(ThumbX(), 0), PictureSize(thumbNormal_)).contains(local);
}

void SkinSlider::Post(int value) {
    // The request is queued, so the owner handles it after the current event returns.
    QMetaObject::invokeMethod(
        this, [this, value] { emit valueRequested(value, id_); }, Qt::QueuedConnection);
}

void SkinSlider::HideTip() {
    if (tipShown_) {
        tip_->hide();
        tipShown_ = false;
    }
    tipTimer_.stop();
}

void SkinSlider::TipTick() {
    // This hides the tip once the pointer is off the thumb, even when no further move event
    // reaches the slider.
    if (tipShown_ && !OnThumb(mapFromGlobal(QCursor::pos()))) {
        HideTip();
    }
}

void SkinSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    HideTip();
    // A press alone requests nothing. Values are posted on move and on release.
    dragging_ = true;
}

void SkinSlider::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (dragging_) {
        const int v = ValueAt(pos);
        if (v != value_) {
            Post(v);
        }
        return;
    }
    if (!tipEnabled_) {
        return;
    }
    if (OnThumb(pos)) {
        if (!tipShown_) {
            // The tip shows the raw number, not ValueText. It is placed 9 px left of the thumb and
            // 36 px above the slider.
            tip_->SetText(QString::number(value_));
            tip_->move(mapToGlobal(QPoint(ThumbX() - 9, -36)));
            tip_->show();
            tipShown_ = true;
            tipTimer_.start();
        }
    } else if (tipShown_) {
        HideTip();
    }
}

void SkinSlider::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragging_) {
        return;
    }
    dragging_ = false;
    // The release value is posted even when it equals value_.
    Post(ValueAt(event->position().toPoint()));
}

void SkinSlider::hideEvent(QHideEvent* event) {
    // The tip is a window of its own, so it would stay on screen without this.
    HideTip();
    QWidget::hideEvent(event);
}

void SkinSlider::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // This repaints so the thumb switches between its normal and disabled pictures.
        update();
    }
}

SkinSlider* LoadSkinSlider(SkinSlider* slider, QWidget* owner, int id, std::u16string_view section,
                           std::u16string_view key, int minimum, int maximum, const QImage& pageBackground,
                           SkinSliderOptions options) {
    const SkinRect entry = ReadSkinRect(section, key);
    const ImageSet set = LoadImageSet(entry.name + u"_bar", entry.flag != 0);
    // A negative width or height from the skin becomes 0.
    const QRect rect(entry.rect.left, entry.rect.top, std::max(0, entry.rect.Width()),
                     std::max(0, entry.rect.Height()));
    // The thumb pictures and the range are set only on a first build or for a new slider. The
    // accessible key, the background piece and the place are renewed on every call.
    if (options.firstBuild || !slider) {
        if (!slider) {
            slider = new SkinSlider(id, owner, rect);
        }
        slider->SetThumbImages(set.normal, set.over);
        slider->SetRange(maximum, minimum);
    }
    SetAccessibleSkinKey(slider, std::u16string(section) + u"." + std::u16string(key));
    slider->SetBackground(pageBackground, entry.rect);
    slider->setGeometry(rect);
    return slider;
}

}  // namespace zv
