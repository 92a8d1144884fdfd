/*
 * A list widget with skinned rows: a delegate gives every row the viewport's width and
 * itemHeight_, and hands painting to PaintRow. event() takes over keyboard handling, mouse presses
 * and double clicks become queued signals carrying the row (-1 outside any row), and opt-in hover
 * tracking keeps hoverRow_ and repaints the old and new rows. The viewport's bottom margin absorbs
 * the height left over after whole rows, so no row is shown cut off. Colours start from the
 * application palette, and SetWhiteText and SetDarkStyle override them.
 */
#include "ui/controls/SkinListBox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include "core/macros/NameListRules.h"
#include "ui/skin/SkinText.h"

namespace zv {

class SkinListDelegate : public QStyledItemDelegate {
  public:
    explicit SkinListDelegate(SkinListBox* list) : QStyledItemDelegate(list), list_(list) {}

    // Every row has the same size, which setUniformItemSizes lets the view rely on.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(list_->viewport()->width(), list_->itemHeight_);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // save/restore keep PaintRow's pen, brush, font and render hints from leaking into the
        // next row.
        p->save();
        list_->PaintRow(*p, option, index);
        p->restore();
    }

  private:
    SkinListBox* list_;
};

SkinListBox::SkinListBox(QWidget* parent) : QListWidget(parent) {
    const QPalette pal = QApplication::palette();
    selectedTextColour = pal.color(QPalette::HighlightedText);
    textColour = pal.color(QPalette::WindowText);
    outlineColour = pal.color(QPalette::Highlight);
    backgroundColour = pal.color(QPalette::Base);
    setItemDelegate(new SkinListDelegate(this));
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setMouseTracking(false);
    // A click focuses the list (without the focus mark), and so does Tab.
    setFocusPolicy(Qt::ClickFocus);
    MakeTabStop(this);
}

void SkinListBox::PaintRow(QPainter& p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // r is the row inset one pixel at the top and bottom; the outline or separator and the text
    // are placed inside it.
    const QRect r = option.rect.adjusted(0, 1, 0, -1);
    const bool selected = option.state & QStyle::State_Selected;
    p.fillRect(option.rect, backgroundColour);
    // A selected row gets a rounded 2 px outline; other rows get a separator along the bottom that
    // stops 20 px short of each end.
    if (selected) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(outlineColour, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 4, 4);
        p.setRenderHint(QPainter::Antialiasing, false);
    } else {
        p.setPen(QPen(QColor(26, 26, 26), 1));
        p.drawLine(r.left() + 20, r.bottom(), r.right() - 20, r.bottom());
    }
    const bool enabled = isEnabled() && (index.flags() & Qt::ItemIsEnabled);
    // The system's highlight-text colour can equal the background the
    // selected row is filled with; the text must stay readable.
    const QColor selectedText = selectedTextColour == backgroundColour ? textColour : selectedTextColour;
    p.setPen(!enabled ? QApplication::palette().color(QPalette::Dark) : selected ? selectedText : textColour);
    p.setFont(SkinFont(19, 400));
    // Clear of the outline on both sides; a long name ends in an ellipsis
    // before the row's right edge.
    DrawTextFlags(p, r.adjusted(25, 0, -12, 0), index.data().toString(),
                  kDtSingleLine | kDtVCenter | kDtNoPrefix | kDtEndEllipsis);
}

void SkinListBox::AddItem(const QString& text) {
    addItem(text);
}

void SkinListBox::SetItemHeight(int height) {
    itemHeight_ = height;
    // The margin is re-fitted before the relayout so the new height lands on whole rows.
    KeepToWholeRows();
    doItemsLayout();
    viewport()->update();
}

void SkinListBox::SetTallItems() {
    SetItemHeight(kTallRowHeight);
}

void SkinListBox::SetWhiteText() {
    selectedTextColour = Qt::white;
    textColour = Qt::white;
    viewport()->update();
}

void SkinListBox::SetDarkStyle() {
    outlineColour = QColor(255, 103, 97);
    backgroundColour = Qt::black;
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::black);
    setPalette(pal);
    viewport()->update();
}

void SkinListBox::SelectItem(int index) {
    setCurrentRow(index);
}

int SkinListBox::RowAt(const QPoint& pos) const {
    const QModelIndex index = indexAt(pos);
    return index.isValid() ? index.row() : -1;
}

