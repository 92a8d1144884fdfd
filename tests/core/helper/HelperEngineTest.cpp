/*
 * Tests the helper engine, which turns source input events and the mouse settings into output
 * events, level and state reports and log lines. A Recorder implements EngineOutput and stamps
 * each emitted event with the test clock. The EngineTest fixture builds an engine from the
 * settings, presses buttons by slot through the default button map, and moves time forward by
 * running each due timer in order through NextDue and Tick. The cases cover held functions, macros
 * and their repeat modes, recoil, levels and sniper, motion and wheel scaling, resync after
 * dropped events, profile switching, output key codes and button map parsing.
 */
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "core/buttons/DeviceKeyTable.h"
#include "core/helper/AppliedSettings.h"
#include "core/helper/HelperEngine.h"
#include "core/helper/OutputCodes.h"
#include "core/recoil/RecoilSteps.h"

namespace zv::helper {
namespace {

// What came out of the engine, each event stamped with the time it was fed.
struct Timed {
    // The clock value held by the Recorder when the event was emitted, in ms.
    int64_t at;
    uint16_t type;
    uint16_t code;
    int32_t value;
    bool operator==(const Timed&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Timed& t) {
    return os << "{" << t.at << "ms " << t.type << ":" << t.code << "=" << t.value << "}";
}

class Recorder : public EngineOutput {
  public:
    void Emit(uint16_t type, uint16_t code, int32_t value) override {
        // The event takes the Recorder's current clock, which the test sets before feeding input
        // or running a timer.
        events.push_back({now, type, code, value});
    }
    void LevelChanged(int slot, int level) override { levels.push_back({slot, level}); }
    void StateChanged(const EngineState& state) override { states.push_back(state); }
    void Log(std::string_view line) override { logs.emplace_back(line); }

    // Key and button events only, without frames.
    std::vector<Timed> Keys() const {
        std::vector<Timed> keys;
        for (const Timed& e : events) {
            if (e.type == EV_KEY) {
                keys.push_back(e);
            }
        }
        return keys;
    }
    // The keys and buttons the output holds down after all events so far.
    std::vector<uint16_t> Held() const {
        // Replays the key events in order, keeping each code's last value. The map also returns
        // the held codes in ascending order, which the expected vectors rely on.
        std::map<uint16_t, int32_t> state;
        for (const Timed& e : Keys()) {
            state[e.code] = e.value;
        }
        std::vector<uint16_t> held;
        for (const auto& [code, value] : state) {
            if (value != 0) {
                held.push_back(code);
            }
        }
        return held;
    }
    // The net relative motion emitted on one axis, for example a wheel's total notches.
    int32_t Sum(uint16_t code) const {
        int32_t sum = 0;
        for (const Timed& e : events) {
            sum += e.type == EV_REL && e.code == code ? e.value : 0;
        }
        return sum;
    }

    int64_t now = 0;
    std::vector<Timed> events;
    std::vector<std::pair<int, int>> levels;
    std::vector<EngineState> states;
    std::vector<std::string> logs;
};

ButtonAssignment Entry(int function, std::vector<MacroEvent> events = {}, int repeatType = 0,
                       int repeatTimes = 0) {
    ButtonAssignment entry{};
    entry.functionType = static_cast<uint8_t>(function);
    if (!events.empty()) {  // an empty vector's data() may be null, which memcpy must not get
        // At most 92 events are copied into the entry's step area.
        std::memcpy(entry.steps, events.data(), std::min(events.size(), size_t{92}) * sizeof(MacroEvent));
    }
    entry.stepCount = static_cast<uint8_t>(events.size());
    entry.repeatType = static_cast<uint8_t>(repeatType);
    entry.repeatTimes = static_cast<uint8_t>(repeatTimes);
    entry.sourceIndex = 0;
    return entry;
}

ButtonAssignment RecoilEntry(const std::vector<RecoilShot>& shots, int repeatType) {
    ButtonAssignment entry = Entry(kFuncRecoil, {}, repeatType);
    // The encoded recoil steps overwrite the step area the plain entry left zeroed, so RecoilSteps
    // must fit in entry.steps.
    const RecoilSteps steps = EncodeRecoilSteps(8, shots);
    std::memcpy(entry.steps, &steps, sizeof steps);
    return entry;
}

// The engine driven by hand: buttons by slot, time moved forward with Tick.
class EngineTest : public ::testing::Test {
  protected:
    EngineTest() : settings(DefaultMouseSettings()) {}
    ProfileSettings& Profile() { return settings.Profiles[0]; }

