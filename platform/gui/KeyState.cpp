#include "platform/gui/KeyState.h"

#include <array>

#include "platform/gui/WindowBackend.h"

namespace plat {

namespace {
struct Table {
  std::array<bool, 256> down{};
  std::array<bool, 256> toggled{};
};
thread_local Table t_keys;

bool IsLeftRight(UINT vk) { return vk >= VK_LSHIFT && vk <= VK_RMENU; }
UINT Generic(UINT vk) { return VK_SHIFT + (vk - VK_LSHIFT) / 2; }
}  // namespace

void KeyState::SetDown(UINT vk, bool down) {
  if (vk > 255) return;
  if (down && !t_keys.down[vk]) t_keys.toggled[vk] = !t_keys.toggled[vk];
  t_keys.down[vk] = down;
  if (IsLeftRight(vk)) t_keys.down[Generic(vk)] = down;
}

void KeyState::Clear() { t_keys = Table{}; }

SHORT GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  int v = (plat::t_keys.down[vk] ? 0x8000 : 0) | (plat::t_keys.toggled[vk] ? 1 : 0);
  return static_cast<SHORT>(v);
}

SHORT GetAsyncKeyState(int vk) {
  auto* backend = plat::CurrentBackend();
  if (!backend || vk < 0 || vk > 255) return 0;
  return backend->IsKeyDownNow(static_cast<UINT>(vk)) ? static_cast<SHORT>(0x8000) : 0;
}

}  // namespace plat
