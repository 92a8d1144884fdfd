#pragma once
// The list of language-file entries the windows read (skin_keys.txt) and the
// pictures those entries name, with the size each picture must have. Shared by
// skingen, which draws the pictures, and the skin completeness test, which
// checks the shipped files against the same rules.
//
// Entry values have the form name,x,y,w,h,text,flag. ParseEntry here checks the
// strict shape the shipped files keep (exactly seven fields, four integers,
// TRUE or FALSE last); the program's own parser is more lenient.

#include <QHash>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

#include "core/settings/IniFile.h"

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

struct SkinEntry {
    QString name;
    QRect rect;  // x, y, w, h
    QString text;
    bool flag = false;
};

// nullopt (and a reason) when the value does not have the shipped shape.
std::optional<SkinEntry> ParseEntry(const QString& value, QString* why = nullptr);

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

}  // namespace zv::skin
