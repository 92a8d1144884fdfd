/*
 * Builds the application's frameless modal message dialog from the skin. The background comes from
 * the MAINSCREEN entry, the buttons from the WARN_POS entries chosen by the message code, and the
 * text from WARN_TEXT or a given text, followed by an optional detail. The two text constructors
 * delegate to the code constructor and then replace text_ and, for a question, the button
 * captions. Buttons end the dialog with accept, reject or done(kWarningDiscard), and Outcome maps
 * the result onto kWarningOk, kWarningCancel or kWarningDiscard. The free functions build a window
 * on the stack, run exec and read the outcome.
 */
#include "ui/controls/WarningWindow.h"

#include <QKeyEvent>
#include <QPainter>
#include <iterator>

#include "core/common/Text.h"
#include "core/skin/SkinFile.h"
#include "core/skin/SkinRect.h"
#include "ui/controls/AccessibleSkin.h"
#include "ui/controls/KeyboardPath.h"
#include "ui/controls/SkinButton.h"
#include "ui/controls/SkinButtonLoader.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/SkinText.h"
#include "ui/skin/SkinWindow.h"

namespace zv {

WarningWindow::WarningWindow(QWidget* owner, const QString& text)
    : WarningWindow(owner, WarningCode(Warning::None)) {
    text_ = text;
    // Set again because the delegated constructor set the description while text_ was still empty,
    // from the code's own text.
    setAccessibleDescription(MessageText());
}

WarningWindow::WarningWindow(QWidget* owner, const QString& text, const QString& yes, const QString& no)
    : WarningWindow(owner, WarningCode(Warning::ResetQuestion)) {
    text_ = text;
    // The yes and no captions replace those of the reset question's buttons, WARN_POS keys 3 and
    // 4.
    ok_->SetText(yes);
    cancel_->SetText(no);
    setAccessibleDescription(MessageText());
}

WarningWindow::WarningWindow(QWidget* owner, int code, QString detail)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), code_(code), detail_(std::move(detail)) {
    setWindowTitle(QString::fromLatin1(kWarningWindowTitle));
    setAttribute(Qt::WA_OpaquePaintEvent);
    const std::u16string name = SkinIni().GetString(u"MAINSCREEN", u"Main2");
    background_ = LoadPictureFile(SkinPath("skins\\" + Utf16ToUtf8(name)));
    FixWindowSize(this, PictureSize(background_));
    const SkinButtonOptions light{.lightText = true};
    close_ = LoadSkinButton(nullptr, this, u"WARN_POS", u"1", background_, light);
    // The code decides the buttons: 5, 6 and 7 for the unapplied-changes question, 3 and 4 for the
    // reset question, and 2 and 4 for every other code.
    if (code == WarningCode(Warning::UnappliedQuestion)) {
        ok_ = LoadSkinButton(nullptr, this, u"WARN_POS", u"5", background_, light);
        discard_ = LoadSkinButton(nullptr, this, u"WARN_POS", u"6", background_, light);
        cancel_ = LoadSkinButton(nullptr, this, u"WARN_POS", u"7", background_, light);
    } else if (code == WarningCode(Warning::ResetQuestion)) {
        cancel_ = LoadSkinButton(nullptr, this, u"WARN_POS", u"4", background_, light);
        ok_ = LoadSkinButton(nullptr, this, u"WARN_POS", u"3", background_, light);
    } else {
        cancel_ = LoadSkinButton(nullptr, this, u"WARN_POS", u"4", background_, light);
        ok_ = LoadSkinButton(nullptr, this, u"WARN_POS", u"2", background_, light);
        // For a plain message, Cancel is still loaded and connected below, only not shown.
        cancel_->hide();
    }
    // Any notification of a button ends the window, whatever its kind.
    connect(ok_, &BitmapButton::clicked, this, &QDialog::accept);
    connect(ok_, &BitmapButton::doubleClicked, this, &QDialog::accept);
    // Close and Cancel both reject, so either gives kWarningCancel from Outcome.
    for (SkinButton* b : {close_, cancel_}) {
        connect(b, &BitmapButton::clicked, this, &QDialog::reject);
        connect(b, &BitmapButton::doubleClicked, this, &QDialog::reject);
    }
    // discard_ exists only for the unapplied-changes question.
    if (discard_) {
        connect(discard_, &BitmapButton::clicked, this, [this] { done(kWarningDiscard); });
        connect(discard_, &BitmapButton::doubleClicked, this, [this] { done(kWarningDiscard); });
    }
    AttachKeyboardPath(this, {.ok = [this] { accept(); }, .cancel = [this] { reject(); }});
    SetAccessibleSkinKey(this, u"WINDOW.warning");
    SetAccessibleRole(this, QAccessible::AlertMessage);
    setAccessibleDescription(MessageText());  // what a screen reader reads out
}

