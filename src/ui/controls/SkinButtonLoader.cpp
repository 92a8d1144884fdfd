/*
 * Builds skinned buttons from language-file entries and loads their pictures through a
 * process-wide cache keyed by the normal picture's path and the single flag. LoadImageSet compares
 * the normal picture's write time and size with the cached entry and decodes again only when they
 * differ or the entry is still empty. If either value cannot be read, it decodes without touching
 * the cache. LoadSkinButton reads the entry, creates the button on its first call, and then
 * re-applies the background cut, state pictures, geometry, caption, tooltip and optional icon on
 * every call.
 */
#include "ui/controls/SkinButtonLoader.h"

#include <filesystem>
#include <map>
#include <utility>

#include "core/common/Text.h"
#include "core/skin/SkinRect.h"
#include "ui/controls/AccessibleSkin.h"
#include "ui/controls/SkinButton.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/SkinText.h"

namespace zv {

namespace {

// Decoded picture sets by normal picture, so a window built again (the
// editors open afresh each time) does not decode the same files again. An
// entry is used only while its normal picture keeps its size and time.
struct CachedSet {
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    ImageSet set;
};

std::map<std::pair<std::filesystem::path, bool>, CachedSet>& SetCache() {
    // Function-local static: built on first use and shared by every call for the life of the
    // process.
    static std::map<std::pair<std::filesystem::path, bool>, CachedSet> cache;
    return cache;
}

ImageSet DecodeImageSet(const std::string& base, const std::filesystem::path& normal, bool single) {
    ImageSet set;
    set.normal = LoadAlphaImage(normal);
    set.size = PictureSize(set.normal);
    // When single is set, or a state file is missing, the normal picture stands in, so every state
    // field holds a picture.
    auto stateOrNormal = [&](const char* suffix) {
        if (single) {
            return set.normal;
        }
        const std::filesystem::path p = SkinPath(base + suffix);
        std::error_code ec;
        return std::filesystem::exists(p, ec) ? LoadAlphaImage(p) : set.normal;
    };
    set.over = stateOrNormal("_over.png");
    set.down = stateOrNormal("_down.png");
    set.disabled = stateOrNormal("_disable.png");
    const std::filesystem::path mask = SkinPath(base + "_mask.bmp");
    std::error_code ec;
    // With no mask file, mask stays empty and LoadSkinButton skips the region.
    if (std::filesystem::exists(mask, ec)) {
        set.mask = LoadAlphaImage(mask);
    }
    return set;
}

}  // namespace

ImageSet LoadImageSet(std::u16string_view name, bool single) {
    const std::string base = "skins\\" + Utf16ToUtf8(name);
    const std::filesystem::path normal = SkinPath(base + "_normal.png");
    std::error_code timeError, sizeError;
    const auto time = std::filesystem::last_write_time(normal, timeError);
    const auto size = std::filesystem::file_size(normal, sizeError);
    if (timeError || sizeError) {
        return DecodeImageSet(base, normal, single);
    }
    // operator[] inserts an empty entry on first use; its null normal picture forces the first
    // decode.
    CachedSet& entry = SetCache()[{normal, single}];
    // Example: a skin file replaced by one of another size keeps the same key but is decoded
    // again.
    if (entry.set.normal.isNull() || entry.time != time || entry.size != size) {
        entry = {time, size, DecodeImageSet(base, normal, single)};
    }
    return entry.set;
}

SkinButton* LoadSkinButton(SkinButton* button, QWidget* parent, std::u16string_view section,
                           std::u16string_view key, const QImage& background, SkinButtonOptions options) {
    const SkinRect entry = ReadSkinRect(section, key);
    const int w = entry.rect.Width();
    const int h = entry.rect.Height();
    std::u16string pictureName = entry.name;
    std::u16string iconName;
    // Names containing "btnPng" share the btnPng pictures, and the text after the first underscore
    // names an icon set: "btnPng_save" gives icon "save". With no underscore there is no icon.
    if (pictureName.find(u"btnPng") != std::u16string::npos) {
        const size_t underscore = pictureName.find(u'_');
        iconName = underscore == std::u16string::npos ? std::u16string() : pictureName.substr(underscore + 1);
        pictureName = u"btnPng";
    }
    // A non-zero entry flag loads only the normal picture for every state.
    const ImageSet set = LoadImageSet(pictureName, entry.flag != 0);
    // Only a new button gets its initial size, mask region and show(); a button passed back in
    // keeps its region.
    if (!button) {
        button = new SkinButton(parent);
        button->resize(std::max(0, w), std::max(0, h));
        if (set.mask) {
            button->SetRegionFromMask(*set.mask);
        }
        button->show();
    }
    if (options.lightText) {
        const QRgb light = options.mainWindow ? qRgb(208, 208, 208) : qRgb(255, 255, 255);
        button->SetTextColours(light, light);
        button->SetFontHeight(21);
        button->SetCaptionAlign(1);
    }
    SetAccessibleSkinKey(button, std::u16string(section) + u"." + std::u16string(key));
    button->SetBackground(background, entry.rect);
    button->SetImages(set.normal, set.over, set.down, set.disabled, {0, 0, w, h});
    // Negative entry widths or heights are clamped to zero.
    button->setGeometry(entry.rect.left, entry.rect.top, std::max(0, w), std::max(0, h));
    button->SetText(ToQString(entry.text), 0, -1);
    button->SetToolTip(ToQString(entry.text), false);
    if (!iconName.empty()) {
        // Icons always load their state pictures, and the rect starting at 0,0 keeps the icon's
        // full size.
        const ImageSet icon = LoadImageSet(iconName, false);
        button->SetIcon(icon.normal, icon.over, icon.down, {0, 0, icon.size.width(), icon.size.height()});
    }
    button->update();
    return button;
}

}  // namespace zv
