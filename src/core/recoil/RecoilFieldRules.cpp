/*
 * Field rules shared by both recoil windows. RangeOf gives the limits that SpinStep and
 * CheckShotField clamp to, CleanSignedText tidies the signed fields before they are checked, and
 * ColumnStep spaces the shot columns.
 */
#include "core/recoil/RecoilFieldRules.h"

#include <algorithm>
#include <cmath>

#include "core/macros/FieldText.h"
#include "core/recoil/RecoilSteps.h"

namespace zv {

FieldRange RangeOf(ShotField field) {
    switch (field) {
        case ShotField::Delay:
            return {kMinShotDelay, kMaxShotDelay};
        case ShotField::Vertical:
            return {kMinVertical, kMaxVertical};
        case ShotField::Horizontal:
            return {kMinHorizontal, kMaxHorizontal};
    }
    // Reached only for a value outside the enum.
    return {0, 0};
}

std::u16string SpinStep(ShotField field, std::u16string_view text, int delta) {
    const FieldRange r = RangeOf(field);
    // The sum is taken in long long so a huge typed number plus delta cannot overflow before
    // clamping; e.g. delay "998" plus 5 gives "999".
    const long long stepped = static_cast<long long>(ReadLeadingInt(text)) + delta;
    return IntText(static_cast<int>(std::clamp<long long>(stepped, r.lo, r.hi)));
}

CleanedText CleanSignedText(std::u16string_view text) {
    if (text == u"-0") {
        return {u"0", true};
    }
    CleanedText out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool drop = (c == u'-' && i != 0) || (c == u'0' && i == 0 && text.size() > 1) ||
                          (c == u'0' && i > 0 && (text[i - 1] == u'-' || text[i - 1] == u'0'));
        if (drop) {
            out.changed = true;
        } else {
            out.text += c;
        }
    }
    return out;
}

std::optional<std::u16string> CheckShotField(ShotField field, std::u16string_view text) {
    if (field == ShotField::Delay) {
        // Delay checks only its upper bound.
        if (ReadLeadingReal(text) > kMaxShotDelay) {
            return IntText(kMaxShotDelay);
        }
        return std::nullopt;
    }
    const FieldRange r = RangeOf(field);
    const CleanedText cleaned = CleanSignedText(text);
    const double value = ReadLeadingReal(cleaned.text);
    if (value >= r.lo && value <= r.hi) {
        return cleaned.changed ? std::optional<std::u16string>(cleaned.text) : std::nullopt;
    }
    const double limited = std::clamp<double>(value, r.lo, r.hi);
    // E.g. vertical "12" gives "0", and horizontal "-70" gives "-50".
    return IntText(static_cast<int>(std::trunc(limited)));
}

int ColumnStep(int stripWidth, int shotCount) {
    // A count of 0 divides by 1; e.g. 390 with three shots gives 130.
    return stripWidth / std::clamp(shotCount, 1, kMaxShots);
}

}  // namespace zv
