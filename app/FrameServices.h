#pragma once
// What the program gives the main frame's keys and commands: the open-positions test of
// Alt Alt, the quote windows' redraw, the window picture on the clipboard; and what reaches the
// session's frame from the hooks.
namespace nbbusiness {
class Application;
}  // namespace nbbusiness
namespace nbui::frame { class QVFrameWnd; }

namespace nbapp {

// What reaches the session's frame from the hooks while the object lives: its queue (the
// complex orders' checks), its window (the hot key), its message line (the site pages no
// browser takes), its page (the option chain's watchlists). Gone, it leaves them frameless.
class FrameHooks {
 public:
  explicit FrameHooks(nbui::frame::QVFrameWnd& frame);
  ~FrameHooks();
  FrameHooks(const FrameHooks&) = delete;
  FrameHooks& operator=(const FrameHooks&) = delete;
};

// The frame's services and what reaches the frame and the session from the hooks, while the
// object lives; it goes before them (the hooks go back to their frameless forms).
class FrameServices {
 public:
  FrameServices(nbui::frame::QVFrameWnd& frame, nbbusiness::Application& app);
  ~FrameServices();
  FrameServices(const FrameServices&) = delete;
  FrameServices& operator=(const FrameServices&) = delete;

 private:
  FrameHooks hooks_;
};

}  // namespace nbapp
