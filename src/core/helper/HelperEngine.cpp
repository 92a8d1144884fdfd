/*
 * Sits between the grabbed source mouse and an output device. Input takes each source event: it
 * scales motion and wheel by the active profile's gains, sends slot buttons to their plans and
 * passes other keys through. Every emitted event sets pending_, so Frame closes a group with a
 * single SYN_REPORT. Macro and recoil players advance from Tick, and NextDue tells the caller when
 * Tick is next needed. Press and Release count holds per code in holds_, so a key held both by the
 * source and by a macro goes out once and is released only when both let go.
 */
#include "core/helper/HelperEngine.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/helper/AppliedSettings.h"
#include "core/settings/SettingsFields.h"

namespace zv::helper {

namespace {

// These field descriptions are resolved at compile time. Their ranges clamp stored values, and
// their missing-file values are the unity speeds.
constexpr const FieldInfo& kMouseSpeed = ProfileField("Mouse_Speed");
constexpr const FieldInfo& kScrollSpeed = ProfileField("Scroll_Speed");
constexpr const FieldInfo& kLevelValue = ProfileField("DPI_Value");
constexpr const FieldInfo& kCurrentLevel = ProfileField("DPI_Cur");
constexpr const FieldInfo& kProfileTotal = *FindField(kHeaderFields, "Totle");

// The default speeds leave pointer and wheel unchanged.
constexpr int kSpeedUnity = kMouseSpeed.missing.value;
constexpr int kScrollUnity = kScrollSpeed.missing.value;
constexpr int kAccelSpan = 20;  // counts per report at which acceleration doubles

int ResolutionOf(const ProfileSettings& p, int level) {
    const int index = p.DPI_Value[level];
    // A level index outside the field's range gives 0, which the callers treat as no resolution.
    return kLevelValue.InRange(index) ? kResolutionTable[index] : 0;
}

// Adds value * gain to the carried rest and returns the whole part moved now.
int32_t Scale(int32_t value, double gain, double& rest) {
    // The carried rest keeps fractions across reports. For example, gain 0.4 on three reports of 1
    // gives 0.4, 0.8 and 1.2, so the moves are 0, 0 and 1, leaving 0.2. trunc works toward zero,
    // so negative motion behaves the same way.
    rest += value * gain;
    const double whole = std::trunc(rest);
    rest -= whole;
    return static_cast<int32_t>(whole);
}

int ProfilesInUse(const MouseSettings& settings) {
    // Clamped to the field's range, so a damaged total still gives a usable profile count for the
    // clamp in UseSettings and the modulo in NextProfile.
    return kProfileTotal.Clamp(settings.Totle);
}

}  // namespace

HelperEngine::HelperEngine(EngineOptions options, EngineOutput& output) : options_(options), out_(output) {
    // A non-positive reference would make UpdateGains divide by zero, so it is replaced by the
    // default.
    if (options_.referenceDpi <= 0) {
        options_.referenceDpi = kDefaultReferenceDpi;
    }
    // Quietly: the caller's own settings normally follow at once.
    settings_ = DefaultMouseSettings();
    // Plans exist from construction on, built here from default settings without logging.
    UseProfile(0, false);
}

void HelperEngine::UseSettings(const MouseSettings& settings) {
    settings_ = settings;
    // A stale active index is clamped into the profiles in use. For example, Totle 3 with Active 5
    // uses profile 2.
    UseProfile(std::clamp(settings_.Active, 0, ProfilesInUse(settings_) - 1));
    // The firmware-only notice is logged once per engine, not on every settings change.
    if (!firmwareLogged_) {
        firmwareLogged_ = true;
        out_.Log(
            "not applied, only the mouse's firmware can do these: report rate, lift-off distance, "
            "lighting, double-click speed");
    }
}

void HelperEngine::UseProfile(int slot, bool log) {
    // Everything held under the old plans is released before plans_ is replaced; otherwise the new
    // plans could never release those codes.
    ReleaseHeld();
    slot_ = slot;
    const ProfileSettings& profile = settings_.Profiles[slot_];
    PlanProblems problems;
    std::string summary = "profile " + std::to_string(slot_) + ":";
    for (int b = 0; b < kShownButtonCount; ++b) {
        plans_[b] = PlanForEntry(profile.ButtonAssigned[b], b + 1, problems);
        const int code = profile.ButtonAssigned[b].functionType;
        summary += " " + std::to_string(b + 1) + "=" + FunctionName(code);
        if (plans_[b].kind == PlanKind::Play || plans_[b].kind == PlanKind::Recoil) {
            summary += "(" + std::to_string(plans_[b].program.actions.size()) + " steps, mode " +
                       std::to_string(static_cast<int>(plans_[b].mode)) + ")";
        } else if (plans_[b].kind == PlanKind::FirmwareOnly) {
            summary += "(not applied)";
        }
    }
    // A profile starts at its stored level with sniper off. The carried rests and page counters
    // are cleared so fractions made under the old gains do not leak into the new ones.
    level_ = kCurrentLevel.Clamp(profile.DPI_Cur);
    sniper_ = false;
    UpdateGains();
    restX_ = restY_ = 0;
    wheel_ = hWheel_ = {};
    pageUnits_ = pagesSent_ = 0;
    if (!log) {
        return;
    }
    char gain[32];
    std::snprintf(gain, sizeof gain, "%.3f", pointerGain_);
    out_.Log(summary + "; level " + std::to_string(level_) + ", pointer gain " + gain);
    for (const std::string& line : problems.lines) {
        out_.Log(line);
    }
}

void HelperEngine::UpdateGains() {
    const ProfileSettings& p = settings_.Profiles[slot_];
    int resolution = ResolutionOf(p, level_);
    // Sniper uses the lowest nonzero resolution among all the levels, whichever level is current.
    if (sniper_) {
        int lowest = 0;
        for (int level = 0; level < kLevelCount; ++level) {
            const int r = ResolutionOf(p, level);
            if (r > 0 && (lowest == 0 || r < lowest)) {
                lowest = r;
            }
        }
        resolution = lowest;
    }
    // When no resolution is valid, the reference is used, and the gain then depends only on speed.
    if (resolution <= 0) {
        resolution = options_.referenceDpi;
    }
    resolution_ = resolution;
    const int speed = kMouseSpeed.Clamp(p.Mouse_Speed);
    // For example, resolution 1600 against reference 800 at unity speed gives a pointer gain of
    // 2.0.
    pointerGain_ = static_cast<double>(resolution) / options_.referenceDpi * speed / kSpeedUnity;
    scrollSpeed_ = kScrollSpeed.Clamp(p.Scroll_Speed);
    accelerate_ = p.mouse_enhance == 1;
    pageScroll_ = p.scroll_page == 1;
}

void HelperEngine::Input(const InputEvent& e, int64_t nowMs) {
    switch (e.type) {
        case EV_REL:
            switch (e.code) {
                case REL_X:
                case REL_Y:
                    Motion(e.code, e.value);
                    return;
                case REL_WHEEL:
                case REL_HWHEEL:
                case REL_WHEEL_HI_RES:
                case REL_HWHEEL_HI_RES:
                    Wheel(e.code, e.value);
                    return;
                default:
                    // Other relative axes pass through unchanged.
                    out_.Emit(EV_REL, e.code, e.value);
                    pending_ = true;
                    return;
            }
        case EV_SYN:
            if (e.code == SYN_REPORT) {
                Frame();
            }
            return;
        case EV_KEY: {
            if (e.value == 2) {
                return;  // autorepeat: a held button is held, not pressed again
            }
            // Buttons that play a slot go to their plans; every other key passes through with hold
            // tracking.
            const int slot = options_.buttons.SlotOf(e.code);
            if (slot >= 0) {
                ButtonEvent(slot, e.value != 0, nowMs);
            } else {
                SourceKey(e.code, e.value != 0);
            }
            return;
        }
        default:
            return;  // scan codes and the like describe the source mouse, not ours
    }
}

void HelperEngine::Motion(uint16_t code, int32_t value) {
    double gain = pointerGain_;
    if (accelerate_) {
        // Acceleration multiplies the gain by 1 + min(|v|, 20)/20. For example, a value of 10
        // gives 1.5 and a value of 30 gives 2.0.
        gain *= 1.0 + static_cast<double>(std::min(std::abs(value), kAccelSpan)) / kAccelSpan;
    }
    const int32_t moved = Scale(value, gain, code == REL_X ? restX_ : restY_);
    if (moved != 0) {
        out_.Emit(EV_REL, code, moved);
        pending_ = true;
    }
}

void HelperEngine::Wheel(uint16_t code, int32_t value) {
    const bool vertical = code == REL_WHEEL || code == REL_WHEEL_HI_RES;
    const bool hiRes = code == REL_WHEEL_HI_RES || code == REL_HWHEEL_HI_RES;
    // Each wheel is driven either by its hi-res stream or by its classic stream, as the options
    // say. The other stream is dropped so the same turn is not counted twice.
    if (hiRes != (vertical ? options_.hiResWheel : options_.hiResHWheel)) {
        return;  // not the stream this wheel is driven by
    }
    // Page scrolling applies only to the vertical wheel.
    if (vertical && pageScroll_) {
        PageScroll(value, hiRes);
        return;
    }
    WheelAxis& axis = vertical ? wheel_ : hWheel_;
    const int32_t moved = ScaleWheel(value, axis.rest);
    if (moved != 0) {
        out_.Emit(EV_REL, code, moved);
        pending_ = true;
    }
    if (!hiRes) {
        return;
    }
    // Driven by hi-res, the engine also emits classic notches. Each time the running hi-res total
    // crosses another multiple of kHiResPerNotch, the difference in whole notches goes out.
    axis.hiResSent += moved;
    const int64_t notches = axis.hiResSent / kHiResPerNotch;  // towards zero: a notch per multiple crossed
    if (notches != axis.notchesSent) {
        out_.Emit(EV_REL, vertical ? REL_WHEEL : REL_HWHEEL,
                  static_cast<int32_t>(notches - axis.notchesSent));
        axis.notchesSent = notches;
        pending_ = true;
    }
}

int32_t HelperEngine::ScaleWheel(int32_t value, int64_t& rest) const {
    // Exact: rest counts thirds (kScrollUnity-ths) of an input unit.
    rest += static_cast<int64_t>(value) * scrollSpeed_;
    // Integer division truncates toward zero, so a negative remainder stays in rest and reverse
    // scrolling is exact too.
    const int64_t whole = rest / kScrollUnity;
    rest -= whole * kScrollUnity;
    return static_cast<int32_t>(whole);
}

void HelperEngine::PageScroll(int32_t value, bool hiRes) {
    // Classic notches are converted to hi-res units, so both streams share one accumulator.
    pageUnits_ += hiRes ? value : static_cast<int64_t>(value) * kHiResPerNotch;
    const int64_t pages = pageUnits_ / kHiResPerNotch;
    // taps counts the whole pages crossed since the last call. Positive values are Page Up; at
    // zero the loop sends nothing.
    const int64_t taps = pages - pagesSent_;
    pagesSent_ = pages;
    const uint16_t key = taps > 0 ? KEY_PAGEUP : KEY_PAGEDOWN;
    // Earlier motion gets its own report first. Each press and each release is then framed
    // separately, so the receiver sees distinct key taps.
    Frame();
    for (int64_t i = 0; i < std::abs(taps); ++i) {
        Press(key);
        Frame();
        Release(key);
        Frame();
    }
}

void HelperEngine::SourceKey(uint16_t code, bool pressed) {
    // A release of a press the engine never saw (made before the profile, or
    // before the grab) would otherwise take a hold a macro has.
    if (code >= kKeyCodes || sourceHeld_[code] == pressed) {
        return;
    }
    // Codes at or beyond kKeyCodes were turned away above, so sourceHeld_ and holds_ are indexed
    // only within range.
    sourceHeld_[code] = pressed;
    if (pressed) {
        Press(code);
    } else {
        Release(code);
    }
}

void HelperEngine::ButtonEvent(int b, bool pressed, int64_t nowMs) {
    const ButtonPlan& plan = plans_[b];
    if (pressed == down_[b]) {
        return;  // a release we never saw the press of (it predates the profile)
    }
    down_[b] = pressed;
    Player& player = players_[b];
    if (pressed) {
        switch (plan.kind) {
            case PlanKind::Hold:
                Press(plan.holdCode);
                Frame();
                return;
            case PlanKind::Play:
                // A press while the program plays only matters in Toggle mode, where it stops the
                // program. Once, Count and WhileHeld ignore it.
                if (player.running) {
                    if (plan.mode == RepeatMode::Toggle) {
                        Stop(b);
                    }
                    return;
                }
                Start(b, nowMs);
                return;
            case PlanKind::Recoil:
                // The left button is held before the shots start, so every shot's movement happens
                // while it is down.
                Press(plan.holdCode);
                Frame();
                Start(b, nowMs);
                return;
            case PlanKind::LevelUp:
                SetLevel(StepLevel(+1, false));
                return;
            case PlanKind::LevelDown:
                SetLevel(StepLevel(-1, false));
                return;
            case PlanKind::LevelCycle:
                SetLevel(StepLevel(+1, true));
                return;
            case PlanKind::Sniper:
                SetSniper(true);
                return;
            case PlanKind::NextProfile:
                // Wraps to profile 0 after the last profile in use.
                UseProfile((slot_ + 1) % ProfilesInUse(settings_));
                out_.StateChanged(State());
                return;
            case PlanKind::FirmwareOnly:
            case PlanKind::Nothing:
                return;
        }
        return;
    }
    // Only WhileHeld stops on release. Once, Count and Toggle play on after the button is let go.
    switch (plan.kind) {
        case PlanKind::Hold:
            Release(plan.holdCode);
            Frame();
            return;
        case PlanKind::Play:
            if (plan.mode == RepeatMode::WhileHeld) {
                Stop(b);
            }
            return;
        case PlanKind::Recoil:
            Stop(b);
            Release(plan.holdCode);
            Frame();
            return;
        case PlanKind::Sniper:
            SetSniper(false);
            return;
        default:
            return;
    }
}

// Walks at most kLevelCount-1 levels in the given direction, skipping levels without a resolution.
// Without wrap, reaching an end keeps the current level. For example, from level 0 with
// resolutions 800, 0, 1600, stepping up gives level 2.
int HelperEngine::StepLevel(int direction, bool wrap) const {
    const ProfileSettings& p = settings_.Profiles[slot_];
    int level = level_;
    for (int step = 1; step < kLevelCount; ++step) {
        level += direction;
        if (level < 0 || level >= kLevelCount) {
            if (!wrap) {
                return level_;
            }
            // With wrap, stepping below 0 lands on the last level, and stepping past the last
            // lands on 0.
            level = (level + kLevelCount) % kLevelCount;
        }
        if (ResolutionOf(p, level) > 0) {
            return level;
        }
    }
    return level_;
}

void HelperEngine::SetLevel(int level) {
    if (level == level_) {
        return;
    }
    level_ = level;
    // Storing the level in settings_ means UseProfile restores it when this profile is used again.
    settings_.Profiles[slot_].DPI_Cur = level;
    UpdateGains();
    out_.LevelChanged(slot_, level);
    out_.StateChanged(State());
    out_.Log("profile " + std::to_string(slot_) + ": level " + std::to_string(level) + " (" +
             std::to_string(ResolutionOf(settings_.Profiles[slot_], level)) + ")");
}

void HelperEngine::Start(int b, int64_t nowMs) {
    const ButtonPlan& plan = plans_[b];
    if (plan.program.actions.empty()) {
        return;
    }
    Player& player = players_[b];
    player.running = true;
    player.next = 0;
    player.due = nowMs;
    player.passStart = nowMs;
    switch (plan.mode) {
        case RepeatMode::Once:
            // A count of -1 never reaches zero, so WhileHeld and Toggle repeat until Stop is
            // called.
            player.passesLeft = 1;
            break;
        case RepeatMode::Count:
            player.passesLeft = plan.passes;
            break;
        default:
            player.passesLeft = -1;
            break;
    }
    // Runs at once, so the first actions go out with the press itself.
    Run(b, nowMs);
}

void HelperEngine::Run(int b, int64_t nowMs) {
    Player& player = players_[b];
    const std::vector<Action>& actions = plans_[b].program.actions;
    // Runs every action already due and stops when a Wait pushes due into the future.
    while (player.running && player.due <= nowMs) {
        if (player.next == actions.size()) {
            // At the end of a pass, counted modes decrement their count. For example, 3 passes
            // stop after the third pass.
            if (player.passesLeft > 0 && --player.passesLeft == 0) {
                Stop(b);
                return;
            }
            player.next = 0;
            // A pass that took no time would make this loop spin forever. The pause moves due past
            // nowMs so the loop exits.
            if (player.due == player.passStart) {
                player.due += kEmptyPassPauseMs;
            }
            player.passStart = player.due;
            continue;
        }
        const Action& action = actions[player.next++];
        switch (action.kind) {
            case Action::Kind::Wait:
                // Counted from when the step before went out: a late tick makes a
                // macro late, never its next delay shorter.
                player.due = std::max(player.due, nowMs) + action.a;
                break;
            case Action::Kind::Press:
                // held has a fixed capacity. Presses beyond it are dropped, and their releases
                // then find nothing to release.
                if (player.heldCount < static_cast<int>(player.held.size())) {
                    player.held[static_cast<size_t>(player.heldCount++)] = action.code;
                    Press(action.code);
                    Frame();
                }
                break;
            case Action::Kind::Release: {
                auto* end = player.held.begin() + player.heldCount;
                auto* found = std::find(player.held.begin(), end, action.code);
                if (found != end) {
                    *found = *(end - 1);
                    --player.heldCount;
                    Release(action.code);
                    Frame();
                }
                break;
            }
            case Action::Kind::Move:
                // Only nonzero axes are emitted, but each Move ends with a frame.
                if (action.a != 0) {
                    out_.Emit(EV_REL, REL_X, action.a);
                    pending_ = true;
                }
                if (action.b != 0) {
                    out_.Emit(EV_REL, REL_Y, action.b);
                    pending_ = true;
                }
                Frame();
                break;
        }
    }
}

void HelperEngine::Stop(int b) {
    Player& player = players_[b];
    player.running = false;
    // Releases only what this player holds. Thanks to the hold counts, a key the source also holds
    // stays down.
    for (int i = 0; i < player.heldCount; ++i) {
        Release(player.held[static_cast<size_t>(i)]);
    }
    player.heldCount = 0;
    Frame();
}

void HelperEngine::Tick(int64_t nowMs) {
    for (int b = 0; b < kShownButtonCount; ++b) {
        if (players_[b].running) {
            Run(b, nowMs);
        }
    }
}

// The earliest due time among running players, or nothing when none runs, so the caller can then
// wait for input alone.
std::optional<int64_t> HelperEngine::NextDue() const {
    std::optional<int64_t> due;
    for (const Player& player : players_) {
        if (player.running && (!due || player.due < *due)) {
            due = player.due;
        }
    }
    return due;
}

void HelperEngine::SetSniper(bool on) {
    if (sniper_ == on) {
        return;
    }
    sniper_ = on;
    UpdateGains();
    out_.StateChanged(State());
}

// Reads every key's current state through isDown and replays the differences as events, for slot
// buttons and for pass-through keys alike.
void HelperEngine::Resync(const KeyIsDown& isDown, int64_t nowMs) {
    Frame();  // what came before the drop is a frame of its own
    std::bitset<kKeyCodes> now;
    for (size_t code = 0; code < kKeyCodes; ++code) {
        now[code] = isDown(static_cast<uint16_t>(code));
    }
    // Releases first, so a press handled here never finds a stale hold.
    for (const bool pressing : {false, true}) {
        for (int b = 0; b < kShownButtonCount; ++b) {
            const uint16_t code = options_.buttons.codes[static_cast<size_t>(b)];
            const bool down = code < kKeyCodes && now[code];
            if (down == pressing && down != down_[b]) {
                ButtonEvent(b, down, nowMs);
            }
        }
        for (size_t code = 0; code < kKeyCodes; ++code) {
            const auto key = static_cast<uint16_t>(code);
            // Slot buttons are skipped here because the loop above already handled them.
            if (now[code] == pressing && now[code] != sourceHeld_[code] && options_.buttons.SlotOf(key) < 0) {
                SourceKey(key, pressing);
            }
        }
    }
    Frame();
}

void HelperEngine::ReleaseAll() {
    ReleaseHeld();
    // Also turns sniper off. ReleaseHeld does not, since UseProfile resets sniper itself.
    SetSniper(false);
}

void HelperEngine::ReleaseHeld() {
    for (Player& player : players_) {
        player.running = false;
        player.heldCount = 0;
    }
    // Each held code gets one release whatever its count, and its count is zeroed. down_ and
    // sourceHeld_ are then cleared, so the next source events are taken as new.
    for (size_t code = 0; code < holds_.size(); ++code) {
        if (holds_[code] != 0) {
            holds_[code] = 0;
            out_.Emit(EV_KEY, static_cast<uint16_t>(code), 0);
            pending_ = true;
        }
    }
    Frame();
    down_.fill(false);
    sourceHeld_.reset();
}

void HelperEngine::Press(uint16_t code) {
    if (code >= holds_.size()) {
        return;
    }
    // Only the first hold emits a press; further holds just count.
    if (holds_[code]++ == 0) {
        out_.Emit(EV_KEY, code, 1);
        pending_ = true;
    }
}

void HelperEngine::Release(uint16_t code) {
    // Releasing a code that is not held does nothing.
    if (code >= holds_.size() || holds_[code] == 0) {
        return;
    }
    if (--holds_[code] == 0) {
        out_.Emit(EV_KEY, code, 0);
        pending_ = true;
    }
}

void HelperEngine::Frame() {
    // A SYN_REPORT goes out only when something was emitted since the last frame, so extra Frame
    // calls send nothing.
    if (pending_) {
        out_.Emit(EV_SYN, SYN_REPORT, 0);
        pending_ = false;
    }
}

}  // namespace zv::helper
