#pragma once
// The macro editor's rules: opening a new or stored macro, the rows of its
// event list, action groups and the modify, delete, up and down operations,
// the field limits and the save sequence. The window shows the rows and
// forwards input; the recorder fills the same event list.

#include <filesystem>
#include <string>
#include <vector>

#include "core/macros/MacroRecorder.h"
#include "core/macros/MacroStore.h"

namespace zv {

inline constexpr int kIconPress = 137;
inline constexpr int kIconRelease = 138;
inline constexpr int kIconDelay = 128;
inline constexpr int kNewActionDelayMs = 50;

struct EventRow {
    std::u16string text;
    int icon = -1;  // -1: the placeholder row of an empty macro
};

class MacroEditor {
  public:
    MacroEditor(std::u16string delayPrefix, std::u16string delaySuffix);

    // Opening on the store file the editor saves into. New: free section
    // number and default name. Existing: the section number stored for
    // position, and that section's name, repeat values and events.
    void OpenNew(const std::filesystem::path& storeFile, const MacroStore& store,
                 std::u16string_view defaultPrefix);
    void OpenExisting(const std::filesystem::path& storeFile, int position);
    // The same for the macro of a section number (the one a list showed).
    void OpenSection(const std::filesystem::path& storeFile, int32_t section);

    MacroEventList& List() { return list_; }
    const MacroEventList& List() const { return list_; }
    MacroRecorder& Recorder() { return recorder_; }

    std::vector<EventRow> Rows() const;
    std::u16string DelayRowText(int delayMs) const;

    ActionGroup ActionAt(int row) const;

    enum class ModifyKind { Nothing, EditDelay, RecordKey };
    struct ModifyRequest {
        ModifyKind kind = ModifyKind::Nothing;
        std::u16string initialText;  // for EditDelay: the in-place field's text
    };
    // The modify button on the selected row.
    ModifyRequest Modify();
    // The in-place field committed with editResult: the delay becomes it, limited to 1..12750.
    void CommitDelayEdit(int editResult);

    bool DeleteSelected();
    bool MoveUp();
    bool MoveDown();

    // Field rules: applied when a key is released in the field.
    static std::u16string LimitDelayField(std::u16string_view text);  // above 12750 -> "12750"
    static std::u16string LimitCountField(std::u16string_view text);  // above 15 -> "15"

    bool CanSave() const;
    // Stops recording and writes the macro into the store (adding it to the
    // index on the first save of a new macro), by SaveEntry's rules: a new
    // macro whose section another writer took meanwhile takes the next free
    // one; a stored one another writer deleted is not written (Gone); one
    // another writer changed since it was opened is written over, and the
    // answer says so.
    EntrySave Save();
    // After Gone: saves the macro as a new one, under a free section number.
    EntrySave SaveAsNew();

    // Editor state the window edits directly.
    std::u16string name;
    int repeatType = 0;
    std::u16string countField = u"1";
    int sectionNumber = -1;
    bool isNew = false;
    bool registerOnSave = false;
    bool saved = false;
    // The repeat values the macro had when opened (new: none stored).
    RepeatPair openedRepeat;

  private:
    bool InsertDelay(int at, int ms);
    void Rotate(int first, int middle, int last);

    std::filesystem::path storeFile_;
    SectionSnapshot opened_;  // the macro's section as it was read
    std::u16string delayPrefix_;
    std::u16string delaySuffix_;
    MacroEventList list_;
    MacroRecorder recorder_{list_};
};

}  // namespace zv
