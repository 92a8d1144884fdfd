#pragma once
// Rules of the shot fields of the recoil editor and selection windows: spin
// steps, the checks after a key, the text cleaning of signed fields and the
// column layout.

#include <optional>
#include <string>
#include <string_view>

namespace zv {

enum class ShotField { Delay, Vertical, Horizontal };

struct FieldRange {
    int lo;
    int hi;
};
FieldRange RangeOf(ShotField field);

// One click of a spin button: the text read as an integer, stepped by delta,
// limited to the field's range, written back with "%d".
std::u16string SpinStep(ShotField field, std::u16string_view text, int delta);

struct CleanedText {
    std::u16string text;
    bool changed = false;
};
// "-0" becomes "0"; otherwise a '-' anywhere but first, a leading '0' of a
// longer text, a '0' right after '-' and a '0' right after '0' are dropped.
CleanedText CleanSignedText(std::u16string_view text);

// The check of a focused field after a key: the text to write back, or nothing
// when the field keeps its text.
std::optional<std::u16string> CheckShotField(ShotField field, std::u16string_view text);

// Horizontal step between shot columns: base / shotCount (390 in the editor,
// 380 in the selection window), with the count limited to 1..8.
inline constexpr int kEditorStripWidth = 390;
inline constexpr int kSelectionStripWidth = 380;
int ColumnStep(int stripWidth, int shotCount);

}  // namespace zv
