// The level colour picker against the shipped skin: picking from the picture
// as shown, the edges of the picture, confirm and cancel, the caption, the
// picking cursor; and the light-effect and resolution menus.

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "UiTestSupport.h"
#include "core/lighting/LevelChoices.h"
#include "core/settings/MouseSettings.h"
#include "ui/controls/MenuRowButton.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SkinButton.h"
#include "ui/lighting/ColourPickerWindow.h"
#include "ui/lighting/LevelMenus.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/SkinText.h"

namespace zv {
namespace {

// Set before each pick: a click that must not pick leaves it unchanged, and tests that need a real
// pick assert the picked colour differs from it.
constexpr uint32_t kStartColour = 0x00123456;

// Each test starts with the picker open and exposed in free mode, captioned for 1200 and set to
// kStartColour, with colours_ holding the same picture the window draws.
class ColourPickerTest : public test::ShippedSkinTest {
  protected:
    void SetUp() override {
        ShippedSkinTest::SetUp();
        picker_ = std::make_unique<ColourPickerWindow>();
        picker_->SetMode(kPickerModeFree);
        picker_->SetCaption(ToQString(PickerCaption(1200)));
        picker_->SetColour(kStartColour);
        picker_->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(picker_.get()));
        // Expected colours are read from the skin's own picture, so the checks follow whatever
        // that picture holds instead of fixed values.
        colours_ = LoadAlphaImage(SkinPath("skins\\DefaultPic\\ColorPick.png"));
        // A missing or unreadable picture would make every PictureColour meaningless, so the
        // fixture stops here.
        ASSERT_FALSE(colours_.isNull());
    }
    // The picker is reset before the base TearDown, so the window is gone before anything
    // ShippedSkinTest set up is undone.
    void TearDown() override {
        picker_.reset();
        ShippedSkinTest::TearDown();
    }
    // Mouse events go to the native window, whose coordinates are the window points that
    // PickerRect and PreviewRect use.
    QWindow* Win() const { return picker_->windowHandle(); }
    // Advances the test clock by 1000 ms, then clicks the button's centre mapped into its
    // top-level window and sent to that window's QWindow, the same path a real click takes.
    void Click(QWidget* button) {
        clock.Advance(1000);
        QTest::mouseClick(button->window()->windowHandle(), Qt::LeftButton, {},
                          button->mapTo(button->window(), button->rect().center()));
    }
    // The colour of the picture itself at a window point (the picture is
    // drawn unscaled at the picker rectangle).
    uint32_t PictureColour(QPoint at) const {
        // Subtracting the picker rectangle's top-left turns a window point into a picture pixel:
        // the point (left + 123, top + 40) reads pixel (123, 40).
        const QColor c =
            colours_.pixelColor(at - QPoint(picker_->PickerRect().left, picker_->PickerRect().top));
        // Packed with ColorRefFromRgb, the form Colour() returns, so the two compare directly.
        return ColorRefFromRgb(uint8_t(c.red()), uint8_t(c.green()), uint8_t(c.blue()));
    }

