#pragma once
// MenuRowButton: one row of the popup menu. Copies its state picture into a
// 32-bit buffer, may draw a small built-in marker picture, picks its caption
// height by the user-interface language, and forwards wheel turns and pointer
// moves to its owner (the menu).

#include <QLocale>

#include "ui/controls/BitmapButtonEx.h"

namespace zv {

// Built-in marker pictures a row can show (the original's resource bitmaps).
enum MenuRowPicture : int {
    kRowPictureNone = 0,
    kRowPictureReserved = 1,  // set but never drawn
    kRowPictureSubMenuArrow = 2,
};

// The built-in picture, black where transparent.
QImage MenuRowResourcePicture(int id);

// Caption height: 23 px for any Arabic language, 17 px for Japanese,
// otherwise fontHeight. The language is that of QLocale() (the default
// locale, the system's unless the program set one).
int MenuRowFontHeight(QLocale::Language language, int fontHeight);

class MenuRowButton : public BitmapButtonEx {
    Q_OBJECT
  public:
    explicit MenuRowButton(QWidget* parent = nullptr);

    // Stores the marker picture and its place; repaints when any changed.
    void SetResourceBitmap(int id, int x, int y);
    int listNumber = -1;
    // Pixels kept free at the caption's right end (rows that open a sub-menu).
    int captionRightReserve = 0;

  signals:
    // Posted (queued): 0 line up when the wheel turned away from the user,
    // 1 line down otherwise (WM_VSCROLL).
    void wheelScrolled(int request);
    // Posted (queued): the pointer position in screen coordinates
    // (WM_MOUSEMOVE with wParam 2).
    void pointerMoved(QPoint globalPos);

  protected:
    void Compose(QImage& target) const override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    int resourceId_ = 0;
    int resourceX_ = 0;
    int resourceY_ = 0;
};

}  // namespace zv
