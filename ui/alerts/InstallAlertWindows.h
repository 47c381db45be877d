#pragma once

namespace nbui::frame {
class QVFrameWnd;
}  // namespace nbui::frame

namespace nbui::alerts {

// Puts the personal alert windows into the program: "Alerts" and "Alerts2" make the Alerts
// window, the settings dialog offers "Personal Alerts", the Alerts window edits pending alerts
// in the dialog, and the settings dialog counts the open popups.
void InstallAlertWindows();
// Firing alerts show their popup over the main frame from now on (null: they show none).
void InstallAlertPopups(frame::QVFrameWnd* owner);

}  // namespace nbui::alerts
