/*
 * Runs the lighting page: it reads its rectangles from the skin, builds or re-cuts its buttons,
 * swatches and red/green/blue edits, and writes clicks, menu choices, typing and picks into the
 * current profile's lighting fields. Refresh works out host_.Pages().lightingMode from the
 * profile, and Show, Draw and DrawExtras read that mode, so the mode must be set before they run.
 * Typed colour reaches the profile only by the path KeyReleased, colourTimer_, OnColourEditTimer,
 * TakeTypedColour, and only while colourEditsDirty_ is set. Draw paints the skin pictures and
 * captions, and DrawExtras paints the preview colour and the cycle cells on top.
 */
#include "ui/app/LightingPage.h"

#include <QCursor>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "core/appstate/FileDialogs.h"
#include "core/buttons/FuncStrings.h"
#include "core/common/Text.h"
#include "core/controls/Clock.h"
#include "core/ipc/Messages.h"
#include "core/profiles/ProfileTransfer.h"
#include "core/settings/DataPaths.h"
#include "core/settings/SettingsFields.h"
#include "core/skin/SkinFile.h"
#include "platform/HelperLink.h"
#include "ui/app/MainWindow.h"
#include "ui/controls/AccessibleSkin.h"
#include "ui/controls/ColorEdit.h"
#include "ui/controls/ColorSwatchButton.h"
#include "ui/controls/KeyboardPath.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SkinButton.h"
#include "ui/controls/SkinSlider.h"
#include "ui/controls/WarningWindow.h"
#include "ui/lighting/LevelMenus.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/SkinText.h"

