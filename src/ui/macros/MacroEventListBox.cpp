#include "ui/macros/MacroEventListBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "ui/skin/SkinImage.h"
#include "ui/skin/SkinText.h"

namespace zv {

namespace {
constexpr int kIconRole = Qt::UserRole;
}  // namespace

class MacroEventDelegate : public QStyledItemDelegate {
  public:
    explicit MacroEventDelegate(MacroEventListBox* list) : QStyledItemDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(list_->viewport()->width(), MacroEventListBox::kRowHeight);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect r = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        const bool hovered = list_->hoverRow_ != -1 && index.row() == list_->hoverRow_;
        p->fillRect(r, QColor::fromRgb(selected || hovered ? MacroEventListBox::kHighlight
                                                           : MacroEventListBox::kBackground));
        const int icon = index.data(kIconRole).toInt();
        const QString text = index.data().toString();
        if (icon == -1 && text.isEmpty()) {
            p->fillRect(QRect(r.left() + 20, r.bottom(), r.width() - 40, 1),
                        QColor::fromRgb(MacroEventListBox::kPlaceholderLine));
        }
        int iconWidth = 0;
        if (const QImage* picture = list_->Icon(icon); picture && !picture->isNull()) {
            p->drawImage(r.left() + 20, r.top() + 8, *picture);
            iconWidth = picture->width();
        }
        const bool enabled = list_->isEnabled() && (index.flags() & Qt::ItemIsEnabled);
        p->setPen(enabled ? QColor::fromRgb(MacroEventListBox::kText)
                          : QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
        p->setFont(SkinFont(17, 400));
        const QRect textRect(r.left() + iconWidth + 28, r.top() + 6, r.width() - iconWidth - 28, r.height() - 6);
        DrawTextFlags(*p, textRect, text, kDtSingleLine | kDtVCenter | kDtNoPrefix);
    }

  private:
    MacroEventListBox* list_;
};

MacroEventListBox::MacroEventListBox(QWidget* parent) : SkinListBox(parent) {
    setItemDelegate(new MacroEventDelegate(this));
    backgroundColour = QColor::fromRgb(kBackground);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, backgroundColour);
    setPalette(pal);
    // A scroll bar in the list's own colours rather than the platform's light one.
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: #1B1D1E; width: 10px; margin: 0; }"
        "QScrollBar::handle:vertical { background: #5A5C60; min-height: 24px; border-radius: 4px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // Keys reach the list (for the arrows) only when it has the focus.
    setFocusPolicy(Qt::StrongFocus);
    pressIcon_ = LoadAlphaImage(SkinPath("Skins\\icon_press.png"));
    releaseIcon_ = LoadAlphaImage(SkinPath("Skins\\icon_release.png"));
    delayIcon_ = LoadAlphaImage(SkinPath("Skins\\icon_delay.png"));
    connect(this, &SkinListBox::rowPressed, this, &MacroEventListBox::rowChosen);
}

const QImage* MacroEventListBox::Icon(int icon) const {
    switch (icon) {
        case kIconPress:
            return &pressIcon_;
        case kIconRelease:
            return &releaseIcon_;
        case kIconDelay:
            return &delayIcon_;
        default:
            return nullptr;
    }
}

void MacroEventListBox::SetRows(const std::vector<EventRow>& rows) {
    const int wanted = int(rows.size());
    while (count() > wanted) {
        delete takeItem(count() - 1);
    }
    for (int i = 0; i < wanted; ++i) {
        const QString text = ToQString(rows[size_t(i)].text);
        const int icon = rows[size_t(i)].icon;
        if (i >= count()) {
            auto* item = new QListWidgetItem(text);
            item->setData(kIconRole, icon);
            addItem(item);
            continue;
        }
        QListWidgetItem* item = this->item(i);
        if (item->text() != text) {
            item->setText(text);
        }
        if (item->data(kIconRole).toInt() != icon) {
            item->setData(kIconRole, icon);
        }
    }
}

EventRow MacroEventListBox::Row(int row) const {
    const QListWidgetItem* it = item(row);
    if (!it) {
        return {};
    }
    return {it->text().toStdU16String(), it->data(kIconRole).toInt()};
}

void MacroEventListBox::SetHoverRow(int row) {
    if (row == hoverRow_) {
        return;
    }
    const int old = hoverRow_;
    hoverRow_ = row;
    for (int r : {old, row}) {
        if (QListWidgetItem* it = item(r)) {
            viewport()->update(visualItemRect(it));
        }
    }
}

void MacroEventListBox::MoveSelection(int step) {
    const int current = currentRow();
    int next;
    if (step < 0) {
        if (current <= 0) {
            return;  // no selection, or already the first row
        }
        next = current - 1;
    } else {
        next = current < 0 ? 0 : current + 1;
        if (next >= count()) {
            return;
        }
    }
    setCurrentRow(next);
    QMetaObject::invokeMethod(
        this, [this, next] { emit rowChosen(next); }, Qt::QueuedConnection);
}

bool MacroEventListBox::event(QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            MoveSelection(key == Qt::Key_Up ? -1 : 1);
            event->accept();
            return true;
        }
    }
    return SkinListBox::event(event);
}

void MacroEventListBox::mouseMoveEvent(QMouseEvent* event) {
    SetHoverRow(SkinListBox::RowAt(event->position().toPoint()));
    SkinListBox::mouseMoveEvent(event);
}

bool MacroEventListBox::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Leave) {
        SetHoverRow(-1);
    }
    return SkinListBox::viewportEvent(event);
}

void MacroEventListBox::wheelEvent(QWheelEvent* event) {
    SkinListBox::wheelEvent(event);
    viewport()->update();
}

}  // namespace zv
