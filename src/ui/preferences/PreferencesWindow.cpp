/*
 * A frameless modal dialog for choosing the interface language from a popup menu, with each choice
 * previewed at once. Build loads the skinned background and the three buttons, reusing the
 * existing button objects so it can run again after every language change. OnMenuChoice points the
 * skin file and font face at the new language, rebuilds, and then calls the preview callback.
 * Every exit goes through done, which closes any open popup menu before the dialog ends. Painting
 * composes the background and the skin texts into a fresh image each time.
 */
#include "ui/preferences/PreferencesWindow.h"

#include <QPainter>

#include "core/lighting/LevelChoices.h"
#include "core/skin/SkinFile.h"
#include "platform/WindowMessages.h"
#include "ui/controls/AccessibleSkin.h"
#include "ui/controls/KeyboardPath.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SkinButton.h"
#include "ui/controls/SkinButtonLoader.h"
#include "ui/lighting/LevelMenus.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/SkinText.h"
#include "ui/skin/SkinWindow.h"

namespace zv {

PreferencesWindow::PreferencesWindow(int language, std::function<void(int)> previewLanguage, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      language_(language),
      previewLanguage_(std::move(previewLanguage)) {
    setWindowTitle(QString::fromLatin1(kPreferenceWindowTitle));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Build must run before the connects below, because it creates the three buttons they use.
    Build();
    connect(confirm_, &BitmapButton::clicked, this, [this] { done(kConfirmed); });
    connect(cancel_, &BitmapButton::clicked, this, &PreferencesWindow::reject);
    connect(languageButton_, &BitmapButton::clicked, this, &PreferencesWindow::OpenMenu);
    // Keyboard OK and cancel take the same paths as the two buttons, so they also end through
    // done.
    AttachKeyboardPath(this, {.ok = [this] { done(kConfirmed); }, .cancel = [this] { reject(); }});
    SetAccessibleSkinKey(this, u"WINDOW.preferences");
    SetAccessibleRole(this, QAccessible::Dialog);
    SetAccessibleSkinKey(languageButton_, u"OPTION_POS.3");
}

PreferencesWindow::~PreferencesWindow() {
    // A menu it hosts must not outlive it as the open one.
    if (PopupMenu* menu = OpenPopupMenu(); menu && menu->parentWidget() == this) {
        CloseOpenPopupMenu();
    }
}

// Creates the buttons the first time and re-skins the same ones afterwards, so
// a language change never leaves twins behind.
void PreferencesWindow::Build() {
    background_ = LoadWindowBackground(u"Main4");
    // The window takes the exact size of the background picture.
    FixWindowSize(this, PictureSize(background_));
    const SkinButtonOptions light{.lightText = true};
    // The current pointer is passed back in (null on the first call) so a rebuild re-skins the
    // same button.
    cancel_ = LoadSkinButton(cancel_, this, u"OPTION_POS", u"1", background_, light);
    confirm_ = LoadSkinButton(confirm_, this, u"OPTION_POS", u"2", background_, light);
    languageButton_ = LoadSkinButton(languageButton_, this, u"OPTION_POS", u"3", background_, light);
    // The button's caption is the function string at kFirstLanguageCode plus the language index.
    languageButton_->SetText(ToQString(GetFuncString(uint32_t(kFirstLanguageCode + language_))), 0, -1);
    update();
}

void PreferencesWindow::OpenMenu() {
    // The menu may fail to open; only an opened menu is wired to OnMenuChoice.
    if (PopupMenu* menu = OpenLanguageMenu(this, languageButton_)) {
        connect(menu, &PopupMenu::choiceMade, this, &PreferencesWindow::OnMenuChoice);
    }
}

void PreferencesWindow::OnMenuChoice(quint32, quint32 lParam) {
    CloseOpenPopupMenu();
    // The chosen code is in the high 16 bits of lParam; an empty result leaves the language and
    // the skin untouched.
    const std::optional<int32_t> chosen = LanguageFromChoice(int32_t(lParam >> 16), language_);
    if (!chosen) {
        return;
    }
    language_ = *chosen;
    // The skin file and font face must point at the new language before Build reloads pictures and
    // texts, and before the caller rebuilds its own.
    SetSkinFile(SkinFileForLanguage(language_));
    LoadSkinFontFace();
    Build();
    // The callback may be empty, in which case only this window changes.
    if (previewLanguage_) {
        previewLanguage_(language_);
    }
}

// Returns 1 only for kWmOsdSwitch and 0 for every other message.
int64_t PreferencesWindow::OnWindowMessage(const Message& message) {
    // The display switch is the main window's business; this window only
    // acknowledges it.
    return message.id == kWmOsdSwitch ? 1 : 0;
}

void PreferencesWindow::reject() {
    // Ends with kCancelled (2) rather than QDialog::Rejected, so exec reports 2 for Escape and
    // close requests too.
    done(kCancelled);
}

void PreferencesWindow::done(int result) {
    // The menu is closed first so that none stays open after exec returns.
    CloseOpenPopupMenu();
    QDialog::done(result);
}

void PreferencesWindow::mousePressEvent(QMouseEvent* event) {
    // A click anywhere in the window closes an open menu.
    CloseOpenPopupMenu();
    QDialog::mousePressEvent(event);
}

QImage PreferencesWindow::ComposeImage() const {
    QImage image = BackBufferOver(size(), background_);
    // When no back buffer can be made, the null image is returned and nothing is drawn.
    if (image.isNull()) {
        return image;
    }
    QPainter p(&image);
    p.setFont(SkinFont(19, 400));
    p.setPen(Qt::white);
    // Texts 1 to 3 wrap at word breaks and end with an ellipsis; text 4 uses the same flags plus
    // right alignment.
    const unsigned wrapped = kDtWordBreak | kDtEditControl | kDtEndEllipsis;
    for (const char16_t* key : {u"1", u"2", u"3"}) {
        DrawSkinText(p, u"OPTION_POS_TEXT", key, wrapped);
    }
    DrawSkinText(p, u"OPTION_POS_TEXT", u"4", wrapped | kDtRight);
    return image;
}

void PreferencesWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The image is recomposed on every paint, so a rebuilt background shows on the next update.
    p.drawImage(0, 0, ComposeImage());
}

}  // namespace zv
