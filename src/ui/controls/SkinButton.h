#pragma once
// SkinButton: the button of every skinned window, built from a language-file
// entry by LoadSkinButton. Blends its pre-multiplied state picture over a copy
// of the parent's background, may show an icon set left of its caption, may be
// cut to a mask's outline, and can show a picture file instead of its state
// pictures (the profile pictures).

#include <QImage>
#include <QRegion>
#include <filesystem>
#include <span>

#include "ui/controls/BitmapButtonEx.h"

namespace zv {

class SkinButton : public BitmapButtonEx {
    Q_OBJECT
  public:
    explicit SkinButton(QWidget* parent = nullptr);

    // Captions drawn over a picture the user chose carry a halo so they read
    // on any picture (HaloFor their colour).
    bool captionHalo = false;

    // third = the list number (-1 none); a number moves the caption 40 px right.
    void SetText(const QString& text, int indent = 0, int third = -1) override;
    void SetBackground(const QImage& parentBackground, const IntRect& rect);
    void SetIcon(const QImage& normal, const QImage& over, const QImage& down, const IntRect& rect);
    // Cuts the button to the mask's outline; reports "error" when that fails.
    void SetRegionFromMask(const QImage& mask);
    void SetTextOffset(int x, int y);
    // Shows the picture file scaled inside a 4-pixel frame: blue when
    // highlighted (pressed, hover, checked), none at rest. mode 1 enables it.
    void SetPicture(const std::filesystem::path& path, int mode);
    void SetAltState(int value);

    int ListNumber() const { return listNumber_; }
    int PictureMode() const { return pictureMode_; }
    QImage Background() const { return background_.Part(); }
    bool HasIcon() const { return iconRect_.left >= 0; }

  signals:
    // Posted (queued): 0 when the wheel turned away from the user, else 1.
    void wheelScrolled(int request);

  protected:
    void Compose(QImage& target) const override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    int listNumber_ = -1;
    PictureCut background_;  // the part of the parent's background under the button
    int pictureMode_ = 0;
    PictureCut pictureHighlight_, picturePlain_;
    std::filesystem::path picturePath_;
    QImage icons_[3];  // normal, over, down
    IntRect iconRect_{-1, 0, 0, 0};
    int iconGap_ = 0;
    int textOffsetX_ = 0;
    int textOffsetY_ = 0;
    int altState_ = 0;
    QRegion region_;
};

// Among the buttons, checks the one that is `target` and unchecks the others;
// returns its index, or -1 with nothing changed when none is.
int SelectInGroup(std::span<SkinButton* const> buttons, const QWidget* target);

}  // namespace zv
