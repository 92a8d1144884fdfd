#include "ui/controls/SkinListBox.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include "ui/skin/SkinText.h"

namespace zv {

class SkinListDelegate : public QStyledItemDelegate {
  public:
    explicit SkinListDelegate(SkinListBox* list) : QStyledItemDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(list_->viewport()->width(), list_->itemHeight_);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->save();
        const QRect r = option.rect.adjusted(0, 1, 0, -1);
        const bool selected = option.state & QStyle::State_Selected;
        p->fillRect(option.rect, list_->backgroundColour);
        if (selected) {
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(QPen(list_->outlineColour, 2));
            p->setBrush(Qt::NoBrush);
            p->drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 4, 4);
            p->setRenderHint(QPainter::Antialiasing, false);
        } else {
            p->setPen(QPen(QColor(26, 26, 26), 1));
            p->drawLine(r.left() + 20, r.bottom(), r.right() - 20, r.bottom());
        }
        const bool enabled = list_->isEnabled() && (index.flags() & Qt::ItemIsEnabled);
        // The system's highlight-text colour can equal the background the
        // selected row is filled with; the text must stay readable.
        const QColor selectedText = list_->selectedTextColour == list_->backgroundColour
                                        ? list_->textColour
                                        : list_->selectedTextColour;
        p->setPen(!enabled   ? QApplication::palette().color(QPalette::Dark)
                  : selected ? selectedText
                             : list_->textColour);
        p->setFont(SkinFont(19, 400));
        DrawTextFlags(*p, r.adjusted(25, 0, 0, 0), index.data().toString(), 0x8824);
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
    setFocusPolicy(Qt::ClickFocus);
}

void SkinListBox::AddItem(const QString& text) {
    addItem(text);
}

void SkinListBox::SetTallItems() {
    itemHeight_ = kTallRowHeight;
    doItemsLayout();
    viewport()->update();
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

bool SkinListBox::event(QEvent* event) {
    // Keys are dropped before anything sees them: the list cannot be driven
    // from the keyboard, and Enter/Escape do not reach the dialog either.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
        event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QListWidget::event(event);
}

void SkinListBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const int row = RowAt(event->position().toPoint());
        QMetaObject::invokeMethod(
            this, [this, row] { emit rowPressed(row); }, Qt::QueuedConnection);
    }
    QListWidget::mousePressEvent(event);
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
    bar->setValue(bar->value() + (event->angleDelta().y() > 0 ? -1 : 1));
    event->accept();
}

void SkinListBox::changeEvent(QEvent* event) {
    QListWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        QPalette pal = palette();
        pal.setColor(QPalette::Base,
                     isEnabled() ? backgroundColour : QApplication::palette().color(QPalette::Mid));
        setPalette(pal);
        viewport()->update();
    }
}

}  // namespace zv
