#pragma once
// The settings dialog's place in the program: the pages it offers, one line each, and the
// hooks through which the main frame's tab commands and the tool windows' settings
// commands open it.
#include "config/ConfigHandle.h"
#include "platform/core/WinTypes.h"

namespace nbbusiness { class Application; }
namespace plat { class CWnd; }

namespace nbui::settings {

// Registers every settings page there is.
void RegisterSettingsPages();
// Tool windows open the dialog on their tab with themselves in the open path (a named page
// after them); main is the dialog's parent for the main frame's commands.
void InstallSettingsDialog();
// A main frame command whose id is a tab offered in the configuration opens the dialog there,
// editing it; false for others.
bool RunSettingsCommand(UINT id, plat::CWnd* main, nbconfig::ConfigHandle config, nbbusiness::Application* session);

}  // namespace nbui::settings