    // Owned by the fixture, not by a parent widget, so TearDown decides when it is destroyed.
    std::unique_ptr<ColourPickerWindow> picker_;
    QImage colours_;
};

TEST_F(ColourPickerTest, ClicksPickTheShownColourInsideThePictureOnly) {
    const IntRect r = picker_->PickerRect();
    ASSERT_EQ(QSize(r.Width(), r.Height()), colours_.size()) << "the shipped picture fills its rectangle";
    struct Case {
        const char* what;
        QPoint at;
        bool picks;
    } cases[] = {
        {"top-left corner", {r.left, r.top}, true},
        {"middle", {r.left + 123, r.top + 40}, true},
        {"last pixel inside", {r.right - 1, r.bottom - 1}, true},
        {"right edge", {r.right, r.top + 40}, false},
        {"bottom edge", {r.left + 123, r.bottom}, false},
        {"left of the picture", {r.left - 1, r.top + 40}, false},
        {"title band", {10, 10}, false},
    };
    // The cases trace a half-open rectangle: (right - 1, bottom - 1) picks while r.right and
    // r.bottom themselves do not, nor does the column left of r.left or the title band at (10,
    // 10).
    for (const Case& c : cases) {
        // Reset per case so a miss can be told from a pick that happened to keep the old colour.
        picker_->SetColour(kStartColour);
        QTest::mouseClick(Win(), Qt::LeftButton, {}, c.at);
        EXPECT_EQ(picker_->Colour(), c.picks ? PictureColour(c.at) : kStartColour) << c.what;
        EXPECT_TRUE(picker_->isVisible()) << c.what << ": picking does not end the window";
    }
    // The right button picks nothing.
    picker_->SetColour(kStartColour);
    // A right click inside the picture must leave the colour as it was.
    QTest::mouseClick(Win(), Qt::RightButton, {}, QPoint(r.left + 5, r.top + 5));
    EXPECT_EQ(picker_->Colour(), kStartColour);
}

TEST_F(ColourPickerTest, ThePreviewShowsThePickedColourInAWhiteFrame) {
    const IntRect r = picker_->PickerRect();
    const QPoint at(r.left + 300, r.top + 30);
    QTest::mouseClick(Win(), Qt::LeftButton, {}, at);
    const uint32_t picked = PictureColour(at);
    // A point whose colour equals the start colour would let the preview checks pass without any
    // pick, so such a point stops the test.
    ASSERT_NE(picked, kStartColour);
    const QImage shown = picker_->ComposeImage();
    const IntRect p = picker_->PreviewRect();
    const QColor expected(ColorRefRed(picked), ColorRefGreen(picked), ColorRefBlue(picked));
    // PreviewRect is half-open as well: its top-left pixel and (right - 1, bottom - 1) both show
    // the picked colour.
    for (const QPoint inside : {QPoint(p.left, p.top), QPoint(p.right - 1, p.bottom - 1)}) {
        EXPECT_EQ(shown.pixelColor(inside), expected);
    }
    // One pixel outside each side, three pixels in from the corner, must be white, so the frame
    // surrounds the preview on all four sides.
    for (const QPoint frame : {QPoint(p.left - 1, p.top + 3), QPoint(p.right, p.top + 3),
                               QPoint(p.left + 3, p.top - 1), QPoint(p.left + 3, p.bottom)}) {
        EXPECT_EQ(shown.pixelColor(frame), QColor(Qt::white)) << frame.x() << "," << frame.y();
    }
}

TEST_F(ColourPickerTest, ConfirmKeepsThePickAndEveryOtherWayOutCancels) {
    const IntRect r = picker_->PickerRect();
    const QPoint at(r.left + 50, r.top + 50);
    struct Case {
        const char* what;
        // Run from a zero-delay timer on the picker, so it fires inside exec()'s event loop once
        // the window is modal.
        std::function<void()> leave;
        // The expected exec() value: 1 for confirm, 2 for each of the other four ways out.
        int result;
    } cases[] = {
        {"confirm", [this] { Click(picker_->ConfirmButton()); }, 1},
        {"cancel", [this] { Click(picker_->CancelButton()); }, 2},
        {"close", [this] { Click(picker_->CloseButton()); }, 2},
        {"Escape", [this] { QTest::keyClick(picker_.get(), Qt::Key_Escape); }, 2},
        {"close request", [this] { picker_->close(); }, 2},
    };
    for (const Case& c : cases) {
        picker_->SetColour(kStartColour);
        // Each earlier case hides the window, so it is opened and exposed again before the next
        // pick.
        if (!picker_->isVisible()) {
            picker_->open();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(picker_.get()));
        }
        QTest::mouseClick(Win(), Qt::LeftButton, {}, at);
        int result = -1;
        // Queued before exec() because exec() does not return until the window closes.
        QTimer::singleShot(0, picker_.get(), c.leave);
        result = picker_->exec();
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_FALSE(picker_->isVisible()) << c.what;
        // The caller stores the colour only on 1; the window still tells the pick.
        EXPECT_EQ(picker_->Colour(), PictureColour(at)) << c.what;
    }
}

