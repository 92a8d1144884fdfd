/*
 * Tests SkinSlider dragging and its value tip, TipWindow drawing, and SkinScrollBar arrow repeat
 * and thumb dragging in a default host window. The slider never moves itself: it posts
 * valueRequested with a value and its id, and the owner must call SetValue. The scroll bar reports
 * scrollRequested with a request code and a position. Its auto-repeat runs only when
 * PollAutoRepeat is called, and it reads the fixture's clock, which the test advances by hand.
 */
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "UiTestSupport.h"
#include "ui/controls/SkinScrollBar.h"
#include "ui/controls/SkinSlider.h"
#include "ui/controls/TipWindow.h"

namespace zv {
namespace {

using SliderScrollTest = test::HostWindowTest<>;

// An opaque white thumb of a known size gives the slider a predictable hit area.
QImage Thumb(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

TEST_F(SliderScrollTest, DragPostsOnlyChangesAndOnceMoreOnRelease) {
    // The id 10000 comes back as the second argument of every valueRequested.
    SkinSlider slider(10000, host_.get(), QRect(50, 100, 200, 20));
    slider.SetThumbImages(Thumb(20, 20), QImage());
    slider.SetRange(10, 1);
    slider.SetValue(1);
    QSignalSpy posted(&slider, &SkinSlider::valueRequested);
    const int y = 110;
    // x 60 is 10 pixels into the slider, on the thumb at value 1.
    QTest::mousePress(Win(), Qt::LeftButton, {}, QPoint(60, y));
    // Values under x: 60 -> 1, 62 -> 1, 80 -> 2, 82 -> 2 (still 1 held: posts again), 140 -> 5.
    for (int x : {62, 80, 82, 140}) {
        QTest::mouseMove(Win(), QPoint(x, y));
    }
    QTest::mouseRelease(Win(), Qt::LeftButton, {}, QPoint(140, y));
    QCoreApplication::processEvents();
    // The slider never changes its own value: every move away from 1 posts.
    std::vector<int> values;
    for (const QList<QVariant>& args : posted) {
        values.push_back(args.at(0).toInt());
        EXPECT_EQ(args.at(1).toInt(), 10000);
    }
    // With no owner answering, the value stays 1, so both 80 and 82 post 2, and 140 posts 5 on the
    // move and again on release.
    EXPECT_EQ(values, (std::vector<int>{2, 2, 5, 5}));

    // With the owner answering, only changes post (the value is still 1 here);
    // the release posts once more.
    posted.clear();
    // The owner now echoes each request through SetValue, so a move that lands on the current
    // value posts nothing. Of the five moves only three change the value (5, 6, 10), and the
    // release adds a final 10.
    QObject::connect(&slider, &SkinSlider::valueRequested, &slider, [&](int v, int) { slider.SetValue(v); });
    QTest::mousePress(Win(), Qt::LeftButton, {}, QPoint(140, y));
    for (int x : {142, 150, 151, 230, 239}) {
        QTest::mouseMove(Win(), QPoint(x, y));
        QCoreApplication::processEvents();
    }
    QTest::mouseRelease(Win(), Qt::LeftButton, {}, QPoint(239, y));
    QCoreApplication::processEvents();
    values.clear();
    for (const QList<QVariant>& args : posted) {
        values.push_back(args.at(0).toInt());
    }
    EXPECT_EQ(values, (std::vector<int>{5, 6, 10, 10}));
    EXPECT_EQ(slider.GetValue(), 10);
}

TEST_F(SliderScrollTest, TipShowsTheValueOnTheThumbAndHidesOffIt) {
    SkinSlider slider(10003, host_.get(), QRect(50, 100, 200, 20));
    slider.SetThumbImages(Thumb(20, 20), QImage());
    slider.SetRange(10, 1);
    slider.SetValue(4);  // thumb at x 60..80 of the slider
    // x 120 is 70 pixels into the slider, inside the thumb at 60..80; 150 pixels in is off the
    // thumb.
    QTest::mouseMove(Win(), QPoint(50 + 70, 110));
    EXPECT_TRUE(slider.TipShown());
    EXPECT_EQ(slider.Tip()->Text(), QStringLiteral("4"));
    QTest::mouseMove(Win(), QPoint(50 + 150, 110));
    EXPECT_FALSE(slider.TipShown());
    slider.SetTipEnabled(false);
    // With the tip disabled, even a point on the thumb shows no tip.
    QTest::mouseMove(Win(), QPoint(50 + 71, 110));
    EXPECT_FALSE(slider.TipShown());
}

TEST_F(SliderScrollTest, TipIsWhiteTextOnItsOwnColourWhateverThePicture) {
    TipWindow tip;
    ASSERT_FALSE(tip.size().isEmpty());  // sized by skins/tip.bmp
    EXPECT_FALSE(tip.mask().isEmpty());
    tip.SetText(QStringLiteral("7"));
    const QImage image = tip.RenderImage();
    // Pixel (1, 1) must be the tip's own colour whatever the picture holds, and the scan below
    // needs at least one white pixel of text.
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 103, 97));
    bool white = false;
    for (int y = 0; y < image.height() && !white; ++y) {
        for (int x = 0; x < image.width() && !white; ++x) {
            white = image.pixel(x, y) == qRgb(255, 255, 255);
        }
    }
    EXPECT_TRUE(white);
}

TEST_F(SliderScrollTest, ScrollBarArrowAutoRepeatsAndThumbDrags) {
    SkinScrollBar bar(Qt::Vertical, host_.get());
    bar.SetSprite(DefaultScrollBarSprite());
    bar.setGeometry(300, 20, bar.Cell(), 200);
    bar.show();
    bar.SetScrollInfo({0, 99, 10, 0, -1});
    EXPECT_EQ(bar.Layout().track, 176);
    EXPECT_EQ(bar.Layout().thumbLength, 17);
    std::vector<std::pair<int, int>> requests;
    // The handler plays the owner: it records each request and, on line-down, advances pos by one,
    // capped at 90.
    QObject::connect(&bar, &SkinScrollBar::scrollRequested, &bar, [&](int r, int p) {
        requests.emplace_back(r, p);
        if (r == kScrollLineDown) {
            ScrollInfo info = bar.GetScrollInfo();
            info.pos = std::min(info.pos + 1, 90);
            bar.SetScrollInfo(info);
        }
    });
    // Down arrow: once at once, then from 600 ms on every 100 ms while held.
    // The bar reads the test's clock; each poll sends at most one repeat.
    const auto pollAfter = [&](uint32_t ms) {
        clock.Advance(ms);
        bar.PollAutoRepeat();
        return requests.size();
    };
    // y 195 of the 200-pixel bar is on the down arrow; the press posts one request at once.
    QTest::mousePress(Win(), Qt::LeftButton, {}, QPoint(305, 20 + 195));
    EXPECT_EQ(requests.size(), 1u);
    // Timeline: 300 + 299 = 599 ms gives no repeat; at 600 the first repeat arrives (2); at 650
    // nothing; at 700 the second (3); at 800 the third (4). After release, 1000 more milliseconds
    // send nothing.
    EXPECT_EQ(pollAfter(300), 1u);
    EXPECT_EQ(pollAfter(299), 1u);
    EXPECT_EQ(pollAfter(1), 2u);
    EXPECT_EQ(pollAfter(50), 2u);
    EXPECT_EQ(pollAfter(50), 3u);
    EXPECT_EQ(pollAfter(100), 4u);
    QTest::mouseRelease(Win(), Qt::LeftButton, {}, QPoint(305, 20 + 195));
    EXPECT_EQ(pollAfter(1000), 4u);
    for (const auto& r : requests) {
        EXPECT_EQ(r.first, kScrollLineDown);
    }

    // Thumb drag: track requests with positions, then the final position.
    requests.clear();
    bar.SetScrollInfo({0, 99, 10, 0, -1});
    // y 15 of the bar is on the thumb at pos 0. Moving 53 pixels down tracks to 30; moving 500
    // down is clamped at 90, and the release reports 90 as the final position.
    QTest::mousePress(Win(), Qt::LeftButton, {}, QPoint(305, 20 + 15));
    QTest::mouseMove(Win(), QPoint(305, 20 + 15 + 53));
    QTest::mouseMove(Win(), QPoint(305, 20 + 15 + 500));
    QTest::mouseRelease(Win(), Qt::LeftButton, {}, QPoint(305, 20 + 15 + 500));
    EXPECT_EQ(requests, (std::vector<std::pair<int, int>>{
                            {kScrollThumbTrack, 30}, {kScrollThumbTrack, 90}, {kScrollThumbPosition, 90}}));
    // After the drag ends, trackPos is back to -1.
    EXPECT_EQ(bar.GetScrollInfo().trackPos, -1);
}

}  // namespace
}  // namespace zv
