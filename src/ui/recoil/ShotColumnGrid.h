#pragma once
// ShotColumnGrid: the eight shot columns both recoil windows share, each with
// six spin buttons and the delay, vertical and horizontal fields. The first
// column comes from the window's skin entries; column c sits c x colStep to
// the right (colStep = strip width / shot count). Columns beyond the shot
// count are hidden and keep their texts. The grid's widgets are children of
// the window.

#include <QImage>
#include <array>
#include <functional>
#include <string_view>

#include "core/recoil/RecoilEditing.h"
#include "core/recoil/RecoilFieldRules.h"
#include "core/skin/SkinRect.h"

class QWidget;

namespace zv {

class ShotFieldEdit;
class SpinRepeatButton;

struct ShotGridSkin {
    struct Spin {
        const char16_t* key;
        ShotField field;
        int delta;
    };
    const char16_t* section;
    std::array<Spin, 6> spins;
    std::array<const char16_t*, 3> fieldKeys;  // delay, vertical, horizontal (ShotField order)
    int stripWidth;                            // 390 editor, 380 selection
    bool checkOnKeyPress;                      // the selection window checks after presses too
};

extern const ShotGridSkin kEditorShotGrid;
extern const ShotGridSkin kSelectionShotGrid;

class ShotColumnGrid {
  public:
    ShotColumnGrid(QWidget* window, const ShotGridSkin& skin);

    // Shows columns 0..shotCount-1 at their places (hides the others); their
    // buttons cut their backgrounds from `background` (the window as painted
    // without its controls).
    void Layout(int shotCount, const QImage& background);
    int ShotCount() const { return shotCount_; }
    int ColumnStep() const;

    void SetTexts(const ShotFields& fields);
    ShotFields Texts() const;

    ShotFieldEdit* Field(int column, ShotField field) const;
    SpinRepeatButton* Spin(int column, int index) const { return spins_[column][index]; }
    const ShotGridSkin& Skin() const { return skin_; }

  private:
    void Step(int column, int index);

    const ShotGridSkin& skin_;
    int shotCount_ = 1;
    std::array<IntRect, 6> spinRects_{};
    std::array<IntRect, 3> fieldRects_{};
    std::array<std::array<SpinRepeatButton*, 6>, kMaxShots> spins_{};
    std::array<std::array<ShotFieldEdit*, 3>, kMaxShots> fields_{};
};

// Opens the process-wide popup menu with the shot counts " 1".." 8" below
// button (a child of owner); onChoice gets the entry index 0..7, queued.
void OpenShotCountMenu(QWidget* owner, const QWidget* button, std::function<void(int)> onChoice);

}  // namespace zv
