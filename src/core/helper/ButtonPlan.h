#pragma once
// What pressing a button does, worked out once when a profile is taken into
// use: the button entries are turned into plans here so that a press costs a
// table lookup, not a parse of the stored events.
//
// What each function code plays is declared in core/buttons/FunctionCodes.h.
// A game key whose entry carries no events plays its built-in one-key macro;
// a double click is two left clicks 20 ms apart; a recoil holds the left
// button while the button is held and plays the shots (wait the shot's delay,
// then move).

#include <cstdint>
#include <string>
#include <vector>

#include "core/buttons/ButtonAssignment.h"

namespace zv::helper {

// Repeat modes of a macro ("ReaptType"); recoil uses the same byte.
enum class RepeatMode : uint8_t {
    Once = 0,       // plays to the end; presses while it plays are ignored
    Count = 1,      // plays "ReaptTimes" passes (0 counts as 1) to the end
    WhileHeld = 2,  // passes repeat until the button is released
    Toggle = 3,     // a press starts repeating passes, the next press stops them
};

struct Action {
    enum class Kind : uint8_t { Press, Release, Wait, Move };
    Kind kind;
    uint16_t code = 0;  // Press, Release: Linux key or button code
    int32_t a = 0;      // Wait: milliseconds; Move: dx
    int32_t b = 0;      // Move: dy
};

struct Program {
    std::vector<Action> actions;
};

enum class PlanKind : uint8_t {
    Nothing,
    Hold,    // holdCode is held while the button is held
    Play,    // program runs by mode
    Recoil,  // holdCode (left button) held, program loops by mode, stops on release
    LevelUp,
    LevelDown,
    LevelCycle,
    Sniper,
    NextProfile,
    FirmwareOnly,
};

struct ButtonPlan {
    PlanKind kind = PlanKind::Nothing;
    uint16_t holdCode = 0;
    RepeatMode mode = RepeatMode::Once;
    int passes = 1;  // Count mode
    Program program;
};

// Pause added after a pass that took no time, so a repeating macro without
// delays does not flood the output.
inline constexpr int kEmptyPassPauseMs = 10;
// Delays longer than a macro can store are damage; they are cut to this.
inline constexpr int kLongestWaitMs = 12750;

struct PlanProblems {
    std::vector<std::string> lines;  // what the plan had to leave out
};

// The plan of one entry; `button` (1-based) only names it in problems.
ButtonPlan PlanForEntry(const ButtonAssignment& entry, int button, PlanProblems& problems);

// Function names for the log: the table's English names.
std::string FunctionName(int code);

}  // namespace zv::helper
