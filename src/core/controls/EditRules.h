#pragma once
// Input rules of the skinned edit boxes and the in-place edit field.

#include <cstdint>
#include <string>
#include <string_view>

namespace zv {

// A signed-digits edit takes 0-9, '-' (at any position) and backspace;
// otherwise every character is taken.
bool EditAcceptsChar(char16_t c, bool signedDigitsOnly);

// The committed text of the in-place field as a decimal integer: leading
// blanks, an optional sign, digits up to the first other character; no digits
// give 0. Wraps modulo 2^32.
int32_t EditTextToInt(std::u16string_view text);

// The in-place field opened on a delay row starts with the row text without
// its last three characters (a blank and the unit).
std::u16string InPlaceInitialText(std::u16string_view rowText);

// The field's text as read back: at most this many characters.
inline constexpr size_t kInPlaceReadMax = 8191;

}  // namespace zv
