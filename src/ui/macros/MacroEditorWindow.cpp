#include "ui/macros/MacroEditorWindow.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "core/appstate/AppState.h"
#include "core/appstate/SelectionPreset.h"
#include "core/buttons/InPlaceEditRules.h"
#include "core/common/Text.h"
#include "core/controls/Clock.h"
#include "core/ipc/Messages.h"
#include "core/settings/Log.h"
#include "core/skin/SkinFile.h"
#include "core/skin/SkinRect.h"
#include "platform/InputCapture.h"
#include "ui/controls/AccessibleSkin.h"
#include "ui/controls/ColorEdit.h"
#include "ui/controls/EntrySaveOutcome.h"
#include "ui/controls/InPlaceEdit.h"
#include "ui/controls/KeyboardPath.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SkinButton.h"
#include "ui/controls/SkinButtonLoader.h"
#include "ui/controls/WarningWindow.h"
#include "ui/macros/MacroEventListBox.h"
#include "ui/skin/SkinImage.h"
#include "ui/skin/SkinText.h"
#include "ui/skin/SkinWindow.h"

namespace zv {

namespace {

constexpr const char16_t* kPos = u"MACRO_EDIT_POS";
constexpr const char16_t* kText = u"MACRO_EDIT_TEXT";
constexpr const char16_t* kRecordingLookKey = u"33";
constexpr const char16_t* kRecordingTipKey = u"20";
// Skin keys of the buttons, in the order of MacroEditorWindow::buttons_.
constexpr const char16_t* kButtonKeys[] = {u"1", u"2", u"3",  u"4",  u"5",  u"6",  u"7",
                                           u"8", u"9", u"10", u"11", u"12", u"13", u"14"};
constexpr int kFirstDelayMode = 7;
constexpr int kFirstRepeatMode = 10;
// The window is dragged by its top band, as the main window is.
constexpr int kDragBandHeight = 127;
// The page area of the main-window look: the picture, framed and dimmed.
const QRect kPictureArea(313, 0, 856, 700);

std::u16string DelayPrefix() {
    return ReadSkinRect(kPos, u"18").text;
}
std::u16string DelaySuffix() {
    return ReadSkinRect(kText, u"6").text;
}

constexpr SkinButtonOptions kButtonLook{.lightText = true, .mainWindow = true};

// The main window's composed look without its controls: the window picture,
// the page picture with its frames and dimming, and the logo. The buttons cut
// their backgrounds from it.
QImage ComposeBackground(const std::filesystem::path& shown) {
    QImage out = LoadWindowBackground(u"Main");
    if (out.isNull()) {
        out = CreateDib32(1200, 700);
        out.fill(Qt::black);
    }
    out = out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    const QImage page = LoadPictureFile(shown);
    if (!page.isNull()) {
        p.drawImage(kPictureArea, page);
    }
    DrawSkinImage(p, u"MAIN_PIC", u"FRRAME", "skins\\DefaultPic\\");
    DrawSkinImage(p, u"MAIN_PIC", u"FRRAME2", "skins\\DefaultPic\\");
    p.fillRect(kPictureArea, QColor(0, 0, 0, 30));
    DrawSkinImage(p, u"MAIN_PIC", u"LOGO", "skins\\DefaultPic\\");
    return out;
}

// The composed background of the last editor, kept for the next one: it costs
// two large picture decodes. Used again only for the same language file and
// page picture, neither changed since.
QImage CachedBackground(const std::filesystem::path& picture) {
    struct Cached {
        std::filesystem::path skin, shown;
        std::filesystem::file_time_type skinTime, shownTime;
        QImage image;
    };
    static Cached cached;
    std::error_code ec;
    const std::filesystem::path shown = !picture.empty() && std::filesystem::is_regular_file(picture, ec)
                                            ? picture
                                            : SkinPath("skins\\DefaultPic\\BGDef.jpg");
    const std::filesystem::path& skin = SkinIni().Path();
    std::error_code skinError, shownError;
    const auto skinTime = std::filesystem::last_write_time(skin, skinError);
    const auto shownTime = std::filesystem::last_write_time(shown, shownError);
    if (skinError || shownError) {
        return ComposeBackground(shown);
    }
    if (cached.image.isNull() || cached.skin != skin || cached.shown != shown ||
        cached.skinTime != skinTime || cached.shownTime != shownTime) {
        cached = {skin, shown, skinTime, shownTime, ComposeBackground(shown)};
    }
    return cached.image;
}

ColorEdit* MakeField(QWidget* parent, std::u16string_view key, bool digits) {
    auto* field = new ColorEdit(parent);
    const IntRect r = ReadSkinRect(kPos, key).rect;
    field->setGeometry(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
    field->SetColours(qRgb(255, 255, 255), qRgb(0x1E, 0x1D, 0x1B));
    field->SetFont(ToQString(SkinFontFace()), 19);
    field->SetSignedDigitsOnly(digits);
    // Disabled while recording: the text greys out as the buttons' captions do.
    QPalette pal = field->palette();
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(110, 110, 110));
    field->setPalette(pal);
    return field;
}

QString Text(const QLineEdit* field) {
    return field->text();
}

}  // namespace

MacroEditorWindow::MacroEditorWindow(const MacroStore& store, const std::filesystem::path& storeFile,
                                     int position, QWidget* parent,
                                     const std::filesystem::path& backgroundPicture)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), editor_(DelayPrefix(), DelaySuffix()) {
    setWindowTitle(QString::fromLatin1(kMacroWindowTitle));
    setAttribute(Qt::WA_OpaquePaintEvent);
    showWarning = [this](int code) { ShowWarning(this, code); };
    showMessage = ShowFailureMessage;
    background_ = CachedBackground(backgroundPicture);
    setFixedSize(PictureSize(background_));
    ApplySkinOutline(this);

    // The position is one of the list the window was opened from; its
    // section is the one that list showed there, even when another writer
    // changed the store's order since. A section the store file's index does
    // not list (any more) has no place to write to; it opens as a new macro
    // rather than one saved under section -1 or outside the index.
    const int32_t section = position >= 0 && position < store.Count() ? store.EntryNumber(position)
                                                                      : StoreIndexAt(storeFile, position);
    if (section >= 0 && StoreIndexLists(LoadIniDocument(storeFile).document, kMacroStoreKind, section)) {
        editor_.OpenSection(storeFile, section);
    } else {
        editor_.OpenNew(storeFile, store, GetFuncString(144));
    }
    BuildControls();
    LoadState();

    capture_ = new InputCapture(this);
    connect(capture_, &InputCapture::captured, this, &MacroEditorWindow::OnCapturedInput);
    // Where the pointer was for the window's own mouse input: the cursor is
    // not reliably known on every platform, the event's position is. The
    // filter goes in after the capture's, so it sees each event first and
    // the position is there when the capture reports that event.
    qApp->installEventFilter(this);

    blinkTimer_.setInterval(int(kBlinkMs));
    connect(&blinkTimer_, &QTimer::timeout, this, &MacroEditorWindow::OnBlinkTick);
    // Exactly over the main window, so none of its controls show around the
    // editor (a dialog would otherwise be centred on it).
    if (parent) {
        move(parent->mapToGlobal(QPoint(0, 0)));
    }
}

