#pragma once

namespace nbui::grid {

// Installs the grid windows' "Style" and "Columns" settings pages at start-up.
void InstallGridSettingsPages();

}  // namespace nbui::grid
