/*
 * Lists the skin's controls in the main window's sections, each with the page it is tried on and
 * the effect expected when it is used. Each table row names a section and one key, or a first and
 * last key whose trailing numbers bound a range. RowCovers tells whether a skin entry falls under
 * a row, and RowKeys expands a row into its keys. MainWindowSkinEntries lists every entry the skin
 * has in those sections, so the two sides can be compared. Section names match without regard to
 * case, while keys are matched exactly after trailing spaces are trimmed.
 */
#include "MainWindowSweep.h"

#include <cctype>
#include <string>

#include "core/common/Text.h"
#include "core/settings/IniFile.h"
#include "core/skin/SkinFile.h"

namespace zv::test {

namespace {

using P = SweepPage;
using E = SweepEffect;
using S = ProfileSettings;

// A row for a run of numbered keys covers every number between them.
const SweepRow kRows[] = {
    {u"MAIN", u"1", nullptr, P::Any, E::WindowOpens, "opens the preferences"},
    {u"MAIN", u"2", nullptr, P::Any, E::Minimised, "minimises the window"},
    {u"MAIN", u"3", nullptr, P::Any, E::Ends, "closes without applying"},
    {u"MAIN", u"4", nullptr, P::Any, E::Ends, "applies and closes"},
    {u"MAIN", u"5", nullptr, P::Any, E::FileValue, "writes the file and tells the helper"},
    {u"MAIN", u"6", nullptr, P::Any, E::Ends, "closes without applying"},
    // Each tab from another page.
    {u"MAIN", u"7", nullptr, P::Sensitivity, E::Drawn, "shows the buttons page"},
    {u"MAIN", u"8", nullptr, P::Lighting, E::Drawn, "shows the sensitivity page"},
    {u"MAIN", u"9", nullptr, P::Buttons, E::Drawn, "shows the lighting page"},
    {u"MAIN", u"11", nullptr, P::Buttons, E::Drawn, "shows the recoil list"},
    {u"MAIN", u"10", nullptr, P::Buttons, E::Drawn, "shows the macro list"},
    {u"MAIN", u"24", nullptr, P::Buttons, E::Nothing, "the place of the lists"},
    {u"MAIN", u"31", nullptr, P::Buttons, E::WindowOpens, "opens the editor of a new entry", nullptr, 0,
     false, u"MACRO_EDIT_POS", u"2"},
    {u"MAIN", u"32", nullptr, P::Buttons, E::WindowOpens, "opens the import dialog"},
    {u"MAIN", u"33", u"35", P::Buttons, E::Nothing, "acts on the selected row: none is selected"},
    {u"MAIN", u"41", u"42", P::Any, E::WindowOpens, "opens the file dialog"},
    {u"MAIN", u"13", u"17", P::Any, E::MakesCurrent, "makes the profile current"},
    {u"MAIN", u"51", u"56", P::Any, E::MakesCurrent, "makes the profile current"},
    {u"MAIN", u"12", nullptr, P::Any, E::MakesCurrent, "makes the profile current"},
    {u"MOUSE", u"51", nullptr, P::Buttons, E::FileValue, "gaming mode on", &S::GamingMode, 1},
    {u"MOUSE", u"52", nullptr, P::Buttons, E::FileValue, "gaming mode off", &S::GamingMode, 0},
    {u"MOUSE", u"F1", u"F7", P::Buttons, E::Nothing, "names the row's function button"},
    {u"MOUSE", u"F21", u"F27", P::Buttons, E::Nothing, "names the row's badge"},
    {u"MOUSE", u"BTN1", u"BTN7", P::Buttons, E::Drawn, "opens the function menu"},
    {u"MOUSE", u"NUM1", u"NUM7", P::Buttons, E::Nothing, "the row's badge"},
    {u"MOUSE", u"31", u"37", P::Buttons, E::Nothing, "the row's label"},
    {u"SENSITIVITY", u"1", nullptr, P::Sensitivity, E::FileValue, "selects the level", &S::DPI_Cur, 6, true},
    {u"SENSITIVITY", u"2", nullptr, P::Sensitivity, E::FileValue, "pointer speed", &S::Mouse_Speed, 10, true},
    {u"SENSITIVITY", u"3", nullptr, P::Sensitivity, E::FileValue, "scroll speed", &S::Scroll_Speed, 10, true},
    {u"SENSITIVITY", u"4", nullptr, P::Sensitivity, E::FileValue, "double-click speed", &S::DBClick_Speed, 10,
     true},
    {u"SENSITIVITY", u"5", nullptr, P::Sensitivity, E::FileValue, "report rate", &S::POLLRATE_VALUE, 3, true},
    {u"SENSITIVITY", u"62", nullptr, P::Sensitivity, E::FileValue, "acceleration on", &S::mouse_enhance, 1},
    {u"SENSITIVITY", u"61", nullptr, P::Sensitivity, E::FileValue, "acceleration off", &S::mouse_enhance, 0},
    {u"SENSITIVITY", u"64", nullptr, P::Sensitivity, E::FileValue, "page scroll on", &S::scroll_page, 1},
    {u"SENSITIVITY", u"63", nullptr, P::Sensitivity, E::FileValue, "page scroll off", &S::scroll_page, 0},
    {u"SENSITIVITY", u"11", u"17", P::Sensitivity, E::Drawn, "opens the resolution menu"},
    {u"SENSITIVITY", u"21", u"27", P::Sensitivity, E::WindowOpens, "opens the colour window of the level"},
    {u"SENSITIVITY", u"41", u"47", P::Sensitivity, E::Nothing, "a level's resolution"},
    {u"SENSITIVITY", u"18", nullptr, P::Sensitivity, E::Nothing, "the level area"},
    {u"SENSITIVITY", u"50", u"54", P::Sensitivity, E::Nothing, "report rate labels and their area"},
    {u"LIGHT", u"6", nullptr, P::Lighting, E::Drawn, "opens the effect menu"},
    {u"LIGHT", u"1", nullptr, P::Lighting, E::FileValue, "brightness", &S::light_bright, 5, true},
    {u"LIGHT", u"2", nullptr, P::Lighting, E::FileValue, "effect speed", &S::light_speed, 5, true},
    {u"LIGHT", u"12", nullptr, P::Lighting, E::FileValue, "lift-off height", &S::lift_height, 3, true},
    {u"LIGHT", u"9", nullptr, P::Lighting, E::WindowOpens, "asks before the reset"},
    {u"LIGHT", u"10", nullptr, P::Lighting, E::WindowOpens, "opens the picture dialog"},
    // The colour controls take part only with some effects; the sweep's
    // state (the default spectrum) shows the palette and the picture.
    {u"LIGHT", u"21", u"44", P::Lighting, E::Nothing, "the spectrum keeps its colours"},
    {u"LIGHT", u"3", u"5", P::Lighting, E::Nothing, "hidden with the spectrum"},
    {u"LIGHT", u"7", u"8", P::Lighting, E::Nothing, "hidden with the spectrum"},
    {u"LIGHT", u"11", nullptr, P::Lighting, E::Nothing, "the colour preview"},
    {u"LIGHT", u"50", u"63", P::Lighting, E::Nothing, "cells, lift-off labels and areas"},
    {u"LIGHT_PIC", u"1", nullptr, P::Lighting, E::Nothing, "the spectrum keeps its colours"},
    {u"LIGHT_PIC", u"Light", nullptr, P::Lighting, E::Nothing, "the lighting picture"},
};

// Accepts one to four ASCII digits, so n stays at most 9999. "017" gives 17. On a non-digit, n
// keeps the partial value read so far, and the caller must rely only on the return value.
bool IsNumber(std::u16string_view key, int& n) {
    if (key.empty() || key.size() > 4) {
        return false;
    }
    n = 0;
    for (const char16_t c : key) {
        if (c < u'0' || c > u'9') {
            return false;
        }
        n = n * 10 + (c - u'0');
    }
    return true;
}

// "BTN3" -> ("BTN", 3).
std::pair<std::u16string, int> Split(std::u16string_view key) {
    // Scans back over trailing digits. "F21" gives ("F", 21), "51" gives ("", 51) and "Light"
    // gives ("Light", 0). A digit run longer than four also leaves 0, because IsNumber rejects it
    // before touching n.
    size_t digits = key.size();
    while (digits > 0 && key[digits - 1] >= u'0' && key[digits - 1] <= u'9') {
        --digits;
    }
    int n = 0;
    IsNumber(key.substr(digits), n);
    return {std::u16string(key.substr(0, digits)), n};
}

// Only trailing spaces are removed. Leading spaces and tabs stay part of the key.
std::u16string Trimmed(std::u16string_view s) {
    while (!s.empty() && s.back() == u' ') {
        s.remove_suffix(1);
    }
    return std::u16string(s);
}

// Section names match without regard to case, as the skin reader matches them.
bool SameSection(std::u16string_view a, std::u16string_view b) {
    // Each byte of the UTF-8 form goes through toupper, so case folding only reaches single-byte
    // characters.
    auto upper = [](std::u16string_view s) {
        std::string out = Utf16ToUtf8(std::u16string(s));
        for (char& c : out) {
            c = char(std::toupper(static_cast<unsigned char>(c)));
        }
        return out;
    };
    return upper(a) == upper(b);
}

}  // namespace

// A view of the static table, valid for the whole run.
std::span<const SweepRow> MainWindowSweepRows() {
    return kRows;
}

// A single-key row needs an exact, case-sensitive match. A range row checks only the first key's
// prefix. The prefix must also be shorter than the key, so that a number is present: for MOUSE F21
// to F27, "F23 " matches, "F3" is below the range and "F" has no number. "F021" also matches, as
// 21.
bool RowCovers(const SweepRow& row, std::u16string_view section, std::u16string_view rawKey) {
    if (!SameSection(row.section, section)) {
        return false;
    }
    const std::u16string key = Trimmed(rawKey);
    if (!row.lastKey) {
        return key == row.firstKey;
    }
    const auto [prefix, n] = Split(key);
    const auto [firstPrefix, first] = Split(row.firstKey);
    const auto [lastPrefix, last] = Split(row.lastKey);
    return !key.empty() && prefix == firstPrefix && prefix.size() < key.size() && n >= first && n <= last;
}

// Numbers are written without leading zeros, using the first key's prefix. F21 to F27 gives F21
// through F27, and a last key below the first gives no keys.
std::vector<std::u16string> RowKeys(const SweepRow& row) {
    if (!row.lastKey) {
        return {row.firstKey};
    }
    const auto [prefix, first] = Split(row.firstKey);
    const int last = Split(row.lastKey).second;
    std::vector<std::u16string> keys;
    for (int n = first; n <= last; ++n) {
        keys.push_back(prefix + Utf8ToUtf16(std::to_string(n)));
    }
    return keys;
}

// Each document section is tested against the five names. Two sections whose names differ only in
// case are therefore both listed. Keys are kept untrimmed, as the document holds them.
std::vector<std::pair<std::u16string, std::u16string>> MainWindowSkinEntries() {
    std::vector<std::pair<std::u16string, std::u16string>> entries;
    const IniDocument& document = SkinIni().Document();
    for (const std::u16string& section : document.SectionNames()) {
        for (const char16_t* placed : {u"MAIN", u"MOUSE", u"SENSITIVITY", u"LIGHT", u"LIGHT_PIC"}) {
            if (SameSection(section, placed)) {
                for (const std::u16string& key : document.KeyNames(section)) {
                    entries.emplace_back(section, key);
                }
            }
        }
    }
    return entries;
}

}  // namespace zv::test
