#pragma once
// SkinListBox: the owner-drawn list of the macro and recoil selection windows.
// Rows 20 (or 40) px high with a separator line, the selected row outlined;
// Up, Down, Home and End move the selection (reported as a press); presses
// and double clicks are posted to the owner.
//
// The lists derived from it (the macro editor's event list, the main window's
// name lists) draw their rows through PaintRow and may switch on two things
// this list does without: hover tracking (HoverRow follows the pointer and the
// rows it leaves and enters are repainted) and the arrow keys (Up and Down move
// the selection on their release, by RowAfterArrow; OnArrowMoved reports it).

#include <QListWidget>

#include "ui/controls/KeyboardPath.h"

namespace zv {

class SkinListBox : public QListWidget {
    Q_OBJECT
  public:
    // Row heights: the default and after SetTallItems.
    static constexpr int kRowHeight = 20;
    static constexpr int kTallRowHeight = 40;

    explicit SkinListBox(QWidget* parent = nullptr);

    void AddItem(const QString& text);
    void SetTallItems();
    void SetWhiteText();
    void SetDarkStyle();
    void SelectItem(int index);
    int ItemHeight() const { return itemHeight_; }
    int RowAt(const QPoint& pos) const;
    // The row under the pointer, -1 when none (always -1 without tracking).
    int HoverRow() const { return hoverRow_; }

    QColor selectedTextColour, textColour, outlineColour, backgroundColour;

  signals:
    // Posted (queued): 13344 on a left press, 13337 on a double click, with
    // the row under the pointer (-1 below the last row).
    void rowPressed(int row);
    void rowDoubleClicked(int row);

  protected:
    // Draws one row into option.rect (the default: the selection list's look).
    virtual void PaintRow(QPainter& p, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    // After an arrow key moved the selection to row.
    virtual void OnArrowMoved(int /*row*/) {}
    // Space or Enter on the focused list; true when the list used it (else
    // Enter goes on to the window).
    virtual bool OnRowKey(int /*row*/) { return false; }
    // Called after the hover row changed (the rows are already repainted).
    virtual void OnHoverChanged() {}
    void SetItemHeight(int height);
    void TrackHover();
    void UseArrowKeys();
    void RepaintRow(int row);

    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    friend class SkinListDelegate;
    void SetHoverRow(int row);
    // Only whole rows show: the height left below the last whole row is
    // kept out of the viewport, so no sliver of a further row peeks in.
    void KeepToWholeRows();

    int itemHeight_ = kRowHeight;
    bool tracksHover_ = false;
    bool arrowKeys_ = false;
    int hoverRow_ = -1;
    FocusMark focusMark_;
};

}  // namespace zv
