/*
 * Paints a skinned button by layering into a target image: the saved piece of the parent's
 * background, then the state picture (or a picture file shown in its place), then the caption,
 * then one of three icon pictures. The setters store their inputs and call update(), so the next
 * Compose draws with them. A wheel turn becomes a queued wheelScrolled signal. SelectInGroup
 * checks one button of a group and unchecks the rest.
 */
#include "ui/controls/SkinButton.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWheelEvent>

#include "ui/skin/SkinError.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/SkinText.h"

namespace zv {

SkinButton::SkinButton(QWidget* parent) : BitmapButtonEx(parent) {}

void SkinButton::SetText(const QString& text, int indent, int third) {
    // Returns early when text, indent and list number all match, so a repeated call costs no
    // repaint.
    if (text == text_ && indent == textIndent_ && third == listNumber_) {
        return;
    }
    text_ = text;
    textIndent_ = indent;
    listNumber_ = third;
    update();
}

void SkinButton::SetBackground(const QImage& parentBackground, const IntRect& rect) {
    background_ = CutBitmapRect(parentBackground, rect);
    update();
}

void SkinButton::SetIcon(const QImage& normal, const QImage& over, const QImage& down, const IntRect& rect) {
    // The icons are copied from each picture's top-left corner at the rect's size; the rect's
    // position is kept in iconRect_ and used only where the icon is drawn.
    const IntRect size{0, 0, rect.Width(), rect.Height()};
    icons_[0] = CopyBitmapRect(normal, size);
    icons_[1] = CopyBitmapRect(over, size);
    icons_[2] = CopyBitmapRect(down, size);
    iconRect_ = rect;
    iconGap_ = 0;
    update();
}

void SkinButton::SetRegionFromMask(const QImage& mask) {
    const std::optional<QRegion> region = RegionFromMask(mask);
    if (!region || region->isEmpty()) {
        ReportSkinError(this);
        return;
    }
    region_ = *region;
    setMask(region_);
    update();
}

void SkinButton::SetTextOffset(int x, int y) {
    textOffsetX_ = x;
    textOffsetY_ = y;
}

void SkinButton::SetPicture(const std::filesystem::path& path, int mode) {
    pictureMode_ = mode;
    picturePath_ = path;
    // Made only for the part of the button inside its window: a button a skin
    // entry with absurd numbers places (mostly) outside holds no pictures the
    // size of its entry.
    QRect shown = rect();
    // Example: a 200x50 button at x=-150 in a 400x300 window gives shown = 50x50 starting at x=150
    // in button coordinates. A window with an empty size leaves shown as the whole button.
    if (const QWidget* window = parentWidget(); window && !window->size().isEmpty()) {
        shown &= window->rect().translated(-pos());
    }
    for (PictureCut* cut : {&pictureHighlight_, &picturePlain_}) {
        // Both cuts are made at the clipped size but keep the button's full size and the offset
        // where the clip starts.
        cut->image = CreateDib32(shown.width(), shown.height());
        cut->part = cut->image.rect();
        cut->at = shown.topLeft();
        cut->size = size();
    }
    const QImage picture = LoadAlphaImage(path);
    // The picture's box is the button inset 4 px on every side: a 100x60 button gives 92x52 at
    // (4,4); a button 8 px or smaller in either direction gets no picture.
    const QRect inner(4, 4, width() - 8, height() - 8);
    if (!pictureHighlight_.image.isNull()) {
        pictureHighlight_.image.fill(QColor(3, 79, 154, 254));
        if (!picture.isNull() && inner.isValid()) {
            for (QImage* target : {&pictureHighlight_.image, &picturePlain_.image}) {
                QPainter p(target);
                // Translating by -shown.topLeft lets the drawing use button coordinates inside the
                // clipped image.
                p.translate(-shown.topLeft());
                p.drawImage(inner, picture);
            }
        }
    }
    update();
}

void SkinButton::SetAltState(int value) {
    altState_ = value;
    update();
}

void SkinButton::Compose(QImage& target) const {
    {
        QPainter p(&target);
        // Source mode replaces pixels instead of blending; when the saved background does not
        // cover the whole target, the target is first cleared to transparent so no stale pixels
        // remain.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        if (!background_.IsNull()) {
            if (!QRect(background_.at, background_.LogicalPart()).contains(LogicalRect(target))) {
                p.fillRect(target.rect(), Qt::transparent);
            }
            DrawPictureCut(p, QPoint(0, 0), background_);
        }
    }
    const ButtonLook look = SkinButtonLook(State(), pictureMode_, altState_);
    // The look names which picture to draw; the two picture-file looks take the cuts made by
    // SetPicture, every other look comes from Kept.
    const PictureCut* picture = &Kept(look.picture);
    if (look.picture == ButtonPicture::PictureHighlight) {
        picture = &pictureHighlight_;
    } else if (look.picture == ButtonPicture::PicturePlain) {
        picture = &picturePlain_;
    }
    DrawPicture(target, *picture, true);
    if (text_.isEmpty()) {
        return;
    }
    QPainter p(&target);
    p.setPen(QColor::fromRgb(CaptionRgb(look.colour)));
    const QFont font = SkinFont(fontHeight_, fontWeight_);
    p.setFont(font);
    const int textHeight = QFontMetrics(font).height();
    QRect r;
    // Example: a 16 px icon, text offset 4 and gap 0 put the caption at x=20. A 40 px button with
    // an 18 px font gives top 11 plus the vertical offset.
    const int left = HasIcon() ? iconRect_.Width() + textOffsetX_ + iconGap_ : textOffsetX_;
    const int top = (height() - textHeight) / 2 + textOffsetY_;
    r.setCoords(left, top, width() - 1, top + textHeight - 1);
    if (listNumber_ != -1) {
        r.translate(40, 0);
    }
    // Alignment 8 puts the caption in a band ending 12 px above the bottom: height 60 with an 18
    // px font gives rows 30 to 47.
    unsigned flags = 0x8026;
    if (textAlign_ == 1) {
        flags = 0x8025;
    } else if (textAlign_ == 0) {
        flags = 0x8024;
    } else if (textAlign_ == 8) {
        r.setBottom(height() - 12 - 1);
        r.setTop(height() - 12 - textHeight);
        flags = 0x802D;
    }
    if (captionHalo) {
        DrawTextWithHalo(p, r, text_, flags, HaloFor(CaptionRgb(look.colour)));
    } else {
        DrawTextFlags(p, r, text_, flags);
    }
    if (HasIcon()) {
        const QImage& icon = icons_[look.icon == IconPicture::Over   ? 1
                                    : look.icon == IconPicture::Down ? 2
                                                                     : 0];
        if (!icon.isNull()) {
            p.drawImage(QPoint(iconRect_.left, iconRect_.top), icon);
        }
    }
}

void SkinButton::wheelEvent(QWheelEvent* event) {
    // A turn away from the user (positive y) gives 0, any other turn gives 1.
    const int request = event->angleDelta().y() > 0 ? 0 : 1;
    QMetaObject::invokeMethod(
        this, [this, request] { emit wheelScrolled(request); }, Qt::QueuedConnection);
    event->accept();
}

int SelectInGroup(std::span<SkinButton* const> buttons, const QWidget* target) {
    // The first matching entry wins and null entries are skipped. When target is absent, no check
    // state changes.
    int found = -1;
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i] && buttons[i] == target) {
            found = int(i);
            break;
        }
    }
    if (found < 0) {
        return -1;
    }
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i]) {
            buttons[i]->SetCheck(int(i) == found);
        }
    }
    return found;
}

}  // namespace zv
