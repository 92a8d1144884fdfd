#pragma once
// StoreListPanel: the macro and recoil name lists of the main window's
// buttons page, with the view buttons ("MAIN" 10 macros, 11 recoil) and the
// list buttons ("MAIN" 31 new, 32 import, 33 export, 34 edit, 35 delete).
// It places its controls in the main window's list place, refills from the
// window's AppState whenever the window refreshes (with the row marks of the
// current profile's buttons), places them again when the window rebuilds its
// controls from the language file or recomposes its background, and shows
// only with the buttons page. A row's action menu runs the same commands as
// the list buttons 34 (edit), 33 (export) and 35 (delete). The selection
// stays on its entry when the list is refilled (cleared when the entry is
// gone); delete asks first and is not offered for the recoil presets.
//
// The editors and the file dialogs are reached through seams so tests can
// answer for them: SetEditorOpener replaces the modal editors, SetFileDialogs
// the native file dialogs. Warnings go through the main window's dialogs.

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zv {

class MainWindow;
class SkinButton;
class StoreNameListBox;
class FileDialogs;

class StoreListPanel : public QObject {
    Q_OBJECT
  public:
    enum class View { Macros, Recoil };
    static constexpr int kNewEntry = -1;

    // Opens the editor of view for a list position (kNewEntry: a new entry);
    // returns whether the editor saved.
    using EditorOpener = std::function<bool(View view, int position)>;

    explicit StoreListPanel(MainWindow& window);
    ~StoreListPanel() override;

    void SetEditorOpener(EditorOpener opener) { opener_ = std::move(opener); }
    void SetFileDialogs(FileDialogs* dialogs);

    View CurrentView() const { return view_; }
    void ShowView(View view);
    // Fills the list with the names of the current view, keeping the selection
    // where it still exists.
    void Refill();
    void ShowForPage(int page);

    // The list commands; position defaults to the selected row.
    void NewEntry();
    void EditEntry(int position);
    void DeleteEntry(int position);
    void ImportEntry();
    void ExportEntry(int position);

    StoreNameListBox* List() const { return list_; }
    SkinButton* ViewButton(View view) const { return view == View::Macros ? macrosTab_ : recoilTab_; }
    // "MAIN" keys 31..35.
    SkinButton* ListButton(int key) const;
    int SelectedRow() const;

  private:
    // Places and re-captions the controls from the language file and cuts
    // their backgrounds from the window's current page background.
    void Reskin();
    void OnRowAction(int row, int code);
    bool OpenEditor(View view, int position);
    void Warn(int code);
    int EntryCount() const;
    void UpdateListButtons();

    MainWindow& window_;
    View view_ = View::Macros;
    StoreNameListBox* list_ = nullptr;
    SkinButton* macrosTab_ = nullptr;
    SkinButton* recoilTab_ = nullptr;
    std::array<SkinButton*, 5> listButtons_{};
    EditorOpener opener_;
    FileDialogs* fileDialogs_ = nullptr;
    std::unique_ptr<FileDialogs> nativeDialogs_;
    std::vector<int32_t> shownNumbers_;  // the section number (or id) of each row shown
};

}  // namespace zv
