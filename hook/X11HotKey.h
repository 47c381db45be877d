#pragma once
// The system-wide hot key on X11: a grab of one key with its modifiers on the root window
// (in every Caps Lock and Num Lock state), served by a thread of its own that turns the
// key events into hook-procedure calls with Windows key-stroke flags.
#include <atomic>
#include <cstdint>
#include <thread>

typedef struct _XDisplay Display;

namespace nbhook {

using HookProc = intptr_t (*)(int code, uintptr_t virtualKey, intptr_t flags);

class X11HotKey {
 public:
  enum class Refusal { kNone, kNoDisplay, kNoKey, kTaken };
  // Null when there is no display, the key has no key code, or another client holds it;
  // refused then says which.
  static X11HotKey* Install(uint32_t virtualKey, int alt, int ctrl, int shift, HookProc proc, Refusal* refused);
  // Ungrabs, stops the thread and deletes the hook.
  static void Uninstall(X11HotKey* hook);

 private:
  X11HotKey() = default;
  ~X11HotKey();
  void Run();
  void Feed(bool press, bool repeat, unsigned int state);
  void Ungrab();

  Display* display_ = nullptr;
  int stopFd_ = -1;
  unsigned keycode_ = 0;
  unsigned modifiers_ = 0;
  unsigned shiftMask_ = 0, ctrlMask_ = 0, altMask_ = 0, numLockMask_ = 0, capsLockMask_ = 0;
  uint32_t virtualKey_ = 0;
  HookProc proc_ = nullptr;
  bool keyDown_ = false;
  bool detectableRepeat_ = false;  // held keys repeat as presses only
  std::atomic<bool> connectionLost_{false};
  std::thread thread_;
};

}  // namespace nbhook
