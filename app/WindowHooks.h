#pragma once
// Joins the tool windows to the commands section and the settings dialog.
void InstallWindowHooks();
