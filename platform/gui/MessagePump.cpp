#include "platform/gui/MessagePump.h"

#include <map>
#include <string>

#include "platform/core/ThreadQueue.h"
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
}  // namespace

bool PreTranslateInput(MSG& msg) {
  for (auto& [name, watch] : Watchers()) watch(msg);
  for (CWnd* w = CWnd::FromHandle(msg.hwnd); w;) {
    HWND h = w->m_hWnd;
    CWnd* parent = w->IsTopLevel() ? nullptr : w->GetParent();
    if (w->PreTranslateMessage(&msg)) return true;
    if (!IsWindow(h)) return true;  // the window went away while handling it
    if (w->KeepsInputForItsControl(msg)) return false;
    w = parent;
  }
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
  while (ran < maxMessages && queue.Peek(msg, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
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

}  // namespace plat
