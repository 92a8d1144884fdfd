#pragma once
// Which state picture, caption colour and icon a skinned button shows. One
// function per button class; the widgets only draw what these choose.

#include <cstdint>

namespace zv {

struct ButtonState {
    bool checked = false;  // persistent selected look (tab, radio choice)
    bool pressed = false;  // left button held on it
    bool hover = false;    // pointer over it
    bool disabled = false;
};

enum class ButtonPicture : uint8_t { Normal, Over, Down, Disabled, PictureHighlight, PicturePlain };
enum class CaptionColour : uint8_t { Normal, Hover, Pressed, Second, Disabled, Grey };
enum class IconPicture : uint8_t { Normal, Over, Down };

struct ButtonLook {
    ButtonPicture picture = ButtonPicture::Normal;
    CaptionColour colour = CaptionColour::Normal;
    IconPicture icon = IconPicture::Normal;
    bool operator==(const ButtonLook&) const = default;
};

// RGB(123, 123, 123): the caption of a disabled plain bitmap button.
inline constexpr uint32_t kGreyCaptionRgb = 0x7B7B7B;

// Plain bitmap button. Note that pressed shows the normal picture.
ButtonLook BitmapButtonLook(const ButtonState& s);
// The Ex variant and the menu row button share one rule.
ButtonLook BitmapButtonExLook(const ButtonState& s);
// The alpha-blended skin button (pictureMode 1: profile picture renderings;
// altState 1: a checked button shows its disabled picture, the busy look).
ButtonLook SkinButtonLook(const ButtonState& s, int32_t pictureMode, int32_t altState);

// Colour swatch: tinted down picture when checked, else tinted normal.
struct SwatchLook {
    bool tintedDown = false;
    CaptionColour colour = CaptionColour::Normal;
    bool operator==(const SwatchLook&) const = default;
};
SwatchLook ColorSwatchLook(const ButtonState& s);

}  // namespace zv
