#include "ui/macros/StoreNameListBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "core/macros/NameListRules.h"
#include "ui/controls/AccessibleSkin.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SkinButton.h"
#include "ui/controls/SkinButtonLoader.h"
#include "ui/skin/SkinText.h"

namespace zv {

namespace {
constexpr int kMarkRole = Qt::UserRole;
// The row menu hangs below its button, its right part under it.
constexpr int kMenuLeftOfButtonRight = 83;
}  // namespace

StoreNameListBox::StoreNameListBox(QWidget* parent) : SkinListBox(parent) {
    SetItemHeight(kRowHeight);
    backgroundColour = Qt::transparent;
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    setPalette(pal);
    // A narrow bar in the window's dark colours, so the row buttons keep their
    // place when a long list scrolls.
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
        "QScrollBar::handle:vertical { background: #5A5C60; min-height: 24px; border-radius: 3px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    TrackHover();
    UseArrowKeys();
    // A click or Tab give the list the keys: the arrows walk the rows and
    // Space or Enter open the current row's menu.
    setFocusPolicy(Qt::ClickFocus);
    MakeTabStop(this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceRowButtons(); });
}

void StoreNameListBox::SetRows(const std::vector<std::u16string>& names, const std::vector<int>& marks) {
    const int wanted = int(names.size());
    const int before = count();
    if (currentRow() >= wanted) {
        setCurrentRow(-1);
    }
    while (count() > wanted) {
        delete takeItem(count() - 1);
    }
    for (int i = 0; i < wanted; ++i) {
        const QString text = ToQString(names[size_t(i)]);
        const int mark = size_t(i) < marks.size() ? marks[size_t(i)] : 0;
        if (i >= count()) {
            auto* it = new QListWidgetItem(text);
            it->setData(kMarkRole, mark);
            addItem(it);
            continue;
        }
        QListWidgetItem* it = item(i);
        if (it->text() != text) {
            it->setText(text);
        }
        if (it->data(kMarkRole).toInt() != mark) {
            it->setData(kMarkRole, mark);
        }
    }
    if (count() != before) {
        // Lay the rows out now (a hundred fixed-height rows cost little), so
        // the scroll range and the row buttons are right before the next paint.
        doItemsLayout();
    }
}

int StoreNameListBox::Mark(int row) const {
    const QListWidgetItem* it = item(row);
    return it ? it->data(kMarkRole).toInt() : 0;
}

void StoreNameListBox::SetBackdrop(const QImage& parentBackground) {
    backdrop_ = parentBackground;
    // Every button cuts its piece again at the next placement.
    std::fill(buttonRows_.begin(), buttonRows_.end(), -1);
    PlaceRowButtons();
}

SkinButton* StoreNameListBox::RowButton(int row) const {
    for (size_t i = 0; i < rowButtons_.size(); ++i) {
        if (buttonRows_[i] == row && row >= 0) {
            return rowButtons_[i];
        }
    }
    return nullptr;
}

int StoreNameListBox::MenuRow() const {
    return menu_ ? menuRow_ : -1;
}

SkinButton* StoreNameListBox::MakeRowButton() {
    const ImageSet set = LoadImageSet(u"list_row_btn", false);
    auto* button = new SkinButton(viewport());
    MakeTabStop(button, false);  // reached from the list: Space or Enter on its row
    SetAccessibleSkinKey(button, u"LIST_ROW_MENU");
    button->resize(set.size);
    button->SetImages(set.normal, set.over, set.down, set.disabled,
                      {0, 0, set.size.width(), set.size.height()});
    const size_t index = rowButtons_.size();
    connect(button, &BitmapButton::clicked, this, [this, index] { OnRowButton(buttonRows_[index]); });
    // The wheel over a row button scrolls the list as it does over the rows.
    connect(button, &SkinButton::wheelScrolled, this, [this](int request) {
        QScrollBar* bar = verticalScrollBar();
        bar->setValue(bar->value() + (request == 0 ? -1 : 1));
        viewport()->update();
    });
    rowButtons_.push_back(button);
    buttonRows_.push_back(-1);
    return button;
}

void StoreNameListBox::PlaceRowButtons() {
    size_t used = 0;
    const QModelIndex first = indexAt(QPoint(0, 0));
    const QWidget* backdropOwner = parentWidget();
    for (int row = first.isValid() ? first.row() : count(); row < count(); ++row) {
        const QRect r = visualItemRect(item(row));
        if (r.top() >= viewport()->height()) {
            break;
        }
        SkinButton* button = used < rowButtons_.size() ? rowButtons_[used] : MakeRowButton();
        const QPoint at(r.left() + kRowButtonLeft, r.top() + kRowButtonTop);
        if (buttonRows_[used] != row || button->pos() != at) {
            button->move(at);
            if (backdropOwner && !backdrop_.isNull()) {
                const QPoint o = viewport()->mapTo(backdropOwner, at);
                button->SetBackground(backdrop_,
                                      {o.x(), o.y(), o.x() + button->width(), o.y() + button->height()});
            }
            buttonRows_[used] = row;
        }
        button->show();
        ++used;
    }
    for (size_t i = used; i < rowButtons_.size(); ++i) {
        rowButtons_[i]->hide();
        buttonRows_[i] = -1;
    }
}

