#pragma once
// Gives the catalogue's browser and HTML content window types their makers.
void InstallBrowserWindows();
