/*
 * Implements the selection windows by forwarding each call unchanged to RunMacroSelection or
 * RunRecoilSelection, then handing the optional preset they return, empty or not, straight back to
 * the caller.
 */
#include "ui/app/SkinnedSelectionWindows.h"

#include "ui/macros/MacroSelectWindow.h"
#include "ui/recoil/RecoilSelectWindow.h"

namespace zv {

std::optional<SelectionPreset> SkinnedSelectionWindows::SelectMacro(QWidget* owner, AppState& state,
                                                                    const SelectionPreset& preset) {
    return RunMacroSelection(owner, state, preset);
}

std::optional<SelectionPreset> SkinnedSelectionWindows::SelectRecoil(QWidget* owner, AppState& state,
                                                                     const SelectionPreset& preset) {
    return RunRecoilSelection(owner, state, preset);
}

}  // namespace zv
