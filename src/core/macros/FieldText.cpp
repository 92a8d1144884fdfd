/*
 * Reads a number from the start of edit-field text by hand, stopping at the first character that
 * cannot belong to it, so "250 ms" reads as 250 and empty text as 0; IntText writes an int back as
 * text.
 */
#include "core/macros/FieldText.h"

#include <climits>
#include <string>

#include "core/common/Text.h"

namespace zv {

namespace {

size_t SkipBlanks(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) {
        ++i;
    }
    return i;
}

}  // namespace

int ReadLeadingInt(std::u16string_view text) {
    size_t i = SkipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    long long n = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        n = n * 10 + (text[i] - u'0');
        // The running value is capped at INT_MAX + 1 so a long run of digits cannot overflow long
        // long; the extra one lets "-2147483648" negate to INT_MIN exactly.
        if (n > static_cast<long long>(INT_MAX) + 1) {
            n = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative) {
        n = -n;
    }
    // Only unsigned or '+' input can exceed INT_MAX here, so "2147483648" and "+99999999999" both
    // give INT_MAX.
    if (n > INT_MAX) {
        n = INT_MAX;
    }
    return static_cast<int>(n);
}

double ReadLeadingReal(std::u16string_view text) {
    size_t i = SkipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    double n = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        n = n * 10 + (text[i] - u'0');
    }
    // No exponent is read and the fraction is summed digit by digit, so "1.5e3" gives 1.5 and ".5"
    // gives 0.5.
    if (i < text.size() && text[i] == u'.') {
        double scale = 0.1;
        for (++i; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            n += (text[i] - u'0') * scale;
            scale /= 10;
        }
    }
    return negative ? -n : n;
}

std::u16string IntText(int value) {
    return AsciiToUtf16(std::to_string(value));
}

}  // namespace zv
