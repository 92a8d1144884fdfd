#pragma once
// MacroEventListBox: the macro editor's event list. One row per macro event
// with its press, release or delay icon; an empty macro shows one placeholder
// row (no icon, a thin line along its bottom). The row under the pointer and
// the selected row are drawn in the accent colour.
//
// Up and Down move the selection on key release (Up stops at row 0 and does
// nothing without a selection; Down selects row 0 from none and stops at the
// last row); the key presses themselves are swallowed, as are all other keys.

#include <QImage>
#include <vector>

#include "core/macros/MacroEditor.h"
#include "ui/controls/SkinListBox.h"

namespace zv {

class MacroEventListBox : public SkinListBox {
    Q_OBJECT
  public:
    static constexpr int kRowHeight = 32;

    explicit MacroEventListBox(QWidget* parent = nullptr);

    // Makes the list show rows: rows that already show the same text and icon
    // are left alone (so recording one event repaints one or two rows), the
    // others are updated, added or removed at the end.
    void SetRows(const std::vector<EventRow>& rows);
    EventRow Row(int row) const;

    // Row colours (0xAARRGGBB).
    static constexpr QRgb kBackground = 0xFF1E1D1B;
    static constexpr QRgb kHighlight = 0xFFF42018;
    static constexpr QRgb kText = 0xFFFDFDFD;
    static constexpr QRgb kPlaceholderLine = 0xFF1A1A1A;

  signals:
    // Posted (queued), message 1427: a left press (the row under the pointer,
    // -1 below the rows) or an arrow key that moved the selection.
    void rowChosen(int row);

  protected:
    void PaintRow(QPainter& p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void OnArrowMoved(int row) override;
    void changeEvent(QEvent* event) override;

  private:
    const QImage* Icon(int icon) const;

    QImage pressIcon_, releaseIcon_, delayIcon_;
};

}  // namespace zv
