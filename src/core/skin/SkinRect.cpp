/*
 * Parses the comma-separated skin entries "name,x,y,w,h,text,flag". ScanInt reproduces one "%d".
 * ParseRest reads up to four numbers after the first comma, bounds position and size, sets the
 * flag on any "TRUE", and takes the text from between the last two commas. ParseSkinRect adds the
 * name and cuts name and text to their record limits, while ParseSkinEntry keeps the whole text.
 * The Read functions fetch the value from SkinIni() first.
 */
#include "core/skin/SkinRect.h"

#include <algorithm>

#include "core/skin/SkinFile.h"

namespace zv {

namespace {

bool IsScanfSpace(char16_t c) {
    // Tab through carriage return covers tab, line feed, vertical tab, form feed and CR.
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// One "%d" conversion: leading white space, optional sign, at least one digit.
// Out-of-range numbers wrap modulo 2^32 rather than being undefined.
bool ScanInt(std::u16string_view s, size_t& pos, int32_t& out) {
    size_t i = pos;
    while (i < s.size() && IsScanfSpace(s[i])) {
        ++i;
    }
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    const size_t digitsStart = i;
    uint32_t value = 0;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
        value = value * 10u + uint32_t(s[i] - u'0');
        ++i;
    }
    if (i == digitsStart) {
        return false;
    }
    // Negation is done in unsigned arithmetic, e.g. "-5" gives 0xFFFFFFFB, which converts back to
    // -5.
    out = int32_t(negative ? 0u - value : value);
    pos = i;
    return true;
}

struct Fields {
    IntRect rect;
    std::u16string_view text;
    int32_t flag = 0;
};

// Steps shared by both forms, applied to the part after the first comma.
Fields ParseRest(std::u16string_view rest) {
    Fields f;
    int32_t* targets[4] = {&f.rect.left, &f.rect.top, &f.rect.right, &f.rect.bottom};
    size_t pos = 0;
    for (int n = 0; n < 4; ++n) {
        if (n > 0) {
            // A number stops the scan unless a comma follows directly, with no space allowed
            // before it; the remaining fields keep 0.
            if (pos >= rest.size() || rest[pos] != u',') {
                break;
            }
            ++pos;
        }
        if (!ScanInt(rest, pos, *targets[n])) {
            break;
        }
    }
    // The file gives position and size; both are bounded before the size is
    // added, so a damaged entry can neither overflow the edges nor ask a
    // window for a picture larger than any screen.
    f.rect.left = std::clamp(f.rect.left, -kSkinCoordLimit, kSkinCoordLimit);
    f.rect.top = std::clamp(f.rect.top, -kSkinCoordLimit, kSkinCoordLimit);
    // Example: x 40000 and w 5000 become left 32767 and right 36863, still far inside 32 bits.
    f.rect.right = f.rect.left + std::clamp(f.rect.right, 0, kSkinSizeLimit);
    f.rect.bottom = f.rect.top + std::clamp(f.rect.bottom, 0, kSkinSizeLimit);
    // "TRUE" counts anywhere after the first comma, including inside the text itself.
    f.flag = rest.find(u"TRUE") != std::u16string_view::npos ? 1 : 0;
    const size_t lastComma = rest.rfind(u',');
    const std::u16string_view cut =
        lastComma == std::u16string_view::npos ? std::u16string_view() : rest.substr(0, lastComma);
    const size_t textComma = cut.rfind(u',');
    // Example: "10,20,30,40,OK,TRUE" is cut to "10,20,30,40,OK", so the text is "OK". With no
    // comma left in cut, the whole of cut is the text.
    f.text = textComma == std::u16string_view::npos ? cut : cut.substr(textComma + 1);
    return f;
}

std::u16string_view AfterFirstComma(std::u16string_view value) {
    const size_t comma = value.find(u',');
    // Without a comma, the whole value is treated as the part after the name.
    return comma == std::u16string_view::npos ? value : value.substr(comma + 1);
}

}  // namespace

SkinRect ParseSkinRect(std::u16string_view value) {
    SkinRect r;
    const size_t comma = value.find(u',');
    if (comma != std::u16string_view::npos) {
        // A value without a comma leaves the name empty.
        r.name = value.substr(0, std::min(comma, kSkinNameMax));
    }
    const Fields f = ParseRest(AfterFirstComma(value));
    r.rect = f.rect;
    r.text = f.text.substr(0, std::min(f.text.size(), kSkinTextMax));
    r.flag = f.flag;
    return r;
}

SkinEntry ParseSkinEntry(std::u16string_view value) {
    const Fields f = ParseRest(AfterFirstComma(value));
    return {f.rect, std::u16string(f.text), f.flag};
}

SkinRect ReadSkinRect(std::u16string_view section, std::u16string_view key) {
    return ParseSkinRect(SkinIni().GetString(section, key));
}

SkinEntry ReadSkinEntry(std::u16string_view section, std::u16string_view key) {
    return ParseSkinEntry(SkinIni().GetString(section, key));
}

std::u16string ExpandSkinLineBreaks(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Near the end substr returns fewer than four characters, which never match.
        if (text.substr(i, 4) == u"\\r\\n") {
            out += u"\r\n";
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

int32_t SkinTextTop(const IntRect& rect, int32_t textHeight) {
    // Example: a rect 10 high and a text 15 high give (10 - 15) / 2 = -2, so the text starts 2
    // above rect.top.
    return rect.top + (rect.Height() - textHeight) / 2;
}

}  // namespace zv
