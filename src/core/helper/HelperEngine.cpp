#include "core/helper/HelperEngine.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/helper/AppliedSettings.h"

namespace zv::helper {

namespace {

constexpr int kSpeedUnity = 5;   // Mouse_Speed that leaves the pointer unchanged
constexpr int kScrollUnity = 3;  // Scroll_Speed that leaves the wheel unchanged
constexpr int kAccelSpan = 20;   // counts per report at which acceleration doubles

int ResolutionOf(const ProfileSettings& p, int level) {
    const int index = p.DPI_Value[level];
    return index >= 0 && index < 8 ? kResolutionTable[index] : 0;
}

// Adds value * gain to the carried rest and returns the whole part moved now.
int32_t Scale(int32_t value, double gain, double& rest) {
    rest += value * gain;
    const double whole = std::trunc(rest);
    rest -= whole;
    return static_cast<int32_t>(whole);
}

}  // namespace

HelperEngine::HelperEngine(EngineOptions options, EngineOutput& output)
    : options_(options), out_(output) {
    if (options_.referenceDpi <= 0) {
        options_.referenceDpi = kDefaultReferenceDpi;
    }
    // Quietly: the caller's own settings normally follow at once.
    settings_ = DefaultMouseSettings();
    UseProfile(0, false);
}

void HelperEngine::UseSettings(const MouseSettings& settings) {
    settings_ = settings;
    const int total = std::clamp(settings_.Totle, 1, kProfileCount);
    UseProfile(std::clamp(settings_.Active, 0, total - 1));
    if (!firmwareLogged_) {
        firmwareLogged_ = true;
        out_.Log("not applied, only the mouse's firmware can do these: report rate, lift-off distance, "
                 "lighting, double-click speed, on-screen display");
    }
}

void HelperEngine::UseProfile(int slot, bool log) {
    ReleaseAll();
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
    level_ = std::clamp(profile.DPI_Cur, 0, kLevelCount - 1);
    sniper_ = false;
    UpdateGains();
    restX_ = restY_ = restWheel_ = restHWheel_ = restWheelHiRes_ = restHWheelHiRes_ = 0;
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
    if (resolution <= 0) {
        resolution = options_.referenceDpi;
    }
    const int speed = std::clamp(p.Mouse_Speed, 1, 10);
    pointerGain_ = static_cast<double>(resolution) / options_.referenceDpi * speed / kSpeedUnity;
    wheelGain_ = static_cast<double>(std::clamp(p.Scroll_Speed, 1, 10)) / kScrollUnity;
    accelerate_ = p.mouse_enhance == 1;
    pageScroll_ = p.scroll_page == 1;
}

void HelperEngine::Input(const InputEvent& e, int64_t nowMs) {
    switch (e.type) {
    case EV_REL:
        switch (e.code) {
        case REL_X:
        case REL_Y: Motion(e.code, e.value); return;
        case REL_WHEEL:
        case REL_HWHEEL:
        case REL_WHEEL_HI_RES:
        case REL_HWHEEL_HI_RES: Wheel(e.code, e.value); return;
        default:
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
        const int slot = options_.buttons.SlotOf(e.code);
        if (slot >= 0) {
            ButtonEvent(slot, e.value != 0, nowMs);
        } else if (e.value != 0) {
            Press(e.code);
        } else {
            Release(e.code);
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
        gain *= 1.0 + static_cast<double>(std::min(std::abs(value), kAccelSpan)) / kAccelSpan;
    }
    const int32_t moved = Scale(value, gain, code == REL_X ? restX_ : restY_);
    if (moved != 0) {
        out_.Emit(EV_REL, code, moved);
        pending_ = true;
    }
}

void HelperEngine::Wheel(uint16_t code, int32_t value) {
    if (pageScroll_ && (code == REL_WHEEL || code == REL_WHEEL_HI_RES)) {
        if (code == REL_WHEEL) {
            const uint16_t key = value > 0 ? KEY_PAGEUP : KEY_PAGEDOWN;
            Frame();
            for (int i = 0; i < std::abs(value); ++i) {
                Press(key);
                Frame();
                Release(key);
                Frame();
            }
        }
        return;
    }
    double* rest = &restWheel_;
    switch (code) {
    case REL_HWHEEL: rest = &restHWheel_; break;
    case REL_WHEEL_HI_RES: rest = &restWheelHiRes_; break;
    case REL_HWHEEL_HI_RES: rest = &restHWheelHiRes_; break;
    default: break;
    }
    const int32_t moved = Scale(value, wheelGain_, *rest);
    if (moved != 0) {
        out_.Emit(EV_REL, code, moved);
        pending_ = true;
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
            if (player.running) {
                if (plan.mode == RepeatMode::Toggle) {
                    Stop(b);
                }
                return;
            }
            Start(b, nowMs);
            return;
        case PlanKind::Recoil:
            Press(plan.holdCode);
            Frame();
            Start(b, nowMs);
            return;
        case PlanKind::LevelUp: SetLevel(StepLevel(+1, false)); return;
        case PlanKind::LevelDown: SetLevel(StepLevel(-1, false)); return;
        case PlanKind::LevelCycle: SetLevel(StepLevel(+1, true)); return;
        case PlanKind::Sniper:
            sniper_ = true;
            UpdateGains();
            return;
        case PlanKind::NextProfile: {
            const int total = std::clamp(settings_.Totle, 1, kProfileCount);
            UseProfile((slot_ + 1) % total);
            return;
        }
        case PlanKind::FirmwareOnly:
        case PlanKind::Nothing: return;
        }
        return;
    }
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
        sniper_ = false;
        UpdateGains();
        return;
    default: return;
    }
}

int HelperEngine::StepLevel(int direction, bool wrap) const {
    const ProfileSettings& p = settings_.Profiles[slot_];
    int level = level_;
    for (int step = 1; step < kLevelCount; ++step) {
        level += direction;
        if (level < 0 || level >= kLevelCount) {
            if (!wrap) {
                return level_;
            }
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
    settings_.Profiles[slot_].DPI_Cur = level;
    UpdateGains();
    out_.LevelChanged(slot_, level);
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
    case RepeatMode::Once: player.passesLeft = 1; break;
    case RepeatMode::Count: player.passesLeft = plan.passes; break;
    default: player.passesLeft = -1; break;
    }
    Run(b, nowMs);
}

void HelperEngine::Run(int b, int64_t nowMs) {
    Player& player = players_[b];
    const std::vector<Action>& actions = plans_[b].program.actions;
    while (player.running && player.due <= nowMs) {
        if (player.next == actions.size()) {
            if (player.passesLeft > 0 && --player.passesLeft == 0) {
                Stop(b);
                return;
            }
            player.next = 0;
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

std::optional<int64_t> HelperEngine::NextDue() const {
    std::optional<int64_t> due;
    for (const Player& player : players_) {
        if (player.running && (!due || player.due < *due)) {
            due = player.due;
        }
    }
    return due;
}

void HelperEngine::ReleaseAll() {
    for (Player& player : players_) {
        player.running = false;
        player.heldCount = 0;
    }
    for (size_t code = 0; code < holds_.size(); ++code) {
        if (holds_[code] != 0) {
            holds_[code] = 0;
            out_.Emit(EV_KEY, static_cast<uint16_t>(code), 0);
            pending_ = true;
        }
    }
    Frame();
    down_.fill(false);
    sniper_ = false;
}

void HelperEngine::Press(uint16_t code) {
    if (code >= holds_.size()) {
        return;
    }
    if (holds_[code]++ == 0) {
        out_.Emit(EV_KEY, code, 1);
        pending_ = true;
    }
}

void HelperEngine::Release(uint16_t code) {
    if (code >= holds_.size() || holds_[code] == 0) {
        return;
    }
    if (--holds_[code] == 0) {
        out_.Emit(EV_KEY, code, 0);
        pending_ = true;
    }
}

void HelperEngine::Frame() {
    if (pending_) {
        out_.Emit(EV_SYN, SYN_REPORT, 0);
        pending_ = false;
    }
}

}  // namespace zv::helper