    void Start(EngineOptions options = {}) {
        // The clock is reset before the engine is built, so events emitted while the settings are
        // applied are stamped 0.
        out.now = 0;
        engine = std::make_unique<HelperEngine>(options, out);
        engine->UseSettings(settings);
        // What UseSettings emitted is cleared, so a test sees only what follows. Logs are kept,
        // and the firmware test below builds its own engine to count them from the start.
        out.events.clear();
        out.levels.clear();
        out.states.clear();
    }
    void Feed(uint16_t type, uint16_t code, int32_t value) { engine->Input({type, code, value}, out.now); }
    void Button(int slot, bool down) {
        // The slot is looked up in the default button map. A press and its frame end go in as two
        // events, just as the source would send them.
        Feed(EV_KEY, DefaultButtonMap().codes[static_cast<size_t>(slot)], down ? 1 : 0);
        Feed(EV_SYN, SYN_REPORT, 0);
    }
    // Moves the clock to `ms`, running every timer that falls due on the way.
    void RunUntil(int64_t ms) {
        // NextDue gives the earliest pending timer or nothing. Timers that a Tick schedules at or
        // before ms also run in this loop, each at its own due time.
        while (auto due = engine->NextDue()) {
            if (*due > ms) {
                break;
            }
            // The clock is set to the due time before Tick, so the events the timer emits carry
            // that time.
            out.now = *due;
            engine->Tick(*due);
        }
        out.now = ms;
    }

