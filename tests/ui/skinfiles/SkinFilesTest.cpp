// The shipped skin: both language files hold every entry the windows read, in the
// shape the program parses; every picture they name exists in the program
// folder, decodes and has the size its entry or window needs; texts fit their
// rectangles in the skin font; controls shown together do not overlap.

#include <gtest/gtest.h>

#include <cstdlib>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageReader>
#include <QSet>
#include <QTextLayout>

#include "SkinChecklist.h"
#include "core/skin/SkinRect.h"

namespace {

using zv::skin::ChecklistLine;
using zv::skin::EntryShapeProblem;
using zv::skin::LanguageFile;
using zv::skin::PlacedEntry;

const QString kSourceDir = QStringLiteral(ZV_SOURCE_DIR);
const QString kAppDir = QStringLiteral(ZV_APP_DIR);
const char* const kFont = "DejaVu Sans";

QVector<ChecklistLine> Checklist() {
    QStringList errors;
    auto lines = zv::skin::LoadChecklist(kSourceDir + "/tools/skingen/skin_keys.txt", &errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    return lines;
}

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SkinFileTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        path_ = kSourceDir + "/data/Lan/" + GetParam();
        auto loaded = zv::LoadIniDocument(path_.toStdString());
        ASSERT_EQ(loaded.status, zv::IniReadStatus::Ok) << path_.toStdString();
        lan_.name = GetParam();
        lan_.document = std::move(loaded.document);
    }

    // The entry as the windows read it.
    std::optional<PlacedEntry> Entry(const QString& section, const QString& key) const {
        auto v = lan_.Value(section, key);
        if (!v) {
            return std::nullopt;
        }
        return zv::skin::ToPlacedEntry(zv::ParseSkinRect(v->toStdU16String()));
    }

    QString Func(int code) const {
        return lan_.Value("FUNC_STRING", QString::number(code, 16).toUpper()).value_or("");
    }

    QString path_;
    LanguageFile lan_;
};

// The shape the shipped entries keep beyond what the program accepts: the
// program keeps the text after the last remaining comma, sets the flag on any
// TRUE after the first comma and reads numbers leniently, so an entry that would
// read back otherwise than it is written must be refused.
TEST(SkinEntryShape, RefusesEntriesTheProgramWouldMisread) {
    const struct {
        const char* value;
        bool accepted;
    } cases[] = {
        {"btn_ok,10,20,100,30,OK,FALSE", true},
        {"a,1,2,3,4,,TRUE", true},
        {"a,1,2,3,4", false},                    // no text and no flag: the text would read "3"
        {"a,1,2,3,4,Yes, please,FALSE", false},  // comma in the text
        {"a,1,2,3,4,TRUE colour,FALSE", false},  // TRUE in the text sets the flag
        {"a,1,x,3,4,t,FALSE", false},            // not a number
        {"a,1, 2,3,4,t,FALSE", false},           // blank before a number
        {"a,1,2,-3,4,t,FALSE", false},           // negative width
        {"a,1,2,3,4,t,false", false},            // flag spelled otherwise
        {"a,1,2,3,4,t,FALSE,", false},           // an eighth field
    };
    for (const auto& c : cases) {
        EXPECT_EQ(!EntryShapeProblem(QString::fromLatin1(c.value)).has_value(), c.accepted) << c.value;
    }
    const std::string longText(100, 't');
    EXPECT_TRUE(EntryShapeProblem(QString::fromStdString("a,1,2,3,4," + longText + ",FALSE")).has_value())
        << "a text the record cuts";
}

