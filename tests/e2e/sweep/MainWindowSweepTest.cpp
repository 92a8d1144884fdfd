// The main window as a person uses it: every control the language file places
// on it is clicked in the real app under Xvfb and does what its row of the
// control table says (MainWindowSweep.cpp). An entry without a row fails.

#include <gtest/gtest.h>

#include <algorithm>

#include "AppUnderTest.h"
#include "IpcTestSupport.h"
#include "MainWindowSweep.h"
#include "core/common/Text.h"
#include "core/settings/DataPaths.h"
#include "core/settings/ProfileConfigFile.h"

namespace zv {
namespace {

namespace fs = std::filesystem;
using test::SweepEffect;
using test::SweepPage;
using test::SweepRow;

constexpr int kWaitMs = 15000;

std::string Name(const SweepRow& row, std::u16string_view key) {
    return Utf16ToUtf8(std::u16string(row.section)) + "/" + Utf16ToUtf8(std::u16string(key)) + ": " +
           row.what;
}

MouseSettings FileNow() {
    MouseSettings s{};
    ResetSettings(s);
    LoadSettings(s, DefaultSettingsPaths().mouse);
    return s;
}

int Applies(const fs::path& helperLog) {
    const std::vector<std::string> lines = test::ReadLines(helperLog);
    return int(std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("message 1279") != std::string::npos;
    }));
}

class MainWindowSweep {
  public:
    MainWindowSweep(const test::XvfbDisplay& display, test::AppUnderTest& app, fs::path helperLog)
        : display_(display), app_(app), helperLog_(std::move(helperLog)) {}

    void ShowPage(SweepPage page) {
        const char16_t* tab = page == SweepPage::Buttons       ? u"7"
                              : page == SweepPage::Sensitivity ? u"8"
                              : page == SweepPage::Lighting    ? u"9"
                                                               : nullptr;
        if (!tab) {
            return;
        }
        // The page is shown once its tab carries the red underline. A busy app
        // can still be settling the window's activation when the click comes,
        // so the click is repeated until the page shows.
        EXPECT_TRUE(test::WaitFor(
            [&] {
                if (TabChosen(tab)) {
                    return true;
                }
                display_.Click(app_.MainWindow(), test::SkinCentre(u"MAIN", tab));
                return test::WaitFor([&] { return TabChosen(tab); }, 1000);
            },
            kWaitMs))
            << "the page of tab " << Utf16ToUtf8(tab) << " did not show";
    }

    // Whether the tab's underline, red on the chosen tab only, is drawn.
    bool TabChosen(const char16_t* tab) const {
        const QRect place = test::SkinRect(u"MAIN", tab);
        for (int y = place.bottom() - 8; y <= place.bottom() + 2; ++y) {
            const std::optional<QRgb> p = display_.PixelAt(app_.MainWindow(), QPoint(place.center().x(), y));
            if (p && qRed(*p) > 150 && qGreen(*p) < 100 && qBlue(*p) < 100) {
                return true;
            }
        }
        return false;
    }

    // What the window draws at points spread over it.
    std::vector<QRgb> Picture() const {
        std::vector<QRgb> pixels;
        for (int y = 140; y < 700; y += 23) {
            for (int x = 20; x < 1200; x += 29) {
                pixels.push_back(display_.PixelAt(app_.MainWindow(), QPoint(x, y)).value_or(0));
            }
        }
        return pixels;
    }

    void Apply() {
        // Apply ignores a click within half a second of its last one: the
        // click is repeated until the helper hears of the apply.
        const int before = Applies(helperLog_);
        EXPECT_TRUE(test::WaitFor(
            [&] {
                display_.Click(app_.MainWindow(), test::SkinCentre(u"MAIN", u"5"));
                return test::WaitFor([&] { return Applies(helperLog_) > before; }, 1000);
            },
            kWaitMs))
            << "no apply reached the helper";
    }

