#include <optional>

#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "UiTestSupport.h"
#include "core/controls/MenuGeometry.h"
#include "ui/controls/MenuRowButton.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SkinButton.h"
#include "ui/controls/SkinScrollBar.h"
#include "ui/controls/WarningWindow.h"
#include "ui/skin/SkinText.h"

namespace zv {
namespace {

class MenuTest : public test::HostWindowTest<QWidget, 900, 620> {
  protected:
    void TearDown() override {
        CloseOpenPopupMenu();
        HostWindowTest::TearDown();
    }

    // The button function menu preset, 12 items (19 in gaming mode), item 5
    // (code 165) disabled.
    PopupMenu* FunctionMenu(bool gamingMode, int visibleRows = 19) {
        PopupMenu* menu = CreateFunctionMenu(host_.get(), QPoint(100, 40), gamingMode);
        menu->SetVisibleRows(visibleRows);
        menu->SetMenuId(3);
        menu->SetItemEnabled(5, false);
        SetOpenPopupMenu(menu);
        menu->Show();
        return menu;
    }
};

TEST_F(MenuTest, ChoicesDisabledItemsAndSubMenuCodePairs) {
    PopupMenu* menu = FunctionMenu(false);
    EXPECT_EQ(menu->VisibleRows(), 12);
    EXPECT_EQ(menu->ScrollBar(), nullptr);  // 19 rows and 12 items: no scrolling
    EXPECT_EQ(menu->Row(0)->GetText(), QStringLiteral("Left Click"));
    QSignalSpy chosen(menu, &PopupMenu::choiceMade);

    QTest::mouseClick(Win(), Qt::LeftButton, {}, At(menu->Row(2)));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toUInt(), (2u << 16) | 3u);
    EXPECT_EQ(chosen.at(0).at(1).toUInt(), 162u << 16);

    clock.Advance(1000);
    chosen.clear();
    QTest::mouseClick(Win(), Qt::LeftButton, {}, At(menu->Row(5)));  // 165 is disabled
    clock.Advance(1000);
    QTest::mouseClick(Win(), Qt::LeftButton, {}, At(menu->Row(9)));  // a category reports nothing
    QCoreApplication::processEvents();
    EXPECT_EQ(chosen.count(), 0);

    // Hovering the category 169 opens its sub-menu beside the row.
    QTest::mouseMove(Win(), At(menu->Row(9)));
    PopupMenu* sub = menu->SubMenu();
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(menu->Items()[9].subMenuOpen);
    EXPECT_EQ(sub->Anchor(), QPoint(100 + 170, 40 + 9 * 24));
    EXPECT_EQ(sub->Items().size(), 8u);
    QTest::mouseMove(Win(), At(sub->Row(1)));
    EXPECT_EQ(menu->SubMenu(), sub);  // moving onto the sub-menu keeps it
    clock.Advance(1000);
    QTest::mouseClick(Win(), Qt::LeftButton, {}, At(sub->Row(1)));
    QCoreApplication::processEvents();
    ASSERT_EQ(chosen.count(), 1);
    const uint32_t lParam = chosen.at(0).at(1).toUInt();
    EXPECT_EQ(lParam >> 16, 169u);
    EXPECT_EQ(lParam & 0xFFFF, 209u);

