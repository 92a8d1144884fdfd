/*
 * Builds and runs the modal dialog that picks a macro with a repeat mode and count. The
 * constructor clamps the preset into choice_, lays out the skinned controls, and copies each
 * listed macro's stored repeat values into repeats_, parallel to the rows. List presses, the
 * repeat-mode menu and count-field keys all write into choice_. OK reads the field once more
 * before accepting, so Choice() holds the final answer.
 */
#include "ui/macros/MacroSelectWindow.h"

#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <span>

#include "core/appstate/AppState.h"
#include "core/buttons/FuncStrings.h"
#include "core/controls/MenuGeometry.h"
#include "core/macros/FieldText.h"
#include "core/macros/NameListRules.h"
#include "core/skin/SkinFile.h"
#include "core/skin/SkinRect.h"
#include "ui/controls/AccessibleSkin.h"
#include "ui/controls/ColorEdit.h"
#include "ui/controls/ControlMessages.h"
#include "ui/controls/KeyboardPath.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SkinButton.h"
#include "ui/controls/SkinButtonLoader.h"
#include "ui/controls/SkinListBox.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/SkinText.h"
#include "ui/skin/SkinWindow.h"

namespace zv {

namespace {

constexpr const char16_t* kPos = u"MACRO_SEL_POS";
constexpr const char16_t* kExtraPos = u"SEL_MACRO_POS";
// Repeat mode m is labelled by function string 96 + m. Mode 2, for example, uses code 98, and menu
// choices are mapped back the same way.
constexpr int kFirstRepeatCode = 96;
constexpr int kCountMode = 1;
constexpr SkinButtonOptions kButtonLook{.lightText = true};

void PlaceAt(QWidget* w, std::u16string_view section, std::u16string_view key) {
    const IntRect r = ReadSkinRect(section, key).rect;
    w->setGeometry(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
}

}  // namespace

MacroSelectWindow::MacroSelectWindow(const MacroStore& store, const SelectionPreset& preset, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), choice_(preset) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    choice_.repeatMode = std::clamp(choice_.repeatMode, 0, kMaxRepeatType);
    choice_.repeatCount = std::clamp(choice_.repeatCount, 0, kMaxRepeatTimes);
    background_ = LoadWindowBackground(u"Main3");
    // Without a skin background the window still opens, 520 by 560 and black, and takes its fixed
    // size from that picture.
    if (background_.isNull()) {
        background_ = CreateDib32(520, 560);
        background_.fill(Qt::black);
    }
    setFixedSize(PictureSize(background_));

    close_ = LoadSkinButton(nullptr, this, kPos, u"1", background_, kButtonLook);
    ok_ = LoadSkinButton(nullptr, this, kPos, u"2", background_, kButtonLook);
    cancel_ = LoadSkinButton(nullptr, this, kPos, u"3", background_, kButtonLook);
    repeatMode_ = LoadSkinButton(nullptr, this, kExtraPos, u"4", background_, kButtonLook);
    connect(ok_, &BitmapButton::clicked, this, &MacroSelectWindow::OnOk);
    connect(cancel_, &BitmapButton::clicked, this, &QDialog::reject);
    connect(close_, &BitmapButton::clicked, this, &QDialog::reject);
    connect(repeatMode_, &BitmapButton::clicked, this, &MacroSelectWindow::OpenRepeatMenu);

    count_ = new ColorEdit(this);
    PlaceAt(count_, kExtraPos, u"5");
    count_->SetColours(qRgb(255, 255, 255), qRgb(0, 0, 0));
    count_->SetFont(ToQString(SkinFontFace()), 19);
    count_->SetSignedDigitsOnly(true);
    count_->setText(QString::number(choice_.repeatCount));
    count_->installEventFilter(this);

    list_ = new SkinListBox(this);
    PlaceAt(list_, kPos, u"6");
    list_->SetTallItems();
    list_->SetWhiteText();
    list_->SetDarkStyle();
    // Only the first Count() entries are listed, and names and repeat values are both cut to that
    // length.
    const auto sections = std::span(store.sectionNumbers).first(size_t(store.Count()));
    for (const std::u16string& name :
         ListedNames(store.names, sections, GetFuncString(kMacroDefaultNameCode))) {
        list_->AddItem(ToQString(name));
    }
    repeats_.assign(store.repeats.begin(), store.repeats.begin() + store.Count());
    if (choice_.position >= 0 && choice_.position < list_->count()) {
        list_->SelectItem(choice_.position);
    } else {
        choice_.position = -1;  // nothing chosen: OK waits for a row
    }
    connect(list_, &SkinListBox::rowPressed, this, &MacroSelectWindow::OnRowChosen);
    SetAccessibleSkinKey(list_, u"MACRO_SEL_POS.6");
    SetAccessibleSkinKey(count_, u"SEL_MACRO_POS.5");
    AttachKeyboardPath(this, {.ok = [this] { OnOk(); }, .cancel = [this] { reject(); }});
    SetAccessibleSkinKey(this, u"WINDOW.macroSelect");
    SetAccessibleRole(this, QAccessible::Dialog);