MacroEditorWindow::~MacroEditorWindow() {
    CloseOpenPopupMenu();
}

InPlaceEdit* MacroEditorWindow::OpenInPlaceField() const {
    return inPlace_;
}
QLineEdit* MacroEditorWindow::NameField() const {
    return name_;
}
QLineEdit* MacroEditorWindow::DelayField() const {
    return delay_;
}
QLineEdit* MacroEditorWindow::CountField() const {
    return count_;
}

void MacroEditorWindow::BuildControls() {
    for (size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i] = LoadSkinButton(nullptr, this, kPos, kButtonKeys[i], background_, kButtonLook);
    }
    const std::array<void (MacroEditorWindow::*)(), 7> commands = {
        &MacroEditorWindow::OnSave,   &MacroEditorWindow::reject,   &MacroEditorWindow::OnRecord,
        &MacroEditorWindow::OnModify, &MacroEditorWindow::OnDelete, &MacroEditorWindow::OnUp,
        &MacroEditorWindow::OnDown};
    for (size_t i = 0; i < commands.size(); ++i) {
        const auto command = commands[i];
        connect(buttons_[i], &BitmapButton::clicked, this, [this, command] {
            CloseOpenPopupMenu();
            if (command != &MacroEditorWindow::OnModify) {
                CommitInPlaceField();
            }
            (this->*command)();
        });
    }
    for (int mode = 0; mode < 3; ++mode) {
        connect(DelayModeButton(mode), &BitmapButton::clicked, this, [this, mode] { SelectDelayMode(mode); });
    }
    for (int mode = 0; mode < 4; ++mode) {
        connect(RepeatModeButton(mode), &BitmapButton::clicked, this,
                [this, mode] { SelectRepeatMode(mode); });
    }

    name_ = MakeField(this, u"15", false);
    delay_ = MakeField(this, u"16", true);
    count_ = MakeField(this, u"17", true);
    connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) {
        editor_.name = text.toStdU16String();
        UpdateEnabled();
    });
    connect(delay_, &QLineEdit::textChanged, this, &MacroEditorWindow::OnDelayEdited);
    connect(count_, &QLineEdit::textChanged, this, [this](const QString& text) {
        const std::u16string limited = MacroEditor::LimitCountField(text.toStdU16String());
        if (limited != text.toStdU16String()) {
            count_->setText(ToQString(limited));  // comes back here once
            return;
        }
        editor_.countField = limited;
    });

    list_ = new MacroEventListBox(this);
    const IntRect r = ReadSkinRect(kPos, u"18").rect;
    list_->setGeometry(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
    connect(list_, &MacroEventListBox::rowChosen, this, &MacroEditorWindow::OnRowChosen);

    SetAccessibleSkinKey(name_, u"MACRO_EDIT_POS.15");
    SetAccessibleSkinKey(delay_, u"MACRO_EDIT_POS.16");
    SetAccessibleSkinKey(count_, u"MACRO_EDIT_POS.17");
    SetAccessibleSkinKey(list_, u"MACRO_EDIT_POS.18");
    std::vector<QWidget*> delayModes, repeatModes;
    for (int mode = 0; mode < 3; ++mode) {
        delayModes.push_back(DelayModeButton(mode));
        SetAccessibleRole(DelayModeButton(mode), QAccessible::RadioButton);
    }
    for (int mode = 0; mode < 4; ++mode) {
        repeatModes.push_back(RepeatModeButton(mode));
        SetAccessibleRole(RepeatModeButton(mode), QAccessible::RadioButton);
    }
    SetArrowGroup(delayModes, true);
    SetArrowGroup(repeatModes, true);
    // Enter and Escape neither save nor close (see keyPressEvent); Ctrl+S
    // saves; while recording every key is the recorder's.
    AttachKeyboardPath(this, {.apply =
                                  [this] {
                                      if (buttons_[0]->isEnabled() && buttons_[0]->isVisible()) {
                                          PressFromKeyboard(buttons_[0]);
                                      }
                                  },
                              .paused = [this] { return Recording(); }});
    SetAccessibleSkinKey(this, u"WINDOW.macroEditor");
    SetAccessibleRole(this, QAccessible::Dialog);
}

