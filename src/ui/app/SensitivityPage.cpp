/*
 * Runs the sensitivity page: the rectangles for the level cells, value texts, labels and poll-rate
 * labels are read from the skin's SENSITIVITY section, and the page builds sliders, two on/off
 * switch pairs and one button per level. Refresh and FollowProfile copy the current profile's
 * selected level and poll rate into the shared PageState, which Draw, DrawExtras and the slider
 * texts then read. A level button opens the resolution menu, and MenuChoice writes the chosen
 * value to that level. A level's colour cell, reached by the pointer or by the menu key on its
 * button, opens the colour dialog and stores the colour.
 */
#include "ui/app/SensitivityPage.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "core/lighting/LevelChoices.h"
#include "core/settings/SettingsFields.h"
#include "core/skin/SkinFile.h"
#include "ui/app/MainWindow.h"
#include "ui/controls/AccessibleSkin.h"
#include "ui/controls/KeyboardPath.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SkinButton.h"
#include "ui/controls/SkinSlider.h"
#include "ui/lighting/ColourPickerWindow.h"
#include "ui/lighting/LevelMenus.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/SkinText.h"

namespace zv {

using namespace room;

namespace {

// The code is clamped to the range of DPI_Value before it is turned into text, so an out-of-range
// stored value still gets a label.
QString ResolutionLabel(int32_t code) {
    return Q(ResolutionText(ProfileField("DPI_Value").Clamp(code)));
}

}  // namespace

SensitivityPage::SensitivityPage(RoomHost& host) : MainWindowPage(host, kPageSensitivity) {}

void SensitivityPage::ReadRectangles() {
    for (int i = 0; i < kLevelCount; ++i) {
        // A level's label rectangle and its button share skin key 11 + i, so the button sits over
        // its painted label.
        dpiLabelRects_[size_t(i)] = ReadRect(u"SENSITIVITY", Key(11 + i));
        dpiCellRects_[size_t(i)] = ReadRect(u"SENSITIVITY", Key(21 + i));
        dpiValueRects_[size_t(i)] = ReadRect(u"SENSITIVITY", Key(41 + i));
    }
    for (int i = 0; i < 4; ++i) {
        pollRateRects_[size_t(i)] = ReadRect(u"SENSITIVITY", Key(50 + i));
    }
    levelAreaRect_ = ReadRect(u"SENSITIVITY", u"18");
    rateAreaRect_ = ReadRect(u"SENSITIVITY", u"54");
}

void SensitivityPage::Build(bool first) {
    ReadRectangles();
    QWidget* parent = &host_.Surface();
    const QImage& page = host_.PageBackground();
    BuildSliders();
    accelOn_ = LoadButton(accelOn_, parent, u"SENSITIVITY", u"61", page);
    accelOff_ = LoadButton(accelOff_, parent, u"SENSITIVITY", u"62", page);
    scrollOn_ = LoadButton(scrollOn_, parent, u"SENSITIVITY", u"63", page);
    scrollOff_ = LoadButton(scrollOff_, parent, u"SENSITIVITY", u"64 ", page);
    for (int i = 0; i < kLevelCount; ++i) {
        SkinButton*& button = levelButtons_[size_t(i)];
        // Handlers and the event filter are attached only when the button is created. A button
        // that appears on a later rebuild gets them then, and one that already existed does not
        // get them twice.
        const bool created = !button;
        button = LoadButton(button, parent, u"SENSITIVITY", Key(11 + i), page);
        if (created && button) {  // a skin may leave a level without its button
            OnClick(button, [this, i] { OnLevelButton(i); });
            button->installEventFilter(this);  // the menu key: the level's colour
        }
    }
    if (SkinSlider* rate = Slider(kSliderPollRate)) {
        rate->SetValueText([](int value) { return Q(PollRateText(value)); });
    }
    if (SkinSlider* level = Slider(kSliderDpiLevel)) {
        level->SetValueText([this](int value) {
            // The slider value is clamped before indexing DPI_Value, and the shown number is
            // one-based. Value 2 reads "3: " followed by the label for DPI_Value[2].
            const int at = std::clamp(value, 0, kLevelCount - 1);
            return QStringLiteral("%1: %2").arg(value + 1).arg(ResolutionLabel(Current().DPI_Value[at]));
        });
    }
    if (first) {
        // The arrows walk the level buttons; Space or Enter opens the menu.
        SetArrowGroup(std::vector<QWidget*>(levelButtons_.begin(), levelButtons_.end()), false);
        OnSwitch(accelOn_, accelOff_, [this](bool on) { OnAcceleration(on); });
        OnSwitch(scrollOn_, scrollOff_, [this](bool on) { OnPageScroll(on); });
    }
}

void SensitivityPage::Recut() {
    const QImage& page = host_.PageBackground();
    for (SkinButton* b : levelButtons_) {
        room::Recut(b, page);
    }
    for (SkinButton* b : {accelOn_, accelOff_, scrollOn_, scrollOff_}) {
        room::Recut(b, page);
    }
    RecutSliders();
}

void SensitivityPage::FollowProfile() {
    const ProfileSettings& p = Current();
    PageState& pages = host_.Pages();
    // Both values are clamped to their field ranges, so a stored value out of range never becomes
    // the selected index.
    pages.selectedDpiLevel = ProfileField("DPI_Cur").Clamp(p.DPI_Cur);
    pages.shownPollRate = ProfileField("POLLRATE_VALUE").Clamp(p.POLLRATE_VALUE);
}

void SensitivityPage::Refresh() {
    RefreshSliders();
    FollowProfile();
    if (SkinSlider* scroll = Slider(kSliderScrollSpeed)) {
        // The scroll speed slider works only while page scrolling is off. OnPageScroll keeps the
        // same rule when the switch is flipped.
        scroll->setEnabled(Current().scroll_page == 0);
    }
    RefreshLevelLabels();
}

void SensitivityPage::RefreshLevelLabels() {
    // The level buttons lie over their labels: they carry the label as their
    // caption, white for the selected level and dark for the others.
    const ProfileSettings& p = Current();
    const int selected = host_.Pages().selectedDpiLevel;
    for (int i = 0; i < kLevelCount; ++i) {
        SkinButton* b = levelButtons_[size_t(i)];
        if (!b) {
            continue;
        }
        // The selected level gets a white caption and the others a dark one. The same colour goes
        // to every button state, so hovering or pressing does not change the caption.
        const QRgb colour = i == selected ? qRgb(255, 255, 255) : qRgb(54, 54, 54);
        b->normalColour = colour;
        b->hoverColour = colour;
        b->pressedColour = colour;
        b->secondColour = colour;
        b->SetFontHeight(kSmallFont);
        b->captionHalo = true;
        b->SetText(ResolutionLabel(p.DPI_Value[i]), 0, -1);
        b->update();
    }
}

void SensitivityPage::Show(bool shown) {
    const ProfileSettings& p = Current();
    ShowSliders(shown);
    // Each switch pair shows only the button that matches the profile's current value, and
    // Show(true) is called again after a flip so that the other button of the pair appears.
    SetShown(accelOn_, shown && p.mouse_enhance != 0);
    SetShown(accelOff_, shown && p.mouse_enhance == 0);
    SetShown(scrollOn_, shown && p.scroll_page != 0);
    SetShown(scrollOff_, shown && p.scroll_page == 0);
    for (SkinButton* b : levelButtons_) {
        SetShown(b, shown);
    }
}

void SensitivityPage::SliderMoved(SliderEffect effect) {
    if (effect == SliderEffect::Level) {
        RefreshLevelLabels();
        // Moving the level slider redraws the level area. Moving the rate slider redraws only the
        // rate area.
        host_.Redraw(ToQRect(levelAreaRect_));
    } else if (effect == SliderEffect::PollRate) {
        host_.Redraw(ToQRect(rateAreaRect_));
    }
}

void SensitivityPage::OnAcceleration(bool on) {
    Current().mouse_enhance = on ? 1 : 0;
    Show(true);
}

void SensitivityPage::OnPageScroll(bool on) {
    Current().scroll_page = on ? 1 : 0;
    if (SkinSlider* scroll = Slider(kSliderScrollSpeed)) {
        scroll->setEnabled(!on);
    }
    Show(true);
}

void SensitivityPage::OnLevelButton(int level) {
    if (!levelButtons_[size_t(level)]) {
        return;
    }
    // menuLevel_ remembers which button opened the menu until MenuChoice applies the choice.
    menuLevel_ = level;
    if (PopupMenu* menu = OpenResolutionMenu(&host_.Surface(), levelButtons_[size_t(level)])) {
        TakeChoices(menu);
    }
}

bool SensitivityPage::MenuChoice(int code, int /*subCode*/) {
    // Only codes 0 to 7 belong to the resolution menu. Any other code returns false.
    if (code < 0 || code > 7) {
        return false;
    }
    // The level whose value button opened the menu takes the value.
    PageState target = host_.Pages();
    if (menuLevel_ >= 0) {
        target.selectedDpiLevel = menuLevel_;
    }
    ApplyResolutionChoice(Current(), target, code);
    menuLevel_ = -1;
    RefreshLevelLabels();
    host_.Redraw(ToQRect(levelAreaRect_));
    return true;
}

void SensitivityPage::ShowDeviceLevel(int slot, int level) {
    // slot may be a profile other than the one shown. The value is written straight to that slot,
    // and the area is redrawn only while this page is visible.
    host_.State().copies.working.Profiles[slot].DPI_Cur = static_cast<int32_t>(level);
    PageState& pages = host_.Pages();
    pages.selectedDpiLevel = level;
    if (SkinSlider* slider = Slider(kSliderDpiLevel)) {
        slider->SetValue(pages.selectedDpiLevel);
    }
    RefreshLevelLabels();
    if (pages.page == kPageSensitivity) {
        host_.Redraw(ToQRect(levelAreaRect_));
    }
}

bool SensitivityPage::PointerPressed(const QPoint& at) {
    // LevelCellAt returns -1 outside every cell, and the press is then passed on.
    const int level = LevelCellAt(dpiCellRects_, Current(), at.x(), at.y());
    if (level < 0) {
        return false;
    }
    OnLevelCellClicked(level);
    return true;
}

bool SensitivityPage::eventFilter(QObject* watched, QEvent* event) {
    // Key presses are left to the base filter while the keyboard path is paused.
    if (event->type() != QEvent::KeyPress || KeyboardPathPaused(&host_.Surface())) {
        return MainWindowRoom::eventFilter(watched, event);
    }
    // The colour cell over a level answers only the pointer; from the
    // keyboard the menu key (or Shift+F10) on the level's button opens it.
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool menuKey =
        key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
    const auto at = std::find(levelButtons_.begin(), levelButtons_.end(), watched);
    if (!menuKey || at == levelButtons_.end()) {
        return MainWindowRoom::eventFilter(watched, event);
    }
    const int level = int(at - levelButtons_.begin());
    // The key is taken even for a level that is off, but no dialog opens for it, just as its cell
    // ignores the pointer.
    if (Current().DPI_Value[level] != 0) {  // an off level has no colour to choose, as its cell
        host_.BeginCommand(*at);
        OnLevelCellClicked(level);
    }
    return true;
}

void SensitivityPage::OnLevelCellClicked(int level) {
    ProfileSettings& p = Current();
    // The level's value is clamped before it indexes kResolutionTable, and the resolution looked
    // up there supplies the dialog's caption.
    const int resolution = kResolutionTable[ProfileField("DPI_Value").Clamp(p.DPI_Value[level])];
    const std::optional<uint32_t> chosen =
        host_.Dialogs().colour(&host_.Surface(), kPickerModeFree, ToQString(PickerCaption(resolution)),
                               uint32_t(p.DPI_Color[level]));
    if (chosen) {
        // Only the low 24 bits of the chosen colour are stored. The redraw area is one pixel wider
        // than the cell so that its frame is covered.
        Current().DPI_Color[level] = int32_t(*chosen & 0xFFFFFF);
        host_.Redraw(ToQRect(Inflated(dpiCellRects_[size_t(level)], 1)));
    }
}

void SensitivityPage::PointerMoved(const QPoint& at) {
    PageState& pages = host_.Pages();
    // While the pointer is near the cells, the hover level is looked up only when none is set.
    // Once the pointer leaves the cells' neighbourhood, PointerLeft clears it and redraws.
    if (NearLevelCells(dpiCellRects_, at.x(), at.y())) {
        if (pages.hoverDpiLevel == -1) {
            pages.hoverDpiLevel = LevelCellAt(dpiCellRects_, Current(), at.x(), at.y());
            if (pages.hoverDpiLevel != -1) {
                host_.Redraw(ToQRect(Inflated(levelAreaRect_, 2)));
            }
        }
    } else if (pages.hoverDpiLevel != -1) {
        PointerLeft();
    }
}

void SensitivityPage::PointerLeft() {
    PageState& pages = host_.Pages();
    if (pages.hoverDpiLevel != -1) {
        pages.hoverDpiLevel = -1;
        host_.Redraw(ToQRect(Inflated(levelAreaRect_, 2)));
    }
}

void SensitivityPage::Hidden() {
    // Clears the hover without redrawing, because the page is no longer shown.
    host_.Pages().hoverDpiLevel = -1;
}

void SensitivityPage::Draw(QPainter& p) const {
    const ProfileSettings& prof = Current();
    const PageState& pages = host_.Pages();
    p.fillRect(QRect(541, 253, 430, 3), QColor(77, 77, 77));
    p.setFont(SkinFont(kSmallFont));
    // Draws the page's fixed texts from the SENSITIVITY_TEXT section in this key order.
    for (const char16_t* key : {u"1", u"2", u"3", u"5", u"7", u"8", u"4", u"6"}) {
        DrawSkinText(p, u"SENSITIVITY_TEXT", key, kDtWordBreak);
    }
    for (int i = 0; i < kLevelCount; ++i) {
        DrawTextFlags(p, ToQRect(dpiValueRects_[size_t(i)]), ResolutionLabel(prof.DPI_Value[i]),
                      kDtCenter | kDtWordBreak);
    }
    for (int i = 0; i < kLevelCount; ++i) {
        DrawLabel(p, ToQRect(dpiLabelRects_[size_t(i)]), ResolutionLabel(prof.DPI_Value[i]),
                  LabelColour(i, pages.selectedDpiLevel), kDtCenter | kDtWordBreak);
    }
    for (int i = 0; i < 4; ++i) {
        // PollRateText(i) supplies the label of rate i, and the label matching shownPollRate gets
        // the selected colour.
        DrawLabel(p, ToQRect(pollRateRects_[size_t(i)]), Q(PollRateText(i)),
                  LabelColour(i, pages.shownPollRate), kDtCenter | kDtWordBreak);
    }
}

void SensitivityPage::DrawExtras(QPainter& p) const {
    const ProfileSettings& prof = Current();
    for (int i = 0; i < kLevelCount; ++i) {
        p.fillRect(ToQRect(dpiCellRects_[size_t(i)]), FromColourRef(uint32_t(prof.DPI_Color[i])));
    }
    const int hover = host_.Pages().hoverDpiLevel;
    // Only a level whose value is not 0 gets a hover frame, matching the levels whose colour can
    // be chosen.
    if (hover >= 0 && hover < kLevelCount && prof.DPI_Value[hover] != 0) {
        DrawCellFrame(p, dpiCellRects_[size_t(hover)]);
    }
}

}  // namespace zv
