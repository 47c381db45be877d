#pragma once
// What the program gives the main frame's keys and commands: the open-positions test of
// Alt Alt, the quote windows' redraw, the window picture on the clipboard.
namespace nbbusiness {
class Application;
}  // namespace nbbusiness
namespace nbui::frame { class QVFrameWnd; }
namespace plat { class RegistryStore; }

namespace nbapp {

void InstallFrameServices(nbui::frame::QVFrameWnd& frame, nbbusiness::Application& app);
// The settings dialog's main frame and message line (part of InstallFrameServices).
void InstallSettingsDialogFrame(nbui::frame::QVFrameWnd& frame);
// Takes back what InstallFrameServices handed of the frame and the session before they end.
void ReleaseFrameServices();
// The extension windows remember the libraries started by hand in the program's store (null:
// none is handed any more; it must outlive the hand-over).
void HandExtensionStore(plat::RegistryStore* store);
// A started extension takes the session's services and rights.
void HandExtensionSettings(nbbusiness::Application* session);

}  // namespace nbapp
