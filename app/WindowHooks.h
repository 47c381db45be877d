#pragma once

namespace nbaccounts { class AccountHost; }
namespace nbconfig { class QVConfig; }

namespace nbapp {

// Joins the tool windows to the commands section and the settings dialog.
void InstallWindowHooks();

// The host of every account: an account's own cancels run as a cancel command through the
// command manager.
nbaccounts::AccountHost& CommandAccounts();

// The user's configuration and the windows: the window ids of stored window settings, and
// the cancel of non-GTC orders at the close while the main frame exists.
void InstallConfigWindowHooks(nbconfig::QVConfig& config);

}  // namespace nbapp
