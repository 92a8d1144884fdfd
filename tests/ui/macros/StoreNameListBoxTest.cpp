// The main window's name list as a control: the row look (frame, line, mark),
// the row buttons of the rows in view, the row menu and the posted messages.

#include <QSignalSpy>

#include "MacroWindowTestSupport.h"
#include "core/macros/NameListRules.h"
#include "ui/controls/MenuRowButton.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SkinButton.h"
#include "ui/macros/StoreNameListBox.h"

namespace zv::test {
namespace {

constexpr QRgb kGround = 0xFF000000;

class StoreNameListBoxTest : public MacroWindowTest {
  protected:
    void SetUp() override {
        MacroWindowTest::SetUp();
        // A black window under the list, as the page background lies under it
        // in the main window.
        host_ = std::make_unique<QWidget>();
        host_->resize(500, 460);
        host_->setAutoFillBackground(true);
        QPalette pal = host_->palette();
        pal.setColor(QPalette::Window, Qt::black);
        host_->setPalette(pal);
        QImage backdrop(host_->size(), QImage::Format_ARGB32_Premultiplied);
        backdrop.fill(Qt::black);
        list_ = new StoreNameListBox(host_.get());
        list_->setGeometry(20, 20, 400, 412);
        list_->SetBackdrop(backdrop);
        host_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host_.get()));
    }
    void TearDown() override {
        CloseOpenPopupMenu();
        host_.reset();
        MacroWindowTest::TearDown();
    }
    void Fill(int rows, std::vector<int> marks = {}) {
        std::vector<std::u16string> names;
        for (int i = 0; i < rows; ++i) {
            names.push_back(u"Macro " + Utf8ToUtf16(std::to_string(i + 1)));
        }
        list_->SetRows(names, marks);
    }
    QRect RowRect(int row) const { return list_->visualItemRect(list_->item(row)); }
    // The list as shown over its ground, in the list viewport's coordinates.
    QImage Grab() const {
        QCoreApplication::processEvents();
        const QImage whole = host_->grab().toImage();
        const QPoint o = list_->viewport()->mapTo(host_.get(), QPoint(0, 0));
        return whole.copy(QRect(o, list_->viewport()->size()));
    }
    static QRgb At(const QImage& image, const QRect& row, int x, int y) {
        return image.pixel(row.left() + x, row.top() + y) | 0xFF000000u;
    }
    // Whether anything is drawn in the given part of a row.
    static bool Inked(const QImage& image, const QRect& row, const QRect& part) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            for (int x = part.left(); x <= part.right(); ++x) {
                if (At(image, row, x, y) != kGround) {
                    return true;
                }
            }
        }
        return false;
    }

    std::unique_ptr<QWidget> host_;
    StoreNameListBox* list_ = nullptr;  // owned by host_
};

TEST_F(StoreNameListBoxTest, RowsShowTheirFrameLineAndTheMarkedButtonsNumber) {
    Fill(4, {0, 5, 0, 8});
    list_->setCurrentRow(2);
    QTest::mouseMove(list_->viewport(), RowRect(0).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return list_->HoverRow() == 0; }));
    const QImage image = Grab();
    const QRgb frame = StoreNameListBox::kFrame;
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const QRect r = RowRect(row);
        // The selected row in the accent colour; the hovered one apart from
        // it, so that two rows never look selected.
        const QRgb expected = row == 2 ? frame : row == 0 ? StoreNameListBox::kHoverFrame : kGround;
        EXPECT_EQ(At(image, r, 1, r.height() / 2), expected);
        EXPECT_EQ(At(image, r, 0, r.height() / 2), kGround);  // the frame lies one pixel in
        EXPECT_EQ(At(image, r, 10, r.height() - 1), StoreNameListBox::kLine);
        EXPECT_EQ(At(image, r, 9, r.height() - 1), kGround);
        // The mark of entry 5 is the button drawn as "4"; entry 8 is never shown.
        const bool marked = row == 1;
        EXPECT_EQ(Inked(image, r, QRect(StoreNameListBox::kMarkLeft, 8, 20, r.height() - 16)), marked);
    }
    EXPECT_EQ(list_->Mark(1), 5);
    EXPECT_EQ(MarkedButtonNumber(list_->Mark(1)), 4);

    // Leaving the list drops the hover frame.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(list_->viewport(), &leave);
    EXPECT_EQ(list_->HoverRow(), -1);
    EXPECT_EQ(At(Grab(), RowRect(0), 1, 20), kGround);
}

