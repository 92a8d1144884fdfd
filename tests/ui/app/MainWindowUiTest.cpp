// The main window on the shipped skin, driven by pointer and keys: pages,
// sliders, colours, the colour-edit timer, profiles and rename, the function
// menu, apply failures, and the pictures where the picture is the behaviour.

#include <gtest/gtest.h>

#include <QCursor>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "core/buttons/ButtonFunctions.h"
#include "core/buttons/FuncStrings.h"
#include "core/common/Text.h"
#include "core/controls/Clock.h"
#include "core/ipc/Messages.h"
#include "core/profiles/ProfileTransfer.h"
#include "core/settings/DataPaths.h"
#include "core/settings/IniFile.h"
#include "core/settings/ProfileConfigFile.h"
#include "core/skin/SkinFile.h"
#include "support/TempDir.h"
#include "ui/app/LightingPage.h"
#include "ui/app/MainWindow.h"
#include "ui/app/NativeFileDialogs.h"
#include "ui/app/SelectionWindows.h"
#include "ui/app/StoreListPanel.h"
#include "ui/controls/ColorEdit.h"
#include "ui/controls/ColorSwatchButton.h"
#include "ui/controls/MenuRowButton.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SkinButton.h"
#include "ui/controls/SkinSlider.h"
#include "ui/controls/WarningWindow.h"
#include "ui/macros/StoreNameListBox.h"
#include "ui/skin/SkinError.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/SkinText.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

class ScriptedDialogs final : public FileDialogs {
  public:
    std::optional<fs::path> Ask(const FileDialogSpec& dialog) override {
        asked.push_back(dialog.filterPattern);
        if (answers.empty()) {
            return std::nullopt;
        }
        std::optional<fs::path> a = answers.front();
        answers.pop_front();
        return a;
    }
    std::deque<std::optional<fs::path>> answers;
    std::vector<std::string> asked;
};

class ScriptedSelection final : public SelectionWindows {
  public:
    std::optional<SelectionPreset> SelectMacro(QWidget*, AppState&, const SelectionPreset& preset) override {
        ++macroOpened;
        lastPreset = preset;
        return macroAnswer;
    }
    std::optional<SelectionPreset> SelectRecoil(QWidget*, AppState&, const SelectionPreset& preset) override {
        ++recoilOpened;
        lastPreset = preset;
        return std::nullopt;
    }
    int macroOpened = 0;
    int recoilOpened = 0;
    std::optional<SelectionPreset> macroAnswer;
    SelectionPreset lastPreset{};
};

class MainWindowUiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(config_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        SetProgramFolder(ZV_APP_DIR);
        SetControlClock(&clock);
        SetSkinErrorReporter([this](QWidget*) { ++skinErrors; });
        EnsureDataFolder();
        window = std::make_unique<MainWindow>();
        window->SetFileDialogs(&files);
        window->SetSelectionWindows(&selection);
        MainWindowDialogs d;
        d.warning = [this](QWidget*, int code) {
            warnings.push_back(code);
            return warningAnswer;
        };
        d.detailedWarning = [this](QWidget*, int code, const QString& detail) {
            detailedWarnings.push_back({code, detail.toStdString()});
        };
        d.failure = [this](QWidget*, const QString& reason) { failures.push_back(reason.toStdString()); };
        d.colour = [this](QWidget*, int mode, const QString& caption,
                          uint32_t start) -> std::optional<uint32_t> {
            colourAsked.push_back({mode, caption.toStdString(), start});
            return colourAnswer;
        };
        d.question = [this](QWidget*, const QString& text, const QString&, const QString&) {
            questions.push_back(text.toStdString());
            return questionAnswer;
        };
        window->SetDialogs(d);
        ASSERT_TRUE(window->InitDialog());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        Park();
    }
    void TearDown() override {
        CloseOpenPopupMenu();
        window.reset();
        SetControlClock(nullptr);
        SetSkinErrorReporter(nullptr);
        SetSkinFile(SkinFileForLanguage(1));
    }

    QWindow* Win() const { return window->windowHandle(); }
    QPoint At(QWidget* w) const { return w->mapTo(window.get(), w->rect().center()); }
    static QPoint Centre(const IntRect& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    void Park() { QTest::mouseMove(Win(), QPoint(1190, 690)); }
    // A click past the buttons' half-second debounce.
    void Click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible());
        clock.Advance(1000);
        QTest::mouseClick(Win(), Qt::LeftButton, {}, At(w));
    }
    void DoubleClick(QWidget* w) {
        clock.Advance(1000);
        QTest::mouseClick(Win(), Qt::LeftButton, {}, At(w));
        clock.Advance(100);
        QTest::mouseDClick(w, Qt::LeftButton);
        QTest::mouseRelease(Win(), Qt::LeftButton, {}, At(w));
    }
    void ClickAt(QPoint p) {
        clock.Advance(1000);
        QTest::mouseClick(Win(), Qt::LeftButton, {}, p);
    }
    ProfileSettings& Profile() { return window->Copies().working.Profiles[window->Copies().working.Current]; }
    // Sets the lighting of the current profile and shows it.
    void Light(int type, int brightness) {
        Profile().light_type = type;
        Profile().light_bright = brightness;
        Profile().Enable_light = brightness > 0;
        window->RefreshAll();
    }
    QRgb Pixel(QPoint p) {
        window->ComposeBackBuffer();
        return window->BackBuffer().pixel(p);
    }

    QTemporaryDir config_;
    ManualClock clock;
    int skinErrors = 0;
    ScriptedDialogs files;
    ScriptedSelection selection;
    std::vector<int> warnings;
    std::vector<std::pair<int, std::string>> detailedWarnings;
    int warningAnswer = 1;
    std::vector<std::string> questions;
    bool questionAnswer = true;
    std::vector<std::string> failures;
    struct ColourAsk {
        int mode;
        std::string caption;
        uint32_t start;
    };
    std::vector<ColourAsk> colourAsked;
    std::optional<uint32_t> colourAnswer;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowUiTest, PageTabsShowTheirOwnControlsAndRunTheHoverTimerOnlyOnTheButtonsPage) {
    MainWindow& w = *window;
    struct Control {
        const char* name;
        QWidget* widget;
        int page;  // 0: every page
    };
    const Control controls[] = {
        {"apply", w.MainButton(5), 0},
        {"profile name 3", w.ProfileName(2), 0},
        {"function row 1", w.FunctionButton(0), kPageButtons},
        {"row 7 label", w.RowThird(6), kPageButtons},
        {"gaming on", w.GamingButton(true), kPageButtons},
        {"level slider", w.Slider(kSliderDpiLevel), kPageSensitivity},
        {"report rate slider", w.Slider(kSliderPollRate), kPageSensitivity},
        {"level 7 value", w.LevelButton(6), kPageSensitivity},
        {"brightness", w.Slider(kSliderBrightness), kPageLighting},
        {"lift-off", w.Slider(kSliderLiftHeight), kPageLighting},
        {"swatch 24", w.Swatch(23), kPageLighting},
        {"effect", w.EffectButton(), kPageLighting},
        {"reset", w.ResetButton(), kPageLighting},
        {"background", w.BackgroundButton(), kPageLighting},
    };
    const struct {
        int tab;
        int page;
        bool hoverTimer;
    } tabs[] = {{8, kPageSensitivity, false},
                {9, kPageLighting, false},
                {7, kPageButtons, true},
                {9, kPageLighting, false}};
    EXPECT_TRUE(w.RowHoverTimerRunning());
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.tab);
        Click(w.MainButton(t.tab));
        EXPECT_EQ(w.Page(), t.page);
        EXPECT_EQ(w.RowHoverTimerRunning(), t.hoverTimer);
        for (const Control& c : controls) {
            ASSERT_NE(c.widget, nullptr) << c.name;
            EXPECT_EQ(c.widget->isVisible(), c.page == 0 || c.page == t.page) << c.name;
        }
        for (int key = 7; key <= 9; ++key) {
            EXPECT_EQ(w.MainButton(key)->IsChecked(), key == t.tab) << "tab " << key;
        }
    }
    EXPECT_EQ(skinErrors, 0);
}

// A row lights under a pointer the user moved there, not under one the
// window opened beneath (without a window manager it opens centred, where
// the pointer often rests).
TEST_F(MainWindowUiTest, ARowLightsOnlyUnderAPointerThatMoved) {
    MainWindow& w = *window;
    auto lit = [&w] {
        std::vector<int> rows;
        for (int row = 0; row < MainWindow::kButtonRows; ++row) {
            if (w.FunctionButton(row)->IsHover() || w.RowThird(row)->IsHover()) {
                rows.push_back(row);
            }
        }
        return rows;
    };
    const QPoint rowThree = At(w.FunctionButton(2));
    w.hide();
    QCursor::setPos(w.mapToGlobal(rowThree));
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.OnRowHoverTimer();
    EXPECT_EQ(lit(), std::vector<int>{});
    QTest::mouseMove(Win(), rowThree + QPoint(1, 0));
    w.OnRowHoverTimer();
    EXPECT_EQ(lit(), std::vector<int>{2});
    Park();
    w.OnRowHoverTimer();
    EXPECT_EQ(lit(), std::vector<int>{});
}