void SkinListBox::TrackHover() {
    tracksHover_ = true;
    // Mouse moves arrive at the viewport, so tracking is turned on there as well as on the list.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

void SkinListBox::UseArrowKeys() {
    arrowKeys_ = true;
    // Keys reach the list (for the arrows) only when it has the focus.
    setFocusPolicy(Qt::StrongFocus);
}

void SkinListBox::RepaintRow(int row) {
    if (QListWidgetItem* it = item(row)) {
        viewport()->update(visualItemRect(it));
    }
}

void SkinListBox::SetHoverRow(int row) {
    // For the same row, nothing is repainted and OnHoverChanged is not called.
    if (row == hoverRow_) {
        return;
    }
    const int old = hoverRow_;
    hoverRow_ = row;
    // item() returns null for -1 or past the end, so RepaintRow does nothing for those rows.
    RepaintRow(old);
    RepaintRow(row);
    OnHoverChanged();
}

bool SkinListBox::event(QEvent* event) {
    // The list's own key handling (type-ahead, editing, Qt's selection moves)
    // never runs. Up, Down, Home and End move the selection; the lists that
    // asked for arrow keys move on the release and report OnArrowMoved, the
    // others report the new row as a press would. Every other key goes on to
    // the window (Enter: OK, Escape: Cancel); Tab never reaches here.
    const QEvent::Type type = event->type();
    // ShortcutOverride is handled too; accepting it for walk keys delivers them here as key
    // presses instead of letting a window shortcut take them.
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool arrow = key == Qt::Key_Up || key == Qt::Key_Down;
        const bool walk = arrow || key == Qt::Key_Home || key == Qt::Key_End;
        const bool activate = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
        // A Space or Enter press first goes to OnRowKey with the current row. Only a true result
        // consumes it; otherwise it falls through and is passed on as a non-walk key.
        if (activate && type == QEvent::KeyPress && !KeyboardPathPaused(this) && OnRowKey(currentRow())) {
            event->accept();
            return true;
        }
        // While the keyboard path is paused, even the walk keys pass on. Non-walk ShortcutOverride
        // events get the default list handling.
        if (!walk || KeyboardPathPaused(this)) {
            if (type == QEvent::ShortcutOverride) {
                return QListWidget::event(event);
            }
            event->ignore();
            return false;
        }
        // Arrow-key lists move only on the release, and only when RowAfterArrow gives a row. Their
        // key presses, and Home and End, are consumed without moving.
        if (arrowKeys_ && type == QEvent::KeyRelease && arrow) {
            const auto next =
                RowAfterArrow(key == Qt::Key_Up ? ListArrow::Up : ListArrow::Down, currentRow(), count());
            if (next) {
                setCurrentRow(*next);
                OnArrowMoved(*next);
            }
        } else if (!arrowKeys_ && type == QEvent::KeyPress && count() > 0) {
            int row = currentRow();
            if (key == Qt::Key_Home) {
                row = 0;
            } else if (key == Qt::Key_End) {
                row = count() - 1;
            } else if (const auto next =
                           RowAfterArrow(key == Qt::Key_Up ? ListArrow::Up : ListArrow::Down, row, count())) {
                row = *next;
            }
            if (row != currentRow()) {
                setCurrentRow(row);
                scrollToItem(item(row));
                QMetaObject::invokeMethod(
                    this, [this, row] { emit rowPressed(row); }, Qt::QueuedConnection);
            }
        }
        event->accept();
        return true;
    }
    if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
        auto* focus = static_cast<QFocusEvent*>(event);
        if (type == QEvent::FocusIn) {
            // The focus mark is updated from the focus reason, and the viewport is repainted so
            // the mark appears or disappears.
            focusMark_.FocusIn(this, focus->reason());
        } else {
            focusMark_.FocusOut(this, focus->reason());
        }
        viewport()->update();
    }
    return QListWidget::event(event);
}

void SkinListBox::paintEvent(QPaintEvent* event) {
    QListWidget::paintEvent(event);
    // The mark is drawn over the rows after the base class has painted them.
    if (focusMark_.Shown(this)) {
        QPainter p(viewport());
        DrawFocusMark(p, viewport()->rect());
    }
}

bool SkinListBox::viewportEvent(QEvent* event) {
    // The pointer leaving the viewport clears the hover row.
    if (tracksHover_ && event->type() == QEvent::Leave) {
        SetHoverRow(-1);
    }
    return QListWidget::viewportEvent(event);
}

void SkinListBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // A click below the last row reports -1. The signal is queued, so it arrives after the
        // base class has updated the selection.
        const int row = RowAt(event->position().toPoint());
        QMetaObject::invokeMethod(
            this, [this, row] { emit rowPressed(row); }, Qt::QueuedConnection);
    }
    QListWidget::mousePressEvent(event);
}

void SkinListBox::mouseMoveEvent(QMouseEvent* event) {
    if (tracksHover_) {
        SetHoverRow(RowAt(event->position().toPoint()));
    }
    QListWidget::mouseMoveEvent(event);
}

void SkinListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const int row = RowAt(event->position().toPoint());
        QMetaObject::invokeMethod(
            this, [this, row] { emit rowDoubleClicked(row); }, Qt::QueuedConnection);
    }
    QListWidget::mouseDoubleClickEvent(event);
}

void SkinListBox::wheelEvent(QWheelEvent* event) {
    QScrollBar* bar = verticalScrollBar();
    // Each wheel event moves one scroll step whatever its size, and with ScrollPerItem a step is
    // one row.
    bar->setValue(bar->value() + (event->angleDelta().y() > 0 ? -1 : 1));
    event->accept();
    if (tracksHover_) {
        // The rows moved under a pointer that did not: another row is under it.
        SetHoverRow(RowAt(event->position().toPoint()));  // viewport coordinates
        viewport()->update();
    }
}

void SkinListBox::KeepToWholeRows() {
    const QMargins margins = viewportMargins();
    // Example: with no frame or top margin, a 200 px list with 36 px rows gives rest 20, leaving
    // five whole rows (180 px). Row height 0, or a list no taller than one row, gives no margin.
    const int height = this->height() - 2 * frameWidth() - margins.top();
    const int rest = itemHeight_ > 0 && height > itemHeight_ ? height % itemHeight_ : 0;
    if (margins.bottom() != rest) {
        setViewportMargins(margins.left(), margins.top(), margins.right(), rest);
    }
}

void SkinListBox::resizeEvent(QResizeEvent* event) {
    // The margin is set before the base class handles the resize, so the layout uses it.
    KeepToWholeRows();
    QListWidget::resizeEvent(event);
}

void SkinListBox::changeEvent(QEvent* event) {
    QListWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        QPalette pal = palette();
        // A disabled list's base colour becomes the palette's Mid colour; enabling it again
        // restores backgroundColour.
        pal.setColor(QPalette::Base,
                     isEnabled() ? backgroundColour : QApplication::palette().color(QPalette::Mid));
        setPalette(pal);
        viewport()->update();
    }
}

}  // namespace zv
