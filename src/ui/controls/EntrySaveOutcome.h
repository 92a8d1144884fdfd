#pragma once
// What the user is shown when a window's save of one macro or recoil entry
// did not simply succeed, because the command line (or another copy of a
// tool) changed the same store meanwhile: the entry was deleted (question:
// save it as a new entry, or drop it), changed (saved over, and said so), the
// store is full, or it could not be written (the window stays open, so
// nothing typed is lost). Messages go to the caller's `notify`; the question
// goes to the message window unless a test installs its own answerer.

#include <QString>
#include <functional>

#include "core/settings/StoreIndex.h"
#include "ui/controls/WarningWindow.h"

class QWidget;

namespace zv {

enum class SaveEnd {
    Saved,      // written (maybe as a new entry): the window closes as saved
    Discarded,  // the entry was gone and the user dropped it: the window closes unsaved
    StayOpen,   // nothing written; the user was told why
};

using EntryNotify = std::function<void(QWidget* window, const QString& text)>;
using EntryQuestion =
    std::function<bool(QWidget* window, const QString& text, const QString& yes, const QString& no)>;

// Asks through the message window (AskQuestion), or the installed answerer.
bool AskEntryQuestion(QWidget* window, const QString& text, const QString& yes, const QString& no);
// nullptr restores the message window.
void SetEntryQuestionAnswerer(EntryQuestion answerer);

// Turns a save's outcome into what the user sees. saveAsNew runs when the
// entry was gone and the user chose to keep it; notSaved names the failure
// text of the window's kind of entry; name is the entry's, for the notice of
// a change written over.
SaveEnd EndEntrySave(QWidget* window, EntrySave saved, const std::function<EntrySave()>& saveAsNew,
                     FailureText notSaved, const QString& name, const EntryNotify& notify);

}  // namespace zv