TEST_F(MainWindowUiTest, SlidersSetTheirFieldsThroughTheWindow) {
    MainWindow& w = *window;
    Click(w.MainButton(8));
    // Every slider posts its request; the window sets the field and answers.
    const struct {
        int id;
        int value;
        int32_t ProfileSettings::*field;
    } cases[] = {
        {kSliderMouseSpeed, 9, &ProfileSettings::Mouse_Speed},
        {kSliderScrollSpeed, 2, &ProfileSettings::Scroll_Speed},
        {kSliderDbClickSpeed, 4, &ProfileSettings::DBClick_Speed},
        {kSliderDpiLevel, 6, &ProfileSettings::DPI_Cur},
        {kSliderPollRate, 1, &ProfileSettings::POLLRATE_VALUE},
        {kSliderBrightness, 3, &ProfileSettings::light_bright},
        {kSliderLightSpeed, 5, &ProfileSettings::light_speed},
        {kSliderLiftHeight, 2, &ProfileSettings::lift_height},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        SkinSlider* s = w.Slider(c.id);
        ASSERT_NE(s, nullptr);
        emit s->valueRequested(c.value, c.id);
        QCoreApplication::processEvents();
        EXPECT_EQ(Profile().*(c.field), c.value);
        EXPECT_EQ(s->GetValue(), c.value);
    }
    EXPECT_EQ(w.SelectedDpiLevel(), 6);
    EXPECT_EQ(w.Pages().shownPollRate, 1);
    EXPECT_TRUE(w.LevelButton(6)->normalColour == qRgb(255, 255, 255));
    EXPECT_TRUE(w.LevelButton(0)->normalColour == qRgb(54, 54, 54));

    // A real drag on the pointer-speed slider: its left end is the minimum.
    SkinSlider* speed = w.Slider(kSliderMouseSpeed);
    QTest::mouseClick(Win(), Qt::LeftButton, {}, speed->mapTo(&w, QPoint(1, speed->height() / 2)));
    QCoreApplication::processEvents();
    EXPECT_EQ(Profile().Mouse_Speed, 1);

    // Brightness 0 turns the light off; back above 0 turns it on.
    Click(w.MainButton(9));
    emit w.Slider(kSliderBrightness)->valueRequested(0, kSliderBrightness);
    QCoreApplication::processEvents();
    EXPECT_EQ(Profile().Enable_light, 0);
    EXPECT_EQ(w.Pages().lightingMode, 0);
    emit w.Slider(kSliderBrightness)->valueRequested(2, kSliderBrightness);
    QCoreApplication::processEvents();
    EXPECT_EQ(Profile().Enable_light, 1);
}

TEST_F(MainWindowUiTest, SwatchesAndThePickerSetColoursOnlyWhereTheEffectAllows) {
    MainWindow& w = *window;
    Click(w.MainButton(9));
    const struct {
        int type;
        int brightness;
        bool changes;
    } cases[] = {
        {6, 3, true},                  // steady colour
        {0, 0, true},                  // light off
        {0, 3, false},                 // spectrum: its own colours
        {5, 2, false}, {1, 3, false},  // seven colours: the cells hold them
        {2, 3, false},
    };
    const IntRect picker = ReadSkinRect(u"LIGHT_PIC", u"1").rect;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " brightness " << c.brightness);
        Light(c.type, c.brightness);
        SetAllLightColours(Profile(), 0x010203);
        Click(w.Swatch(5));
        EXPECT_EQ(w.SelectedSwatch(), 5);
        EXPECT_EQ(Profile().light_Color[6], c.changes ? kLightPalette[5] : 0x010203);
        // The clicked swatch wears the outline even where it sets no colour.
        for (int i = 0; i < MainWindow::kSwatchCount; ++i) {
            EXPECT_EQ(w.Swatch(i)->IsChecked(), i == 5) << i;
        }

        SetAllLightColours(Profile(), 0x010203);
        const QPoint at(picker.left + 30, picker.top + 40);
        const QRgb shown = Pixel(at);
        ClickAt(at);
        const int32_t picked = qRed(shown) | (qGreen(shown) << 8) | (qBlue(shown) << 16);
        EXPECT_EQ(Profile().light_Color[0], c.changes ? picked : 0x010203);
        EXPECT_EQ(Profile().light_Color[6], Profile().light_Color[0]);
    }
    // The picker cursor shows over the colour picture only.
    QTest::mouseMove(Win(), Centre(picker));
    EXPECT_TRUE(w.PickerCursorShown());
    Park();
    EXPECT_FALSE(w.PickerCursorShown());
}

TEST_F(MainWindowUiTest, SevenColourCellsSelectTheCellThePreviewShows) {
    MainWindow& w = *window;
    Click(w.MainButton(9));
    Light(1, 3);
    Profile().light_Cycle[4] = 0x00FF00;
    const IntRect cell = ReadSkinRect(u"LIGHT", u"55").rect;
    ClickAt(Centre(cell));
    EXPECT_EQ(Profile().light_bright_colorID, 4);
    const IntRect preview = ReadSkinRect(u"LIGHT", u"11").rect;
    EXPECT_EQ(Pixel(Centre(preview)), qRgb(0, 255, 0));
    // The selected cell wears the white frame one pixel outside it.
    EXPECT_EQ(Pixel(QPoint(Centre(cell).x(), cell.top - 1)), qRgb(255, 255, 255));
}

TEST_F(MainWindowUiTest, ColourEditsApplyOneSecondAfterTheLastKeyRelease) {
    MainWindow& w = *window;
    Click(w.MainButton(9));
    Light(6, 3);
    SetAllLightColours(Profile(), 0x000000);
    ColorEdit* red = w.ColourEditField(0);
    ASSERT_TRUE(red->isVisible());
    red->setFocus();
    red->selectAll();
    QTest::keyClicks(red, "300");
    ASSERT_TRUE(w.ColourEditTimerRunning());
    clock.Advance(999);
    w.OnColourEditTimer();
    EXPECT_EQ(Profile().light_Color[0], 0) << "not yet";
    clock.Advance(1);
    w.OnColourEditTimer();
    for (int i = 0; i < kLevelCount; ++i) {
        EXPECT_EQ(Profile().light_Color[i], 0x0000FF) << i;
    }

    // Digits only: letters and minus, typed or pasted, are dropped and the
    // digits typed with them kept.
    red->selectAll();
    QTest::keyClicks(red, "1a-2");
    EXPECT_EQ(red->text(), "12");
    red->selectAll();
    red->insert(QStringLiteral("x-3y"));
    EXPECT_EQ(red->text(), "3");
    clock.Advance(1000);
    w.OnColourEditTimer();
    EXPECT_EQ(Profile().light_Color[0], 0x000003);

    // A key released elsewhere restarts the timer but writes nothing typed.
    SetAllLightColours(Profile(), 0x00AA00);
    Profile().light_Color[3] = 0x123456;
    QTest::keyClick(&w, Qt::Key_Shift);
    clock.Advance(1000);
    w.OnColourEditTimer();
    EXPECT_EQ(Profile().light_Color[3], 0x123456);
}

