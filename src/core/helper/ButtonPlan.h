#pragma once
// What pressing a button does, worked out once when a profile is taken into
// use: the button entries are turned into plans here so that a press costs a
// table lookup, not a parse of the stored events.
//
// What each function code does:
//   160..164        left, right, middle, back, forward click: the pointer
//                   button is held for as long as the button is held
//   165             double click: two left clicks 20 ms apart
//   166             macro: the entry's events are played with its repeat mode
//   167             recoil: the left button is held while the button is held,
//                   and the shots play (wait the shot's delay, then move)
//   171             disabled: nothing
//   172..178        game keys: the entry's events (key, 30 ms, release) once
//   192..202        media keys, 224..230 browser keys: held while held
//   208, 209, 210   resolution level up, down, cycle (on press)
//   211             sniper: the lowest enabled level while held
//   213             next profile (of those in use)
//   212, 214, 215   report rate and lighting: only the mouse's firmware can
//                   do these; they do nothing here and are logged once
//   168..170        menu categories, never stored by the app: nothing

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
    Hold,         // holdCode is held while the button is held
    Play,         // program runs by mode
    Recoil,       // holdCode (left button) held, program loops by mode, stops on release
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

// Function names for the log, from the shipped English texts.
std::string FunctionName(int code);

}  // namespace zv::helper
