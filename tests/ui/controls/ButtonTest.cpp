/*
 * Exercises the button controls on a host window supplied by HostWindowTest, which also provides
 * Win(), At(), the clock the buttons read and the skin error count. The tests cover click
 * swallowing and double clicks timed by that clock, hover and check state, how state pictures
 * blend over a background, building buttons and swatches from skin entries, single selection in a
 * group, and arrow-key walks over a grid. Every button is parented to host_, so the host window
 * deletes the buttons the tests create with new.
 */
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "UiTestSupport.h"
#include "ui/controls/BitmapButton.h"
#include "ui/controls/ColorSwatchButton.h"
#include "ui/controls/KeyboardPath.h"
#include "ui/controls/MenuRowButton.h"
#include "ui/controls/SkinButton.h"
#include "ui/controls/SkinButtonLoader.h"
#include "ui/skin/SkinImage.h"

namespace zv {
namespace {

namespace fs = std::filesystem;

class ButtonTest : public test::HostWindowTest<> {
  protected:
    static QRgb Px(const QImage& image, int x, int y) { return image.pixel(x, y); }
};

// Fills every pixel with one colour. In this premultiplied format a half-transparent colour is
// stored with its colour channels already scaled by its alpha.
QImage Solid(int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

TEST_F(ButtonTest, ClicksWithinHalfASecondAreSwallowedAndDoubleClickNotifiesBoth) {
    auto* b = new BitmapButton(host_.get());
    b->setGeometry(10, 10, 100, 30);
    b->show();
    QSignalSpy clicked(b, &BitmapButton::clicked);
    QSignalSpy doubled(b, &BitmapButton::doubleClicked);
    QTest::mouseClick(Win(), Qt::LeftButton, {}, At(b));
    // A click 300 ms after the first one falls inside half a second and is swallowed. The next
    // click comes 600 ms later and counts.
    clock.Advance(300);
    QTest::mouseClick(Win(), Qt::LeftButton, {}, At(b));
    EXPECT_EQ(clicked.count(), 1);
    clock.Advance(600);
    QTest::mouseClick(Win(), Qt::LeftButton, {}, At(b));
    EXPECT_EQ(clicked.count(), 2);

    // Waits a full second so that the double-click sequence below starts outside the swallow
    // window of the earlier clicks.
    clock.Advance(1000);
    clicked.clear();
    // The platform's sequence: down, up, double click (second down), up.
    QTest::mouseClick(Win(), Qt::LeftButton, {}, At(b));
    clock.Advance(150);
    QTest::mouseDClick(b, Qt::LeftButton);
    clock.Advance(50);
    QTest::mouseRelease(Win(), Qt::LeftButton, {}, At(b));
    // The first press counts as one click. The double-click press does not add a second click; it
    // fires doubleClicked once instead.
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(doubled.count(), 1);
}

TEST_F(ButtonTest, HoverFollowsThePointerAndCheckClearsIt) {
    auto* b = new BitmapButton(host_.get());
    b->setGeometry(10, 10, 100, 30);
    b->show();
    QTest::mouseMove(Win(), QPoint(300, 200));  // moves to the same place are dropped
    QTest::mouseMove(Win(), At(b));
    EXPECT_TRUE(b->IsHover());
    QTest::mouseMove(Win(), QPoint(300, 250));
    EXPECT_FALSE(b->IsHover());
    QTest::mouseMove(Win(), At(b));
    // Checking the button while the pointer is still over it must drop the hover look.
    b->SetCheck(true);
    EXPECT_FALSE(b->IsHover());
    EXPECT_TRUE(b->IsChecked());
}

TEST_F(ButtonTest, SkinButtonBlendsTheStatePictureOverItsBackground) {
    SkinButton b(host_.get());
    b.resize(10, 10);
    b.SetBackground(Solid(40, 40, QColor(0, 0, 255)), {20, 20, 30, 30});
    // Half-transparent pictures, pre-multiplied: red, green, white, grey.
    const QImage pictures[4] = {Solid(10, 10, QColor(255, 0, 0, 128)), Solid(10, 10, QColor(0, 255, 0, 128)),
                                Solid(10, 10, QColor(255, 255, 255, 255)), Solid(10, 10, QColor(0, 0, 0, 0))};
    b.SetImages(pictures[0], pictures[1], pictures[2], pictures[3], {0, 0, 10, 10});
    // Worked example for the first case: red at alpha 128 is stored as (128, 0, 0, 128). Drawn
    // over blue (0, 0, 255), red stays 128 and blue becomes 255 × (1 − 128/255) = 127. Hover with
    // press and the checked state both show the opaque white picture. A disabled button shows the
    // fully transparent picture, so only the blue background appears.
    const struct {
        bool hover, pressed, checked, enabled;
        QRgb pixel;
    } cases[] = {
        {false, false, false, true, qRgb(128, 0, 127)},  // red over blue
        {true, false, false, true, qRgb(0, 128, 127)},   // green over blue
        {true, true, false, true, qRgb(255, 255, 255)}, {false, false, true, true, qRgb(255, 255, 255)},
        {false, false, true, false, qRgb(0, 0, 255)},  // disabled: transparent picture
    };
    for (const auto& c : cases) {
        b.setEnabled(c.enabled);
        b.SetCheck(c.checked);
        b.SetHoverLook(c.hover);
        b.SetPressedLook(c.pressed);
        // The tolerance of 1 on each channel below allows for rounding in the blend.
        const QRgb px = b.RenderImage().pixel(5, 5);
        EXPECT_NEAR(qRed(px), qRed(c.pixel), 1) << c.hover << c.pressed << c.checked << c.enabled;
        EXPECT_NEAR(qGreen(px), qGreen(c.pixel), 1);
        EXPECT_NEAR(qBlue(px), qBlue(c.pixel), 1);
    }
}

TEST_F(ButtonTest, LoadSkinButtonFromEntries) {
    const QImage page = Solid(900, 620, QColor(10, 20, 30));
    // btnPng_Import: the common btnPng pictures with the Import icon set.
    SkinButton* icon = LoadSkinButton(nullptr, host_.get(), u"MAIN", u"41", page);
    EXPECT_EQ(icon->geometry(), QRect(20, 562, 150, 40));
    EXPECT_TRUE(icon->HasIcon());
    EXPECT_EQ(icon->GetText(), QStringLiteral("Import"));
    EXPECT_EQ(icon->Picture(ButtonPicture::Normal).pixel(75, 20),
              LoadAlphaImage(SkinPath("skins\\btnPng_normal.png")).pixel(75, 20));

    // Flag TRUE: one picture for every state although an _over picture exists.
    SkinButton* single = LoadSkinButton(nullptr, host_.get(), u"MAIN", u"42", page);
    ASSERT_TRUE(fs::exists(SkinPath("skins\\btnRound_over.png")));
    EXPECT_EQ(single->Picture(ButtonPicture::Over), single->Picture(ButtonPicture::Normal));
    EXPECT_FALSE(single->mask().isEmpty());  // cut by btnRound_mask.bmp
    EXPECT_FALSE(single->mask().contains(QPoint(0, 0)));
    EXPECT_EQ(errors, 0);

    // Light text of other windows: white, 21 px, centred.
    SkinButton* ok = LoadSkinButton(nullptr, host_.get(), u"WARN_POS", u"2", page, {.lightText = true});
    EXPECT_EQ(ok->normalColour, qRgb(255, 255, 255));
    EXPECT_EQ(ok->FontHeight(), 21);

    // A missing entry gives a 0 x 0 button at (0, 0); a re-skin reuses the button.
    SkinButton* none = LoadSkinButton(nullptr, host_.get(), u"MAIN", u"99", page);
    EXPECT_EQ(none->geometry(), QRect(0, 0, 0, 0));
    EXPECT_TRUE(none->RenderImage().isNull());
    EXPECT_EQ(LoadSkinButton(none, host_.get(), u"MAIN", u"4", page), none);
    EXPECT_EQ(none->geometry(), QRect(620, 566, 120, 36));
}

TEST_F(ButtonTest, MissingSkinFileGivesEmptyButtonsWithoutCrashing) {
    SetSkinFile(test::SampleSkinFolder() / "Lan" / "no_such_skin.ini");
    // With an unreadable skin file the call still returns a button, but at size 0 × 0 with null
    // pictures, so callers never get a null pointer.
    SkinButton* b = LoadSkinButton(nullptr, host_.get(), u"MAIN", u"4", QImage());
    EXPECT_EQ(b->size(), QSize(0, 0));
    EXPECT_TRUE(b->Picture(ButtonPicture::Normal).isNull());
}

TEST_F(ButtonTest, SelectInGroupChecksOneOrChangesNothing) {
    std::vector<SkinButton*> group;
    for (int i = 0; i < 4; ++i) {
        group.push_back(new SkinButton(host_.get()));
    }
    group[1]->SetCheck(true);
    QWidget stranger;
    // A widget outside the group gives -1 and leaves the existing check on member 1 as it was.
    // Selecting a member checks that member alone and returns its index.
    EXPECT_EQ(SelectInGroup(group, &stranger), -1);
    EXPECT_TRUE(group[1]->IsChecked());
    EXPECT_EQ(SelectInGroup(group, group[3]), 3);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(group[size_t(i)]->IsChecked(), i == 3);
    }
}

TEST_F(ButtonTest, MenuRowCaptionHeightFollowsTheLanguage) {
    // From a base height of 19: Japanese shrinks to 17, Arabic grows to 23, Czech keeps 19.
    EXPECT_EQ(MenuRowFontHeight(QLocale::Japanese, 19), 17);
    EXPECT_EQ(MenuRowFontHeight(QLocale::Arabic, 19), 23);
    EXPECT_EQ(MenuRowFontHeight(QLocale::Czech, 19), 19);
}

TEST_F(ButtonTest, SwatchTintAndSelection) {
    const QImage page = Solid(900, 620, QColor(0, 0, 0));
    ColorSwatchButton* s = LoadSkinSwatch(nullptr, host_.get(), u"LIGHT", u"21", page);
    ASSERT_EQ(s->size(), QSize(28, 28));
    s->Tint(255, 0, 0);
    const QImage normal = LoadAlphaImage(SkinPath("skins\\swatch_normal.png"));
    // Every tinted pixel: brightness i of the source becomes (red i, alpha i).
    for (QPoint p : {QPoint(14, 14), QPoint(4, 4), QPoint(0, 0)}) {
        // The low byte of the source pixel is its blue channel, which is taken as its brightness.
        // Under a red tint a value of 200 gives 0xC8C80000: alpha 200, red 200, green and blue 0.
        const uint32_t i = normal.pixel(p) & 0xFF;
        EXPECT_EQ(s->TintedNormal().pixel(p), (i << 24) | (i << 16)) << p.x() << "," << p.y();
    }
    s->Tint(0, 0, 255);
    const uint32_t i = normal.pixel(14, 14) & 0xFF;
    // Under a blue tint the same brightness lands in alpha and blue instead.
    EXPECT_EQ(s->TintedNormal().pixel(14, 14), (i << 24) | i);
    // Over a black page the swatch shows its tinted colour.
    EXPECT_EQ(qBlue(s->RenderImage().pixel(14, 14)), int(i));

    std::vector<ColorSwatchButton*> swatches;
    for (int k = 0; k < 24; ++k) {
        swatches.push_back(LoadSkinSwatch(nullptr, host_.get(), u"LIGHT", u"21", page));
    }
    // The index starts at -7, a value no swatch has, so a write of 5 can be seen. A failed
    // selection must then leave both the index and the checks alone.
    int index = -7;
    EXPECT_EQ(SelectSwatch(swatches[5], swatches, &index), 5);
    EXPECT_EQ(index, 5);
    for (int k = 0; k < 24; ++k) {
        EXPECT_EQ(swatches[size_t(k)]->IsChecked(), k == 5);
    }
    EXPECT_EQ(SelectSwatch(host_.get(), swatches, &index), -1);
    EXPECT_EQ(index, 5);
    EXPECT_TRUE(swatches[5]->IsChecked());
}

// Arrow groups: a grid of swatches walks by columns and rows, wraps at the
// ends, skips a hidden member, and presses the one it lands on.
TEST_F(ButtonTest, ArrowGroupsWalkAGridAndPressWhereTheyLand) {
    host_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(host_.get()));
    AttachKeyboardPath(host_.get(), {});
    std::vector<QWidget*> grid;
    std::vector<int> presses(6, 0);
    for (int i = 0; i < 6; ++i) {
        auto* s = new ColorSwatchButton(host_.get());
        s->setGeometry(10 + (i % 3) * 40, 10 + (i / 3) * 40, 30, 30);
        s->show();
        QObject::connect(s, &SwatchButtonBase::clicked, [&presses, i] { ++presses[size_t(i)]; });
        grid.push_back(s);
    }
    SetArrowGroup(grid, true, 3);
    GiveKeyboardFocus(grid[0]);
    // Traced over three columns: from 0, Down reaches 3 and Right reaches 4. Up goes back to 1 and
    // Left to 0. Left again wraps to the end of the grid, 5. Down from the bottom row wraps to the
    // top of that column, 2.
    const struct {
        Qt::Key key;
        int lands;
    } walk[] = {{Qt::Key_Down, 3}, {Qt::Key_Right, 4}, {Qt::Key_Up, 1},
                {Qt::Key_Left, 0}, {Qt::Key_Left, 5},  {Qt::Key_Down, 2}};
    for (const auto& w : walk) {
        const std::vector<int> before = presses;
        QTest::keyClick(QApplication::focusWidget(), w.key);
        ASSERT_EQ(QApplication::focusWidget(), grid[size_t(w.lands)]) << w.key;
        EXPECT_EQ(presses[size_t(w.lands)], before[size_t(w.lands)] + 1) << w.key;
    }
    // With 3 hidden, column 0 has no other visible member, so Down finds nowhere to go. presses[0]
    // stays at the 1 it got when the walk landed on 0. Right still reaches 1.
    grid[3]->hide();
    GiveKeyboardFocus(grid[0]);
    QTest::keyClick(grid[0], Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), grid[0]) << "a column whose other member is hidden stays put";
    EXPECT_EQ(presses[0], 1) << "and presses nothing";
    QTest::keyClick(grid[0], Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), grid[1]);
}

}  // namespace
}  // namespace zv