TEST_F(MainWindowUiTest, ProfilesSwitchByClickAndRenameCommitsCancelsAndRefusesTwins) {
    MainWindow& w = *window;
    MouseSettings& s = w.Copies().working;
    s.Profiles[2].Mouse_Speed = 9;
    Click(w.ProfileName(2));
    EXPECT_EQ(s.Current, 2);
    EXPECT_EQ(w.Slider(kSliderMouseSpeed)->GetValue(), 9);
    EXPECT_TRUE(w.ProfileName(2)->IsChecked());
    EXPECT_FALSE(w.ProfileName(0)->IsChecked());
    Click(w.ProfilePicture(4));
    EXPECT_EQ(s.Current, 4);

    const std::u16string second(FieldText(s.Profiles[1].Profil_Name));
    const struct {
        const char* typed;
        int finish;  // Qt key, or 0: another command commits
        const char16_t* expected;
        bool warned;
    } cases[] = {
        {"Sniper", Qt::Key_Return, u"Sniper", false},
        {"Other", Qt::Key_Escape, u"Sniper", false},
        {"Typed", 0, u"Typed", false},
        {nullptr, Qt::Key_Return, u"Typed", true},  // the second profile's name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.expected));
        warnings.clear();
        DoubleClick(w.ProfileName(4));
        ASSERT_TRUE(w.RenameActive());
        QLineEdit* editor = w.NameEditor();
        EXPECT_TRUE(editor->isVisible());
        EXPECT_FALSE(w.ProfileName(4)->isVisible());
        EXPECT_EQ(editor->geometry(), w.ProfileName(4)->geometry());
        editor->selectAll();
        QTest::keyClicks(editor, c.typed ? QString::fromUtf8(c.typed) : QString::fromStdU16String(second));
        if (c.finish) {
            QTest::keyClick(editor, Qt::Key(c.finish));
        } else {
            Click(w.MainButton(8));
            EXPECT_EQ(w.Page(), kPageSensitivity) << "the command runs after the commit";
            Click(w.MainButton(7));
        }
        EXPECT_FALSE(w.RenameActive());
        EXPECT_FALSE(editor->isVisible());
        EXPECT_TRUE(w.ProfileName(4)->isVisible());
        EXPECT_EQ(FieldText(s.Profiles[4].Profil_Name), c.expected);
        EXPECT_EQ(w.ProfileName(4)->GetText(), QString::fromStdU16String(c.expected));
        EXPECT_EQ(warnings, c.warned ? std::vector<int>{16} : std::vector<int>{});
    }
    // A cleared name shows the default name at once.
    DoubleClick(w.ProfileName(4));
    QLineEdit* editor = w.NameEditor();
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClick(editor, Qt::Key_Return);
    const QString fifth = QString::fromStdU16String(GetFuncString(kProfileNameCode)) + QStringLiteral(" 5");
    EXPECT_EQ(w.ProfileName(4)->GetText(), fifth);
    EXPECT_EQ(QString::fromStdU16String(std::u16string(FieldText(s.Profiles[4].Profil_Name))), fifth);
    // A name longer than the field is cut between whole characters: an emoji
    // that does not fit goes whole, never half of it.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct {
        int letters;
        std::u16string stored;
    } cuts[] = {{48, std::u16string(48, u'n')}, {47, std::u16string(47, u'n') + u"\U0001F600"}};
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.letters);
        DoubleClick(w.ProfileName(4));
        editor->selectAll();
        editor->insert(QString(c.letters, u'n') + emoji);
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(FieldText(s.Profiles[4].Profil_Name), c.stored);
    }
    // Not the current profile: a double click only switches.
    DoubleClick(w.ProfileName(0));
    EXPECT_EQ(s.Current, 0);
}

TEST_F(MainWindowUiTest, FunctionMenuChoicesFollowTheButtonRules) {
    MainWindow& w = *window;
    Click(w.FunctionButton(2));
    ASSERT_NE(OpenPopupMenu(), nullptr);
    // A second click on a function button only closes the menu.
    Click(w.FunctionButton(3));
    QCoreApplication::processEvents();
    EXPECT_EQ(OpenPopupMenu(), nullptr);

    const struct {
        int row;
        int code;
        int sub;
        int warning;
        int storedCode;  // -1: unchanged
    } cases[] = {
        {2, 0xA5, 0, 0, 0xA5},     // double click on the wheel button
        {0, 0xAB, 0, 11, -1},      // the only left click may not go
        {1, 0xA8, 0xC3, 0, 0xC3},  // a media key from the sub-menu
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        warnings.clear();
        const int before = Profile().ButtonAssigned[c.row].functionType;
        Click(w.FunctionButton(c.row));
        ASSERT_NE(OpenPopupMenu(), nullptr);
        w.OnMenuChoice(0, quint32(c.code << 16 | c.sub));
        EXPECT_EQ(OpenPopupMenu(), nullptr);
        EXPECT_EQ(Profile().ButtonAssigned[c.row].functionType, c.storedCode < 0 ? before : c.storedCode);
        EXPECT_EQ(warnings, c.warning ? std::vector<int>{c.warning} : std::vector<int>{});
    }
    EXPECT_EQ(w.FunctionButton(2)->GetText(), QString::fromStdU16String(GetFuncString(0xA5)));

    // The macro function asks the selection window; a cancel changes nothing.
    const int before = Profile().ButtonAssigned[3].functionType;
    Click(w.FunctionButton(3));
    w.OnMenuChoice(0, quint32(0xA6 << 16));
    EXPECT_EQ(selection.macroOpened, 1);
    EXPECT_EQ(Profile().ButtonAssigned[3].functionType, before);
}

TEST_F(MainWindowUiTest, LevelValuesShowXForAnOffLevelWhoseCellNeitherHoversNorOpens) {
    MainWindow& w = *window;
    Click(w.MainButton(8));
    // The resolution menu of level 4 sets level 4, whichever level is selected.
    Click(w.LevelButton(3));
    ASSERT_NE(OpenPopupMenu(), nullptr);
    w.OnMenuChoice(0, 0u << 16);
    EXPECT_EQ(Profile().DPI_Value[3], 0);
    EXPECT_EQ(w.LevelButton(3)->GetText(), QStringLiteral("X"));

    const IntRect off = ReadSkinRect(u"SENSITIVITY", u"24").rect;
    const IntRect on = ReadSkinRect(u"SENSITIVITY", u"23").rect;
    const QPoint offFrame(Centre(off).x(), off.top - 1);
    const QPoint onFrame(Centre(on).x(), on.top - 1);
    QTest::mouseMove(Win(), Centre(off));
    EXPECT_EQ(w.Pages().hoverDpiLevel, -1);
    EXPECT_NE(Pixel(offFrame), qRgb(255, 255, 255));
    ClickAt(Centre(off));
    EXPECT_TRUE(colourAsked.empty());
    Park();
    QTest::mouseMove(Win(), Centre(on));
    EXPECT_EQ(w.Pages().hoverDpiLevel, 2);
    EXPECT_EQ(Pixel(onFrame), qRgb(255, 255, 255));

    // A click on a cell opens the colour window on that level's colour.
    colourAnswer = 0x00FF80;
    ClickAt(Centre(on));
    ASSERT_EQ(colourAsked.size(), 1u);
    EXPECT_EQ(colourAsked[0].mode, 3);
    EXPECT_EQ(colourAsked[0].caption, "2000 DPI: ");
    EXPECT_EQ(Profile().DPI_Color[2], 0x00FF80);
    EXPECT_EQ(Pixel(Centre(on)), qRgb(0x80, 0xFF, 0x00));
    Park();
    EXPECT_EQ(w.Pages().hoverDpiLevel, -1);
}

TEST_F(MainWindowUiTest, ChosenLabelsAreWhiteAndTheOthersDark) {
    MainWindow& w = *window;
    // The brightest pixel of a label tells its colour.
    auto brightest = [&](const IntRect& r) {
        w.ComposeBackBuffer();
        int best = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                best = std::max(best, qGray(w.BackBuffer().pixel(x, y)));
            }
        }
        return best;
    };
    Click(w.MainButton(8));
    emit w.Slider(kSliderPollRate)->valueRequested(2, kSliderPollRate);
    QCoreApplication::processEvents();
    for (int rate = 0; rate < 4; ++rate) {
        const int b = brightest(ReadSkinRect(u"SENSITIVITY", Utf8ToUtf16(std::to_string(50 + rate))).rect);
        if (rate == 2) {
            EXPECT_GT(b, 240) << "500Hz";
        } else {
            EXPECT_LT(b, 200) << rate;  // dark letters; their light halo stays clear of white
        }
    }
    Click(w.MainButton(9));
    emit w.Slider(kSliderLiftHeight)->valueRequested(0, kSliderLiftHeight);
    QCoreApplication::processEvents();
    for (int code = 0; code < 4; ++code) {
        const int b = brightest(ReadSkinRect(u"Light", Utf8ToUtf16(std::to_string(59 + code))).rect);
        if (code == 0) {
            EXPECT_GT(b, 240) << "OFF";
        } else {
            EXPECT_LT(b, 200) << code;
        }
    }
}

TEST_F(MainWindowUiTest, TheTopBandDragsTheWindow) {
    MainWindow& w = *window;
    ClickAt(QPoint(600, 100));
    EXPECT_EQ(w.DragRequests(), 1);
    ClickAt(QPoint(600, 130));
    EXPECT_EQ(w.DragRequests(), 1);
}