namespace zv {

using namespace room;

// Only code 0 is looked up, under LiftOff in LIGHT_TEXT, with LiftText(0) as the fallback when the
// skin lacks it; codes 1..3 come straight from LiftText.
QString LiftLabel(int code) {
    // The heights are numbers; the word for "off" is the language's.
    if (code == 0) {
        return ToQString(SkinIni().GetString(u"LIGHT_TEXT", u"LiftOff", AsciiToUtf16(LiftText(0))));
    }
    return Q(LiftText(code));
}

LightingPage::LightingPage(RoomHost& host) : MainWindowPage(host, kPageLighting) {
    // Single-shot because OnColourEditTimer re-arms it itself for whatever time is left, so at
    // most one expiry is pending.
    colourTimer_.setSingleShot(true);
    connect(&colourTimer_, &QTimer::timeout, this, &LightingPage::OnColourEditTimer);
}

void LightingPage::ReadRectangles() {
    // Cell i reads key 51+i, so the cells use keys 51 up to 50+kLevelCount.
    for (int i = 0; i < kLevelCount; ++i) {
        lightCellRects_[size_t(i)] = ReadRect(u"LIGHT", Key(51 + i));
    }
    // The lift-off labels stay within the slider's span: the outer ones are
    // cut at its ends (and drawn against them) rather than running past.
    const IntRect slider = ReadRect(u"LIGHT", u"12");
    for (int i = 0; i < 4; ++i) {
        IntRect& r = liftRects_[size_t(i)];
        r = ReadRect(u"Light", Key(59 + i));
        // Example: with the slider at 100..300, a label at 80..140 becomes 100..140. A label
        // wholly left of the slider (40..90) is untouched, and a zero-width slider (no entry)
        // turns clipping off.
        if (slider.Width() > 0 && r.left < slider.left && r.right > slider.left) {
            r.left = slider.left;
        }
        if (slider.Width() > 0 && r.right > slider.right && r.left < slider.right) {
            r.right = slider.right;
        }
    }
    lightPreviewRect_ = ReadRect(u"LIGHT", u"11");
    colourPickerRect_ = ReadRect(u"LIGHT_PIC", u"1");
    liftAreaRect_ = ReadRect(u"Light", u"63");
}

// Runs with first true once and again on each reskin, so every connection below is made only for a
// newly created control.
void LightingPage::Build(bool first) {
    ReadRectangles();
    QWidget* parent = &host_.Surface();
    const QImage& page = host_.PageBackground();
    BuildSliders();
    for (int i = 0; i < kSwatchCount; ++i) {
        ColorSwatchButton*& swatch = swatches_[size_t(i)];
        const bool created = !swatch;
        // A swatch with no skin entry is skipped and keeps the pointer it had, which is null if it
        // was never built.
        if (!HasEntry(u"LIGHT", Key(21 + i))) {
            continue;
        }
        // Their pictures are cut later (CutSwatchPictures).
        swatch = LoadSkinSwatch(swatch, parent, u"LIGHT", Key(21 + i), page, {.firstBuild = false});
        if (created) {
            connect(swatch, &SwatchButtonBase::clicked, this, [this, i] {
                host_.BeginCommand(swatches_[size_t(i)]);
                OnSwatch(i);
            });
        }
    }
    if (first) {
        // Up and Down move a row of the grid, as wide as the skin lays it out.
        int columns = 0;
        for (const ColorSwatchButton* swatch : swatches_) {
            columns += swatch && swatches_[0] && swatch->y() == swatches_[0]->y() ? 1 : 0;
        }
        SetArrowGroup(std::vector<QWidget*>(swatches_.begin(), swatches_.end()), true, columns);
    }
    // Read before LoadButton, which may return a new object, so the click is connected once for
    // each new button.
    const bool newEffectButton = !effectButton_;
    effectButton_ = LoadButton(effectButton_, parent, u"LIGHT", u"6 ", page);
    cycleOn_ = LoadButton(cycleOn_, parent, u"LIGHT", u"7", page);
    cycleOff_ = LoadButton(cycleOff_, parent, u"LIGHT", u"8", page);
    resetButton_ = LoadButton(resetButton_, parent, u"LIGHT", u"9", page);
    backgroundButton_ = LoadButton(backgroundButton_, parent, u"LIGHT", u"10", page);
    for (int part = 0; part < 3; ++part) {
        ColorEdit*& edit = colourEdits_[size_t(part)];
        if (!edit) {
            edit = new ColorEdit(parent);
            // Digits only and at most 3 characters, so each edit holds 0..999 before parsing.
            edit->SetAccepted(EditChars::Digits);
            edit->SetMaxUnits(3);
            edit->setAlignment(Qt::AlignCenter);
            edit->setFocusPolicy(Qt::ClickFocus);
            edit->SetColours(qRgb(255, 255, 255), qRgb(41, 41, 41));
            connect(edit, &QLineEdit::textEdited, this, [this] { colourEditsDirty_ = true; });
        }
        MakeTabStop(edit);  // out of Qt's chain (ClickFocus): no caret when the window opens
        SetAccessibleSkinKey(edit, u"LIGHT." + Key(3 + part));
        edit->SetFont(QString(), kSmallFont);
        edit->setGeometry(ToQRect(ReadRect(u"LIGHT", Key(3 + part))));
    }
    // These handlers are connected on the first build only.
    if (first) {
        OnSwitch(cycleOn_, cycleOff_, [this](bool on) { OnColourCycle(on); });
        OnClick(resetButton_, [this] { OnReset(); });
        OnClick(backgroundButton_, [this] { OnBackground(); });
    }
    if (newEffectButton) {
        OnClick(effectButton_, [this] { OnEffectButton(); });
    }
}

void LightingPage::Recut() {
    const QImage& page = host_.PageBackground();
    for (SkinButton* b : {effectButton_, cycleOn_, cycleOff_, resetButton_, backgroundButton_}) {
        room::Recut(b, page);
    }
    RecutSliders();
    for (ColorSwatchButton* swatch : swatches_) {
        if (swatch) {
            const QRect g = swatch->geometry();
            // Turns the geometry into left, top, right, bottom: (10,20) with size 30x30 gives
            // {10,20,40,50}.
            swatch->SetSwatchBackground(page,
                                        {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()});
            swatch->update();
        }
    }
}

void LightingPage::CutSwatchPictures() {
    // Called both from Show(true) and from MainWindow::FinishStartup; the flag makes only the
    // first call cut the pictures.
    if (swatchPicturesCut_) {
        return;
    }
    swatchPicturesCut_ = true;
    const PictureLoadBatch batch;  // the template is decoded once for all of them
    for (int i = 0; i < kSwatchCount; ++i) {
        if (swatches_[size_t(i)] && HasEntry(u"LIGHT", Key(21 + i))) {
            LoadSkinSwatch(swatches_[size_t(i)], &host_.Surface(), u"LIGHT", Key(21 + i),
                           host_.PageBackground(), {.firstBuild = true});
        }
    }
    // The freshly cut pictures carry no palette colour yet, so they are tinted again.
    TintSwatches();
}

void LightingPage::Refresh() {
    RefreshSliders();
    RefreshLightingControls();
}

void LightingPage::RefreshLightingControls() {
    ProfileSettings& p = Current();
    PageState& pages = host_.Pages();
    // The mode is 0 whenever lighting is off or brightness is 0, whatever the effect type is.
    pages.lightingMode = p.Enable_light && p.light_bright > 0 ? LightingModeFor(p.light_type) : 0;
    if (effectButton_) {
        // The caption is function string 64+type, with the type clamped to 0..15; type 3 reads
        // string 67. This matches the 64..79 codes that MenuChoice accepts.
        effectButton_->SetText(ToQString(GetFuncString(uint32_t(64 + std::clamp(p.light_type, 0, 15)))), 0,
                               -1);
    }
    if (pages.lightingMode == 2) {
        // In mode 2 the framed cycle cell follows the profile, clamped to the field's range.
        pages.selectedLightCell = ProfileField("light_bright_colorID").Clamp(p.light_bright_colorID);
    }
    RefreshColourEdits();
    TintSwatches();
}

void LightingPage::RefreshColourEdits(bool evenWhileTyping) {
    const uint32_t c = uint32_t(PreviewColour(Current(), host_.Pages()));
    // The colour holds red in the low byte. 0x00336699 gives red 153, green 102 and blue 51.
    const int parts[3] = {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)};
    for (int i = 0; i < 3; ++i) {
        ColorEdit* edit = colourEdits_[size_t(i)];
        // Text is replaced only when it differs, and a focused edit is left alone unless
        // evenWhileTyping is set, so the caret of the user typing is not reset.
        if (edit && (evenWhileTyping || !edit->hasFocus()) && edit->text() != QString::number(parts[i])) {
            edit->setText(QString::number(parts[i]));
        }
    }
    // Cleared on every call, even when a focused edit's text was left as it was.
    colourEditsDirty_ = false;
    MarkSwatch();
}

