/*
 * Builds the macro/recoil name list and its seven skin buttons on the main window, and connects
 * each button click to a list command that first closes any open popup menu. It registers itself
 * with the window as list refresher, page observer and reskin observer, so refills, visibility and
 * placement follow the window. Refill reads the current view's store from AppState and remembers
 * the number behind each row, which lets the selection follow its entry across refills. Edits go
 * through opener_ and imports or exports through fileDialogs_; both fall back to the real editors
 * and native dialogs. Each store flow's result becomes a failure message and/or a warning.
 */
#include "ui/app/StoreListPanel.h"

#include <algorithm>
#include <span>

#include "core/appstate/StoreFileFlows.h"
#include "core/buttons/ButtonAssignment.h"
#include "core/buttons/FuncStrings.h"
#include "core/ipc/Messages.h"
#include "core/macros/NameListRules.h"
#include "core/mainwindow/MainWindowRules.h"
#include "core/settings/DataPaths.h"
#include "core/skin/SkinFile.h"
#include "ui/app/MainWindow.h"
#include "ui/app/NativeFileDialogs.h"
#include "ui/controls/AccessibleSkin.h"
#include "ui/controls/KeyboardPath.h"
#include "ui/controls/PopupMenu.h"
#include "ui/controls/SkinButton.h"
#include "ui/controls/SkinButtonLoader.h"
#include "ui/controls/WarningWindow.h"
#include "ui/macros/MacroEditorWindow.h"
#include "ui/macros/StoreNameListBox.h"
#include "ui/recoil/RecoilEditorWindow.h"