void MacroEditorWindow::LoadState() {
    name_->setText(ToQString(editor_.name));
    delay_->setText(ToQString(editor_.Recorder().FixedDelayText()));
    count_->setText(ToQString(editor_.countField));
    SelectDelayMode(0);
    SelectRepeatMode(std::clamp(editor_.repeatType, 0, kMaxRepeatType));
    ShowRows();
    UpdateEnabled();
}

void MacroEditorWindow::ShowRows() {
    list_->SetRows(editor_.Rows());
    const int selected = editor_.List().selectedRow;
    if (selected >= 0 && selected < list_->count()) {
        list_->setCurrentRow(selected);
        list_->scrollToItem(list_->item(selected));
    } else {
        list_->clearSelection();
        list_->setCurrentRow(-1);
    }
}

void MacroEditorWindow::UpdateEnabled() {
    const bool recording = Recording();
    // The capture reports only while the recorder takes input; every change of
    // the recording state passes here.
    if (capture_ && capture_->Recording() != recording) {
        capture_->SetRecording(recording);
    }
    for (size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i] != RecordButton()) {
            buttons_[i]->setEnabled(!recording);
        }
    }
    for (QLineEdit* field :
         {static_cast<QLineEdit*>(name_), static_cast<QLineEdit*>(delay_), static_cast<QLineEdit*>(count_)}) {
        field->setEnabled(!recording);
    }
    // An idle empty macro shows only its placeholder row, which cannot be used.
    list_->setEnabled(recording || editor_.List().count > 0);
    SaveButton()->setEnabled(editor_.CanSave());
}