    // Performs one row on one of its entries; the failures name the entry.
    void Perform(const SweepRow& row, const std::u16string& key) {
        SCOPED_TRACE(Name(row, key));
        if (row.effect == SweepEffect::Nothing || row.effect == SweepEffect::Ends) {
            return;  // drawn only, or performed on an app of its own
        }
        ShowPage(row.page);
        const QRect place = test::SkinRect(row.section, key.c_str());
        ASSERT_FALSE(place.isEmpty());
        const QPoint at = row.slider ? QPoint(place.right() - 2, place.center().y()) : place.center();
        const unsigned long window = app_.MainWindow();
        switch (row.effect) {
            case SweepEffect::FileValue: {
                display_.Click(window, at);
                Apply();
                if (row.field) {
                    const MouseSettings file = FileNow();
                    EXPECT_EQ(file.Profiles[file.Current].*row.field, row.value);
                }
                break;
            }
            case SweepEffect::MakesCurrent: {
                const int number = std::stoi(Utf16ToUtf8(key));
                const int slot = number >= 51 ? number - 51 : number - 12;
                const MouseSettings before = FileNow();
                display_.Click(window, at);
                Apply();
                EXPECT_EQ(FileNow().Current, slot < before.Totle ? slot : before.Current);
                break;
            }
            case SweepEffect::WindowOpens: {
                const size_t before = display_.WindowsOf(app_.Pid()).size();
                display_.Click(window, at);
                unsigned long opened = 0;
                ASSERT_TRUE(test::WaitFor(
                    [&] {
                        for (const unsigned long id : display_.WindowsOf(app_.Pid())) {
                            if (id != window) {
                                opened = id;
                            }
                        }
                        return display_.WindowsOf(app_.Pid()).size() > before && opened != 0;
                    },
                    kWaitMs))
                    << "no window opened";
                if (row.closeSection) {
                    display_.Click(opened, test::SkinCentre(row.closeSection, row.closeKey));
                } else {
                    display_.Focus(opened);
                    display_.Key(QStringLiteral("Escape"));
                }
                EXPECT_TRUE(display_.WaitForGone(opened, kWaitMs)) << "what opened did not close";
                break;
            }
            case SweepEffect::Drawn: {
                const std::vector<QRgb> before = Picture();
                display_.Click(window, at);
                EXPECT_TRUE(test::WaitFor([&] { return Picture() != before; }, 5000)) << "nothing changed";
                // A menu it opened closes with the next command.
                ShowPage(row.page == SweepPage::Any ? SweepPage::Buttons : row.page);
                break;
            }
            case SweepEffect::Minimised: {
                // A bare X server has no window manager to iconify the
                // window: the request must leave it working, nothing more
                // can be seen here.
                display_.Click(window, at);
                EXPECT_TRUE(app_.Running());
                EXPECT_NE(display_.FindWindow(QStringLiteral("Qarv ZurideVizav")), 0ul);
                break;
            }
            case SweepEffect::Ends:
            case SweepEffect::Nothing:
                break;
        }
    }

  private:
    const test::XvfbDisplay& display_;
    test::AppUnderTest& app_;
    fs::path helperLog_;
};

TEST(MainWindowSweepTest, EveryControlOfTheMainWindowDoesWhatItsRowSays) {
    const fs::path helperLog = test::TestRoot() / "sweep-hid.log";
    test::XvfbDisplay display;
    ASSERT_TRUE(display.Start());
    auto app = std::make_unique<test::AppUnderTest>(display);
    ASSERT_TRUE(app->Start(helperLog)) << app->Failure();

    // Every entry of the language file has its row.
    for (const auto& [section, key] : test::MainWindowSkinEntries()) {
        const auto rows = test::MainWindowSweepRows();
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                                [&](const SweepRow& row) { return test::RowCovers(row, section, key); }))
            << Utf16ToUtf8(section) << "/" << Utf16ToUtf8(key) << " has no row in the control table";
    }

    MainWindowSweep sweep(display, *app, helperLog);
    for (const SweepRow& row : test::MainWindowSweepRows()) {
        for (const std::u16string& key : test::RowKeys(row)) {
            sweep.Perform(row, key);
        }
    }

    // The rows that end the app, each on a fresh one: OK applies first.
    for (const SweepRow& row : test::MainWindowSweepRows()) {
        if (row.effect != SweepEffect::Ends) {
            continue;
        }
        SCOPED_TRACE(Name(row, row.firstKey));
        app.reset();
        app = std::make_unique<test::AppUnderTest>(display);
        ASSERT_TRUE(app->Start(helperLog)) << app->Failure();
        const int applies = Applies(helperLog);
        display.Click(app->MainWindow(), test::SkinCentre(row.section, row.firstKey));
        EXPECT_TRUE(test::WaitFor([&] { return !app->Running(); }, kWaitMs)) << "the app did not end";
        EXPECT_EQ(Applies(helperLog) > applies, std::u16string_view(row.firstKey) == u"4");
    }
}

}  // namespace
}  // namespace zv
