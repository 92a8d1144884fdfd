#pragma once
// The device helper's engine: the applied settings and the mouse's input
// events go in; the events of the output device, level changes and log lines
// come out, and NextDue() says when Tick() must run next. Time is whatever the
// caller passes in (milliseconds of a steady clock), so tests drive it by hand.
//
// Motion and wheel, per profile:
//   pointer gain = level resolution / reference resolution * Mouse_Speed / 5
//   (a level that is off, or a profile with no level on, counts as the
//   reference); with mouse_enhance on, a report of n counts on an axis moves
//   1 + min(n, 20) / 20 times as far (at most twice). Fractions are carried to
//   the next report, per axis, so slow motion is not lost and nothing drifts.
//   wheel gain = Scroll_Speed / 3 (default 3: unchanged), carried exactly (in
//   integers, so no notch is lost to rounding). A wheel the source reports in
//   high resolution is scaled in that stream, and the normal notches are
//   derived from the scaled sum: one each time it crosses a multiple of 120
//   (away from or back towards zero), so both streams always agree; the
//   source's own normal notches of that wheel are ignored. A wheel without
//   high resolution is scaled in the normal stream and sends no high-resolution
//   events. With scroll_page on, each detent of the vertical wheel taps Page Up
//   / Page Down instead (a detent of a high-resolution wheel: 120 units).
//   What only the mouse's firmware can do (report rate, lift-off distance,
//   lighting, double-click speed, the on-screen display) is logged once.

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/helper/ButtonMap.h"
#include "core/helper/ButtonPlan.h"
#include "core/settings/MouseSettings.h"

namespace zv::helper {

struct InputEvent {
    uint16_t type;
    uint16_t code;
    int32_t value;
};

// What an on-screen display shows of the engine.
struct EngineState {
    int profileSlot = 0;
    int level = 0;       // the level in use (0..6); sniper does not change it
    int resolution = 0;  // what the pointer moves at now: the level's, the sniper's, or the reference
    bool sniper = false;
    bool operator==(const EngineState&) const = default;
};

class EngineOutput {
  public:
    virtual ~EngineOutput() = default;
    // One event of the output device; the engine ends each frame with EV_SYN.
    virtual void Emit(uint16_t type, uint16_t code, int32_t value) = 0;
    // The resolution level of a profile slot changed (tell the app: 1286).
    virtual void LevelChanged(int profileSlot, int level) = 0;
    // A button changed what a display shows: the level (up, down, cycle),
    // sniper held or let go, the next profile. Not called for UseSettings.
    virtual void StateChanged(const EngineState&) {}
    virtual void Log(std::string_view line) = 0;
};

inline constexpr int kDefaultReferenceDpi = 1600;

// High-resolution wheel units per detent (REL_WHEEL_HI_RES).
inline constexpr int kHiResPerNotch = 120;

struct EngineOptions {
    int referenceDpi = kDefaultReferenceDpi;
    ButtonMap buttons = DefaultButtonMap();
    // Whether the source mouse reports its vertical (REL_WHEEL_HI_RES) and its
    // horizontal (REL_HWHEEL_HI_RES) wheel in high resolution. The output
    // device should declare a high-resolution wheel exactly where these are
    // set: the engine sends high-resolution events only for such a wheel.
    bool hiResWheel = false;
    bool hiResHWheel = false;
};

// Whether key or button `code` is down on the source now.
using KeyIsDown = std::function<bool(uint16_t code)>;

class HelperEngine {
  public:
    // Starts with the default settings until UseSettings is called.
    HelperEngine(EngineOptions options, EngineOutput& output);

    // Takes the profile the app last applied (Active) into use. Everything the
    // engine holds down is released first, and running macros stop, so a
    // new profile never inherits a stuck key.
    void UseSettings(const MouseSettings& settings);

    void Input(const InputEvent& event, int64_t nowMs);
    void Tick(int64_t nowMs);
    std::optional<int64_t> NextDue() const;

    // After the source dropped events (SYN_DROPPED), with the source's real
    // key state (its EVIOCGKEY bits; every code below 0x300 is asked): each
    // button or key the engine believes down that isDown denies is handled
    // exactly as its release (a macro playing while held stops, a recoil stops
    // and lets its button go, a held key is released), then each one isDown
    // reports that the engine believes up is handled as its press, as
    // libevdev's sync reports both. Motion and wheel rests are left alone.
    void Resync(const KeyIsDown& isDown, int64_t nowMs);

    // Releases every key and button the engine holds and stops every macro
    // (the source went away); sniper ends.
    void ReleaseAll();

    int ProfileSlot() const { return slot_; }
    int Level() const { return level_; }
    double PointerGain() const { return pointerGain_; }
    EngineState State() const { return {slot_, level_, resolution_, sniper_}; }

  private:
    struct Player {
        const ButtonPlan* plan = nullptr;
        bool running = false;
        size_t next = 0;
        int64_t due = 0;
        int64_t passStart = 0;
        int passesLeft = 0;               // -1: until stopped
        std::array<uint16_t, 32> held{};  // what this macro holds down
        int heldCount = 0;
    };

    // A wheel's carried state: rest in 1/kScrollUnity input units, and for a
    // high-resolution wheel the scaled units and the normal notches sent.
    struct WheelAxis {
        int64_t rest = 0;
        int64_t hiResSent = 0;
        int64_t notchesSent = 0;
    };
    static constexpr size_t kKeyCodes = 0x300;

    void UseProfile(int slot, bool log = true);
    void ButtonEvent(int button, bool pressed, int64_t nowMs);
    void SourceKey(uint16_t code, bool pressed);
    void Motion(uint16_t code, int32_t value);
    void Wheel(uint16_t code, int32_t value);
    int32_t ScaleWheel(int32_t value, int64_t& rest) const;
    void PageScroll(int32_t value, bool hiRes);
    void SetLevel(int level);
    int StepLevel(int direction, bool wrap) const;
    void UpdateGains();
    void Start(int button, int64_t nowMs);
    void Stop(int button);
    void Run(int button, int64_t nowMs);
    void ReleaseHeld();
    void SetSniper(bool on);
    void Press(uint16_t code);
    void Release(uint16_t code);
    void Frame();

    EngineOptions options_;
    EngineOutput& out_;
    MouseSettings settings_{};
    int slot_ = 0;
    int level_ = 0;
    bool sniper_ = false;
    std::array<ButtonPlan, kShownButtonCount> plans_{};
    std::array<Player, kShownButtonCount> players_{};
    std::array<bool, kShownButtonCount> down_{};
    std::bitset<kKeyCodes> sourceHeld_;       // keys and buttons of no slot the source holds (passed on)
    std::array<uint8_t, kKeyCodes> holds_{};  // how many reasons hold each key down
    double pointerGain_ = 1.0;
    int resolution_ = 0;
    int scrollSpeed_ = 0;
    bool accelerate_ = false;
    bool pageScroll_ = false;
    double restX_ = 0, restY_ = 0;
    WheelAxis wheel_, hWheel_;
    int64_t pageUnits_ = 0;  // source wheel units (120 a detent) since the profile began
    int64_t pagesSent_ = 0;
    bool pending_ = false;  // events emitted since the last EV_SYN
    bool firmwareLogged_ = false;
};

}  // namespace zv::helper
