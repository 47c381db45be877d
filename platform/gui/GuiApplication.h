#pragma once
// Process set-up of the user-interface thread: Qt environment, the application object, the
// Qt window backend, the key filter and the drain of the thread's message queue from the
// Qt event loop. No Qt type appears here.
#include <functional>
#include <memory>

namespace plat {

class QtWindowBackend;

class GuiApplication {
 public:
  // Before the Qt application exists: Qt's own scaling off (one Qt pixel is one device
  // pixel), and the X11 platform unless another one is asked for (offscreen in tests).
  static void PrepareEnvironment();

  // On the user-interface thread. argc and argv must outlive the object.
  GuiApplication(int& argc, char** argv);
  ~GuiApplication();
  GuiApplication(const GuiApplication&) = delete;
  GuiApplication& operator=(const GuiApplication&) = delete;

  // Runs once the environment is prepared, just before the Qt application object is made:
  // the web view's library sets its engine up there when it is linked in. Null: none.
  static void SetBeforeApplicationHook(void (*hook)());

  static GuiApplication* Instance();
  // The process's application, created on first use without arguments (tests).
  static GuiApplication& EnsureCreated();

  // Runs the event loop until PostQuitMessage or the application quits.
  int Run();
  // Runs pending events (and posted messages) once.
  void ProcessEvents();
  // Runs the event loop until done() answers true or timeoutMs passes; answers done().
  bool RunUntil(const std::function<bool()>& done, int timeoutMs);
  QtWindowBackend& Backend();
  // The device pixel ratio of the primary screen (1 when Qt's scaling is off as intended).
  double DevicePixelRatio() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace plat
