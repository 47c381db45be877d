/*
 * Keeps one thread object per thread and one application object per process, each registered by
 * its constructor, and runs the message loop that ends in ExitInstance. A CWinApp registers in
 * both places.
 */
#include "platform/gui/WinThread.h"

#include "platform/gui/GuiApplication.h"
#include "platform/gui/MessagePump.h"

namespace plat {

namespace {
thread_local CWinThread* t_thread = nullptr;
CWinApp* g_app = nullptr;
}  // namespace

CWinThread::CWinThread() { t_thread = this; }

CWinThread::~CWinThread() {
  // A later object on this thread may have taken the slot, and it must stay registered.
  if (t_thread == this) t_thread = nullptr;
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
    // GetMessage ends the loop on WM_QUIT, whose wParam carries the exit code.
    exitCode_ = static_cast<int>(msg.wParam);
  }
  return ExitInstance();
}

CWinThread* AfxGetThread() { return t_thread; }

CWnd* AfxGetMainWnd() {
  CWnd* main = nullptr;
  if (CWinThread* thread = AfxGetThread()) main = thread->m_pMainWnd;
  if (CWinApp* app = AfxGetApp(); !main && app) main = app->m_pMainWnd;
  // A frame whose window has gone owns nothing.
  return main && main->GetSafeHwnd() ? main : nullptr;
}

CWinApp::CWinApp(const char* appName) : m_pszAppName(appName) { g_app = this; }

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

CWinApp* AfxGetApp() { return g_app; }

}  // namespace plat
