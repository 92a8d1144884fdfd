#pragma once
// The two composed backgrounds of the main window: the page background (the
// window picture, the user's picture in the picture area, the two frames and
// the veil) that lies under every control, and the mouse background (the same
// with the mouse picture) for the controls placed over the mouse. Every
// control cuts its own background piece from one of them. What an earlier
// start composed, or the build, is kept (StartupPictureCache) and taken while
// none of the files they are made of changed.

#include <QImage>
#include <filesystem>
#include <future>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zv {

class MainWindowBackgrounds {
  public:
    // Takes the backgrounds an earlier start kept, or starts decoding the two
    // window-sized pictures on another thread for Recompose to take.
    void Start();
    // Composes both backgrounds (or takes the kept ones).
    void Recompose();
    // The picture is decoded only when the backgrounds are composed, not when
    // an earlier start kept them.
    void SetUserPicturePath(const std::filesystem::path& path);
    // Decodes the user's picture now (the built-in one when the file is
    // missing or not a readable picture).
    void LoadUserPicture(const std::filesystem::path& path);

    const QImage& Page() const { return pageBackground_; }
    const QImage& Mouse() const { return mouseBackground_; }

  private:
    // The window picture in the form the page background is composed on (a
    // black one in place of a missing picture).
    static QImage WindowPicture(QImage picture);
    // A picture of the default picture folder named by a skin entry.
    static std::filesystem::path SkinPicturePath(std::u16string_view section, std::u16string_view key);
    // The user's picture when the file exists, else the built-in one.
    std::filesystem::path UserPictureFile() const;
    // The files the two backgrounds are made of.
    std::vector<std::filesystem::path> BackgroundFiles() const;
    // Takes both backgrounds kept from these files by an earlier start or by
    // the build; false when they are not there.
    bool TakeKept(const std::vector<std::filesystem::path>& files);

    std::future<std::pair<QImage, QImage>> windowAndFrame_;
    std::filesystem::path userPicturePath_;
    bool userPictureLoaded_ = false;
    QImage userPicture_;  // decoded once per change, scaled to the picture area
    QImage pageBackground_;
    QImage mouseBackground_;
};

}  // namespace zv
