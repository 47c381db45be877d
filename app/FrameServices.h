#pragma once
// What the program gives the main frame's keys and commands: the open-positions test of
// Alt Alt, the quote windows' redraw, the window picture on the clipboard.
class Application;
class QVFrameWnd;

namespace nbapp {

void InstallFrameServices(QVFrameWnd& frame, Application& app);

}  // namespace nbapp
