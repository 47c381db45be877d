#pragma once
// A hosted window that draws on a thread of its own is stopped before its frame goes: the
// frame asks it to stop and is told, on the user-interface thread, once drawing has ended.
namespace nbui::frame {

class IThreadedWindowParent {
 public:
  virtual ~IThreadedWindowParent() = default;
  // User-interface thread, after the window's drawing stopped for good.
  virtual void OnThreadedWindowStopped() = 0;
};

class IThreadedWindow {
 public:
  virtual ~IThreadedWindow() = default;
  // Stops drawing; parent->OnThreadedWindowStopped follows on the user-interface thread.
  virtual void DestroyWindowThreaded(IThreadedWindowParent* parent) = 0;
};

}  // namespace nbui::frame
