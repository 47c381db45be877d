#pragma once
// Windows virtual-key codes (as users' hot keys are stored) to X11 key symbols.
#include <cstdint>

namespace nbhook {

// 0 (NoSymbol) when the code has no key of its own here.
unsigned long VirtualKeyToKeysym(uint32_t virtualKey);

}  // namespace nbhook