bool StoreNameListBox::OnRowKey(int row) {
    if (row < 0 || row >= count()) {
        return false;
    }
    scrollToItem(item(row));
    PlaceRowButtons();
    if (!RowButton(row)) {
        return false;
    }
    OnRowButton(row);
    return true;
}

void StoreNameListBox::OnRowButton(int row) {
    if (CloseOpenPopupMenu()) {
        return;
    }
    SkinButton* button = RowButton(row);
    QWidget* owner = window();
    if (!button || !owner) {
        return;
    }
    const QPoint corner = button->mapTo(owner, QPoint(button->width(), button->height()));
    PopupMenu* menu = CreateRowActionMenu(owner, QPoint(corner.x() - kMenuLeftOfButtonRight, corner.y()),
                                          row >= fixedRows_);
    menu->SetAboveBottom(corner.y() - button->height());
    menuRow_ = row;
    menu_ = menu;
    connect(menu, &PopupMenu::choiceMade, this, [this](quint32, quint32 lParam) {
        const int code = int(lParam >> 16);
        if (code < 112 || code > 127) {
            return;
        }
        const int row = menuRow_;
        CloseOpenPopupMenu();
        QMetaObject::invokeMethod(
            this, [this, row, code] { emit rowAction(row, code); }, Qt::QueuedConnection);
    });
    connect(menu, &QObject::destroyed, this, [this, row] { RepaintRow(row); });
    SetOpenPopupMenu(menu);
    menu->Show();
    // Near the window's right edge (where the shipped skin puts the list) the
    // menu would hang past the page frame: it ends at the list's right edge.
    const int right = std::min(owner->width(), mapTo(owner, QPoint(width(), 0)).x());
    if (menu->x() + menu->width() > right) {
        menu->move(std::max(0, right - menu->width()), menu->y());
    }
    RepaintRow(row);
}

void StoreNameListBox::PaintRow(QPainter& p, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const QRect r = option.rect;
    const int row = index.row();
    // The chosen row (and the row whose menu is open) is framed in the
    // accent colour; the row under the pointer only in a faint one, so that
    // hovering never looks like a second selection.
    const bool chosen = (option.state & QStyle::State_Selected) || row == MenuRow();
    const bool hovered = HoverRow() != -1 && row == HoverRow();
    if (chosen || hovered) {
        p.setPen(QPen(QColor::fromRgb(chosen ? kFrame : kHoverFrame), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(r).adjusted(2, 2, -2, -2));
    }
    p.fillRect(QRect(r.left() + 10, r.bottom(), r.width() - 20, 1), QColor::fromRgb(kLine));
    p.setFont(SkinFont(19, 400));
    const int shown = MarkedButtonNumber(index.data(kMarkRole).toInt());
    // A long name ends before the mark, or before the row button.
    const int textRight = shown > 0 ? kMarkLeft - 8 : kRowButtonLeft - 8;
    p.setPen(Qt::white);
    DrawTextFlags(p, QRect(r.left() + kTextLeft, r.top(), textRight - kTextLeft, r.height()),
                  index.data().toString(), kDtSingleLine | kDtVCenter | kDtNoPrefix | kDtEndEllipsis);
    if (shown > 0) {
        p.setPen(QColor::fromRgb(kMarkText));
        DrawTextFlags(p, QRect(r.left() + kMarkLeft, r.top(), kRowButtonLeft - kMarkLeft, r.height()),
                      QString::number(shown), kDtSingleLine | kDtVCenter | kDtNoPrefix);
    }
}

void StoreNameListBox::OnArrowMoved(int row) {
    QMetaObject::invokeMethod(
        this, [this, row] { emit rowChosen(row); }, Qt::QueuedConnection);
}

void StoreNameListBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        CloseOpenPopupMenu();
        const int row = RowAt(event->position().toPoint());
        QMetaObject::invokeMethod(
            this, [this, row] { emit rowChosen(row); }, Qt::QueuedConnection);
    }
    SkinListBox::mousePressEvent(event);
}

void StoreNameListBox::updateGeometries() {
    SkinListBox::updateGeometries();
    PlaceRowButtons();
}

void StoreNameListBox::showEvent(QShowEvent* event) {
    SkinListBox::showEvent(event);
    PlaceRowButtons();
}

}  // namespace zv
