/*
 * A modal, frameless chooser for a recoil sequence, its loop mode and repeat count, with a
 * ShotColumnGrid that shows and edits the chosen sequence's shots. The list of stored sequences
 * hides its own scroll bar and is driven by a skinned one kept in step with it. Each change of row
 * or shot count first copies the grid texts into the model, then ShowModel recomposes painted_ and
 * relays the grid. Confirm writes through the model; Answer reports position, loop mode, repeat
 * count and id, and RunRecoilSelection returns that only when the window was accepted.
 */
#include "ui/recoil/RecoilSelectWindow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <span>

#include "core/appstate/AppState.h"
#include "core/buttons/FuncStrings.h"
#include "core/common/Text.h"
#include "core/controls/MenuGeometry.h"
#include "core/macros/NameListRules.h"
#include "core/settings/Log.h"
#include "core/skin/SkinFile.h"
#include "core/skin/SkinRect.h"
#include "ui/controls/AccessibleSkin.h"
#include "ui/controls/BitmapButton.h"
#include "ui/controls/ColorEdit.h"
#include "ui/controls/EntrySaveOutcome.h"
#include "ui/controls/KeyboardPath.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SkinButton.h"
#include "ui/controls/SkinButtonLoader.h"
#include "ui/controls/SkinListBox.h"
#include "ui/controls/SkinScrollBar.h"
#include "ui/controls/WarningWindow.h"
#include "ui/recoil/PressClosesMenu.h"
#include "ui/recoil/RecoilErrors.h"
#include "ui/recoil/RecoilPictures.h"
#include "ui/recoil/ShotColumnGrid.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/SkinText.h"

namespace zv {

namespace {

constexpr const char16_t* kPos = u"Pressuregun_Sel_Pos";
constexpr int kTextFontPixels = 19;
constexpr int kCountFontPixels = 19;
// These are function-string codes for the loop modes; the model stores a mode as its code minus
// kFirstLoopMode, so 0 to 3.
constexpr int kFirstLoopMode = 96, kLastLoopMode = 99;
// Only this mode enables the repeat count field.
constexpr int kLoopModeWithCount = 97;
constexpr QRgb kCountFieldBack = qRgb(0x11, 0x11, 0x11);

QRect ToQRect(const IntRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

}  // namespace

RecoilSelectWindow::RecoilSelectWindow(AppState& state, const SelectionPreset& preset, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), state_(state) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setModal(true);
    background_ = CachedWindowBackground(u"Main5");
    if (background_.isNull()) {
        background_ = CreateDib32(1, 1);
    }
    background_ = background_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    setFixedSize(PictureSize(background_));

    const SkinButtonOptions light{.lightText = true};
    close_ = LoadSkinButton(nullptr, this, kPos, u"1", background_, light);
    confirm_ = LoadSkinButton(nullptr, this, kPos, u"2", background_, light);
    cancel_ = LoadSkinButton(nullptr, this, kPos, u"3", background_, light);
    loopButton_ = LoadSkinButton(nullptr, this, kPos, u"4", background_, light);
    shotCountButton_ = LoadSkinButton(nullptr, this, kPos, u"39", background_, light);
    connect(close_, &BitmapButton::clicked, this, &QDialog::reject);
    connect(cancel_, &BitmapButton::clicked, this, &QDialog::reject);
    connect(confirm_, &BitmapButton::clicked, this, &RecoilSelectWindow::Confirm);
    connect(loopButton_, &BitmapButton::clicked, this, &RecoilSelectWindow::OpenLoopModeMenu);
    connect(shotCountButton_, &BitmapButton::clicked, this, &RecoilSelectWindow::OpenShotCountMenu);