TEST_F(ColourPickerTest, TheCaptionShowsInFreeModeOnly) {
    // The caption's area comes from the skin's COLOR_POS_TEXT entry, so only that rectangle of the
    // composed image is compared and the rest of the window cannot mask a difference.
    const SkinRect caption = ReadSkinRect(u"COLOR_POS_TEXT", u"2");
    const QRect area(caption.rect.left, caption.rect.top, caption.rect.Width(), caption.rect.Height());
    const QImage free = picker_->ComposeImage().copy(area);
    // Mode 0 must draw that area differently from free mode; back in free mode, a caption built
    // for 600 must differ from the one built for 1200.
    picker_->SetMode(0);
    const QImage other = picker_->ComposeImage().copy(area);
    EXPECT_NE(free, other) << "mode 3 draws \"1200 DPI: \"";
    picker_->SetMode(kPickerModeFree);
    picker_->SetCaption(ToQString(PickerCaption(600)));
    EXPECT_NE(picker_->ComposeImage().copy(area), free) << "the caption follows the level's value";
}

TEST_F(ColourPickerTest, TheProgramsOwnCursorShowsOverThePictureOnly) {
    const IntRect r = picker_->PickerRect();
    QTest::mouseMove(Win(), QPoint(r.left + 10, r.top + 10));
    EXPECT_TRUE(picker_->OverPicker());
    EXPECT_EQ(picker_->cursor().shape(), Qt::BitmapCursor);
    // r.right is already outside the picture, so OverPicker turns false and the cursor goes back
    // to the arrow.
    QTest::mouseMove(Win(), QPoint(r.right, r.top + 10));
    EXPECT_FALSE(picker_->OverPicker());
    EXPECT_EQ(picker_->cursor().shape(), Qt::ArrowCursor);
}

// A shown host with a plain widget at (200, 100) sized 120 by 34 for the menus to open under, so
// "right under it" is (200, 134).
class LevelMenuTest : public test::ShippedSkinTest {
  protected:
    void SetUp() override {
        ShippedSkinTest::SetUp();
        host_ = std::make_unique<QWidget>();
        host_->resize(900, 600);
        button_ = new QWidget(host_.get());
        button_->setGeometry(200, 100, 120, 34);
        host_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
    }
    void TearDown() override {
        // A menu a test left open is closed before the host it belongs to is destroyed.
        CloseOpenPopupMenu();
        host_.reset();
        ShippedSkinTest::TearDown();
    }
    std::unique_ptr<QWidget> host_;
    QWidget* button_ = nullptr;
};

