#include "core/macros/NameListRules.h"

#include <array>

#include "core/buttons/ButtonFunctions.h"

namespace zv {

std::optional<int> RowAfterArrow(ListArrow arrow, int current, int count) {
    if (arrow == ListArrow::Up) {
        if (current <= 0 || current >= count) {
            return std::nullopt;
        }
        return current - 1;
    }
    const int next = current < 0 ? 0 : current + 1;
    if (next >= count) {
        return std::nullopt;
    }
    return next;
}

std::vector<int> RowMarks(const ProfileSettings& profile, int functionType, std::span<const int32_t> sources) {
    std::vector<int> marks(sources.size(), 0);
    for (size_t row = 0; row < sources.size(); ++row) {
        marks[row] = ButtonUsingSource(profile, functionType, sources[row]);
    }
    return marks;
}

int MarkedButtonNumber(int mark) {
    static constexpr std::array<int, 8> kShownNumber{0, 1, 2, 3, 6, 4, 5, 7};
    return mark > 0 && mark < int(kShownNumber.size()) ? kShownNumber[size_t(mark)] : 0;
}

}  // namespace zv
