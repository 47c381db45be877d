#pragma once

#include "Business/alerts/LiveAlert.h"

namespace nbui::frame {
class QVFrameWnd;
}  // namespace nbui::frame

namespace nbui::alerts {

// Puts the personal alert windows into the program: "Alerts" and "Alerts2" make the Alerts
// window, the settings dialog offers "Personal Alerts", the Alerts window edits pending alerts
// in the dialog, and the settings dialog counts the open popups.
void InstallAlertWindows();
// A session's alert popups over the main frame (handed to the session while the frame is there).
class FrameAlertPopups : public nbalerts::AlertPopups {
 public:
  explicit FrameAlertPopups(frame::QVFrameWnd& owner) : owner_(owner) {}
  void Show(const nbalerts::AlertPopupRequest& request) override;

 private:
  frame::QVFrameWnd& owner_;
};

}  // namespace nbui::alerts