    countField_ = new ColorEdit(this);
    countField_->SetColours(qRgb(255, 255, 255), kCountFieldBack);
    countField_->SetFont(ToQString(SkinFontFace()), kCountFontPixels);
    countField_->setAlignment(Qt::AlignCenter);
    countField_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), countField_));
    countField_->setGeometry(ToQRect(ReadSkinRect(kPos, u"5").rect));

    list_ = new SkinListBox(this);
    // Rows as tall as the macro selection's, so a name keeps clear of the
    // lines and of the outline of the chosen row.
    list_->SetTallItems();
    list_->SetWhiteText();
    list_->SetDarkStyle();
    // The list's own bar stays hidden; listBar_ is drawn in its place and drives it.
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QRect listRect = ToQRect(ReadSkinRect(kPos, u"6").rect);
    listBar_ = new SkinScrollBar(Qt::Vertical, this);
    listBar_->SetSprite(DefaultScrollBarSprite());
    // The list gives up the bar's width on the right. For example, a 300-pixel rect with a
    // 16-pixel cell leaves 284 pixels for the rows.
    list_->setGeometry(listRect.adjusted(0, 0, -listBar_->Cell(), 0));
    listBar_->setGeometry(listRect.right() + 1 - listBar_->Cell(), listRect.top(), listBar_->Cell(),
                          listRect.height());
    // Only the first Count() entries of ids are listed, in their stored order.
    const auto ids = std::span(state_.recoil.ids).first(size_t(state_.recoil.Count()));
    for (const std::u16string& name :
         ListedNames(state_.recoil.names, ids, GetFuncString(kRecoilDefaultNameCode))) {
        list_->AddItem(ToQString(name));
    }
    SetAccessibleSkinKey(list_, u"Pressuregun_Sel_Pos.6");
    SetAccessibleSkinKey(countField_, u"Pressuregun_Sel_Pos.5");
    SetAccessibleSkinKey(listBar_, u"SCROLLBAR");
    AttachKeyboardPath(this, {.ok = [this] { Confirm(); }, .cancel = [this] { reject(); }});
    SetAccessibleSkinKey(this, u"WINDOW.recoilSelect");
    SetAccessibleRole(this, QAccessible::Dialog);
    connect(list_, &SkinListBox::rowPressed, this, [this](int row) {
        // A negative row is ignored.
        if (row >= 0) {
            SelectPosition(row);
        }
    });
    // Both scrolling and range changes resync the skinned bar.
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, &RecoilSelectWindow::SyncScrollBar);
    connect(list_->verticalScrollBar(), &QScrollBar::rangeChanged, this, &RecoilSelectWindow::SyncScrollBar);
    connect(listBar_, &SkinScrollBar::scrollRequested, this, [this](int request, int position) {
        QScrollBar* bar = list_->verticalScrollBar();
        const int visible = bar->pageStep();
        // MenuTopAfterScroll turns the bar's request into a new top row for the list.
        bar->setValue(MenuTopAfterScroll(request, bar->value(), list_->count(), visible, position));
    });

    grid_ = std::make_unique<ShotColumnGrid>(this, kSelectionShotGrid);

    // Without a preset, or with one outside the list, the first entry; with
    // an empty list nothing is selected and confirming cancels.
    const int count = state_.recoil.Count();
    const int position = preset.position >= 0 && preset.position < count ? preset.position : 0;
    model_.listedIds.assign(state_.recoil.ids.begin(), state_.recoil.ids.begin() + count);
    model_.Open(state_.paths.bullet, position,
                std::clamp(preset.repeatMode, 0, kLastLoopMode - kFirstLoopMode), preset.repeatCount);
    if (count == 0) {
        // With an empty list, the position is forced to -1 after Open; Confirm and ChooseShotCount
        // treat that as nothing chosen.
        model_.position = -1;
    }
    loopButton_->SetText(ToQString(GetFuncString(uint32_t(kFirstLoopMode + model_.loopMode))), 0, -1);
    countField_->setText(QString::number(model_.repeatCount));
    // The field is enabled only when mode + 96 equals 97, which is mode 1.
    countField_->setEnabled(model_.loopMode + kFirstLoopMode == kLoopModeWithCount);
    if (model_.position >= 0) {
        list_->SelectItem(model_.position);
        // The list scrolls so that the preset row is visible.
        list_->scrollToItem(list_->item(model_.position));
    }
    ShowModel();
    // This runs after the items are added, so the bar's range covers the whole list.
    SyncScrollBar();

    new PressClosesMenu(this);
    if (owner) {
        const QPoint centre = owner->mapToGlobal(owner->rect().center());
        // The window is centred on its owner.
        move(centre - rect().center());
    }
}

SelectionPreset RecoilSelectWindow::Answer() const {
    // Fields are in SelectionPreset's order: position, loop mode, repeat count, id.
    return {model_.position, model_.loopMode, model_.repeatCount, model_.id};
}

void RecoilSelectWindow::Compose() {
    // A fresh copy each time, so the previous sequence's picture does not remain.
    painted_ = background_;
    QPainter p(&painted_);
    if (model_.id >= 0) {
        // Unlike in the editor, the key is the id itself: id 4 reads key "4".
        DrawCachedSkinImage(p, kPos, AsciiToUtf16(std::to_string(model_.id)), "skins\\DefaultPic\\");
    }
    p.setPen(Qt::white);
    p.setFont(SkinFont(kTextFontPixels));
    for (const char16_t* key : {u"13", u"14", u"15", u"16", u"17"}) {
        DrawSkinText(p, kPos, key, kDtWordBreak);
    }
}

