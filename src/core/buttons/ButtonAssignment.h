#pragma once
// One button's 380-byte entry. Stored byte for byte (as a checksummed hex
// structure) in the profile configuration file, where the device helper reads
// it, so the layout is fixed to the byte.

#include <cstddef>
#include <cstdint>

namespace zv {

inline constexpr int kMaxSteps = 92;
inline constexpr int kButtonCount = 8;      // entries per profile
inline constexpr int kShownButtonCount = 7; // the eighth is never shown

struct ButtonAssignment {
    uint8_t buttonNumber;  // 1-based, entry position + 1
    uint8_t functionType;  // function type code
    uint8_t stepCount;     // steps in use, 0..92
    uint8_t reserved3;     // never written by the application
    uint8_t steps[kMaxSteps * 4];  // 4-byte macro events
    uint8_t repeatType;
    uint8_t repeatTimes;
    uint8_t reserved374[2];
    int32_t sourceIndex;   // section number of the macro or recoil sequence, -1 none
};

static_assert(sizeof(ButtonAssignment) == 380);
static_assert(offsetof(ButtonAssignment, steps) == 4);
static_assert(offsetof(ButtonAssignment, repeatType) == 372);
static_assert(offsetof(ButtonAssignment, repeatTimes) == 373);
static_assert(offsetof(ButtonAssignment, sourceIndex) == 376);

// Function type codes valid in an entry: 160..178, 192..202, 208..215, 224..230.
constexpr bool IsValidFunctionCode(int code) {
    return (code >= 0xA0 && code <= 0xB2) || (code >= 0xC0 && code <= 0xCA) || (code >= 0xD0 && code <= 0xD7) ||
           (code >= 0xE0 && code <= 0xE6);
}

// Default function codes of buttons 1..8; the eighth (0) is deliberately invalid.
inline constexpr uint8_t kDefaultFunctionCodes[kButtonCount] = {0xA0, 0xA1, 0xA2, 0xD0, 0xA4, 0xA3, 0xD1, 0x00};

// Function type codes with a role in the application; every other valid code
// is an opaque number passed on to the device helper.
inline constexpr int kFuncPrimary = 160;  // at least one button must keep it
inline constexpr int kFuncMacro = 166;
inline constexpr int kFuncRecoil = 167;
inline constexpr int kFuncCategoryFirst = 168;  // 168, 169, 170: menu categories
inline constexpr int kFuncCategoryLast = 170;
inline constexpr int kFuncGameKeyFirst = 172;  // 172..178: built-in one-key macros
inline constexpr int kFuncGameKeyLast = 178;
inline constexpr int kGameKeyCount = kFuncGameKeyLast - kFuncGameKeyFirst + 1;

// Sub-item codes of a category code, or {0, -1} for other codes.
struct CodeRange {
    int first;
    int last;
    constexpr bool Contains(int code) const { return code >= first && code <= last; }
};
constexpr CodeRange CategorySubItems(int category) {
    switch (category) {
    case 168: return {192, 202};
    case 169: return {208, 215};
    case 170: return {224, 230};
    default: return {0, -1};
    }
}

}  // namespace zv
