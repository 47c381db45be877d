#include "ui/settings/QVWindowsTabForm.h"

#include "runtime/DpiPoints.h"

using nbui::frame::ConfigEmbed;

using plat::CScrollBar;
using plat::CWnd;
using nbui::controls::FormLayout;

namespace nbui::settings {

namespace DpiPoints = nbrt::DpiPoints;

namespace {

int WindowPageLeftPixels() {
  int32_t pixels = 0;
  DpiPoints::ToPixelsInto(QVWindowsTabForm::kLeftOffset, pixels);
  return pixels;
}

}  // namespace

BEGIN_MESSAGE_MAP(QVWindowsTabForm, QVTabFormAutoConfig)
  ON_WM_VSCROLL()
END_MESSAGE_MAP()

QVWindowsTabForm::QVWindowsTabForm(ConfigEmbed* e, UINT templateId, std::shared_ptr<FormLayout> layout, CWnd* parent)
    : QVTabFormAutoConfig(templateId, std::move(layout), parent, nullptr), embed(e) {
  DpiPoints::FromPixels(WindowPageLeftPixels(), leftOffset);
  for (ConfigurationApplier* binder : std::initializer_list<ConfigurationApplier*>{
           &checkBoxes, &textEdits, &numberEdits, &integerCombos, &realCombos, &textCombos, &yesNoRadios,
           &integerRadios})
    AddApplier(binder);
}

QVWindowsTabForm::~QVWindowsTabForm() = default;

void QVWindowsTabForm::OnRadioClicked(int controlId) {
  yesNoRadios.OnClicked(controlId);
  integerRadios.OnClicked(controlId);
}

void QVWindowsTabForm::OnComboSelChange(int controlId) {
  integerCombos.OnSelChange(controlId);
  realCombos.OnSelChange(controlId);
  textCombos.OnSelChange(controlId);
}

void QVWindowsTabForm::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
  QVTabFormAutoConfig::OnVScroll(code, pos, bar);
  numberEdits.OnSpin(bar);
}

}  // namespace nbui::settings
