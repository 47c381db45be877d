#pragma once
// What the program gives the main frame's keys and commands: the open-positions test of
// Alt Alt, the quote windows' redraw, the window picture on the clipboard; and what reaches the
// session's frame from the hooks.
namespace nbbusiness {
class Application;
}  // namespace nbbusiness
namespace nbui::frame { class QVFrameWnd; }

namespace nbapp {

void InstallFrameServices(nbui::frame::QVFrameWnd& frame, nbbusiness::Application& app);
// What reaches the session's frame from the hooks: its queue (the complex orders' checks), its
// window (the hot key), its message line (the site pages no browser takes), its page (the
// option chain's watchlists). Part of InstallFrameServices; the release
// (part of ReleaseFrameServices) leaves them frameless.
void InstallFrameHooks(nbui::frame::QVFrameWnd& frame);
void ReleaseFrameHooks();
// Takes back what InstallFrameServices handed of the frame and the session before they end
// (the hooks go back to their frameless forms).
void ReleaseFrameServices();

}  // namespace nbapp
