#include "core/settings/FieldChangeRules.h"

#include <string_view>

namespace zv {

namespace {

FieldChangeVerdict Verdict(FieldChangeVerdict::Kind kind, std::string reason) {
    return FieldChangeVerdict{kind, std::move(reason)};
}

}  // namespace

FieldChangeVerdict CheckFieldChange(const MouseSettings& s, int slot, const FieldInfo& field, int index,
                                    int32_t number) {
    using Kind = FieldChangeVerdict::Kind;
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
    if ((name == "Current" || name == "Active") && number >= s.Totle) {
        return Verdict(Kind::OutOfRange, std::string(name) + ": " + std::to_string(number) + " is outside 0.." +
                                             std::to_string(s.Totle - 1) + " (Totle is " +
                                             std::to_string(s.Totle) + ")");
    }
    if (name == "Totle" && (s.Current >= number || s.Active >= number)) {
        return Verdict(Kind::Refused, "Totle " + std::to_string(number) +
                                          " would leave the current or active profile (" +
                                          std::to_string(s.Current) + ", " + std::to_string(s.Active) +
                                          ") outside the profiles in use");
    }
    if (name == "ProfileSection") {
        for (int i = 0; i < s.Totle; ++i) {
            if (i != index && s.ProfileSection[i] == number) {
                return Verdict(Kind::Refused, "section number " + std::to_string(number) +
                                                  " is already used by slot " + std::to_string(i));
            }
        }
    }
    return {};
}

}  // namespace zv
