/*
 * Implements the button-function rules on a profile's eight entries. A menu choice goes through
 * ChooseFunction, which either refuses it or writes the entry. For macro and recoil it only
 * returns a preset, and the entry is written once CompleteMacroChoice or CompleteRecoilChoice is
 * given the chosen list position. At apply time FillAssignmentSteps copies the events of macro,
 * recoil and game-key entries into the entries, using the blocks BuildGameKeyMacros makes.
 * AssignmentLabel and ButtonUsingSource only read entries.
 */
#include "core/buttons/ButtonFunctions.h"

#include <cstring>

#include "core/buttons/FuncStrings.h"
#include "core/macros/MacroStore.h"
#include "core/recoil/RecoilStore.h"
#include "core/settings/DataPaths.h"

namespace zv {

// Block i belongs to function code 172 + i and uses device code kGameKeyDeviceCodes[i]. For
// example, 172 gets code 54, the device table's "M". Events after the third stay as EventBlock{}
// leaves them.
GameKeyMacros BuildGameKeyMacros() {
    GameKeyMacros keys;
    for (int i = 0; i < kGameKeyCount; ++i) {
        EventBlock& b = keys.blocks[i];
        b = EventBlock{};
        b.events[0] = {kGameKeyDeviceCodes[i], 0, 1};
        b.events[1] = {kDelayCode, 0, 30};
        b.events[2] = {kGameKeyDeviceCodes[i], 0, 0};
    }
    return keys;
}

bool ValidateAssignments(ProfileSettings& profile, bool reset) {
    return ValidateButtonEntries(profile, reset);
}

FunctionChoice ChooseFunction(ProfileSettings& profile, int button, int code, int subCode) {
    FunctionChoice result;
    bool otherPrimary = false;
    // Every button other than the chosen one is scanned, so the only holder of 160 cannot be given
    // another code. With only button 0 on 160, choosing 161 for button 0 is refused, but choosing
    // it for button 1 is allowed.
    for (int k = 0; k < kButtonCount; ++k) {
        if (k != button && profile.ButtonAssigned[k].functionType == kFuncPrimary) {
            otherPrimary = true;
        }
    }
    if (!otherPrimary && code != kFuncPrimary) {
        result.outcome = ChoiceOutcome::LastLeftClick;
        return result;
    }
    if (button < 0 || button >= kButtonCount) {
        result.outcome = ChoiceOutcome::NoButton;
        return result;
    }
    ButtonAssignment& entry = profile.ButtonAssigned[button];
    // Counts the other buttons on 166 or 167. With four of them a new one is refused, but a button
    // that already holds the same code may reopen its window. A button on 166 switching to 167
    // counts as new and is refused.
    if (code == kFuncMacro || code == kFuncRecoil) {
        int others = 0;
        for (int k = 0; k < kButtonCount; ++k) {
            const int t = profile.ButtonAssigned[k].functionType;
            if (k != button && (t == kFuncMacro || t == kFuncRecoil)) {
                ++others;
            }
        }
        if (others >= 4 && entry.functionType != code) {
            result.outcome = ChoiceOutcome::TooManySequences;
            return result;
        }
        // An index outside 0..99, such as the -1 held before any choice, becomes 0, so the preset
        // below never carries a negative section.
        if (entry.sourceIndex < 0 || entry.sourceIndex > 99) {
            entry.sourceIndex = 0;
        }
        result.outcome =
            code == kFuncMacro ? ChoiceOutcome::OpenMacroSelection : ChoiceOutcome::OpenRecoilSelection;
        if (entry.functionType == code) {
            result.preset = true;
            result.presetSection = entry.sourceIndex;
            result.presetRepeatType = entry.repeatType;
            result.presetRepeatTimes = entry.repeatTimes;
        }
        return result;
    }
    // For a category row the sub-item code is stored instead: code 168 with sub-item 196 leaves
    // 196 in the entry.
    if (code >= kFuncCategoryFirst && code <= kFuncCategoryLast) {
        entry.functionType = static_cast<uint8_t>(subCode & 0xFF);
    } else {
        entry.functionType = static_cast<uint8_t>(code);
    }
    // Clears the previous events, repeat values and source so the new function starts from an
    // empty entry; the outcome stays Done.
    entry.stepCount = 0;
    entry.sourceIndex = 0;
    entry.repeatType = 0;
    entry.repeatTimes = 0;
    std::memset(entry.steps, 0, sizeof entry.steps);
    return result;
}

FunctionChoice ChooseFunction(MouseSettings& settings, int button, int code, int subCode) {
    return ChooseFunction(settings.Profiles[settings.Current], button, code, subCode);
}

void CompleteMacroChoice(ProfileSettings& profile, int button, int position,
                         const std::filesystem::path& macroStore) {
    if (button < 0 || button >= kButtonCount) {
        return;
    }
    ButtonAssignment& entry = profile.ButtonAssigned[button];
    entry.functionType = kFuncMacro;
    // The whole store is read both to turn the list position into a section number and to read
    // that section's repeat values, which are narrowed to a byte.
    const IniDocument store = LoadIniDocument(macroStore).document;
    entry.sourceIndex = StoreIndexAt(store, position);
    const std::u16string section = MacroSectionName(entry.sourceIndex);
    entry.repeatType = static_cast<uint8_t>(store.GetInt(section, u"ReaptType", 0));
    entry.repeatTimes = static_cast<uint8_t>(store.GetInt(section, u"ReaptTimes", 0));
}

void CompleteRecoilChoice(ProfileSettings& profile, int button, int position,
                          const std::filesystem::path& recoilStore) {
    if (button < 0 || button >= kButtonCount) {
        return;
    }
    ButtonAssignment& entry = profile.ButtonAssigned[button];
    entry.functionType = kFuncRecoil;
    // Unlike the macro path, no repeat values are read, so those fields keep what they held
    // before.
    entry.sourceIndex = StoreIndexAt(recoilStore, position);
}

void FillAssignmentSteps(ProfileSettings& profile, const GameKeyMacros& gameKeys,
                         const IniDocument& macroStore, const IniDocument& recoilStore) {
    // Only entries on 166, 167 and 172..178 are touched; all others keep their steps and count. A
    // macro or recoil entry still at -1 also keeps its old steps.
    for (ButtonAssignment& entry : profile.ButtonAssigned) {
        const int t = entry.functionType;
        if (t == kFuncMacro || t == kFuncRecoil) {
            if (entry.sourceIndex == -1) {
                continue;
            }
            std::memset(entry.steps, 0, sizeof entry.steps);
            entry.stepCount = 0;
            const std::u16string section =
                t == kFuncMacro ? MacroSectionName(entry.sourceIndex) : RecoilSectionName(entry.sourceIndex);
            (t == kFuncMacro ? macroStore : recoilStore)
                .GetStruct(section, u"Macro", entry.steps, sizeof entry.steps);
        } else if (t >= kFuncGameKeyFirst && t <= kFuncGameKeyLast) {
            // t - 172 picks the block, so 175 takes block 3. The block is copied over the whole
            // steps array.
            std::memcpy(entry.steps, &gameKeys.blocks[t - kFuncGameKeyFirst], sizeof entry.steps);
        } else {
            continue;
        }
        // stepCount is recounted from the events that were just filled in, not read from the
        // store.
        entry.stepCount = static_cast<uint8_t>(CountEvents(entry.steps));
    }
}

void FillAssignmentSteps(MouseSettings& settings, const GameKeyMacros& gameKeys, const SettingsPaths& paths) {
    // An out-of-range current profile leaves everything untouched. Both stores are loaded afresh
    // on each call.
    if (settings.Current < 0 || settings.Current >= kProfileCount) {
        return;
    }
    FillAssignmentSteps(settings.Profiles[settings.Current], gameKeys, LoadIniDocument(paths.macro).document,
                        LoadIniDocument(paths.bullet).document);
}

std::u16string AssignmentLabel(const ButtonAssignment& entry, int gamingMode, const IniFile& language,
                               const SettingsPaths& paths) {
    const int t = entry.functionType;
    if (t == kFuncMacro) {
        return StoredEntryName(paths.macro, kMacroStoreKind, entry.sourceIndex,
                               GetFuncString(language, kMacroDefaultNameCode));
    }
    if (t == kFuncRecoil) {
        return StoredEntryName(paths.bullet, kRecoilStoreKind, entry.sourceIndex,
                               GetFuncString(language, kRecoilDefaultNameCode));
    }
    // In gaming mode 0, a game-key entry is labelled with the default macro text (code 144)
    // instead of its own function name.
    if (t >= kFuncGameKeyFirst && t <= kFuncGameKeyLast && gamingMode == 0) {
        return GetFuncString(language, kMacroDefaultNameCode);
    }
    return GetFuncString(language, t);
}

int ButtonUsingSource(const ProfileSettings& profile, int functionType, int source) {
    // -1 is what an entry holds before anything was chosen, and what a list
    // position without a section reads as: the two must not match.
    if (source < 0) {
        return 0;
    }
    // Returns the first match, 1-based: if buttons 2 and 5 both use macro section 3, the result is
    // 2.
    for (int k = 0; k < kButtonCount; ++k) {
        const ButtonAssignment& e = profile.ButtonAssigned[k];
        if (e.functionType == functionType && e.sourceIndex == source) {
            return k + 1;
        }
    }
    return 0;
}

}  // namespace zv
