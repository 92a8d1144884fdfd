#pragma once
// SkinListBox: the owner-drawn list of the macro and recoil selection windows.
// Rows 20 (or 40) px high with a separator line, the selected row outlined;
// no keyboard operation; presses and double clicks are posted to the owner.

#include <QListWidget>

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

    QColor selectedTextColour, textColour, outlineColour, backgroundColour;

  signals:
    // Posted (queued): 13344 on a left press, 13337 on a double click, with
    // the row under the pointer (-1 below the last row).
    void rowPressed(int row);
    void rowDoubleClicked(int row);

  protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    friend class SkinListDelegate;
    int itemHeight_ = kRowHeight;
};

}  // namespace zv