namespace zv {
namespace {

// Maps the panel's view to the store the flow functions act on; any view other than Macros is the
// recoil store.
StoreName StoreOf(StoreListPanel::View view) {
    return view == StoreListPanel::View::Macros ? StoreName::Macros : StoreName::Recoil;
}

// The list buttons' keys in listButtons_ order: index i holds key 31 + i, which ListButton relies
// on.
constexpr std::array<const char16_t*, 5> kListKeys{u"31", u"32", u"33", u"34", u"35"};

// Creates (button == nullptr) or places again one of the "MAIN" buttons.
SkinButton* LoadMainButton(SkinButton* button, QWidget* parent, const char16_t* key, const QImage& background,
                           bool caption) {
    // The view tabs pass caption = true (light text); the list buttons pass false.
    return LoadSkinButton(button, parent, u"MAIN", key, background,
                          {.lightText = caption, .mainWindow = true});
}

}  // namespace

// Parented to the window as a QObject, so the panel is destroyed with it; the controls below are
// children of the window, not of the panel.
StoreListPanel::StoreListPanel(MainWindow& window) : QObject(&window), window_(window) {
    const QImage& background = window_.PageBackground();
    list_ = new StoreNameListBox(&window_);
    list_->setGeometry(window_.MacroListRect());
    list_->SetBackdrop(background);
    macrosTab_ = LoadMainButton(nullptr, &window_, u"10", background, true);
    recoilTab_ = LoadMainButton(nullptr, &window_, u"11", background, true);
    for (size_t i = 0; i < kListKeys.size(); ++i) {
        listButtons_[i] = LoadMainButton(nullptr, &window_, kListKeys[i], background, false);
    }
    // Like every command of the window, the list commands first close an open menu.
    auto command = [this](SkinButton* button, std::function<void()> run) {
        connect(button, &SkinButton::clicked, this, [run = std::move(run)] {
            CloseOpenPopupMenu();
            run();
        });
    };
    command(macrosTab_, [this] { ShowView(View::Macros); });
    command(recoilTab_, [this] { ShowView(View::Recoil); });
    // ListButton maps keys 31..35 onto listButtons_, which must already be filled above; it would
    // return nullptr for any other key.
    command(ListButton(31), [this] { NewEntry(); });
    command(ListButton(32), [this] { ImportEntry(); });
    // Export, edit and delete read the selected row at click time; with no selection it is -1,
    // which those commands reject.
    command(ListButton(33), [this] { ExportEntry(SelectedRow()); });
    command(ListButton(34), [this] { EditEntry(SelectedRow()); });
    command(ListButton(35), [this] { DeleteEntry(SelectedRow()); });
    // A negative row means the double-click hit no row; it is dropped here before EditEntry is
    // reached.
    connect(list_, &SkinListBox::rowDoubleClicked, this, [this](int row) {
        if (row >= 0) {
            EditEntry(row);
        }
    });
    connect(list_, &StoreNameListBox::rowAction, this, &StoreListPanel::OnRowAction);
    // Keeps the delete button's enabled state in step with the selection; Refill also calls it,
    // since setting an unchanged row emits nothing.
    connect(list_, &QListWidget::currentRowChanged, this, &StoreListPanel::UpdateListButtons);
    SetAccessibleSkinKey(list_, u"MAIN.24");
    SetArrowGroup({macrosTab_, recoilTab_}, true);
    SetAccessibleRole(macrosTab_, QAccessible::PageTab);
    SetAccessibleRole(recoilTab_, QAccessible::PageTab);

    // nativeDialogs_ owns the native dialogs, and fileDialogs_ points at them until SetFileDialogs
    // installs others.
    nativeDialogs_ = std::make_unique<NativeFileDialogs>(&window_);
    fileDialogs_ = nativeDialogs_.get();
    opener_ = [this](View view, int position) { return OpenEditor(view, position); };

    // These callbacks capture this; the window keeps them for as long as it calls them.
    window_.SetListRefresher([this] { Refill(); });
    window_.SetPageObserver([this](int page) { ShowForPage(page); });
    window_.SetReskinObserver([this] { Reskin(); });
    // view_ already starts as Macros, so this clears nothing; it sets the tab checks and does the
    // first fill, and ShowForPage then shows or hides everything for the current page.
    ShowView(View::Macros);
    ShowForPage(window_.Page());
}

StoreListPanel::~StoreListPanel() = default;

void StoreListPanel::Reskin() {
    const QImage& background = window_.PageBackground();
    // Passing the existing buttons places and re-captions them in place instead of creating new
    // ones.
    LoadMainButton(macrosTab_, &window_, u"10", background, true);
    LoadMainButton(recoilTab_, &window_, u"11", background, true);
    for (size_t i = 0; i < kListKeys.size(); ++i) {
        LoadMainButton(listButtons_[i], &window_, kListKeys[i], background, false);
    }
    list_->setGeometry(window_.MacroListRect());
    list_->SetBackdrop(background);
    ShowForPage(window_.Page());
}

void StoreListPanel::SetFileDialogs(FileDialogs* dialogs) {
    // Passing nullptr restores the native dialogs.
    fileDialogs_ = dialogs ? dialogs : nativeDialogs_.get();
}

SkinButton* StoreListPanel::ListButton(int key) const {
    // For example, key 33 gives listButtons_[2]; any key outside 31..35 gives nullptr.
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
    // Compared before view_ is overwritten.
    const bool changed = view != view_;
    view_ = view;
    macrosTab_->SetCheck(view_ == View::Macros);
    recoilTab_->SetCheck(view_ == View::Recoil);
    if (changed) {
        // Refill looks the old selection's number up in the new view's numbers, and a macro's
        // section number could equal an unrelated recoil id; clearing the row on a switch prevents
        // that match.
        list_->setCurrentRow(-1);
    }
    Refill();
}

void StoreListPanel::Refill() {
    AppState& state = window_.State();
    const ProfileSettings& profile = state.CurrentProfile();
    // The selection follows its entry, not its row: after another writer
    // deleted or moved entries, the row it was on may hold a neighbour, which
    // the delete button would then take.
    const int selected = list_->currentRow();
    // The number comes from the previous fill's shownNumbers_, read before the list is refilled
    // below; with no selection, or a row past those numbers, it is -1 and nothing is kept.
    const int32_t selectedNumber =
        selected >= 0 && size_t(selected) < shownNumbers_.size() ? shownNumbers_[size_t(selected)] : -1;
    std::span<const int32_t> numbers;
    if (view_ == View::Macros) {
        // Only the first Count() numbers are listed; entries past the count in the backing array
        // are ignored.
        numbers = std::span<const int32_t>(state.macros.sectionNumbers).first(size_t(state.macros.Count()));
        list_->SetFixedRows(MacroStore::kFixedEntries);
        list_->SetRows(ListedNames(state.macros.names, numbers, GetFuncString(kMacroDefaultNameCode)),
                       RowMarks(profile, kFuncMacro, numbers));
    } else {
        numbers = std::span<const int32_t>(state.recoil.ids).first(size_t(state.recoil.Count()));
        list_->SetFixedRows(RecoilTable::kFixedEntries);
        list_->SetRows(ListedNames(state.recoil.names, numbers, GetFuncString(kRecoilDefaultNameCode)),
                       RowMarks(profile, kFuncRecoil, numbers));
    }
    // Replaced only after the rows are set, so the lookup above used the numbers the user actually
    // saw.
    shownNumbers_.assign(numbers.begin(), numbers.end());
    const auto kept = std::find(shownNumbers_.begin(), shownNumbers_.end(), selectedNumber);
    // Example: the numbers were {1, 2, 5, 7} with row 2 (number 5) selected; another writer
    // removed entry 2, giving {1, 5, 7}; 5 is found at index 1, so row 1 is selected. If 5 were
    // gone, the row would be -1.
    const int row =
        selectedNumber >= 0 && kept != shownNumbers_.end() ? int(kept - shownNumbers_.begin()) : -1;
    if (row != list_->currentRow()) {
        list_->setCurrentRow(row);
    }
    UpdateListButtons();
}

void StoreListPanel::UpdateListButtons() {
    // The presets cannot be deleted: the delete button is not offered for them.
    const int row = list_->currentRow();
    const int fixed = view_ == View::Macros ? MacroStore::kFixedEntries : RecoilTable::kFixedEntries;
    // No selection (-1) leaves delete enabled; DeleteEntry then returns at once. Rows 0 to fixed -
    // 1 are the presets and disable it.
    ListButton(35)->setEnabled(row < 0 || row >= fixed);
}

void StoreListPanel::ShowForPage(int page) {
    // Every control of the panel is visible only on the buttons page.
    const bool shown = page == kPageButtons;
    list_->setVisible(shown);
    macrosTab_->setVisible(shown);
    recoilTab_->setVisible(shown);
    for (SkinButton* button : listButtons_) {
        button->setVisible(shown);
    }
}

// Row action codes other than edit, export and delete are ignored.
void StoreListPanel::OnRowAction(int row, int code) {
    switch (code) {
        case StoreNameListBox::kActionEdit:
            EditEntry(row);
            break;
        case StoreNameListBox::kActionExport:
            ExportEntry(row);
            break;
        case StoreNameListBox::kActionDelete:
            DeleteEntry(row);
            break;
        default:
            break;
    }
}

void StoreListPanel::Warn(int code) {
    // Callers pass every flow result through WarningFor; the None code is what keeps successful or
    // already-reported results silent here.
    if (code != WarningCode(Warning::None)) {
        window_.Dialogs().warning(&window_, code);
    }
}

bool StoreListPanel::OpenEditor(View view, int position) {
    AppState& state = window_.State();
    if (view == View::Macros) {
        // kNewEntry is translated to each editor's own new-entry marker; other positions are
        // passed on as they are.
        return RunMacroEditor(&window_, state,
                              position == kNewEntry ? MacroEditorWindow::kNewMacro : position);
    }
    // The recoil editor is a local modal dialog: exec blocks until it closes, and only Accepted
    // counts as saved.
    RecoilEditorWindow editor(state, position == kNewEntry ? RecoilEditorWindow::kNewSequence : position,
                              &window_);
    return editor.exec() == QDialog::Accepted;
}

void StoreListPanel::NewEntry() {
    // Checked before the editor opens, so nothing typed there is lost.
    const bool full =
        view_ == View::Macros ? window_.State().macros.Count() >= kMaxMacros : !CanAddRecoil(window_.State());
    if (full) {
        Warn(WarningCode(Warning::ListFull));
        return;
    }
    // Only when the editor reports a save is the list refilled and its last row selected; a
    // cancelled editor leaves the list untouched.
    if (opener_(view_, kNewEntry)) {
        Refill();
        list_->SelectItem(list_->count() - 1);
    }
}

void StoreListPanel::EditEntry(int position) {
    // Out-of-range positions do nothing, including -1 from an empty selection.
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
    const int fixed = view_ == View::Macros ? MacroStore::kFixedEntries : RecoilTable::kFixedEntries;
    // Positions below the fixed count go to DeleteEntryAt without a question; its result, reported
    // through the warning below, decides what happens.
    if (position >= fixed) {
        // Deleting cannot be undone: ask first, naming the entry.
        const QString question =
            QuestionCaption(u"DeleteEntry")
                .arg(position < list_->count() ? list_->item(position)->text() : QString());
        if (!window_.Dialogs().question(&window_, question, QuestionCaption(u"AnswerDelete"),
                                        QuestionCaption(u"AnswerCancel"))) {
            return;
        }
    }
    const FlowResult result = DeleteEntryAt(state, StoreOf(view_), position).kind;
    // A file error shows the failure message here; Warn still runs afterwards with whatever
    // warning WarningFor maps the result to.
    if (result == FlowResult::FileError) {
        window_.Dialogs().failure(&window_, FailureMessage(FailureText::ListNotSaved));
    }
    Warn(WarningCode(WarningFor(result)));
    if (result == FlowResult::Done) {
        // Nothing stays selected: a second click on delete must not take the
        // entry that moved up into the deleted one's place.
        list_->setCurrentRow(-1);
        Refill();
    }
}

void StoreListPanel::ImportEntry() {
    AppState& state = window_.State();
    // The dialogs may be the native ones or those installed by SetFileDialogs.
    const FlowResult result = ImportWithDialog(state, StoreOf(view_), *fileDialogs_).kind;
    if (result == FlowResult::FileError) {
        window_.Dialogs().failure(&window_, FailureMessage(FailureText::ImportFailed));
    }
    Warn(WarningCode(WarningFor(result)));
    if (result == FlowResult::Done) {
        Refill();
        // After a successful import, the last row of the refilled list is selected.
        list_->SelectItem(list_->count() - 1);
    }
}

void StoreListPanel::ExportEntry(int position) {
    if (position < 0 || position >= EntryCount()) {
        return;
    }
    const AppState& state = window_.State();
    // The state is only read here, so the list is not refilled after an export.
    const FlowResult result = ExportWithDialog(state, StoreOf(view_), position, *fileDialogs_).kind;
    if (result == FlowResult::FileError) {
        window_.Dialogs().failure(&window_, FailureMessage(FailureText::ExportFailed));
    }
    Warn(WarningCode(WarningFor(result)));
}

}  // namespace zv
