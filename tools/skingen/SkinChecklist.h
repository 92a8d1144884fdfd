#pragma once
// The list of language-file entries the windows read (skin_keys.txt) and the
// pictures those entries name, with the size each picture must have. Shared by
// skingen, which draws the pictures, and the skin completeness test, which
// checks the shipped files against the same rules.
//
// Entry values have the form name,x,y,w,h,text,flag and are read with the
// program's own parser (zv::ParseSkinRect). The shipped files keep a stricter
// shape on top of it, see EntryShapeProblem.

#include <QHash>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

#include "core/settings/IniFile.h"
#include "core/skin/SkinRect.h"

namespace zv::skin {

struct ChecklistLine {
    QString window;  // MAINSCREEN key of the window the entry is placed in, or "-"
    QString section;
    QString key;
    QString kind;  // value, background, mask, button, ref:KIND, slider, swatch, rect, ...
    // "file" and "minfile" lines: a picture the program names by itself.
    bool isFile = false;
    bool atLeast = false;
    QSize size;
    QString path;
    int lineNumber = 0;
};

// Reads the checklist; malformed lines are reported in errors.
QVector<ChecklistLine> LoadChecklist(const QString& path, QStringList* errors);

// An entry as the program reads it, in Qt terms.
struct PlacedEntry {
    QString name;
    QRect rect;  // x, y, w, h
    QString text;
    bool flag = false;
};

PlacedEntry ToPlacedEntry(const zv::SkinRect& entry);

// Why the value does not keep the shipped shape, or nullopt when it does. The
// shipped shape is exactly what the program reads back unchanged: seven fields,
// four plain integers, a text without commas or "TRUE" (either would change
// the text or set the flag), TRUE or FALSE last, name and text within the
// record limits; sizes are not negative.
std::optional<QString> EntryShapeProblem(const QString& value);

// The entry as the program reads it; nullopt (and the reason) when the value
// does not keep the shipped shape.
std::optional<PlacedEntry> ParseEntry(const QString& value, QString* why = nullptr);

// Client size of each skinned window, keyed by its MAINSCREEN key.
QSize WindowSize(const QString& windowKey);

// One picture a skin needs, relative to the program folder.
struct PictureNeed {
    QString path;  // e.g. "skins/btn_ok_normal.png"
    QSize size;    // exact size, or the least size when atLeast
    bool atLeast = false;
    QString role;         // what it is: button-normal, slider-thumb, background, picture, file, ...
    QString style;        // the picture-set or file base name, drawing hint for skingen
    QString origin;       // where the need came from, for messages
    QVector<QRect> cuts;  // swatch template: the rectangles the swatches cut from it
};

using ValueLookup = std::function<std::optional<QString>(const QString& section, const QString& key)>;

// One loaded language file.
struct LanguageFile {
    QString name;
    zv::IniDocument document;

    std::optional<QString> Value(const QString& section, const QString& key) const {
        auto v = document.Find(section.toStdU16String(), key.toStdU16String());
        if (!v) {
            return std::nullopt;
        }
        return QString::fromStdU16String(*v);
    }
    ValueLookup Lookup() const {
        return [doc = document](const QString& section, const QString& key) -> std::optional<QString> {
            auto v = doc.Find(section.toStdU16String(), key.toStdU16String());
            if (!v) {
                return std::nullopt;
            }
            return QString::fromStdU16String(*v);
        };
    }
};

// The pictures one language file needs. A picture named twice must be needed at
// the same size; a clash is reported in errors.
QVector<PictureNeed> CollectPictureNeeds(const QVector<ChecklistLine>& checklist, const ValueLookup& lookup,
                                         QStringList* errors);

// Merges needs of several language files; a size clash is an error.
void MergeNeeds(QVector<PictureNeed>& into, const QVector<PictureNeed>& more, QStringList* errors);

// Whether the picture is also drawn at twice the pixels, as "name@2x.ext"
// beside it (FinerFormPath), for screens of a higher pixel ratio. Masks cut
// windows in logical pixels, and the colour picture is read back pixel by
// pixel as the colours it offers: those stay as they are.
bool HasFinerForm(const PictureNeed& need);
QString FinerFormPath(const QString& path);
inline constexpr int kFinerScale = 2;

}  // namespace zv::skin
