/*
 * A modal, frameless editor for one recoil sequence: its name, its shot count and the per-shot
 * fields shown in a ShotColumnGrid. The constructor loads the model from the store first, then
 * composes two images. backdrop_ holds the fixed layers, and painted_ is a copy of it with one
 * column picture per shot, so a shot-count change only repeats ComposeColumns. Relayout is the
 * single step after any model change. Save copies the name field and grid texts into the model,
 * writes them, and on success reloads state.recoil before accepting.
 */
#include "ui/recoil/RecoilEditorWindow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <filesystem>

#include "core/appstate/AppState.h"
#include "core/common/Text.h"
#include "core/ipc/Messages.h"
#include "core/settings/IniFile.h"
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
#include "ui/controls/WarningWindow.h"
#include "ui/recoil/PressClosesMenu.h"
#include "ui/recoil/RecoilErrors.h"
#include "ui/recoil/RecoilPictures.h"
#include "ui/recoil/ShotColumnGrid.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/SkinText.h"

namespace zv {

namespace {

constexpr const char16_t* kPos = u"PRESSUREGUN_EDIT_POS";
constexpr const char16_t* kPic = u"PRESSUREGUN_EDIT_PIC";
constexpr const char16_t* kText = u"PRESSUREGUN_EDIT_TEXT";
constexpr QRgb kTitleUnderline = 0xFFFF453A;  // the skin's accent
constexpr int kTitleUnderlineGap = 6;
constexpr int kNameFontPixels = 19;
constexpr int kTextFontPixels = 19;
constexpr int kDefaultNamePrefix = 145;  // FUNC_STRING text of the recoil function
// The user's background picture sits right of the side bar, as in the main window.
const QRect kPictureArea(313, 0, 856, 700);
// Laid over the picture area after the frame to darken it slightly (alpha 0x1E of 255, about 12%).
constexpr QRgb kPictureVeil = qRgba(0, 0, 0, 0x1E);

QRect ToQRect(const IntRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

// The user's path is used only if it names an existing regular file that decodes; an empty path, a
// missing file, a filesystem error or an undecodable picture all fall back to the skin's default
// picture.
QImage UserPicture(const AppState& state) {
    const std::u16string_view chosen = FieldText(state.copies.working.BGFilesPath);
    if (!chosen.empty()) {
        std::error_code ec;
        const std::filesystem::path path(Utf16ToUtf8(chosen));
        if (std::filesystem::is_regular_file(path, ec)) {
            QImage picture = CachedPicture(path, PictureKind::Opaque);
            if (!picture.isNull()) {
                return picture;
            }
        }
    }
    return CachedPicture(SkinPath("skins\\DefaultPic\\BGDef.jpg"), PictureKind::Opaque);
}

// A section's "Macro" value that is missing or fails its checksum: the
// sequence cannot be shown as stored.
bool StepsAreDamaged(const std::filesystem::path& store, int id) {
    // The store is read from disk again, so the check reflects the file now and not the cached
    // list.
    const IniDocument doc = LoadIniDocument(store).document;
    RecoilSteps steps{};
    return !doc.GetStruct(RecoilSectionName(id), u"Macro", &steps, sizeof steps);
}

}  // namespace

RecoilEditorWindow::RecoilEditorWindow(AppState& state, int position, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), state_(state) {
    setWindowTitle(QString::fromLatin1(kMacroWindowTitle));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setModal(true);
    // Load runs before any drawing, because ComposeBackdrop uses model_.id and ComposeColumns uses
    // model_.shotCount.
    Load(position);

    backdrop_ = CachedWindowBackground(u"Main");
    if (backdrop_.isNull()) {
        // A missing background becomes a 1×1 picture, so the conversion, sizing and painting below
        // still have an image.
        backdrop_ = CreateDib32(1, 1);
    }
    // Converted to premultiplied ARGB so the cached pictures drawn onto it blend in one format.
    backdrop_ = backdrop_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    setFixedSize(PictureSize(backdrop_));
    ApplyCachedSkinOutline(this);
    ComposeBackdrop();
    ComposeColumns();

    // The buttons are loaded against painted_, which ComposeColumns has just filled.
    closeButton_ = LoadSkinButton(nullptr, this, kPos, u"2", painted_, {.lightText = true});
    saveButton_ = LoadSkinButton(nullptr, this, kPos, u"3", painted_, {.lightText = true});
    shotCountButton_ = LoadSkinButton(nullptr, this, kPos, u"4", painted_, {.lightText = true});
    connect(closeButton_, &BitmapButton::clicked, this, &QDialog::reject);
    connect(saveButton_, &BitmapButton::clicked, this, &RecoilEditorWindow::Save);
    connect(shotCountButton_, &BitmapButton::clicked, this, &RecoilEditorWindow::OpenShotCountMenu);
    // Enter and Escape stay inert here (see keyPressEvent); Ctrl+S saves.
    AttachKeyboardPath(this, {.apply = [this] {
                           // Only a save button that is both enabled and shown can be pressed from
                           // the keyboard.
                           if (saveButton_->isEnabled() && saveButton_->isVisible()) {
                               PressFromKeyboard(saveButton_);
                           }
                       }});
    SetAccessibleSkinKey(this, u"WINDOW.recoilEditor");
    SetAccessibleRole(this, QAccessible::Dialog);

    nameField_ = new ColorEdit(this);
    nameField_->SetColours(qRgb(255, 255, 255), qRgb(0, 0, 0));
    nameField_->SetFont(ToQString(SkinFontFace()), kNameFontPixels);
    nameField_->setGeometry(ToQRect(ReadSkinRect(kPos, u"11").rect));
    SetAccessibleSkinKey(nameField_, u"PRESSUREGUN_EDIT_POS.11");
    nameField_->setText(ToQString(model_.name));
    // The field is disabled when the model forbids renaming, so a preset keeps its name.
    nameField_->setEnabled(model_.nameEditable);

    grid_ = std::make_unique<ShotColumnGrid>(this, kEditorShotGrid);
    grid_->SetTexts(model_.fields);
    Relayout();

    // It is created after every control exists, because it only watches the children present now;
    // the window owns it as a Qt child.
    new PressClosesMenu(this);
    if (parent) {
        // The parent's top-left corner in global coordinates places the editor exactly over the
        // main window.
        move(parent->mapToGlobal(QPoint(0, 0)));
    }
}

void RecoilEditorWindow::Load(int position) {
    const std::u16string prefix = GetFuncString(kDefaultNamePrefix);
    if (position == kNewSequence) {
        // A new sequence takes a free id and a default name built from prefix.
        model_.SetupNew(state_.paths.bullet, state_.recoil, prefix);
        return;
    }
    // The id the list showed at position, even when another writer changed
    // the store's order since.
    const bool listed = position >= 0 && position < state_.recoil.Count();
    model_.SetupId(state_.paths.bullet, position,
                   listed ? state_.recoil.ids[position] : StoreIndexAt(state_.paths.bullet, position));
    // A damaged section opens as one shot of the defaults under its stored
    // name, rather than as shots decoded from zero bytes.
    if (StepsAreDamaged(state_.paths.bullet, model_.id)) {
        model_.shotCount = 1;
        model_.fields = ShotFields{};
    }
}

void RecoilEditorWindow::ComposeBackdrop() {
    QPainter p(&backdrop_);
    const QImage picture = UserPicture(state_);
    if (!picture.isNull()) {
        // The user picture is scaled into the 856×700 area, whatever its own size.
        p.drawImage(kPictureArea, picture);
    }
    // Layer order is user picture, frame, veil, panel, then the sequence's own picture, so each
    // layer covers the ones before it.
    DrawCachedSkinImage(p, u"MAIN_PIC", u"FRRAME", "skins\\DefaultPic\\");
    p.fillRect(kPictureArea, QColor::fromRgba(kPictureVeil));
    DrawCachedSkinImage(p, kPic, u"1", "skins\\");
    if (model_.id >= 0) {
        // The key is the id plus 3: id 0 reads key "3" and id 5 reads key "8"; a negative id draws
        // nothing.
        DrawCachedSkinImage(p, kPic, AsciiToUtf16(std::to_string(model_.id + 3)), "skins\\DefaultPic\\");
    }
    p.setPen(Qt::white);
    p.setFont(SkinFont(kTextFontPixels));
    for (const char16_t* key : {u"1", u"2", u"3", u"4", u"5", u"6"}) {
        DrawSkinText(p, kText, key, kDtWordBreak);
    }
    // The accent line under the title is as long as the title in the
    // language shown (the panel picture is shared by every language).
    const SkinRect title = ReadSkinRect(kText, u"1");
    // The width is clamped to the title's box. For example, a 240-pixel title in a 200-pixel box
    // gets a 200-pixel line.
    const int titleWidth =
        std::min(p.fontMetrics().horizontalAdvance(ToQString(title.text)), title.rect.Width());
    // The line starts 2 px in from the box's left edge, 6 px below its bottom, and is 2 px thick.
    p.fillRect(QRect(title.rect.left + 2, title.rect.bottom + kTitleUnderlineGap, titleWidth, 2),
               QColor::fromRgb(kTitleUnderline));
}

void RecoilEditorWindow::ComposeColumns() {
    // Starting from a fresh copy of backdrop_ each time means columns left over from a larger
    // earlier count disappear.
    painted_ = backdrop_;
    QPainter p(&painted_);
    // Column c is shifted right by c times the step that ColumnStep derives from the strip width
    // and the shot count.
    const int step = ColumnStep(kEditorStripWidth, model_.shotCount);
    for (int c = 0; c < model_.shotCount; ++c) {
        DrawCachedSkinImage(p, kPic, u"2", "skins\\", c * step);
    }
}

void RecoilEditorWindow::Relayout() {
    ComposeColumns();
    shotCountButton_->SetText(QString::number(model_.shotCount), 0, -1);
    // The grid is laid out against painted_, so it must come after ComposeColumns.
    grid_->Layout(model_.shotCount, painted_);
    update();
}

void RecoilEditorWindow::OpenShotCountMenu() {
    zv::OpenShotCountMenu(this, shotCountButton_, [this](int index) { ChooseShotCount(index); });
}

void RecoilEditorWindow::ChooseShotCount(int index) {
    // The menu closes before the model changes.
    CloseOpenPopupMenu();
    model_.ChooseShotCount(index);
    Relayout();
}

void RecoilEditorWindow::Save() {
    CloseOpenPopupMenu();
    // The edits live in the controls; the model only receives them here, just before writing.
    model_.name = nameField_->text().toStdU16String();
    model_.fields = grid_->Texts();
    // A new sequence whose id another writer took meanwhile takes the next
    // free one; one another writer deleted is offered to be kept as new.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const EntrySave saved = model_.Save();
    QGuiApplication::restoreOverrideCursor();
    // StayOpen keeps the window after a reported failure, and Discarded ends it as a cancel; any
    // other end has written the sequence.
    const SaveEnd end = EndEntrySave(
        this, saved, [this] { return model_.SaveAsNew(); }, FailureText::RecoilNotSaved, nameField_->text(),
        ReportRecoilError);
    if (end == SaveEnd::StayOpen) {
        return;
    }
    if (end == SaveEnd::Discarded) {
        reject();
        return;
    }
    // The list is reloaded from disk, so the caller refills its list from what was actually
    // written.
    LoadStore(state_.recoil, state_.paths.bullet);
    accept();
}

void RecoilEditorWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Source mode copies painted_ over the window without blending, which matches
    // WA_OpaquePaintEvent.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, painted_);
}

void RecoilEditorWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            // These keys are swallowed so QDialog does not accept or reject on them.
            event->accept();
            return;
        default:
            QDialog::keyPressEvent(event);
    }
}

RecoilEditorWindow::~RecoilEditorWindow() = default;

}  // namespace zv
