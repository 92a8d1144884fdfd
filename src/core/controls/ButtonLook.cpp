/*
 * Maps a button's four state flags to the picture, caption colour and icon that each skinned
 * button class shows, with each function applying its own precedence among the flags.
 */
#include "core/controls/ButtonLook.h"

namespace zv {

ButtonLook BitmapButtonLook(const ButtonState& s) {
    ButtonLook look;
    // Picture precedence is checked, then pressed, hover and disabled, and the test after this
    // chain lets disabled override all of them.
    if (s.checked) {
        look.picture = ButtonPicture::Down;
    } else if (s.pressed) {
        look.picture = ButtonPicture::Normal;
    } else if (s.hover) {
        look.picture = ButtonPicture::Over;
    } else if (s.disabled) {
        look.picture = ButtonPicture::Disabled;
    }
    if (s.disabled) {
        look.picture = ButtonPicture::Disabled;
    }
    // Colour tests pressed and hover before checked, so a button that is both checked and disabled
    // gets the Pressed colour, not Grey.
    if (s.pressed) {
        look.colour = CaptionColour::Pressed;
    } else if (s.hover) {
        look.colour = CaptionColour::Hover;
    } else if (s.checked) {
        look.colour = CaptionColour::Pressed;
    } else if (s.disabled) {
        look.colour = CaptionColour::Grey;
    }
    return look;
}

ButtonLook BitmapButtonExLook(const ButtonState& s) {
    // Checked wins over every other flag, even disabled, and keeps the normal caption colour.
    if (s.checked) {
        return {ButtonPicture::Down, CaptionColour::Normal, IconPicture::Normal};
    }
    if (s.pressed) {
        return {ButtonPicture::Down, CaptionColour::Second, IconPicture::Normal};
    }
    if (s.hover) {
        return {ButtonPicture::Over, CaptionColour::Second, IconPicture::Normal};
    }
    if (s.disabled) {
        return {ButtonPicture::Disabled, CaptionColour::Disabled, IconPicture::Normal};
    }
    return {};
}

ButtonLook SkinButtonLook(const ButtonState& s, int32_t pictureMode, int32_t altState) {
    // Any pictureMode other than 1 counts as no picture mode; altState is read only for a checked
    // button outside picture mode.
    const bool picture = pictureMode == 1;
    // Disabled is tested first, so it overrides checked, pressed and hover.
    if (s.disabled) {
        return {ButtonPicture::Disabled, CaptionColour::Disabled, IconPicture::Normal};
    }
    if (s.checked) {
        if (picture) {
            return {ButtonPicture::PictureHighlight, CaptionColour::Pressed, IconPicture::Down};
        }
        if (altState == 1) {
            return {ButtonPicture::Disabled, CaptionColour::Second, IconPicture::Down};
        }
        return {ButtonPicture::Down, CaptionColour::Pressed, IconPicture::Down};
    }
    if (s.pressed) {
        return {picture ? ButtonPicture::PictureHighlight : ButtonPicture::Down, CaptionColour::Pressed,
                IconPicture::Down};
    }
    if (s.hover) {
        return {picture ? ButtonPicture::PictureHighlight : ButtonPicture::Over, CaptionColour::Second,
                IconPicture::Over};
    }
    return {picture ? ButtonPicture::PicturePlain : ButtonPicture::Normal, CaptionColour::Normal,
            IconPicture::Normal};
}

SwatchLook ColorSwatchLook(const ButtonState& s) {
    SwatchLook look;
    // Only checked tints the picture; pressed changes only the caption colour.
    look.tintedDown = s.checked;
    if (s.pressed || s.checked) {
        look.colour = CaptionColour::Pressed;
    } else if (s.hover) {
        look.colour = CaptionColour::Hover;
    }
    return look;
}

}  // namespace zv
