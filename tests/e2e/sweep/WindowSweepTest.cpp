// Every window the main window opens, swept the way a person tries it out in
// the real app under Xvfb: each control the language file places on the
// window is clicked (or typed into) in the order of its window's control
// table, and what the row says must follow. A control without a row fails.

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QTextStream>

#include "AppUnderTest.h"
#include "IpcTestSupport.h"
#include "MacroEditorDriver.h"
#include "WindowSweepTables.h"
#include "core/buttons/DeviceKeyTable.h"
#include "core/common/Text.h"
#include "core/macros/MacroStore.h"
#include "core/settings/DataPaths.h"
#include "core/skin/SkinFile.h"
#include "core/skin/SkinRect.h"
#include "ui/controls/SkinListBox.h"

namespace zv::test {
namespace {

// Kinds of the skin checklist that are drawn only, never clicked.
const QSet<QString> kShownOnly = {"text",       "picture", "skinpicture", "value",
                                  "background", "mask",    "func",        "warn"};

// The controls the skin checklist places in `sections` (kind not shown-only),
// and every other positioned entry the language file holds there.
QSet<QString> PlacedControls(const std::vector<std::u16string_view>& sections) {
    QSet<QString> wanted;
    for (std::u16string_view s : sections) {
        wanted.insert(QString::fromStdU16String(std::u16string(s)).toUpper());
    }
    QSet<QString> controls;
    QSet<QString> shownOnly;
    QFile list(QStringLiteral(ZV_SKIN_KEYS));
    EXPECT_TRUE(list.open(QIODevice::ReadOnly)) << ZV_SKIN_KEYS;
    QTextStream in(&list);
    while (!in.atEnd()) {
        const QStringList f = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() != 4 || f[0].startsWith(QLatin1Char('#')) || !wanted.contains(f[1].toUpper())) {
            continue;
        }
        const QString id = f[1].toUpper() + QLatin1Char('/') + f[2];
        (kShownOnly.contains(f[3]) ? shownOnly : controls).insert(id);
    }
    for (std::u16string_view s : sections) {
        for (const std::u16string& key : SkinIni().Document().KeyNames(s)) {
            const QString id = QString::fromStdU16String(std::u16string(s)).toUpper() + QLatin1Char('/') +
                               QString::fromStdU16String(key);
            const zv::SkinRect entry = ReadSkinRect(s, key);
            if (!shownOnly.contains(id) && entry.name != u"t" && entry.rect.Width() > 0 &&
                entry.rect.Height() > 0) {
                controls.insert(id);
            }
        }
    }
    return controls;
}

QString Id(SweepControl c) {
    return QString::fromStdU16String(std::u16string(c.section)).toUpper() + QLatin1Char('/') +
           QString::fromStdU16String(std::u16string(c.key));
}

class WindowSweep {
  public:
    WindowSweep(SweepContext& context, const WindowTable& table) : c_(context), table_(table) {}

    void Run() {
        SCOPED_TRACE(table_.name);
        bool open = false;
        int openedWith = -1;
        bool first = true;
        for (const SweepRow& row : table_.rows) {
            SCOPED_TRACE(row.what);
            SCOPED_TRACE(Id(row.control).toStdString());
            if (!open || openedWith != row.opener) {
                if (open) {
                    ASSERT_TRUE(CloseWithEscape());
                }
                ASSERT_LT(size_t(row.opener), table_.openers.size());
                ASSERT_TRUE(table_.openers[size_t(row.opener)](c_)) << "the window did not open";
                open = true;
                openedWith = row.opener;
                if (first && table_.onFirstOpen) {
                    table_.onFirstOpen(c_);
                }
                first = false;
            }
            Perform(row);
            if (HasFatalFailure()) {
                return;
            }
            open = row.must != Must::Close;
        }
        if (open) {
            ASSERT_TRUE(CloseWithEscape());
        }
    }

  private:
    static bool HasFatalFailure() { return ::testing::Test::HasFatalFailure(); }

    QRect Area(const SweepRow& row) const {
        if (row.area.key == u"window") {
            const QSize size = WindowBackgroundSize(table_.background);
            return QRect(QPoint(0, 0), size);
        }
        const SweepControl area = row.area.section.empty() ? row.control : row.area;
        return SkinRect(area.section, area.key);
    }

    // Away from every window: no control shows its hover look.
    void Park() const { c_.display.MovePointer(QPoint(1595, 995)); }

