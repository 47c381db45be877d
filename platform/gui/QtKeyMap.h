#pragma once
// Windows virtual-key codes for Qt key events. Hot-key tables store these codes, so the
// numbers are exactly the Windows ones: OEM punctuation keys by their unshifted US key,
// keypad keys (with the keypad modifier) as VK_NUMPAD0-9 and 0x6A-0x6F.
#include <cstdint>

#include "platform/core/WinMessages.h"

namespace plat {

// qtKey: Qt::Key value; keypad: the event carried Qt::KeypadModifier; nativeScanCode: the
// X11 key code when known (0 otherwise), used for keys Qt cannot name on this layout.
UINT VirtualKeyFromQtKey(int qtKey, bool keypad, uint32_t nativeScanCode = 0);
// The set-1 scan code of an X11 (evdev) key code, 0 when unknown.
UINT ScanCodeFromNative(uint32_t nativeScanCode);

}  // namespace plat
