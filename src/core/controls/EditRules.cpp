#include "core/controls/EditRules.h"

namespace zv {

bool EditAcceptsChar(char16_t c, bool signedDigitsOnly) {
    if (!signedDigitsOnly) {
        return true;
    }
    return (c >= u'0' && c <= u'9') || c == u'-' || c == u'\b';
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