int WarningWindow::Outcome() const {
    // Discard is tested first: done(3) is neither Accepted (1) nor Rejected (0). Result 1 gives
    // kWarningOk, and any other result, Rejected included, gives kWarningCancel.
    if (result() == kWarningDiscard) {
        return kWarningDiscard;
    }
    return result() == QDialog::Accepted ? kWarningOk : kWarningCancel;
}

QString WarningWindow::MessageText() const {
    // With no given text, the key is the code in decimal digits; code 12 reads key "12" of
    // WARN_TEXT.
    QString text = !text_.isEmpty()
                       ? text_
                       : ToQString(SkinIni().GetString(u"WARN_TEXT", AsciiToUtf16(std::to_string(code_))));
    if (!detail_.isEmpty()) {
        // The detail follows the message after one line break.
        text += u'\n' + detail_;
    }
    return text;
}

QImage WarningWindow::RenderImage() const {
    QImage image = CreateDib32(width(), height());
    if (image.isNull()) {
        return image;
    }
    QPainter p(&image);
    if (!background_.isNull()) {
        p.drawImage(0, 0, background_);
    }
    DrawSkinImage(p, u"WARN_PIC", u"1", "skins\\DefaultPic\\");
    // Buttons are child widgets and are not painted into this image.
    p.setFont(SkinFont(19, 400));
    p.setPen(Qt::white);
    DrawMessage(p, MessageText());
    return image;
}

// The skin's rule places the message by its line breaks alone. A message that
// wraps onto more lines than that leaves room for is centred in the text box
// instead, in a smaller face when even the whole box cannot hold it, so no
// line is cut off.
void WarningWindow::DrawMessage(QPainter& p, const QString& message) const {
    QString text = ToQString(ExpandSkinLineBreaks(message.toStdU16String()));
    // Counted before the replacement below, which removes the pairs it counts.
    const int lines = int(text.count(QStringLiteral("\r\n"))) + 1;  // as the skin's rule counts them
    // Qt's drawText breaks lines at plain '\n'.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const SkinEntry entry = ReadSkinEntry(u"WARN_POS", u"12");
    const QRect box(entry.rect.left, entry.rect.top, entry.rect.Width(), entry.rect.Height());
    const auto wrappedHeight = [&] {
        return p.fontMetrics().boundingRect(box, Qt::AlignHCenter | Qt::TextWordWrap, text).height();
    };
    // The test asks whether the word-wrapped text fits between the top where the skin's rule would
    // start `lines` lines and the box bottom. If it does, the skin's own drawing is used with the
    // unconverted message.
    if (wrappedHeight() <= entry.rect.bottom - SkinTextTop(entry.rect, p.fontMetrics().height() * lines)) {
        DrawSkinText(p, u"WARN_POS", u"12", kDtCenter | kDtWordBreak, message.toStdU16String());
        return;
    }
    // Each pass measures with the current face before shrinking. Starting at 19, a text still too
    // tall at 14 is drawn at 13 without a further check.
    for (int size = 18; size >= 13 && wrappedHeight() > box.height(); --size) {
        p.setFont(SkinFont(size, 400));
    }
    // The fallback centres the text vertically as well as horizontally in the whole box.
    p.drawText(box, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap, text);
}

void WarningWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, RenderImage());
}

void WarningWindow::keyPressEvent(QKeyEvent* event) {
    // Return and Enter always accept, whichever buttons the window shows.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);  // Escape rejects
}

QString FailureMessage(FailureText which) {
    static constexpr const char16_t* kKeys[] = {
        u"ImportFailed",   u"ExportFailed",          u"ListNotSaved", u"ApplyFailed",
        u"RecoilNotSaved", u"StoreUnreadable",       u"EntryGone",    u"EntryGoneChooseAnother",
        u"MacroNotSaved",  u"EntryChangedElsewhere", u"HelperRefused"};
    // The table must have one key per enum value, so adding a FailureText without its key fails to
    // compile.
    static_assert(std::size(kKeys) == static_cast<size_t>(FailureText::HelperRefused) + 1);
    // The table is indexed by enum order, so keys must stay in the same order as the enumerators.
    return ToQString(SkinIni().GetString(u"WARN_TEXT", kKeys[static_cast<int>(which)]));
}

void ShowFailureMessage(QWidget* owner, const QString& text) {
    // exec blocks until a button, a key or the keyboard path ends the window.
    WarningWindow window(owner, text);
    window.exec();
}

bool AskQuestion(QWidget* owner, const QString& text, const QString& yes, const QString& no) {
    WarningWindow window(owner, text, yes, no);
    window.exec();
    // Cancel, close and Escape all give false.
    return window.Outcome() == kWarningOk;
}

QString QuestionCaption(std::u16string_view key) {
    return ToQString(SkinIni().GetString(u"WARN_TEXT", key));
}

int ShowWarning(QWidget* owner, int code) {
    WarningWindow window(owner, code);
    window.exec();
    return window.Outcome();
}

}  // namespace zv
