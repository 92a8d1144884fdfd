/*
 * Converts button maps between the --buttons text and seven Linux codes. ParseOne accepts a name
 * from kNames or a decimal code. ParseButtonMap splits the text on commas, fills the slots in
 * order, and rejects duplicates and any count other than seven. ButtonMapText writes a map back,
 * using the table's name where there is one, so a map ParseButtonMap produced parses back to the
 * same codes.
 */
#include "core/helper/ButtonMap.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <charconv>

namespace zv::helper {

namespace {

struct NamedButton {
    std::string_view name;
    uint16_t code;
};
constexpr NamedButton kNames[] = {{"left", BTN_LEFT}, {"right", BTN_RIGHT}, {"middle", BTN_MIDDLE},
                                  {"side", BTN_SIDE}, {"extra", BTN_EXTRA}, {"forward", BTN_FORWARD},
                                  {"back", BTN_BACK}, {"task", BTN_TASK}};

std::optional<uint16_t> ParseOne(std::string_view word) {
    for (const NamedButton& n : kNames) {
        if (n.name == word) {
            return n.code;
        }
    }
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars must consume the whole word. An empty word, a sign, a trailing character or a
    // code outside BTN_MISC..0x2ff makes the word invalid.
    if (ec != std::errc() || end != word.data() + word.size() || value < BTN_MISC || value > 0x2ff) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(value);
}

}  // namespace

int ButtonMap::SlotOf(uint16_t code) const {
    // Linear search over the seven slots; the first slot holding the code wins.
    for (int i = 0; i < kShownButtonCount; ++i) {
        if (codes[static_cast<size_t>(i)] == code) {
            return i;
        }
    }
    return -1;
}

ButtonMap DefaultButtonMap() {
    return ButtonMap{{BTN_LEFT, BTN_RIGHT, BTN_MIDDLE, BTN_SIDE, BTN_EXTRA, BTN_FORWARD, BTN_BACK}};
}

std::optional<ButtonMap> ParseButtonMap(std::string_view text) {
    ButtonMap map;
    size_t slot = 0;
    while (true) {
        const size_t comma = text.find(',');
        const std::string_view word = text.substr(0, comma);
        const std::optional<uint16_t> code = ParseOne(word);
        // Fails on a bad word, on an eighth word, or on a code already placed in an earlier slot.
        // For example, "left,left,..." fails at slot 1.
        if (!code || slot == map.codes.size() ||
            std::find(map.codes.begin(), map.codes.begin() + static_cast<long>(slot), *code) !=
                map.codes.begin() + static_cast<long>(slot)) {
            return std::nullopt;
        }
        map.codes[slot++] = *code;
        if (comma == std::string_view::npos) {
            break;
        }
        text.remove_prefix(comma + 1);
    }
    // Fewer than seven words also yields nothing.
    if (slot != map.codes.size()) {
        return std::nullopt;
    }
    return map;
}

std::string ButtonMapText(const ButtonMap& map) {
    std::string text;
    for (uint16_t code : map.codes) {
        if (!text.empty()) {
            text += ',';
        }
        const auto named = std::find_if(std::begin(kNames), std::end(kNames),
                                        [code](const NamedButton& n) { return n.code == code; });
        text += named != std::end(kNames) ? std::string(named->name) : std::to_string(code);
    }
    return text;
}

}  // namespace zv::helper
