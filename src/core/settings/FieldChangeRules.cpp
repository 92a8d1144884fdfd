/*
 * Checks and applies a change to one field of MouseSettings. CheckFieldValue tests the value
 * against the field alone: the integer range, or a button's code, step count and number.
 * CheckFieldChange tests the value against the rest of the record: Totle, the current and active
 * profile, and distinct profile sections. ApplyFieldChange runs the two checks in that order and
 * writes only when both allow, into the header when slot is negative and into Profiles[slot]
 * otherwise. RefusedMessageValue applies the same field ranges to the values two message kinds
 * carry.
 */
#include "core/settings/FieldChangeRules.h"

#include <cstdint>
#include <string_view>

#include "core/ipc/Messages.h"

namespace zv {

namespace {

FieldChangeVerdict Verdict(FieldChangeVerdict::Kind kind, std::string reason) {
    return FieldChangeVerdict{kind, std::move(reason)};
}

FieldChangeVerdict CheckButtonEntry(const ButtonAssignment& button, int index) {
    using Kind = FieldChangeVerdict::Kind;
    if (!IsValidFunctionCode(button.functionType)) {
        return Verdict(Kind::OutOfRange,
                       "function code " + std::to_string(button.functionType) + " is not valid");
    }
    // The stored count may not exceed the kMaxSteps steps an entry holds.
    if (button.stepCount > kMaxSteps) {
        return Verdict(Kind::OutOfRange, "step count " + std::to_string(button.stepCount) + " is above " +
                                             std::to_string(kMaxSteps));
    }
    // Each entry must carry its own 1-based number; the entry at index 0 must have buttonNumber 1.
    if (button.buttonNumber != index + 1) {
        return Verdict(Kind::OutOfRange, "button number must be " + std::to_string(index + 1));
    }
    // A default verdict is Allowed with an empty reason.
    return {};
}

}  // namespace

FieldChangeVerdict CheckFieldValue(const FieldInfo& field, int index, const FieldValue& value,
                                   std::string_view written) {
    switch (field.kind) {
        case FieldKind::Int:
            if (!field.InRange(value.number)) {
                // The reason quotes the value as the user typed it, such as a hexadecimal form,
                // when written is given.
                const std::string shown =
                    written.empty() ? std::to_string(value.number) : std::string(written);
                return Verdict(
                    FieldChangeVerdict::Kind::OutOfRange,
                    shown + " is outside " + std::to_string(field.lo) + ".." + std::to_string(field.hi));
            }
            return {};
        case FieldKind::Text:
            // Text is not checked here; its length is limited where ApplyFieldChange copies it in.
            return {};
        case FieldKind::Buttons:
            return CheckButtonEntry(value.button, index);
    }
    return {};
}

FieldChangeVerdict CheckFieldChange(const MouseSettings& s, int slot, const FieldInfo& field, int index,
                                    int32_t number) {
    using Kind = FieldChangeVerdict::Kind;
    // A profile slot change is checked only against Totle. For example, with Totle 3, slots 0..2
    // pass and slot 3 is refused. The rules below apply to header fields only.
    if (slot >= 0) {
        // Only the slots below Totle are saved; a change elsewhere would be lost.
        if (slot >= s.Totle) {
            return Verdict(Kind::Refused, "slot " + std::to_string(slot) + " is not in use (Totle is " +
                                              std::to_string(s.Totle) + ", so slots 0.." +
                                              std::to_string(s.Totle - 1) + ")");
        }
        return {};
    }
    const std::string_view name = field.name;
    // A field flagged this way names a slot, so it must lie below Totle.
    if (field.Has(kFieldBelowTotle) && number >= s.Totle) {
        return Verdict(Kind::OutOfRange, std::string(name) + ": " + std::to_string(number) +
                                             " is outside 0.." + std::to_string(s.Totle - 1) + " (Totle is " +
                                             std::to_string(s.Totle) + ")");
    }
    // The new Totle must stay above both Current and Active. For example, with Current 2, a Totle
    // of 2 would leave slots 0..1 only and is refused.
    if (name == "Totle" && (s.Current >= number || s.Active >= number)) {
        return Verdict(Kind::Refused, "Totle " + std::to_string(number) +
                                          " would leave the current or active profile (" +
                                          std::to_string(s.Current) + ", " + std::to_string(s.Active) +
                                          ") outside the profiles in use");
    }
    if (field.Has(kFieldPerSlot)) {
        for (int i = 0; i < s.Totle; ++i) {
            // The entry being changed is skipped, so setting a slot's own section number again
            // passes.
            if (i != index && s.ProfileSection[i] == number) {
                return Verdict(Kind::Refused, "section number " + std::to_string(number) +
                                                  " is already used by slot " + std::to_string(i));
            }
        }
    }
    return {};
}

FieldChangeVerdict ApplyFieldChange(MouseSettings& s, int slot, const FieldInfo& field, int index,
                                    const FieldValue& value) {
    // CheckFieldChange runs only after CheckFieldValue passes, so the reason returned is the first
    // rule that fails.
    FieldChangeVerdict verdict = CheckFieldValue(field, index, value);
    if (verdict.Allowed()) {
        verdict = CheckFieldChange(s, slot, field, index, value.number);
    }
    if (!verdict.Allowed()) {
        return verdict;
    }
    // IntAt, TextAt and ButtonAt find entry index of the field inside this record, which is either
    // the header or the chosen profile.
    void* record = slot < 0 ? static_cast<void*>(&s) : static_cast<void*>(&s.Profiles[slot]);
    switch (field.kind) {
        case FieldKind::Int:
            *IntAt(record, field, index) = value.number;
            break;
        case FieldKind::Text:
            CopyToField(TextAt(record, field, index), field.chars, field.chars - 1, value.text);
            break;
        case FieldKind::Buttons:
            *ButtonAt(record, field, index) = value.button;
            break;
    }
    return verdict;
}

namespace {

// Empty when value fits entry 0 of the field; a number past 32 bits never does
// (the record would keep it wrapped).
std::string OutsideField(const FieldInfo& field, const char* part, int64_t value) {
    // The 32-bit range is checked before the cast. Without it, 4294967297 would wrap to 1 and
    // could pass the field's own range.
    if (value >= INT32_MIN && value <= INT32_MAX && field.InRange(static_cast<int32_t>(value))) {
        return {};
    }
    return std::string(part) + " " + std::to_string(value) + " is outside " + field.key + " " +
           std::to_string(field.lo) + ".." + std::to_string(field.hi);
}

}  // namespace

std::string RefusedMessageValue(uint32_t message, int64_t wParam, int64_t lParam) {
    switch (message) {
        case kWmOsdSwitch:
            // The display switch's wParam is checked against entry 0 of the header field Show_OSD.
            return OutsideField(*FindField(kHeaderFields, "Show_OSD"), "wParam", wParam);
        case kWmDpiLevel: {
            // For the level change, wParam must name a profile slot from 0 to kProfileCount - 1,
            // and lParam must fit the range of DPI_Cur.
            if (wParam < 0 || wParam >= kProfileCount) {
                return "wParam " + std::to_string(wParam) + " is no profile slot 0.." +
                       std::to_string(kProfileCount - 1);
            }
            return OutsideField(ProfileField("DPI_Cur"), "lParam", lParam);
        }
        default:
            // Messages that set no field are never refused.
            return {};
    }
}

}  // namespace zv
