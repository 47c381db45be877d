#pragma once
// What the program gives the main frame's keys and commands: the open-positions test of
// Alt Alt, the quote windows' redraw, the window picture on the clipboard.
class Application;
namespace nbui::frame { class QVFrameWnd; }

namespace nbapp {

void InstallFrameServices(nbui::frame::QVFrameWnd& frame, Application& app);

}  // namespace nbapp
