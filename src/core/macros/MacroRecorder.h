#pragma once
// Turns captured input into macro events while the macro editor records. Input
// arrives as (message, wParam, lParam) triples: 1034 for keys (wParam the
// virtual-key code, lParam the low-level flags: 0x80 set on release) and 5121
// for mouse buttons (wParam the mouse message, lParam 1 for the back button on
// 0x20B/0x20C). Only one key or button is held at a time; combinations and key
// auto-repeat are not recorded.

#include <cstdint>
#include <string>

#include "core/macros/MacroEvent.h"

namespace zv {

inline constexpr uint32_t kHookKeyMessage = 1034;
inline constexpr uint32_t kHookMouseMessage = 5121;

// The event block being edited, shared by the recorder and the editor.
struct MacroEventList {
    EventBlock events{};
    int count = 0;
    int selectedRow = -1;
};

// An action: a press, an optional delay, the release and an optional trailing
// delay. start and size cover the events it really has, so an operation on it
// never takes a neighbour's event.
struct ActionGroup {
    int start = 0;
    int size = 0;
    bool hasDelay = false;     // the press is followed by a delay
    bool hasTrailing = false;  // the release is followed by a delay
};

// The action containing row (which must be below count).
ActionGroup FindAction(const MacroEventList& list, int row);

// Where the pointer was for a mouse event, as the editor window sees it.
struct HookHit {
    bool onRecordButton = false;  // the click that stops recording
    bool inEventArea = false;     // the editor's own event list
};

enum class HookResult {
    Ignored,       // 0 to the caller
    Taken,         // 1: appended or replaced
    LimitReached,  // recording stopped: show warning 14
};

class MacroRecorder {
  public:
    explicit MacroRecorder(MacroEventList& list) : list_(list) {}

    bool Recording() const { return recording_; }
    bool ModifyMode() const { return modifyMode_; }
    int DelayMode() const { return delayMode_; }
    void SetDelayMode(int mode) { delayMode_ = mode; }
    // Text of the fixed-delay field used in delay mode 1.
    void SetFixedDelayText(std::u16string text) { fixedDelayText_ = std::move(text); }
    const std::u16string& FixedDelayText() const { return fixedDelayText_; }

    // Starting clears the block unless in modify mode; stopping ends modify mode.
    void SetRecording(bool on);
    // Modify mode: the next accepted key or button replaces the selected action.
    void StartModify();

    HookResult OnHookEvent(uint32_t message, int64_t wParam, int64_t lParam, uint32_t nowMs,
                           HookHit hit = {});

  private:
    void ReplaceSelectedAction(uint8_t code);

    MacroEventList& list_;
    bool recording_ = false;
    bool modifyMode_ = false;
    int delayMode_ = 0;
    std::u16string fixedDelayText_ = u"50";
    int64_t lastMessage_ = -1;
    int64_t lastFlags_ = -1;
    uint32_t lastTick_ = 0;
};

}  // namespace zv
