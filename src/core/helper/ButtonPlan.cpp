#include "core/helper/ButtonPlan.h"

#include <linux/input-event-codes.h>

#include <algorithm>

#include "core/buttons/ButtonFunctions.h"
#include "core/helper/OutputCodes.h"
#include "core/macros/MacroEvent.h"
#include "core/recoil/RecoilSteps.h"

namespace zv::helper {

namespace {

constexpr int kDoubleClickGapMs = 20;

std::string ButtonText(int button) { return "button " + std::to_string(button) + ": "; }

// The stored events of a macro or game key as actions. Events that name no
// key are left out and reported once per code.
Program MacroProgram(const uint8_t* steps, int button, PlanProblems& problems) {
    Program program;
    std::vector<int> unknown;
    const int count = CountEvents(steps);
    for (int i = 0; i < count; ++i) {
        const uint8_t code = steps[4 * i];
        const int value = steps[4 * i + 2] | (steps[4 * i + 3] << 8);
        if (code == kDelayCode) {
            program.actions.push_back({Action::Kind::Wait, 0, std::min(value, kLongestWaitMs), 0});
            continue;
        }
        const uint16_t linuxCode = LinuxCodeOfEventCode(code);
        if (linuxCode == 0) {
            if (std::find(unknown.begin(), unknown.end(), code) == unknown.end()) {
                unknown.push_back(code);
                problems.lines.push_back(ButtonText(button) + "event code " + std::to_string(code) +
                                         " has no key here; left out");
            }
            continue;
        }
        program.actions.push_back({value != 0 ? Action::Kind::Press : Action::Kind::Release, linuxCode, 0, 0});
    }
    return program;
}

Program RecoilProgram(const ButtonAssignment& entry) {
    Program program;
    RecoilSteps steps;
    static_assert(sizeof(steps) == sizeof(entry.steps));
    std::copy(std::begin(entry.steps), std::end(entry.steps), reinterpret_cast<uint8_t*>(&steps));
    const int shots = std::min(DerivedShotCount(steps), kMaxShots);
    if (shots == 0) {
        return program;
    }
    for (const RecoilShot& shot : DecodeRecoilSteps(steps, shots)) {
        program.actions.push_back({Action::Kind::Wait, 0, shot.delay, 0});
        // The vertical is stored as a magnitude: compensation pulls down.
        program.actions.push_back({Action::Kind::Move, 0, shot.horizontal, -shot.vertical});
    }
    return program;
}

Program DoubleClickProgram() {
    Program program;
    program.actions = {{Action::Kind::Press, BTN_LEFT},
                       {Action::Kind::Release, BTN_LEFT},
                       {Action::Kind::Wait, 0, kDoubleClickGapMs, 0},
                       {Action::Kind::Press, BTN_LEFT},
                       {Action::Kind::Release, BTN_LEFT}};
    return program;
}

RepeatMode ModeOf(uint8_t repeatType) {
    return repeatType <= 3 ? static_cast<RepeatMode>(repeatType) : RepeatMode::Once;
}

}  // namespace

ButtonPlan PlanForEntry(const ButtonAssignment& entry, int button, PlanProblems& problems) {
    ButtonPlan plan;
    const int code = entry.functionType;
    switch (code) {
    case 160: plan.kind = PlanKind::Hold; plan.holdCode = BTN_LEFT; return plan;
    case 161: plan.kind = PlanKind::Hold; plan.holdCode = BTN_RIGHT; return plan;
    case 162: plan.kind = PlanKind::Hold; plan.holdCode = BTN_MIDDLE; return plan;
    case 163: plan.kind = PlanKind::Hold; plan.holdCode = BTN_SIDE; return plan;
    case 164: plan.kind = PlanKind::Hold; plan.holdCode = BTN_EXTRA; return plan;
    case 165: plan.kind = PlanKind::Play; plan.program = DoubleClickProgram(); return plan;
    case kFuncMacro:
        plan.kind = PlanKind::Play;
        plan.mode = ModeOf(entry.repeatType);
        plan.passes = std::max<int>(1, entry.repeatTimes);
        plan.program = MacroProgram(entry.steps, button, problems);
        if (entry.repeatType > 3) {
            problems.lines.push_back(ButtonText(button) + "repeat mode " + std::to_string(entry.repeatType) +
                                     " is unknown; played once");
        }
        return plan;
    case kFuncRecoil:
        plan.kind = PlanKind::Recoil;
        plan.holdCode = BTN_LEFT;
        plan.mode = ModeOf(entry.repeatType);
        plan.passes = std::max<int>(1, entry.repeatTimes);
        plan.program = RecoilProgram(entry);
        return plan;
    case 208: plan.kind = PlanKind::LevelUp; return plan;
    case 209: plan.kind = PlanKind::LevelDown; return plan;
    case 210: plan.kind = PlanKind::LevelCycle; return plan;
    case 211: plan.kind = PlanKind::Sniper; return plan;
    case 213: plan.kind = PlanKind::NextProfile; return plan;
    case 212:
    case 214:
    case 215: plan.kind = PlanKind::FirmwareOnly; return plan;
    default: break;
    }
    if (code >= kFuncGameKeyFirst && code <= kFuncGameKeyLast) {
        plan.kind = PlanKind::Play;
        // A file written by other means may carry the code without its events.
        if (CountEvents(entry.steps) == 0) {
            static const GameKeyMacros gameKeys = BuildGameKeyMacros();
            const auto* block = reinterpret_cast<const uint8_t*>(&gameKeys.blocks[code - kFuncGameKeyFirst]);
            plan.program = MacroProgram(block, button, problems);
        } else {
            plan.program = MacroProgram(entry.steps, button, problems);
        }
        return plan;
    }
    if (const uint16_t key = LinuxKeyOfFunction(code); key != 0) {
        plan.kind = PlanKind::Hold;
        plan.holdCode = key;
    }
    return plan;
}

std::string FunctionName(int code) {
    switch (code) {
    case 160: return "Left click";
    case 161: return "Right click";
    case 162: return "Middle click";
    case 163: return "Back";
    case 164: return "Forward";
    case 165: return "Double click";
    case 166: return "Macro";
    case 167: return "Recoil control";
    case 171: return "Disabled";
    case 208: return "DPI up";
    case 209: return "DPI down";
    case 210: return "DPI cycle";
    case 211: return "Sniper (hold)";
    case 212: return "Report rate";
    case 213: return "Next profile";
    case 214: return "Lighting effect";
    case 215: return "Lighting on/off";
    default: return "function " + std::to_string(code);
    }
}

}  // namespace zv::helper
