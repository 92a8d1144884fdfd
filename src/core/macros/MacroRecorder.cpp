/*
 * Turns hook input into macro events in the shared MacroEventList while recording, and finds the
 * press, delay and release events that make up one action. OnHookEvent checks each triple against
 * the last accepted message and flags (lastMessage_, lastFlags_), which drops repeats, overlapping
 * keys and releases without their press. It then either rewrites the selected action in modify
 * mode, or appends an optional delay event followed by the press or release event. SetRecording
 * resets this state and clears the list unless modify mode is on. FindAction supplies the event
 * positions that ReplaceSelectedAction overwrites.
 */
#include "core/macros/MacroRecorder.h"

#include <algorithm>

#include "core/buttons/DeviceKeyTable.h"
#include "core/macros/FieldText.h"

namespace zv {

namespace {

bool IsDelay(const MacroEvent& e) {
    return e.code == kDelayCode;
}
bool IsPress(const MacroEvent& e) {
    // Releases store value 0, so only presses have the low bit set; a code-0 terminator never
    // counts as a press.
    return e.code != 0 && !IsDelay(e) && (e.value & 1);
}

// Each release message is its press message plus one, which the release check in OnHookEvent
// relies on.
bool IsMousePress(int64_t m) {
    return m == 0x201 || m == 0x204 || m == 0x207 || m == 0x20B;
}
bool IsMouseRelease(int64_t m) {
    return m == 0x202 || m == 0x205 || m == 0x208 || m == 0x20C;
}

}  // namespace

// Works backwards from the row's kind to the press. Example for [P, D, R, D] with row 3: the event
// before the delay is a release, so start is 3 - 3 = 0. The forward scan then takes the press
// delay (end 2), the release (end 3) and the trailing delay (end 4), which gives size 4 and
// hasTrailing true.
ActionGroup FindAction(const MacroEventList& list, int r) {
    const MacroEvent* ev = list.events.events;
    const int count = list.count;
    ActionGroup g;
    if (r < 0 || r >= count) {
        return g;
    }
    const auto delayAt = [&](int i) { return i >= 0 && i < count && IsDelay(ev[i]); };
    if (IsDelay(ev[r])) {
        g.hasDelay = true;
        if (r >= 1 && IsPress(ev[r - 1])) {
            g.start = r - 1;
        } else if (r >= 1 && !IsDelay(ev[r - 1])) {
            // A delay after a release is a trailing delay, so the press is taken to sit three rows
            // back (press, delay, release).
            g.start = r - 3;
        } else {
            g.start = 0;
        }
    } else if (IsPress(ev[r])) {
        g.start = r;
        g.hasDelay = delayAt(r + 1);
    } else {
        g.hasDelay = delayAt(r - 1);
        // For a release at row 2 of [P, D, R], the delay at row 1 makes start 0.
        g.start = r - 1 - (g.hasDelay ? 1 : 0);
    }
    // The r - 1 and r - 3 guesses go negative when a list begins partway through an action.
    g.start = std::max(g.start, 0);
    // The events the action really has: press, [delay], release, [trailing delay].
    int end = g.start + 1;
    if (g.hasDelay && delayAt(end)) {
        ++end;
    }
    if (end < count && !IsDelay(ev[end]) && !IsPress(ev[end])) {
        ++end;
        if (delayAt(end)) {
            g.hasTrailing = true;
            ++end;
        }
    }
    // Size always reaches the row itself, even when the scan stopped before it.
    g.size = std::max(end, r + 1) - g.start;
    return g;
}

void MacroRecorder::SetRecording(bool on) {
    recording_ = on;
    // With lastTick_ at 0, the first delay after a restart in modify mode measures 0 and is
    // clamped to 1.
    lastTick_ = 0;
    if (!on) {
        modifyMode_ = false;
    }
    if (on && !modifyMode_) {
        list_.events = EventBlock{};
        list_.count = 0;
        list_.selectedRow = -1;
        // A fresh recording starts with nothing held: without this, a key still
        // down when the last recording stopped would block every other key.
        lastMessage_ = -1;
        lastFlags_ = -1;
    }
}

void MacroRecorder::StartModify() {
    // Must come before SetRecording(true), which would otherwise clear the list being modified.
    modifyMode_ = true;
    SetRecording(true);
}

void MacroRecorder::ReplaceSelectedAction(uint8_t code) {
    const int r = list_.selectedRow;
    const ActionGroup g = FindAction(list_, r);
    // The release sits one row after the press, or two rows after when a delay sits between them.
    // It is only overwritten when it exists and is not a delay.
    const int release = g.start + 1 + (g.hasDelay ? 1 : 0);
    list_.events.events[g.start] = {code, 0, 1};
    if (release < list_.count && !IsDelay(list_.events.events[release])) {
        list_.events.events[release] = {code, 0, 0};
    }
    list_.selectedRow = r;
}

HookResult MacroRecorder::OnHookEvent(uint32_t message, int64_t wParam, int64_t lParam, uint32_t now,
                                      HookHit hit) {
    if (!recording_) {
        return HookResult::Ignored;
    }
    const bool mouse = message == kHookMouseMessage;
    if (!mouse && message != kHookKeyMessage) {
        return HookResult::Ignored;
    }
    // The click that stops recording must not become a recorded event.
    if (mouse && wParam == 0x201 && hit.onRecordButton) {
        return HookResult::Ignored;
    }
    if (wParam == lastMessage_ && lParam == lastFlags_) {
        return HookResult::Ignored;  // key auto-repeat
    }
    bool release = false;
    int code = 0;
    int64_t flags = lParam;
    if (mouse) {
        if (IsMousePress(wParam)) {
            // A second button press while any button is still held is dropped.
            if (IsMousePress(lastMessage_)) {
                return HookResult::Ignored;
            }
        } else if (IsMouseRelease(wParam)) {
            // A release is accepted only directly after its own press.
            if (lastMessage_ != wParam - 1) {
                return HookResult::Ignored;
            }
            release = true;
        } else {
            return HookResult::Ignored;
        }
        switch (release ? wParam - 1 : wParam) {
            case 0x201:
                code = 1;
                break;
            case 0x204:
                code = 2;
                break;
            case 0x207:
                code = 4;
                break;
            default:
                // 0x20B maps to 8 when lParam is 1 and to 16 otherwise.
                code = lParam == 1 ? 8 : 16;
                break;
        }
        // Mouse flags are stored as 1 or 0x81, so the key check below sees a held button as a
        // press, the same as a key with flags 0 or 1.
        flags = release ? 0x81 : 1;
    } else {
        release = (lParam & 0x80) != 0;
        // A different key is refused while the last accepted event was a press. It is also refused
        // when its flags are anything other than a plain press.
        if (lastMessage_ != -1 && lastMessage_ != wParam) {
            if (lastFlags_ == 0 || lastFlags_ == 1) {
                return HookResult::Ignored;  // another key or a button is still down
            }
            if (lParam != 0 && lParam != 1) {
                return HookResult::Ignored;
            }
        }
        code = DeviceKeyFromVk(static_cast<int>(wParam));
    }
    // Codes with no name are swallowed in modify mode without a change, and are ignored when
    // appending.
    const bool named = !EventCodeName(code).empty() && code != 0;

    if (modifyMode_) {
        if (list_.selectedRow >= 0 && list_.selectedRow < list_.count &&
            list_.events.events[list_.selectedRow].code != kDelayCode) {
            if (named) {
                ReplaceSelectedAction(static_cast<uint8_t>(code));
            }
            return HookResult::Taken;
        }
    }

    // When delays are recorded, an event can take two slots, so recording stops one slot early.
    // Example: 91 events in delay mode 0 reaches the limit.
    if (list_.count >= kMaxSteps || (delayMode_ < 2 && list_.count >= kMaxSteps - 1)) {
        SetRecording(false);
        return HookResult::LimitReached;
    }
    // Clicks in the editor's own event list are dropped only after the limit check has run.
    if (mouse && hit.inEventArea) {
        return HookResult::Ignored;
    }
    if (!named) {
        return HookResult::Ignored;
    }
    // Every event except the first gets a delay before it in modes 0 and 1. Mode 0 uses the time
    // elapsed since the last accepted event (last 1000, now 1350 gives 350). Mode 1 uses the typed
    // value.
    if (list_.count > 0 && delayMode_ < 2) {
        long long delay;
        if (delayMode_ == 0) {
            const uint32_t last = lastTick_ == 0 ? now : lastTick_;
            delay = static_cast<uint32_t>(now - last);
        } else {
            const double typed = ReadLeadingReal(fixedDelayText_);
            // Large values are capped before the cast, so a huge typed number cannot overflow the
            // conversion.
            delay = typed >= kMaxDelayMs ? kMaxDelayMs : static_cast<long long>(typed);
        }
        // The 1..12750 range fits in the 16-bit value field and keeps every delay non-zero.
        delay = std::clamp<long long>(delay, 1, kMaxDelayMs);
        list_.events.events[list_.count++] = {kDelayCode, 0, static_cast<uint16_t>(delay)};
    }
    list_.events.events[list_.count++] = {static_cast<uint8_t>(code), 0,
                                          static_cast<uint16_t>(release ? 0 : 1)};
    // The timing, filter state and selection follow only events that were accepted.
    lastTick_ = now;
    lastFlags_ = flags;
    lastMessage_ = wParam;
    list_.selectedRow = list_.count - 1;
    return HookResult::Taken;
}

}  // namespace zv