TEST_F(LevelMenuTest, EachMenuOpensUnderItsButtonWithItsEntriesAndReportsTheCode) {
    struct Case {
        const char* what;
        // Both menu openers share this form: the host to open in and the widget to place the menu
        // under.
        PopupMenu* (*open)(QWidget*, QWidget*);
        std::vector<std::pair<int32_t, QString>> entries;
        int clickRow;
    } cases[] = {
        {"light effect",
         &OpenLightEffectMenu,
         {{64, ToQString(GetFuncString(64))},
          {65, ToQString(GetFuncString(65))},
          {66, ToQString(GetFuncString(66))},
          {67, ToQString(GetFuncString(67))},
          {68, ToQString(GetFuncString(68))},
          {69, ToQString(GetFuncString(69))},
          {70, ToQString(GetFuncString(70))}},
         4},
        {"resolution",
         &OpenResolutionMenu,
         {{0, "X"}, {1, "600"}, {2, "1200"}, {3, "2000"}, {4, "3000"}, {5, "4000"}, {6, "5000"}, {7, "7000"}},
         2},
    };
    for (const Case& c : cases) {
        PopupMenu* menu = c.open(host_.get(), button_);
        ASSERT_NE(menu, nullptr) << c.what;
        // OpenPopupMenu must report the menu just opened as the open one.
        EXPECT_EQ(OpenPopupMenu(), menu) << c.what;
        EXPECT_TRUE(menu->isVisible()) << c.what;
        EXPECT_EQ(menu->pos(), QPoint(200, 134)) << c.what << ": right under the button";
        ASSERT_EQ(menu->Items().size(), c.entries.size()) << c.what;
        for (size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(menu->Items()[i].code, c.entries[i].first) << c.what;
            EXPECT_EQ(menu->Items()[i].text, c.entries[i].second) << c.what;
            EXPECT_FALSE(menu->Items()[i].text.isEmpty()) << c.what;
        }
        // Every entry fits, so all rows show without scrolling.
        EXPECT_EQ(menu->VisibleRows(), int(c.entries.size())) << c.what << ": no scrolling";
        QSignalSpy chosen(menu, &PopupMenu::choiceMade);

        // Advanced before the click, as Click does in the picker tests.
        clock.Advance(1000);
        MenuRowButton* row = menu->Row(c.clickRow);
        QTest::mouseClick(host_->windowHandle(), Qt::LeftButton, {},
                          row->mapTo(host_.get(), row->rect().center()));
        // The choice may be reported after the click returns, so the spy is polled for up to a
        // second.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !chosen.isEmpty(); }, 1000)) << c.what;
        // The code sits in the upper 16 bits of the signal's second argument: clicking row 2 of
        // the resolution menu must give 2 after shifting right by 16.
        EXPECT_EQ(chosen.at(0).at(1).toUInt() >> 16, uint32_t(c.entries[size_t(c.clickRow)].first)) << c.what;
    }
}

TEST_F(LevelMenuTest, OpeningAMenuClosesTheOpenOne) {
    // QPointer turns null once the menu object is deleted, which lets the test see the deletion
    // without touching a freed pointer.
    QPointer<PopupMenu> light = OpenLightEffectMenu(host_.get(), button_);
    PopupMenu* dpi = OpenResolutionMenu(host_.get(), button_);
    EXPECT_EQ(OpenPopupMenu(), dpi);
    // Opening the second menu closes the first with a deferred delete, so pending DeferredDelete
    // events are run before checking.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(light.isNull()) << "the light menu was closed and deleted";
}

// The keyboard picks too: the first arrow starts from the picture's middle,
// each moves the pick point (Shift: finely) and picks what is shown there;
// the point stays on the picture; Enter confirms with the picked colour.
TEST_F(ColourPickerTest, ArrowKeysPickFromThePictureAndEnterConfirms) {
    const IntRect r = picker_->PickerRect();
    // No key point exists until an arrow key is used.
    EXPECT_FALSE(picker_->KeyPoint().has_value()) << "nothing marks the picture until a key is used";
    QTest::keyClick(picker_.get(), Qt::Key_Right);
    // Integer halves of opposite edges: edges 20 and 271 would give 145.
    const QPoint middle((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ASSERT_TRUE(picker_->KeyPoint().has_value());
    EXPECT_EQ(*picker_->KeyPoint(), middle);
    EXPECT_EQ(picker_->Colour(), PictureColour(middle));
    // Shift+Down moves the point by exactly one pixel.
    QTest::keyClick(picker_.get(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(*picker_->KeyPoint(), middle + QPoint(0, 1));
    // 200 plain Left presses: the point must be held at r.left rather than leave the picture, and
    // the colour picked there must match the picture.
    for (int i = 0; i < 200; ++i) {
        QTest::keyClick(picker_.get(), Qt::Key_Left);
    }
    EXPECT_EQ(picker_->KeyPoint()->x(), r.left);
    EXPECT_EQ(picker_->Colour(), PictureColour(*picker_->KeyPoint()));
    const uint32_t picked = picker_->Colour();
    ASSERT_NE(picked, kStartColour);
    // Return confirms without exec(): result() becomes kConfirmed and the colour picked with the
    // keys is kept.
    QTest::keyClick(picker_.get(), Qt::Key_Return);
    EXPECT_EQ(picker_->result(), ColourPickerWindow::kConfirmed);
    EXPECT_EQ(picker_->Colour(), picked);
}

}  // namespace
}  // namespace zv