    // Runs last, once the buttons and field exist: it sets the mode label and the field's enabled
    // state, then UpdateOk sets OK's state.
    SetRepeatMode(choice_.repeatMode);
    UpdateOk();
}

void MacroSelectWindow::OnRowChosen(int row) {
    // Only a different, known row loads its stored repeat values, so pressing the current row
    // again keeps what was typed. A stored mode other than counting shows count 1.
    if (row >= 0 && row < int(repeats_.size()) && row != choice_.position) {
        // Another macro: its own repeat values, as the editor stored them,
        // until the user changes them here.
        count_->setText(
            QString::number(repeats_[size_t(row)].type == kCountMode ? repeats_[size_t(row)].times : 1));
        ReadCountField();
        SetRepeatMode(std::clamp<int>(repeats_[size_t(row)].type, 0, kMaxRepeatType));
    }
    // A press below the rows arrives as -1, which clears the choice and disables OK.
    choice_.position = row >= 0 && row < list_->count() ? row : -1;
    UpdateOk();
}

void MacroSelectWindow::UpdateOk() {
    ok_->setEnabled(choice_.position >= 0);
}

MacroSelectWindow::~MacroSelectWindow() {
    CloseOpenPopupMenu();
}

PopupMenu* MacroSelectWindow::RepeatMenu() const {
    // menu_ counts only while it is still the popup registered as open.
    return menu_ && OpenPopupMenu() == menu_ ? menu_ : nullptr;
}

void MacroSelectWindow::SetRepeatMode(int mode) {
    choice_.repeatMode = mode;
    repeatMode_->SetText(ToQString(GetFuncString(uint32_t(kFirstRepeatCode + mode))), 0, -1);
    count_->setEnabled(mode == kCountMode);
}

void MacroSelectWindow::OpenRepeatMenu() {
    // The button toggles: if a popup was open, closing it is all this press does.
    if (CloseOpenPopupMenu()) {
        menu_ = nullptr;
        return;
    }
    const QRect r = repeatMode_->geometry();
    menu_ = CreateRepeatModeMenu(this, QPoint(r.left(), r.bottom() + 1));
    menu_->SetAboveBottom(r.top());
    connect(menu_, &PopupMenu::choiceMade, this, &MacroSelectWindow::OnMenuChoice);
    SetOpenPopupMenu(menu_);
    menu_->Show();
}

void MacroSelectWindow::OnMenuChoice(quint32, quint32 lParam) {
    // The chosen code sits in the upper 16 bits of lParam. Anything outside 96 to 96 +
    // kMaxRepeatType is ignored once the menu has closed.
    const int code = int(lParam >> 16);
    CloseOpenPopupMenu();
    menu_ = nullptr;
    if (code >= kFirstRepeatCode && code <= kFirstRepeatCode + kMaxRepeatType) {
        SetRepeatMode(code - kFirstRepeatCode);
    }
}

void MacroSelectWindow::ReadCountField() {
    // Only a value above kMaxRepeatTimes is written back to the field; the stored count is clamped
    // to 0..kMaxRepeatTimes either way.
    const int typed = ReadLeadingInt(count_->text().toStdU16String());
    if (typed > kMaxRepeatTimes) {
        count_->setText(QString::number(kMaxRepeatTimes));
    }
    choice_.repeatCount = std::clamp(typed, 0, kMaxRepeatTimes);
}

bool MacroSelectWindow::eventFilter(QObject* watched, QEvent* event) {
    // Both press and release queue a read. Passing the event on lets the field still handle the
    // key.
    if (watched == count_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        // The field's text changes after the press is handled; the release
        // reads the final text.
        QMetaObject::invokeMethod(this, &MacroSelectWindow::ReadCountField, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

void MacroSelectWindow::OnOk() {
    // OK can also arrive from the keyboard path with nothing chosen; that closes the window as a
    // cancel.
    if (choice_.position < 0) {
        reject();
        return;
    }
    // Reads the field directly, so the text as it stands is what OK answers even if a queued read
    // has not run yet.
    ReadCountField();
    accept();
}

QImage MacroSelectWindow::RenderBackground() const {
    // Draws on a copy so background_ stays bare; the skin text is laid on again at every paint.
    QImage image = background_.copy();
    QPainter p(&image);
    p.setPen(Qt::white);
    p.setFont(SkinFont(21, 400));
    DrawSkinText(p, kPos, u"11", kDtWordBreak);
    return image;
}

void MacroSelectWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, RenderBackground());
}

void MacroSelectWindow::mousePressEvent(QMouseEvent* event) {
    if (CloseOpenPopupMenu()) {
        menu_ = nullptr;
    }
    QDialog::mousePressEvent(event);
}

std::optional<SelectionPreset> RunMacroSelection(QWidget* owner, AppState& state,
                                                 const SelectionPreset& preset) {
    MacroSelectWindow window(state.macros, preset, owner);
    if (window.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return window.Choice();
}

}  // namespace zv
