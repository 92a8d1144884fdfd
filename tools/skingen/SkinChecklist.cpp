/*
 * Turns a checklist file and the values of the language files into a de-duplicated list of
 * pictures the skin must supply, each with a path, a size, a role and a style. LoadChecklist
 * parses the checklist text into lines. CollectPictureNeeds then resolves each line through the
 * lookup, parses placed entries, and adds one need per picture state through a NeedList that folds
 * paths case-insensitively. MergeNeeds joins the lists built from several language files.
 * HasFinerForm and FinerFormPath name the @-suffixed high-density variant of a need.
 */
#include "SkinChecklist.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace zv::skin {

namespace {

// Accepts only "WxH" with two positive integers, for example "64x32"; anything else, such as
// "64x32x2" or "0x10", leaves *size untouched and returns false.
bool ParseSize(const QString& text, QSize* size) {
    const QStringList parts = text.split('x');
    if (parts.size() != 2) {
        return false;
    }
    bool okW = false, okH = false;
    const int w = parts[0].toInt(&okW);
    const int h = parts[1].toInt(&okH);
    if (!okW || !okH || w <= 0 || h <= 0) {
        return false;
    }
    *size = QSize(w, h);
    return true;
}

// Appends needs to a caller-owned vector and keeps the first need for each path, compared
// case-insensitively, so "skins/A.png" and "skins/a.png" count as one file.
class NeedList {
  public:
    NeedList(QVector<PictureNeed>* needs, QStringList* errors) : needs_(needs), errors_(errors) {}

    void Add(PictureNeed need) {
        const QString folded = need.path.toLower();
        // A repeat with the same size and at-least flag only adds its cuts to the first need. A
        // conflicting repeat is reported and dropped, and the first need stays.
        auto it = index_.find(folded);
        if (it == index_.end()) {
            index_.insert(folded, needs_->size());
            needs_->append(std::move(need));
            return;
        }
        PictureNeed& old = (*needs_)[*it];
        if (old.size != need.size || old.atLeast != need.atLeast) {
            errors_->append(QStringLiteral("%1 is needed at %2x%3 by %4 and at %5x%6 by %7")
                                .arg(need.path)
                                .arg(old.size.width())
                                .arg(old.size.height())
                                .arg(old.origin)
                                .arg(need.size.width())
                                .arg(need.size.height())
                                .arg(need.origin));
            return;
        }
        old.cuts += need.cuts;
    }

  private:
    QVector<PictureNeed>* needs_;
    QStringList* errors_;
    // Maps a lower-cased path to its position in *needs_; it stays valid because entries are only
    // appended.
    QHash<QString, int> index_;
};

// Entries whose name contains "btnPng" share the picture named "btnPng", and the text after the
// first underscore names an icon. For example, "btnPng_play" gives skins/btnPng_*.png plus
// skins/play_*.png.
void AddButtonNeeds(NeedList& list, const PlacedEntry& e, const QString& origin) {
    QString picture = e.name;
    QString icon;
    if (e.name.contains(QStringLiteral("btnPng"))) {
        const int underscore = e.name.indexOf('_');
        icon = underscore >= 0 ? e.name.mid(underscore + 1) : QString();
        picture = QStringLiteral("btnPng");
    }
    const QSize size = e.rect.size();
    // A true flag means the button has a single look, so only the normal state is asked for.
    const QStringList states =
        e.flag ? QStringList{"normal"} : QStringList{"normal", "over", "down", "disable"};
    for (const QString& state : states) {
        list.Add({QStringLiteral("skins/%1_%2.png").arg(picture, state),
                  size,
                  false,
                  QStringLiteral("button-") + state,
                  picture,
                  origin,
                  {}});
    }
    if (!icon.isEmpty()) {
        // The icon is drawn at the button's top-left corner at its own size: a
        // square as tall as the button keeps the glyph centred in its cell.
        for (const QString state : {"normal", "over", "down"}) {
            list.Add({QStringLiteral("skins/%1_%2.png").arg(icon, state),
                      QSize(size.height(), size.height()),
                      false,
                      QStringLiteral("icon-") + state,
                      icon,
                      origin,
                      {}});
        }
    }
}

}  // namespace

