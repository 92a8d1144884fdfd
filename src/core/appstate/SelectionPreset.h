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
};

// Without a preset (or when the section is no longer listed) the macro window
// starts at position 0, the recoil window at -1 (which it turns into 0).
SelectionPreset MacroSelectionPreset(const MacroStore& macros, const FunctionChoice& choice);
SelectionPreset RecoilSelectionPreset(const RecoilTable& recoil, const FunctionChoice& choice);

// After a selection window closed with OK on list position: the button of the
// current profile takes the macro (with its stored repeat values) or the
// sequence; the recoil table is reloaded, since the window may have rewritten
// the chosen sequence.
void FinishMacroSelection(AppState& state, int button, int position);
void FinishRecoilSelection(AppState& state, int button, int position);

}  // namespace zv
