/*
 * Draws and fills the macro editor's event list on top of SkinListBox. SetRows turns EventRow
 * values into list items, with the text in the display role and the icon code in kIconRole. Row
 * reads both back, and PaintRow draws each item from them with the matching preloaded icon.
 * Presses and arrow moves both end in rowChosen.
 */
#include "ui/macros/MacroEventListBox.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>

#include "ui/controls/AccessibleSkin.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/SkinText.h"

namespace zv {

namespace {
// Each item's icon code lives in this role beside its text; -1 marks the empty-macro placeholder.
constexpr int kIconRole = Qt::UserRole;
}  // namespace

MacroEventListBox::MacroEventListBox(QWidget* parent) : SkinListBox(parent) {
    SetItemHeight(kRowHeight);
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
    // Hover tracking feeds HoverRow for PaintRow, and arrow keys come back through OnArrowMoved.
    TrackHover();
    UseArrowKeys();
    // Loaded once. A picture that fails to load stays null, and its rows are drawn without an
    // icon, with the text starting 28 px in.
    pressIcon_ = LoadAlphaImage(SkinPath("Skins\\icon_press.png"));
    releaseIcon_ = LoadAlphaImage(SkinPath("Skins\\icon_release.png"));
    delayIcon_ = LoadAlphaImage(SkinPath("Skins\\icon_delay.png"));
    connect(this, &SkinListBox::rowPressed, this, &MacroEventListBox::rowChosen);
}

// The editor disables its list while a macro is empty. The generic list greys
// its background then, which on this dark list reads as a light empty box;
// the rows' own colours already tell a disabled list apart.
void MacroEventListBox::changeEvent(QEvent* event) {
    SkinListBox::changeEvent(event);
    // Runs after the base handler, so this dark Base is the last one set.
    if (event->type() == QEvent::EnabledChange) {
        QPalette pal = palette();
        pal.setColor(QPalette::Base, backgroundColour);
        setPalette(pal);
    }
}

void MacroEventListBox::PaintRow(QPainter& p, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    // HoverRow is -1 while the pointer is off the rows; the hovered row gets the same accent fill
    // as the selected one.
    const bool hovered = HoverRow() != -1 && index.row() == HoverRow();
    p.fillRect(r, QColor::fromRgb(selected || hovered ? kHighlight : kBackground));
    const int icon = index.data(kIconRole).toInt();
    const QString text = index.data().toString();
    // The placeholder row gets a 1 px line along its bottom, inset 20 px at both ends.
    if (icon == -1 && text.isEmpty()) {
        p.fillRect(QRect(r.left() + 20, r.bottom(), r.width() - 40, 1), QColor::fromRgb(kPlaceholderLine));
    }
    int iconWidth = 0;
    // Icon gives nullptr for -1 and for any unknown code, so such rows keep iconWidth 0.
    if (const QImage* picture = Icon(icon); picture && !picture->isNull()) {
        p.drawImage(r.left() + 20, r.top() + 8, *picture);
        iconWidth = PictureSize(*picture).width();
    }
    const bool enabled = isEnabled() && (index.flags() & Qt::ItemIsEnabled);
    p.setPen(enabled ? QColor::fromRgb(kText)
                     : QApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
    p.setFont(SkinFont(17, 400));
    // Text starts 28 px past the icon: a 24 px wide icon puts it at left + 52. It is centred
    // vertically in the row below its top 6 px.
    const QRect textRect(r.left() + iconWidth + 28, r.top() + 6, r.width() - iconWidth - 28, r.height() - 6);
    DrawTextFlags(p, textRect, text, kDtSingleLine | kDtVCenter | kDtNoPrefix);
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

// Trims surplus items from the end first, then appends missing ones and writes text or icon only
// where they differ. Example: 5 items and 3 rows delete items 4 and 3, then compare rows 0 to 2.
void MacroEventListBox::SetRows(const std::vector<EventRow>& rows) {
    const int wanted = int(rows.size());
    while (count() > wanted) {
        delete takeItem(count() - 1);
    }
    for (int i = 0; i < wanted; ++i) {
        const QString text = ToQString(rows[size_t(i)].text);
        const int icon = rows[size_t(i)].icon;
        if (i >= count()) {
            addItem(new QListWidgetItem(text));
        }
        QListWidgetItem* item = this->item(i);
        // What the icon shows, in words, for screen readers; the placeholder
        // row of an empty macro says so.
        const QString spoken =
            icon == kIconPress     ? text + QStringLiteral(", ") + AccessibleSkinName(u"MACRO_EDIT_POS.down")
            : icon == kIconRelease ? text + QStringLiteral(", ") + AccessibleSkinName(u"MACRO_EDIT_POS.up")
            : icon == -1           ? AccessibleSkinName(u"MACRO_EDIT_POS.empty")
                                   : text;
        // The spoken text is written on every call, whether or not the row changed.
        item->setData(Qt::AccessibleTextRole, spoken);
        if (item->text() != text) {
            item->setText(text);
        }
        if (item->data(kIconRole).toInt() != icon) {
            item->setData(kIconRole, icon);
        }
    }
}

// A row that does not exist answers a default EventRow.
EventRow MacroEventListBox::Row(int row) const {
    const QListWidgetItem* it = item(row);
    if (!it) {
        return {};
    }
    return {it->text().toStdU16String(), it->data(kIconRole).toInt()};
}

// Queued, so rowChosen is emitted only after the current key handling has returned.
void MacroEventListBox::OnArrowMoved(int row) {
    QMetaObject::invokeMethod(
        this, [this, row] { emit rowChosen(row); }, Qt::QueuedConnection);
}

}  // namespace zv
