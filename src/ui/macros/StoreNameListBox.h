#pragma once
// StoreNameListBox: the main window's list of macro (or recoil-sequence)
// names. Rows are 40 px and have no ground of their own: they lie over the
// window's page background. Each row shows its name in white, a thin line
// along its bottom, a frame when it is selected, hovered or its action menu is
// open, the mark of the button that uses the entry (the number that button
// has on the mouse picture, in grey from x = 200), and a small action button
// at x = 359 that opens the row menu (edit / export / delete; no delete for
// the fixed rows).
//
// Row buttons exist only for the rows in view: they are placed again whenever
// the rows, the scroll position or the size change, so a refill of a hundred
// names creates no widgets.

#include <QImage>
#include <QPointer>
#include <string>
#include <vector>

#include "ui/controls/SkinListBox.h"

namespace zv {

class PopupMenu;
class SkinButton;

class StoreNameListBox : public SkinListBox {
    Q_OBJECT
  public:
    static constexpr int kRowHeight = 40;
    static constexpr int kTextLeft = 12;
    static constexpr int kMarkLeft = 200;
    static constexpr int kRowButtonLeft = 359;
    static constexpr int kRowButtonTop = 9;
    // Row colours (0xAARRGGBB).
    static constexpr QRgb kFrame = 0xFFFF6761;
    static constexpr QRgb kLine = 0xFF1A1A1A;
    static constexpr QRgb kHoverFrame = 0xFF6A6C70;
    static constexpr QRgb kMarkText = 0xFF878787;
    // Action codes of the row menu.
    static constexpr int kActionEdit = 112;
    static constexpr int kActionExport = 113;
    static constexpr int kActionDelete = 114;

    explicit StoreNameListBox(QWidget* parent = nullptr);

    // Shows one row per name with the mark of the same index (0 none, k the
    // k-th button entry; missing marks are 0). Rows that already show the same
    // name and mark are left alone; the selection stays where the row exists.
    void SetRows(const std::vector<std::u16string>& names, const std::vector<int>& marks);
    int Mark(int row) const;
    // The first `rows` rows hold entries that cannot be deleted (the recoil
    // presets): their row menu offers no delete.
    void SetFixedRows(int rows) { fixedRows_ = rows; }

    // The picture the row buttons cut their background from: the parent
    // widget's background, in the parent's coordinates.
    void SetBackdrop(const QImage& parentBackground);

    // The action button of a row in view, else nullptr.
    SkinButton* RowButton(int row) const;
    // What a click on a row's button does: closes an open menu, or else opens
    // the row menu under the button.
    void OnRowButton(int row);
    // The row whose action menu is open, -1 when none is.
    int MenuRow() const;

  signals:
    // Posted (queued), message 1527: a left press on the list (the row under
    // the pointer, -1 below the rows) or an arrow key that moved the selection.
    void rowChosen(int row);
    // Posted (queued), message 1525: a row menu choice, code 112..114.
    void rowAction(int row, int code);

  protected:
    void PaintRow(QPainter& p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void OnArrowMoved(int row) override;
    bool OnRowKey(int row) override;
    void mousePressEvent(QMouseEvent* event) override;
    // After every layout of the rows (refill, resize, scroll range).
    void updateGeometries() override;
    void showEvent(QShowEvent* event) override;

  private:
    void PlaceRowButtons();
    SkinButton* MakeRowButton();

    QImage backdrop_;
    std::vector<SkinButton*> rowButtons_;
    std::vector<int> buttonRows_;  // the row each button stands for, -1 unused
    QPointer<PopupMenu> menu_;
    int menuRow_ = -1;
    int fixedRows_ = 0;
};

}  // namespace zv
