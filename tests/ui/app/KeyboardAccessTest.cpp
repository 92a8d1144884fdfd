// The windows as someone without a mouse meets them: the accessibility tree a
// screen reader walks (Qt's own interfaces, as AT-SPI reads them), and the
// keyboard path through the main window.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <functional>
#include <memory>

#include "core/buttons/ButtonAssignment.h"
#include "core/controls/Clock.h"
#include "core/mainwindow/MainWindowRules.h"
#include "core/settings/DataPaths.h"
#include "core/skin/SkinFile.h"
#include "ui/app/MainWindow.h"
#include "ui/app/StoreListPanel.h"
#include "ui/controls/ColorEdit.h"
#include "ui/controls/KeyboardPath.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SkinButton.h"
#include "ui/controls/SkinSlider.h"
#include "ui/controls/WarningWindow.h"
#include "ui/lighting/ColourPickerWindow.h"
#include "ui/macros/MacroEditorWindow.h"
#include "ui/macros/MacroSelectWindow.h"
#include "ui/preferences/PreferencesWindow.h"
#include "ui/recoil/RecoilEditorWindow.h"
#include "ui/recoil/RecoilSelectWindow.h"
#include "ui/skin/SkinError.h"

namespace zv {
namespace {

constexpr int kCzech = 0;
constexpr int kEnglish = 1;

class KeyboardAccessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(config_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        SetProgramFolder(ZV_APP_DIR);
        SetControlClock(&clock);
        SetSkinErrorReporter([](QWidget*) {});
        EnsureDataFolder();
        window = std::make_unique<MainWindow>();
        MainWindowDialogs d;
        d.warning = [this](QWidget*, int code) {
            warnings.push_back(code);
            return 1;
        };
        d.detailedWarning = [](QWidget*, int, const QString&) {};
        d.failure = [](QWidget*, const QString&) {};
        d.notice = [](QWidget*, const QString&) {};
        d.colour = [this](QWidget*, int, const QString&, uint32_t) -> std::optional<uint32_t> {
            ++colourAsked;
            return 0x00010203;
        };
        window->SetDialogs(d);
        ASSERT_TRUE(window->InitDialog());
        new StoreListPanel(*window);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override {
        CloseOpenPopupMenu();
        window.reset();
        SetControlClock(nullptr);
        SetSkinErrorReporter(nullptr);
        SetSkinFile(SkinFileForLanguage(kEnglish));
    }

    void UseLanguage(int lanId) {
        SetSkinFile(SkinFileForLanguage(lanId));
        window->BuildControls();
    }
    // A key as the user presses it, past the buttons' click debounce.
    void Key(QWidget* to, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        clock.Advance(600);
        QTest::keyClick(to, key, mods);
    }
    void KeyToFocus(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        QWidget* focus = QApplication::focusWidget();
        Key(focus ? focus : window.get(), key, mods);
    }
    // Presses Tab until `target` has the keyboard focus; false when a whole
    // round of the window's order did not reach it.
    bool TabTo(QWidget* target) {
        const size_t n = ReadingOrder(window.get()).size();
        for (size_t i = 0; i <= n; ++i) {
            if (target->hasFocus() && target->property("zvFocusMark").toBool()) {
                return true;
            }
            KeyToFocus(Qt::Key_Tab);
        }
        return false;
    }
    ProfileSettings& Profile() { return window->Copies().working.Profiles[window->Copies().working.Current]; }

    QTemporaryDir config_;
    ManualClock clock;
    std::vector<int> warnings;
    int colourAsked = 0;
    std::unique_ptr<MainWindow> window;
};

// The interfaces a screen reader would find without a role or a name, as
// "path: role" lines. Hidden parts (other pages) are not read.
void CollectUnnamed(QAccessibleInterface* iface, const QString& path, QStringList& faults) {
    if (!iface || !iface->isValid() || iface->state().invisible) {
        return;
    }
    const QString name = iface->text(QAccessible::Name).trimmed();
    const QAccessible::Role role = iface->role();
    const QObject* object = iface->object();
    const QString here =
        path + "/" +
        (object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("item"));
    if (role == QAccessible::NoRole || name.isEmpty()) {
        faults << QStringLiteral("%1: role 0x%2, name '%3'").arg(here).arg(int(role), 0, 16).arg(name);
    }
    for (int i = 0; i < iface->childCount(); ++i) {
        CollectUnnamed(iface->child(i), here, faults);
    }
}

QStringList UnnamedIn(QWidget* window) {
    QStringList faults;
    CollectUnnamed(QAccessible::queryAccessibleInterface(window), QString(), faults);
    return faults;
}

// Every window, in both languages: each control shown has a role and a name,
// and so has the window itself.
TEST_F(KeyboardAccessTest, EveryShownControlOfEveryWindowHasARoleAndAName) {
    using Open = std::function<std::unique_ptr<QWidget>(MainWindow&)>;
    auto page = [](int p) -> Open {
        return [p](MainWindow& main) {
            main.ShowPage(p);
            return std::unique_ptr<QWidget>();
        };
    };
    const struct {
        const char* what;
        Open open;
    } windows[] = {
        {"buttons page", page(kPageButtons)},
        {"sensitivity page", page(kPageSensitivity)},
        {"lighting page", page(kPageLighting)},
        {"function menu and a sub-menu",
         [](MainWindow& main) {
             main.ShowPage(kPageButtons);
             PressFromKeyboard(main.FunctionButton(1));
             if (PopupMenu* menu = OpenPopupMenu()) {
                 menu->HoverRow(8);
             }
             return std::unique_ptr<QWidget>();
         }},
        {"macro editor",
         [](MainWindow& main) -> std::unique_ptr<QWidget> {
             AppState& s = main.State();
             return std::make_unique<MacroEditorWindow>(s.macros, s.paths.macro, MacroEditorWindow::kNewMacro,
                                                        &main);
         }},
        {"macro selection",
         [](MainWindow& main) -> std::unique_ptr<QWidget> {
             return std::make_unique<MacroSelectWindow>(main.State().macros, SelectionPreset{0, 1, 3}, &main);
         }},
        {"recoil editor",
         [](MainWindow& main) -> std::unique_ptr<QWidget> {
             return std::make_unique<RecoilEditorWindow>(main.State(), 0, &main);
         }},
        {"recoil selection",
         [](MainWindow& main) -> std::unique_ptr<QWidget> {
             return std::make_unique<RecoilSelectWindow>(main.State(), SelectionPreset{0, 0, 0}, &main);
         }},
        {"colour picker",
         [](MainWindow& main) -> std::unique_ptr<QWidget> {
             return std::make_unique<ColourPickerWindow>(&main);
         }},
        {"preferences",
         [](MainWindow& main) -> std::unique_ptr<QWidget> {
             return std::make_unique<PreferencesWindow>(
                 kEnglish, [](int) {}, &main);
         }},
        {"warning with a question",
         [](MainWindow& main) -> std::unique_ptr<QWidget> {
             return std::make_unique<WarningWindow>(&main, WarningCode(Warning::ResetQuestion));
         }},
    };
    for (const int lanId : {kEnglish, kCzech}) {
        UseLanguage(lanId);
        for (const auto& w : windows) {
            std::unique_ptr<QWidget> own = w.open(*window);
            QWidget* shown = own ? own.get() : window.get();
            shown->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(shown)) << w.what;
            const QStringList faults = UnnamedIn(shown);
            EXPECT_TRUE(faults.isEmpty()) << w.what << " (language " << lanId << "):\n"
                                          << faults.join('\n').toStdString();
            CloseOpenPopupMenu();
        }
    }
}

// The names come from the current language file: a switch renames the
// picture buttons, and a slider tells its value as the page shows it.
TEST_F(KeyboardAccessTest, NamesFollowTheLanguageAndSlidersTellTheirValue) {
    QAccessibleInterface* close = QAccessible::queryAccessibleInterface(window->MainButton(3));
    QAccessibleInterface* function = QAccessible::queryAccessibleInterface(window->FunctionButton(0));
    QAccessibleInterface* tab = QAccessible::queryAccessibleInterface(window->MainButton(8));
    QAccessibleInterface* rate = QAccessible::queryAccessibleInterface(window->Slider(kSliderPollRate));
    ASSERT_TRUE(close && function && tab && rate);
    const struct {
        int lanId;
        const char16_t *close, *function, *tab;
    } languages[] = {{kEnglish, u"Close", u"Left button function", u"Sensitivity"},
                     {kCzech, u"Zavřít", u"Funkce: Levé tlačítko", u"Citlivost"}};
    for (const auto& l : languages) {
        UseLanguage(l.lanId);
        EXPECT_EQ(close->text(QAccessible::Name), QString::fromStdU16String(l.close));
        EXPECT_EQ(close->role(), QAccessible::Button);
        // A button whose caption is what it does now: named by its place,
        // the caption is its value.
        EXPECT_EQ(function->text(QAccessible::Name), QString::fromStdU16String(l.function));
        EXPECT_EQ(function->text(QAccessible::Value), window->FunctionButton(0)->GetText());
        EXPECT_EQ(tab->text(QAccessible::Name), QString::fromStdU16String(l.tab));
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        // A message window reads out the message it draws.
        WarningWindow warning(window.get(), WarningCode(Warning::ResetQuestion));
        QAccessibleInterface* message = QAccessible::queryAccessibleInterface(&warning);
        EXPECT_EQ(message->role(), QAccessible::AlertMessage);
        EXPECT_EQ(message->text(QAccessible::Description).toStdU16String(),
                  SkinIni().GetString(u"WARN_TEXT", u"19"));
    }
    EXPECT_FALSE(tab->state().checked);
    Key(window.get(), Qt::Key_Tab);
    ASSERT_TRUE(TabTo(window->MainButton(8)));
    KeyToFocus(Qt::Key_Space);
    EXPECT_EQ(window->Page(), kPageSensitivity);
    EXPECT_TRUE(tab->state().checked);
    EXPECT_TRUE(tab->state().focused);

    // The report rate: a value interface that follows the keys and answers
    // a screen reader's own setting.
    QAccessibleValueInterface* value = rate->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(rate->role(), QAccessible::Slider);
    EXPECT_EQ(value->minimumValue().toInt(), window->Slider(kSliderPollRate)->Minimum());
    EXPECT_EQ(value->maximumValue().toInt(), window->Slider(kSliderPollRate)->Maximum());
    ASSERT_TRUE(TabTo(window->Slider(kSliderPollRate)));
    KeyToFocus(Qt::Key_Home);
    QTRY_COMPARE(value->currentValue().toInt(), 0);
    KeyToFocus(Qt::Key_Right);
    QTRY_COMPARE(value->currentValue().toInt(), 1);
    EXPECT_EQ(Profile().POLLRATE_VALUE, 1);
    EXPECT_EQ(rate->text(QAccessible::Value), QString::fromStdString(PollRateText(1)));
    value->setCurrentValue(3);
    QTRY_COMPARE(value->currentValue().toInt(), 3);
    EXPECT_EQ(Profile().POLLRATE_VALUE, 3);
    KeyToFocus(Qt::Key_Right);  // at the end: stays
    QCoreApplication::processEvents();
    EXPECT_EQ(value->currentValue().toInt(), 3);
}

// Tab reads the window in order: title band, profiles, page, list, and
// OK, Apply and Cancel last; Shift+Tab goes back; hidden pages are skipped.
TEST_F(KeyboardAccessTest, TabFollowsTheReadingOrderAndSkipsHiddenPages) {
    window->ShowPage(kPageButtons);
    const std::vector<QWidget*> order = ReadingOrder(window.get());
    ASSERT_GE(order.size(), 20u);
    const std::vector<QWidget*> start(order.begin(), order.begin() + 3);
    EXPECT_EQ(start,
              (std::vector<QWidget*>{window->MainButton(1), window->MainButton(2), window->MainButton(3)}));
    const std::vector<QWidget*> end(order.end() - 3, order.end());
    EXPECT_EQ(end,
              (std::vector<QWidget*>{window->MainButton(4), window->MainButton(5), window->MainButton(6)}));
    auto at = [&](QWidget* w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
    EXPECT_LT(at(window->MainButton(9)), at(window->ProfilePicture(0)));
    EXPECT_LT(at(window->ProfilePicture(0)), at(window->ProfileName(0)));
    EXPECT_LT(at(window->ProfileName(0)), at(window->ProfilePicture(1)));
    EXPECT_LT(at(window->ProfileName(5)), at(window->FunctionButton(0)));
    EXPECT_LT(at(window->FunctionButton(0)), at(window->FunctionButton(1)));
    EXPECT_EQ(at(window->Slider(kSliderPollRate)), long(order.size())) << "a hidden page's slider is skipped";

    // The first Tab starts at the beginning, whatever the window's
    // activation focused; each further Tab moves one on, wrapping.
    Key(window.get(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), order.front());
    for (size_t i = 1; i < order.size(); ++i) {
        KeyToFocus(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), order[i])
            << "Tab " << i << " from the control at " << order[i - 1]->x() << "," << order[i - 1]->y();
    }
    KeyToFocus(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), order.front());
    KeyToFocus(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), order.back());
}

