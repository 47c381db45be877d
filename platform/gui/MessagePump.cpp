/*
 * Drains a thread's posted messages one at a time, offering each to PreTranslateInput and
 * dispatching it only if nothing there consumed it. PostToMessageLoop feeds the same queue: the
 * callable waits in a list beside a hidden window, and a message posted to that window runs it.
 * The hook, watchers and keyboard owners are shared by the process, while the hidden window is
 * made per thread.
 */
#include "platform/gui/MessagePump.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/ThreadQueue.h"
#include "platform/core/WindowRegistry.h"
#include "platform/gui/WinThread.h"
#include "platform/gui/Wnd.h"

namespace plat {

namespace {
std::function<bool(MSG*)>& AppHook() {
  static std::function<bool(MSG*)> hook;
  return hook;
}
std::map<std::string, std::function<void(const MSG&)>>& Watchers() {
  static std::map<std::string, std::function<void(const MSG&)>> watchers;
  return watchers;
}

// The thread's hidden window for PostToMessageLoop: one message per call, each taking the
// oldest call (a call's own modal loop runs the ones posted after it).
class LoopCalls final : public MessageTarget {
 public:
  static constexpr UINT kRunCall = WM_APP + 0x3E1;
  LoopCalls() : hwnd_(::CreateMessageWindow(this)) {}
  ~LoopCalls() override {
    if (hwnd_) WindowRegistry::Unregister(hwnd_);
  }
  bool Post(std::function<void()> fn) {
    // Queued before posting so each kRunCall has a call waiting; if the post fails, the same entry
    // is taken back.
    calls_.push_back(std::move(fn));
    if (hwnd_ && ::PostMessage(hwnd_, kRunCall, 0, 0)) return true;
    calls_.pop_back();
    return false;
  }
  LRESULT WindowProc(HWND, UINT msg, WPARAM, LPARAM) override {
    if (msg != kRunCall || calls_.empty()) return 0;
    // Moved out and removed before it runs, since fn may open a modal loop that re-enters here and
    // must find the next call in front.
    std::function<void()> fn = std::move(calls_.front());
    calls_.pop_front();
    if (fn) fn();
    return 0;
  }

 private:
  HWND hwnd_;
  std::deque<std::function<void()>> calls_;
};
thread_local std::unique_ptr<LoopCalls> t_loopCalls;

std::vector<HWND>& KeyboardOwners() {
  static std::vector<HWND> owners;
  return owners;
}

bool IsKeyMessage(UINT m) {
  return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP || m == WM_CHAR ||
         m == WM_SYSCHAR;
}
}  // namespace

void TakeKeyboard(HWND hwnd) {
  if (!hwnd) return;
  auto& owners = KeyboardOwners();
  // Taking the keyboard again moves the window to the newest place instead of listing it twice.
  std::erase(owners, hwnd);
  owners.push_back(hwnd);
}

void ReleaseKeyboard(HWND hwnd) { std::erase(KeyboardOwners(), hwnd); }

HWND KeyboardOwner() {
  auto& owners = KeyboardOwners();
  while (!owners.empty() && !IsWindow(owners.back())) owners.pop_back();
  return owners.empty() ? nullptr : owners.back();
}

bool PreTranslateInput(MSG& msg) {
  for (auto& [name, watch] : Watchers()) watch(msg);
  if (IsKeyMessage(msg.message)) {
    if (HWND owner = KeyboardOwner()) {
      if (owner != msg.hwnd) ::SendMessage(owner, msg.message, msg.wParam, msg.lParam);
      return owner != msg.hwnd;  // its own keys are dispatched to it as they are
    }
  }
  for (CWnd* w = CWnd::FromHandle(msg.hwnd); w;) {
    // The handle and parent are read first because PreTranslateMessage may destroy w; until
    // IsWindow(h) confirms it, w must not be touched.
    HWND h = w->m_hWnd;
    CWnd* parent = w->IsTopLevel() ? nullptr : w->GetParent();
    if (w->PreTranslateMessage(&msg)) return true;
    if (!IsWindow(h)) return true;  // the window went away while handling it
    // Ends the walk without consuming: parents, thread and hook are skipped and the message is
    // dispatched.
    if (w->KeepsInputForItsControl(msg)) return false;
    w = parent;
  }
  if (CWinThread* thread = AfxGetThread(); thread && thread->PreTranslateMessage(&msg)) return true;
  auto& hook = AppHook();
  return hook && hook(&msg);
}

void SetAppPreTranslate(std::function<bool(MSG*)> fn) { AppHook() = std::move(fn); }

void SetInputWatcher(const char* name, std::function<void(const MSG&)> fn) {
  if (fn)
    Watchers()[name] = std::move(fn);
  else
    Watchers().erase(name);
}

int DrainThreadQueue(int maxMessages, bool* quit, int* quitCode) {
  auto& queue = ThreadQueue::Current();
  int ran = 0;
  MSG msg;
  // The limit is tested before Peek, which would otherwise remove a message that nobody runs.
  while (ran < maxMessages && queue.Peek(msg, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Only ever set to true, so the caller initialises it to false. WM_QUIT is neither counted
      // nor dispatched.
      if (quit) *quit = true;
      if (quitCode) *quitCode = static_cast<int>(msg.wParam);
      break;
    }
    ++ran;
    if (PreTranslateInput(msg)) continue;
    DispatchMessage(&msg);
  }
  return ran;
}

bool PostToMessageLoop(std::function<void()> fn) {
  if (!t_loopCalls) t_loopCalls = std::make_unique<LoopCalls>();
  return t_loopCalls->Post(std::move(fn));
}

}  // namespace plat
