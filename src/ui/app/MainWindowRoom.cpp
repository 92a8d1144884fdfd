/*
 * Implements what all rooms and pages share, plus the room helpers. Clicks and slider moves first
 * go through the host's BeginCommand, then act on the current profile of the working copy. A page
 * keeps its sliders in a fixed array indexed by id minus kSliderMouseSpeed. BuildSliders creates
 * them or re-skins them, RecutSliders gives them a new background piece, and RefreshSliders writes
 * the profile's values onto them. While RefreshSliders runs, refreshing_ makes OnSliderValue drop
 * every slider request.
 */
#include "ui/app/MainWindowRoom.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "core/common/Text.h"
#include "core/skin/SkinFile.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SkinButton.h"
#include "ui/controls/SkinButtonLoader.h"
#include "ui/controls/SkinSlider.h"
#include "ui/skin/SkinText.h"

namespace zv {

// Parented to the host's surface widget, so Qt deletes the room along with that widget.
MainWindowRoom::MainWindowRoom(RoomHost& host) : QObject(&host.Surface()), host_(host) {}

void MainWindowRoom::OnClick(SkinButton* button, std::function<void()> run) {
    if (!button) {
        return;
    }
    // The room is the connection context, so the lambda is disconnected once the room is gone; the
    // host begins the command before `run` acts.
    connect(button, &BitmapButton::clicked, this, [this, button, run = std::move(run)] {
        host_.BeginCommand(button);
        run();
    });
}

void MainWindowRoom::OnSwitch(SkinButton* on, SkinButton* off, std::function<void(bool on)> set) {
    // Only the button of the current value shows, so a click on "on" means the value was true and
    // now turns false.
    OnClick(on, [set] { set(false); });
    OnClick(off, [set] { set(true); });
}

ProfileSettings& MainWindowRoom::Current() {
    MouseSettings& s = host_.State().copies.working;
    // An out-of-range index is clamped: -1 selects the first profile, anything past the end
    // selects the last.
    return s.Profiles[std::clamp(s.Current, 0, kProfileCount - 1)];
}

const ProfileSettings& MainWindowRoom::Current() const {
    const MouseSettings& s = host_.State().copies.working;
    return s.Profiles[std::clamp(s.Current, 0, kProfileCount - 1)];
}

MainWindowPage::MainWindowPage(RoomHost& host, int page) : MainWindowRoom(host), page_(page) {}

SkinSlider* MainWindowPage::Slider(int id) const {
    // Ids below kSliderMouseSpeed or past the array give nullptr rather than an out-of-bounds
    // read.
    const int index = id - kSliderMouseSpeed;
    return index >= 0 && index < static_cast<int>(sliders_.size()) ? sliders_[size_t(index)] : nullptr;
}

void MainWindowPage::BuildSliders() {
    for (const SliderRow& row : kMainSliders) {
        if (row.page != page_ || !room::HasEntry(row.section, row.key)) {
            continue;
        }
        // A reference to the slot, so the slider LoadSkinSlider returns replaces it; only a newly
        // created slider is connected, so rebuilds add no second handler.
        SkinSlider*& slider = sliders_[size_t(row.id - kSliderMouseSpeed)];
        const bool created = !slider;
        slider = LoadSkinSlider(slider, &host_.Surface(), row.id, row.section, row.key, row.minimum,
                                row.maximum, host_.PageBackground(), {.firstBuild = created});
        if (created) {
            connect(slider, &SkinSlider::valueRequested, this, [this](int value, int id) {
                // A slider is no name editor, so a null source lets the host commit a pending
                // rename.
                host_.BeginCommand(nullptr);
                OnSliderValue(value, id);
            });
        }
    }
}

void MainWindowPage::RecutSliders() {
    for (SkinSlider* slider : sliders_) {
        if (slider) {
            const QRect g = slider->geometry();
            // Edges are exclusive: a slider at x 10 with width 50 gives right 60.
            slider->SetBackground(host_.PageBackground(),
                                  {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
            slider->update();
        }
    }
}

void MainWindowPage::RefreshSliders() {
    const ProfileSettings& p = Current();
    refreshing_ = true;
    for (const SliderRow& row : kMainSliders) {
        if (SkinSlider* slider = row.page == page_ ? Slider(row.id) : nullptr) {
            // Stored values outside the row's range are clamped before being shown.
            slider->SetValue(std::clamp(SliderFieldValue(p, row.id), row.minimum, row.maximum));
        }
    }
    refreshing_ = false;
}

void MainWindowPage::ShowSliders(bool shown) {
    for (const SliderRow& row : kMainSliders) {
        if (row.page == page_) {
            // A slider whose skin entry is missing stays hidden even while the page shows.
            room::SetShown(Slider(row.id), shown && room::HasEntry(row.section, row.key));
        }
    }
}

void MainWindowPage::OnSliderValue(int value, int id) {
    if (refreshing_) {
        return;
    }
    ProfileSettings& p = Current();
    const std::optional<SliderEffect> effect = ApplySlider(p, host_.Pages(), id, value);
    if (!effect) {
        return;
    }
    if (SkinSlider* slider = Slider(id)) {
        // The slider is set back to the stored field value, which can differ from the value
        // requested.
        slider->SetValue(SliderFieldValue(p, id));
    }
    SliderMoved(*effect);
}

void MainWindowPage::TakeChoices(PopupMenu* menu) {
    connect(menu, &PopupMenu::choiceMade, this, [this](quint32 /*wParam*/, quint32 lParam) {
        CloseOpenPopupMenu();
        // lParam packs code in the high 16 bits and subCode in the low 16: 0x00030002 gives code
        // 3, subCode 2.
        MenuChoice(int(lParam >> 16), int(lParam & 0xFFFF));
    });
}

namespace room {

QRect ToQRect(const IntRect& r) {
    // Inverted rectangles become empty instead of having negative sizes.
    return QRect(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
}

IntRect ReadRect(std::u16string_view section, std::u16string_view key) {
    return ReadSkinRect(section, key).rect;
}

std::u16string Key(int n) {
    return Utf8ToUtf16(std::to_string(n));
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

bool HasEntry(std::u16string_view section, std::u16string_view key) {
    // An entry present but empty counts as missing.
    return !SkinIni().GetString(section, key).empty();
}

SkinButton* LoadButton(SkinButton* button, QWidget* parent, std::u16string_view section,
                       std::u16string_view key, const QImage& background, bool lightText) {
    if (!HasEntry(section, key)) {
        if (button) {
            button->hide();
        }
        return button;
    }
    return LoadSkinButton(button, parent, section, key, background,
                          {.lightText = lightText, .mainWindow = true});
}

void SetShown(QWidget* widget, bool shown) {
    if (widget) {
        widget->setVisible(shown);
    }
}

void Recut(SkinButton* button, const QImage& background) {
    if (button) {
        const QRect g = button->geometry();
        button->SetBackground(background, {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
        button->update();
    }
}

QColor FromColourRef(uint32_t c) {
    // Red sits in the low byte: 0x0000FF gives pure red.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

uint32_t ToColourRef(QRgb c) {
    return uint32_t(qRed(c)) | (uint32_t(qGreen(c)) << 8) | (uint32_t(qBlue(c)) << 16);
}

void DrawLabel(QPainter& p, const QRect& rect, const QString& text, uint32_t colour, unsigned flags) {
    // Alpha is forced opaque, since colour carries no alpha byte.
    const QRgb rgb = QRgb(0xFF000000 | colour);
    p.setPen(QColor(rgb));
    DrawTextWithHalo(p, rect, text, flags, HaloFor(rgb));
}

void DrawCellFrame(QPainter& p, const IntRect& cell) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 1));
    const QRect f = ToQRect(Inflated(cell, 1));
    // Grown by one pixel around the cell; shrinking the right and bottom edges by one keeps the
    // 1-pixel outline inside that rectangle.
    p.drawRoundedRect(f.adjusted(0, 0, -1, -1), 2, 2);
}

}  // namespace room

}  // namespace zv
