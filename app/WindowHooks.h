#pragma once
#include <memory>

namespace nbbusiness { class Application; }

namespace nbcommands { class CommandManager; }
namespace nbconfig {
class ConfigHandle;
class QVConfig;
}  // namespace nbconfig
namespace nbui::controls { struct ColorThemeSource; }
namespace nborders { class SecurityMasterLink; }
namespace nbui::frame {
class GroupManager;
class QVFrameWnd;
}  // namespace nbui::frame

namespace nbapp {

// Joins the tool windows to the commands section and the settings dialog.
void InstallWindowHooks();

// The group objects, the frame's index field and the hot keys' checks reach the application's
// window groups from its start (HandWindowGroups(&groups)) to its end (null: none, every
// group lookup answers none).
void HandWindowGroups(nbui::frame::GroupManager* groups);

// The session's security master as the program hands it down: the session's own once it has
// one (made at each login, after the quote service), else no NYSE symbol, no permission and
// the full requirement. The session outlives it.
std::unique_ptr<nborders::SecurityMasterLink> MakeSessionSecurityMaster(const nbbusiness::Application& session);

// Drawn forms' colours and face: the current window style of the trader's configuration (the
// default style record while it has none or has gone).
nbui::controls::ColorThemeSource TraderColorTheme(nbconfig::ConfigHandle config);

// The user's configuration and the windows: the window ids of stored window settings, its
// reports on the screen, and the cancel of non-GTC orders at the close while the session's
// main frame lives, run through the session's command manager `commands` holds then (the
// holder outlives the configuration).
void InstallConfigWindowHooks(nbconfig::QVConfig& config, const std::unique_ptr<nbcommands::CommandManager>& commands);

// The session's main frame from the installation of its services to their release (null):
// the configurations' reports reach its message line and modifier labels through it, and the
// close's cancel of non-GTC orders runs only while it is handed.
void HandSessionFrame(nbui::frame::QVFrameWnd* frame);

}  // namespace nbapp
