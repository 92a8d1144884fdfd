#pragma once
// SkinScrollBar: a scroll bar painted from a sprite of 9 x 3 cells (columns:
// up/left arrow, down/right arrow, thumb, track for the vertical bar, the same
// shifted by 4 for the horizontal one; rows: normal, pointer over, pressed).
// Arrows and page areas auto-repeat while held; the thumb can be dragged.

#include <QImage>
#include <QTimer>
#include <QWidget>

#include "core/controls/ScrollBarGeometry.h"

namespace zv {

// The built-in sprite of the popup menu's scroll bar (cell 12 x 12).
QImage DefaultScrollBarSprite();

class SkinScrollBar : public QWidget {
    Q_OBJECT
  public:
    explicit SkinScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Keeps the sprite and resizes the bar to one cell of thickness.
    void SetSprite(const QImage& sprite);
    void SetScrollInfo(const ScrollInfo& info, bool redraw = true);
    ScrollInfo GetScrollInfo() const { return info_; }
    void SetPos(int pos, bool redraw = true);
    int Cell() const { return cell_; }
    ScrollLayout Layout() const;
    Qt::Orientation Orientation() const { return orientation_; }
    QImage RenderImage() const;
    // Sends the repeat of a held arrow or track when the control clock says it
    // is due. A timer calls it while a part is held; tests that move a
    // ManualClock call it directly.
    void PollAutoRepeat();

  signals:
    // Sent (direct): WM_VSCROLL / WM_HSCROLL with the request and, for 4 and 5,
    // the position.
    void scrollRequested(int request, int position);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    int Along(const QPoint& p) const;

    Qt::Orientation orientation_;
    QImage sprite_;
    int cell_ = 0;
    int cellHeight_ = 0;
    ScrollInfo info_{0, 0, 0, 0, -1};
    QPoint dragOrigin_;
    int dragStartPos_ = 0;
    ScrollPart pressed_ = kPartNone;
    ScrollPart hot_ = kPartNone;
    bool dragging_ = false;
    int pointerAlong_ = 0;
    // Held arrows and track repeat 500 ms after the press, then every 100 ms.
    // The times come from the control clock; the timer only polls it.
    static constexpr uint32_t kRepeatDelayMs = 500;
    static constexpr uint32_t kRepeatIntervalMs = 100;
    static constexpr int kRepeatPollMs = 20;
    QTimer repeatPoll_;
    uint32_t nextRepeatMs_ = 0;
};

}  // namespace zv