    // Another row closes the open sub-menu.
    QTest::mouseMove(Win(), At(menu->Row(3)));
    EXPECT_EQ(menu->SubMenu(), nullptr);
    EXPECT_FALSE(menu->Items()[9].subMenuOpen);
}

TEST_F(MenuTest, ScrollingStaysWithinBoundsAndSubMenusFitTheOwner) {
    PopupMenu* menu = FunctionMenu(true, 8);
    ASSERT_NE(menu->ScrollBar(), nullptr);
    menu->ScrollBy(0);
    EXPECT_EQ(menu->TopIndex(), 0);
    menu->ScrollBy(3);
    EXPECT_EQ(menu->TopIndex(), 8);
    menu->ScrollBy(3);
    EXPECT_EQ(menu->TopIndex(), 11);
    EXPECT_EQ(menu->ScrollBar()->GetScrollInfo().pos, 11);
    EXPECT_EQ(menu->Row(0)->GetText(), ToQString(GetFuncString(171)));
    // The wheel over a row scrolls one line.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(menu->Row(0), &wheel);
    QCoreApplication::processEvents();
    EXPECT_EQ(menu->TopIndex(), 10);

    // Category 168 on the last visible row: its sub-menu (8 of its 11 rows
    // shown) is moved up to fit within the owner's 300 pixels.
    host_->resize(900, 300);
    menu->ScrollBy(6);
    menu->ScrollBy(1);
    menu->HoverRow(7);
    EXPECT_EQ(menu->Items()[8].code, 168);
    ASSERT_NE(menu->SubMenu(), nullptr);
    const int subHeight = 8 * 24;
    EXPECT_EQ(menu->SubMenu()->Anchor().y(), 300 - subHeight);
}

// Every menu lies inside the window that hosts it, wherever it was asked to
// open; one the window cannot hold scrolls, by wheel and by arrow keys.
TEST_F(MenuTest, MenusOpenInsideTheirHostAndScrollWhenItCannotHoldThem) {
    const QRect host = host_->rect();
    const struct {
        const char* what;
        QPoint anchor;
        std::optional<int> aboveBottom;
        bool gaming;
        int visibleRows;  // expected
    } cases[] = {
        {"beside a low button", QPoint(100, 600), std::nullopt, true, 19},
        {"hanging from a low button", QPoint(100, 560), 530, false, 12},
        {"at the right edge", QPoint(880, 10), std::nullopt, false, 12},
    };
    for (const auto& c : cases) {
        PopupMenu* menu = CreateFunctionMenu(host_.get(), c.anchor, c.gaming);
        if (c.aboveBottom) {
            menu->SetAboveBottom(*c.aboveBottom);
        }
        SetOpenPopupMenu(menu);
        menu->Show();
        EXPECT_TRUE(host.contains(menu->geometry())) << c.what;
        EXPECT_EQ(menu->VisibleRows(), c.visibleRows) << c.what;
        if (c.aboveBottom) {
            EXPECT_EQ(menu->geometry().bottom() + 1, *c.aboveBottom) << c.what << ": opens above its button";
        }
        CloseOpenPopupMenu();
    }

    host_->resize(900, 200);
    host_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host_.get()));
    PopupMenu* menu = CreateFunctionMenu(host_.get(), QPoint(100, 150), true);
    SetOpenPopupMenu(menu);
    menu->Show();
    EXPECT_TRUE(host_->rect().contains(menu->geometry()));
    ASSERT_EQ(menu->VisibleRows(), 200 / 24);
    ASSERT_NE(menu->ScrollBar(), nullptr);
    EXPECT_TRUE(menu->hasFocus());
    // Down lights the first item, then walks; the menu scrolls once the
    // lit item passes the last row shown.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(menu, Qt::Key_Down);
    }
    EXPECT_EQ(menu->KeyItem(), 7);
    EXPECT_EQ(menu->TopIndex(), 0);
    EXPECT_TRUE(menu->Row(7)->IsHover());
    QTest::keyClick(menu, Qt::Key_Down);
    EXPECT_EQ(menu->KeyItem(), 8);
    EXPECT_EQ(menu->TopIndex(), 1);
    EXPECT_TRUE(menu->Row(7)->IsHover());
    EXPECT_FALSE(menu->Row(6)->IsHover());
    QTest::keyClick(menu, Qt::Key_End);
    EXPECT_EQ(menu->TopIndex(), 19 - 8);
    EXPECT_EQ(menu->Row(7)->GetText(), ToQString(GetFuncString(178)));
    // Up from an item scrolled out of sight brings it back at the top.
    QTest::keyClick(menu, Qt::Key_Up);
    EXPECT_EQ(menu->KeyItem(), 7);
    EXPECT_EQ(menu->TopIndex(), 7);
    QTest::keyClick(menu, Qt::Key_Home);
    EXPECT_EQ(menu->TopIndex(), 0);
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(menu, &wheel);
    EXPECT_EQ(menu->TopIndex(), 1);
}