// Returns the parsed lines even when some are bad: each bad line adds an error and is skipped. An
// unreadable file yields an empty list and one error. Line numbers count every raw line, blanks
// and comments included.
QVector<ChecklistLine> LoadChecklist(const QString& path, QStringList* errors) {
    QVector<ChecklistLine> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        errors->append(QStringLiteral("cannot read checklist %1").arg(path));
        return lines;
    }
    QTextStream in(&file);
    int number = 0;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    while (!in.atEnd()) {
        const QString raw = in.readLine();
        ++number;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        ChecklistLine item;
        item.lineNumber = number;
        const QStringList fields = line.split(blanks);
        // "minfile" marks a size the picture must at least have, while "file" asks for that exact
        // size.
        if (fields[0] == QLatin1String("file") || fields[0] == QLatin1String("minfile")) {
            item.isFile = true;
            item.atLeast = fields[0] == QLatin1String("minfile");
            // The path is the rest of the line: picture names may hold blanks.
            const int sizeStart = line.indexOf(fields.value(1));
            // The path starts right after the size text. For "minfile 64x32 skins/a b.png" the
            // path is "skins/a b.png" and the size is 64x32.
            const int pathStart = sizeStart + fields.value(1).size();
            item.path = line.mid(pathStart).trimmed();
            if (fields.size() < 3 || !ParseSize(fields[1], &item.size) || item.path.isEmpty()) {
                errors->append(QStringLiteral("checklist line %1: bad file line").arg(number));
                continue;
            }
        } else {
            if (fields.size() != 4) {
                errors->append(
                    QStringLiteral("checklist line %1: expected WINDOW SECTION KEY KIND").arg(number));
                continue;
            }
            item.window = fields[0];
            item.section = fields[1];
            item.key = fields[2];
            item.kind = fields[3];
        }
        lines.append(item);
    }
    return lines;
}

// The rectangle is rebuilt from left and top plus the width and height the SkinRect reports.
PlacedEntry ToPlacedEntry(const zv::SkinRect& entry) {
    return {QString::fromStdU16String(entry.name),
            QRect(entry.rect.left, entry.rect.top, entry.rect.Width(), entry.rect.Height()),
            QString::fromStdU16String(entry.text), entry.flag != 0};
}

// Returns nullopt when the value is well formed. Otherwise it returns a message fit for an error
// report.
std::optional<QString> EntryShapeProblem(const QString& value) {
    const PlacedEntry e = ToPlacedEntry(zv::ParseSkinRect(value.toStdU16String()));
    // Written back from what the program read, the value must come out as it
    // stands; any difference is a field the program reads otherwise.
    const QString readBack = QStringList{e.name,
                                         QString::number(e.rect.x()),
                                         QString::number(e.rect.y()),
                                         QString::number(e.rect.width()),
                                         QString::number(e.rect.height()),
                                         e.text,
                                         e.flag ? QStringLiteral("TRUE") : QStringLiteral("FALSE")}
                                 .join(',');
    if (readBack != value) {
        // The message shows the field-by-field read-back, so the author can see which field the
        // parser took differently.
        return QStringLiteral("the program reads it as \"%1\" (want name,x,y,w,h,text,TRUE|FALSE)")
            .arg(readBack);
    }
    // Checked after the round trip, because a value such as "a,0,0,-5,10,t,TRUE" can survive the
    // read-back yet still describe a negative width.
    if (e.rect.width() < 0 || e.rect.height() < 0) {
        return QStringLiteral("negative size");
    }
    return std::nullopt;
}

// why may be null. On success the value is parsed a second time to build the result.
std::optional<PlacedEntry> ParseEntry(const QString& value, QString* why) {
    if (std::optional<QString> problem = EntryShapeProblem(value)) {
        if (why) {
            *why = *problem;
        }
        return std::nullopt;
    }
    return ToPlacedEntry(zv::ParseSkinRect(value.toStdU16String()));
}

// The logical size of each window a background, mask or swatch template covers. An unknown key
// gets a default-constructed QSize.
QSize WindowSize(const QString& windowKey) {
    static const QHash<QString, QSize> sizes = {
        {QStringLiteral("Main"), QSize(1200, 700)},  // main window, macro and recoil editors
        {QStringLiteral("Main2"), QSize(480, 320)},  // colour picker, warning
        {QStringLiteral("Main3"), QSize(520, 560)},  // macro selection
        {QStringLiteral("Main4"), QSize(480, 260)},  // preferences
        {QStringLiteral("Main5"), QSize(820, 600)},  // recoil selection
    };
    return sizes.value(windowKey);
}

