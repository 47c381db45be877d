#include "platform/gui/MessagePump.h"

#include "platform/core/ThreadQueue.h"
#include "platform/gui/Wnd.h"

namespace plat {

namespace {
std::function<bool(MSG*)>& AppHook() {
  static std::function<bool(MSG*)> hook;
  return hook;
}
}  // namespace

bool PreTranslateInput(MSG& msg) {
  for (CWnd* w = CWnd::FromHandle(msg.hwnd); w;) {
    HWND h = w->m_hWnd;
    CWnd* parent = w->IsTopLevel() ? nullptr : w->GetParent();
    if (w->PreTranslateMessage(&msg)) return true;
    if (!IsWindow(h)) return true;  // the window went away while handling it
    w = parent;
  }
  auto& hook = AppHook();
  return hook && hook(&msg);
}

void SetAppPreTranslate(std::function<bool(MSG*)> fn) { AppHook() = std::move(fn); }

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