    MouseSettings settings;
    Recorder out;
    std::unique_ptr<HelperEngine> engine;
};

// The same key appears as device code 20 in the macro events below.
constexpr uint16_t kA = KEY_A;  // device key code 20

TEST_F(EngineTest, HeldFunctionsHoldTheirButtonOrKeyForAsLongAsTheButtonIsHeld) {
    const struct {
        int function;
        uint16_t code;
    } cases[] = {{160, BTN_LEFT},     {161, BTN_RIGHT},     {162, BTN_MIDDLE}, {163, BTN_SIDE},
                 {164, BTN_EXTRA},    {192, KEY_PLAYPAUSE}, {198, KEY_MUTE},   {202, KEY_MAIL},
                 {224, KEY_HOMEPAGE}, {230, KEY_BOOKMARKS}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.function);
        Profile().ButtonAssigned[4] = Entry(c.function);
        Start();
        Button(4, true);
        // Releasing at 500 ms shows that the press lasts as long as the button, with no timer of
        // its own.
        out.now = 500;
        Button(4, false);
        EXPECT_EQ(out.events, (std::vector<Timed>{{0, EV_KEY, c.code, 1},
                                                  {0, EV_SYN, SYN_REPORT, 0},
                                                  {500, EV_KEY, c.code, 0},
                                                  {500, EV_SYN, SYN_REPORT, 0}}));
        // Once released, a held function leaves no timer behind.
        EXPECT_FALSE(engine->NextDue());
    }
}

TEST_F(EngineTest, FunctionsWithNothingToDoHereEmitNothing) {
    // Neither the press nor the release of these functions emits anything, not even an empty
    // frame.
    for (int function : {171, 168, 212, 214, 215}) {
        SCOPED_TRACE(function);
        Profile().ButtonAssigned[4] = Entry(function);
        Start();
        Button(4, true);
        Button(4, false);
        EXPECT_TRUE(out.events.empty());
    }
}

// Key A down, 50 ms, up, 10 ms: one pass takes 60 ms.
const std::vector<MacroEvent> kTapA = {{20, 0, 1}, {255, 0, 50}, {20, 0, 0}, {255, 0, 10}};

// Mode 0 plays once, 1 plays `times` passes, 2 repeats while held, 3 repeats until the next press,
// and any other mode plays once. Each pass lasts 60 ms. In "while held", the release at 130 cuts
// the third pass, so A comes up at 130 instead of 170.
TEST_F(EngineTest, MacroRepeatModesPlayThePassesTheModeAsksFor) {
    struct Step {
        int64_t at;
        bool down;
    };
    const struct {
        const char* name;
        int mode;
        int times;
        std::vector<Step> buttons;
        std::vector<int64_t> downs;  // when A went down; it comes up 50 ms later unless stopped
        std::vector<int64_t> ups;
    } cases[] = {
        {"once", 0, 0, {{0, true}, {5, false}}, {0}, {50}},
        {"once ignores a press while playing",
         0,
         0,
         {{0, true}, {5, false}, {20, true}, {25, false}},
         {0},
         {50}},
        {"count", 1, 3, {{0, true}, {5, false}}, {0, 60, 120}, {50, 110, 170}},
        {"count 0 plays once", 1, 0, {{0, true}, {5, false}}, {0}, {50}},
        {"while held stops at release", 2, 0, {{0, true}, {130, false}}, {0, 60, 120}, {50, 110, 130}},
        {"toggle stops at the next press",
         3,
         0,
         {{0, true}, {5, false}, {150, true}, {155, false}},
         {0, 60, 120},
         {50, 110, 150}},
        {"unknown mode plays once", 9, 0, {{0, true}, {5, false}}, {0}, {50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Profile().ButtonAssigned[3] = Entry(kFuncMacro, kTapA, c.mode, c.times);
        Start();
        for (const Step& step : c.buttons) {
            // Due timers run up to each step's time first, so the button changes at exactly that
            // time.
            RunUntil(step.at);
            Button(3, step.down);
        }
        RunUntil(1000);
        std::vector<int64_t> downs, ups;
        // Every key the macro emits must be A. Each event is filed by its value into downs or ups.
        for (const Timed& e : out.Keys()) {
            ASSERT_EQ(e.code, kA);
            (e.value ? downs : ups).push_back(e.at);
        }
        EXPECT_EQ(downs, c.downs);
        EXPECT_EQ(ups, c.ups);
        // Whatever the mode, nothing may stay scheduled once the macro has stopped.
        EXPECT_FALSE(engine->NextDue()) << "the macro must have stopped";
    }
}

// Seven macro events give six key changes, because the key with no counterpart emits nothing. With
// no delays all of them come at 0 ms, each closed by its own frame.
TEST_F(EngineTest, MacroEventsBecomeKeysAndPointerButtonsEachInItsOwnFrame) {
    // Mouse bits 1 and 16 (left, forward), a key with no counterpart (29), Shift.
    Profile().ButtonAssigned[3] = Entry(
        kFuncMacro, {{131, 0, 1}, {1, 0, 1}, {1, 0, 0}, {29, 0, 1}, {16, 0, 1}, {16, 0, 0}, {131, 0, 0}});
    Start();
    Button(3, true);
    EXPECT_EQ(out.events, (std::vector<Timed>{{0, EV_KEY, KEY_LEFTSHIFT, 1},
                                              {0, EV_SYN, SYN_REPORT, 0},
                                              {0, EV_KEY, BTN_LEFT, 1},
                                              {0, EV_SYN, SYN_REPORT, 0},
                                              {0, EV_KEY, BTN_LEFT, 0},
                                              {0, EV_SYN, SYN_REPORT, 0},
                                              {0, EV_KEY, BTN_EXTRA, 1},
                                              {0, EV_SYN, SYN_REPORT, 0},
                                              {0, EV_KEY, BTN_EXTRA, 0},
                                              {0, EV_SYN, SYN_REPORT, 0},
                                              {0, EV_KEY, KEY_LEFTSHIFT, 0},
                                              {0, EV_SYN, SYN_REPORT, 0}}));
}

TEST_F(EngineTest, ALateTickDelaysTheMacroButNeverShortensItsNextDelay) {
    Profile().ButtonAssigned[3] = Entry(kFuncMacro, kTapA);
    Start();
    Button(3, true);
    // The timer was due at 50 ms. The late Tick releases A at 80, and the trailing 10 ms delay
    // then ends the pass with no further keys.
    out.now = 80;  // the timer fired 30 ms late
    engine->Tick(80);
    RunUntil(1000);
    EXPECT_EQ(out.Keys(), (std::vector<Timed>{{0, EV_KEY, kA, 1}, {80, EV_KEY, kA, 0}}));
    EXPECT_FALSE(engine->NextDue());
    Profile().ButtonAssigned[3] =
        Entry(kFuncMacro, {{20, 0, 1}, {255, 0, 50}, {20, 0, 0}, {255, 0, 50}, {47, 0, 1}});
    Start();
    Button(3, true);
    out.now = 70;
    engine->Tick(70);
    RunUntil(1000);
    EXPECT_EQ(out.Keys().at(2), (Timed{120, EV_KEY, KEY_B, 1})) << "50 ms after the late release";
}

TEST_F(EngineTest, AMacroThatEndsWithKeysDownReleasesThem) {
    // Mode 2 repeats while held, and each 40 ms pass presses A again without releasing it.
    Profile().ButtonAssigned[3] = Entry(kFuncMacro, {{20, 0, 1}, {255, 0, 40}}, 2);
    Start();
    Button(3, true);
    RunUntil(100);
    Button(3, false);
    // A is pressed only once across all passes, and releasing the button lets go of A at 100 ms.
    EXPECT_EQ(out.Keys(), (std::vector<Timed>{{0, EV_KEY, kA, 1}, {100, EV_KEY, kA, 0}}));
}

TEST_F(EngineTest, ARepeatingMacroWithoutDelaysPausesBetweenPasses) {
    Profile().ButtonAssigned[3] = Entry(kFuncMacro, {{20, 0, 1}, {20, 0, 0}}, 2);
    Start();
    Button(3, true);
    RunUntil(35);
    // Each pass here has no delay, yet passes still start 10 ms apart: 4 passes of 2 key events by
    // 35 ms.
    EXPECT_EQ(out.Keys().size(), 8u) << "passes at 0, 10, 20 and 30 ms";
    // Releasing ends the repeat, so nothing is left scheduled.
    Button(3, false);
}

TEST_F(EngineTest, GameKeysWithoutStoredEventsPlayTheirBuiltInMacro) {
    Profile().ButtonAssigned[2] = Entry(172);  // "M", 30 ms
    Start();
    Button(2, true);
    // The built-in macro plays out in full even though the button is released at once.
    Button(2, false);
    RunUntil(100);
    EXPECT_EQ(out.Keys(), (std::vector<Timed>{{0, EV_KEY, KEY_M, 1}, {30, EV_KEY, KEY_M, 0}}));
}

TEST_F(EngineTest, DoubleClickIsTwoLeftClicks) {
    // The two clicks come 20 ms apart, each with its press and release in the same ms.
    Profile().ButtonAssigned[2] = Entry(165);
    Start();
    Button(2, true);
    RunUntil(100);
    EXPECT_EQ(out.Keys(), (std::vector<Timed>{{0, EV_KEY, BTN_LEFT, 1},
                                              {0, EV_KEY, BTN_LEFT, 0},
                                              {20, EV_KEY, BTN_LEFT, 1},
                                              {20, EV_KEY, BTN_LEFT, 0}}));
}

TEST_F(EngineTest, RecoilHoldsTheLeftButtonAndMovesByEachShotAfterItsDelay) {
    // Each shot is a delay and a move. The second shot has no delay, so both moves come at 100 ms,
    // and the vertical move is negated on output.
    const std::vector<RecoilShot> shots = {{100, -3, -7}, {0, 50, -50}};
    const struct {
        const char* name;
        int mode;
        int64_t releaseAt;
        std::vector<int64_t> moveTimes;
    } cases[] = {
        {"once: the click stays held after the last shot", 0, 450, {100, 100}},
        {"while held: the shots repeat until release", 2, 250, {100, 100, 200, 200}},
        {"toggle loops like while held", 3, 250, {100, 100, 200, 200}},
        {"released before the first shot", 2, 50, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Profile().ButtonAssigned[5] = RecoilEntry(shots, c.mode);
        Start();
        Button(5, true);
        RunUntil(c.releaseAt);
        Button(5, false);
        RunUntil(2000);
        EXPECT_EQ(out.Keys(),
                  (std::vector<Timed>{{0, EV_KEY, BTN_LEFT, 1}, {c.releaseAt, EV_KEY, BTN_LEFT, 0}}));
        std::vector<int64_t> times;
        std::vector<std::pair<int, int>> moves;
        for (size_t i = 0; i < out.events.size(); ++i) {
            const Timed& e = out.events[i];
            // Each horizontal move is paired with the event right after it as its vertical part,
            // so the horizontal move must never be the last event.
            if (e.type == EV_REL && e.code == REL_X) {
                times.push_back(e.at);
                ASSERT_LT(i + 1, out.events.size());
                moves.push_back({e.value, out.events[i + 1].value});
            }
        }
        EXPECT_EQ(times, c.moveTimes);
        for (size_t i = 0; i < moves.size(); ++i) {
            EXPECT_EQ(moves[i], (i % 2 == 0 ? std::pair{-3, 7} : std::pair{50, 50})) << "down is positive";
        }
        // After the release no shot stays scheduled, even in the looping modes.
        EXPECT_FALSE(engine->NextDue());
    }
}

TEST_F(EngineTest, LevelFunctionsStepOverLevelsThatAreOffAndReportTheChange) {
    // Levels 0..3 on (600, 1200, 2000, 3000), 4..6 off.
    const int values[kLevelCount] = {1, 2, 3, 4, 0, 0, 0};
    const struct {
        int function;
        int start;
        int expected;  // -1: no change, nothing reported
    } cases[] = {{208, 1, 2}, {208, 3, -1}, {209, 2, 1}, {209, 0, -1}, {210, 3, 0}, {210, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.function << " from " << c.start);
        std::copy(std::begin(values), std::end(values), Profile().DPI_Value);
        Profile().DPI_Cur = c.start;
        Profile().ButtonAssigned[3] = Entry(c.function);
        Start();
        Button(3, true);
        Button(3, false);
        if (c.expected < 0) {
            EXPECT_TRUE(out.levels.empty());
            EXPECT_EQ(engine->Level(), c.start);
        } else {
            // A change is reported as the pair profile slot 0 and new level.
            EXPECT_EQ(out.levels, (std::vector<std::pair<int, int>>{{0, c.expected}}));
            EXPECT_EQ(engine->Level(), c.expected);
        }
        // Level functions emit no key or button events.
        EXPECT_TRUE(out.Keys().empty());
    }
}

TEST_F(EngineTest, ALevelChangeReportsTheSlotOfTheProfileInUse) {
    // With three profiles in use and profile 2 applied, its level 0 rises to 1 and the report
    // carries slot 2.
    settings.Totle = 3;
    settings.Active = 2;
    settings.Profiles[2].DPI_Cur = 0;
    Start();
    Button(3, true);  // default: level up
    EXPECT_EQ(out.levels, (std::vector<std::pair<int, int>>{{2, 1}}));
}

TEST_F(EngineTest, MotionIsScaledByLevelSpeedAndAccelerationWithoutDrift) {
    const struct {
        const char* name;
        int level;  // resolution index of the current level
        int speed;
        int enhance;
        std::vector<int32_t> input;
        int32_t expected;
    } cases[] = {
        {"reference resolution moves one to one", 0, 5, 0, {7, -3, 1}, 5},
        {"600 of 1600: fractions are carried", 1, 5, 0, std::vector<int32_t>(1000, 1), 375},
        {"carried both ways", 1, 5, 0, {3, -3, 3, -3, 3, -3}, 0},
        {"7000 at speed 10", 7, 10, 0, {4}, 35},
        {"speed 1 slows to a fifth", 0, 1, 0, std::vector<int32_t>(10, 1), 2},
        {"acceleration doubles fast reports", 0, 5, 1, {20}, 40},
        {"acceleration scales with the report", 0, 5, 1, {10}, 15},
        {"acceleration leaves slow reports nearly unchanged", 0, 5, 1, {1}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Profile().DPI_Cur = 0;
        Profile().DPI_Value[0] = c.level;
        Profile().Mouse_Speed = c.speed;
        Profile().mouse_enhance = c.enhance;
        Start();
        for (int32_t v : c.input) {
            Feed(EV_REL, REL_X, v);
            // The vertical axis gets the negated input and must come out as the negated sum, so
            // both axes scale alike.
            Feed(EV_REL, REL_Y, -v);
            Feed(EV_SYN, SYN_REPORT, 0);
        }
        EXPECT_EQ(out.Sum(REL_X), c.expected);
        EXPECT_EQ(out.Sum(REL_Y), -c.expected);
    }
}

TEST_F(EngineTest, TheReferenceResolutionIsAnOption) {
    Profile().DPI_Cur = 0;
    Profile().DPI_Value[0] = 2;  // 1200
    EngineOptions options;
    options.referenceDpi = 800;
    Start(options);
    Feed(EV_REL, REL_X, 10);
    // A 1200 level over a reference of 800 gives a gain of 1.5, so 10 becomes 15.
    EXPECT_EQ(out.Sum(REL_X), 15);
}

TEST_F(EngineTest, SniperUsesTheLowestLevelOnlyWhileHeld) {
    Profile().DPI_Cur = 3;       // 3000
    Profile().DPI_Value[0] = 0;  // off: the lowest level on is 1200
    Profile().ButtonAssigned[4] = Entry(211);
    Start();
    Button(4, true);
    // While sniper is held the gain uses the lowest level that is on.
    EXPECT_DOUBLE_EQ(engine->PointerGain(), 1200.0 / 1600);
    Button(4, false);
    EXPECT_DOUBLE_EQ(engine->PointerGain(), 3000.0 / 1600);
    // Sniper changes only the gain, never the level, so nothing is reported to the app.
    EXPECT_TRUE(out.levels.empty());
}

// One physical detent as the source reports it: a high-resolution wheel in
// eight steps of 15 units, then its own normal notch (which must be ignored);
// a plain wheel as one notch.
void FeedDetent(const std::function<void(uint16_t, uint16_t, int32_t)>& feed, bool hiRes, int direction) {
    // A high-resolution detent is 8 × 15 = 120 units. The source's own notch comes before the last
    // step and must not add to the output.
    if (hiRes) {
        for (int step = 0; step < 8; ++step) {
            if (step == 7) {
                feed(EV_REL, REL_WHEEL, direction);
            }
            feed(EV_REL, REL_WHEEL_HI_RES, 15 * direction);
            feed(EV_SYN, SYN_REPORT, 0);
        }
    } else {
        feed(EV_REL, REL_WHEEL, direction);
        feed(EV_SYN, SYN_REPORT, 0);
    }
}

TEST_F(EngineTest, TheWheelKeepsEveryNotchAtEveryScrollSpeedInBothStreams) {
    // With 12 detents, 12 × speed / 3 = 4 × speed is whole for every speed from 1 to 10.
    constexpr int kDetents = 12;  // speed / 3 of them is always whole
    for (int speed = 1; speed <= 10; ++speed) {
        for (const int direction : {+1, -1}) {
            for (const bool hiRes : {true, false}) {
                SCOPED_TRACE(testing::Message() << "speed " << speed << (direction > 0 ? " up" : " down")
                                                << (hiRes ? ", high-resolution source" : ", plain source"));
                Profile().Scroll_Speed = speed;
                EngineOptions options;
                options.hiResWheel = hiRes;
                Start(options);
                for (int n = 1; n <= kDetents; ++n) {
                    FeedDetent([this](uint16_t t, uint16_t c, int32_t v) { Feed(t, c, v); }, hiRes,
                               direction);
                    // Never a notch behind what the detents so far are worth.
                    ASSERT_EQ(out.Sum(REL_WHEEL), direction * (n * speed / 3)) << "after detent " << n;
                }
                EXPECT_EQ(out.Sum(REL_WHEEL), direction * kDetents * speed / 3);
                // A high-resolution source gets 120 high-resolution units for each emitted notch.
                // A plain source gets none.
                EXPECT_EQ(out.Sum(REL_WHEEL_HI_RES), hiRes ? 120 * out.Sum(REL_WHEEL) : 0);
                const bool anyHiRes = std::any_of(out.events.begin(), out.events.end(), [](const Timed& e) {
                    return e.type == EV_REL && e.code == REL_WHEEL_HI_RES;
                });
                EXPECT_EQ(anyHiRes, hiRes);
            }
        }
    }
}

TEST_F(EngineTest, TheNormalNotchFollowsTheScaledHighResolutionSumBothWays) {
    // Speed 3 leaves the units unscaled, so each notch follows the running sum divided by 120, cut
    // toward zero.
    Profile().Scroll_Speed = 3;
    EngineOptions options;
    options.hiResHWheel = true;  // the vertical wheel is plain
    Start(options);
    const struct {
        int32_t units;
        int32_t notchesSoFar;
    } steps[] = {{100, 0}, {30, 1}, {-20, 0}, {-120, 0}, {-115, -1}, {250, 1}};
    for (const auto& step : steps) {
        Feed(EV_REL, REL_HWHEEL_HI_RES, step.units);
        Feed(EV_REL, REL_HWHEEL, 5);  // the source's own notches of that wheel count for nothing
        Feed(EV_SYN, SYN_REPORT, 0);
        EXPECT_EQ(out.Sum(REL_HWHEEL), step.notchesSoFar) << "after " << step.units;
    }
    // Speed 3 leaves the plain vertical wheel's 2 notches at 2.
    Feed(EV_REL, REL_WHEEL, 2);
    Feed(EV_REL, REL_WHEEL_HI_RES, 240);  // a plain wheel's stray high-resolution event
    EXPECT_EQ(out.Sum(REL_WHEEL), 2);
    EXPECT_EQ(out.Sum(REL_WHEEL_HI_RES), 0);
}

TEST_F(EngineTest, PageScrollTapsAPageKeyPerDetentFromEitherKindOfWheel) {
    for (const bool hiRes : {true, false}) {
        SCOPED_TRACE(hiRes ? "high-resolution source" : "plain source");
        // In page mode each detent becomes a page key tap instead of wheel motion. Downward (−1)
        // detents tap page down and upward ones tap page up.
        Profile().scroll_page = 1;
        EngineOptions options;
        options.hiResWheel = hiRes;
        Start(options);
        for (int i = 0; i < 2; ++i) {
            FeedDetent([this](uint16_t t, uint16_t c, int32_t v) { Feed(t, c, v); }, hiRes, -1);
        }
        FeedDetent([this](uint16_t t, uint16_t c, int32_t v) { Feed(t, c, v); }, hiRes, +1);
        // No wheel motion is emitted in either stream while page scroll is on.
        EXPECT_EQ(out.Sum(REL_WHEEL), 0);
        EXPECT_EQ(out.Sum(REL_WHEEL_HI_RES), 0);
        EXPECT_EQ(out.Keys(), (std::vector<Timed>{{0, EV_KEY, KEY_PAGEDOWN, 1},
                                                  {0, EV_KEY, KEY_PAGEDOWN, 0},
                                                  {0, EV_KEY, KEY_PAGEDOWN, 1},
                                                  {0, EV_KEY, KEY_PAGEDOWN, 0},
                                                  {0, EV_KEY, KEY_PAGEUP, 1},
                                                  {0, EV_KEY, KEY_PAGEUP, 0}}));
    }
}

TEST_F(EngineTest, ButtonsNoSlotNamesPassThroughAndFramesFollowTheSource) {
    Profile().DPI_Cur = 0;
    Profile().DPI_Value[0] = 0;  // the reference resolution
    Start();
    // BTN_TASK is in no slot of the default map, so it passes through unchanged.
    Feed(EV_KEY, BTN_TASK, 1);
    // The scan event is not passed on, as the expected output shows.
    Feed(EV_MSC, MSC_SCAN, 90001);
    Feed(EV_REL, REL_X, 2);
    Feed(EV_SYN, SYN_REPORT, 0);
    Feed(EV_SYN, SYN_REPORT, 0);  // an empty frame stays empty
    Feed(EV_KEY, BTN_TASK, 0);
    Feed(EV_SYN, SYN_REPORT, 0);
    // The source's frames are kept, but a frame that would carry nothing is not emitted.
    EXPECT_EQ(out.events, (std::vector<Timed>{{0, EV_KEY, BTN_TASK, 1},
                                              {0, EV_REL, REL_X, 2},
                                              {0, EV_SYN, SYN_REPORT, 0},
                                              {0, EV_KEY, BTN_TASK, 0},
                                              {0, EV_SYN, SYN_REPORT, 0}}));
}

TEST_F(EngineTest, NewSettingsReleaseWhatIsHeldAndStopMacros) {
    Profile().ButtonAssigned[3] = Entry(kFuncMacro, kTapA, 2);
    Start();
    Button(0, true);  // left held
    Button(3, true);  // A held by the macro
    // Applying settings again releases the macro's A first and the left button second, and stops
    // the macro's timer.
    engine->UseSettings(settings);
    EXPECT_EQ(
        out.Keys(),
        (std::vector<Timed>{
            {0, EV_KEY, BTN_LEFT, 1}, {0, EV_KEY, kA, 1}, {0, EV_KEY, kA, 0}, {0, EV_KEY, BTN_LEFT, 0}}));
    EXPECT_FALSE(engine->NextDue());
    // These releases belong to presses made under the old settings, so they emit nothing.
    Button(0, false);  // the releases of presses made before are not passed on
    Button(3, false);
    EXPECT_EQ(out.Keys().size(), 4u);
}

// After dropped events the source's real state decides: what it no longer
// holds is released as if its release had come, what it holds now is pressed.
TEST_F(EngineTest, AResyncHandlesLostReleasesAndPressesAsTheyWouldHaveBeen) {
    const std::vector<RecoilShot> shots = {{50, 0, -4}};
    const struct {
        const char* name;
        ButtonAssignment entry;  // of slot 3 (BTN_SIDE)
        bool slotHeld;           // the press before the drop
        bool taskHeld;           // BTN_TASK, which no slot plays, held before the drop
        // These are the codes the source reports as down at resync. Slot 3 plays 161, so a
        // BTN_SIDE still down means BTN_RIGHT is held.
        std::set<uint16_t> downNow;
        std::vector<uint16_t> heldAfter;
    } cases[] = {
        {"a macro playing while held stops", Entry(kFuncMacro, kTapA, 2), true, false, {}, {}},
        {"a recoil stops and lets go of its button", RecoilEntry(shots, 2), true, false, {}, {}},
        {"a held function is released", Entry(161), true, false, {}, {}},
        {"a button no slot plays is released", Entry(161), false, true, {}, {}},
        {"what is still down stays down",
         Entry(161),
         true,
         true,
         {BTN_SIDE, BTN_TASK},
         {BTN_RIGHT, BTN_TASK}},
        {"a lost press is made", Entry(161), false, false, {BTN_SIDE, BTN_TASK}, {BTN_RIGHT, BTN_TASK}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Profile().ButtonAssigned[3] = c.entry;
        Start();
        if (c.slotHeld) {
            Button(3, true);
        }
        if (c.taskHeld) {
            Feed(EV_KEY, BTN_TASK, 1);
            Feed(EV_SYN, SYN_REPORT, 0);
        }
        // Running to 130 ms lets the macro or recoil reach the middle of its play before events
        // are lost.
        RunUntil(130);
        // The callback answers, for each code the engine asks about, whether the source holds it
        // now.
        engine->Resync([&](uint16_t code) { return c.downNow.count(code) != 0; }, out.now);
        // BTN_RIGHT sorts before BTN_TASK in the Linux codes, matching the ascending order Held
        // gives.
        EXPECT_EQ(out.Held(), c.heldAfter);
        const size_t eventsAtResync = out.events.size();
        // Only when the slot's button is no longer down must every timer be gone and no later
        // event be emitted.
        if (c.downNow.count(BTN_SIDE) == 0) {
            EXPECT_FALSE(engine->NextDue()) << "nothing plays on";
            RunUntil(3000);
            EXPECT_EQ(out.events.size(), eventsAtResync);
        }
        // The release that does come later finds nothing more to let go of.
        Button(3, false);
        Feed(EV_KEY, BTN_TASK, 0);
        Feed(EV_SYN, SYN_REPORT, 0);
        EXPECT_TRUE(out.Held().empty());
    }
}

TEST_F(EngineTest, ASourceReleaseWithoutItsPressTakesNoHoldAMacroHas) {
    Profile().ButtonAssigned[3] = Entry(kFuncMacro, {{1, 0, 1}, {255, 0, 100}, {1, 0, 0}});  // left, 100 ms
    EngineOptions options;
    // The map lists seven distinct buttons in slot order, and BTN_LEFT is not one of them.
    options.buttons = *ParseButtonMap("task,right,middle,side,extra,forward,back");  // BTN_LEFT is no slot
    Start(options);
    Button(3, true);
    // The release arrives with no press seen before it, while the macro holds the left button for
    // its 100 ms.
    Feed(EV_KEY, BTN_LEFT, 0);  // pressed before the grab
    Feed(EV_SYN, SYN_REPORT, 0);
    // The left button stays held, because that release is not allowed to cancel the macro's hold.
    EXPECT_EQ(out.Held(), std::vector<uint16_t>{BTN_LEFT});
}

TEST_F(EngineTest, ADisplayHearsOfLevelSniperAndProfileChanges) {
    settings.Totle = 2;
    Profile().DPI_Cur = 1;  // 1200; level 0 is 600
    Profile().ButtonAssigned[3] = Entry(208);
    Profile().ButtonAssigned[4] = Entry(211);
    Profile().ButtonAssigned[5] = Entry(213);
    settings.Profiles[1].DPI_Cur = 2;  // 2000
    Start();
    // Read from the expected values, the state holds the profile slot, the level, its resolution
    // and whether sniper is on.
    EXPECT_EQ(engine->State(), (EngineState{0, 1, 1200, false}));
    Button(3, true);
    Button(3, false);
    Button(4, true);
    Button(4, false);
    Button(5, true);
    EXPECT_EQ(out.states,
              (std::vector<EngineState>{
                  {0, 2, 2000, false}, {0, 2, 600, true}, {0, 2, 2000, false}, {1, 2, 2000, false}}));
    // Of these four changes only the level step reaches the level reports.
    EXPECT_EQ(out.levels, (std::vector<std::pair<int, int>>{{0, 2}})) << "the app hears of levels only";
}

TEST_F(EngineTest, AButtonAndAMacroHoldingTheSameButtonReleaseItOnlyWhenBothLetGo) {
    Profile().ButtonAssigned[3] = Entry(kFuncMacro, {{1, 0, 1}, {255, 0, 100}, {1, 0, 0}});
    Start();
    Button(0, true);
    Button(3, true);
    Button(0, false);
    // The macro's press of the already held left button and the button's release both emit
    // nothing, because the macro still holds it.
    EXPECT_EQ(out.Keys(), (std::vector<Timed>{{0, EV_KEY, BTN_LEFT, 1}}));
    RunUntil(100);
    // The left button comes up only when the macro's 100 ms delay ends.
    EXPECT_EQ(out.Keys().back(), (Timed{100, EV_KEY, BTN_LEFT, 0}));
}

TEST_F(EngineTest, NextProfileTakesTheNextProfileInUseAndWrapsAround) {
    settings.Totle = 2;
    settings.Profiles[0].ButtonAssigned[4] = Entry(213);
    settings.Profiles[1].ButtonAssigned[4] = Entry(213);
    // Slot 5 plays 161 only in profile 1, which proves the switch took the next profile's
    // assignments.
    settings.Profiles[1].ButtonAssigned[5] = Entry(161);
    Start();
    Button(4, true);
    Button(4, false);
    EXPECT_EQ(engine->ProfileSlot(), 1);
    Button(5, true);
    EXPECT_EQ(out.Keys(), (std::vector<Timed>{{0, EV_KEY, BTN_RIGHT, 1}}));
    Button(5, false);
    // Pressing next profile in the last profile in use wraps back to slot 0.
    Button(4, true);
    EXPECT_EQ(engine->ProfileSlot(), 0);
}

TEST_F(EngineTest, WhatOnlyFirmwareCanDoIsLoggedOnceARun) {
    // The engine is built here without Start, so the log lines counted include those written when
    // the settings are first applied.
    engine = std::make_unique<HelperEngine>(EngineOptions{}, out);
    engine->UseSettings(settings);
    engine->UseSettings(settings);
    const auto firmwareLines = std::count_if(out.logs.begin(), out.logs.end(), [](const std::string& line) {
        return line.find("report rate") != std::string::npos && line.find("not applied") != std::string::npos;
    });
    // Applying the settings twice still logs the line about settings that firmware alone applies
    // only once.
    EXPECT_EQ(firmwareLines, 1);
}

TEST(OutputCodesTest, EveryRecordableKeyHasALinuxKeyTheOutputDeviceCanSend) {
    const auto enabled = OutputKeyCodes();
    for (const DeviceKey& key : DeviceKeyTable()) {
        const uint16_t code = LinuxCodeOfEventCode(key.code);
        // Every device key with a virtual key, except 0xFB, must map to a Linux key.
        if (key.vk != 0 && key.vk != 0xFB) {  // 0xFB ("DPad NW") is no keyboard key
            EXPECT_NE(LinuxKeyOfDeviceKey(key.code), 0) << "device key " << int(key.code);
        }
        if (code != 0) {
            // binary_search requires OutputKeyCodes to be sorted, and every mapped code must be
            // among the keys the output device enables.
            EXPECT_TRUE(std::binary_search(enabled.begin(), enabled.end(), code)) << "code " << code;
        }
    }
    // Every function code from 0 to 255 that maps to a key must also be enabled.
    for (int function = 0; function < 256; ++function) {
        if (const uint16_t key = LinuxKeyOfFunction(function); key != 0) {
            EXPECT_TRUE(std::binary_search(enabled.begin(), enabled.end(), key)) << "function " << function;
        }
    }
}

TEST(ButtonMapTest, ParsesSevenDistinctButtonsByNameOrCode) {
    const struct {
        const char* text;
        // A map needs exactly seven distinct buttons, given by name or by numeric code. A repeated
        // button, an unknown name or a number that is refused makes the whole text fail.
        bool ok;
    } cases[] = {{"left,right,middle,side,extra,forward,back", true},
                 {"left,right,middle,extra,side,back,forward", true},
                 {"left,right,middle,side,extra,forward,279", true},
                 {"left,right,middle,side,extra,forward", false},
                 {"left,right,middle,side,extra,forward,back,task", false},
                 {"left,left,middle,side,extra,forward,back", false},
                 {"left,right,middle,side,extra,forward,thumb", false},
                 {"left,right,middle,side,extra,forward,30", false},
                 {"", false}};
    for (const auto& c : cases) {
        const auto map = ParseButtonMap(c.text);
        EXPECT_EQ(map.has_value(), c.ok) << c.text;
        // The numeric case is left out of the round trip. Every other accepted text must print
        // back exactly as it was given.
        if (map && c.ok && std::string(c.text).find("279") == std::string::npos) {
            EXPECT_EQ(ButtonMapText(*map), c.text);
        }
    }
    // Slots count from 0, so side in the fifth position is slot 4.
    EXPECT_EQ(ParseButtonMap("left,right,middle,extra,side,back,forward")->SlotOf(BTN_SIDE), 4);
}

}  // namespace
}  // namespace zv::helper