// Written as the INI engine writes: CRLF after every line, plain ASCII or
// UTF-16LE with a byte-order mark, each section once (the first one of a name
// wins, so a second block would be silently ignored) and each key once.
TEST_P(SkinFileTest, IsWrittenAsTheIniEngineWrites) {
    const QByteArray bytes = ReadBytes(path_);
    QString text;
    if (bytes.startsWith("\xFF\xFE")) {
        text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                  (bytes.size() - 2) / 2);
    } else {
        for (char c : bytes) {
            ASSERT_GE(static_cast<signed char>(c), 0) << "a non-ASCII file must be UTF-16LE with BOM";
        }
        text = QString::fromLatin1(bytes);
    }
    ASSERT_TRUE(text.endsWith("\r\n"));
    EXPECT_EQ(text.count('\n'), text.count("\r\n"));
    EXPECT_EQ(text.count('\r'), text.count("\r\n"));

    QSet<QString> sections;
    for (const auto& name : lan_.document.SectionNames()) {
        const QString folded = QString::fromStdU16String(name).toLower();
        EXPECT_FALSE(sections.contains(folded)) << "section twice: " << folded.toStdString();
        sections.insert(folded);
        QSet<QString> keys;
        for (const auto& key : lan_.document.KeyNames(name)) {
            const QString k = QString::fromStdU16String(key).toLower();
            EXPECT_FALSE(keys.contains(k)) << folded.toStdString() << "/" << k.toStdString() << " twice";
            keys.insert(k);
        }
    }
}

// Every entry the windows read is present and, where it is positioned, parses
// into a rectangle lying inside its window.
TEST_P(SkinFileTest, HoldsEveryEntryInShape) {
    for (const ChecklistLine& line : Checklist()) {
        if (line.isFile) {
            continue;
        }
        const std::string where = lan_.name.toStdString() + " " + line.section.toStdString() + "/" +
                                  line.key.toStdString() + " (checklist line " +
                                  std::to_string(line.lineNumber) + ")";
        const std::optional<QString> value = lan_.Value(line.section, line.key);
        ASSERT_TRUE(value && !value->trimmed().isEmpty()) << where << ": missing";
        QString kind = line.kind;
        QString entryValue = *value;
        if (kind.startsWith("ref:")) {
            kind = kind.mid(4);
            const std::optional<QString> target = lan_.Value(line.section, *value);
            ASSERT_TRUE(target.has_value())
                << where << ": names key " << value->toStdString() << ", which is missing";
            entryValue = *target;
        }
        static const QSet<QString> plain = {"value", "background", "mask", "func", "warn"};
        if (plain.contains(kind)) {
            continue;
        }
        const std::optional<QString> problem = EntryShapeProblem(entryValue);
        ASSERT_FALSE(problem.has_value())
            << where << ": " << problem->toStdString() << " in \"" << entryValue.toStdString() << "\"";
        const PlacedEntry e = zv::skin::ToPlacedEntry(zv::ParseSkinRect(entryValue.toStdU16String()));
        EXPECT_GT(e.rect.width(), 0) << where;
        EXPECT_GT(e.rect.height(), 0) << where;
        const QSize window = zv::skin::WindowSize(line.window);
        ASSERT_TRUE(window.isValid()) << where << ": unknown window " << line.window.toStdString();
        EXPECT_TRUE(QRect(QPoint(0, 0), window).contains(e.rect)) << where << ": outside its window";
        if (kind == "button" || kind == "slider" || kind == "swatch") {
            EXPECT_FALSE(e.name.isEmpty()) << where << ": no picture name";
        }
        if (kind == "text" || kind == "picture" || kind == "skinpicture") {
            EXPECT_FALSE(e.text.trimmed().isEmpty()) << where << ": no text";
        }
    }
}

// Lookups the windows make with spellings other than the file's: a trailing
// blank on the key, another letter case of the section. Both must reach the
// entry, and the font the skin names must be installed.
TEST_P(SkinFileTest, FindsEntriesUnderTheWindowsSpellings) {
    for (const auto& [section, key] : {std::pair{"SENSITIVITY", "64 "}, std::pair{"LIGHT", "6 "},
                                       std::pair{"Mouse", "51"}, std::pair{"Light", "63"}}) {
        EXPECT_TRUE(Entry(section, key).has_value())
            << lan_.name.toStdString() << " " << section << "/'" << key << "'";
    }
    const QString font = lan_.Value("GLOBAL", "FONT").value_or("");
    EXPECT_TRUE(QFontDatabase::families().contains(font)) << "font not installed: " << font.toStdString();
}

