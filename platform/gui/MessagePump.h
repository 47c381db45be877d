#pragma once
// The user-interface thread's message handling around the window layer: pre-translation
// of input messages and the drain of the thread's posted messages (called from the Qt
// event loop's socket notifier, or directly in tests).
#include <functional>
#include <utility>

#include "platform/core/WinMessages.h"

namespace plat {

// PreTranslateMessage of msg.hwnd's window and each parent up to its top level, then the
// calling thread's thread object's, then the application's hook. True when one of them
// consumed the message.
bool PreTranslateInput(MSG& msg);
// The application level of pre-translation (null removes it).
void SetAppPreTranslate(std::function<bool(MSG*)> fn);
// A window that takes every key while it is up (a popup menu, which never takes the focus):
// key messages meant for any other window are sent to the newest such window instead and
// reach no other window's pre-translation (no hot key runs behind an open menu). Released by
// the window, and no longer counted once it is destroyed.
void TakeKeyboard(HWND hwnd);
void ReleaseKeyboard(HWND hwnd);
// The newest live window that took the keyboard, or null.
HWND KeyboardOwner();
// Watches every input message before pre-translation without consuming it (the held
// modifiers, say). One watcher per name; null removes it.
void SetInputWatcher(const char* name, std::function<void(const MSG&)> fn);
// A watcher for as long as the object lives (one watcher per name still).
class InputWatch {
 public:
  InputWatch(const char* name, std::function<void(const MSG&)> fn) : name_(name) { SetInputWatcher(name, std::move(fn)); }
  ~InputWatch() { SetInputWatcher(name_, nullptr); }
  InputWatch(const InputWatch&) = delete;
  InputWatch& operator=(const InputWatch&) = delete;

 private:
  const char* name_;
};

// Runs up to maxMessages posted messages of the calling thread's queue, each
// pre-translated (as the class library's message loop does) and dispatched; the handle is
// checked again at dispatch. WM_QUIT stops
// the drain and is reported. Returns how many messages ran.
int DrainThreadQueue(int maxMessages, bool* quit = nullptr, int* quitCode = nullptr);

// Runs fn later on the calling thread, from its message loop, as a posted message of its
// own: outside the posted call or observer delivery that is running now, so a modal box fn
// opens leaves that thread's strand (account messages, posted calls, the stop) running in
// the box's loop. Calls run in the order posted. False when the thread's queue is closed.
bool PostToMessageLoop(std::function<void()> fn);

}  // namespace plat