// Escape closes an open drop-down, not the dialog it hangs in.
TEST_F(MenuTest, EscapeClosesTheMenuAndLeavesItsDialogOpen) {
    QDialog dialog;
    dialog.resize(600, 500);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    PopupMenu* menu = CreateFunctionMenu(&dialog, QPoint(50, 50), false);
    SetOpenPopupMenu(menu);
    menu->Show();
    ASSERT_TRUE(menu->hasFocus());
    QTest::keyClick(menu, Qt::Key_Escape);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);  // never ended: still the initial result
    CloseOpenPopupMenu();
}

// The keyboard walks into a sub-menu and back, and chooses as a click does;
// the focus goes back to whatever had it before the menu opened.
TEST_F(MenuTest, KeysWalkIntoASubMenuChooseAndGiveTheFocusBack) {
    QDialog dialog;
    dialog.resize(900, 700);
    auto* opener = new QLineEdit(&dialog);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    opener->setFocus();
    PopupMenu* menu = CreateFunctionMenu(&dialog, QPoint(50, 50), false);
    QSignalSpy chosen(menu, &PopupMenu::choiceMade);
    SetOpenPopupMenu(menu);
    menu->Show();
    ASSERT_TRUE(menu->hasFocus());

    // Item 8 opens the sub-menu 192..202: Right opens it with its first item lit.
    for (int i = 0; i <= 8; ++i) {
        QTest::keyClick(menu, Qt::Key_Down);
    }
    ASSERT_EQ(menu->KeyItem(), 8);
    QTest::keyClick(menu, Qt::Key_Right);
    PopupMenu* sub = menu->SubMenu();
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->hasFocus());
    EXPECT_EQ(sub->KeyItem(), 0);
    // Left goes back to the parent, its item still lit; Enter opens it again.
    QTest::keyClick(sub, Qt::Key_Left);
    QCoreApplication::processEvents();
    EXPECT_EQ(menu->SubMenu(), nullptr);
    EXPECT_TRUE(menu->hasFocus());
    EXPECT_EQ(menu->KeyItem(), 8);
    QTest::keyClick(menu, Qt::Key_Return);
    sub = menu->SubMenu();
    ASSERT_NE(sub, nullptr);
    QTest::keyClick(sub, Qt::Key_Down);
    QTest::keyClick(sub, Qt::Key_Space);
    QTRY_COMPARE(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(1).toUInt(), (168u << 16) | 193u);
    EXPECT_TRUE(dialog.isVisible());

    CloseOpenPopupMenu();
    EXPECT_TRUE(opener->hasFocus());
}

TEST_F(MenuTest, PresetsOfTheRowActionAndRepeatMenus) {
    PopupMenu* actions = CreateRowActionMenu(host_.get(), QPoint(10, 10));
    actions->Show();
    EXPECT_EQ(actions->Items().size(), 3u);
    EXPECT_EQ(actions->Row(0)->geometry(), QRect(0, 5, 130, 28));  // margin 5, rows of 28
    EXPECT_FALSE(actions->mask().isEmpty());
    EXPECT_EQ(actions->Row(2)->GetText(), QStringLiteral("Delete"));
    PopupMenu* repeat = CreateRepeatModeMenu(host_.get(), QPoint(10, 10));
    repeat->Show();
    EXPECT_EQ(repeat->Items().front().code, 96);
    EXPECT_EQ(repeat->Items().back().code, 99);
    EXPECT_EQ(repeat->Row(3)->geometry().top(), 3 * 33);
    delete actions;
    delete repeat;
}