// Both languages carry the same sections and keys, so a key added to one file
// is not forgotten in the other.
TEST(SkinFiles, LanguagesHoldTheSameKeys) {
    auto keysOf = [](const char* name) {
        QSet<QString> keys;
        auto loaded = zv::LoadIniDocument((kSourceDir + "/data/Lan/" + name).toStdString());
        for (const auto& s : loaded.document.SectionNames()) {
            for (const auto& k : loaded.document.KeyNames(s)) {
                keys.insert(QString::fromStdU16String(s).toLower() + "/" +
                            QString::fromStdU16String(k).toLower());
            }
        }
        return keys;
    };
    const QSet<QString> en = keysOf("skin_En.ini");
    const QSet<QString> cs = keysOf("skin_Cs.ini");
    EXPECT_TRUE((en - cs).isEmpty()) << "only in English: "
                                     << QStringList((en - cs).values()).join(' ').toStdString();
    EXPECT_TRUE((cs - en).isEmpty()) << "only in Czech: "
                                     << QStringList((cs - en).values()).join(' ').toStdString();
}

// Every named picture exists in the built program folder, decodes, and has the
// size its entry or window needs.
TEST_P(SkinFileTest, NamedPicturesExistDecodeAndFit) {
    QStringList errors;
    const auto needs = zv::skin::CollectPictureNeeds(Checklist(), lan_.Lookup(), &errors);
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    ASSERT_GT(needs.size(), 100);
    for (const auto& need : needs) {
        const std::string where = need.path.toStdString() + " (from " + need.origin.toStdString() + ")";
        QImageReader reader(QDir(kAppDir).filePath(need.path));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << where << ": " << reader.errorString().toStdString();
        if (need.atLeast) {
            EXPECT_GE(image.width(), need.size.width()) << where;
            EXPECT_GE(image.height(), need.size.height()) << where;
        } else {
            EXPECT_EQ(image.size(), need.size) << where;
        }
        // The 2x form is the same drawing with more pixels: made small again it
        // is the 1x picture, give or take what each size rounds differently.
        const QString finer = QDir(kAppDir).filePath(zv::skin::FinerFormPath(need.path));
        ASSERT_EQ(QFileInfo::exists(finer), zv::skin::HasFinerForm(need)) << where;
        if (!zv::skin::HasFinerForm(need)) {
            continue;
        }
        const QImage twice = QImage(finer).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(twice.size(), image.size() * zv::skin::kFinerScale) << where;
        const QImage back = twice.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage one = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        double difference = 0;
        for (int y = 0; y < one.height(); ++y) {
            for (int x = 0; x < one.width(); ++x) {
                const QRgb a = one.pixel(x, y), b = back.pixel(x, y);
                difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                              std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b));
            }
        }
        EXPECT_LT(difference / (4.0 * one.width() * one.height()), 12.0) << where;
    }
}

// The tip, the menu masks and the window outline are read as inside (not white)
// and outside (white): each must have both, or the window would vanish or be a
// plain rectangle.
TEST(SkinFiles, MasksHaveAnInsideAndAnOutside) {
    for (const char* path : {"skins/main_mask.bmp", "skins/tip.bmp", "skins/Menu/Profile_Edit_menu.bmp"}) {
        const QImage mask = QImage(QDir(kAppDir).filePath(path)).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(mask.isNull()) << path;
        int inside = 0, outside = 0;
        for (int y = 0; y < mask.height(); ++y) {
            for (int x = 0; x < mask.width(); ++x) {
                (QColor(mask.pixel(x, y)) == Qt::white ? outside : inside)++;
            }
        }
        EXPECT_GT(inside, mask.width() * mask.height() / 2) << path;
        EXPECT_GT(outside, 0) << path;
    }
}

// ---------------------------------------------------------------- legibility

int TextWidth(const QString& text, int pixels) {
    QFont f(QString::fromLatin1(kFont));
    f.setPixelSize(pixels);
    return QFontMetrics(f).horizontalAdvance(text);
}

// Height of the text word-wrapped into width, as a skin text is drawn.
int WrappedHeight(const QString& text, int width, int pixels) {
    QFont f(QString::fromLatin1(kFont));
    f.setPixelSize(pixels);
    return QFontMetrics(f).boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text).height();
}

