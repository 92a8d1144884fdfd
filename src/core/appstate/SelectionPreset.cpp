#include "core/appstate/SelectionPreset.h"

namespace zv {

SelectionPreset MacroSelectionPreset(const MacroStore& macros, const FunctionChoice& choice) {
    SelectionPreset preset{0, 0, 1};
    if (choice.preset) {
        const int position = macros.PositionOfSection(choice.presetSection);
        preset.position = position >= 0 ? position : 0;
        preset.repeatMode = choice.presetRepeatType;
        preset.repeatCount = choice.presetRepeatTimes;
    }
    return preset;
}

SelectionPreset RecoilSelectionPreset(const RecoilTable& recoil, const FunctionChoice& choice) {
    SelectionPreset preset{-1, 0, 1};
    if (choice.preset) {
        preset.position = recoil.PositionOfId(choice.presetSection);
        preset.repeatMode = choice.presetRepeatType;
        preset.repeatCount = choice.presetRepeatTimes;
    }
    return preset;
}

void FinishMacroSelection(AppState& state, int button, int position) {
    CompleteMacroChoice(state.CurrentProfile(), button, position, state.paths.macro);
}

void FinishRecoilSelection(AppState& state, int button, int position) {
    CompleteRecoilChoice(state.CurrentProfile(), button, position, state.paths.bullet);
    LoadStore(state.recoil, state.paths.bullet);
}

}  // namespace zv
