#pragma once
// The selection windows the app really opens: the macro and recoil selection
// windows over the skin. The main window uses them unless a test installs its
// own answers.

#include "ui/app/SelectionWindows.h"

namespace zv {

class SkinnedSelectionWindows final : public SelectionWindows {
  public:
    std::optional<SelectionPreset> SelectMacro(QWidget* owner, AppState& state,
                                               const SelectionPreset& preset) override;
    std::optional<SelectionPreset> SelectRecoil(QWidget* owner, AppState& state,
                                                const SelectionPreset& preset) override;
};

}  // namespace zv