// The words on the last line of `text` wrapped to `width`, when it takes more
// than one line (0 for a single line).
int WordsOnLastLine(const QString& text, int width, int pixels) {
    QFont f(QString::fromLatin1(kFont));
    f.setPixelSize(pixels);
    QTextLayout layout(text, f);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine last;
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        last = line;
        ++lines;
    }
    layout.endLayout();
    if (lines < 2) {
        return 0;
    }
    return int(
        text.mid(last.textStart(), last.textLength()).split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
}

// Room a caption has on a button: drop-down pictures keep a chevron at the
// right, and a centred caption must clear it on both sides.
int CaptionRoom(const PlacedEntry& e) {
    if (e.name.startsWith("drop_")) {
        return e.rect.width() - 60;
    }
    if (e.name.contains("btnPng")) {
        return e.rect.width() - e.rect.height() - 6;
    }
    return e.rect.width() - 12;
}

TEST_P(SkinFileTest, ButtonCaptionsFit) {
    ASSERT_TRUE(QFontDatabase::families().contains(kFont)) << "the skin font is not installed";
    for (const ChecklistLine& line : Checklist()) {
        if (line.isFile || (line.kind != "button" && line.kind != "ref:button")) {
            continue;
        }
        QString key = line.key;
        if (line.kind == "ref:button") {
            key = lan_.Value(line.section, line.key).value_or("");
        }
        const auto e = Entry(line.section, key);
        ASSERT_TRUE(e.has_value()) << line.section.toStdString() << "/" << key.toStdString();
        // Windows caption their buttons at 21 pixels when they use the light text.
        EXPECT_LE(TextWidth(e->text, 21), CaptionRoom(*e))
            << lan_.name.toStdString() << " " << line.section.toStdString() << "/" << key.toStdString()
            << " \"" << e->text.toStdString() << "\"";
        if (e->text.isEmpty() || e->name == "badge" || e->name == "label") {
            continue;
        }
        EXPECT_LE(WrappedHeight(e->text, 100000, 21), e->rect.height())
            << line.section.toStdString() << "/" << key.toStdString();
    }
}

TEST_P(SkinFileTest, DrawnTextsFitTheirRectangles) {
    // Texts the windows draw at 21 pixels; all others are drawn at 19.
    static const QSet<QString> large = {"MOUSE_TEXT/1", "LIGHT_TEXT/1", "LIGHT_TEXT/2"};
    for (const ChecklistLine& line : Checklist()) {
        if (line.isFile || line.kind != "text" || (line.section == "MACRO_EDIT_TEXT" && line.key == "20")) {
            continue;  // MACRO_EDIT_TEXT/20 is a tooltip, not drawn into the window
        }
        const auto e = Entry(line.section, line.key);
        ASSERT_TRUE(e.has_value());
        const int pixels = large.contains(line.section + "/" + line.key) ? 21 : 19;
        EXPECT_LE(WrappedHeight(e->text, e->rect.width(), pixels), e->rect.height() + 2)
            << lan_.name.toStdString() << " " << line.section.toStdString() << "/" << line.key.toStdString()
            << " \"" << e->text.toStdString() << "\"";
    }
    const auto box = Entry("WARN_POS", "12");
    ASSERT_TRUE(box.has_value());
    for (const char* key :
         {"11", "13", "14", "16", "17", "18", "19", "ImportFailed", "ExportFailed", "ListNotSaved",
          "ApplyFailed", "RecoilNotSaved", "StoreUnreadable", "EntryGone", "EntryGoneChooseAnother",
          "MacroNotSaved", "EntryChangedElsewhere", "DeleteEntry", "HelperRefused"}) {
        const QString text = lan_.Value("WARN_TEXT", key).value_or("");
        EXPECT_FALSE(text.isEmpty()) << lan_.name.toStdString() << " message " << key;
        EXPECT_LE(WrappedHeight(text, box->rect.width(), 19), box->rect.height())
            << lan_.name.toStdString() << " message " << key;
        // A word alone on the last line reads as an afterthought.
        EXPECT_NE(WordsOnLastLine(text, box->rect.width(), 19), 1)
            << lan_.name.toStdString() << " message " << key << ": \"" << text.toStdString() << "\"";
    }
}