void MacroEditorWindow::ShowRecordingLook(bool on) {
    if (on == showingRecordLook_) {
        return;
    }
    showingRecordLook_ = on;
    SkinButton* record = RecordButton();
    LoadSkinButton(record, this, kPos, on ? kRecordingLookKey : u"3", background_, kButtonLook);
    if (on) {
        record->SetToolTip(ToQString(ReadSkinRect(kText, kRecordingTipKey).text), true);
        blinkStart_ = ControlClock().TickMs();
        blinkOn_ = false;
        blinkTimer_.start();
    } else {
        blinkTimer_.stop();
        blinkOn_ = false;
        record->SetHover(false);
    }
}

void MacroEditorWindow::OnBlinkTick() {
    if (!showingRecordLook_) {
        return;
    }
    const bool on = ((ControlClock().TickMs() - blinkStart_) / kBlinkMs) % 2 == 1;
    if (on != blinkOn_) {
        blinkOn_ = on;
        RecordButton()->SetHover(on);
    }
}

void MacroEditorWindow::SetRecording(bool on) {
    editor_.Recorder().SetRecording(on);
    ShowRecordingLook(on);
    ShowRows();
    UpdateEnabled();
    if (on) {
        list_->setFocus(Qt::OtherFocusReason);
    }
}

void MacroEditorWindow::OnCapturedInput(quint32 message, quint32 virtualKey, quint32 flags) {
    MacroRecorder& recorder = editor_.Recorder();
    if (!recorder.Recording()) {
        return;
    }
    HookHit hit;
    if (message == kHookMouseMessage) {
        const QPoint at = mapFromGlobal(PointerForMouseInput());
        hit.onRecordButton = RecordButton()->geometry().contains(at);
        hit.inEventArea = list_->geometry().contains(at);
    }
    const HookResult result = recorder.OnHookEvent(message, virtualKey, flags, ControlClock().TickMs(), hit);
    switch (result) {
        case HookResult::Ignored:
            return;
        case HookResult::Taken:
            ShowRows();
            UpdateEnabled();
            return;
        case HookResult::LimitReached:
            ShowRecordingLook(false);
            ShowRows();
            UpdateEnabled();
            if (showWarning) {
                showWarning(WarningCode(Warning::EventLimit));
            }
            return;
    }
}