void LightingPage::MarkSwatch() {
    // A swatch clicked on another profile is not this one's.
    const int clicked = clickedSwatchSlot_ == host_.State().copies.working.Current ? selectedSwatch_ : -1;
    const int marked = MarkedSwatch(host_.Pages().lightingMode, Current(), clicked);
    for (int i = 0; i < kSwatchCount; ++i) {
        if (ColorSwatchButton* s = swatches_[size_t(i)]) {
            s->SetCheck(i == marked);
        }
    }
}

void LightingPage::TintSwatches() {
    for (int i = 0; i < kSwatchCount; ++i) {
        if (ColorSwatchButton* s = swatches_[size_t(i)]) {
            const uint32_t c = uint32_t(kLightPalette[size_t(i)]);
            // Palette bytes, low to high, are red, green and blue, as in RefreshColourEdits.
            s->Tint(uint8_t(c & 0xFF), uint8_t((c >> 8) & 0xFF), uint8_t((c >> 16) & 0xFF));
        }
    }
}

void LightingPage::Show(bool shown) {
    const ProfileSettings& p = Current();
    const int mode = host_.Pages().lightingMode;
    ShowSliders(shown);
    if (shown) {
        // The pictures are cut before the swatches become visible, so they never show uncut.
        CutSwatchPictures();
    }
    for (ColorSwatchButton* s : swatches_) {
        SetShown(s, shown);
    }
    SetShown(effectButton_, shown);
    // The cycle switch belongs to the effect that runs through the seven cycle
    // colours; the edits to the effects of one settable colour.
    const bool cycle = mode == 2;
    SetShown(cycleOn_, shown && cycle && p.Cycle_enable != 0);
    SetShown(cycleOff_, shown && cycle && p.Cycle_enable == 0);
    SetShown(resetButton_, shown);
    SetShown(backgroundButton_, shown);
    for (ColorEdit* e : colourEdits_) {
        // The edits appear only for effects that EffectUsesOneColour accepts, and cycle mode is
        // excluded unless it qualifies.
        SetShown(e, shown && EffectUsesOneColour(mode));
    }
}

