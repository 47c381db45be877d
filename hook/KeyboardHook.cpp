// The hot-key state and the hook procedure. The state is plain process data: on this
// platform the key grab runs inside the program, so there is no other process to share with.
#include <atomic>
#include <cstdio>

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

// Mend: a refused grab left no trace, so a key another program holds simply did nothing.
// It is said once on standard error (the library has no log of its own), again only when
// the key or the reason changes: the key tables are rebuilt often. A session without an X
// display is not a refusal of the key and stays quiet.
void SayRefused(nbhook::X11HotKey::Refusal refused, unsigned virtualKey, int alt, int ctrl, int shift) {
  using Refusal = nbhook::X11HotKey::Refusal;
  static unsigned lastSaid = 0;  // UI thread only
  const unsigned said = (static_cast<unsigned>(refused) << 24) | (virtualKey & 0xFFFF) << 3 | (alt ? 4u : 0u) |
                        (ctrl ? 2u : 0u) | (shift ? 1u : 0u);
  if (refused == Refusal::kNone) lastSaid = 0;
  if (refused == Refusal::kNone || refused == Refusal::kNoDisplay || said == lastSaid) return;
  lastSaid = said;
  const char* why = refused == Refusal::kTaken ? "is held by another program" : "has no key on this keyboard";
  std::fprintf(stderr, "NimbrelHook: the hot key (virtual key 0x%02X%s%s%s) %s; not installed\n", virtualKey,
               ctrl ? " Ctrl" : "", alt ? " Alt" : "", shift ? " Shift" : "", why);
}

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
  nbhook::X11HotKey::Refusal refused = nbhook::X11HotKey::Refusal::kNone;
  g_state.hook.store(nbhook::X11HotKey::Install(virtualKey, alt, ctrl, shift, &XQJKBHook_KeyboardHookProc, &refused),
                     std::memory_order_release);
  SayRefused(refused, virtualKey, alt, ctrl, shift);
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
