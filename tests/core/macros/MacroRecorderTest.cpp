/*
 * Feeds hook events to MacroRecorder and checks what lands in its event list. Recording owns the
 * list, binds the recorder to it, sets a delay mode and starts recording. Its Key and Mouse
 * helpers move a fake clock forward before each event, so the gaps between events become recorded
 * delays. The tests cover press and release pairing, taking one input at a time, inputs that are
 * ignored, delay modes, the event limit, and what happens when recording stops and starts again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/macros/MacroRecorder.h"

namespace zv {
namespace {

constexpr uint32_t kKey = kHookKeyMessage;
constexpr uint32_t kMouse = kHookMouseMessage;

struct Recording {
    MacroEventList list;
    // This member must come after list, because it is built with a reference to list and members
    // are initialised in declaration order.
    MacroRecorder recorder{list};
    uint32_t now = 1000;

    explicit Recording(int delayMode) {
        recorder.SetDelayMode(delayMode);
        recorder.SetRecording(true);
    }
    // Flags 0 press a key and 0x80 release it. The default 10 ms gap becomes the delay in delay
    // modes 0 and 1.
    HookResult Key(int vk, int flags, uint32_t advance = 10) {
        now += advance;
        return recorder.OnHookEvent(kKey, vk, flags, now);
    }
    // For the extra-button messages, lParam carries the button number, 1 or 2.
    HookResult Mouse(int message, int lParam = 0, HookHit hit = {}) {
        now += 10;
        return recorder.OnHookEvent(kMouse, message, lParam, now, hit);
    }
    std::vector<std::vector<int>> Events() const {
        std::vector<std::vector<int>> out;
        for (int i = 0; i < list.count; ++i) {
            out.push_back({list.events.events[i].code, list.events.events[i].value});
        }
        return out;
    }
};

using Ev = std::vector<std::vector<int>>;

// In delay mode 2, repeated presses of a held key add nothing, and no delay events are written.
TEST(MacroRecorder, HeldKeysRecordOnePressAndOneRelease) {
    Recording r(2);
    r.Key(0x41, 0);
    r.Key(0x41, 0);  // auto-repeat
    r.Key(0x41, 0);
    r.Key(0x41, 0x80);
    EXPECT_EQ(r.Events(), (Ev{{20, 1}, {20, 0}}));
}

TEST(MacroRecorder, RecordsOneKeyAtATime) {
    Recording r(2);
    r.Key(0x41, 0);     // A down
    r.Key(0x42, 0);     // B down while A is held: ignored
    r.Key(0x41, 0x80);  // A up
    r.Key(0x42, 0x80);  // B up: its press was never taken
    EXPECT_EQ(r.Events(), (Ev{{20, 1}, {20, 0}}));
    r.Key(0x42, 0);  // after a release another key may start
    // B's press is taken now that A is released, making a third event.
    EXPECT_EQ(r.list.count, 3);
}

TEST(MacroRecorder, MouseButtonsPairPressWithItsOwnRelease) {
    Recording r(2);
    EXPECT_EQ(r.Mouse(0x201), HookResult::Taken);
    EXPECT_EQ(r.Mouse(0x204), HookResult::Ignored);  // a second button while one is down
    EXPECT_EQ(r.Mouse(0x205), HookResult::Ignored);  // not the matching release
    EXPECT_EQ(r.Mouse(0x202), HookResult::Taken);
    r.Mouse(0x20B, 1);
    r.Mouse(0x20C, 1);
    r.Mouse(0x20B, 2);
    r.Mouse(0x20C, 2);
    // The left button records as code 1, and extra buttons 1 and 2 record as codes 8 and 16.
    EXPECT_EQ(r.Events(), (Ev{{1, 1}, {1, 0}, {8, 1}, {8, 0}, {16, 1}, {16, 0}}));
}

TEST(MacroRecorder, IgnoresTheStopClickClicksOnTheListAndUnnamedKeys) {
    Recording r(2);
    // Either flag of HookHit makes the click ignored.
    EXPECT_EQ(r.Mouse(0x201, 0, {true, false}), HookResult::Ignored);
    EXPECT_EQ(r.Mouse(0x201, 0, {false, true}), HookResult::Ignored);
    EXPECT_EQ(r.Key(0x5C, 0), HookResult::Ignored);  // right Windows key: no name
    EXPECT_EQ(r.Key(0xAD, 0), HookResult::Ignored);  // unknown key
    EXPECT_EQ(r.list.count, 0);
    EXPECT_EQ(r.Key(0xC0, 0), HookResult::Taken);  // "~" is stored as 16
    EXPECT_EQ(r.list.events.events[0].code, 16);
}

TEST(MacroRecorder, DelaysFollowTheDelayMode) {
    struct Case {
        int mode;
        const char16_t* fixed;
        uint32_t gap;
        int delay;  // -1: no delay event
    };
    // Mode 0 stores the measured gap clamped to 1..12750. Mode 1 reads the fixed text as a whole
    // number and clamps it the same way, so "75.9" gives 75, "0" gives 1 and "99999" gives 12750.
    // Mode 2 stores no delay.
    const Case cases[] = {
        {0, u"50", 250, 250}, {0, u"50", 20000, 12750},  {0, u"50", 0, 1},    {1, u"75.9", 250, 75},
        {1, u"0", 250, 1},    {1, u"99999", 250, 12750}, {2, u"50", 250, -1},
    };
    for (const Case& c : cases) {
        Recording r(c.mode);
        r.recorder.SetFixedDelayText(c.fixed);
        r.Key(0x41, 0);
        r.Key(0x41, 0x80, c.gap);
        if (c.delay < 0) {
            EXPECT_EQ(r.Events(), (Ev{{20, 1}, {20, 0}})) << c.mode;
        } else {
            EXPECT_EQ(r.Events(), (Ev{{20, 1}, {255, c.delay}, {20, 0}})) << c.mode << " " << c.gap;
        }
    }
}

TEST(MacroRecorder, StopsWithWarning14AtTheEventLimit) {
    struct Case {
        int delayMode;
        int already;  // events recorded before the next key press
        bool taken;
        int countAfter;
    };
    const Case cases[] = {
        {0, 90, true, 92},  // delay + press fill the block exactly
        {0, 91, false, 91},
        {2, 91, true, 92},
        {2, 92, false, 92},
    };
    for (const Case& c : cases) {
        Recording r(c.delayMode);
        r.Key(0x41, 0);
        r.Key(0x41, 0x80);
        // The loop overwrites the events directly, so only the count matters for the limit. The A
        // press and release before it give the recorder a released state and a time for the gap.
        for (int i = 0; i < c.already; ++i) {
            r.list.events.events[i] = {20, 0, static_cast<uint16_t>(i % 2 == 0)};
        }
        r.list.count = c.already;
        const HookResult result = r.Key(0x42, 0);
        EXPECT_EQ(result, c.taken ? HookResult::Taken : HookResult::LimitReached) << c.already;
        EXPECT_EQ(r.list.count, c.countAfter) << c.already;
        EXPECT_EQ(r.recorder.Recording(), c.taken) << c.already;
    }
}

TEST(MacroRecorder, NothingArrivesWhileNotRecordingAndAFreshRecordingStartsClean) {
    MacroEventList list;
    MacroRecorder recorder(list);
    EXPECT_EQ(recorder.OnHookEvent(kKey, 0x41, 0, 5), HookResult::Ignored);
    recorder.SetDelayMode(2);
    recorder.SetRecording(true);
    recorder.OnHookEvent(kKey, 0x41, 0, 5);  // A is still held when recording stops
    recorder.SetRecording(false);
    // Starting a new recording empties the list and forgets the held A, so B is taken even though
    // A was never released.
    recorder.SetRecording(true);
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(recorder.OnHookEvent(kKey, 0x42, 0, 9), HookResult::Taken);
}

}  // namespace
}  // namespace zv
