#pragma once
// The main window's control table: every entry the language file places on
// the main window, and what a person's click on it must do. The sweep test
// performs every row in the real app; an entry without a row fails it, so a
// control added to the skin cannot be forgotten.

#include <QPoint>
#include <QRect>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/settings/MouseSettings.h"

namespace zv::test {

enum class SweepPage { Any, Buttons, Sensitivity, Lighting };

enum class SweepEffect {
    // A profile value in the settings file after Apply.
    FileValue,
    // A window of the app opens (closed again with Escape, or the close
    // button the row names).
    WindowOpens,
    // The profile becomes the current one (in the file after Apply) when it
    // is in use; a profile not in use is disabled and stays as it is.
    MakesCurrent,
    // The window draws something else at the probe point.
    Drawn,
    // The app ends (run on a fresh app).
    Ends,
    // The window is minimised.
    Minimised,
    // A label, picture or rectangle: drawn only, a click does nothing.
    Nothing,
};

struct SweepRow {
    const char16_t* section;
    const char16_t* firstKey;  // one entry, or a run of numbered ones
    const char16_t* lastKey;   // nullptr: only firstKey
    SweepPage page;
    SweepEffect effect;
    const char* what;  // what the click must do, for the failure message
    // FileValue: the field of the current profile and its value after the
    // click (none: only that the file was written and the helper told).
    int32_t ProfileSettings::*field = nullptr;
    int32_t value = 0;
    // A slider is clicked at its right end, anything else at its centre.
    bool slider = false;
    // WindowOpens: the entry of the opened window's close button, when
    // Escape does not close it.
    const char16_t* closeSection = nullptr;
    const char16_t* closeKey = nullptr;
};

std::span<const SweepRow> MainWindowSweepRows();

// Every (section, key) of the language file in use that places something on
// the main window, in the file's spelling.
std::vector<std::pair<std::u16string, std::u16string>> MainWindowSkinEntries();
// Whether a row stands for the entry.
bool RowCovers(const SweepRow& row, std::u16string_view section, std::u16string_view key);
// The entries a row stands for.
std::vector<std::u16string> RowKeys(const SweepRow& row);

}  // namespace zv::test
