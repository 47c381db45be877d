#pragma once
namespace nbui::frame {

// IHostFrame: what a tool window asks of the frame that hosts it. The detached frame
// implements it and hands itself to the window it takes in (QVBaseWnd::hostFrame), so the
// window bases need not know the frame's class. User-interface thread only.

class IHostFrame {
 public:
  // Repaints the frame's caption, which shows the hosted window's name; nothing while the
  // frame has no window.
  virtual void InvalidateCaption() = 0;

 protected:
  ~IHostFrame() = default;
};

}  // namespace nbui::frame
