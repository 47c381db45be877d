#pragma once

namespace nbaccounts { class AccountHost; }
namespace nbconfig { class QVConfig; }
namespace nborders { class SecurityMasterLink; }
namespace nbui::frame { class GroupManager; }

namespace nbapp {

// Joins the tool windows to the commands section and the settings dialog.
void InstallWindowHooks();

// The commands, the frame's index field and the hot keys' checks reach the application's
// window groups from its start (HandWindowGroups(&groups)) to its end (null: none, every
// group lookup answers none).
void HandWindowGroups(nbui::frame::GroupManager* groups);

// The session's security master as the program hands it down: the application's while one
// exists (made at each login, after the quote service), else no NYSE symbol, no permission and
// the full requirement. Lives for the program.
const nborders::SecurityMasterLink& ProgramSecurityMaster();

// The host of every account: an account's own cancels run as a cancel command through the
// command manager.
nbaccounts::AccountHost& CommandAccounts();

// The user's configuration and the windows: the window ids of stored window settings, and
// the cancel of non-GTC orders at the close while the main frame exists.
void InstallConfigWindowHooks(nbconfig::QVConfig& config);

}  // namespace nbapp
