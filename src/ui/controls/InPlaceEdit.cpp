/*
 * A row editor. Open creates a QLineEdit child and filters its keys and focus. Enter or losing
 * focus commits, and Escape cancels. A commit parses the text into a process-wide number, sets the
 * finished flag and queues committed. Both commit and cancel hide the line edit and schedule its
 * deletion, leaving the InPlaceEdit itself for the owner to delete.
 */
#include "ui/controls/InPlaceEdit.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "core/controls/EditRules.h"
#include "ui/skin/SkinText.h"

namespace zv {

namespace {
// These are shared by every field. g_editResult is reset to 0 by each constructor, and g_finished
// stays set until ClearFinished.
int g_editResult = 0;
bool g_finished = false;
}  // namespace

int InPlaceEdit::EditResult() {
    return g_editResult;
}
bool InPlaceEdit::Finished() {
    return g_finished;
}
void InPlaceEdit::ClearFinished() {
    g_finished = false;
}

InPlaceEdit::InPlaceEdit(QWidget* owner) : QWidget(owner) {
    g_editResult = 0;
    hide();
}

void InPlaceEdit::Open(const QRect& rowRect, const QString& initialText, int maxChars) {
    setGeometry(rowRect);
    text_ = initialText;
    maxChars_ = maxChars;
    edit_ = new QLineEdit(this);
    edit_->setFont(SkinFont(18, 400));
    edit_->setFrame(true);
    edit_->setGeometry(rect());
    // A maxChars of 0 or below leaves QLineEdit's own length limit in place.
    if (maxChars > 0) {
        edit_->setMaxLength(maxChars);
    }
    edit_->setText(initialText);
    edit_->selectAll();
    edit_->installEventFilter(this);
    show();
    raise();
    edit_->show();
    edit_->setFocus(Qt::OtherFocusReason);
}

void InPlaceEdit::CloseEditor() {
    if (!edit_) {
        return;
    }
    // edit_ is cleared before the hide. Hiding a focused line edit sends it FocusOut, and without
    // the null edit_ and closing_ the filter would run Commit a second time. deleteLater is used
    // because this may run inside the line edit's own event handling.
    closing_ = true;
    QLineEdit* edit = edit_;
    edit_ = nullptr;
    edit->removeEventFilter(this);
    edit->hide();
    edit->deleteLater();
    closing_ = false;
}

void InPlaceEdit::Commit() {
    if (!edit_) {
        return;
    }
    // The read is capped at kInPlaceReadMax units and taken before the editor closes.
    const QString read = edit_->text().left(int(kInPlaceReadMax));
    CloseEditor();
    g_editResult = EditTextToInt(
        std::u16string_view(reinterpret_cast<const char16_t*>(read.utf16()), size_t(read.size())));
    text_ = read;
    // The signal is queued, so the owner receives it after the current event returns, when the
    // line edit is already hidden. The owner can then safely delete this field.
    QMetaObject::invokeMethod(
        this, [this] { emit committed(this); }, Qt::QueuedConnection);
    g_finished = true;
}

void InPlaceEdit::Cancel() {
    CloseEditor();
    update();
}

bool InPlaceEdit::eventFilter(QObject* watched, QEvent* event) {
    // Events from other objects, and events arriving after CloseEditor, get default handling.
    if (watched != edit_ || closing_) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Keep Enter and Escape from the dialog around the field.
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                return true;
            }
            break;
        }
        case QEvent::ShortcutOverride: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                // Accepting ShortcutOverride stops the key from firing a shortcut, so it arrives
                // as an ordinary key event.
                event->accept();
                return true;
            }
            break;
        }
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Commit();
                return true;
            }
            if (key == Qt::Key_Escape) {
                Cancel();
                return true;
            }
            break;
        }
        case QEvent::FocusOut:
            // A focus loss commits, and the event is still passed on afterwards.
            Commit();
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zv
