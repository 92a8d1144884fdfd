#pragma once
// Conversions between the 16-bit strings of the settings records and the
// byte encodings found in files and on the command line.

#include <string>
#include <string_view>

namespace zv {

// Strict UTF-8 check: no overlongs, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// Decodes UTF-8; malformed sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view bytes);

// Encodes UTF-16; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// Windows-1252 decoding. The five bytes the code page leaves undefined map to
// the C1 control of the same value, so every byte string round-trips.
std::u16string Windows1252ToUtf16(std::string_view bytes);

// Inverse of Windows1252ToUtf16; characters outside the code page become '?'.
std::string Utf16ToWindows1252(std::u16string_view text);

bool IsAscii(std::u16string_view text);

// ASCII-only helpers for names and numbers.
std::u16string AsciiToUtf16(std::string_view ascii);
char16_t FoldCase(char16_t c);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
std::u16string FoldedCopy(std::u16string_view text);

// Length of text cut to at most maxUnits code units without splitting a
// surrogate pair.
size_t CutLength(std::u16string_view text, size_t maxUnits);

}  // namespace zv
