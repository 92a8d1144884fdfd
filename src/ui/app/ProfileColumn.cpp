/*
 * Runs the profile column of the main window: it loads the profile picture and name buttons and
 * the import and export buttons from the skin, shows the working settings' profiles on them, and
 * turns clicks into profile switches. A double click on the current profile's picture picks a new
 * picture file, and on its name opens a single shared inline editor laid over that name. Enter,
 * Escape and F2 reach the editor through EditorKey and RenameFromKeyboard, which the window calls.
 * renameActive_, renameSlot_ and renameFromKeyboard_ carry one rename from OpenRename to
 * CommitRename or CancelRename.
 */
#include "ui/app/ProfileColumn.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <filesystem>
#include <system_error>

#include "core/appstate/FileDialogs.h"
#include "core/common/Text.h"
#include "core/controls/Clock.h"
#include "core/profiles/ProfileTransfer.h"
#include "core/settings/DataPaths.h"
#include "core/settings/SettingsFields.h"
#include "ui/app/MainWindow.h"
#include "ui/controls/AccessibleSkin.h"
#include "ui/controls/ColorEdit.h"
#include "ui/controls/KeyboardPath.h"
#include "ui/controls/SkinButton.h"
#include "ui/controls/WarningWindow.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/SkinText.h"

namespace zv {

using namespace room;

namespace {

constexpr QRgb kLightCaption = qRgb(208, 208, 208);

}  // namespace

ProfileColumn::ProfileColumn(RoomHost& host) : MainWindowRoom(host) {}

// Build runs again when the skin is reloaded, with first false. LoadButton is handed the existing
// button, so styling, filters and signal connections are set up only once: when a button is first
// created, or on the first build.
void ProfileColumn::Build(bool first) {
    QWidget* parent = &host_.Surface();
    const QImage& page = host_.PageBackground();
    for (SkinButton** transfer : {&importButton_, &exportButton_}) {
        SkinButton* before = *transfer;
        *transfer =
            LoadButton(before, parent, u"MAIN", transfer == &importButton_ ? u"41" : u"42", page, false);
        // Only a button created just now gets its caption colours and offset, so a rebuild does
        // not apply them a second time.
        if (!before && *transfer) {
            (*transfer)->SetTextColours(kLightCaption, qRgb(255, 255, 255));
            (*transfer)->SetTextOffset(28, 0);
            (*transfer)->SetCaptionAlign(0);
        }
    }
    for (int i = 0; i < kProfileCount; ++i) {
        pictures_[size_t(i)] = LoadButton(pictures_[size_t(i)], parent, u"MAIN", Key(12 + i), page, false);
        names_[size_t(i)] = LoadButton(names_[size_t(i)], parent, u"MAIN", Key(51 + i), page);
    }
    // The editor is created once and then only moved over whichever name is being renamed.
    if (!nameEditor_) {
        nameEditor_ = new ColorEdit(parent);
        nameEditor_->setAlignment(Qt::AlignCenter);
        nameEditor_->setFrame(true);
        nameEditor_->setFocusPolicy(Qt::ClickFocus);
        nameEditor_->SetColours(qRgb(255, 255, 255), qRgb(0, 0, 0));
        // Keeps the typed name one unit under kNameChars, as the picture path is kept under
        // kPathChars.
        nameEditor_->SetMaxUnits(kNameChars - 1);
        nameEditor_->installEventFilter(parent);  // Enter and Escape reach the window first
        nameEditor_->hide();
    }
    // The font is set on every build so that a reloaded skin's large font reaches the editor.
    nameEditor_->SetFont(QString(), kLargeFont);
    if (!first) {
        return;
    }
    SetArrowGroup(std::vector<QWidget*>(pictures_.begin(), pictures_.end()), true);
    SetArrowGroup(std::vector<QWidget*>(names_.begin(), names_.end()), true);
    for (SkinButton* name : names_) {
        if (name) {
            // Lets eventFilter see Enter on a name that has keyboard focus.
            name->installEventFilter(this);
        }
    }
    for (int i = 0; i < kProfileCount; ++i) {
        SetAccessibleRole(pictures_[size_t(i)], QAccessible::RadioButton);
        SetAccessibleRole(names_[size_t(i)], QAccessible::RadioButton);
    }
    OnClick(importButton_, [this] { OnImport(); });
    OnClick(exportButton_, [this] { OnExport(); });
    for (int i = 0; i < kProfileCount; ++i) {
        OnClick(pictures_[size_t(i)], [this, i] { OnProfileClicked(i); });
        OnClick(names_[size_t(i)], [this, i] { OnProfileClicked(i); });
        for (SkinButton* button : {pictures_[size_t(i)], names_[size_t(i)]}) {
            if (!button) {
                continue;
            }
            const bool picture = button == pictures_[size_t(i)];
            // The double-click handler is connected only on the first build, so a later rebuild
            // does not fire it twice.
            connect(button, &BitmapButton::doubleClicked, this, [this, button, picture, i] {
                host_.BeginCommand(button);
                // The first click of a double click on another profile only
                // switches to it.
                if (WasCurrentBeforeClick(i)) {
                    if (picture) {
                        OnPictureDoubleClicked(i);
                    } else {
                        OnNameDoubleClicked(i);
                    }
                }
                // Its release may go to the picture window or the name editor.
                button->ForgetPress();
            });
        }
    }
}

void ProfileColumn::Recut() {
    const QImage& page = host_.PageBackground();
    room::Recut(importButton_, page);
    room::Recut(exportButton_, page);
    for (int i = 0; i < kProfileCount; ++i) {
        room::Recut(pictures_[size_t(i)], page);
        room::Recut(names_[size_t(i)], page);
    }
}

// Every slot is redrawn from the working copy. Slots at or above Totle are disabled but still show
// their name and picture, and the current slot is drawn checked.
void ProfileColumn::Refresh() {
    const MouseSettings& s = host_.State().copies.working;
    for (int i = 0; i < kProfileCount; ++i) {
        const ProfileSettings& p = s.Profiles[i];
        const bool inUse = i < s.Totle;
        const bool current = i == s.Current;
        if (SkinButton* name = names_[size_t(i)]) {
            const QString text = ToQString(FieldText(p.Profil_Name));
            name->SetText(text, 0, -1);
            name->SetToolTip(text, true);
            name->SetCheck(current);
            name->setEnabled(inUse);
        }
        if (SkinButton* picture = pictures_[size_t(i)]) {
            std::filesystem::path path(Utf16ToUtf8(FieldText(p.SYNCFilesPath)));
            std::error_code ec;
            // A missing path, a path that is not a regular file, or an image that fails to load
            // all fall back to the skin's numbered default picture. For slot 2, that is "Profile
            // 3.jpg" in kDefaultPictureFolder. The error_code keeps is_regular_file from throwing.
            if (path.empty() || !std::filesystem::is_regular_file(path, ec) ||
                LoadAlphaImage(path).isNull()) {
                path = SkinPath(std::string(kDefaultPictureFolder) + "Profile " + std::to_string(i + 1) +
                                ".jpg");
            }
            picture->SetPicture(path, 1);
            picture->SetCheck(current);
            picture->setEnabled(inUse);
        }
    }
}

void ProfileColumn::OnProfileClicked(int slot) {
    MouseSettings& s = host_.State().copies.working;
    // Clicking the current slot or an unused slot changes nothing and records no switch time, so
    // WasCurrentBeforeClick still treats that slot as settled.
    if (slot == s.Current || slot >= s.Totle) {
        return;
    }
    s.Current = slot;
    // Records which slot was switched to and when, so that a double click whose first click did
    // the switching can be recognised.
    switchedSlot_ = slot;
    switchedAtMs_ = ControlClock().TickMs();
    host_.Changed(RoomChange::Profile);
}

bool ProfileColumn::WasCurrentBeforeClick(int slot) const {
    if (slot != host_.State().copies.working.Current) {
        return false;
    }
    // The subtraction is unsigned, so it stays correct when the tick counter wraps. Example: a
    // switch to slot 2 at tick 1000, then the double click at 1300 with an interval of 400.
    // sinceSwitch is 300, which is not past the interval, so the function returns false.
    const uint32_t sinceSwitch = ControlClock().TickMs() - switchedAtMs_;
    return slot != switchedSlot_ || sinceSwitch > uint32_t(QApplication::doubleClickInterval());
}

void ProfileColumn::OnPictureDoubleClicked(int slot) {
    MouseSettings& s = host_.State().copies.working;
    if (slot != s.Current) {
        return;
    }
    // An empty path means the picture dialog was cancelled, and the stored path is left as it was.
    const std::filesystem::path chosen = ChoosePicture(host_.Files());
    if (chosen.empty()) {
        return;
    }
    // The path is stored as UTF-16 and cut to kPathChars - 1 units.
    SetFieldText(s.Profiles[slot].SYNCFilesPath, Utf8ToUtf16(chosen.string()), kPathChars - 1);
    Refresh();
}

void ProfileColumn::OnNameDoubleClicked(int slot) {
    if (slot != host_.State().copies.working.Current || !names_[size_t(slot)]) {
        return;
    }
    renameSlot_ = slot;
    OpenRename();
}

void ProfileColumn::RenameFromKeyboard() {
    const MouseSettings& s = host_.State().copies.working;
    const QWidget* modal = QApplication::activeModalWidget();
    // Nothing opens while a rename is already open, while the current index is out of range or has
    // no name button, or while a modal window other than the main surface is active.
    if (renameActive_ || s.Current < 0 || s.Current >= kProfileCount || !names_[size_t(s.Current)] ||
        (modal && modal != &host_.Surface())) {
        return;
    }
    host_.BeginCommand(names_[size_t(s.Current)]);
    renameSlot_ = s.Current;
    OpenRename();
    // This is set after OpenRename because OpenRename clears it. Only a rename started from the
    // keyboard hands focus back to its name when it closes.
    renameFromKeyboard_ = true;
}

bool ProfileColumn::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<const QKeyEvent*>(event);
    // The keypad modifier is masked out, so keypad Enter counts. Any other modifier, or an
    // auto-repeated press, falls through to the window.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || key->isAutoRepeat()) {
        return false;
    }
    for (int i = 0; i < kProfileCount; ++i) {
        SkinButton* name = names_[size_t(i)];
        // Only a focus the user sees takes Enter; otherwise it is the window's OK.
        if (watched != name || !name->FocusMarkShown() || !name->isEnabled()) {
            continue;
        }
        // Switching first matters because RenameFromKeyboard renames s.Current. For a slot that is
        // unused or already current, OnProfileClicked does nothing.
        OnProfileClicked(i);  // a name of another profile makes it current first
        RenameFromKeyboard();
        return true;
    }
    return false;
}

