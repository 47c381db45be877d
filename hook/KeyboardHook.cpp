// The hot-key state and the hook procedure. The state is plain process data: on this
// platform the key grab runs inside the program, so there is no other process to share with.
#include <atomic>

#include "hook/NimbrelHook.h"
#include "hook/X11HotKey.h"

extern "C" {
NimbrelHookPostMessage DllHook_PostMessage = nullptr;
}

namespace {

constexpr uintptr_t kVkShift = 16, kVkControl = 17, kVkMenu = 18;
constexpr intptr_t kReleased = intptr_t{1} << 31;
constexpr intptr_t kWasDown = intptr_t{1} << 30;

// Each field is written whole; the last writer wins. No locks: the procedure runs for
// every key event.
struct HookState {
  std::atomic<int32_t> altDown{0};
  std::atomic<int32_t> shiftDown{0};
  std::atomic<int32_t> ctrlDown{0};
  std::atomic<int32_t> wantedShift{0};
  std::atomic<nbhook::X11HotKey*> hook{nullptr};
  std::atomic<uint32_t> commandId{0};
  std::atomic<int32_t> wantedAlt{0};
  std::atomic<int32_t> wantedCtrl{0};
  std::atomic<uint32_t> virtualKey{0};
  std::atomic<void*> targetWindow{nullptr};
};

HookState g_state;

int32_t Get(const std::atomic<int32_t>& v) { return v.load(std::memory_order_relaxed); }

// What the next hook in a chain would answer: there is no chain here.
intptr_t CallNextHook(nbhook::X11HotKey*, int, uintptr_t, intptr_t) { return 0; }

}  // namespace

extern "C" void XQJKBHook_SetKeyboardHook(void* window, unsigned int virtualKey, int alt, int ctrl, int shift,
                                          unsigned int commandId) {
  g_state.targetWindow.store(window, std::memory_order_relaxed);
  g_state.virtualKey.store(virtualKey, std::memory_order_relaxed);
  g_state.wantedAlt.store(alt, std::memory_order_relaxed);
  g_state.wantedCtrl.store(ctrl, std::memory_order_relaxed);
  g_state.wantedShift.store(shift, std::memory_order_relaxed);
  g_state.commandId.store(commandId, std::memory_order_relaxed);
  // Null when there is no display or the key cannot be grabbed: the hot key does nothing.
  g_state.hook.store(nbhook::X11HotKey::Install(virtualKey, alt, ctrl, shift, &XQJKBHook_KeyboardHookProc),
                     std::memory_order_release);
}

extern "C" void XQJKBHook_RemoveKeyboardHook(void) {
  nbhook::X11HotKey* h = g_state.hook.load(std::memory_order_acquire);
  if (!h) return;
  nbhook::X11HotKey::Uninstall(h);
  g_state.targetWindow.store(nullptr, std::memory_order_relaxed);
  g_state.hook.store(nullptr, std::memory_order_release);
}

extern "C" intptr_t XQJKBHook_KeyboardHookProc(int code, uintptr_t virtualKey, intptr_t flags) {
  if (code >= 0) {
    bool press = (flags & kReleased) == 0;
    if (virtualKey == g_state.virtualKey.load(std::memory_order_relaxed) &&
        Get(g_state.altDown) == Get(g_state.wantedAlt) && Get(g_state.ctrlDown) == Get(g_state.wantedCtrl) &&
        Get(g_state.shiftDown) == Get(g_state.wantedShift) && press && (flags & kWasDown) == 0) {
      void* window = g_state.targetWindow.load(std::memory_order_relaxed);
      NimbrelHookPostMessage post = __atomic_load_n(&DllHook_PostMessage, __ATOMIC_ACQUIRE);
      if (window && post)  // with no window stored the command goes nowhere
        post(window, NIMBREL_HOOK_WM_COMMAND, g_state.commandId.load(std::memory_order_relaxed) & 0xFFFF, 0);
      return static_cast<intptr_t>(virtualKey);  // swallowed
    }
    std::atomic<int32_t>* modifier = virtualKey == kVkShift     ? &g_state.shiftDown
                                     : virtualKey == kVkControl ? &g_state.ctrlDown
                                     : virtualKey == kVkMenu    ? &g_state.altDown
                                                                : nullptr;
    if (modifier) modifier->store(press ? 1 : 0, std::memory_order_relaxed);
  }
  return CallNextHook(g_state.hook.load(std::memory_order_relaxed), code, virtualKey, flags);
}
