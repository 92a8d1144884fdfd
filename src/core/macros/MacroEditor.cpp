/*
 * Holds one macro being edited: the event list shared with the recorder, the section it belongs to
 * in the store file, and a snapshot of that section as read, which Save hands to SaveEntry to
 * detect other writers. OpenNew or OpenSection sets the store file, section number and list, so
 * one of them runs before editing or saving. Editing works in place on the fixed event array: rows
 * index the events by position, and delete, move and insert shift or rotate events inside the
 * kMaxSteps slots while count tracks the leading events in use.
 */
#include "core/macros/MacroEditor.h"

#include <algorithm>

#include "core/buttons/DeviceKeyTable.h"
#include "core/buttons/InPlaceEditRules.h"
#include "core/common/Text.h"
#include "core/macros/FieldText.h"

namespace zv {

MacroEditor::MacroEditor(std::u16string delayPrefix, std::u16string delaySuffix)
    : delayPrefix_(std::move(delayPrefix)), delaySuffix_(std::move(delaySuffix)) {}

void MacroEditor::OpenNew(const std::filesystem::path& storeFile, const MacroStore& store,
                          std::u16string_view defaultPrefix) {
    storeFile_ = storeFile;
    isNew = true;
    // Set so the first save adds the macro to the store's index.
    registerOnSave = true;
    saved = false;
    sectionNumber = FreeSectionNumber(store);
    name = DefaultMacroName(store, defaultPrefix);
    list_ = MacroEventList{};
    repeatType = 0;
    countField = u"1";
    openedRepeat = {};
    // Emptied because Save passes no snapshot while registerOnSave is set.
    opened_.clear();
}

void MacroEditor::OpenExisting(const std::filesystem::path& storeFile, int position) {
    // position is a place in the store's index; StoreIndexAt turns it into the section number that
    // is opened.
    OpenSection(storeFile, StoreIndexAt(storeFile, position));
}

void MacroEditor::OpenSection(const std::filesystem::path& storeFile, int32_t section) {
    storeFile_ = storeFile;
    isNew = false;
    registerOnSave = false;
    saved = false;
    sectionNumber = section;
    const MacroRecord record = ReadMacroRecord(storeFile, sectionNumber);
    opened_ = ReadSectionSnapshot(storeFile, MacroSectionName(sectionNumber));
    openedRepeat = record.repeat;
    name = record.name;
    repeatType = record.repeat.type;
    // The count field shows the stored count only in repeat mode 1.
    countField = repeatType == 1 ? IntText(record.repeat.times) : u"1";
    list_ = MacroEventList{};
    list_.events = record.events;
    // count is the number of leading events with a nonzero code.
    list_.count = CountEvents(record.events);
}

std::u16string MacroEditor::DelayRowText(int delayMs) const {
    return delayPrefix_ + IntText(delayMs) + u" " + delaySuffix_;
}

std::vector<EventRow> MacroEditor::Rows() const {
    std::vector<EventRow> rows;
    for (int i = 0; i < list_.count; ++i) {
        const MacroEvent& e = list_.events.events[i];
        if (e.code == kDelayCode) {
            rows.push_back({DelayRowText(e.value), kIconDelay});
        } else {
            // A set low bit in value shows the press icon, a clear one the release icon.
            rows.push_back({AsciiToUtf16(EventCodeName(e.code)), (e.value & 1) ? kIconPress : kIconRelease});
        }
    }
    // An empty macro still shows one row, with icon -1, so the list widget is never empty.
    if (rows.empty()) {
        rows.push_back({u"", -1});
    }
    return rows;
}

ActionGroup MacroEditor::ActionAt(int row) const {
    return FindAction(list_, row);
}

MacroEditor::ModifyRequest MacroEditor::Modify() {
    ModifyRequest request;
    const int r = list_.selectedRow;
    if (r < 0 || r >= list_.count) {
        return request;
    }
    // Delay rows open the in-place field filled from the row's text; any other row puts the
    // recorder into modify mode and tells the window to wait for a key.
    if (list_.events.events[r].code == kDelayCode) {
        request.kind = ModifyKind::EditDelay;
        request.initialText = InPlaceEditInitialText(DelayRowText(list_.events.events[r].value));
        return request;
    }
    recorder_.StartModify();
    request.kind = ModifyKind::RecordKey;
    return request;
}

void MacroEditor::CommitDelayEdit(int editResult) {
    const int r = list_.selectedRow;
    if (r < 0 || r >= list_.count || list_.events.events[r].code != kDelayCode) {
        return;
    }
    // Clamped before narrowing to uint16_t, so 0 becomes 1 and 20000 becomes kMaxDelayMs.
    list_.events.events[r].value = static_cast<uint16_t>(std::clamp(editResult, 1, kMaxDelayMs));
}

bool MacroEditor::DeleteSelected() {
    const int r = list_.selectedRow;
    if (r < 0 || r >= list_.count) {
        return false;
    }
    // The whole action group holding the row is removed, not just the row.
    const ActionGroup g = ActionAt(r);
    MacroEvent* ev = list_.events.events;
    // Everything after the group moves down over it, then the freed tail slots are zeroed so slots
    // past count stay empty. Example: count 6, group start 2 size 3: slots 5 onward move to 2
    // onward, the last 3 slots are cleared, count becomes 3.
    std::copy(ev + g.start + g.size, ev + kMaxSteps, ev + g.start);
    std::fill(ev + kMaxSteps - g.size, ev + kMaxSteps, MacroEvent{});
    list_.count -= g.size;
    // Selection lands on the event now at the group's old start, or on the last event when the
    // group was at the end.
    list_.selectedRow = list_.count == 0 ? -1 : std::min(g.start, list_.count - 1);
    return true;
}

bool MacroEditor::InsertDelay(int at, int ms) {
    // at may equal count, which appends; a full list refuses.
    if (list_.count >= kMaxSteps || at > list_.count) {
        return false;
    }
    MacroEvent* ev = list_.events.events;
    // Shifts [at, count) up one slot; slot count is free because count is below kMaxSteps.
    std::copy_backward(ev + at, ev + list_.count, ev + list_.count + 1);
    ev[at] = {kDelayCode, 0, static_cast<uint16_t>(ms)};
    ++list_.count;
    return true;
}

// Brings [middle, last) in front of [first, middle).
void MacroEditor::Rotate(int first, int middle, int last) {
    MacroEvent* ev = list_.events.events;
    std::rotate(ev + first, ev + middle, ev + last);
}

// Actions are exchanged whole, whatever their sizes, so a press always stays
// with its release (equal-sized blocks would split a pair when a macro mixes
// actions recorded with and without delays).
bool MacroEditor::MoveUp() {
    const int r = list_.selectedRow;
    if (r < 0 || r >= list_.count) {
        return false;
    }
    ActionGroup a = ActionAt(r);
    if (a.start == 0) {
        return false;
    }
    recorder_.SetRecording(false);
    // When the action has a delay but no trailing one, a kNewActionDelayMs delay is inserted right
    // after it and counted in the group; if the list is full the action moves as it is.
    if (a.hasDelay && !a.hasTrailing && InsertDelay(a.start + a.size, kNewActionDelayMs)) {
        ++a.size;
    }
    const ActionGroup before = ActionAt(a.start - 1);
    // The min keeps first no later than the row just above the action, so the rotation always
    // takes in at least that row.
    const int first = std::min(before.start, a.start - 1);
    Rotate(first, a.start, a.start + a.size);
    // Selection follows the moved action to its new start.
    list_.selectedRow = first;
    return true;
}

bool MacroEditor::MoveDown() {
    const int r = list_.selectedRow;
    if (r < 0 || r >= list_.count) {
        return false;
    }
    const ActionGroup a = ActionAt(r);
    const int next = a.start + a.size;
    if (next >= list_.count) {
        return false;  // the last action
    }
    recorder_.SetRecording(false);
    ActionGroup b = ActionAt(next);
    if (b.start != next) {
        // Irregular events after the action (stray delays): move past them alone.
        b.start = next;
        b.size = 1;
    }
    if (b.hasDelay && !b.hasTrailing && InsertDelay(b.start + b.size, kNewActionDelayMs)) {
        ++b.size;
    }
    Rotate(a.start, next, b.start + b.size);
    // The selected action now starts after b. Example: a at 2 size 2, b size 3: rotating [2, 7)
    // puts b at 2..4 and a at 5, so row 5 is selected.
    list_.selectedRow = a.start + b.size;
    return true;
}

std::u16string MacroEditor::LimitDelayField(std::u16string_view text) {
    // Only values above the limit are rewritten; otherwise the text stays as typed, trailing
    // non-digits included.
    return ReadLeadingInt(text) > kMaxDelayMs ? IntText(kMaxDelayMs) : std::u16string(text);
}

std::u16string MacroEditor::LimitCountField(std::u16string_view text) {
    return ReadLeadingInt(text) > kMaxRepeatTimes ? IntText(kMaxRepeatTimes) : std::u16string(text);
}

bool MacroEditor::CanSave() const {
    // A macro needs at least two events and a name, and recording must be stopped.
    return !recorder_.Recording() && list_.count > 1 && !name.empty();
}

EntrySave MacroEditor::Save() {
    recorder_.SetRecording(false);
    MacroRecord record;
    record.name = name;
    record.sectionNumber = sectionNumber;
    record.events = list_.events;
    record.repeat.type = static_cast<uint8_t>(repeatType);
    // The count is stored only in repeat mode 1, clamped to 0..kMaxRepeatTimes; other modes store
    // 0. Example: "20 times" reads 20 and stores kMaxRepeatTimes.
    record.repeat.times =
        repeatType == 1 ? static_cast<uint8_t>(std::clamp(ReadLeadingInt(countField), 0, kMaxRepeatTimes))
                        : 0;
    // A macro being registered passes no snapshot; an existing one passes the snapshot from
    // opening or the last save, for SaveEntry's comparison.
    EntrySave written = SaveEntry(record, storeFile_, registerOnSave, registerOnSave ? nullptr : &opened_);
    if (written) {
        // SaveEntry may choose another section number, so it is taken from the answer, and the
        // snapshot is reread so the next save compares against what this one wrote.
        sectionNumber = written.number;
        opened_ = ReadSectionSnapshot(storeFile_, MacroSectionName(sectionNumber));
        saved = true;
    }
    return written;
}

EntrySave MacroEditor::SaveAsNew() {
    // Marking the macro new makes Save register it under a free section and skip the snapshot
    // check.
    isNew = true;
    registerOnSave = true;
    return Save();
}

}  // namespace zv
