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
// Takes back what InstallFrameServices handed of the frame and the session before they end.
void ReleaseFrameServices();
// A started extension takes the session's services and rights.
void HandExtensionSettings(nbbusiness::Application* session);

}  // namespace nbapp
