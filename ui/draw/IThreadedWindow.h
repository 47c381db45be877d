#pragma once
// A window that draws on a drawing strand and must stop it before it is destroyed: its
// hosting frame asks it to stop and destroys it only when told the strand has drained.
namespace OffDrawGraphics {

class IThreadedWindowParent {
 public:
  // Window thread: the hosted window's renderer has stopped; the parent may destroy it now.
  virtual void OnThreadedWindowStopped() = 0;

 protected:
  ~IThreadedWindowParent() = default;
};

class IThreadedWindow {
 public:
  // Window thread. 0: stopping, the parent hears back through OnThreadedWindowStopped;
  // 1: nothing to stop, the parent is never called.
  virtual int DestroyWindowThreaded(IThreadedWindowParent& parent) = 0;

 protected:
  ~IThreadedWindow() = default;
};

}  // namespace OffDrawGraphics
