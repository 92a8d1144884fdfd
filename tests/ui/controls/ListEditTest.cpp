/*
 * Drives the list box, colour edit and in-place edit controls inside a QDialog host, using
 * synthesized mouse and key events. Results are checked through QSignalSpy counts, the current
 * row, the text and grabbed pixels. Each control is created as a child of host_; some tests delete
 * theirs early so later cases start alone. After input the tests call processEvents, so queued
 * signals reach the spies before they are counted. InPlaceEdit keeps its finished flag and result
 * in static state, so each case that commits calls ClearFinished before the next case reads them.
 */
#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "UiTestSupport.h"
#include "ui/controls/ColorEdit.h"
#include "ui/controls/InPlaceEdit.h"
#include "ui/controls/SkinListBox.h"

namespace zv {
namespace {

using ListEditTest = test::HostWindowTest<QDialog>;

TEST_F(ListEditTest, ListPostsPressesDoubleClicksAndArrowMovesWithTheRow) {
    auto* list = new SkinListBox(host_.get());
    list->setGeometry(10, 10, 200, 150);
    for (const char* t : {"one", "two", "three"}) {
        list->AddItem(QString::fromLatin1(t));
    }
    list->show();
    QSignalSpy pressed(list, &SkinListBox::rowPressed);
    QSignalSpy doubled(list, &SkinListBox::rowDoubleClicked);
    // The point is mapped from viewport to host coordinates because the click is sent to the host
    // window. The test relies on y 30 falling inside row 1, the second item.
    const QPoint row1 = list->viewport()->mapTo(host_.get(), QPoint(50, 30));
    QTest::mouseClick(Win(), Qt::LeftButton, {}, row1);
    QCoreApplication::processEvents();
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.at(0).at(0).toInt(), 1);
    EXPECT_EQ(list->currentRow(), 1);
    // The double-click goes straight to the viewport, so no mapping is needed; y 50 is expected to
    // land in row 2.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    QCoreApplication::processEvents();
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_EQ(doubled.at(0).at(0).toInt(), 2);
    // Below the last row: no row.
    pressed.clear();
    // y 120 lies below the three rows; rowPressed still fires, but it carries -1.
    QTest::mouseClick(Win(), Qt::LeftButton, {}, list->viewport()->mapTo(host_.get(), QPoint(50, 120)));
    QCoreApplication::processEvents();
    ASSERT_EQ(pressed.count(), 1);
    EXPECT_EQ(pressed.at(0).at(0).toInt(), -1);

    // Up, Down, Home and End move the selection and report it as a press
    // would; they stop at the ends.
    list->setFocus();
    // Each walk selects its start row first, so the cases do not depend on one another. A press is
    // expected only when the row moves: Up from 0 and Down from 2 stay put and post nothing.
    const struct {
        Qt::Key key;
        int from, to;
    } walks[] = {{Qt::Key_Down, 0, 1}, {Qt::Key_Up, 1, 0},   {Qt::Key_Up, 0, 0},
                 {Qt::Key_End, 0, 2},  {Qt::Key_Down, 2, 2}, {Qt::Key_Home, 2, 0}};
    for (const auto& w : walks) {
        list->SelectItem(w.from);
        pressed.clear();
        QTest::keyClick(list, w.key);
        QCoreApplication::processEvents();
        EXPECT_EQ(list->currentRow(), w.to) << w.key << " from " << w.from;
        EXPECT_EQ(pressed.count(), w.from == w.to ? 0 : 1) << w.key << " from " << w.from;
    }
    // Typing does not search or edit; Escape goes on to the dialog, which
    // closes as Cancel.
    QTest::keyClicks(list, QStringLiteral("th"));
    // The last walk left row 0 (Home from 2), so staying at 0 after typing "th" shows there is no
    // type-ahead jump to "three".
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("one"));
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(host_->isVisible());
    EXPECT_EQ(host_->result(), QDialog::Rejected);
    // Escape hid the host, so it is shown again before the tall-row checks.
    host_->show();

    // visualItemRect confirms the view really lays rows out at 40 pixels, not just that ItemHeight
    // reports it.
    list->SetTallItems();
    EXPECT_EQ(list->ItemHeight(), 40);
    EXPECT_EQ(list->visualItemRect(list->item(1)).height(), 40);
}

// A long list shows whole rows only: no sliver of a further row at the
// bottom, however tall the skin makes the list.
TEST_F(ListEditTest, ListsShowWholeRowsOnly) {
    const struct {
        int height;
        bool tall;
        int rowsShown;
    } cases[] = {{412, false, 20}, {400, false, 20}, {460, true, 11}, {39, true, 0}};
    for (const auto& c : cases) {
        auto* list = new SkinListBox(host_.get());
        if (c.tall) {
            list->SetTallItems();
        }
        list->setGeometry(10, 10, 200, c.height);
        for (int i = 0; i < 100; ++i) {
            list->AddItem(QString::number(i));
        }
        list->show();
        QCoreApplication::processEvents();
        if (c.rowsShown > 0) {
            EXPECT_EQ(list->viewport()->height(), c.rowsShown * list->ItemHeight()) << c.height;
            const QRect last = list->visualItemRect(list->item(c.rowsShown - 1));
            // bottom() is inclusive, so a last row that ends exactly on the viewport's last pixel
            // has bottom equal to height - 1.
            EXPECT_EQ(last.bottom(), list->viewport()->height() - 1) << c.height;
        } else {
            EXPECT_EQ(list->viewport()->height(), c.height) << "a list lower than one row keeps its height";
        }
        delete list;
    }
}

