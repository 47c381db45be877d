#pragma once

namespace nbui::alerts {

// Puts the personal alert windows into the program: firing alerts show their popup, "Alerts"
// and "Alerts2" make the Alerts window, the settings dialog offers "Personal Alerts", the
// Alerts window edits pending alerts in the dialog, and the settings dialog counts the open
// popups.
void InstallAlertWindows();

}  // namespace nbui::alerts