void LightingPage::SliderMoved(SliderEffect effect) {
    if (effect == SliderEffect::Lighting) {
        // A brightness move can switch lighting on or off, so visibility, the edits and the whole
        // page are refreshed. A lift move only repaints the lift labels.
        Show(host_.Pages().page == PageValue());
        RefreshColourEdits();
        host_.Redraw(ToQRect(kPageArea));
    } else if (effect == SliderEffect::Lift) {
        host_.Redraw(ToQRect(liftAreaRect_));
    }
}

void LightingPage::OnEffectButton() {
    if (PopupMenu* menu = OpenLightEffectMenu(&host_.Surface(), effectButton_)) {
        TakeChoices(menu);
    }
}

bool LightingPage::MenuChoice(int code, int /*subCode*/) {
    // Codes outside 64..79 are not lighting effects; returning false lets MainWindow::OnMenuChoice
    // try the buttons page.
    if (code < 64 || code > 79) {
        return false;
    }
    ProfileSettings& p = Current();
    PageState& pages = host_.Pages();
    ApplyLightingEffect(p, pages, code);
    // Whatever ApplyLightingEffect chose, lighting that is off or at zero brightness forces mode
    // 0.
    if (!p.Enable_light || p.light_bright == 0) {
        pages.lightingMode = 0;
    }
    RefreshLightingControls();
    Show(pages.page == PageValue());
    host_.Redraw(ToQRect(kPageArea));
    return true;
}

void LightingPage::OnColourCycle(bool on) {
    Current().Cycle_enable = on ? 1 : 0;
    RefreshLightingControls();
    Show(host_.Pages().page == PageValue());
    host_.Redraw(ToQRect(kPageArea));
}

void LightingPage::OnSwatch(int index) {
    // The click is recorded before the permission check, so the outline still follows it when the
    // colours may not change.
    selectedSwatch_ = index;
    clickedSwatchSlot_ = host_.State().copies.working.Current;
    ProfileSettings& p = Current();
    // When colour clicks are not allowed, only the outline is redrawn and the profile keeps its
    // colours.
    if (!ColourClickAllowed(host_.Pages().lightingMode, p)) {
        MarkSwatch();
        return;
    }
    SetAllLightColours(p, kLightPalette[size_t(index)]);
    ColoursChanged();
}

void LightingPage::ColoursChanged() {
    RefreshColourEdits();
    host_.Redraw(ToQRect(lightPreviewRect_));
}

void LightingPage::OnReset() {
    if (host_.Dialogs().warning(&host_.Surface(), WarningCode(Warning::ResetQuestion)) != kWarningOk) {
        return;
    }
    // Restores the whole working copy, not just lighting. The Settings change then makes
    // MainWindow refresh every room and reload the background from BGFilesPath.
    RestoreDefaults(host_.State().copies.working);
    NotifyHelper(kWmHidReset);
    host_.Changed(RoomChange::Settings);
}