QPoint MacroEditorWindow::PointerForMouseInput() {
    // System-wide capture reports clicks in any program; only the cursor
    // tells where those were.
    if (capture_ && capture_->ActiveSource() == InputCapture::Source::Plugin) {
        lastPointer_.reset();
        return QCursor::pos();
    }
    if (lastPointer_) {
        const QPoint at = *lastPointer_;
        lastPointer_.reset();
        return at;
    }
    return QCursor::pos();
}

bool MacroEditorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) {
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() == this) {
            lastPointer_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void MacroEditorWindow::SelectDelayMode(int mode) {
    CommitInPlaceField();
    std::array<SkinButton*, 3> group{DelayModeButton(0), DelayModeButton(1), DelayModeButton(2)};
    SelectInGroup(group, group[size_t(mode)]);
    editor_.Recorder().SetDelayMode(mode);
    delay_->setVisible(mode == 1);
    delayFieldShown_ = mode == 1;
    update();
}

void MacroEditorWindow::SelectRepeatMode(int mode) {
    CommitInPlaceField();
    std::array<SkinButton*, 4> group{RepeatModeButton(0), RepeatModeButton(1), RepeatModeButton(2),
                                     RepeatModeButton(3)};
    SelectInGroup(group, group[size_t(mode)]);
    editor_.repeatType = mode;
    count_->setVisible(mode == 1);
    countFieldShown_ = mode == 1;
    update();
}

void MacroEditorWindow::OnDelayEdited() {
    const std::u16string text = Text(delay_).toStdU16String();
    const std::u16string limited = MacroEditor::LimitDelayField(text);
    if (limited != text) {
        delay_->setText(ToQString(limited));  // comes back here once
        return;
    }
    editor_.Recorder().SetFixedDelayText(limited);
}

void MacroEditorWindow::OnRowChosen(int row) {
    MacroEventList& events = editor_.List();
    events.selectedRow = row >= 0 && row < events.count ? row : -1;
}

void MacroEditorWindow::CommitInPlaceField() {
    if (inPlace_ && inPlace_->Editor()) {
        inPlace_->Commit();
    }
}

void MacroEditorWindow::OnRecord() {
    SetRecording(!Recording());
}

void MacroEditorWindow::OnModify() {
    // A second modify replaces an open field (its typing is kept).
    CommitInPlaceField();
    const MacroEditor::ModifyRequest request = editor_.Modify();
    switch (request.kind) {
        case MacroEditor::ModifyKind::Nothing:
            return;
        case MacroEditor::ModifyKind::RecordKey:
            ShowRecordingLook(true);
            ShowRows();
            UpdateEnabled();
            list_->setFocus(Qt::OtherFocusReason);
            return;
        case MacroEditor::ModifyKind::EditDelay:
            break;
    }
    const int row = editor_.List().selectedRow;
    QListWidgetItem* item = list_->item(row);
    if (!item) {
        return;
    }
    list_->scrollToItem(item);
    const QRect rowRect = list_->visualItemRect(item).translated(list_->viewport()->mapTo(this, QPoint()));
    auto* field = new InPlaceEdit(this);
    connect(field, &InPlaceEdit::committed, this, &MacroEditorWindow::OnInPlaceCommitted);
    // The field shows the number alone: with the row's prefix in front ("Delay
    // 100") the committed text would read as no number at all and every edit
    // would become a 1 ms delay.
    const int delayMs = editor_.List().events.events[row].value;
    field->Open(QRect(rowRect.left() + 40, rowRect.top(), rowRect.width() - 40, rowRect.height()),
                QString::number(delayMs), kInPlaceEditMaxChars);
    inPlace_ = field;
}

void MacroEditorWindow::OnInPlaceCommitted(InPlaceEdit* field) {
    if (!InPlaceEdit::Finished()) {
        return;
    }
    InPlaceEdit::ClearFinished();
    const int result = InPlaceEdit::EditResult();
    if (field == inPlace_) {
        inPlace_ = nullptr;
    }
    field->deleteLater();
    editor_.CommitDelayEdit(result);
    ShowRows();
    if (capture_) {
        capture_->AfterFieldCommit();
    }
}

void MacroEditorWindow::OnDelete() {
    if (editor_.DeleteSelected()) {
        ShowRows();
        UpdateEnabled();
    }
}

void MacroEditorWindow::OnUp() {
    if (!editor_.MoveUp()) {
        return;
    }
    ShowRecordingLook(false);
    ShowRows();
    if (QListWidgetItem* item = list_->item(editor_.List().selectedRow)) {
        list_->scrollToItem(item, QAbstractItemView::PositionAtTop);
    }
    UpdateEnabled();
}

void MacroEditorWindow::OnDown() {
    if (!editor_.MoveDown()) {
        return;
    }
    ShowRecordingLook(false);
    ShowRows();
    UpdateEnabled();
}

void MacroEditorWindow::OnSave() {
    if (!editor_.CanSave()) {
        return;
    }
    editor_.name = name_->text().toStdU16String();
    editor_.countField = count_->text().toStdU16String();
    const EntrySave saved = editor_.Save();
    const SaveEnd end = EndEntrySave(
        this, saved, [this] { return editor_.SaveAsNew(); }, FailureText::MacroNotSaved, name_->text(),
        showMessage);
    if (end == SaveEnd::StayOpen) {
        // Nothing was written: the window stays open with the macro, so
        // nothing typed is lost.
        ShowRecordingLook(false);
        UpdateEnabled();
        return;
    }
    if (end == SaveEnd::Discarded) {
        reject();
        return;
    }
    accept();
}

QImage MacroEditorWindow::RenderBackground() const {
    QImage image = background_.copy();
    QPainter p(&image);
    p.setPen(Qt::white);
    for (int key = 1; key <= 12; ++key) {
        // The unit and the hint beside a field go with the field.
        if (((key == 6 || key == 7) && !delayFieldShown_) || ((key == 8 || key == 11) && !countFieldShown_)) {
            continue;
        }
        p.setFont(SkinFont(key == 1 || key == 12 ? 21 : 19, 400));
        DrawSkinText(p, kText, AsciiToUtf16(std::to_string(key)), kDtWordBreak);
    }
    return image;
}

void MacroEditorWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, RenderBackground());
}

