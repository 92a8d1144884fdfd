/*
 * Turns one stored button entry into a ButtonPlan, chosen by the play kind its function code has
 * in the function table. Macro and game-key events become Press, Release and Wait actions through
 * MacroProgram, recoil steps become Wait and Move pairs, and a double click is a fixed five-step
 * program. Anything left out is appended to the caller's PlanProblems, so the engine can log all
 * the lines after it has planned a whole profile.
 */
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

std::string ButtonText(int button) {
    return "button " + std::to_string(button) + ": ";
}

// The stored events of a macro or game key as actions. Events that name no
// key are left out and reported once per code.
Program MacroProgram(const uint8_t* steps, int button, PlanProblems& problems) {
    Program program;
    std::vector<int> unknown;
    const int count = CountEvents(steps);
    for (int i = 0; i < count; ++i) {
        const uint8_t code = steps[4 * i];
        // Each event is four bytes: the code in byte 0 and a 16-bit little-endian value in bytes 2
        // and 3. For example, 0x10 and 0x27 there give 10000.
        const int value = steps[4 * i + 2] | (steps[4 * i + 3] << 8);
        if (code == kDelayCode) {
            // A delay's value is its wait, capped at kLongestWaitMs. For example, 20000 becomes
            // 12750.
            program.actions.push_back({Action::Kind::Wait, 0, std::min(value, kLongestWaitMs), 0});
            continue;
        }
        const uint16_t linuxCode = LinuxCodeOfEventCode(code);
        if (linuxCode == 0) {
            // `unknown` remembers the codes already reported, so a code repeated through a macro
            // produces one problem line.
            if (std::find(unknown.begin(), unknown.end(), code) == unknown.end()) {
                unknown.push_back(code);
                problems.lines.push_back(ButtonText(button) + "event code " + std::to_string(code) +
                                         " has no key here; left out");
            }
            continue;
        }
        // A nonzero value is a press and zero is a release.
        program.actions.push_back(
            {value != 0 ? Action::Kind::Press : Action::Kind::Release, linuxCode, 0, 0});
    }
    return program;
}

Program RecoilProgram(const ButtonAssignment& entry) {
    Program program;
    RecoilSteps steps;
    static_assert(sizeof(steps) == sizeof(entry.steps));
    // The raw step bytes are reinterpreted as RecoilSteps; the static_assert keeps the copy to
    // exactly their size.
    std::copy(std::begin(entry.steps), std::end(entry.steps), reinterpret_cast<uint8_t*>(&steps));
    // The shot count is capped at kMaxShots. Zero shots leave the program empty, and Start then
    // plays nothing, so the recoil only holds the left button.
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
    // Repeat bytes above 3 fall back to Once. Only the macro case reports this; recoil falls back
    // silently.
    return repeatType <= 3 ? static_cast<RepeatMode>(repeatType) : RepeatMode::Once;
}

}  // namespace

ButtonPlan PlanForEntry(const ButtonAssignment& entry, int button, PlanProblems& problems) {
    ButtonPlan plan;
    const int code = entry.functionType;
    const FunctionCode* function = FindFunctionCode(code);
    // A code missing from the table plays nothing.
    switch (function ? function->play : FunctionPlay::Nothing) {
        case FunctionPlay::Nothing:
            return plan;
        case FunctionPlay::Hold:
            plan.kind = PlanKind::Hold;
            plan.holdCode = function->linuxCode;
            return plan;
        case FunctionPlay::DoubleClick:
            plan.kind = PlanKind::Play;
            plan.program = DoubleClickProgram();
            return plan;
        case FunctionPlay::Macro:
            plan.kind = PlanKind::Play;
            plan.mode = ModeOf(entry.repeatType);
            // A stored count of 0 is raised to one pass.
            plan.passes = std::max<int>(1, entry.repeatTimes);
            plan.program = MacroProgram(entry.steps, button, problems);
            if (entry.repeatType > 3) {
                problems.lines.push_back(ButtonText(button) + "repeat mode " +
                                         std::to_string(entry.repeatType) + " is unknown; played once");
            }
            return plan;
        case FunctionPlay::Recoil:
            plan.kind = PlanKind::Recoil;
            plan.holdCode = BTN_LEFT;
            plan.mode = ModeOf(entry.repeatType);
            plan.passes = std::max<int>(1, entry.repeatTimes);
            plan.program = RecoilProgram(entry);
            return plan;
        case FunctionPlay::GameKey:
            plan.kind = PlanKind::Play;
            // A file written by other means may carry the code without its events.
            if (CountEvents(entry.steps) == 0) {
                // Built once, on first use. The block for the key is found by its code's offset
                // from kFuncGameKeyFirst.
                static const GameKeyMacros gameKeys = BuildGameKeyMacros();
                const auto* block =
                    reinterpret_cast<const uint8_t*>(&gameKeys.blocks[code - kFuncGameKeyFirst]);
                plan.program = MacroProgram(block, button, problems);
            } else {
                plan.program = MacroProgram(entry.steps, button, problems);
            }
            return plan;
        case FunctionPlay::LevelUp:
            plan.kind = PlanKind::LevelUp;
            return plan;
        case FunctionPlay::LevelDown:
            plan.kind = PlanKind::LevelDown;
            return plan;
        case FunctionPlay::LevelCycle:
            plan.kind = PlanKind::LevelCycle;
            return plan;
        case FunctionPlay::Sniper:
            plan.kind = PlanKind::Sniper;
            return plan;
        case FunctionPlay::NextProfile:
            plan.kind = PlanKind::NextProfile;
            return plan;
        case FunctionPlay::FirmwareOnly:
            plan.kind = PlanKind::FirmwareOnly;
            return plan;
    }
    return plan;
}

std::string FunctionName(int code) {
    const FunctionCode* function = FindFunctionCode(code);
    // An unnamed code reads, for example, "function 77".
    return function ? std::string(function->name) : "function " + std::to_string(code);
}

}  // namespace zv::helper
