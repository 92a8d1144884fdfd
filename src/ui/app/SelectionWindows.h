#pragma once
// How the main window opens the macro and recoil selection windows when a
// button is given function 166 or 167: an interface, so the main window does
// not depend on those windows and tests can answer for them. The answer is
// the chosen list position with the repeat mode and count, or nothing when
// the user cancelled. SkinnedSelectionWindows opens the real windows.

#include <optional>

#include "core/appstate/SelectionPreset.h"

class QWidget;

namespace zv {

struct AppState;

class SelectionWindows {
  public:
    virtual ~SelectionWindows() = default;
    virtual std::optional<SelectionPreset> SelectMacro(QWidget* owner, AppState& state,
                                                       const SelectionPreset& preset) = 0;
    // The recoil window may rewrite the chosen sequence in the recoil store
    // before it answers; the caller reloads its recoil table afterwards.
    virtual std::optional<SelectionPreset> SelectRecoil(QWidget* owner, AppState& state,
                                                        const SelectionPreset& preset) = 0;
};

}  // namespace zv