TEST_F(MainWindowUiTest, ApplyThatCannotWriteTellsWhyAndKeepsTheWork) {
    MainWindow& w = *window;
    Profile().Mouse_Speed = 3;
    ASSERT_TRUE(w.Apply());
    EXPECT_TRUE(failures.empty());
    const MouseSettings appliedBefore = w.Copies().applied;

    // The settings folder is gone (a removed or unmounted drive).
    SettingsPaths gone{config_.path().toStdString() + "/missing/ZurideVizav",
                       config_.path().toStdString() + "/missing/MacroSetting",
                       config_.path().toStdString() + "/missing/BulletSetting"};
    w.State().paths = gone;
    Profile().Mouse_Speed = 8;
    EXPECT_FALSE(w.Apply());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_FALSE(failures[0].empty());
    EXPECT_EQ(Profile().Mouse_Speed, 8) << "the edit stays";
    EXPECT_EQ(std::memcmp(&w.Copies().applied, &appliedBefore, sizeof(MouseSettings)), 0)
        << "the applied copy still says what the file holds";
    // OK with a failing write keeps the window open.
    Click(w.MainButton(4));
    EXPECT_TRUE(w.isVisible());
    w.State().paths = DefaultSettingsPaths();
}

// Close, Cancel and Import would drop unapplied edits: they ask first, with
// Apply (the edits are written), Discard (they go) and Back (nothing
// happens). Without edits nothing is asked.
TEST_F(MainWindowUiTest, CloseCancelAndImportAskBeforeDroppingUnappliedEdits) {
    MainWindow& w = *window;
    const fs::path settingsFile = w.State().paths.mouse;
    auto speedOnDisk = [&] {
        MouseSettings disk{};
        ResetSettings(disk);
        LoadSettings(disk, settingsFile);
        return disk.Profiles[1].Mouse_Speed;
    };
    const int stored = speedOnDisk();
    const int edited = stored == 7 ? 8 : 7;
    const fs::path profileFile = fs::path(config_.path().toStdString()) / "Imported.ini";
    ASSERT_TRUE(ExportProfile(w.Copies().working, profileFile).Ok());
    const int question = WarningCode(Warning::UnappliedQuestion);
    ASSERT_NE(w.Copies().working.Current, 1) << "the import replaces the current profile";

    const struct {
        const char* what;
        int key;     // "MAIN" key of the button: 3 Close, 6 Cancel, 41 Import
        bool edit;   // an unapplied edit (profile 2's pointer speed) is pending
        int answer;  // to the question
        bool asked;
        bool goneOn;  // the window closed, or the profile was imported
        int onDisk;   // profile 2's pointer speed in the file afterwards
    } cases[] = {
        {"close without edits", 3, false, kWarningOk, false, true, stored},
        {"close, back", 3, true, kWarningCancel, true, false, stored},
        {"close, discard", 3, true, kWarningDiscard, true, true, stored},
        {"cancel, apply", 6, true, kWarningOk, true, true, edited},
        {"cancel, back", 6, true, kWarningCancel, true, false, stored},
        {"import without edits", 41, false, kWarningOk, false, true, stored},
        {"import, back", 41, true, kWarningCancel, true, false, stored},
        {"import, discard", 41, true, kWarningDiscard, true, true, stored},
        {"import, apply", 41, true, kWarningOk, true, true, edited},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(w.Apply());
        MouseSettings& s = w.Copies().working;
        s.Profiles[1].Mouse_Speed = stored;
        ASSERT_TRUE(w.Apply());
        SetFieldText(s.Profiles[s.Current].Profil_Name, u"Before");
        ASSERT_TRUE(w.Apply());
        if (c.edit) {
            s.Profiles[1].Mouse_Speed = edited;
        }
        warnings.clear();
        warningAnswer = c.answer;
        files.answers = {profileFile};
        Click(w.MainButton(c.key));
        EXPECT_EQ(warnings, c.asked ? std::vector<int>{question} : std::vector<int>{});
        if (c.key == 41) {
            EXPECT_EQ(FieldText(s.Profiles[s.Current].Profil_Name) == u"Before", !c.goneOn);
            EXPECT_EQ(s.Profiles[1].Mouse_Speed, c.goneOn ? c.onDisk : edited);
        } else {
            EXPECT_EQ(w.isVisible(), !c.goneOn);
            EXPECT_EQ(s.Profiles[1].Mouse_Speed, c.edit && c.answer != kWarningDiscard ? edited : stored);
        }
        EXPECT_EQ(speedOnDisk(), c.onDisk);
        if (!w.isVisible()) {
            w.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        }
    }

    // A colour still being typed counts as an edit.
    Click(w.MainButton(9));
    SetAllLightColours(Profile(), 0x000000);
    Light(6, 3);
    ASSERT_TRUE(w.Apply());
    ColorEdit* red = w.ColourEditField(0);
    red->setFocus();
    red->selectAll();
    QTest::keyClicks(red, "9");
    warnings.clear();
    warningAnswer = kWarningCancel;
    Click(w.MainButton(6));
    EXPECT_EQ(warnings, std::vector<int>{question});
    EXPECT_EQ(Profile().light_Color[0] & 0xFF, 9);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(MainWindowUiTest, BackgroundAndProfilePicturesComeFromTheDialogAndBadFilesShowTheBuiltIn) {
    MainWindow& w = *window;
    Click(w.MainButton(9));
    const QImage builtIn = w.PageBackground();
    const QPoint inPicture(900, 60);

    const fs::path folder = fs::path(config_.path().toStdString()) / "afolder.jpg";
    fs::create_directories(folder);
    const fs::path damaged = fs::path(config_.path().toStdString()) / "damaged.jpg";
    std::ofstream(damaged) << "not a picture";
    const fs::path good = fs::path(config_.path().toStdString()) / "white.png";
    QImage white(64, 64, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(QString::fromStdString(good.string())));

    // Cancel changes nothing: the picture chosen before stays.
    const struct {
        std::optional<fs::path> answer;
        bool builtInShown;
        fs::path stored;
    } cases[] = {
        {folder, true, folder}, {damaged, true, damaged}, {good, false, good}, {std::nullopt, false, good}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer ? c.answer->string() : "cancelled");
        files.answers = {c.answer};
        Click(w.BackgroundButton());
        EXPECT_EQ(w.PageBackground().pixel(inPicture) == builtIn.pixel(inPicture), c.builtInShown);
        EXPECT_EQ(Utf16ToUtf8(FieldText(w.Copies().working.BGFilesPath)), c.stored.string());
    }
    EXPECT_EQ(files.asked.back(), "*.jpg");

    // A double click on the current profile's picture takes a new one.
    files.answers = {good};
    DoubleClick(w.ProfilePicture(0));
    EXPECT_EQ(Utf16ToUtf8(FieldText(Profile().SYNCFilesPath)), good.string());
}

TEST_F(MainWindowUiTest, ResetAsksFirstAndALanguageChangeRebuildsWithoutTwins) {
    MainWindow& w = *window;
    Profile().Mouse_Speed = 9;
    warningAnswer = 2;
    Click(w.MainButton(9));
    Click(w.ResetButton());
    EXPECT_EQ(warnings, std::vector<int>{19});
    EXPECT_EQ(Profile().Mouse_Speed, 9) << "cancelled";
    warningAnswer = 1;
    Click(w.ResetButton());
    EXPECT_NE(Profile().Mouse_Speed, 9);

    const int children = int(w.findChildren<QWidget*>().size());
    const QRect tab = w.MainButton(7)->geometry();
    SetSkinFile(SkinFileForLanguage(0));
    w.BuildControls();
    EXPECT_EQ(int(w.findChildren<QWidget*>().size()), children);
    EXPECT_EQ(w.MainButton(7)->GetText(), QString::fromStdU16String(ReadSkinRect(u"MAIN", u"7").text));
    EXPECT_EQ(w.MainButton(7)->geometry(), tab);
    EXPECT_NE(w.MainButton(7)->GetText(), QStringLiteral("Buttons"));
}

