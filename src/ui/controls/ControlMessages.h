#pragma once
// Notifications from the skinned controls to their owners travel as Qt
// signals. This is the one table relating each signal to the window message
// (and its words) the rest of the program knows it by. "posted" signals are
// emitted through the event queue (the receiver sees them after the current
// event), "sent" ones directly.
//
// clang-format off
// | Control                   | Signal                     | Message | wParam / lParam                     | How    |
// |---------------------------|----------------------------|---------|-------------------------------------|--------|
// | BitmapButton (+ derived)  | clicked()                  | 273     | BN_CLICKED (0) << 16 / button       | sent   |
// | BitmapButton (+ derived)  | doubleClicked()            | 273     | BN_DOUBLECLICKED (5) << 16 / button | sent   |
// | MenuRowButton, SkinButton | wheelScrolled(request)     | 277     | 0 line up, 1 line down / 0          | posted |
// | MenuRowButton             | pointerMoved(globalPos)    | 512     | 2 / screen pos (y << 16 | x)        | posted |
// | SwatchButtonBase (+ der.) | clicked()                  | 273     | BN_CLICKED << 16 / swatch           | sent   |
// | SkinSlider                | valueRequested(value, id)  | 1094    | value / slider id                   | posted |
// | SkinScrollBar             | scrollRequested(req, pos)  | 277/276 | req | pos << 16 / bar               | sent   |
// | SkinListBox               | rowPressed(row)            | 13344   | row / 0                             | posted |
// | SkinListBox               | rowDoubleClicked(row)      | 13337   | row / 0                             | posted |
// | MacroEventListBox         | rowChosen(row)             | 1427    | row / 0                             | posted |
// | StoreNameListBox          | rowChosen(row)             | 1527    | row / 0                             | posted |
// | StoreNameListBox          | rowAction(row, code)       | 1525    | row / action code 112..114          | posted |
// | StoreNameListBox          | rowDoubleClicked(row)      | 1528    | (0 / 0: the row is the selection)   | posted |
// | PopupMenu                 | choiceMade(wParam, lParam) | 1281    | idx << 16 | id / code << 16 | sub   | posted |
// | InPlaceEdit               | committed(field)           | 17413   | field / 0                           | posted |
// clang-format on

#include <cstdint>

namespace zv {

enum ControlMessage : uint32_t {
    kMsgCommand = 273,    // WM_COMMAND
    kMsgHScroll = 276,    // WM_HSCROLL
    kMsgVScroll = 277,    // WM_VSCROLL
    kMsgMouseMove = 512,  // WM_MOUSEMOVE
    kMsgSliderValue = 1094,
    kMsgMenuChoice = 1281,  // WM_USER + 257
    kMsgListDoubleClick = 13337,
    kMsgListPress = 13344,
    kMsgInPlaceCommit = 17413,
};

enum ButtonNotification : uint32_t {
    kBnClicked = 0,
    kBnDoubleClicked = 5,
};

}  // namespace zv
