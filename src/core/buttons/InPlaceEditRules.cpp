/*
 * Opening text, length cap and commit value of the in-place field; the cap goes through CutLength,
 * so five units never end inside a surrogate pair.
 */
#include "core/buttons/InPlaceEditRules.h"

#include "core/common/Text.h"
#include "core/macros/FieldText.h"

namespace zv {

std::u16string InPlaceEditInitialText(std::u16string_view rowText) {
    return std::u16string(rowText.substr(0, rowText.size() >= 3 ? rowText.size() - 3 : 0));
}

std::u16string InPlaceEditLimit(std::u16string_view text) {
    return std::u16string(text.substr(0, CutLength(text, kInPlaceEditMaxChars)));
}

int InPlaceEditResult(std::u16string_view text) {
    return ReadLeadingInt(text);
}

}  // namespace zv
