#pragma once
// Linux input codes the helper produces: the device key codes stored in
// macros, the mouse-button bits of macro events, and the keys of the plain
// media and browser functions. The output device enables exactly these codes
// (and the pointer's own buttons and axes), so nothing the engine emits is
// dropped by the kernel.

#include <cstdint>
#include <span>

namespace zv::helper {

// The Linux key code of a device key code (16..160, 240..247); 0 when the key
// has no counterpart on a Linux keyboard ("NA", "DPad NE", the unnamed codes).
uint16_t LinuxKeyOfDeviceKey(int deviceCode);

// The Linux code a macro event code presses: the mouse-button bits 1, 2, 4, 8,
// 16 (left, right, middle, back, forward) give pointer buttons, every other
// code goes through the device key table. Code 16 is the forward button, as
// the macro editor shows it, never the "~" key.
uint16_t LinuxCodeOfEventCode(int eventCode);

// The key or button a held function (clicks, media and browser keys) holds
// while its button is held; 0 for every other function code.
uint16_t LinuxKeyOfFunction(int functionCode);

// Every key and button code the helper can emit, sorted, without duplicates.
std::span<const uint16_t> OutputKeyCodes();

}  // namespace zv::helper
