#pragma once
// How the editors read numbers out of edit-field text.

#include <string>
#include <string_view>

namespace zv {

// Leading blanks, an optional sign, decimal digits up to the first other
// character; 0 when there are no digits. Saturates instead of overflowing.
int ReadLeadingInt(std::u16string_view text);

// The same for a real number (digits, an optional '.' and fraction); 0 when
// none.
double ReadLeadingReal(std::u16string_view text);

std::u16string IntText(int value);

}  // namespace zv
