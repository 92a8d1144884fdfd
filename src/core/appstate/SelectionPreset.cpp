/*
 * Turns a button's stored choice into the row a selection window opens at, and after OK writes the
 * chosen entry back into a button of the current profile. A button keeps an entry number while the
 * windows select by position, so the presets convert number to position and the finish converts
 * the answer back, checking the store file's index first. The stored repeat mode and count are
 * clamped to their ranges.
 */
#include "core/appstate/SelectionPreset.h"

#include <algorithm>

namespace zv {

SelectionPreset MacroSelectionPreset(const MacroStore& macros, const FunctionChoice& choice) {
    // Defaults are position 0, mode 0, count 1. A section no longer listed (PositionOfSection
    // below 0) also falls back to 0.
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
    // Unlike the macro preset, whatever PositionOfId returns is passed through as it is, a
    // negative one included.
    SelectionPreset preset{-1, 0, 1};
    if (choice.preset) {
        preset.position = recoil.PositionOfId(choice.presetSection);
        preset.repeatMode = choice.presetRepeatType;
        preset.repeatCount = choice.presetRepeatTimes;
    }
    return preset;
}

namespace {

// The chosen entry's number: the window's, else the one its list showed.
template <typename Store>
int32_t ChosenNumber(const Store& store, const SelectionPreset& chosen) {
    // A number the window supplied wins over the position. Otherwise the position is looked up in
    // the state's list: an out-of-range position, such as 5 in a 3-entry list, gives -1.
    if (chosen.number >= 0) {
        return chosen.number;
    }
    return chosen.position >= 0 && chosen.position < store.Count() ? store.EntryNumber(chosen.position) : -1;
}

SelectionFinish Assign(AppState& state, int button, const SelectionPreset& chosen, int functionType,
                       int32_t number, const std::filesystem::path& storeFile, const StoreKind& kind) {
    if (button < 0 || button >= kButtonCount) {
        return SelectionFinish::Assigned;
    }
    // The index is read fresh from the file rather than the in-memory list. An entry another
    // writer removed since the window opened therefore yields Gone before the button is touched.
    if (!StoreIndexLists(LoadIniDocument(storeFile).document, kind, number)) {
        return SelectionFinish::Gone;
    }
    ButtonAssignment& entry = state.CurrentProfile().ButtonAssigned[button];
    entry.functionType = functionType;
    entry.sourceIndex = number;
    // Example: mode 1 with count 20 stores kMaxRepeatTimes; mode 2 stores a count of 0 whatever
    // count was chosen.
    entry.repeatType = static_cast<uint8_t>(std::clamp(chosen.repeatMode, 0, kMaxRepeatType));
    entry.repeatTimes =
        chosen.repeatMode == 1 ? static_cast<uint8_t>(std::clamp(chosen.repeatCount, 0, kMaxRepeatTimes)) : 0;
    return SelectionFinish::Assigned;
}

}  // namespace

SelectionFinish FinishMacroSelection(AppState& state, int button, const SelectionPreset& chosen) {
    return Assign(state, button, chosen, kFuncMacro, ChosenNumber(state.macros, chosen), state.paths.macro,
                  kMacroStoreKind);
}

SelectionFinish FinishRecoilSelection(AppState& state, int button, const SelectionPreset& chosen) {
    const SelectionFinish finish =
        Assign(state, button, chosen, kFuncRecoil, ChosenNumber(state.recoil, chosen), state.paths.bullet,
               kRecoilStoreKind);
    // The table is reloaded whatever Assign returned, Gone included.
    LoadStore(state.recoil, state.paths.bullet);
    return finish;
}

// Every slot is changed, not only the current one, and only in the working copy. The change
// therefore counts as an unapplied edit until Apply.
void SpreadMacroRepeat(AppState& state, int32_t sectionNumber, RepeatPair repeat) {
    for (ProfileSettings& profile : state.copies.working.Profiles) {
        for (ButtonAssignment& entry : profile.ButtonAssigned) {
            if (entry.functionType == kFuncMacro && entry.sourceIndex == sectionNumber) {
                entry.repeatType = repeat.type;
                entry.repeatTimes = repeat.times;
            }
        }
    }
}

}  // namespace zv