void MacroEditorWindow::keyPressEvent(QKeyEvent* event) {
    // Enter and Esc neither save nor close; while recording every key is the
    // recorder's, never a command of the window.
    const int key = event->key();
    if (Recording() || key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool MacroEditorWindow::event(QEvent* event) {
    if (event->type() == QEvent::KeyRelease && Recording()) {
        event->accept();
        return true;
    }
    return QDialog::event(event);
}

void MacroEditorWindow::mousePressEvent(QMouseEvent* event) {
    CloseOpenPopupMenu();
    CommitInPlaceField();
    if (event->button() == Qt::LeftButton && event->position().y() < kDragBandHeight && windowHandle()) {
        windowHandle()->startSystemMove();
    }
    QDialog::mousePressEvent(event);
}

bool RunMacroEditor(QWidget* owner, AppState& state, int position) {
    MacroEditorWindow window(state.macros, state.paths.macro, position, owner,
                             std::filesystem::path(FieldText(state.Working().BGFilesPath)));
    window.exec();
    if (!window.Saved()) {
        return false;
    }
    const MacroEditor& saved = window.Editor();
    const RepeatPair repeat = ReadMacroRecord(state.paths.macro, saved.sectionNumber).repeat;
    if (!saved.isNew &&
        (repeat.type != saved.openedRepeat.type || repeat.times != saved.openedRepeat.times)) {
        SpreadMacroRepeat(state, saved.sectionNumber, repeat);
    }
    state.macroStoreUnreadable =
        LoadStore(state.macros, state.paths.macro).status == IniReadStatus::Unreadable;
    return true;
}

}  // namespace zv
