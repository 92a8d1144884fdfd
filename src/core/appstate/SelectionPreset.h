#pragma once
// What the macro and recoil selection windows are opened with. A button keeps
// the section number (macro) or id (recoil) of its choice, while the windows
// select by list position: the preset is converted to the position of that
// section number, so the row the button actually uses is the one selected.

#include "core/appstate/AppState.h"

namespace zv {

struct SelectionPreset {
    int position;     // list position to select
    int repeatMode;   // 0..3
    int repeatCount;  // 0..15
    // In an answer: the section number (macro) or id (recoil) of the entry
    // chosen, when the window knows it (it saved the entry as a new one);
    // -1: the entry the window's list showed at position.
    int number = -1;
};

// Without a preset (or when the section is no longer listed) the macro window
// starts at position 0, the recoil window at -1 (which it turns into 0).
SelectionPreset MacroSelectionPreset(const MacroStore& macros, const FunctionChoice& choice);
SelectionPreset RecoilSelectionPreset(const RecoilTable& recoil, const FunctionChoice& choice);

enum class SelectionFinish {
    Assigned,
    Gone,  // another writer deleted the entry meanwhile: the button is left as it was
};

// After a selection window closed with OK: the button of the current profile
// takes the entry chosen (chosen.number, else the one state's list holds at
// chosen.position: the list the window showed) with the repeat mode and count
// chosen there (the count only in mode 1, as the editor stores it). An entry
// the store's index no longer lists is not assigned. The recoil table is
// reloaded, since the window may have rewritten the chosen sequence.
SelectionFinish FinishMacroSelection(AppState& state, int button, const SelectionPreset& chosen);
SelectionFinish FinishRecoilSelection(AppState& state, int button, const SelectionPreset& chosen);

// A macro's repeat values changed in the editor: every button of every
// profile in the working copy that runs the macro of that section takes them,
// as its events reach those buttons at the next Apply.
void SpreadMacroRepeat(AppState& state, int32_t sectionNumber, RepeatPair repeat);

}  // namespace zv
