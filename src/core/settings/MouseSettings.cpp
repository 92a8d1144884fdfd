#include "core/settings/MouseSettings.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string_view>

#include "core/common/Text.h"
#include "core/settings/SettingsFields.h"

namespace zv {

namespace {

// Replaces value by def when it lies outside lo..hi; reports the change.
bool Clamp(int32_t& value, int32_t lo, int32_t hi, int32_t def) {
    if (value < lo || value > hi) {
        value = def;
        return true;
    }
    return false;
}

void RefillButtonEntry(ButtonAssignment& entry, int position) {
    entry.functionType = kDefaultFunctionCodes[position];
    entry.buttonNumber = static_cast<uint8_t>(position + 1);
    entry.stepCount = 0;
    std::memset(entry.steps, 0, sizeof entry.steps);
    entry.repeatType = 0;
    entry.repeatTimes = 0;
    entry.sourceIndex = -1;
}

// A step count past the 92 steps would send the device helper reading beyond
// the entry, so it is as damaged as an unknown code.
bool ValidateButtonEntry(ButtonAssignment& entry, int position, bool restoreDefaults) {
    if (restoreDefaults || !IsValidFunctionCode(entry.functionType) || entry.stepCount > kMaxSteps) {
        RefillButtonEntry(entry, position);
        return true;
    }
    return false;
}

void ResetFields(std::span<const FieldInfo> table, void* record) {
    for (const FieldInfo& f : table) {
        if (!f.Has(kFieldResetUnset)) {
            continue;
        }
        for (int i = 0; i < f.count; ++i) {
            switch (f.kind) {
                case FieldKind::Int:
                    *IntAt(record, f, i) = -1;
                    break;
                case FieldKind::Text:
                    std::fill_n(TextAt(record, f, i), f.chars, u'\0');
                    break;
                case FieldKind::Buttons:
                    ResetButtonEntry(*ButtonAt(record, f, i), i);
                    break;
            }
        }
    }
}

// Validation reads Totle as it reaches the fields that depend on it, so Totle
// must be validated first.
static_assert(std::string_view(kHeaderFields[0].name) == "Totle");

// totle: the record's Totle for the fields bound by it; null for a profile.
bool ValidateFields(std::span<const FieldInfo> table, void* record, bool restoreDefaults,
                    const int32_t* totle) {
    bool changed = false;
    for (const FieldInfo& f : table) {
        const int entries = f.Has(kFieldPerSlot) && totle ? std::clamp(*totle, 0, f.count) : f.count;
        for (int i = 0; i < entries; ++i) {
            if (f.kind == FieldKind::Buttons) {
                changed |= ValidateButtonEntry(*ButtonAt(record, f, i), i, restoreDefaults);
                continue;
            }
            if (f.kind != FieldKind::Int) {
                continue;
            }
            int32_t& value = *IntAt(record, f, i);
            if (restoreDefaults && f.restored) {
                value = f.restored[i];
            }
            if (f.anyValue) {
                continue;
            }
            const int32_t hi = f.Has(kFieldBelowTotle) && totle ? std::min(f.hi, *totle - 1) : f.hi;
            if (Clamp(value, f.lo, hi, f.invalid.At(i)) && !f.Has(kFieldQuietFix)) {
                changed = true;
            }
        }
    }
    return changed;
}

}  // namespace

std::string ResolutionText(int index) {
    if (index <= 0 || index > 7) {
        return "X";
    }
    return std::to_string(kResolutionTable[index]);
}

void CopyToField(char16_t* field, size_t fieldChars, size_t maxChars, std::u16string_view text) {
    maxChars = std::min(maxChars, fieldChars - 1);
    const size_t n = CutLength(text, maxChars);
    std::copy_n(text.data(), n, field);
    std::fill(field + n, field + fieldChars, u'\0');
}

void ResetButtonEntry(ButtonAssignment& entry, int position) {
    std::memset(&entry, 0, sizeof entry);
    entry.buttonNumber = static_cast<uint8_t>(position + 1);
    entry.functionType = 0xFF;
    entry.sourceIndex = -1;
}

void ResetProfile(ProfileSettings& p) {
    ResetFields(ProfileFields(FieldOrder::Written), &p);
}

void ResetSettings(MouseSettings& s) {
    ResetFields(HeaderFields(FieldOrder::Written), &s);
    for (ProfileSettings& p : s.Profiles) {
        ResetProfile(p);
    }
}

bool ValidateProfile(ProfileSettings& p, bool restoreDefaults) {
    return ValidateFields(ProfileFields(FieldOrder::Written), &p, restoreDefaults, nullptr);
}

bool ValidateButtonEntries(ProfileSettings& p, bool restoreDefaults) {
    bool changed = false;
    for (int i = 0; i < kButtonCount; ++i) {
        changed |= ValidateButtonEntry(p.ButtonAssigned[i], i, restoreDefaults);
    }
    return changed;
}

bool ValidateSettings(MouseSettings& s) {
    // Both display switches are corrected in the same pass. An out-of-range
    // section number falls back to the slot's own number: 0 would make the next
    // save write this slot over profile section 0.
    bool changed = ValidateFields(HeaderFields(FieldOrder::Written), &s, false, &s.Totle);
    for (int i = 0; i < s.Totle; ++i) {
        changed |= ValidateProfile(s.Profiles[i], false);
    }
    return changed;
}

void RestoreProfileDefaults(ProfileSettings& profile) {
    ResetProfile(profile);
    ValidateProfile(profile, true);
}

}  // namespace zv