TEST_F(ListEditTest, SignedDigitsEditDropsOtherCharacters) {
    auto* edit = new ColorEdit(host_.get());
    edit->show();
    edit->setFocus();
    // In "1x-2 a" only digits and the minus sign survive; x, the space and a are dropped, giving
    // "1-2". Backspace still edits normally.
    edit->SetSignedDigitsOnly();
    QTest::keyClicks(edit, QStringLiteral("1x-2 a"));
    EXPECT_EQ(edit->text(), QStringLiteral("1-2"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("1-"));
    // This edit never calls SetSignedDigitsOnly, so it accepts any character.
    auto* free = new ColorEdit(host_.get());
    free->show();
    free->setFocus();
    QTest::keyClicks(free, QStringLiteral("x1"));
    EXPECT_EQ(free->text(), QStringLiteral("x1"));
}

// A field that cannot be typed into shows its text on the window without its
// box, and gets the box back once it can.
TEST_F(ListEditTest, ADisabledFieldDropsItsBox) {
    QPalette ground = host_->palette();
    ground.setColor(QPalette::Window, QColor(0x20, 0x40, 0x60));
    host_->setPalette(ground);
    host_->setAutoFillBackground(true);
    auto* edit = new ColorEdit(host_.get());
    edit->SetColours(qRgb(255, 255, 255), qRgb(0, 0, 0));
    edit->setGeometry(20, 20, 120, 30);
    edit->setText(QStringLiteral("UZI"));
    edit->show();
    // The sample point (22, 22) is two pixels inside the edit's corner, and alpha is masked off.
    // Enabled, the edit shows black, the second colour passed to SetColours; disabled, it shows
    // the host's window colour 0x204060.
    const auto corner = [&] { return host_->grab().toImage().pixel(22, 22) & 0xFFFFFF; };
    EXPECT_EQ(corner(), 0x000000u);
    edit->setEnabled(false);
    EXPECT_EQ(corner(), 0x204060u);
    edit->setEnabled(true);
    EXPECT_EQ(corner(), 0x000000u);
}

TEST_F(ListEditTest, InPlaceFieldCommitsOnEnterAndFocusLossAndCancelsOnEscape) {
    auto* field = new InPlaceEdit(host_.get());
    QSignalSpy committed(field, &InPlaceEdit::committed);
    // The initial text is selected, so the first typed key replaces it. The limit of 5 cuts
    // "0025099" to "00250", which EditResult reads as 250.
    field->Open(QRect(40, 20, 160, 24), QStringLiteral("1"), 5);
    ASSERT_NE(field->Editor(), nullptr);
    EXPECT_EQ(field->Editor()->selectedText(), QStringLiteral("1"));
    QTest::keyClicks(field->Editor(), QStringLiteral("0025099"));  // limited to 5 characters
    EXPECT_EQ(field->Editor()->text(), QStringLiteral("00250"));
    QTest::keyClick(field->Editor(), Qt::Key_Return);
    // Finished, EditResult and the null Editor() are already in place right after Return; only the
    // committed signal needs processEvents before it is counted.
    EXPECT_TRUE(InPlaceEdit::Finished());
    EXPECT_EQ(InPlaceEdit::EditResult(), 250);
    EXPECT_EQ(field->Editor(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(committed.count(), 1);
    EXPECT_TRUE(host_->isVisible());  // Enter did not end the dialog
    InPlaceEdit::ClearFinished();
    delete field;

    auto* cancelled = new InPlaceEdit(host_.get());
    QSignalSpy none(cancelled, &InPlaceEdit::committed);
    cancelled->Open(QRect(40, 20, 160, 24), QStringLiteral("300"), 5);
    QTest::keyClicks(cancelled->Editor(), QStringLiteral("9"));
    // Escape discards the typed "9" and leaves Text() at "300" with no commit. Unlike Escape in
    // the list, it does not reach the dialog.
    QTest::keyClick(cancelled->Editor(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(none.count(), 0);
    EXPECT_FALSE(InPlaceEdit::Finished());
    EXPECT_EQ(cancelled->Text(), QStringLiteral("300"));
    EXPECT_TRUE(host_->isVisible());
    delete cancelled;

    auto* left = new InPlaceEdit(host_.get());
    QSignalSpy byFocus(left, &InPlaceEdit::committed);
    left->Open(QRect(40, 20, 160, 24), QStringLiteral("abc"), 5);
    // Moving the focus to another field commits the open one.
    auto* other = new QLineEdit(host_.get());
    other->show();
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(byFocus.count(), 1);
    EXPECT_EQ(InPlaceEdit::EditResult(), 0);  // no digits
    InPlaceEdit::ClearFinished();
}

}  // namespace
}  // namespace zv
