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
  // pixel), the X11 platform unless another one is asked for (offscreen in tests), and no
  // session bus started for us when none is running.
  static void PrepareEnvironment();

  // On the user-interface thread. argc and argv must outlive the object.
  GuiApplication(int& argc, char** argv);
  ~GuiApplication();
  GuiApplication(const GuiApplication&) = delete;
  GuiApplication& operator=(const GuiApplication&) = delete;

  // Runs once the environment is prepared, just before the Qt application object is made:
  // the web view's library sets its engine up there when it is linked in. Null: none.
  static void SetBeforeApplicationHook(void (*hook)());

  // Makes the toolkit's application object the layer runs on, for a test binary that needs one
  // before any GuiApplication exists (the layer joins it later). argc and argv must outlive it.
  static void MakeToolkitApplication(int& argc, char** argv);

  static GuiApplication* Instance();
  // The process's application, created on first use without arguments (tests).
  static GuiApplication& EnsureCreated();

  // Runs the event loop until PostQuitMessage or the application quits.
  int Run();
  // Runs pending events (and posted messages) once.
  void ProcessEvents();
  // Runs the event loop until done() answers true or timeoutMs passes (<0: no limit); answers
  // done(). done() is asked again after each event, so whatever changes it from another
  // thread must also post to this thread's queue.
  bool RunUntil(const std::function<bool()>& done, int timeoutMs);
  QtWindowBackend& Backend();
  // Gives every widget that Qt draws itself (menus, lists, edits, scroll bars, message boxes)
  // the program's dark colour scheme, so they match the windows the program draws.
  void ApplyProgramColourScheme();
  // The scheme's colours (0xRRGGBB) by role, for tests and drawn controls that copy them.
  struct ColourScheme {
    unsigned window = 0x404040, windowText = 0xFFFFFF, base = 0x000000, alternateBase = 0x202020,
             text = 0xFFFFFF, button = 0x4B5846, buttonText = 0xFFFFFF, highlight = 0x73846B,
             highlightedText = 0xFFFFFF, disabledText = 0x808080, toolTipBase = 0x202020, toolTipText = 0xFFFFFF;
  };
  static const ColourScheme& ProgramColourScheme();
  // The device pixel ratio of the primary screen (1 when Qt's scaling is off as intended).
  double DevicePixelRatio() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace plat
