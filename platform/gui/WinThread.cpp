#include "platform/gui/WinThread.h"

#include "platform/gui/GuiApplication.h"
#include "platform/gui/MessagePump.h"

namespace plat {

namespace {
thread_local CWinThread* t_thread = nullptr;
CWinApp* g_app = nullptr;
CWnd* g_programMainWnd = nullptr;
}  // namespace

CWinThread::CWinThread() {
  t_thread = this;
  plat::SetAppPreTranslate([this](MSG* msg) { return PreTranslateMessage(msg) != FALSE; });
}

CWinThread::~CWinThread() {
  if (t_thread == this) {
    t_thread = nullptr;
    plat::SetAppPreTranslate(nullptr);
  }
}

BOOL CWinThread::PreTranslateMessage(MSG*) { return FALSE; }

int CWinThread::Run() {
  if (auto* app = plat::GuiApplication::Instance()) {
    exitCode_ = app->Run();
  } else {
    // No GUI: a plain message loop over the thread's queue.
    MSG msg;
    while (GetMessage(&msg)) {
      if (!plat::PreTranslateInput(msg)) DispatchMessage(&msg);
    }
    exitCode_ = static_cast<int>(msg.wParam);
  }
  return ExitInstance();
}

CWinThread* AfxGetThread() { return t_thread; }

CWnd* AfxGetMainWnd() {
  if (t_thread && t_thread->m_pMainWnd) return t_thread->m_pMainWnd;
  // A frame whose window has gone owns nothing.
  return g_programMainWnd && g_programMainWnd->GetSafeHwnd() ? g_programMainWnd : nullptr;
}

void SetProgramMainWnd(CWnd* wnd) { g_programMainWnd = wnd; }

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName) { g_app = this; }

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

CWinApp* AfxGetApp() { return g_app; }

}  // namespace plat