    void Perform(const SweepRow& row) {
        const QRect control = SkinRect(row.control.section, row.control.key);
        ASSERT_FALSE(control.isEmpty()) << "the language file does not place this control";
        const QRect area = Area(row);
        Park();
        // What the area shows before, once it has settled (a tooltip or a
        // repaint of the previous step may still be on its way).
        std::optional<QImage> before;
        ASSERT_TRUE(WaitFor(
            [&] {
                std::optional<QImage> now = c_.display.Grab(c_.window, area);
                const bool settled = now && before && *now == *before;
                before = std::move(now);
                return settled;
            },
            kStepTimeoutMs));
        // A row of a list, near its top; anything else in its middle.
        const QPoint at = row.act == Act::ClickRow
                              ? QPoint(control.left() + control.width() / 3,
                                       control.top() + row.row * SkinListBox::kTallRowHeight + 12)
                              : control.center();
        ASSERT_TRUE(c_.Click(at));
        if (row.act == Act::Type) {
            ASSERT_TRUE(c_.display.Key(QStringLiteral("ctrl+a")));
            ASSERT_TRUE(c_.display.Type(row.text));
        }
        switch (row.must) {
            case Must::Close:
                EXPECT_TRUE(c_.display.WaitForGone(c_.window, kStepTimeoutMs)) << "the window stayed open";
                break;
            case Must::Redraw:
            case Must::Stay: {
                Park();
                const auto changed = [&] {
                    const std::optional<QImage> now = c_.display.Grab(c_.window, area);
                    return now && *now != *before;
                };
                if (row.must == Must::Redraw) {
                    EXPECT_TRUE(WaitFor(changed, kStepTimeoutMs)) << "nothing changed where it should";
                } else {
                    // Given the time a change would take to show: the app
                    // has answered a round trip through its own window.
                    ASSERT_TRUE(c_.display.Focus(c_.window));
                    EXPECT_FALSE(changed()) << "a control without effect changed the window";
                }
                break;
            }
        }
        if (row.after) {
            ASSERT_TRUE(row.after()) << "the step after the row failed";
        }
    }

    bool CloseWithEscape() {
        return c_.display.Focus(c_.window) && c_.display.Key(QStringLiteral("Escape")) &&
               c_.display.WaitForGone(c_.window, kStepTimeoutMs);
    }

    SweepContext& c_;
    const WindowTable& table_;
};

TEST(WindowSweep, EveryControlOfEveryWindowHasARow) {
    // The tables only: no window is opened.
    XvfbDisplay display;
    AppUnderTest app(display);
    SweepContext context{display, app};
    SetProgramFolder(AppDir());
    for (const int language : {0, 1}) {
        SetSkinFile(SkinFileForLanguage(language));
        for (const WindowTable& table : WindowTables(context)) {
            QSet<QString> rows;
            for (const SweepRow& row : table.rows) {
                rows.insert(Id(row.control));
            }
            for (const QString& control : PlacedControls(table.sections)) {
                EXPECT_TRUE(rows.contains(control)) << table.name << ": " << control.toStdString()
                                                    << " has no row (language " << language << ")";
            }
        }
    }
}

// The right Windows key has no name on the device: recording drops it
// instead of taking it for the left one.
TEST(WindowSweep, RecordingDropsTheRightWindowsKey) {
    XvfbDisplay display;
    ASSERT_TRUE(display.Start());
    AppUnderTest app(display);
    ASSERT_TRUE(app.Start()) << app.Failure();
    MacroEditorDriver editor(display, app);
    ASSERT_TRUE(editor.OpenNew());
    ASSERT_TRUE(editor.StartRecording());
    ASSERT_TRUE(display.Focus(editor.Window()));
    // By its key code: xdotool's "Super_R" would press the left Windows key
    // first, for the modifier it stands for.
    ASSERT_TRUE(display.Key(QStringLiteral("134")));
    ASSERT_TRUE(display.Type(QStringLiteral("a")));
    const bool threeEvents = editor.WaitForEvents(3);  // A down, delay, A up
    ASSERT_TRUE(editor.StopRecording());
    ASSERT_TRUE(editor.Save());

    MacroStore store;
    ASSERT_EQ(LoadStore(store, DefaultSettingsPaths().macro).status, IniReadStatus::Ok);
    ASSERT_EQ(store.Count(), 1);
    std::vector<int> codes;
    for (int i = 0; i < CountEvents(store.events[0]); ++i) {
        codes.push_back(store.events[0].events[i].code);
    }
    const int a = DeviceKeyFromVk('A');
    EXPECT_EQ(codes, (std::vector<int>{a, kDelayCode, a}));
    EXPECT_TRUE(threeEvents);
}

TEST(WindowSweep, EveryRowOfEveryWindowDoesWhatItSays) {
    XvfbDisplay display;
    ASSERT_TRUE(display.Start());
    AppUnderTest app(display);
    ASSERT_TRUE(app.Start()) << app.Failure();
    SweepContext context{display, app};
    for (const WindowTable& table : WindowTables(context)) {
        WindowSweep(context, table).Run();
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

}  // namespace
}  // namespace zv::test
