#pragma once

namespace nbui::browser {

// Gives the catalogue's browser and HTML content window types their makers.
void InstallBrowserWindows();

}  // namespace nbui::browser
