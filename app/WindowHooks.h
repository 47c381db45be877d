#pragma once

namespace nbconfig { class QVConfig; }

namespace nbapp {

// Joins the tool windows to the commands section and the settings dialog.
void InstallWindowHooks();

// The user's configuration and the windows: the window ids of stored window settings, and
// the cancel of non-GTC orders at the close while the main frame exists.
void InstallConfigWindowHooks(nbconfig::QVConfig& config);

}  // namespace nbapp
