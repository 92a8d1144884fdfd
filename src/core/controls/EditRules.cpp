/*
 * Filters, fits and parses edit box text. FitEditText applies EditAcceptsChar to each unit, then
 * trims to maxUnits in whole characters; EditTextToInt reads the in-place field's result.
 */
#include "core/controls/EditRules.h"

#include <algorithm>

#include "core/common/Text.h"

namespace zv {

namespace {

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

bool EditAcceptsChar(char16_t c, EditChars accepted) {
    switch (accepted) {
        case EditChars::Any:
            return true;
        case EditChars::SignedDigits:
            return (c >= u'0' && c <= u'9') || c == u'-' || c == u'\b';
        case EditChars::Digits:
            return (c >= u'0' && c <= u'9') || c == u'\b';
    }
    return false;
}

FittedEdit FitEditText(std::u16string_view text, size_t cursor, EditChars accepted, size_t maxUnits) {
    FittedEdit out;
    // Example: "12a3" with cursor 3 and Digits gives "123" with cursor 2, since the dropped 'a'
    // lay before the cursor.
    cursor = std::min(cursor, text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (EditAcceptsChar(text[i], accepted)) {
            out.text += text[i];
            out.cursor += i < cursor ? 1 : 0;
        }
    }
    // What was put in lies before the cursor: it goes first, a character at
    // a time, so the text that was there stays whole.
    while (out.text.size() > maxUnits && out.cursor > 0) {
        // A low surrogate just before the cursor takes its high surrogate with it. Example:
        // "12345" with cursor 3 and maxUnits 3 loses '3', then '2', giving "145" with cursor 1.
        size_t from = out.cursor - 1;
        if (from > 0 && IsLowSurrogate(out.text[from]) && IsHighSurrogate(out.text[from - 1])) {
            --from;
        }
        out.text.erase(from, out.cursor - from);
        out.cursor = from;
    }
    // Does work only when the cursor reached 0 while the text was still too long: the end is cut
    // then.
    out.text.resize(CutLength(out.text, maxUnits));
    return out;
}

int32_t EditTextToInt(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Accumulating unsigned makes overflow wrap instead of being undefined; "-12x" reads 12, and
    // 0u - 12 casts to -12.
    uint32_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10u + uint32_t(text[i] - u'0');
    }
    return int32_t(negative ? 0u - value : value);
}

std::u16string InPlaceInitialText(std::u16string_view rowText) {
    return std::u16string(rowText.substr(0, rowText.size() >= 3 ? rowText.size() - 3 : 0));
}

}  // namespace zv
