#pragma once
// PreferencesWindow: the modal window behind the main window's preferences
// button. Its one setting is the language, chosen from a drop-down menu and
// shown at once as a preview.
//
// Contract with the caller (the main window):
//  - construct it with the current lan_id and a previewLanguage callback, then
//    exec(): 1 confirmed, 2 cancelled (Escape and close requests cancel too);
//  - on every language choice the window has already pointed the skin file at
//    the chosen language (SetSkinFile), rebuilt itself, and then calls
//    previewLanguage(n) so the caller rebuilds its own texts and pictures;
//  - after exec() the caller settles the language, whatever the result:
//        PreferencesWindow prefs(lan_id, [&](int n) { RebuildFromSkin(); }, this);
//        if (prefs.exec() == PreferencesWindow::kConfirmed && prefs.Language() != lan_id) lan_id =
//        prefs.Language(); SetSkinFile(SkinFileForLanguage(lan_id)); LoadSkinFontFace(); RebuildFromSkin();
//    so a cancel switches the whole interface back.
// Found by its title ("Qarv ZurideVizav_Preference"): the main window closes
// it on device arrival or removal and posts it 1322, which it accepts (1).

#include <QDialog>
#include <QImage>
#include <functional>

#include "platform/WindowDirectory.h"

namespace zv {

class SkinButton;

class PreferencesWindow : public QDialog, public MessageTarget {
    Q_OBJECT
  public:
    static constexpr int kConfirmed = 1;
    static constexpr int kCancelled = 2;

    PreferencesWindow(int language, std::function<void(int language)> previewLanguage,
                      QWidget* parent = nullptr);
    ~PreferencesWindow() override;

    int Language() const { return language_; }

    SkinButton* CancelButton() const { return cancel_; }
    SkinButton* ConfirmButton() const { return confirm_; }
    SkinButton* LanguageButton() const { return languageButton_; }

    int64_t OnWindowMessage(const Message& message) override;

    // The window's picture as it paints, without the buttons.
    QImage ComposeImage() const;

  public slots:
    void reject() override;
    void done(int result) override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void Build();
    void OpenMenu();
    void OnMenuChoice(quint32 wParam, quint32 lParam);

    int language_;
    std::function<void(int)> previewLanguage_;
    QImage background_;
    SkinButton* cancel_ = nullptr;
    SkinButton* confirm_ = nullptr;
    SkinButton* languageButton_ = nullptr;
};

}  // namespace zv
