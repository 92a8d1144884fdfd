#pragma once
// One positioned entry of the language file: "name,x,y,w,h,text,flag".
//
// The parse mirrors the original reader exactly, including its quirks that the
// skin files rely on: the four numbers are read with "%d,%d,%d,%d" right after
// the first comma (unreadable ones stay 0), the flag is set when "TRUE" occurs
// anywhere after the first comma, the last field is always dropped, and the
// text is what follows the last remaining comma.

#include <cstdint>
#include <string>
#include <string_view>

namespace zv {

struct IntRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool operator==(const IntRect&) const = default;
};

// Bounds of a parsed entry: the position within +-32767, the size within
// 0..4096 (wider than a 4K screen). Edges and sizes then always fit in 32 bits,
// and a control placed outside its window simply does not show. The size bound
// also bounds memory: a button keeps about five pictures of its own size, so
// 8192 would let one damaged entry take 1.3 GiB.
inline constexpr int32_t kSkinCoordLimit = 32767;
inline constexpr int32_t kSkinSizeLimit = 4096;

// Record form limits (characters, without the terminator of the original
// fixed-size fields); longer values are cut.
inline constexpr size_t kSkinNameMax = 39;
inline constexpr size_t kSkinTextMax = 99;

struct SkinRect {
    std::u16string name;
    IntRect rect;
    std::u16string text;
    int32_t flag = 0;
};

// The string form: no name, text of any length.
struct SkinEntry {
    IntRect rect;
    std::u16string text;
    int32_t flag = 0;
};

SkinRect ParseSkinRect(std::u16string_view value);
SkinEntry ParseSkinEntry(std::u16string_view value);

// Reads section/key from SkinIni() and parses it.
SkinRect ReadSkinRect(std::u16string_view section, std::u16string_view key);
SkinEntry ReadSkinEntry(std::u16string_view section, std::u16string_view key);

// A skin text spans lines by the four characters `\r\n`; they become CR LF.
std::u16string ExpandSkinLineBreaks(std::u16string_view text);

// Top edge at which a text of textHeight is drawn in rect: moved down by half
// the free height (truncating toward zero); a taller text starts above.
int32_t SkinTextTop(const IntRect& rect, int32_t textHeight);

}  // namespace zv