// The outline and the swatch pictures are made off the start-up path; a
// window that never reached the event loop still has both where they show.
TEST_F(MainWindowUiTest, OutlineAndSwatchPicturesAreThereWithoutTheEventLoop) {
    MainWindow fresh;
    fresh.InitView();
    EXPECT_TRUE(fresh.mask().contains(QPoint(600, 350)));
    EXPECT_FALSE(fresh.mask().contains(QPoint(0, 0)));
    fresh.ShowPage(kPageLighting);
    for (int i = 0; i < MainWindow::kSwatchCount; ++i) {
        SCOPED_TRACE(i);
        const ColorSwatchButton* swatch = fresh.Swatch(i);
        ASSERT_NE(swatch, nullptr);
        const QImage tinted = swatch->TintedNormal();
        ASSERT_FALSE(tinted.isNull());
        // Somewhere the template shows, in the swatch's own colour.
        const QRgb want = swatch->TintColour();
        bool found = false;
        for (int y = 0; y < tinted.height() && !found; ++y) {
            for (int x = 0; x < tinted.width() && !found; ++x) {
                const QRgb px = tinted.pixel(x, y);
                found = qAlpha(px) == 255 && px == (want | 0xFF000000);
            }
        }
        EXPECT_TRUE(found);
    }
    EXPECT_EQ(skinErrors, 0);
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

TEST_F(MainWindowUiTest, PreferencesPreviewTheLanguageAndACancelReturnsToTheOldOne) {
    MainWindow& w = *window;
    w.Copies().working.lan_id = 1;
    SetSkinFile(SkinFileForLanguage(1));
    w.BuildControls();
    const QString english = w.MainButton(7)->GetText();
    const struct {
        bool confirm;
        int language;
        bool czechAfter;
    } cases[] = {{false, 1, false}, {true, 0, true}, {true, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.confirm);
        QString shownInPreview;
        MainWindowDialogs d;
        d.preferences = [&](QWidget*, int, std::function<void(int)> preview) -> std::optional<int> {
            const int other = w.Copies().working.lan_id == 1 ? 0 : 1;
            SetSkinFile(SkinFileForLanguage(other));
            preview(other);
            shownInPreview = w.MainButton(7)->GetText();
            return c.confirm ? std::optional<int>(c.language) : std::nullopt;
        };
        w.SetDialogs(d);
        const int children = int(w.findChildren<QWidget*>().size());
        Click(w.MainButton(1));
        EXPECT_EQ(w.Copies().working.lan_id, c.language);
        EXPECT_EQ(w.MainButton(7)->GetText() != english, c.czechAfter);
        EXPECT_EQ(int(w.findChildren<QWidget*>().size()), children) << "rebuilt, not doubled";
        EXPECT_FALSE(shownInPreview.isEmpty());
    }
}

// The name lists with the editors answered by a recorder instead of modal windows.
class StoreListPanelTest : public MainWindowUiTest {
  protected:
    void SetUp() override {
        MainWindowUiTest::SetUp();
        panel = new StoreListPanel(*window);
        panel->SetFileDialogs(&files);
        panel->SetEditorOpener([this](StoreListPanel::View view, int position) {
            opened.push_back({view, position});
            return editorSaves;
        });
    }
    std::vector<QString> Rows() const {
        std::vector<QString> rows;
        for (int i = 0; i < panel->List()->count(); ++i) {
            rows.push_back(panel->List()->item(i)->text());
        }
        return rows;
    }
    static std::vector<QString> Names(const std::vector<std::u16string>& names) {
        std::vector<QString> out;
        for (const auto& n : names) {
            out.push_back(QString::fromStdU16String(n));
        }
        return out;
    }
    void ShowRecoil() { Click(panel->ViewButton(StoreListPanel::View::Recoil)); }

    struct Opened {
        StoreListPanel::View view;
        int position;
    };
    StoreListPanel* panel = nullptr;  // owned by the window
    std::vector<Opened> opened;
    bool editorSaves = false;
};

TEST_F(StoreListPanelTest, ViewButtonsSwitchTheListAndTheListShowsOnlyWithTheButtonsPage) {
    AppState& state = window->State();
    state.macros.names = {u"Reload", u"Jump"};
    window->RefreshAll();
    EXPECT_EQ(Rows(), Names(state.macros.names));
    ShowRecoil();
    EXPECT_EQ(panel->CurrentView(), StoreListPanel::View::Recoil);
    ASSERT_GT(state.recoil.Count(), 0);  // the presets are seeded at the first load
    EXPECT_EQ(Rows(), Names(state.recoil.names));
    Click(panel->ViewButton(StoreListPanel::View::Macros));
    EXPECT_EQ(Rows(), Names(state.macros.names));

    const struct {
        int page;
        bool shown;
    } cases[] = {{kPageSensitivity, false}, {kPageLighting, false}, {kPageButtons, true}};
    for (const auto& c : cases) {
        window->ShowPage(c.page);
        EXPECT_EQ(panel->List()->isVisible(), c.shown) << c.page;
        EXPECT_EQ(panel->ListButton(31)->isVisible(), c.shown) << c.page;
        EXPECT_EQ(panel->ViewButton(StoreListPanel::View::Recoil)->isVisible(), c.shown) << c.page;
    }
}

TEST_F(StoreListPanelTest, NewAndEditOpenTheEditorOfTheViewUnlessTheListIsFull) {
    AppState& state = window->State();
    state.macros.names = {u"Reload"};
    window->RefreshAll();
    const struct {
        StoreListPanel::View view;
        int entries;  // names the list holds before New
        bool opens;
    } cases[] = {
        {StoreListPanel::View::Macros, 1, true},
        {StoreListPanel::View::Macros, kMaxMacros, false},
        {StoreListPanel::View::Recoil, 8, true},
        {StoreListPanel::View::Recoil, kMaxRecoilProfiles, false},
    };
    for (const auto& c : cases) {
        std::vector<std::u16string>& names =
            c.view == StoreListPanel::View::Macros ? state.macros.names : state.recoil.names;
        names.resize(size_t(c.entries), u"x");
        panel->ShowView(c.view);
        opened.clear();
        warnings.clear();
        Click(panel->ListButton(31));
        ASSERT_EQ(opened.size(), c.opens ? 1u : 0u) << c.entries;
        if (c.opens) {
            EXPECT_EQ(opened[0].view, c.view);
            EXPECT_EQ(opened[0].position, StoreListPanel::kNewEntry);
            EXPECT_TRUE(warnings.empty());
        } else {
            EXPECT_EQ(warnings, std::vector<int>{13});
        }
    }

    // Edit and a double click open the chosen row; edit with nothing chosen opens nothing.
    state.recoil.names.resize(8);
    panel->ShowView(StoreListPanel::View::Recoil);
    opened.clear();
    Click(panel->ListButton(34));
    EXPECT_TRUE(opened.empty());
    panel->List()->SelectItem(2);
    Click(panel->ListButton(34));
    const QRect row = panel->List()->visualItemRect(panel->List()->item(5));
    QTest::mouseDClick(panel->List()->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened[0].position, 2);
    EXPECT_EQ(opened[1].position, 5);
    EXPECT_EQ(opened[1].view, StoreListPanel::View::Recoil);
}

TEST_F(StoreListPanelTest, ExportImportAndDeleteGoThroughTheFileDialogsAndRefuseAnEntryInUse) {
    AppState& state = window->State();
    ShowRecoil();
    const int presets = state.recoil.Count();
    ASSERT_GT(presets, 0);
    const fs::path exported = fs::path(config_.path().toStdString()) / "preset.ini";

    // Export with nothing chosen asks nothing; a cancelled dialog writes nothing.
    Click(panel->ListButton(33));
    EXPECT_TRUE(files.asked.empty());
    panel->List()->SelectItem(0);
    files.answers = {std::nullopt};
    Click(panel->ListButton(33));
    EXPECT_FALSE(fs::exists(exported));
    files.answers = {exported};
    Click(panel->ListButton(33));
    ASSERT_TRUE(fs::exists(exported));

    files.answers = {exported};
    Click(panel->ListButton(32));
    ASSERT_EQ(state.recoil.Count(), presets + 1);
    EXPECT_EQ(Rows(), Names(state.recoil.names));
    EXPECT_EQ(panel->SelectedRow(), presets);

    // A button of the current profile runs the imported sequence: warning 18, nothing deleted.
    ButtonAssignment& button = Profile().ButtonAssigned[3];
    const ButtonAssignment before = button;
    button.functionType = kFuncRecoil;
    button.sourceIndex = state.recoil.ids[size_t(presets)];
    warnings.clear();
    Click(panel->ListButton(35));
    EXPECT_EQ(warnings, std::vector<int>{18});
    EXPECT_EQ(state.recoil.Count(), presets + 1);
    button = before;
    Click(panel->ListButton(35));
    EXPECT_EQ(state.recoil.Count(), presets);
    EXPECT_EQ(Rows(), Names(state.recoil.names));
    EXPECT_EQ(panel->SelectedRow(), -1) << "a second click on delete must not take the next entry";

    // A file that is gone by the time it is read: the macro list stays as it was and the user is told.
    Click(panel->ViewButton(StoreListPanel::View::Macros));
    const int macros = state.macros.Count();
    failures.clear();
    files.answers = {exported.parent_path() / "gone.ini"};
    Click(panel->ListButton(32));
    EXPECT_EQ(state.macros.Count(), macros);
    ASSERT_EQ(failures.size(), 1u);
    // In the words of the language file: what happened and what to do.
    EXPECT_EQ(failures[0], FailureMessage(FailureText::ImportFailed).toStdString());
    EXPECT_FALSE(failures[0].empty());
}

// Two macros in the store file (sections 4 and 9), as the selection window's
// choice reads the section of a position from the file.
class StoreListMarksTest : public StoreListPanelTest {
  protected:
    void SetUp() override {
        StoreListPanelTest::SetUp();
        MacroStore& macros = window->State().macros;
        macros.names = {u"Reload", u"Jump"};
        macros.sectionNumbers[0] = 4;
        macros.sectionNumbers[1] = 9;
        ASSERT_TRUE(SaveStore(macros, window->State().paths.macro).Ok());
        window->RefreshAll();
    }
    std::vector<int> Marks() const {
        std::vector<int> marks;
        for (int i = 0; i < panel->List()->count(); ++i) {
            marks.push_back(panel->List()->Mark(i));
        }
        return marks;
    }
    void Choose(int row, int code) {
        Click(window->FunctionButton(row));
        window->OnMenuChoice(0, quint32(code << 16));
    }
    // Opens the row menu of row and clicks its item (0 edit, 1 export, 2 delete).
    void RowMenu(int row, int item) {
        Click(panel->List()->RowButton(row));
        PopupMenu* menu = OpenPopupMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(window->rect().contains(menu->geometry())) << "the whole menu inside the window";
        Click(menu->Row(item));
        QCoreApplication::processEvents();
    }
};

TEST_F(StoreListMarksTest, MarksFollowTheButtonsOfTheCurrentProfile) {
    EXPECT_EQ(Marks(), (std::vector<int>{0, 0}));
    // The fifth button takes the second macro through the function menu and
    // the selection window; a plain function afterwards frees it again.
    selection.macroAnswer = SelectionPreset{1, 0, 1};
    Choose(4, kFuncMacro);
    ASSERT_EQ(Profile().ButtonAssigned[4].sourceIndex, 9);
    EXPECT_EQ(Marks(), (std::vector<int>{0, 5}));
    Choose(4, 0xA5);
    EXPECT_EQ(Marks(), (std::vector<int>{0, 0}));

    // Another profile whose first button runs the first macro and whose third
    // runs the first recoil sequence.
    MouseSettings& s = window->Copies().working;
    s.Totle = std::max(s.Totle, 2);
    ButtonAssignment& first = s.Profiles[1].ButtonAssigned[0];
    first.functionType = kFuncMacro;
    first.sourceIndex = 4;
    ButtonAssignment& third = s.Profiles[1].ButtonAssigned[2];
    third.functionType = kFuncRecoil;
    third.sourceIndex = window->State().recoil.ids[0];
    window->RefreshAll();
    Click(window->ProfileName(1));
    ASSERT_EQ(s.Current, 1);
    EXPECT_EQ(Marks(), (std::vector<int>{1, 0}));
    ShowRecoil();
    EXPECT_EQ(panel->List()->Mark(0), 3);
    Click(window->ProfileName(0));
    EXPECT_EQ(panel->List()->Mark(0), 0);
}

// Delete asks first, naming the entry, and takes the entry the list showed
// even when another writer changed the store meanwhile; the recoil presets
// are never offered for deletion.
TEST_F(StoreListMarksTest, DeleteAsksFirstAndIsNotOfferedForPresets) {
    AppState& state = window->State();
    panel->List()->setCurrentRow(1);
    questionAnswer = false;
    Click(panel->ListButton(35));
    EXPECT_EQ(questions, std::vector<std::string>{QuestionCaption(u"DeleteEntry").arg("Jump").toStdString()});
    EXPECT_EQ(state.macros.Count(), 2) << "no answer, nothing deleted";

    // Another writer adds a macro the window has not read yet: the delete
    // keeps it.
    MacroStore theirs;
    LoadStore(theirs, state.paths.macro);
    ASSERT_TRUE(AddEntry(theirs, MacroRecord{u"Theirs", -1, {}, {}}, state.paths.macro));
    questionAnswer = true;
    Click(panel->ListButton(35));
    MacroStore after;
    LoadStore(after, state.paths.macro);
    EXPECT_EQ(after.names, (std::vector<std::u16string>{u"Reload", u"Theirs"}));
    EXPECT_TRUE(after.damage.empty());

    ShowRecoil();
    panel->List()->setCurrentRow(0);
    EXPECT_FALSE(panel->ListButton(35)->isEnabled()) << "a preset";
    Click(panel->List()->RowButton(0));
    ASSERT_NE(OpenPopupMenu(), nullptr);
    EXPECT_EQ(OpenPopupMenu()->Items().size(), 2u) << "edit and export only";
    CloseOpenPopupMenu();
}

// After another writer deleted entries, the selection stays on its entry, or
// goes when the entry went: never to the neighbour the delete would then take.
TEST_F(StoreListMarksTest, TheSelectionFollowsItsEntryThroughAnOutsideChange) {
    AppState& state = window->State();
    struct Case {
        const char* what;
        int selected;
        int deleted;  // by the other writer
        int selectedAfter;
    };
    for (const Case& c : {Case{"a row above goes", 1, 0, 0}, Case{"the selected row goes", 0, 0, -1}}) {
        SCOPED_TRACE(c.what);
        state.macros.names = {u"Reload", u"Jump"};
        state.macros.sectionNumbers[0] = 4;
        state.macros.sectionNumbers[1] = 9;
        ASSERT_TRUE(SaveStore(state.macros, state.paths.macro).Ok());
        window->RefreshAll();
        QTRY_COMPARE(panel->List()->count(), 2);
        panel->List()->setCurrentRow(c.selected);
        MacroStore theirs;
        LoadStore(theirs, state.paths.macro);
        ASSERT_EQ(RemoveEntry(theirs, c.deleted, state.paths.macro).kind, StoreRemoveResult::Removed);
        QTRY_COMPARE(panel->List()->count(), 1);
        EXPECT_EQ(panel->SelectedRow(), c.selectedAfter);
    }
}

TEST_F(StoreListMarksTest, RowMenusRunTheListCommandsOnTheirRow) {
    AppState& state = window->State();
    const fs::path exported = fs::path(config_.path().toStdString()) / "jump.mac";
    files.answers = {exported};
    RowMenu(1, 1);
    EXPECT_TRUE(fs::exists(exported));
    EXPECT_EQ(files.asked.size(), 1u);

    RowMenu(0, 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].view, StoreListPanel::View::Macros);
    EXPECT_EQ(opened[0].position, 0);

    // Delete refuses a marked row with warning 18.
    Profile().ButtonAssigned[2].functionType = kFuncMacro;
    Profile().ButtonAssigned[2].sourceIndex = 9;
    window->RefreshAll();
    warnings.clear();
    RowMenu(1, 2);
    EXPECT_EQ(warnings, std::vector<int>{18});
    EXPECT_EQ(state.macros.Count(), 2);
    RowMenu(0, 2);
    EXPECT_EQ(Rows(), std::vector<QString>{QStringLiteral("Jump")});
    EXPECT_EQ(panel->SelectedRow(), -1);
    EXPECT_EQ(Marks(), std::vector<int>{3});
}