// The named menus' pictures hold several rows: each row takes the pitch the
// caller gives, and the menu is cut to its rows, not the picture's height.
TEST_F(MenuTest, NamedMenusCutRowsAtTheCallersPitch) {
    const struct {
        const char* name;
        int rowHeight, items, width;
    } cases[] = {
        {"Light", kLightMenuRowHeight, 2, 220},  // the language menu
        {"Light", kLightMenuRowHeight, 7, 220},
        {"DPI", kLevelMenuRowHeight, 8, 100},
        {"PressureGun", kLevelMenuRowHeight, 8, 90},
    };
    for (const auto& c : cases) {
        PopupMenu* menu = CreateNamedMenu(host_.get(), QPoint(10, 10), c.name, c.rowHeight);
        for (int i = 0; i < c.items; ++i) {
            menu->AddItem(QStringLiteral("item %1").arg(i), i);
        }
        menu->Show();
        EXPECT_EQ(menu->size(), QSize(c.width, c.items * c.rowHeight)) << c.name << " " << c.items;
        EXPECT_EQ(menu->Row(c.items - 1)->geometry(),
                  QRect(0, (c.items - 1) * c.rowHeight, c.width, c.rowHeight))
            << c.name;
        EXPECT_EQ(menu->ScrollBar(), nullptr) << c.name;
        delete menu;
    }
}

TEST_F(MenuTest, OnlyOneMenuIsOpenAtATime) {
    PopupMenu* first = FunctionMenu(false);
    QPointer<PopupMenu> watch(first);
    EXPECT_EQ(OpenPopupMenu(), first);
    PopupMenu* second = FunctionMenu(false);
    EXPECT_EQ(OpenPopupMenu(), second);
    EXPECT_FALSE(first->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    EXPECT_TRUE(CloseOpenPopupMenu());
    EXPECT_FALSE(CloseOpenPopupMenu());
    EXPECT_EQ(OpenPopupMenu(), nullptr);
}

class WarningTest : public test::SkinTest {};

TEST_F(WarningTest, ButtonsPerCodeAndResults) {
    for (int code : {11, 13, 14, 16, 17, 18, 19}) {
        WarningWindow w(nullptr, code);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Qarv ZurideVizav_Warning"));
        EXPECT_EQ(w.size(), QSize(380, 200));
        EXPECT_FALSE(w.CloseButton()->isHidden());
        EXPECT_FALSE(w.OkButton()->isHidden());
        EXPECT_EQ(!w.CancelButton()->isHidden(), code == 19) << code;
        EXPECT_EQ(w.DiscardButton(), nullptr);
        // Code 19 takes its OK button from entry "3", the others from "2".
        EXPECT_EQ(w.OkButton()->geometry().x(), code == 19 ? 60 : 130) << code;
    }
    // The question about unapplied changes: Apply ("5"), Discard ("6"), Back ("7").
    {
        WarningWindow w(nullptr, 21);
        ASSERT_NE(w.DiscardButton(), nullptr);
        for (SkinButton* b : {w.CloseButton(), w.OkButton(), w.DiscardButton(), w.CancelButton()}) {
            EXPECT_FALSE(b->isHidden());
        }
        EXPECT_EQ(w.OkButton()->geometry().x(), 250);
        EXPECT_EQ(w.DiscardButton()->geometry().x(), 130);
        EXPECT_EQ(w.CancelButton()->geometry().x(), 10);
    }
    struct Case {
        int code;
        std::function<void(WarningWindow&)> act;
        int result;
    } cases[] = {
        {19, [](WarningWindow& w) { QTest::mouseClick(w.OkButton(), Qt::LeftButton); }, kWarningOk},
        {19, [](WarningWindow& w) { QTest::mouseClick(w.CancelButton(), Qt::LeftButton); }, kWarningCancel},
        {19, [](WarningWindow& w) { QTest::mouseClick(w.CloseButton(), Qt::LeftButton); }, kWarningCancel},
        {19, [](WarningWindow& w) { QTest::keyClick(&w, Qt::Key_Return); }, kWarningOk},
        {11, [](WarningWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); }, kWarningCancel},
        {11, [](WarningWindow& w) { w.close(); }, kWarningCancel},
        {13, [](WarningWindow& w) { QTest::mouseClick(w.OkButton(), Qt::LeftButton); }, kWarningOk},
        {21, [](WarningWindow& w) { QTest::mouseClick(w.OkButton(), Qt::LeftButton); }, kWarningOk},
        {21, [](WarningWindow& w) { QTest::mouseClick(w.DiscardButton(), Qt::LeftButton); }, kWarningDiscard},
        {21, [](WarningWindow& w) { QTest::mouseClick(w.CancelButton(), Qt::LeftButton); }, kWarningCancel},
        {21, [](WarningWindow& w) { QTest::mouseClick(w.CloseButton(), Qt::LeftButton); }, kWarningCancel},
        {21, [](WarningWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); }, kWarningCancel},
        {21, [](WarningWindow& w) { QTest::keyClick(&w, Qt::Key_Return); }, kWarningOk},
    };
    for (const Case& c : cases) {
        clock.Advance(1000);
        WarningWindow w(nullptr, c.code);
        QTimer::singleShot(0, &w, [&] { c.act(w); });
        w.exec();
        EXPECT_EQ(w.Outcome(), c.result) << c.code;
    }
}

