#pragma once
// Installs the grid windows' "Style" and "Columns" settings pages at start-up.
void InstallGridSettingsPages();
