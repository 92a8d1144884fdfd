#pragma once
// The codes a macro event of the command line may name, by number or by the
// name the macro editor shows for it: the mouse buttons (1, 2, 4, 8, 16) and
// every device key that has a name.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv::ctl {

struct NamedEventCode {
    int code;
    std::string_view name;
};

// Mouse buttons first, then the device keys in code order.
const std::vector<NamedEventCode>& EventCodes();

// "A", "space bar", "Left Button" (any case) or a number; nullopt when the
// word names no event code. Names several keys share ("NA") are not accepted.
std::optional<int> ParseEventCode(const std::string& word);

}  // namespace zv::ctl
