#pragma once
// The question the main frame asks before switching between the desktop and the laptop page
// sets, with a check box offering to remember the mode for this computer.
#include <functional>
#include <memory>
#include <string>

#include "ui/controls/YesNoDialog.h"

namespace nbui::controls {

class QVCheckBox;

class PageModeYesNoDlg : public YesNoDialog {
 public:
  PageModeYesNoDlg(std::shared_ptr<FormLayout> layout, std::string checkText);
  ~PageModeYesNoDlg() override;
  BOOL OnInitDialog() override;

  std::unique_ptr<QVCheckBox> checkBox;
  std::string checkText;
};

class PageModeQuestion {
 public:
  // laptop: the mode the user is asked to switch to.
  explicit PageModeQuestion(bool laptop);

  // Runs the form: 1 Yes, 2 No.
  int DoModal() { return static_cast<int>(form->DoModal()); }
  // The check box's state after the form closed (checked at the start).
  bool Remember() const;

  std::shared_ptr<FormLayout> layout;
  std::unique_ptr<PageModeYesNoDlg> form;
  std::string checkText;
  std::string questionText;
  bool laptop;
};

// The main frame's switch between the page sets: asks, and on Yes with the box checked
// records the mode through rememberMode first. True when the switch goes ahead.
bool ConfirmPageModeSwitch(bool laptop, const std::function<void(bool laptop)>& rememberMode);

}  // namespace nbui::controls
