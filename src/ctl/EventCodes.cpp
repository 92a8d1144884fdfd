/*
 * Builds the table of event codes a macro event may name, once, on first use: the five mouse
 * buttons, then every code below kLeftButtonName that has a short key name and is not a mouse
 * button code. A second table indexes these names after ASCII case folding. ParseEventCode reads a
 * word as a number first, checked against the list, and only otherwise as a name.
 */
#include "ctl/EventCodes.h"

#include <algorithm>
#include <map>

#include "core/buttons/DeviceKeyTable.h"
#include "core/macros/MacroEvent.h"
#include "ctl/Command.h"

namespace zv::ctl {

namespace {

std::string Folded(std::string_view text) {
    std::string folded(text);
    // Only ASCII letters are folded; every other byte stays, so a non-ASCII name must match
    // exactly.
    std::transform(folded.begin(), folded.end(), folded.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return folded;
}

// Each folded name with its code; -1 for a name more than one code shows.
const std::map<std::string, int>& CodesByName() {
    static const std::map<std::string, int> byName = [] {
        std::map<std::string, int> names;
        for (const NamedEventCode& entry : EventCodes()) {
            const auto [it, added] = names.emplace(Folded(entry.name), entry.code);
            if (!added) {
                // A repeated name is marked -1 and stays -1 even if it appears a third time.
                it->second = -1;
            }
        }
        return names;
    }();
    return byName;
}

}  // namespace

const std::vector<NamedEventCode>& EventCodes() {
    static const std::vector<NamedEventCode> codes = [] {
        std::vector<NamedEventCode> list;
        for (const int button : {1, 2, 4, 8, 16}) {
            list.push_back({button, EventCodeName(button)});
        }
        // Codes from 240 up name the recorded mouse buttons; as event codes
        // the buttons are 1..16 above.
        for (int code = 1; code < kLeftButtonName; ++code) {
            if (!IsMouseButtonCode(code) && !ShortKeyName(code).empty()) {
                list.push_back({code, ShortKeyName(code)});
            }
        }
        return list;
    }();
    return codes;
}

std::optional<int> ParseEventCode(const std::string& word) {
    int number = 0;
    // A word that parses as a number is never looked up as a name, so a number that is not in the
    // list gives nullopt.
    if (ParseInt(word, number)) {
        const auto& codes = EventCodes();
        const bool known =
            std::any_of(codes.begin(), codes.end(), [&](const auto& c) { return c.code == number; });
        return known ? std::optional<int>(number) : std::nullopt;
    }
    const auto it = CodesByName().find(Folded(word));
    // A name that several codes share was marked -1 and is refused like an unknown name.
    if (it == CodesByName().end() || it->second < 0) {
        return std::nullopt;
    }
    return it->second;
}

}  // namespace zv::ctl
