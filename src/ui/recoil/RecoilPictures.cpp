/*
 * Process-wide caches of decoded pictures, mask outlines and button image sets, each a map from a
 * string key to a value and the file stamp it was loaded under. Get compares the file's current
 * size and modification time with the stored stamp and reloads on any difference, so an edited
 * file is read again on its next use. Picture keys include the kind and PictureScale, so the same
 * file at another kind or scale is cached separately.
 */
#include "ui/recoil/RecoilPictures.h"

#include <QPainter>
#include <QWidget>
#include <map>
#include <string>

#include "core/common/Text.h"
#include "core/skin/SkinFile.h"
#include "core/skin/SkinRect.h"
#include "ui/skin/SkinError.h"
#include "ui/skin/SkinImage.h"

namespace zv {

namespace {

namespace fs = std::filesystem;

struct Stamp {
    bool exists = false;
    std::uintmax_t size = 0;
    fs::file_time_type modified{};
    bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const fs::path& path) {
    std::error_code ec;
    Stamp s;
    s.size = fs::file_size(path, ec);
    if (ec) {
        // On any error the stamp is all default values. Because every missing file gets the same
        // stamp, a file that stays missing keeps its cached result until it appears.
        return {};
    }
    s.modified = fs::last_write_time(path, ec);
    // exists is true only when both the size and the time were read.
    s.exists = !ec;
    return s;
}

// A handful of pictures per skin: no eviction is needed.
template <typename Value>
struct Cache {
    struct Entry {
        Stamp stamp;
        Value value;
    };
    std::map<std::string, Entry> entries;

    template <typename Load>
    const Value& Get(const std::string& key, const fs::path& file, Load load) {
        const Stamp stamp = StampOf(file);
        auto it = entries.find(key);
        // A new key or any stamp change reloads, and insert_or_assign replaces the old value under
        // the same key.
        if (it == entries.end() || !(it->second.stamp == stamp)) {
            it = entries.insert_or_assign(key, Entry{stamp, load()}).first;
        }
        return it->second.value;
    }
};

// The loaders answer for the picture scale in force: a picture loaded for one
// is not served at another.
std::string KeyOf(const fs::path& path, PictureKind kind) {
    // The key is the letter a or o, the scale as std::to_string writes it, a colon, and the path.
    return (kind == PictureKind::Alpha ? "a" : "o") + std::to_string(PictureScale()) + ':' + path.string();
}

}  // namespace

QImage CachedPicture(const fs::path& path, PictureKind kind) {
    static Cache<QImage> cache;
    return cache.Get(KeyOf(path, kind), path, [&] {
        return kind == PictureKind::Alpha ? LoadAlphaImage(path) : LoadPictureFile(path);
    });
}

QImage CachedWindowBackground(std::u16string_view mainscreenKey) {
    const std::u16string name = SkinIni().GetString(u"MAINSCREEN", mainscreenKey);
    // With no MAINSCREEN entry, a null image is returned and the cache is not touched.
    if (name.empty()) {
        return {};
    }
    return CachedPicture(SkinPath("skins\\" + Utf16ToUtf8(name)), PictureKind::Opaque);
}

bool ApplyCachedSkinOutline(QWidget* window) {
    static Cache<std::optional<QRegion>> cache;
    const std::u16string name = SkinIni().GetString(u"MAINMASK", u"Mask");
    const fs::path path = name.empty() ? fs::path() : SkinPath("skins\\" + Utf16ToUtf8(name));
    const std::optional<QRegion>& region = cache.Get(
        path.string(), path, [&] { return RegionFromMask(CachedPicture(path, PictureKind::Opaque)); });
    // A missing region and an empty one both count as a skin error, and the window keeps whatever
    // mask it had.
    if (!region || region->isEmpty()) {
        ReportSkinError(window);
        return false;
    }
    window->setMask(*region);
    return true;
}

void DrawCachedSkinImage(QPainter& painter, std::u16string_view section, std::u16string_view key,
                         std::string_view folder, int dx) {
    const SkinEntry entry = ReadSkinEntry(section, key);
    // An entry with no file name draws nothing.
    if (entry.text.empty()) {
        return;
    }
    const QImage image =
        CachedPicture(SkinPath(std::string(folder) + Utf16ToUtf8(entry.text)), PictureKind::Alpha);
    if (!image.isNull()) {
        painter.drawImage(
            QRect(entry.rect.left + dx, entry.rect.top, entry.rect.Width(), entry.rect.Height()), image);
    }
}

ImageSet CachedImageSet(std::u16string_view name, bool single) {
    static Cache<ImageSet> cache;
    // Keyed on the normal picture; the others of a set change with it.
    const fs::path normal = SkinPath("skins\\" + Utf16ToUtf8(name) + "_normal.png");
    // The "1:" and "4:" prefixes keep single and four-picture sets of the same name apart.
    return cache.Get((single ? "1:" : "4:") + normal.string(), normal,
                     [&] { return LoadImageSet(name, single); });
}

}  // namespace zv
