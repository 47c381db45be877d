#pragma once
// CWinThread: the user-interface thread object of the class library, as far as window code
// needs it: the main window, the thread-level PreTranslateMessage (run after the windows'
// own, before a message is dispatched) and the message loop.
#include "platform/gui/Wnd.h"

namespace plat {

class CWinThread {
 public:
  // Becomes the calling thread's thread object; its PreTranslateMessage joins the
  // pre-translation of every input message of this thread.
  CWinThread();
  virtual ~CWinThread();
  CWinThread(const CWinThread&) = delete;
  CWinThread& operator=(const CWinThread&) = delete;

  virtual BOOL InitInstance() { return TRUE; }
  // Runs the thread's message loop (the Qt event loop when the GUI is set up) until
  // PostQuitMessage; answers ExitInstance.
  virtual int Run();
  virtual int ExitInstance() { return exitCode_; }
  // The application level of pre-translation: false lets the message go on.
  virtual BOOL PreTranslateMessage(MSG* msg);

  CWnd* m_pMainWnd = nullptr;
  CWnd* GetMainWnd() const { return m_pMainWnd; }

 protected:
  int exitCode_ = 0;
};

// The application object: the user-interface thread's thread object, one per process.
class CWinApp : public CWinThread {
 public:
  explicit CWinApp(const char* appName = nullptr);
  ~CWinApp() override;
  const char* m_pszAppName = nullptr;
};

CWinThread* AfxGetThread();
// The thread object's main window, else the main window the program handed with
// SetProgramMainWnd (the program makes no thread object: its main frame owns the boxes and
// dialogs of callers that have no window of their own).
CWnd* AfxGetMainWnd();
// The program's main window once made; null when it goes.
void SetProgramMainWnd(CWnd* wnd);
// The program's main window for as long as the object lives.
class ProgramMainWnd {
 public:
  explicit ProgramMainWnd(CWnd& wnd) { SetProgramMainWnd(&wnd); }
  ~ProgramMainWnd() { SetProgramMainWnd(nullptr); }
  ProgramMainWnd(const ProgramMainWnd&) = delete;
  ProgramMainWnd& operator=(const ProgramMainWnd&) = delete;
};
CWinApp* AfxGetApp();

}  // namespace plat