void LightingPage::OnBackground() {
    const std::filesystem::path chosen = ChoosePicture(host_.Files());
    if (chosen.empty()) {
        return;  // cancelled: the background stays (Reset brings back the built-in one)
    }
    // The field takes at most kPathChars - 1 units, while the picture is shown from the full
    // chosen path.
    SetFieldText(host_.State().copies.working.BGFilesPath, Utf8ToUtf16(chosen.string()), kPathChars - 1);
    host_.ShowBackgroundPicture(chosen);
}

void LightingPage::KeyReleased() {
    // Every release moves the clock deadline and restarts the Qt timer, so the colour is taken one
    // period after the last key.
    colourEdit_.Restart(ControlClock().TickMs());
    colourTimer_.start(int(ColourEditTimer::kPeriodMs));
}

void LightingPage::OnColourEditTimer() {
    const uint32_t now = ControlClock().TickMs();
    // The Qt timer can fire before the controls' clock reports expiry. It is then re-armed for the
    // remaining time, at least 1 ms so a zero never fires at once; with 250 ms left it waits 250.
    // A timer that is not running is left stopped.
    if (!colourEdit_.Expire(now)) {
        if (colourEdit_.Running()) {
            colourTimer_.start(int(std::max<uint32_t>(colourEdit_.Remaining(now), 1)));
        }
        return;
    }
    TakeTypedColour();
}

void LightingPage::TakeTypedColour() {
    // Only typed values count: a key released elsewhere must not write the
    // colour shown in the edits over the profile's colours.
    if (!colourEditsDirty_) {
        return;
    }
    // Any edit that was never built counts as 0.
    int parts[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        if (colourEdits_[size_t(i)]) {
            parts[i] = ParseColourPart(colourEdits_[size_t(i)]->text().toStdU16String());
        }
    }
    SetAllLightColours(Current(), ColourFromParts(parts[0], parts[1], parts[2]));
    // The edits show what was taken: a value cut to 255 shows 255.
    RefreshColourEdits(true);
    host_.Redraw(ToQRect(lightPreviewRect_));
}

bool LightingPage::PointerPressed(const QPoint& at) {
    const int mode = host_.Pages().lightingMode;
    // The picker takes priority over the cycle cells. Returning false lets MainWindow treat the
    // press as a drag of the window.
    if (Contains(colourPickerRect_, at.x(), at.y()) && ColourClickAllowed(mode, Current())) {
        PickColourAt(at);
        return true;
    }
    if (mode == 2) {
        const int cell = LightCellAt(lightCellRects_, at.x(), at.y());
        if (cell >= 0) {
            // The chosen cell is stored both in the page state that draws the frame and in the
            // profile.
            host_.Pages().selectedLightCell = cell;
            Current().light_bright_colorID = cell;
            RefreshColourEdits();
            host_.Redraw(ToQRect(kPageArea));
            return true;
        }
    }
    return false;
}

void LightingPage::PickColourAt(const QPoint& at) {
    // The colour under the pointer as the window draws it, never a grab of
    // the screen.
    const std::optional<QRgb> pixel = host_.DrawnColourAt(at);
    // DrawnColourAt gives nothing for a point outside the composed back buffer, and the press then
    // changes nothing.
    if (!pixel) {
        return;
    }
    SetAllLightColours(Current(), int32_t(ToColourRef(*pixel)));
    ColoursChanged();
}

void LightingPage::PointerMoved(const QPoint& at) {
    const bool over = Contains(colourPickerRect_, at.x(), at.y());
    // The cursor changes only when the hover state flips, so moving inside the picker does not
    // reload the picture on every event.
    if (over == pickerHover_) {
        return;
    }
    pickerHover_ = over;
    QWidget& window = host_.Surface();
    if (!over) {
        window.unsetCursor();
        return;
    }
    const QImage cursor = LoadAlphaImage(SkinPath("skins\\cursor_pick.png"));
    if (cursor.isNull()) {
        window.setCursor(Qt::CrossCursor);
    } else {
        // The hotspot is the centre of the picture.
        window.setCursor(QCursor(QPixmap::fromImage(cursor), PictureSize(cursor).width() / 2,
                                 PictureSize(cursor).height() / 2));
    }
}

