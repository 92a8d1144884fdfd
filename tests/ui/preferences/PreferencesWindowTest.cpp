// The preferences window against the shipped skin: the language preview, the
// caller's settling of the language on confirm and cancel, rebuilding without
// twins, and the display-switch message it accepts.

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "UiTestSupport.h"
#include "core/lighting/LevelChoices.h"
#include "platform/WidgetWindows.h"
#include "platform/WindowDirectory.h"
#include "ui/controls/MenuRowButton.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SkinButton.h"
#include "ui/preferences/PreferencesWindow.h"
#include "ui/skin/SkinText.h"

namespace zv {
namespace {

// Each test starts on the shipped skin with the widget windows installed, and TearDown closes any
// popup menu a failed test left open before the skin goes away.
class PreferencesTest : public test::ShippedSkinTest {
  protected:
    void SetUp() override {
        ShippedSkinTest::SetUp();
        InstallWidgetWindows();
    }
    void TearDown() override {
        CloseOpenPopupMenu();
        ShippedSkinTest::TearDown();
    }

    void Click(QWidget* w) {
        // The test clock moves a second ahead before every click, so two clicks in a row are never
        // close together in time; the click goes to the top-level window at the widget's centre,
        // reaching whatever lies on top there.
        clock.Advance(1000);
        QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {},
                          w->mapTo(w->window(), w->rect().center()));
    }
    // Opens the language menu and chooses the entry of `code`.
    void ChooseLanguage(PreferencesWindow& window, int code) {
        Click(window.LanguageButton());
        PopupMenu* menu = OpenPopupMenu();
        ASSERT_NE(menu, nullptr);
        // The menu must belong to the preferences window, so that closing the window can also
        // close its menu.
        ASSERT_EQ(menu->parentWidget(), &window);
        ASSERT_EQ(menu->Items().size(), 2u);
        // Menu rows follow the language codes in order from kFirstLanguageCode, so the entry
        // kFirstLanguageCode + 1 is row 1; the next line checks that the row really holds that
        // code.
        const int row = code - kFirstLanguageCode;
        ASSERT_EQ(menu->Items()[size_t(row)].code, code);
        Click(menu->Row(row));
        // The menu closes on its own after a choice, so the test waits up to two seconds for that
        // to happen.
        ASSERT_TRUE(QTest::qWaitFor([] { return OpenPopupMenu() == nullptr; }, 2000))
            << "the choice closes the menu";
    }
};

// What the main window does after exec(), as the header tells it.
int SettleAsTheCaller(int result, const PreferencesWindow& window, int lanId) {
    // Only a confirm with a changed language keeps the choice; otherwise the caller keeps the
    // language it opened the window with.
    if (result == PreferencesWindow::kConfirmed && window.Language() != lanId) {
        lanId = window.Language();
    }
    // The skin is loaded again in every case, because the preview already switched the skin file.
    // For example, cancelling after previewing 1 with lanId 0 returns 0 and loads language 0's
    // file again.
    SetSkinFile(SkinFileForLanguage(lanId));
    LoadSkinFontFace();
    return lanId;
}

TEST_F(PreferencesTest, AChoicePreviewsAtOnceAndOnlyConfirmKeepsIt) {
    // The label for code 128 is read from language 0's skin before any preview changes the skin
    // file.
    const QString czech = [] {
        SetSkinFile(SkinFileForLanguage(0));
        return ToQString(GetFuncString(128));
    }();
    struct Case {
        const char* what;
        bool confirm;
        int settled;
    } cases[] = {{"cancel", false, 0}, {"confirm", true, 1}};
    for (const Case& c : cases) {
        // Each case starts again from language 0, because the confirm case leaves language 1's
        // file loaded.
        SetSkinFile(SkinFileForLanguage(0));
        const int lanId = 0;
        std::vector<int> previews;
        PreferencesWindow window(lanId, [&](int n) { previews.push_back(n); });
        window.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.LanguageButton()->GetText(), czech) << c.what;

        // Choosing entry 129 switches the skin file at once and passes language 1 to the preview
        // callback, before the window is confirmed or cancelled.
        ChooseLanguage(window, 129);
        EXPECT_EQ(previews, std::vector<int>{1}) << c.what;
        EXPECT_EQ(window.Language(), 1) << c.what;
        EXPECT_EQ(SkinIni().Path(), SkinFileForLanguage(1)) << c.what << ": the preview is in English";
        EXPECT_EQ(window.LanguageButton()->GetText(), ToQString(GetFuncString(129))) << c.what;
        EXPECT_EQ(window.ConfirmButton()->GetText(), ToQString(ReadSkinRect(u"OPTION_POS", u"2").text))
            << c.what << ": rebuilt from the English file";

        // The same language again changes nothing.
        ChooseLanguage(window, 129);
        EXPECT_EQ(previews.size(), 1u) << c.what;

        // exec() blocks, so the button click is queued with a zero timer and runs inside the
        // dialog's own event loop.
        QTimer::singleShot(0, &window,
                           [&] { Click(c.confirm ? window.ConfirmButton() : window.CancelButton()); });
        const int result = window.exec();
        // Confirm ends with 1 and cancel ends with 2; the caller's settling then decides which
        // skin file stays loaded.
        EXPECT_EQ(result, c.confirm ? 1 : 2) << c.what;
        EXPECT_EQ(SettleAsTheCaller(result, window, lanId), c.settled) << c.what;
        EXPECT_EQ(SkinIni().Path(), SkinFileForLanguage(c.settled)) << c.what;
    }
}