void RecoilSelectWindow::ShowModel() {
    Compose();
    grid_->SetTexts(model_.fields);
    shotCountButton_->SetText(QString::number(model_.shotCount), 0, -1);
    grid_->Layout(model_.shotCount, painted_);
    update();
}

void RecoilSelectWindow::SyncScrollBar() {
    const QScrollBar* bar = list_->verticalScrollBar();
    const int count = list_->count();
    // The page is at least 1, even before the list has a size.
    const int visible = std::max(1, bar->pageStep());
    // The range is 0 to count-1, and an empty list gives 0 to 0.
    listBar_->SetScrollInfo({0, std::max(0, count - 1), visible, bar->value(), -1});
    // The bar is shown only when the list can actually scroll.
    listBar_->setVisible(bar->maximum() > 0);
}

void RecoilSelectWindow::SelectPosition(int position) {
    // Positions outside the list are ignored.
    if (position < 0 || position >= list_->count()) {
        return;
    }
    list_->SelectItem(position);
    // The grid's current texts go into the model before Select moves to the new position.
    model_.fields = grid_->Texts();
    model_.Select(position);
    ShowModel();
}

void RecoilSelectWindow::OpenShotCountMenu() {
    zv::OpenShotCountMenu(this, shotCountButton_, [this](int index) { ChooseShotCount(index); });
}

void RecoilSelectWindow::ChooseShotCount(int index) {
    CloseOpenPopupMenu();
    // With nothing chosen, the menu choice is dropped.
    if (model_.position < 0) {
        return;
    }
    model_.fields = grid_->Texts();
    model_.ChooseShotCount(index);
    ShowModel();
}

void RecoilSelectWindow::OpenLoopModeMenu() {
    const QRect button = loopButton_->geometry();
    PopupMenu* menu = CreateRepeatModeMenu(this, button.bottomLeft() + QPoint(0, 1));
    menu->SetAboveBottom(button.top());
    connect(menu, &PopupMenu::choiceMade, this,
            [this](quint32, quint32 lParam) { ChooseLoopMode(static_cast<int>(lParam >> 16)); });
    // Registering the menu as the open one lets CloseOpenPopupMenu and PressClosesMenu find it.
    SetOpenPopupMenu(menu);
    menu->Show();
}

void RecoilSelectWindow::ChooseLoopMode(int code) {
    CloseOpenPopupMenu();
    // Codes outside 96..99 are ignored.
    if (code < kFirstLoopMode || code > kLastLoopMode) {
        return;
    }
    // The model's answer says whether the new mode uses the repeat count.
    countField_->setEnabled(model_.ChooseLoopMode(code));
    loopButton_->SetText(ToQString(GetFuncString(uint32_t(code))), 0, -1);
}

void RecoilSelectWindow::Confirm() {
    CloseOpenPopupMenu();
    // With an empty list nothing is selected, so confirming cancels.
    if (model_.position < 0) {
        reject();
        return;
    }
    model_.fields = grid_->Texts();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The count text is handed over as typed; the model checks it.
    const EntrySave written = model_.Confirm(countField_->text().toStdU16String());
    QGuiApplication::restoreOverrideCursor();
    // A sequence another writer deleted meanwhile is never written back as
    // a section the index does not list, nor handed to the button as
    // another one: it is kept as a new sequence, or nothing is chosen.
    const SaveEnd end = EndEntrySave(
        this, written, [this] { return model_.SaveAsNew(); }, FailureText::RecoilNotSaved,
        ToQString(model_.name), ReportRecoilError);
    if (end == SaveEnd::StayOpen) {
        return;
    }
    if (end == SaveEnd::Discarded) {
        reject();
        return;
    }
    // The model now holds what Answer returns.
    accept();
}

void RecoilSelectWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, painted_);
}

void RecoilSelectWindow::keyPressEvent(QKeyEvent* event) {
    // Unlike in the editor, Enter confirms here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        Confirm();
        return;
    }
    QDialog::keyPressEvent(event);  // Escape cancels
}

std::optional<SelectionPreset> RunRecoilSelection(QWidget* owner, AppState& state,
                                                  const SelectionPreset& preset) {
    RecoilSelectWindow window(state, preset, owner);
    // Any result other than Accepted, including a Discarded save, gives no answer.
    if (window.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return window.Answer();
}

RecoilSelectWindow::~RecoilSelectWindow() = default;

}  // namespace zv
