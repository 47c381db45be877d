#pragma once
// What the program gives the main frame's keys and commands: the open-positions test of
// Alt Alt, the quote windows' redraw, the window picture on the clipboard.
namespace nbbusiness {
class Application;
}  // namespace nbbusiness
namespace nbui::frame { class QVFrameWnd; }

namespace nbapp {

void InstallFrameServices(nbui::frame::QVFrameWnd& frame, nbbusiness::Application& app);
// The settings dialog's main frame and message line (part of InstallFrameServices).
void InstallSettingsDialogFrame(nbui::frame::QVFrameWnd& frame);
// Before the frame goes: the process-wide hooks installed with it let go of it.
void ReleaseFrameServices();

}  // namespace nbapp
