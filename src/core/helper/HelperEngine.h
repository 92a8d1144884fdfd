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
//   wheel gain = Scroll_Speed / 3 (default 3: unchanged), also carried; with
//   scroll_page on, each detent of the vertical wheel taps Page Up / Page Down.
//   What only the mouse's firmware can do (report rate, lift-off distance,
//   lighting, double-click speed, the on-screen display) is logged once.

#include <array>
#include <cstdint>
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

class EngineOutput {
  public:
    virtual ~EngineOutput() = default;
    // One event of the output device; the engine ends each frame with EV_SYN.
    virtual void Emit(uint16_t type, uint16_t code, int32_t value) = 0;
    // The resolution level of a profile slot changed (tell the app: 1286).
    virtual void LevelChanged(int profileSlot, int level) = 0;
    virtual void Log(std::string_view line) = 0;
};

inline constexpr int kDefaultReferenceDpi = 1600;

struct EngineOptions {
    int referenceDpi = kDefaultReferenceDpi;
    ButtonMap buttons = DefaultButtonMap();
};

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

    // Releases every key and button the engine holds and stops every macro.
    void ReleaseAll();

    int ProfileSlot() const { return slot_; }
    int Level() const { return level_; }
    double PointerGain() const { return pointerGain_; }

  private:
    struct Player {
        const ButtonPlan* plan = nullptr;
        bool running = false;
        size_t next = 0;
        int64_t due = 0;
        int64_t passStart = 0;
        int passesLeft = 0;  // -1: until stopped
        std::array<uint16_t, 32> held{};  // what this macro holds down
        int heldCount = 0;
    };

    void UseProfile(int slot, bool log = true);
    void ButtonEvent(int button, bool pressed, int64_t nowMs);
    void Motion(uint16_t code, int32_t value);
    void Wheel(uint16_t code, int32_t value);
    void SetLevel(int level);
    int StepLevel(int direction, bool wrap) const;
    void UpdateGains();
    void Start(int button, int64_t nowMs);
    void Stop(int button);
    void Run(int button, int64_t nowMs);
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
    std::array<uint8_t, 0x300> holds_{};  // how many reasons hold each key down
    double pointerGain_ = 1.0;
    double wheelGain_ = 1.0;
    bool accelerate_ = false;
    bool pageScroll_ = false;
    double restX_ = 0, restY_ = 0, restWheel_ = 0, restHWheel_ = 0, restWheelHiRes_ = 0, restHWheelHiRes_ = 0;
    bool pending_ = false;  // events emitted since the last EV_SYN
    bool firmwareLogged_ = false;
};

}  // namespace zv::helper