// The sensitivity page has no list column: its rows run across the whole
// window and Tab reads them row by row - every level, then the sliders, then
// the two switches below them.
TEST_F(KeyboardAccessTest, TheSensitivityPageReadsRowByRowAcrossTheWholeWidth) {
    window->ShowPage(kPageSensitivity);
    const std::vector<QWidget*> order = ReadingOrder(window.get());
    auto at = [&](QWidget* w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
    auto shown = [](QWidget* on, QWidget* off) { return on->isVisible() ? on : off; };
    QWidget* acceleration = shown(window->AccelerationButton(true), window->AccelerationButton(false));
    QWidget* pageScroll = shown(window->PageScrollButton(true), window->PageScrollButton(false));
    for (int level = 1; level < kLevelCount; ++level) {
        EXPECT_EQ(at(window->LevelButton(level)), at(window->LevelButton(level - 1)) + 1) << level;
    }
    EXPECT_LT(at(window->LevelButton(kLevelCount - 1)), at(window->Slider(kSliderDpiLevel)));
    EXPECT_LT(at(window->Slider(kSliderDpiLevel)), at(window->Slider(kSliderMouseSpeed)));
    EXPECT_LT(at(window->Slider(kSliderPollRate)), at(acceleration));
    EXPECT_LT(at(acceleration), at(pageScroll));
    EXPECT_LT(at(pageScroll), at(window->MainButton(4)));
}

// F2 renames the current profile from anywhere in the window; Enter on a
// name the keyboard reached makes that profile current and renames it. The
// keyboard's focus comes back to the name when the editor closes.
TEST_F(KeyboardAccessTest, F2AndEnterOnANameOpenTheNameEditor) {
    MouseSettings& working = window->Copies().working;
    QLineEdit* editor = window->NameEditor();
    KeyToFocus(Qt::Key_F2);
    ASSERT_TRUE(window->RenameActive());
    EXPECT_TRUE(editor->hasFocus());
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Keys"));
    Key(editor, Qt::Key_Return);
    EXPECT_FALSE(window->RenameActive());
    EXPECT_EQ(window->ProfileName(working.Current)->GetText(), QStringLiteral("Keys"));
    EXPECT_TRUE(window->ProfileName(working.Current)->hasFocus());
    EXPECT_TRUE(window->ProfileName(working.Current)->FocusMarkShown());

    const int other = working.Current == 0 ? 1 : 0;
    const QString before = window->ProfileName(other)->GetText();
    ASSERT_TRUE(TabTo(window->ProfileName(other)));
    KeyToFocus(Qt::Key_Return);
    EXPECT_EQ(working.Current, other);
    ASSERT_TRUE(window->RenameActive());
    EXPECT_TRUE(editor->hasFocus());
    Key(editor, Qt::Key_Escape);
    EXPECT_FALSE(window->RenameActive());
    EXPECT_EQ(window->ProfileName(other)->GetText(), before);
    EXPECT_TRUE(window->ProfileName(other)->hasFocus());
    EXPECT_TRUE(window->isVisible()) << "neither key reached the window as OK";
}

// The focus mark shows only for a focus the keyboard gave: the pointer
// neither focuses a control nor changes how it looks.
TEST_F(KeyboardAccessTest, TheFocusMarkShowsOnlyForKeyboardFocus) {
    SkinButton* apply = window->MainButton(5);
    QWidget* before = QApplication::focusWidget();
    QWindow* win = window->windowHandle();
    QTest::mouseMove(win, QPoint(1190, 690));
    const QImage atRest = apply->grab().toImage();
    clock.Advance(600);
    QTest::mouseClick(win, Qt::LeftButton, {}, apply->mapTo(window.get(), apply->rect().center()));
    EXPECT_EQ(QApplication::focusWidget(), before) << "a click leaves the focus where it was";
    QTest::mouseMove(win, QPoint(1190, 690));
    EXPECT_EQ(apply->grab().toImage(), atRest);

    ASSERT_TRUE(TabTo(apply));
    const QImage marked = apply->grab().toImage();
    EXPECT_NE(marked, atRest);
    int accent = 0;
    for (int x = 0; x < marked.width(); ++x) {
        accent += marked.pixelColor(x, 1) == FocusMarkColour() ? 1 : 0;
    }
    EXPECT_GT(accent, marked.width() / 4) << "a dotted line along the top edge";
    KeyToFocus(Qt::Key_Tab);
    EXPECT_EQ(apply->grab().toImage(), atRest);
}

// Opening a window never puts the focus on a skinned control: keys reach
// what they reached before there was a keyboard path.
TEST_F(KeyboardAccessTest, OpeningAWindowFocusesNoSkinnedControl) {
    auto skinned = [](QWidget* w) { return qobject_cast<SkinWidget*>(w) || qobject_cast<SkinSlider*>(w); };
    EXPECT_FALSE(skinned(QApplication::focusWidget()));
    AppState& s = window->State();
    MacroEditorWindow editor(s.macros, s.paths.macro, MacroEditorWindow::kNewMacro, window.get());
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    EXPECT_FALSE(skinned(QApplication::focusWidget()));
}

// The journey by keys alone: page tabs and profiles switch with the arrows,
// a level moves, a function comes from the menu, Ctrl+S applies, Enter is OK.
TEST_F(KeyboardAccessTest, ArrowsMenusAndShortcutsDoWhatThePointerDoes) {
    MouseSettings& working = window->Copies().working;
    ASSERT_EQ(window->Page(), kPageButtons);
    ASSERT_TRUE(TabTo(window->MainButton(7)));
    KeyToFocus(Qt::Key_Right);
    EXPECT_EQ(window->Page(), kPageSensitivity);
    EXPECT_TRUE(window->MainButton(8)->hasFocus());
    KeyToFocus(Qt::Key_Left);
    EXPECT_EQ(window->Page(), kPageButtons);

    ASSERT_TRUE(TabTo(window->ProfilePicture(0)));
    KeyToFocus(Qt::Key_Down);
    EXPECT_EQ(working.Current, 1);
    KeyToFocus(Qt::Key_Up);
    EXPECT_EQ(working.Current, 0);

    // The function menu: Enter opens it, Escape closes only the menu and
    // gives the focus back; Down walks to "Double click" and Enter takes it.
    SkinButton* function = window->FunctionButton(1);
    ASSERT_TRUE(TabTo(function));
    KeyToFocus(Qt::Key_Return);
    PopupMenu* menu = OpenPopupMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->hasFocus());
    Key(menu, Qt::Key_Escape);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(function->hasFocus());
    EXPECT_TRUE(function->FocusMarkShown());
    KeyToFocus(Qt::Key_Space);
    menu = OpenPopupMenu();
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i <= 165 - 160; ++i) {
        Key(menu, Qt::Key_Down);
    }
    Key(menu, Qt::Key_Return);
    QTRY_VERIFY(OpenPopupMenu() == nullptr);
    EXPECT_EQ(Profile().ButtonAssigned[1].functionType, 165);
    EXPECT_TRUE(function->hasFocus());

    ASSERT_TRUE(TabTo(window->MainButton(8)));
    KeyToFocus(Qt::Key_Space);
    ASSERT_EQ(window->Page(), kPageSensitivity);
    // A level's colour: the menu key on its button, as a click on its cell.
    ASSERT_TRUE(TabTo(window->LevelButton(0)));
    KeyToFocus(Qt::Key_Menu);
    EXPECT_EQ(colourAsked, 1);
    EXPECT_EQ(Profile().DPI_Color[0], 0x00010203);
    ASSERT_TRUE(TabTo(window->Slider(kSliderDpiLevel)));
    const int level = Profile().DPI_Cur;
    KeyToFocus(level > 0 ? Qt::Key_Left : Qt::Key_Right);
    QTRY_COMPARE(Profile().DPI_Cur, level > 0 ? level - 1 : level + 1);

    // Ctrl+S applies, wherever the focus is.
    ASSERT_NE(window->Copies().applied.Profiles[0].DPI_Cur, Profile().DPI_Cur);
    KeyToFocus(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(window->Copies().applied.Profiles[0].DPI_Cur, Profile().DPI_Cur);
    EXPECT_EQ(window->Copies().applied.Profiles[0].ButtonAssigned[1].functionType, 165);

    // Escape does not end the window (it would drop unapplied edits); Enter
    // on a control that does not take it is OK.
    KeyToFocus(Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    KeyToFocus(Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), MainWindow::kResultOk);
}

}  // namespace
}  // namespace zv
