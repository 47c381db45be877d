#pragma once
// Two small variants: the edit beside a spin button, whose value changes with the button
// only and which never shows a caret; and a form that the space bar confirms like OK.
#include "platform/gui/Edit.h"
#include "ui/controls/QVForm.h"

namespace nbui::controls {

class QVSpinEdit : public plat::CEdit {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class QVSpaceForm : public QVForm {
 public:
  using QVForm::QVForm;
  // Space anywhere in the form runs OK and goes no further.
  BOOL PreTranslateMessage(plat::MSG* msg) override;
};

}  // namespace nbui::controls