bool HasWhiteIn(const QImage& image, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) == qRgb(255, 255, 255)) {
                return true;
            }
        }
    }
    return false;
}

// What a warning is about (the fields Apply wrote over) is drawn after its text.
TEST_F(WarningTest, ADetailIsDrawnAfterTheText) {
    const QImage plain = WarningWindow(nullptr, 11).RenderImage();
    const QImage detailed =
        WarningWindow(nullptr, 11, QStringLiteral("Profile 4: Profil_Name")).RenderImage();
    ASSERT_EQ(plain.size(), detailed.size());
    EXPECT_NE(plain, detailed);
}

// A message with more lines than the skin's placement leaves room for (the
// damage notices name files and buttons) is drawn whole inside its box.
TEST_F(WarningTest, ALongMessageShowsEveryLineInsideItsBox) {
    const QRect box(76, 44, 290, 90);  // "WARN_POS"/"12" of the sample skin
    const QImage shown = WarningWindow(nullptr, QStringLiteral("ONE\nTWO\nTHREE\nFOUR\nFIVE")).RenderImage();
    int bands = 0;
    bool inBand = false;
    for (int y = box.top() - 10; y <= box.bottom() + 10; ++y) {
        const bool white = HasWhiteIn(shown, QRect(box.left(), y, box.width(), 1));
        EXPECT_TRUE(!white || box.contains(box.left(), y)) << "text outside the box at y " << y;
        bands += white && !inBand;
        inBand = white;
    }
    EXPECT_EQ(bands, 5);
}

TEST_F(WarningTest, MissingTextFallsBackToTheEntryAndMissingSkinStillRuns) {
    // Code 12 has no text: the window shows the text field of "WARN_POS"/"12"
    // ("Notice") in its rectangle (76, 44, 290 x 90).
    WarningWindow missing(nullptr, 12);
    const QImage shown = missing.RenderImage();
    EXPECT_TRUE(HasWhiteIn(shown, QRect(76, 44, 290, 90)));
    EXPECT_NE(shown, WarningWindow(nullptr, 11).RenderImage());

    // Without a skin file the window has no size and still ends with Enter.
    SetSkinFile(test::SampleSkinFolder() / "Lan" / "none.ini");
    WarningWindow bare(nullptr, 11);
    EXPECT_TRUE(bare.RenderImage().isNull());
    QTimer::singleShot(0, &bare, [&] { QTest::keyClick(&bare, Qt::Key_Return); });
    bare.exec();
    EXPECT_EQ(bare.Outcome(), kWarningOk);
}

}  // namespace
}  // namespace zv
