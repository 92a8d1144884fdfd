/*
 * Draws a scroll bar from a sprite of 9 × 3 cells and turns pointer input into scrollRequested
 * signals. RenderImage builds the whole picture each paint from Layout(), which comes from the
 * bar's length, the cell size and info_. A press on an arrow or the track sends one request at
 * once, then PollAutoRepeat repeats it by the control clock. A press on the thumb starts a drag
 * instead: moves send track positions, and the release sends the final position. pressed_ and hot_
 * pick the sprite row of each part, and dragging_ decides which path the move and release handlers
 * take.
 */
#include "ui/controls/SkinScrollBar.h"

#include <QMouseEvent>
#include <QPainter>

#include "core/controls/Clock.h"
#include "ui/skin/SkinImage.h"

namespace zv {

// Columns 0 to 3 hold the vertical bar's parts and columns 4 to 7 the horizontal bar's parts, each
// filled once per state row. Column 8 keeps the dark background fill.
QImage DefaultScrollBarSprite() {
    constexpr int c = 12;
    QImage sprite(9 * c, 3 * c, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(QColor(20, 20, 20));
    QPainter p(&sprite);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor rows[3] = {QColor(120, 120, 120), QColor(200, 200, 200), QColor(255, 103, 97)};
    for (int row = 0; row < 3; ++row) {
        const int y = row * c;
        for (int group = 0; group < 2; ++group) {
            const int x0 = group * 4 * c;
            const bool vertical = group == 0;
            // Arrows.
            for (int a = 0; a < 2; ++a) {
                QPolygonF tri;
                const QRectF cell(x0 + a * c + 2, y + 2, c - 4, c - 4);
                if (vertical) {
                    tri = a == 0 ? QPolygonF({cell.bottomLeft(), cell.bottomRight(),
                                              QPointF(cell.center().x(), cell.top())})
                                 : QPolygonF({cell.topLeft(), cell.topRight(),
                                              QPointF(cell.center().x(), cell.bottom())});
                } else {
                    tri = a == 0 ? QPolygonF({cell.topRight(), cell.bottomRight(),
                                              QPointF(cell.left(), cell.center().y())})
                                 : QPolygonF({cell.topLeft(), cell.bottomLeft(),
                                              QPointF(cell.right(), cell.center().y())});
                }
                p.setPen(Qt::NoPen);
                p.setBrush(rows[row]);
                p.drawPolygon(tri);
            }
            // Thumb and track.
            p.fillRect(QRect(x0 + 2 * c + 2, y + 1, c - 4, c - 2), rows[row]);
            p.fillRect(QRect(x0 + 3 * c, y, c, c), QColor(35, 35, 35));
        }
    }
    return sprite;
}

SkinScrollBar::SkinScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), orientation_(orientation) {
    // RenderImage covers the whole widget, so Qt need not clear the background before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without a held button, move events still arrive, so hot_ can follow the pointer.
    setMouseTracking(true);
    repeatPoll_.setInterval(kRepeatPollMs);
    connect(&repeatPoll_, &QTimer::timeout, this, &SkinScrollBar::PollAutoRepeat);
}

void SkinScrollBar::SetSprite(const QImage& sprite) {
    sprite_ = sprite;
    // The thickness is the width of one cell in both orientations. A 108 × 36 sprite gives cell_
    // 12 and cellHeight_ 12.
    cell_ = sprite.width() / 9;
    cellHeight_ = sprite.height() / 3;
    if (orientation_ == Qt::Vertical) {
        resize(cell_, height());
    } else {
        resize(width(), cell_);
    }
    update();
}

void SkinScrollBar::SetScrollInfo(const ScrollInfo& info, bool redraw) {
    const int trackPos = info_.trackPos;
    info_ = info;
    // During a drag the bar owns trackPos. Keeping it stops an update from the owner from snapping
    // the thumb back to the old position.
    if (dragging_) {
        info_.trackPos = trackPos;
    }
    if (redraw) {
        repaint();
    }
}

void SkinScrollBar::SetPos(int pos, bool redraw) {
    info_.pos = pos;
    if (redraw) {
        update();
    }
}

ScrollLayout SkinScrollBar::Layout() const {
    const int length = orientation_ == Qt::Vertical ? height() : width();
    return LayoutScrollBar(length, cell_, info_);
}

int SkinScrollBar::Along(const QPoint& p) const {
    return orientation_ == Qt::Vertical ? p.y() : p.x();
}

QImage SkinScrollBar::RenderImage() const {
    QImage image = CreateDib32(width(), height());
    if (image.isNull() || sprite_.isNull() || cell_ <= 0 || cellHeight_ <= 0) {
        return image;
    }
    QPainter p(&image);
    const ScrollLayout l = Layout();
    const bool vertical = orientation_ == Qt::Vertical;
    // The horizontal bar takes its cells from columns 4 to 7.
    const int shift = vertical ? 0 : 4;
    auto cellRect = [&](int column, int row) {
        return QRect((column + shift) * cell_, row * cellHeight_, cell_, cellHeight_);
    };
    // A pressed part shows row 2 even when the pointer is also over it.
    auto rowOf = [&](ScrollPart part) { return pressed_ == part ? 2 : hot_ == part ? 1 : 0; };
    // Along-the-bar rectangle [start, start + len) in widget coordinates.
    auto span = [&](int start, int len) {
        return vertical ? QRect(0, start, width(), len) : QRect(start, 0, len, height());
    };
    // Repeats the source along the bar, with the last piece cut short. A 50 px track tiled from a
    // 12 px cell is drawn as 12, 12, 12, 12 and 2.
    auto tile = [&](const QRect& target, QRect source) {
        if (target.isEmpty()) {
            return;
        }
        // A cell too small for its end caps still tiles its middle line.
        if (vertical && source.height() <= 0) {
            source = QRect(source.left(), source.top() + source.height() / 2 - 1, source.width(), 1);
        } else if (!vertical && source.width() <= 0) {
            source = QRect(source.left() + source.width() / 2 - 1, source.top(), 1, source.height());
        }
        const int step = vertical ? source.height() : source.width();
        for (int at = 0; at < (vertical ? target.height() : target.width()); at += step) {
            const int len = std::min(step, (vertical ? target.height() : target.width()) - at);
            const QRect piece = vertical ? QRect(target.left(), target.top() + at, target.width(), len)
                                         : QRect(target.left() + at, target.top(), len, target.height());
            const QRect src = vertical ? QRect(source.left(), source.top(), source.width(), len)
                                       : QRect(source.left(), source.top(), len, source.height());
            p.drawImage(piece, sprite_, src);
        }
    };
    p.drawImage(span(0, l.arrow), sprite_, cellRect(0, rowOf(kPartUpArrow)));
    p.drawImage(span(l.SecondArrowStart(), l.arrow), sprite_, cellRect(1, rowOf(kPartDownArrow)));
    tile(span(l.arrow, l.track), cellRect(3, 0));
    if (l.hasThumb) {
        const QRect thumbCell = cellRect(2, rowOf(kPartThumb));
        // Each cap takes at most 6 px, half the thumb and half the cell less one. With a 12 px
        // cell and a 30 px thumb the cap is min(6, 15, 5) = 5, and the remaining 20 px are tiled
        // from the cell's 2 px middle.
        const int cap = std::min({6, l.thumbLength / 2, (vertical ? cellHeight_ : cell_) / 2 - 1});
        const QRect firstCap = vertical ? QRect(thumbCell.left(), thumbCell.top(), thumbCell.width(), cap)
                                        : QRect(thumbCell.left(), thumbCell.top(), cap, thumbCell.height());
        const QRect lastCap =
            vertical ? QRect(thumbCell.left(), thumbCell.bottom() - cap + 1, thumbCell.width(), cap)
                     : QRect(thumbCell.right() - cap + 1, thumbCell.top(), cap, thumbCell.height());
        const QRect middle =
            vertical ? thumbCell.adjusted(0, cap, 0, -cap) : thumbCell.adjusted(cap, 0, -cap, 0);
        p.drawImage(span(l.thumbStart, cap), sprite_, firstCap);
        tile(span(l.thumbStart + cap, l.thumbLength - 2 * cap), middle);
        p.drawImage(span(l.ThumbEnd() - cap, cap), sprite_, lastCap);
    }
    return image;
}

void SkinScrollBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, RenderImage());
}

void SkinScrollBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const int along = Along(event->position().toPoint());
    pointerAlong_ = along;
    const ScrollPart part = HitTestScrollBar(Layout(), along);
    // Grabbing the thumb sends nothing yet. trackPos starts at the current position and only
    // changes when the pointer moves.
    if (part == kPartThumb) {
        dragging_ = true;
        dragOrigin_ = event->position().toPoint();
        dragStartPos_ = info_.pos;
        info_.trackPos = info_.pos;
        pressed_ = kPartThumb;
        update();
        return;
    }
    pressed_ = part;
    emit scrollRequested(part, 0);
    update();
    // The first repeat is due kRepeatDelayMs + kRepeatIntervalMs = 600 ms after the press. The
    // poll timer checks every 20 ms.
    nextRepeatMs_ = ControlClock().TickMs() + kRepeatDelayMs + kRepeatIntervalMs;
    repeatPoll_.start();
}

void SkinScrollBar::PollAutoRepeat() {
    // Repeating stops once the part is released, a drag has begun, or the geometry says the held
    // part no longer repeats at pointerAlong_.
    if (pressed_ == kPartNone || dragging_ ||
        !ScrollRepeatContinues(pressed_, Layout(), info_, pointerAlong_)) {
        repeatPoll_.stop();
        return;
    }
    const uint32_t now = ControlClock().TickMs();
    // Signed difference, so the wrap of the 32-bit tick count does no harm.
    if (static_cast<int32_t>(now - nextRepeatMs_) < 0) {
        return;
    }
    nextRepeatMs_ = now + kRepeatIntervalMs;
    emit scrollRequested(pressed_, 0);
}

