#include "ui/app/StoreListPanel.h"

#include <QPalette>
#include <algorithm>

#include "core/appstate/StoreFileFlows.h"
#include "core/buttons/FuncStrings.h"
#include "core/ipc/Messages.h"
#include "core/mainwindow/MainWindowRules.h"
#include "core/settings/DataPaths.h"
#include "ui/app/MainWindow.h"
#include "ui/app/NativeFileDialogs.h"
#include "ui/controls/SkinButton.h"
#include "ui/controls/SkinButtonLoader.h"
#include "ui/controls/SkinListBox.h"
#include "ui/macros/MacroEditorWindow.h"
#include "ui/recoil/RecoilEditorWindow.h"

namespace zv {
namespace {

StoreName StoreOf(StoreListPanel::View view) {
    return view == StoreListPanel::View::Macros ? StoreName::Macros : StoreName::Recoil;
}

QString Q(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

SkinButton* LoadMainButton(QWidget* parent, const char16_t* key, const QImage& background, bool caption) {
    return LoadSkinButton(nullptr, parent, u"MAIN", key, background,
                          {.lightText = caption, .mainWindow = true});
}

}  // namespace

StoreListPanel::StoreListPanel(MainWindow& window) : QObject(&window), window_(window) {
    const QImage& background = window_.PageBackground();
    list_ = new SkinListBox(&window_);
    // Rows lie over the page background: the list paints no ground of its own.
    list_->SetDarkStyle();
    list_->SetWhiteText();
    list_->SetTallItems();
    list_->backgroundColour = Qt::transparent;
    QPalette palette = list_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    list_->setPalette(palette);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setGeometry(window_.MacroListRect());
    macrosTab_ = LoadMainButton(&window_, u"10", background, true);
    recoilTab_ = LoadMainButton(&window_, u"11", background, true);
    static constexpr std::array<const char16_t*, 5> kListKeys{u"31", u"32", u"33", u"34", u"35"};
    for (size_t i = 0; i < kListKeys.size(); ++i) {
        listButtons_[i] = LoadMainButton(&window_, kListKeys[i], background, false);
    }
    connect(macrosTab_, &SkinButton::clicked, this, [this] { ShowView(View::Macros); });
    connect(recoilTab_, &SkinButton::clicked, this, [this] { ShowView(View::Recoil); });
    connect(ListButton(31), &SkinButton::clicked, this, &StoreListPanel::NewEntry);
    connect(ListButton(32), &SkinButton::clicked, this, &StoreListPanel::ImportEntry);
    connect(ListButton(33), &SkinButton::clicked, this, [this] { ExportEntry(SelectedRow()); });
    connect(ListButton(34), &SkinButton::clicked, this, [this] { EditEntry(SelectedRow()); });
    connect(ListButton(35), &SkinButton::clicked, this, [this] { DeleteEntry(SelectedRow()); });
    connect(list_, &SkinListBox::rowDoubleClicked, this, [this](int row) {
        if (row >= 0) {
            EditEntry(row);
        }
    });

    nativeDialogs_ = std::make_unique<NativeFileDialogs>(&window_);
    fileDialogs_ = nativeDialogs_.get();
    opener_ = [this](View view, int position) { return OpenEditor(view, position); };

    window_.SetListRefresher([this] { Refill(); });
    window_.SetPageObserver([this](int page) { ShowForPage(page); });
    ShowView(View::Macros);
    ShowForPage(window_.Page());
}

StoreListPanel::~StoreListPanel() = default;

void StoreListPanel::SetFileDialogs(FileDialogs* dialogs) {
    fileDialogs_ = dialogs ? dialogs : nativeDialogs_.get();
}

SkinButton* StoreListPanel::ListButton(int key) const {
    return key >= 31 && key <= 35 ? listButtons_[size_t(key - 31)] : nullptr;
}

int StoreListPanel::SelectedRow() const {
    return list_->currentRow();
}

int StoreListPanel::EntryCount() const {
    const AppState& state = window_.State();
    return view_ == View::Macros ? state.macros.Count() : state.recoil.Count();
}

void StoreListPanel::ShowView(View view) {
    const bool changed = view != view_;
    view_ = view;
    macrosTab_->SetCheck(view_ == View::Macros);
    recoilTab_->SetCheck(view_ == View::Recoil);
    if (changed) {
        list_->setCurrentRow(-1);
    }
    Refill();
}

void StoreListPanel::Refill() {
    const int keep = list_->currentRow();
    const AppState& state = window_.State();
    const std::vector<std::u16string>& names = view_ == View::Macros ? state.macros.names : state.recoil.names;
    list_->clear();
    for (const std::u16string& name : names) {
        list_->AddItem(Q(name));
    }
    if (keep >= 0 && keep < list_->count()) {
        list_->SelectItem(keep);
    }
}

void StoreListPanel::ShowForPage(int page) {
    const bool shown = page == kPageButtons;
    list_->setVisible(shown);
    macrosTab_->setVisible(shown);
    recoilTab_->setVisible(shown);
    for (SkinButton* button : listButtons_) {
        button->setVisible(shown);
    }
}

void StoreListPanel::Warn(int code) {
    if (code != WarningCode(Warning::None)) {
        window_.Dialogs().warning(&window_, code);
    }
}

bool StoreListPanel::OpenEditor(View view, int position) {
    AppState& state = window_.State();
    if (view == View::Macros) {
        return RunMacroEditor(&window_, state, position == kNewEntry ? MacroEditorWindow::kNewMacro : position);
    }
    RecoilEditorWindow editor(state, position == kNewEntry ? RecoilEditorWindow::kNewSequence : position,
                              &window_);
    return editor.exec() == QDialog::Accepted;
}

void StoreListPanel::NewEntry() {
    // Checked before the editor opens, so nothing typed there is lost.
    const bool full = view_ == View::Macros ? window_.State().macros.Count() >= kMaxMacros
                                            : !CanAddRecoil(window_.State());
    if (full) {
        Warn(WarningCode(Warning::ListFull));
        return;
    }
    if (opener_(view_, kNewEntry)) {
        Refill();
        list_->SelectItem(list_->count() - 1);
    }
}

void StoreListPanel::EditEntry(int position) {
    if (position < 0 || position >= EntryCount()) {
        return;
    }
    if (opener_(view_, position)) {
        Refill();
    }
}

void StoreListPanel::DeleteEntry(int position) {
    if (position < 0 || position >= EntryCount()) {
        return;
    }
    AppState& state = window_.State();
    const FlowResult result = DeleteEntryAt(state, StoreOf(view_), position).kind;
    if (result == FlowResult::FileError) {
        window_.Dialogs().failure(&window_, tr("The list could not be written."));
    }
    Warn(WarningCode(WarningFor(result)));
    if (result == FlowResult::Done) {
        list_->setCurrentRow(-1);
        Refill();
        list_->SelectItem(std::min(position, list_->count() - 1));
    }
}

void StoreListPanel::ImportEntry() {
    AppState& state = window_.State();
    const FlowResult result = ImportWithDialog(state, StoreOf(view_), *fileDialogs_).kind;
    if (result == FlowResult::FileError) {
        window_.Dialogs().failure(&window_, tr("The file could not be imported."));
    }
    Warn(WarningCode(WarningFor(result)));
    if (result == FlowResult::Done) {
        Refill();
        list_->SelectItem(list_->count() - 1);
    }
}

void StoreListPanel::ExportEntry(int position) {
    if (position < 0 || position >= EntryCount()) {
        return;
    }
    const AppState& state = window_.State();
    const FlowResult result = ExportWithDialog(state, StoreOf(view_), position, *fileDialogs_).kind;
    if (result == FlowResult::FileError) {
        window_.Dialogs().failure(&window_, tr("The file could not be written."));
    }
    Warn(WarningCode(WarningFor(result)));
}

}  // namespace zv
