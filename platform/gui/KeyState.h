#pragma once
// Key state as the window code asks for it: GetKeyState answers for the input event being
// dispatched, GetAsyncKeyState for the live keyboard (through the backend).
#include "platform/core/WinMessages.h"

namespace plat {

class KeyState {
 public:
  // The state seen by GetKeyState on the calling thread.
  static void SetDown(UINT vk, bool down);
  static void Clear();
};

// High bit set (negative) while down; bit 0 is the toggle state of lock keys.
SHORT GetKeyState(int vk);
SHORT GetAsyncKeyState(int vk);

}  // namespace plat