void SkinScrollBar::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (dragging_) {
        // The movement is always measured from the press point, and DragScrollPosition maps it
        // from dragStartPos_. This means rounding never builds up over many moves.
        const int movement = Along(pos) - Along(dragOrigin_);
        const int newPos = DragScrollPosition(Layout(), info_, dragStartPos_, movement);
        // A request is sent only when the position really changes. repaint() draws the thumb
        // before the owner handles the request.
        if (newPos != info_.trackPos) {
            info_.trackPos = newPos;
            repaint();
            emit scrollRequested(kScrollThumbTrack, newPos);
        }
        return;
    }
    // This is kept up to date even outside the bar, so PollAutoRepeat judges the held part against
    // where the pointer really is.
    pointerAlong_ = Along(pos);
    const ScrollPart hot = rect().contains(pos) ? HitTestScrollBar(Layout(), pointerAlong_) : kPartNone;
    if (hot != hot_) {
        hot_ = hot;
        update();
    }
}

void SkinScrollBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (dragging_) {
        dragging_ = false;
        const int at = info_.trackPos;
        // The release reports the last tracked position as the final one. trackPos then goes back
        // to -1, its value when no drag is running.
        emit scrollRequested(kScrollThumbPosition, at);
        info_.trackPos = -1;
    } else {
        repeatPoll_.stop();
    }
    pressed_ = kPartNone;
    update();
}

// QWidget would treat a double click as another press. Leaving this empty makes a double click do
// nothing.
void SkinScrollBar::mouseDoubleClickEvent(QMouseEvent*) {}

void SkinScrollBar::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (hot_ != kPartNone) {
        hot_ = kPartNone;
        update();
    }
}

}  // namespace zv
