#pragma once
// One button's 380-byte entry. Stored byte for byte (as a checksummed hex
// structure) in the profile configuration file, where the device helper reads
// it, so the layout is fixed to the byte.

#include <cstddef>
#include <cstdint>

#include "core/buttons/FunctionCodes.h"

namespace zv {

inline constexpr int kMaxSteps = 92;
inline constexpr int kButtonCount = 8;       // entries per profile
inline constexpr int kShownButtonCount = 7;  // the eighth is never shown

struct ButtonAssignment {
    uint8_t buttonNumber;          // 1-based, entry position + 1
    uint8_t functionType;          // function type code
    uint8_t stepCount;             // steps in use, 0..92
    uint8_t reserved3;             // never written by the application
    uint8_t steps[kMaxSteps * 4];  // 4-byte macro events
    uint8_t repeatType;
    uint8_t repeatTimes;
    uint8_t reserved374[2];
    int32_t sourceIndex;  // section number of the macro or recoil sequence, -1 none
};

static_assert(sizeof(ButtonAssignment) == 380);
static_assert(offsetof(ButtonAssignment, steps) == 4);
static_assert(offsetof(ButtonAssignment, repeatType) == 372);
static_assert(offsetof(ButtonAssignment, repeatTimes) == 373);
static_assert(offsetof(ButtonAssignment, sourceIndex) == 376);

// Default function codes of buttons 1..8; the eighth (0) is deliberately invalid.
inline constexpr uint8_t kDefaultFunctionCodes[kButtonCount] = {0xA0, 0xA1, 0xA2, 0xD0,
                                                                0xA4, 0xA3, 0xD1, 0x00};

// Function type codes with a role in the application; every other valid code
// is an opaque number passed on to the device helper.
inline constexpr int kFuncPrimary = 160;  // at least one button must keep it
inline constexpr int kFuncMacro = 166;
inline constexpr int kFuncRecoil = 167;
inline constexpr int kFuncCategoryFirst = kMediaCategory;  // 168, 169, 170: menu categories
inline constexpr int kFuncCategoryLast = kBrowserCategory;
inline constexpr int kFuncGameKeyFirst = 172;  // 172..178: built-in one-key macros
inline constexpr int kFuncGameKeyLast = 178;
inline constexpr int kGameKeyCount = kFuncGameKeyLast - kFuncGameKeyFirst + 1;

static_assert(FindFunctionCode(kFuncGameKeyFirst)->play == FunctionPlay::GameKey &&
              FindFunctionCode(kFuncGameKeyLast)->play == FunctionPlay::GameKey &&
              FindFunctionCode(kFuncGameKeyLast + 1) == nullptr);
static_assert(FindFunctionCode(kFuncMacro)->play == FunctionPlay::Macro &&
              FindFunctionCode(kFuncRecoil)->play == FunctionPlay::Recoil);

}  // namespace zv