TEST_F(PreferencesTest, RebuildingReskinsTheSameButtons) {
    PreferencesWindow window(1, nullptr);
    window.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto before = window.findChildren<SkinButton*>();
    const SkinButton* confirm = window.ConfirmButton();
    ChooseLanguage(window, 128);
    // Deferred deletes are flushed, so buttons removed with deleteLater would be gone before the
    // count is compared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.findChildren<SkinButton*>().size(), before.size());
    // The same pointer shows that the rebuild gave the existing confirm button a new skin instead
    // of making a new button.
    EXPECT_EQ(window.ConfirmButton(), confirm);
    EXPECT_EQ(window.ConfirmButton()->GetText(), ToQString(ReadSkinRect(u"OPTION_POS", u"2").text));
}

TEST_F(PreferencesTest, ClosingTheWindowClosesItsMenuAndCancels) {
    PreferencesWindow window(1, nullptr);
    // The queued call runs inside exec(): it opens the language menu and presses Escape while the
    // menu is still up.
    QTimer::singleShot(0, &window, [&] {
        Click(window.LanguageButton());
        EXPECT_NE(OpenPopupMenu(), nullptr);
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    EXPECT_EQ(window.exec(), 2);
    EXPECT_EQ(OpenPopupMenu(), nullptr);
}

TEST_F(PreferencesTest, TheDisplaySwitchMessageIsAcceptedByTitle) {
    // No preferences window exists yet, so nothing with that title can receive the message.
    EXPECT_EQ(WindowDirectory::Send(kPreferenceWindowTitle, {kWmOsdSwitch, 0, 0}).status, SendStatus::Absent);
    PreferencesWindow window(1, nullptr);
    window.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const SendResult sent = WindowDirectory::Send(kPreferenceWindowTitle, {kWmOsdSwitch, 0, 0});
    EXPECT_EQ(sent.status, SendStatus::Delivered);
    // The open window answers the display-switch message with 1.
    EXPECT_EQ(sent.value, 1);
    // A close request by title (device arrival or removal) ends it cancelled.
    WindowDirectory::Send(kPreferenceWindowTitle, {kWmClose, 0, 0});
    // The close request hides the window, and its result is 2, the same as cancel.
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), 2);
}

}  // namespace
}  // namespace zv
