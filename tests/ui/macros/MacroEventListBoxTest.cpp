// The editor's event list: the arrow-key rules, and the row look (accent for
// the selected and the hovered row, icons, the placeholder's line).

#include <QSignalSpy>

#include "MacroWindowTestSupport.h"
#include "ui/macros/MacroEventListBox.h"

namespace zv::test {
namespace {

// Each test starts from a fresh 380 by 200 list that is shown and exposed, so visualItemRect and
// viewport grabs reflect a real layout.
class MacroEventListBoxTest : public MacroWindowTest {
  protected:
    void SetUp() override {
        MacroWindowTest::SetUp();
        list_ = std::make_unique<MacroEventListBox>();
        list_->resize(380, 200);
        list_->show();
        // Pixel checks on a viewport that was never exposed would read unpainted content, so the
        // test stops here if exposure times out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list_.get()));
    }
    // The list as shown once the event loop has laid it out.
    QImage Grab() const {
        QCoreApplication::processEvents();
        return list_->viewport()->grab().toImage();
    }
    // The x and y offsets are relative to the row's top-left corner, and the alpha bits are forced
    // to 0xFF so the result compares against the opaque colour constants.
    QRgb RowPixel(const QImage& image, int row, int x, int y) const {
        const QRect r = list_->visualItemRect(list_->item(row));
        return image.pixel(r.left() + x, r.top() + y) | 0xFF000000u;
    }
    std::unique_ptr<MacroEventListBox> list_;
};

TEST_F(MacroEventListBoxTest, ArrowKeysMoveTheSelectionOnReleaseWithinTheRows) {
    struct Case {
        int selected;
        Qt::Key key;
        int after;
        bool posted;
    };
    // -1 means no selection. Down from none selects row 0, while Up from none stays at -1. At the
    // ends, Up on row 0 and Down on row 2 stay put. Only a case that actually moves the selection
    // expects rowChosen.
    const Case cases[] = {
        {-1, Qt::Key_Down, 0, true}, {-1, Qt::Key_Up, -1, false}, {0, Qt::Key_Up, 0, false},
        {1, Qt::Key_Up, 0, true},    {1, Qt::Key_Down, 2, true},  {2, Qt::Key_Down, 2, false},
    };
    list_->SetRows({{u"A", kIconPress}, {u"Delay 5 ms", kIconDelay}, {u"A", kIconRelease}});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.selected << " " << c.key);
        list_->setCurrentRow(c.selected);
        // The spy is created after setCurrentRow, so the programmatic selection is never counted.
        QSignalSpy chosen(list_.get(), &MacroEventListBox::rowChosen);
        QTest::keyPress(list_.get(), c.key);
        EXPECT_EQ(list_->currentRow(), c.selected);  // nothing on the press
        QTest::keyRelease(list_.get(), c.key);
        EXPECT_EQ(list_->currentRow(), c.after);
        // The count is read only after the event loop runs, so a queued emission is counted as
        // well.
        QCoreApplication::processEvents();
        if (c.posted) {
            ASSERT_EQ(chosen.count(), 1);
            EXPECT_EQ(chosen.at(0).at(0).toInt(), c.after);
        } else {
            EXPECT_EQ(chosen.count(), 0);
        }
    }
}

TEST_F(MacroEventListBoxTest, APressReportsTheRowUnderThePointer) {
    list_->SetRows({{u"A", kIconPress}, {u"A", kIconRelease}});
    QSignalSpy chosen(list_.get(), &MacroEventListBox::rowChosen);
    QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, list_->visualItemRect(list_->item(1)).center());
    // The point (10, 150) lies below both rows, so this press expects -1.
    QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, QPoint(10, 150));
    // Waits for both reports because they may arrive through the event loop rather than during
    // mouseClick.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chosen.count() == 2; }));
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 1);
    EXPECT_EQ(chosen.at(1).at(0).toInt(), -1);
}

TEST_F(MacroEventListBoxTest, SelectedAndHoveredRowsShowTheAccent) {
    list_->SetRows({{u"A", kIconPress}, {u"Delay 5 ms", kIconDelay}, {u"A", kIconRelease}});
    // Row 2 is selected, row 0 is only hovered and row 1 is neither, so each accent source is
    // checked separately.
    list_->setCurrentRow(2);
    QTest::mouseMove(list_->viewport(), list_->visualItemRect(list_->item(0)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return list_->HoverRow() == 0; }));
    QImage image = Grab();
    EXPECT_EQ(RowPixel(image, 0, 5, 5), MacroEventListBox::kHighlight);
    EXPECT_EQ(RowPixel(image, 1, 5, 5), MacroEventListBox::kBackground);
    EXPECT_EQ(RowPixel(image, 2, 5, 5), MacroEventListBox::kHighlight);
    // The delay icon sits 20 pixels in, 8 down.
    bool iconDrawn = false;
    // Scans the 16 by 16 box from (20, 8) to (35, 23) in the delay row. Any pixel that differs
    // from the background counts as the icon.
    for (int y = 8; y < 24; ++y) {
        for (int x = 20; x < 36; ++x) {
            iconDrawn |= RowPixel(image, 1, x, y) != MacroEventListBox::kBackground;
        }
    }
    EXPECT_TRUE(iconDrawn);

    // Leaving the list drops the hover.
    QEvent leave(QEvent::Leave);
    // sendEvent delivers the Leave event synchronously, so HoverRow can be checked straight away.
    QCoreApplication::sendEvent(list_->viewport(), &leave);
    EXPECT_EQ(list_->HoverRow(), -1);
    image = Grab();
    EXPECT_EQ(RowPixel(image, 0, 5, 5), MacroEventListBox::kBackground);
}

TEST_F(MacroEventListBoxTest, ThePlaceholderRowHasOnlyItsLine) {
    list_->SetRows({{u"", -1}});
    const QImage image = Grab();
    // The last pixel line inside the row, where the placeholder's line is drawn.
    const int bottom = MacroEventListBox::kRowHeight - 1;
    // The line is present at x = 20 and x = 359 but absent at x = 10 and x = 370, so it stops
    // short of both edges.
    EXPECT_EQ(RowPixel(image, 0, 10, bottom), MacroEventListBox::kBackground);
    EXPECT_EQ(RowPixel(image, 0, 20, bottom), MacroEventListBox::kPlaceholderLine);
    EXPECT_EQ(RowPixel(image, 0, 380 - 21, bottom), MacroEventListBox::kPlaceholderLine);
    EXPECT_EQ(RowPixel(image, 0, 380 - 10, bottom), MacroEventListBox::kBackground);
    // The point (28, 16) falls inside the box where the delay icon is found above, so background
    // here means no icon is drawn for code -1.
    EXPECT_EQ(RowPixel(image, 0, 28, 16), MacroEventListBox::kBackground);  // no icon
}

// An empty macro disables the list; below its placeholder row it stays dark
// instead of turning into a light grey box.
TEST_F(MacroEventListBoxTest, ADisabledListKeepsItsBackground) {
    list_->SetRows({{u"", -1}});
    list_->setEnabled(false);
    const QImage image = Grab();
    // The point (100, 150) is in viewport coordinates below the only row, so it is read directly
    // rather than through RowPixel.
    EXPECT_EQ(image.pixel(100, 150) | 0xFF000000u, MacroEventListBox::kBackground);
}

}  // namespace
}  // namespace zv::test
