/*
 * Converts between UTF-8, Windows-1252 and UTF-16, and offers ASCII and Latin-1 case helpers.
 * DecodeUtf8 is the single UTF-8 reader: IsValidUtf8 stops at its first -1 and Utf8ToUtf16 turns
 * each -1 into U+FFFD, so both apply the same strictness. The Windows-1252 pair shares
 * kCp1252High, where a zero slot stands for the byte's own value.
 */
#include "core/common/Text.h"

#include <array>
#include <cstdint>

namespace zv {

namespace {

// Decodes one UTF-8 sequence at bytes[i]; returns the code point or -1 when
// malformed, and advances i by the bytes consumed (at least one).
int32_t DecodeUtf8(std::string_view bytes, size_t& i) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra = 0;
    uint32_t cp = 0;
    uint32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++i;
        return -1;
    }
    // The lead byte needs extra more bytes at i+1..i+extra; if the last of them would lie past the
    // end, the lead alone is rejected.
    if (i + extra >= bytes.size()) {
        ++i;
        return -1;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(bytes[i + k]);
        // Every failure advances i by one byte only, so the bytes that follow are tried again as
        // possible lead bytes.
        if ((b & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // Example: C0 80 builds cp 0, which is below min 0x80, so this overlong form is rejected.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return -1;
    }
    i += extra + 1;
    return static_cast<int32_t>(cp);
}

// Code points of 0x80..0x9F in Windows-1252; 0 marks the undefined bytes.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        if (DecodeUtf8(bytes, i) < 0) {
            return false;
        }
    }
    return true;
}

std::u16string Utf8ToUtf16(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        int32_t cp = DecodeUtf8(bytes, i);
        if (cp < 0) {
            out.push_back(0xFFFD);
        } else if (cp >= 0x10000) {
            // Example: U+1F600 becomes 0xF600 after the subtraction, giving high unit 0xD800+0x3D
            // = 0xD83D and low unit 0xDC00+0x200 = 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        // A high surrogate joins with the next unit only when that unit is a low surrogate;
        // otherwise the lone unit becomes U+FFFD below.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::u16string Windows1252ToUtf16(std::string_view bytes) {
    std::u16string out(bytes.size(), u'\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // A zero slot falls through, so that byte keeps its own value as a C1 control.
        if (b >= 0x80 && b <= 0x9F && kCp1252High[b - 0x80] != 0) {
            out[i] = kCp1252High[b - 0x80];
        } else {
            out[i] = b;
        }
    }
    return out;
}

std::string Utf16ToWindows1252(std::u16string_view text) {
    std::string out(text.size(), '?');
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // 0x80..0x9F are left out here because those byte values stand for other characters in
        // this code page.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out[i] = static_cast<char>(c);
            continue;
        }
        for (size_t k = 0; k < kCp1252High.size(); ++k) {
            // A zero slot is compared against its own C1 value, so those controls encode back to
            // their byte; the C1 values of defined slots find no match and stay '?'.
            const char16_t mapped = kCp1252High[k] ? kCp1252High[k] : static_cast<char16_t>(0x80 + k);
            if (mapped == c) {
                out[i] = static_cast<char>(0x80 + k);
                break;
            }
        }
    }
    return out;
}

bool IsAscii(std::u16string_view text) {
    for (char16_t c : text) {
        if (c >= 0x80) {
            return false;
        }
    }
    return true;
}

std::u16string AsciiToUtf16(std::string_view ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

char16_t FoldCase(char16_t c) {
    // Only A-Z and the Latin-1 capitals 0xC0..0xDE, except 0xD7, move up by 32; example: 0xC9
    // becomes 0xE9. Every other unit is returned unchanged.
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return static_cast<char16_t>(c + 32);
    }
    return c;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) {
            return false;
        }
    }
    return true;
}

std::u16string FoldedCopy(std::u16string_view text) {
    std::u16string out(text);
    for (auto& c : out) {
        c = FoldCase(c);
    }
    return out;
}

size_t CutLength(std::u16string_view text, size_t maxUnits) {
    if (text.size() <= maxUnits) {
        return text.size();
    }
    size_t n = maxUnits;
    // If the last kept unit is a high surrogate, its partner would be cut off, so it goes too;
    // example: "ab" plus one pair with maxUnits 3 gives 2.
    if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) {
        --n;
    }
    return n;
}

}  // namespace zv