TEST_F(StoreNameListBoxTest, RowButtonsStandOnlyInTheRowsInViewAndFollowTheScroll) {
    Fill(100);
    const int inView =
        (list_->viewport()->height() + StoreNameListBox::kRowHeight - 1) / StoreNameListBox::kRowHeight;
    const auto buttons = list_->viewport()->findChildren<SkinButton*>();
    EXPECT_EQ(int(buttons.size()), inView);
    for (int row : {0, inView - 1}) {
        SkinButton* b = list_->RowButton(row);
        ASSERT_NE(b, nullptr) << row;
        EXPECT_TRUE(b->isVisible());
        EXPECT_EQ(b->pos(), RowRect(row).topLeft() +
                                QPoint(StoreNameListBox::kRowButtonLeft, StoreNameListBox::kRowButtonTop));
    }
    EXPECT_EQ(list_->RowButton(inView + 2), nullptr);

    list_->scrollToItem(list_->item(60), QAbstractItemView::PositionAtTop);
    ASSERT_NE(list_->RowButton(60), nullptr);
    EXPECT_EQ(list_->RowButton(60)->pos().y(), RowRect(60).top() + StoreNameListBox::kRowButtonTop);
    EXPECT_EQ(list_->RowButton(0), nullptr);

    // A refill to fewer rows hides the buttons of the rows that are gone, and
    // refilling again creates no new ones.
    Fill(2);
    int shown = 0;
    for (SkinButton* b : list_->viewport()->findChildren<SkinButton*>()) {
        shown += b->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(shown, 2);
    Fill(100);
    EXPECT_EQ(int(list_->viewport()->findChildren<SkinButton*>().size()), inView);
}

TEST_F(StoreNameListBoxTest, TheRowMenuReportsItsChoiceForItsRowAndAPressClosesIt) {
    Fill(3);
    QSignalSpy actions(list_, &StoreNameListBox::rowAction);
    QSignalSpy chosen(list_, &StoreNameListBox::rowChosen);
    SkinButton* button = list_->RowButton(1);
    ASSERT_NE(button, nullptr);
    Click(button);
    PopupMenu* menu = OpenPopupMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(list_->MenuRow(), 1);
    const QPoint corner = button->mapTo(host_.get(), QPoint(button->width(), button->height()));
    EXPECT_EQ(menu->Anchor(), QPoint(corner.x() - 83, corner.y()));
    ASSERT_EQ(menu->Items().size(), 3u);
    EXPECT_EQ(list_->currentRow(), -1) << "the row button does not select its row";

    // The menu's second item is export.
    MenuRowButton* exportItem = menu->Row(1);
    ASSERT_NE(exportItem, nullptr);
    Click(exportItem);
    ASSERT_TRUE(QTest::qWaitFor([&] { return actions.count() == 1; }));
    EXPECT_EQ(actions.at(0).at(0).toInt(), 1);
    EXPECT_EQ(actions.at(0).at(1).toInt(), StoreNameListBox::kActionExport);
    EXPECT_EQ(OpenPopupMenu(), nullptr);
    EXPECT_EQ(list_->MenuRow(), -1);

    // With a menu open, a row button only closes it; a press on the list too,
    // and reports the row.
    Click(list_->RowButton(2));
    ASSERT_NE(OpenPopupMenu(), nullptr);
    Click(list_->RowButton(0));
    EXPECT_EQ(OpenPopupMenu(), nullptr);
    Click(list_->RowButton(0));
    ASSERT_NE(OpenPopupMenu(), nullptr);
    QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, RowRect(2).center());
    EXPECT_EQ(OpenPopupMenu(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chosen.count() == 1; }));
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 2);
    EXPECT_EQ(list_->currentRow(), 2);
    EXPECT_EQ(actions.count(), 1);

    // The arrows report the row they move to.
    QTest::keyClick(list_, Qt::Key_Up);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chosen.count() == 2; }));
    EXPECT_EQ(chosen.at(1).at(0).toInt(), 1);
}

}  // namespace
}  // namespace zv::test
