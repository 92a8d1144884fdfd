#pragma once
// The commit rule of the small in-place edit field laid over a list row (the
// macro editor uses it for the length of a delay).

#include <string>
#include <string_view>

namespace zv {

inline constexpr int kInPlaceEditMaxChars = 5;

// The field opens with the row's text minus its last three characters.
std::u16string InPlaceEditInitialText(std::u16string_view rowText);

// The text as the field accepts it: at most five characters.
std::u16string InPlaceEditLimit(std::u16string_view text);

// editResult of a commit: the text read as a decimal integer, 0 without digits.
int InPlaceEditResult(std::u16string_view text);

}  // namespace zv