// Captions the program sets at run time: function names on the button rows and
// in the function menu, effect, repeat-mode and language names on their buttons
// and menus, the row actions of the macro list.
TEST_P(SkinFileTest, LookedUpNamesFitWhereTheyAreShown) {
    QVector<int> functions;
    for (int c = 160; c <= 178; ++c) functions << c;
    for (int c = 192; c <= 202; ++c) functions << c;
    for (int c = 208; c <= 215; ++c) functions << c;
    for (int c = 224; c <= 230; ++c) functions << c;
    struct Place {
        QString what;
        QVector<int> codes;
        int room;
        int pixels;
    };
    const auto rowButton = Entry("MOUSE", lan_.Value("MOUSE", "F1").value_or(""));
    const auto effect = Entry("LIGHT", "6");
    const auto loopMacro = Entry("SEL_MACRO_POS", "4");
    const auto loopRecoil = Entry("Pressuregun_Sel_Pos", "4");
    const auto language = Entry("OPTION_POS", "3");
    ASSERT_TRUE(rowButton && effect && loopMacro && loopRecoil && language);
    const QVector<Place> places = {
        {"button row", functions, CaptionRoom(*rowButton), 21},
        {"function menu", functions, 220 - 5 - 28, 18},
        {"effect button", {64, 65, 66, 67, 68, 69, 70}, CaptionRoom(*effect), 21},
        {"effect menu", {64, 65, 66, 67, 68, 69, 70}, 220 - 33, 18},
        {"macro repeat button", {96, 97, 98, 99}, CaptionRoom(*loopMacro), 21},
        {"recoil loop button", {96, 97, 98, 99}, CaptionRoom(*loopRecoil), 21},
        {"repeat menu", {96, 97, 98, 99}, 200 - 6, 18},
        {"language button", {128, 129}, CaptionRoom(*language), 21},
        {"language menu", {128, 129}, 220 - 33, 18},
        {"macro row menu", {112, 113, 114}, 140 - 6, 18},
        {"profile name", {16}, CaptionRoom(*Entry("MAIN", "51")) - TextWidth(" 6", 21), 21},
    };
    for (const Place& place : places) {
        for (int code : place.codes) {
            const QString name = Func(code);
            EXPECT_FALSE(name.isEmpty()) << lan_.name.toStdString() << " FUNC_STRING " << code;
            EXPECT_LE(TextWidth(name, place.pixels), place.room)
                << lan_.name.toStdString() << " " << place.what.toStdString() << ": \"" << name.toStdString()
                << "\"";
        }
    }
}

// ---------------------------------------------------------------- overlap

using Groups = QVector<QPair<QString, QStringList>>;

// Controls shown together in one window: section and keys, and for the shot
// columns of the recoil windows, groups repeated columns times, columnStep apart.
struct Surface {
    Surface(const char* n, Groups g, int step = 0, int count = 1, Groups perColumn = {})
        : name(n),
          groups(std::move(g)),
          columnStep(step),
          columns(count),
          columnGroups(std::move(perColumn)) {}
    const char* name;
    Groups groups;
    int columnStep;
    int columns;
    Groups columnGroups;
};

QStringList Keys(int from, int to) {
    QStringList keys;
    for (int k = from; k <= to; ++k) {
        keys << QString::number(k);
    }
    return keys;
}

