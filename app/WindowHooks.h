#pragma once
#include <memory>

namespace nbbusiness { class Application; }

namespace nbaccounts { class AccountHost; }
namespace nbcommands {
class CommandGroupHost;
class CommandManager;
}  // namespace nbcommands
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

// The commands, the frame's index field and the hot keys' checks reach the application's
// window groups from its start (HandWindowGroups(&groups)) to its end (null: none, every
// group lookup answers none).
void HandWindowGroups(nbui::frame::GroupManager* groups);

// The window groups, their quotes, windows and books as the commands reach them (a command
// manager is made with them); lives for the program.
nbcommands::CommandGroupHost& CommandWindowGroups();

// The session's command manager from its making (the login's frame) to its end (null): the
// keys' commands, the accounts' own cancels and closeouts and the close's cancel of non-GTC
// orders run through it, and the groups' current quotes come from its market data host.
void HandSessionCommands(nbcommands::CommandManager* commands);

// The session's security master as the program hands it down: the session's own once it has
// one (made at each login, after the quote service), else no NYSE symbol, no permission and
// the full requirement. The session outlives it.
std::unique_ptr<nborders::SecurityMasterLink> MakeSessionSecurityMaster(const nbbusiness::Application& session);

// Drawn forms' colours and face: the current window style of the trader's configuration (the
// default style record while it has none or has gone).
nbui::controls::ColorThemeSource TraderColorTheme(nbconfig::ConfigHandle config);

// The host of every account: an account's own cancels run as a cancel command through the
// session's command manager (none while no session's lives).
nbaccounts::AccountHost& CommandAccounts();

// The user's configuration and the windows: the window ids of stored window settings, its
// reports on the screen, and the cancel of non-GTC orders at the close while the session's
// main frame lives.
void InstallConfigWindowHooks(nbconfig::QVConfig& config);

// The session's main frame from the installation of its services to their release (null):
// the configurations' reports reach its message line and modifier labels through it, and the
// close's cancel of non-GTC orders runs only while it is handed.
void HandSessionFrame(nbui::frame::QVFrameWnd* frame);

}  // namespace nbapp
