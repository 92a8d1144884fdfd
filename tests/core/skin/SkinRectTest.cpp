#include <gtest/gtest.h>

#include "core/skin/SkinRect.h"

namespace zv {
namespace {

struct RectCase {
    const char16_t* value;
    const char16_t* name;
    IntRect rect;
    const char16_t* text;
    int32_t flag;
};

TEST(SkinRect, RecordFormFollowsTheEntrySyntaxAndItsQuirks) {
    const RectCase cases[] = {
        {u"btn_ok,10,20,100,30,OK,FALSE", u"btn_ok", {10, 20, 110, 50}, u"OK", 0},
        {u"a,1,2,3,4,Text,TRUE", u"a", {1, 2, 4, 6}, u"Text", 1},
        // "TRUE" anywhere after the first comma sets the flag, even in the text.
        {u"a,1,2,3,4,TRUE,FALSE", u"a", {1, 2, 4, 6}, u"TRUE", 1},
        // No text and no flag: the last field is dropped, the text is the height.
        {u"a,1,2,3,4", u"a", {1, 2, 4, 6}, u"3", 0},
        {u"", u"", {}, u"", 0},
        // No comma: no name; the whole value is the rest.
        {u"12", u"", {12, 0, 12, 0}, u"", 0},
        // Unreadable numbers keep 0 and stop the scan.
        {u"n,5,x,7,8,T,FALSE", u"n", {5, 0, 5, 0}, u"T", 0},
        {u"n, -5, 6,7,8,T,FALSE", u"n", {-5, 6, 2, 14}, u"T", 0},
        // A comma in the text keeps only what follows the last one.
        {u"n,0,0,1,1,Hello, world,FALSE", u"n", {0, 0, 1, 1}, u" world", 0},
        {u"true,0,0,1,1,x,true", u"true", {0, 0, 1, 1}, u"x", 0},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(std::string(c.value, c.value + std::char_traits<char16_t>::length(c.value)));
        const SkinRect r = ParseSkinRect(c.value);
        EXPECT_EQ(r.name, c.name);
        EXPECT_EQ(r.rect, c.rect);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.flag, c.flag);
        const SkinEntry e = ParseSkinEntry(c.value);
        EXPECT_EQ(e.rect, c.rect);
        EXPECT_EQ(e.text, c.text);
        EXPECT_EQ(e.flag, c.flag);
    }
}

TEST(SkinRect, RecordFormCutsLongFieldsStringFormKeepsText) {
    const std::u16string longName(60, u'n');
    const std::u16string longText(150, u't');
    const std::u16string value = longName + u",1,1,1,1," + longText + u",FALSE";
    const SkinRect r = ParseSkinRect(value);
    EXPECT_EQ(r.name.size(), kSkinNameMax);
    EXPECT_EQ(r.text.size(), kSkinTextMax);
    EXPECT_EQ(ParseSkinEntry(value).text, longText);
}

TEST(SkinRect, AbsurdNumbersAreBoundedSoEdgesNeverOverflow) {
    struct Case {
        const char16_t* value;
        IntRect rect;
    };
    const Case cases[] = {
        // Largest position and size: the edge sum would pass 2^31 unbounded.
        {u"n,2147483647,2147483647,2147483647,2147483647,T,FALSE",
         {32767, 32767, 32767 + 4096, 32767 + 4096}},
        {u"n,-2147483648,-99999999999,5,5,T,FALSE", {-32767, -32767, -32762, -32762}},
        // A size larger than any screen is cut; a negative size is empty.
        {u"n,0,0,30000,30000,T,FALSE", {0, 0, 4096, 4096}},
        {u"n,10,10,-40,-1,T,FALSE", {10, 10, 10, 10}},
        // Limits themselves pass unchanged.
        {u"n,-32767,32767,4096,0,T,FALSE", {-32767, 32767, -32767 + 4096, 32767}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value, c.value + std::char_traits<char16_t>::length(c.value)));
        const IntRect r = ParseSkinRect(c.value).rect;
        EXPECT_EQ(r, c.rect);
        EXPECT_EQ(ParseSkinEntry(c.value).rect, c.rect);
        EXPECT_GE(r.Width(), 0);
        EXPECT_LE(r.Height(), kSkinSizeLimit);
    }
}

TEST(SkinText, LineBreakEscapesAndCentring) {
    EXPECT_EQ(ExpandSkinLineBreaks(u"First\\r\\nSecond"), u"First\r\nSecond");
    EXPECT_EQ(ExpandSkinLineBreaks(u"a\\rb\\n"), u"a\\rb\\n");
    EXPECT_EQ(SkinTextTop({0, 10, 100, 40}, 20), 15);
    EXPECT_EQ(SkinTextTop({0, 10, 100, 40}, 21), 14);  // (30-21)/2 = 4
    EXPECT_EQ(SkinTextTop({0, 10, 100, 20}, 25), 3);   // (10-25)/2 = -7, toward zero
}

}  // namespace
}  // namespace zv