TEST_F(StoreListPanelTest, ALanguageChangePlacesTheListControlsFromTheNewFile) {
    // A language file that places the list buttons and the list elsewhere and
    // names the views otherwise.
    std::string text = test::ReadFileBytes(SkinPath(std::string(SkinFileNameForLanguage(1))));
    const auto replace = [&](const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    replace("10=tab_list,760,172,198,34,Macros", "10=tab_list,740,170,198,34,Sequences");
    replace("24=macro_list,760,214,400,412", "24=macro_list,740,212,400,400");
    replace("31=ico_new,760,636", "31=ico_new,740,630");
    const fs::path moved = fs::path(config_.path().toStdString()) / "skin_moved.ini";
    std::ofstream(moved, std::ios::binary) << text;

    const int children = int(window->findChildren<QWidget*>().size());
    SetSkinFile(moved);
    window->BuildControls();
    EXPECT_EQ(panel->ViewButton(StoreListPanel::View::Macros)->geometry(), QRect(740, 170, 198, 34));
    EXPECT_EQ(panel->ViewButton(StoreListPanel::View::Macros)->GetText(), QStringLiteral("Sequences"));
    EXPECT_EQ(panel->ListButton(31)->geometry(), QRect(740, 630, 76, 34));
    EXPECT_EQ(panel->List()->geometry(), QRect(740, 212, 400, 400));
    EXPECT_EQ(int(window->findChildren<QWidget*>().size()), children) << "placed again, not made twice";
    EXPECT_TRUE(panel->ListButton(31)->isVisible());
}

TEST_F(StoreListPanelTest, ANewBackgroundPictureReachesTheListControls) {
    window->State().macros.names = {u"Reload"};
    window->RefreshAll();
    const fs::path white = fs::path(config_.path().toStdString()) / "white.png";
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(QString::fromStdString(white.string())));
    window->SetBackgroundPicture(white);

    // Each control's background is the piece of the new page background it stands on.
    const auto pieceUnder = [&](QWidget* w) {
        return window->PageBackground().copy(QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()));
    };
    SkinButton* rowButton = panel->List()->RowButton(0);
    ASSERT_NE(rowButton, nullptr);
    for (SkinButton* b :
         {panel->ViewButton(StoreListPanel::View::Recoil), panel->ListButton(35), rowButton}) {
        EXPECT_EQ(b->Background().convertToFormat(QImage::Format_RGB32),
                  pieceUnder(b).convertToFormat(QImage::Format_RGB32));
    }
}