void LightingPage::Hidden() {
    // MainWindow::ShowPage unsets the cursor; clearing the flag lets the next move over the picker
    // set it again.
    pickerHover_ = false;
}

void LightingPage::Draw(QPainter& p) const {
    const ProfileSettings& prof = Current();
    const int mode = host_.Pages().lightingMode;
    DrawSkinImage(p, u"LIGHT_PIC", u"Light", kDefaultPictureFolder);
    DrawSkinImage(p, u"LIGHT_PIC", u"1", kDefaultPictureFolder);
    p.setFont(SkinFont(kSmallFont));
    for (const char16_t* key : {u"3", u"4", u"6", u"8"}) {
        if (std::u16string_view(key) == u"8" && mode != 2) {
            continue;  // the colour-cycle caption goes with its switch
        }
        DrawSkinText(p, u"LIGHT_TEXT", key, kDtWordBreak);
    }
    if (mode == 1) {
        DrawSkinText(p, u"LIGHT_TEXT", u"7", kDtWordBreak);
    }
    const int lift = ProfileField("lift_height").Clamp(prof.lift_height);
    // The labels stand close together: when one is too wide for its place
    // all four are drawn smaller, alike, rather than running into each other.
    int px = kSmallFont;
    // Steps down one pixel at a time from kSmallFont until all four labels fit. It stops at 11 and
    // uses 11 even if they still do not fit.
    for (; px > 11; --px) {
        p.setFont(SkinFont(px));
        bool fits = true;
        for (int i = 0; i < 4; ++i) {
            fits = fits && p.fontMetrics().horizontalAdvance(LiftLabel(i)) <= liftRects_[size_t(i)].Width();
        }
        if (fits) {
            break;
        }
    }
    p.setFont(SkinFont(px));
    for (int i = 0; i < 4; ++i) {
        // The left, centre and right alignment matches the clipping in ReadRectangles, which keeps
        // the end labels against the slider's ends.
        const unsigned align = i == 0 ? 0u : i == 3 ? unsigned(kDtRight) : unsigned(kDtCenter);  // 0: left
        DrawLabel(p, ToQRect(liftRects_[size_t(i)]), LiftLabel(i), LabelColour(i, lift),
                  align | kDtVCenter | kDtSingleLine);
    }
    p.setPen(Qt::white);
    p.setFont(SkinFont(kLargeFont));
    DrawSkinText(p, u"LIGHT_TEXT", u"2", kDtWordBreak);
    DrawSkinText(p, u"LIGHT_TEXT", u"1", kDtWordBreak);
}

void LightingPage::DrawExtras(QPainter& p) const {
    const ProfileSettings& prof = Current();
    const PageState& pages = host_.Pages();
    const QRect preview = ToQRect(lightPreviewRect_);
    p.setPen(Qt::NoPen);
    p.setBrush(FromColourRef(uint32_t(PreviewColour(prof, pages))));
    p.drawRoundedRect(preview, 4, 4);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 1));
    // Shrunk by one pixel so the one-pixel outline falls inside the filled preview.
    p.drawRoundedRect(preview.adjusted(0, 0, -1, -1), 4, 4);
    if (pages.lightingMode == 2) {
        for (int i = 0; i < kLevelCount; ++i) {
            p.fillRect(ToQRect(lightCellRects_[size_t(i)]), FromColourRef(uint32_t(prof.light_Cycle[i])));
        }
        if (pages.selectedLightCell >= 0) {
            // Which cell gets the frame comes from the profile, clamped to 0..kLevelCount-1;
            // selectedLightCell only decides whether any frame is drawn.
            DrawCellFrame(p,
                          lightCellRects_[size_t(std::clamp(prof.light_bright_colorID, 0, kLevelCount - 1))]);
        }
    }
}

}  // namespace zv