// Values that are missing, empty, unparsable or of a kind that needs no picture add no need and no
// error here. Only size conflicts between needs are reported, through NeedList.
QVector<PictureNeed> CollectPictureNeeds(const QVector<ChecklistLine>& checklist, const ValueLookup& lookup,
                                         QStringList* errors) {
    QVector<PictureNeed> needs;
    NeedList list(&needs, errors);
    for (const ChecklistLine& line : checklist) {
        if (line.isFile) {
            // The style of a file line is its file name up to the first dot, so
            // "skins/DefaultPic/logo.png" gets "logo".
            const QString base = line.path.section('/', -1).section('.', 0, 0);
            list.Add({line.path, line.size, line.atLeast, QStringLiteral("file"), base, line.path, {}});
            continue;
        }
        const QString origin = line.section + '/' + line.key;
        const std::optional<QString> value = lookup(line.section, line.key);
        if (!value || value->isEmpty()) {
            continue;  // presence is the test's business
        }
        QString kind = line.kind;
        QString entryValue = *value;
        QString entryOrigin = origin;
        // A "ref:" kind means the value is the name of another key in the same section. The entry
        // is parsed from that key's value, and the origin points at that key.
        if (kind.startsWith(QLatin1String("ref:"))) {
            kind = kind.mid(4);
            const std::optional<QString> target = lookup(line.section, *value);
            if (!target) {
                continue;
            }
            entryValue = *target;
            entryOrigin = line.section + '/' + *value;
        }
        // A background is sized by the line's key, but a mask by its window. Both take their path
        // from the value itself, not from a ref target.
        if (kind == QLatin1String("background")) {
            list.Add({QStringLiteral("skins/") + *value,
                      WindowSize(line.key),
                      false,
                      QStringLiteral("background"),
                      value->section('.', 0, 0),
                      origin,
                      {}});
            continue;
        }
        if (kind == QLatin1String("mask")) {
            list.Add({QStringLiteral("skins/") + *value,
                      WindowSize(line.window),
                      false,
                      QStringLiteral("mask"),
                      value->section('.', 0, 0),
                      origin,
                      {}});
            continue;
        }
        const bool entryKinds = kind == QLatin1String("button") || kind == QLatin1String("slider") ||
                                kind == QLatin1String("swatch") || kind == QLatin1String("picture") ||
                                kind == QLatin1String("skinpicture");
        if (!entryKinds) {
            continue;
        }
        const std::optional<PlacedEntry> e = ParseEntry(entryValue);
        if (!e) {
            continue;
        }
        if (kind == QLatin1String("button")) {
            AddButtonNeeds(list, *e, entryOrigin);
        } else if (kind == QLatin1String("slider")) {
            // The thumb is drawn at the slider's top edge: a square as tall as the slider.
            const QSize thumb(e->rect.height(), e->rect.height());
            list.Add({QStringLiteral("skins/%1_bar_normal.png").arg(e->name),
                      thumb,
                      false,
                      QStringLiteral("slider-thumb"),
                      e->name,
                      entryOrigin,
                      {}});
            list.Add({QStringLiteral("skins/%1_bar_over.png").arg(e->name),
                      thumb,
                      false,
                      QStringLiteral("slider-thumb-disabled"),
                      e->name,
                      entryOrigin,
                      {}});
        } else if (kind == QLatin1String("swatch")) {
            for (const QString state : {"normal", "over", "down", "disable"}) {
                list.Add({QStringLiteral("skins/%1_%2.png").arg(e->name, state),
                          e->rect.size(),
                          false,
                          QStringLiteral("swatch-") + state,
                          e->name,
                          entryOrigin,
                          {}});
            }
            // Besides the four state pictures, a swatch needs a template as large as its whole
            // window. The template carries the swatch rectangle as a cut.
            list.Add({QStringLiteral("skins/%1_normal2.png").arg(e->name),
                      WindowSize(line.window),
                      false,
                      QStringLiteral("swatch-template"),
                      e->name,
                      entryOrigin,
                      {e->rect}});
        } else {
            // "picture" entries live under skins/DefaultPic/ and "skinpicture" entries under
            // skins/. The file name comes from the entry's text, and the size from its rectangle.
            const QString folder = kind == QLatin1String("picture") ? QStringLiteral("skins/DefaultPic/")
                                                                    : QStringLiteral("skins/");
            list.Add({folder + e->text,
                      e->rect.size(),
                      false,
                      QStringLiteral("picture"),
                      e->text.section('.', 0, 0),
                      entryOrigin,
                      {}});
        }
    }
    return needs;
}

// Needs new to `into` are appended in order. A repeat path keeps the entry already in `into`, cuts
// and flags included. Only a size difference is reported; the at-least flag is not compared.
void MergeNeeds(QVector<PictureNeed>& into, const QVector<PictureNeed>& more, QStringList* errors) {
    QHash<QString, int> index;
    for (int i = 0; i < into.size(); ++i) {
        index.insert(into[i].path.toLower(), i);
    }
    for (const PictureNeed& need : more) {
        auto it = index.find(need.path.toLower());
        if (it == index.end()) {
            index.insert(need.path.toLower(), into.size());
            into.append(need);
        } else if (into[*it].size != need.size) {
            errors->append(QStringLiteral("%1 differs in size between language files").arg(need.path));
        }
    }
}

// Masks, BMP files and pictures of the ColorPick style exist only at scale 1.
bool HasFinerForm(const PictureNeed& need) {
    return need.role != QLatin1String("mask") && !need.path.endsWith(QLatin1String(".bmp")) &&
           need.style != QLatin1String("ColorPick");
}

// Inserts "@<kFinerScale>x" before the extension of the last path component: "skins/a.png" becomes
// "skins/a@<kFinerScale>x.png". When the last component has no dot, as in "skins/v.d/img", the
// suffix goes at the end.
QString FinerFormPath(const QString& path) {
    const int slash = int(path.lastIndexOf('/'));
    const int dot = int(path.lastIndexOf('.'));
    const int stemEnd = dot > slash ? dot : int(path.size());
    return path.left(stemEnd) + QStringLiteral("@%1x").arg(kFinerScale) + path.mid(stemEnd);
}

}  // namespace zv::skin