void ProfileColumn::ReturnKeyboardFocus() {
    // Only where the keyboard closed the editor it opened: a click elsewhere
    // that committed the name keeps the focus where the click left it.
    if (!renameFromKeyboard_) {
        return;
    }
    renameFromKeyboard_ = false;
    if (renameSlot_ >= 0 && names_[size_t(renameSlot_)]) {
        GiveKeyboardFocus(names_[size_t(renameSlot_)]);
    }
}

void ProfileColumn::OpenRename() {
    // The caller has checked that renameSlot_ is in range and that the slot has a name button. The
    // editor takes that button's geometry and text, with all of it selected.
    SkinButton* name = names_[size_t(renameSlot_)];
    name->hide();
    nameEditor_->setGeometry(name->geometry());
    nameEditor_->setText(
        ToQString(FieldText(host_.State().copies.working.Profiles[renameSlot_].Profil_Name)));
    nameEditor_->selectAll();
    nameEditor_->show();
    nameEditor_->raise();
    nameEditor_->setFocus();
    renameActive_ = true;
    renameFromKeyboard_ = false;
}

void ProfileColumn::CommitRename() {
    if (!renameActive_) {
        return;
    }
    renameActive_ = false;
    // The slot is copied before any of the editor's widgets change.
    const int slot = renameSlot_;
    nameEditor_->hide();
    if (names_[size_t(slot)]) {
        names_[size_t(slot)]->show();
    }
    const std::u16string text = nameEditor_->text().toStdU16String();
    // A cleared name shows the default name at once, as a refresh would.
    AppState& state = host_.State();
    // CommitProfileRename is handed defaultNameWord, and a cleared name shows the default at once.
    // If the name is taken, a warning is shown and no refresh is done, so the column keeps the
    // name it showed before.
    if (CommitProfileRename(state.copies.working, slot, text, state.defaultNameWord) ==
        RenameResult::Duplicate) {
        host_.Dialogs().warning(&host_.Surface(), WarningCode(Warning::NameTaken));
    } else {
        Refresh();
    }
}

