/*
 * Turns a save outcome into what the user sees. A Gone entry first asks whether to save it as new,
 * running saveAsNew on yes. The resulting outcome then picks the notice and whether the window
 * closes. The question goes through a replaceable process-wide answerer.
 */
#include "ui/controls/EntrySaveOutcome.h"

#include "core/common/Text.h"
#include "core/ipc/Messages.h"
#include "core/settings/Log.h"
#include "core/skin/SkinFile.h"
#include "ui/skin/SkinText.h"

namespace zv {

namespace {

// This is a function-local static, so it exists on first use. It starts empty, which makes
// AskEntryQuestion fall back to AskQuestion.
EntryQuestion& Answerer() {
    static EntryQuestion answerer;
    return answerer;
}

}  // namespace

bool AskEntryQuestion(QWidget* window, const QString& text, const QString& yes, const QString& no) {
    return Answerer() ? Answerer()(window, text, yes, no) : AskQuestion(window, text, yes, no);
}

void SetEntryQuestionAnswerer(EntryQuestion answerer) {
    Answerer() = std::move(answerer);
}

SaveEnd EndEntrySave(QWidget* window, EntrySave saved, const std::function<EntrySave()>& saveAsNew,
                     FailureText notSaved, const QString& name, const EntryNotify& notify) {
    // A first Gone is replaced by saveAsNew's outcome. A second Gone from that call ends in the
    // failure branch below.
    if (saved.kind == EntrySave::Kind::Gone) {
        WriteLog("save: " + saved.reason);
        if (!AskEntryQuestion(window, FailureMessage(FailureText::EntryGone),
                              QuestionCaption(u"AnswerSaveAsNew"), QuestionCaption(u"AnswerDiscard"))) {
            return SaveEnd::Discarded;
        }
        saved = saveAsNew();
    }
    switch (saved.kind) {
        case EntrySave::Kind::Saved:
            // An entry saved over another writer's change still counts as Saved. A notice is added
            // with the entry's name on its own line.
            if (saved.overwroteOther) {
                notify(window, FailureMessage(FailureText::EntryChangedElsewhere) + u'\n' + name);
            }
            return SaveEnd::Saved;
        case EntrySave::Kind::StoreFull:
            notify(window, ToQString(SkinIni().GetString(
                               u"WARN_TEXT", AsciiToUtf16(std::to_string(WarningCode(Warning::ListFull))))));
            return SaveEnd::StayOpen;
        case EntrySave::Kind::Gone:  // gone again while saving as new: another writer is busy; try later
        case EntrySave::Kind::Failed:
            WriteLog("save failed: " + saved.reason);  // what went wrong, for whoever helps
            notify(window, FailureMessage(notSaved));
            return SaveEnd::StayOpen;
    }
    // Reached only for a kind value outside the listed enumerators.
    return SaveEnd::StayOpen;
}

}  // namespace zv