TEST_P(SkinFileTest, ControlsShownTogetherDoNotOverlap) {
    const QStringList mainAlways =
        Keys(1, 11) + Keys(31, 35) + QStringList{"41", "42"} + Keys(12, 17) + Keys(51, 56);
    QStringList rows;
    for (int n = 1; n <= 7; ++n) {
        rows << lan_.Value("MOUSE", QStringLiteral("F%1").arg(n)).value_or("")
             << lan_.Value("MOUSE", QStringLiteral("F%1").arg(20 + n)).value_or("")
             << QString::number(30 + n);
    }
    const QVector<Surface> surfaces = {
        {"buttons page",
         {{"MAIN", mainAlways + QStringList{"24"}},
          {"MOUSE", rows + QStringList{"51", "52"}},
          {"MOUSE_TEXT", {"1"}}}},
        {"sensitivity page",
         {{"MAIN", mainAlways},
          {"SENSITIVITY",
           Keys(1, 5) + QStringList{"61", "63"} + Keys(11, 17) + Keys(21, 27) + Keys(41, 47) + Keys(50, 53)},
          {"SENSITIVITY_TEXT", Keys(1, 8)}}},
        {"lighting page",
         {{"MAIN", mainAlways},
          {"LIGHT", QStringList{"1", "2", "12", "3", "4", "5", "6", "7", "9", "10", "11"} + Keys(21, 44) +
                        Keys(51, 57) + Keys(59, 62)},
          {"LIGHT_PIC", {"1", "Light"}},
          {"LIGHT_TEXT", QStringList{"1", "2", "3", "4", "6", "7", "8"}}}},
        {"macro editor", {{"MACRO_EDIT_POS", Keys(1, 18)}, {"MACRO_EDIT_TEXT", Keys(1, 12)}}},
        {"recoil editor (8 shots)",
         {{"PRESSUREGUN_EDIT_POS", {"2", "3", "4", "11"}},
          {"PRESSUREGUN_EDIT_TEXT", Keys(1, 6)},
          {"PRESSUREGUN_EDIT_PIC", {"3"}}},
         390 / 8,
         8,
         {{"PRESSUREGUN_EDIT_POS", Keys(5, 10) + Keys(12, 14)}}},
        {"colour window",
         {{"COLOR_POS", Keys(1, 4)}, {"COLOR_POS_PIC", {"1"}}, {"COLOR_POS_TEXT", Keys(1, 2)}}},
        {"warning", {{"WARN_POS", {"1", "2", "12"}}, {"WARN_PIC", {"1"}}}},
        {"reset question", {{"WARN_POS", {"1", "3", "4", "12"}}, {"WARN_PIC", {"1"}}}},
        {"question about unapplied changes", {{"WARN_POS", {"1", "5", "6", "7", "12"}}, {"WARN_PIC", {"1"}}}},
        {"preferences", {{"OPTION_POS", Keys(1, 3)}, {"OPTION_POS_TEXT", Keys(1, 4)}}},
        {"macro selection", {{"MACRO_SEL_POS", {"1", "2", "3", "6", "11"}}, {"SEL_MACRO_POS", {"4", "5"}}}},
        {"recoil selection (8 shots)",
         {{"Pressuregun_Sel_Pos", Keys(1, 6) + QStringList{"39", "0"} + Keys(13, 17)}},
         380 / 8,
         8,
         {{"Pressuregun_Sel_Pos", Keys(30, 38)}}},
    };
    for (const Surface& surface : surfaces) {
        QVector<QPair<QString, QRect>> placed;
        for (const auto& group : surface.groups) {
            for (const QString& key : group.second) {
                const auto e = Entry(group.first, key);
                ASSERT_TRUE(e.has_value())
                    << surface.name << ": " << group.first.toStdString() << "/" << key.toStdString();
                placed.append({group.first + "/" + key, e->rect});
            }
        }
        for (int c = 0; c < surface.columns; ++c) {
            for (const auto& group : surface.columnGroups) {
                for (const QString& key : group.second) {
                    const auto e = Entry(group.first, key);
                    ASSERT_TRUE(e.has_value());
                    placed.append({QStringLiteral("%1/%2 column %3").arg(group.first, key).arg(c),
                                   e->rect.translated(c * surface.columnStep, 0)});
                }
            }
        }
        for (int i = 0; i < placed.size(); ++i) {
            for (int j = i + 1; j < placed.size(); ++j) {
                EXPECT_FALSE(placed[i].second.intersects(placed[j].second))
                    << lan_.name.toStdString() << " " << surface.name << ": " << placed[i].first.toStdString()
                    << " overlaps " << placed[j].first.toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, SkinFileTest, ::testing::Values("skin_En.ini", "skin_Cs.ini"));

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
