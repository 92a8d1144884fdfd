/*
 * Rules for the macro and recoil name lists that need no window: moving the selected row with the
 * arrow keys, marking each row with the button that uses it, blocking the deletion of entries in
 * use, labelling unnamed rows, and mapping a mark to the number drawn for it.
 */
#include "core/macros/NameListRules.h"

#include <array>

#include "core/buttons/ButtonFunctions.h"
#include "core/settings/StoreIndex.h"

namespace zv {

std::optional<int> RowAfterArrow(ListArrow arrow, int current, int count) {
    if (arrow == ListArrow::Up) {
        // Up from a selection past the end also leaves the selection where it is.
        if (current <= 0 || current >= count) {
            return std::nullopt;
        }
        return current - 1;
    }
    const int next = current < 0 ? 0 : current + 1;
    // Example: Down from row 2 of 3 rows, or from no selection in an empty list, returns nullopt.
    if (next >= count) {
        return std::nullopt;
    }
    return next;
}

std::vector<int> RowMarks(const ProfileSettings& profile, int functionType,
                          std::span<const int32_t> sources) {
    std::vector<int> marks(sources.size(), 0);
    for (size_t row = 0; row < sources.size(); ++row) {
        marks[row] = ButtonUsingSource(profile, functionType, sources[row]);
    }
    return marks;
}

bool AnyProfileUsesSource(const MouseSettings& settings, int functionType, int32_t source) {
    for (const ProfileSettings& profile : settings.Profiles) {
        if (ButtonUsingSource(profile, functionType, source) != 0) {
            return true;
        }
    }
    return false;
}

std::vector<std::u16string> ListedNames(std::span<const std::u16string> names,
                                        std::span<const int32_t> numbers, std::u16string_view prefix) {
    std::vector<std::u16string> listed(names.begin(), names.end());
    for (size_t i = 0; i < listed.size(); ++i) {
        // A fallback name is only given where a number exists. An empty name beyond the end of
        // numbers stays blank.
        if (listed[i].empty() && i < numbers.size()) {
            listed[i] = UnnamedEntryName(prefix, numbers[i]);
        }
    }
    return listed;
}

int MarkedButtonNumber(int mark) {
    static constexpr std::array<int, 8> kShownNumber{0, 1, 2, 3, 6, 4, 5, 7};
    // Example: mark 4 shows as 6. Mark 8, negative marks and marks above 8 give 0.
    return mark > 0 && mark < int(kShownNumber.size()) ? kShownNumber[size_t(mark)] : 0;
}

}  // namespace zv
