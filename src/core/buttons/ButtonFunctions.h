#pragma once
// The rules of button functions: validation of the entries of a profile, the
// choice of a function from the menu, the apply-time copy of macro, recoil and
// game-key events into the entries, and the text shown for an entry.

#include <array>
#include <filesystem>
#include <string>

#include "core/buttons/ButtonAssignment.h"
#include "core/ipc/Messages.h"
#include "core/macros/MacroEvent.h"
#include "core/settings/DataPaths.h"
#include "core/settings/IniFile.h"
#include "core/settings/MouseSettings.h"

namespace zv {

// The seven built-in one-key macros of codes 172..178: press, 30 ms, release.
struct GameKeyMacros {
    std::array<EventBlock, kGameKeyCount> blocks{};
};
inline constexpr uint8_t kGameKeyDeviceCodes[kGameKeyCount] = {54, 56, 44, 73, 65, 57, 49};
GameKeyMacros BuildGameKeyMacros();

// Resets every entry whose code is invalid (every entry when reset is true) to
// its button's default. Returns whether anything changed.
bool ValidateAssignments(ProfileSettings& profile, bool reset);

enum class ChoiceOutcome {
    Done,                 // the entry holds the new function
    NoButton,             // no button selected: nothing changed
    LastLeftClick,        // would leave no button with function 160
    TooManySequences,     // a fifth macro or recoil entry
    OpenMacroSelection,   // the caller opens the macro selection window
    OpenRecoilSelection,  // the caller opens the recoil selection window
};

struct FunctionChoice {
    ChoiceOutcome outcome = ChoiceOutcome::Done;
    // For the selection windows: preset only when the entry already holds the
    // function; presetSection is the entry's section number (or id), which the
    // caller converts to a list position.
    bool preset = false;
    int presetSection = 0;
    int presetRepeatType = 0;
    int presetRepeatTimes = 1;
    // The warning a refused choice shows, None otherwise.
    zv::Warning Warning() const {
        return outcome == ChoiceOutcome::LastLeftClick      ? Warning::LastLeftClick
               : outcome == ChoiceOutcome::TooManySequences ? Warning::TooManySequences
                                                            : Warning::None;
    }
};

// Applies a menu choice (code, sub-item code) to button (0-based, -1 none) of
// profile. For 166 and 167 it only checks the limits and prepares the preset;
// the entry changes when the caller completes the choice below.
FunctionChoice ChooseFunction(ProfileSettings& profile, int button, int code, int subCode);
FunctionChoice ChooseFunction(MouseSettings& settings, int button, int code, int subCode);

// After the macro selection window closed with OK on list position: 166, the
// section number stored for that position (-1 when none) and that macro's
// stored repeat values, read from the macro store.
void CompleteMacroChoice(ProfileSettings& profile, int button, int position,
                         const std::filesystem::path& macroStore);
// After the recoil selection window closed with OK: 167 and the id of position.
void CompleteRecoilChoice(ProfileSettings& profile, int button, int position,
                          const std::filesystem::path& recoilStore);

// Fills steps and stepCount of the current profile's entries of codes 166, 167
// and 172..178 from the macro store, the recoil store and the game keys.
void FillAssignmentSteps(MouseSettings& settings, const GameKeyMacros& gameKeys, const SettingsPaths& paths);
void FillAssignmentSteps(ProfileSettings& profile, const GameKeyMacros& gameKeys,
                         const IniDocument& macroStore, const IniDocument& recoilStore);

// Text shown for a button on the main window; macro and recoil names are read
// from their stores.
std::u16string AssignmentLabel(const ButtonAssignment& entry, int gamingMode, const IniFile& language,
                               const SettingsPaths& paths);

// The first entry (index + 1) of the profile that refers to that macro section
// or recoil id, 0 when none or the source is negative (the row mark of the
// lists: deleting such an entry is refused, warning 18).
int ButtonUsingSource(const ProfileSettings& profile, int functionType, int source);

}  // namespace zv