// At start-up the damage is read before the window takes the language of the
// settings: the notice is still worded in that language, whatever skin file
// was in use before.
// The lift-off word for "off" and the file dialogs' filters are the
// language's; in English they are the built-in texts byte for byte, which a
// language file without them falls back to.
TEST(LanguageTextsTest, LiftOffAndFileFiltersComeFromTheLanguageFile) {
    SetProgramFolder(ZV_APP_DIR);
    const struct {
        std::filesystem::path file;
        const char* off;
        const char* ini;
        const char* jpg;
        const char* mmac;
    } cases[] = {
        {SkinFileForLanguage(1), "OFF", "Configure File(*.ini)", "JPG File(*.jpg)", "M-Macro File(*.mmac)"},
        {SkinFileForLanguage(0), "VYP", "Konfigurační soubor(*.ini)", "Obrázek JPG(*.jpg)",
         "Soubor zpětného rázu(*.mmac)"},
        {"/nonexistent/skin.ini", "OFF", "Configure File(*.ini)", "JPG File(*.jpg)", "M-Macro File(*.mmac)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        SetSkinFile(c.file);
        EXPECT_EQ(LiftLabel(0), QString::fromUtf8(c.off));
        EXPECT_EQ(LiftLabel(1), QStringLiteral("0.5mm"));
        EXPECT_EQ(FilterText(kImportProfileDialog), QString::fromUtf8(c.ini));
        EXPECT_EQ(FilterText(kExportProfileDialog), QString::fromUtf8(c.ini));
        EXPECT_EQ(FilterText(kChoosePictureDialog), QString::fromUtf8(c.jpg));
        EXPECT_EQ(FilterText(kImportRecoilDialog), QString::fromUtf8(c.mmac));
    }
    SetSkinFile(SkinFileForLanguage(1));
}

TEST(MainWindowStartTest, DamageFoundAtStartIsReportedInTheLanguageOfTheSettings) {
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    SetProgramFolder(ZV_APP_DIR);
    ASSERT_TRUE(EnsureDataFolder());
    SetSettingsPaths(DefaultSettingsPaths());
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language);
        MouseSettings settings{};
        ResetSettings(settings);
        settings.lan_id = language;
        ASSERT_TRUE(SaveSettings(settings, MouseSettingsPath()).Ok());
        std::string bytes;
        {
            std::ifstream in(MouseSettingsPath(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        const size_t at = bytes.find("ButtonAssigned2=") + 20;
        bytes[at] = bytes[at] == '7' ? '8' : '7';
        {
            std::ofstream out(MouseSettingsPath(), std::ios::binary | std::ios::trunc);
            out << bytes;
        }
        SetSkinFile(SkinFileForLanguage(1 - language));  // the other language, as left by anything before
        std::vector<QString> notices;
        MainWindow window;
        MainWindowDialogs d;
        d.notice = [&](QWidget*, const QString& text) { notices.push_back(text); };
        window.SetDialogs(d);
        ASSERT_TRUE(window.InitDialog());
        QTRY_COMPARE(notices.size(), 1u);
        const QString headline =
            ToQString(IniFile(SkinFileForLanguage(language)).GetString(u"WARN_TEXT", u"FilesDamaged", u""));
        ASSERT_FALSE(headline.isEmpty());
        EXPECT_TRUE(notices[0].startsWith(headline)) << notices[0].toStdString();
        fs::remove(MouseSettingsPath().string() + ".damaged");
    }
    SetSkinFile(SkinFileForLanguage(1));
}

// A store or settings file found damaged at a reload is reported in a window
// that does not hold up the app, naming what was lost and the copy kept
// beside the file.
TEST_F(MainWindowUiTest, DamagedFilesAtReloadAreReportedWithTheirKeptCopies) {
    const struct {
        const char* name;
        fs::path file;
        std::function<void(std::string&)> damage;
        std::optional<ProfileButton> reset;  // the button that took its default function
    } cases[] = {
        {"macro store", MacroSettingsPath(),
         [](std::string& bytes) {
             bytes = "[Setting]\r\nTotal=1\r\n0=0\r\n[MacroProfile0]\r\nName=kept\r\nMacro=0102ZZ\r\n";
         },
         std::nullopt},
        {"a button entry of the settings", MouseSettingsPath(),
         [](std::string& bytes) {
             const size_t at = bytes.find("ButtonAssigned2=") + 20;
             bytes[at] = bytes[at] == '7' ? '8' : '7';
         },
         ProfileButton{0, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> notices;
        MainWindowDialogs d;
        d.notice = [&](QWidget*, const QString& text) { notices.push_back(text.toStdString()); };
        window->SetDialogs(d);
        std::string bytes;
        {
            std::ifstream in(c.file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        c.damage(bytes);
        {
            std::ofstream out(c.file, std::ios::binary | std::ios::trunc);
            out << bytes;
        }
        window->OnWindowMessage(Message{kWmSettingsReload, 0, 0});
        EXPECT_TRUE(notices.empty()) << "reported while the reload was still running";
        QTRY_COMPARE(notices.size(), 1u);
        if (c.reset) {
            // Named as the window counts buttons, from 1, in the language in use.
            const QString button = ToQString(SkinIni().GetString(u"WARN_TEXT", u"ProfileButton"))
                                       .arg(c.reset->profile + 1)
                                       .arg(c.reset->button + 1)
                                       .replace(QLatin1Char(' '), QChar(0xA0));
            EXPECT_NE(notices[0].find(button.toStdString()), std::string::npos) << notices[0];
        }
        EXPECT_NE(notices[0].find(".damaged"), std::string::npos) << notices[0];
        EXPECT_NE(notices[0].find(c.file.filename().string()), std::string::npos) << notices[0];
        EXPECT_TRUE(fs::exists(c.file.string() + ".damaged"));
    }
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// Another writer: the command line, run as the user would run it while the
// window is open.
void Ctl(const QStringList& args) {
    QProcess ctl;
    ctl.start(QStringLiteral(ZV_APP_DIR "/zuridevizav-ctl"), args);
    ASSERT_TRUE(ctl.waitForFinished(30000));
    ASSERT_EQ(ctl.exitCode(), 0) << ctl.readAllStandardError().toStdString();
}

bool WaitFor(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, 10000);
}

// The window shows an empty name as "Profil N"; that is no edit of the
// user's, so Apply keeps a name the command line set meanwhile.
TEST_F(StoreListPanelTest, ANameTheCommandLineSetsOutlivesTheDefaultShown) {
    MainWindow& w = *window;
    ASSERT_TRUE(FieldText(w.Copies().working.Profiles[3].Profil_Name).ends_with(u" 4")) << "a default shown";
    emit w.Slider(kSliderScrollSpeed)->valueRequested(2, kSliderScrollSpeed);  // an unapplied edit
    Ctl({"set", "3", "Profil_Name", "Foo"});
    ASSERT_TRUE(WaitFor([&] { return FieldText(w.Copies().working.Profiles[3].Profil_Name) == u"Foo"; }));
    ASSERT_TRUE(w.Apply());
    const auto disk = std::make_unique<SettingsCopies>();
    ASSERT_EQ(LoadWorkingSettings(*disk, MouseSettingsPath()).status, IniReadStatus::Ok);
    EXPECT_EQ(FieldText(disk->working.Profiles[3].Profil_Name), u"Foo");
    EXPECT_TRUE(detailedWarnings.empty());
}

TEST_F(StoreListPanelTest, WhatTheCommandLineSavesShowsAndUnappliedEditsStay) {
    MainWindow& w = *window;
    const QString slot = QString::number(w.Copies().working.Current);
    SkinSlider* speed = w.Slider(kSliderMouseSpeed);
    SkinSlider* scroll = w.Slider(kSliderScrollSpeed);
    ASSERT_NE(speed, nullptr);
    ASSERT_NE(scroll, nullptr);

    // No unapplied edits: the window follows the file, again and again (each
    // write replaces the file, which ends a watch on the file alone).
    for (int value : {9, 3, 7}) {
        Ctl({"set", slot, "Mouse_Speed", QString::number(value)});
        ASSERT_TRUE(WaitFor([&] { return speed->GetValue() == value; })) << value;
        EXPECT_EQ(Profile().Mouse_Speed, value);
    }
    EXPECT_EQ(std::memcmp(&w.Copies().working, &w.Copies().applied, sizeof(MouseSettings)), 0)
        << "a reload is no edit";

    // The lists follow their stores.
    Ctl({"macro", "new", "FromOutside", "p:20", "r:20"});
    ASSERT_TRUE(WaitFor([&] { return Rows() == std::vector<QString>{"FromOutside"}; }));

    // An unapplied edit stays; the field the user left alone shows theirs.
    emit scroll->valueRequested(2, kSliderScrollSpeed);
    Ctl({"set", slot, "Scroll_Speed", "6"});
    Ctl({"set", slot, "Mouse_Speed", "4"});
    ASSERT_TRUE(WaitFor([&] { return speed->GetValue() == 4; }));
    EXPECT_EQ(scroll->GetValue(), 2);
    EXPECT_EQ(Profile().Scroll_Speed, 2);

    // Apply writes the edit and keeps theirs, and says which of the other
    // writer's values it wrote over; the window's own write changes nothing shown.
    ASSERT_TRUE(detailedWarnings.empty());
    ASSERT_TRUE(w.Apply());
    ASSERT_EQ(detailedWarnings.size(), 1u);
    EXPECT_EQ(detailedWarnings[0].first, WarningCode(Warning::KeptOverOtherWriter));
    EXPECT_NE(detailedWarnings[0].second.find(": Scroll_Speed"), std::string::npos)
        << detailedWarnings[0].second;
    EXPECT_EQ(detailedWarnings[0].second.find("Mouse_Speed"), std::string::npos)
        << detailedWarnings[0].second;
    const auto disk = std::make_unique<SettingsCopies>();
    ASSERT_EQ(LoadWorkingSettings(*disk, MouseSettingsPath()).status, IniReadStatus::Ok);
    EXPECT_EQ(disk->working.Profiles[w.Copies().working.Current].Scroll_Speed, 2);
    EXPECT_EQ(disk->working.Profiles[w.Copies().working.Current].Mouse_Speed, 4);
    Ctl({"set", slot, "Mouse_Speed", "5"});
    ASSERT_TRUE(WaitFor([&] { return speed->GetValue() == 5; }));
    EXPECT_EQ(scroll->GetValue(), 2);
}

// Every menu the buttons page opens lies inside the main window, from every
// anchor: the function menu of each button row (in and out of gaming mode,
// every item reachable without scrolling) and the row menu of each list row.
TEST_F(StoreListPanelTest, EveryMenuOfTheButtonsPageLiesInsideTheWindow) {
    MacroStore& macros = window->State().macros;
    for (int i = 0; i < 12; ++i) {
        macros.names.push_back(u"m" + std::u16string(1, char16_t(u'a' + i)));
        macros.sectionNumbers[size_t(i)] = i;
    }
    window->RefreshAll();
    for (const int gaming : {0, 1}) {
        Profile().GamingMode = gaming;
        window->RefreshAll();
        for (int row = 0; row < 7; ++row) {
            SCOPED_TRACE(testing::Message() << "button row " << row << ", gaming mode " << gaming);
            Click(window->FunctionButton(row));
            PopupMenu* menu = OpenPopupMenu();
            ASSERT_NE(menu, nullptr);
            EXPECT_TRUE(window->rect().contains(menu->geometry()));
            EXPECT_EQ(menu->VisibleRows(), gaming ? 19 : 12);
            CloseOpenPopupMenu();
        }
    }
    for (int row = 0; row < panel->List()->count(); ++row) {
        SkinButton* button = panel->List()->RowButton(row);
        if (!button || !button->isVisible()) {
            continue;  // scrolled out of the list
        }
        SCOPED_TRACE(testing::Message() << "list row " << row);
        Click(button);
        PopupMenu* menu = OpenPopupMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(window->rect().contains(menu->geometry()));
        CloseOpenPopupMenu();
    }
}

TEST_F(MainWindowUiTest, OnOffSwitchesTurnOverOnEveryClickOfTheShownButton) {
    MainWindow& w = *window;
    Light(1, 3);  // the cycle switch shows with the seven-colour effect
    const struct {
        const char* name;
        int tab;
        SkinButton* on;
        SkinButton* off;
        int32_t ProfileSettings::*field;
    } switches[] = {
        {"acceleration", 8, w.AccelerationButton(true), w.AccelerationButton(false),
         &ProfileSettings::mouse_enhance},
        {"page scroll", 8, w.PageScrollButton(true), w.PageScrollButton(false),
         &ProfileSettings::scroll_page},
        {"colour cycle", 9, w.CycleButton(true), w.CycleButton(false), &ProfileSettings::Cycle_enable},
    };
    for (const auto& sw : switches) {
        SCOPED_TRACE(sw.name);
        Click(w.MainButton(sw.tab));
        // Another writer may have left it on: the first click turns it off.
        for (const int32_t start : {1, 0}) {
            Profile().*sw.field = start;
            w.RefreshAll();
            for (const int32_t expected : {1 - start, start}) {
                Click(expected ? sw.off : sw.on);
                EXPECT_EQ(Profile().*sw.field, expected);
                EXPECT_EQ(sw.on->isVisible(), expected == 1);
                EXPECT_EQ(sw.off->isVisible(), expected == 0);
            }
        }
    }
    // Page scroll on takes the scroll speed out of use.
    Click(w.MainButton(8));
    Profile().scroll_page = 0;
    w.RefreshAll();
    Click(w.PageScrollButton(false));
    EXPECT_FALSE(w.Slider(kSliderScrollSpeed)->isEnabled());
}

TEST_F(MainWindowUiTest, ADoubleClickActsOnlyOnTheProfileThatWasCurrentAndLeavesNoButtonLit) {
    MainWindow& w = *window;
    MouseSettings& s = w.Copies().working;
    const fs::path good = fs::path(config_.path().toStdString()) / "white.png";
    QImage white(64, 64, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(QString::fromStdString(good.string())));
    ASSERT_GE(s.Totle, 4);

    // Not current: the first click switches, the double click does nothing more.
    DoubleClick(w.ProfileName(2));
    EXPECT_EQ(s.Current, 2);
    EXPECT_FALSE(w.RenameActive());
    files.asked.clear();
    DoubleClick(w.ProfilePicture(3));
    EXPECT_EQ(s.Current, 3);
    EXPECT_TRUE(files.asked.empty()) << "no picture dialog for a profile that was not current";

    // Current: the picture dialog, then the rename; afterwards only the
    // current profile looks chosen, and no button keeps a pressed look.
    files.answers = {good};
    DoubleClick(w.ProfilePicture(3));
    EXPECT_EQ(Utf16ToUtf8(FieldText(s.Profiles[3].SYNCFilesPath)), good.string());
    DoubleClick(w.ProfileName(3));
    ASSERT_TRUE(w.RenameActive());
    QTest::keyClick(w.NameEditor(), Qt::Key_Return);
    Click(w.ProfileName(1));
    Park();
    for (int slot = 0; slot < kProfileCount; ++slot) {
        SCOPED_TRACE(slot);
        for (SkinButton* b : {w.ProfileName(slot), w.ProfilePicture(slot)}) {
            EXPECT_EQ(b->IsChecked(), slot == 1);
            EXPECT_FALSE(b->IsPressed());
            EXPECT_FALSE(b->IsHover());
        }
    }
}

TEST_F(MainWindowUiTest, TheColourEditsShowTheCutValueAndTheOutlineFollowsTheColourInUse) {
    MainWindow& w = *window;
    Click(w.MainButton(9));
    Light(6, 3);
    SetAllLightColours(Profile(), 0x000000);
    ColorEdit* red = w.ColourEditField(0);
    red->setFocus();
    red->selectAll();
    QTest::keyClicks(red, "300");
    clock.Advance(1000);
    w.OnColourEditTimer();
    EXPECT_EQ(Profile().light_Color[0], 0x0000FF);
    EXPECT_EQ(red->text(), "255");

    auto checked = [&w] {
        std::vector<int> on;
        for (int i = 0; i < MainWindow::kSwatchCount; ++i) {
            if (w.Swatch(i)->IsChecked()) {
                on.push_back(i);
            }
        }
        return on;
    };
    Click(w.Swatch(5));
    EXPECT_EQ(checked(), std::vector<int>{5});
    // A typed colour that is not the palette's leaves no swatch outlined.
    red->setFocus();
    red->selectAll();
    QTest::keyClicks(red, "7");
    clock.Advance(1000);
    w.OnColourEditTimer();
    EXPECT_EQ(checked(), std::vector<int>{});
    Click(w.Swatch(8));
    // Another profile's colour is its own: the outline does not go with the switch.
    MouseSettings& s = w.Copies().working;
    const int other = s.Current == 0 ? 1 : 0;
    SetAllLightColours(s.Profiles[other], kLightPalette[20]);
    Click(w.ProfileName(other));
    EXPECT_EQ(checked(), std::vector<int>{20});
}

}  // namespace
}  // namespace zv