void ProfileColumn::CancelRename() {
    if (!renameActive_) {
        return;
    }
    renameActive_ = false;
    nameEditor_->hide();
    if (names_[size_t(renameSlot_)]) {
        names_[size_t(renameSlot_)]->show();
    }
}

bool ProfileColumn::IsEditor(const QObject* object) const {
    return object && object == nameEditor_;
}

bool ProfileColumn::EditorKey(const QObject* watched, const QEvent* event) {
    // Only key presses sent to the editor while a rename is open are taken. Every other key is
    // left for the window.
    if (!IsEditor(watched) || event->type() != QEvent::KeyPress || !renameActive_) {
        return false;
    }
    const int key = static_cast<const QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
        CancelRename();
        ReturnKeyboardFocus();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        CommitRename();
        ReturnKeyboardFocus();
        return true;
    }
    return false;
}

void ProfileColumn::OnImport() {
    // goneOn records whether the user agreed to drop unapplied edits. After that point the working
    // copy may have been touched, so the column reports a settings change even when the import
    // itself failed.
    bool goneOn = false;  // past the question: the working copy may have changed even if the import failed
    const bool imported = ImportProfileWithDialog(host_.State(), host_.Files(), [this, &goneOn] {
        goneOn = host_.MayDropUnappliedEdits();
        return goneOn;
    });
    if (imported || goneOn) {
        host_.Changed(RoomChange::Settings);
    }
}

void ProfileColumn::OnExport() {
    ExportProfileWithDialog(host_.State().copies.working, host_.Files());
}

}  // namespace zv
