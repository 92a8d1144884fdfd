/*
 * Maps the device's own codes (keys in the device key table, macro event codes, function codes) to
 * Linux input codes, and builds once the list of every code the helper may emit. Each lookup gives
 * 0 when the code has no Linux counterpart, so callers can skip it.
 */
#include "core/helper/OutputCodes.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <vector>

#include "core/buttons/DeviceKeyTable.h"
#include "core/buttons/FunctionCodes.h"

namespace zv::helper {

namespace {

// Gathers three sources into one list: the table keys that have a Linux code, the keys of held
// functions, and each pointer button from BTN_LEFT through BTN_TASK.
std::vector<uint16_t> BuildOutputKeyCodes() {
    std::vector<uint16_t> codes;
    for (const DeviceKey& key : DeviceKeyTable()) {
        if (key.linuxCode != 0) {
            codes.push_back(key.linuxCode);
        }
    }
    for (const FunctionCode& function : kFunctionCodes) {
        if (function.play == FunctionPlay::Hold) {
            codes.push_back(function.linuxCode);
        }
    }
    for (uint16_t button = BTN_LEFT; button <= BTN_TASK; ++button) {
        codes.push_back(button);
    }
    // A code can appear twice, for example a function holding a key the table also has, so sorting
    // and then unique leaves each code once.
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

}  // namespace

uint16_t LinuxKeyOfDeviceKey(int deviceCode) {
    const DeviceKey* key = FindDeviceKey(deviceCode);
    return key ? key->linuxCode : 0;
}

uint16_t LinuxCodeOfEventCode(int eventCode) {
    switch (eventCode) {
        case 1:
            return BTN_LEFT;
        case 2:
            return BTN_RIGHT;
        case 4:
            return BTN_MIDDLE;
        case 8:
            return BTN_SIDE;
        case 16:
            return BTN_EXTRA;
        default:
            return LinuxKeyOfDeviceKey(eventCode);
    }
}

uint16_t LinuxKeyOfFunction(int functionCode) {
    const FunctionCode* function = FindFunctionCode(functionCode);
    return function && function->play == FunctionPlay::Hold ? function->linuxCode : 0;
}

std::span<const uint16_t> OutputKeyCodes() {
    // Built on the first call only; the static vector lives until exit, so the returned span stays
    // valid.
    static const std::vector<uint16_t> codes = BuildOutputKeyCodes();
    return codes;
}

}  // namespace zv::helper
