#pragma once
// Input rules of the skinned edit boxes and the in-place edit field.

#include <cstdint>
#include <string>
#include <string_view>

namespace zv {

// What an edit box takes: every character, the digits with '-' (at any
// position), or the digits alone. Backspace is always taken.
enum class EditChars { Any, SignedDigits, Digits };
bool EditAcceptsChar(char16_t c, EditChars accepted);

// An edit box's text after a change (a key, a paste, an input method), made
// to follow its rules: characters it does not take are dropped, and a text
// longer than maxUnits UTF-16 units loses what was put in just before the
// cursor, then its end, in whole characters only - never half a surrogate
// pair. The cursor stays beside the same characters.
struct FittedEdit {
    std::u16string text;
    size_t cursor = 0;
};
FittedEdit FitEditText(std::u16string_view text, size_t cursor, EditChars accepted, size_t maxUnits);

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
