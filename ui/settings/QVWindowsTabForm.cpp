#include "ui/settings/QVWindowsTabForm.h"

QVWindowsTabForm::QVWindowsTabForm(ConfigEmbed* e, UINT templateId, std::shared_ptr<FormLayout> layout, CWnd* parent,
                                   const int* leftOffset)
    : QVTabFormAutoConfig(templateId, std::move(layout), parent, leftOffset), embed(e) {
  for (ConfigurationApplier* binder : std::initializer_list<ConfigurationApplier*>{
           &checkBoxes, &textEdits, &numberEdits, &integerCombos, &realCombos, &textCombos, &yesNoRadios,
           &integerRadios})
    AddApplier(binder);
}

void QVWindowsTabForm::OnRadioClicked(int controlId) {
  yesNoRadios.OnClicked(controlId);
  integerRadios.OnClicked(controlId);
}

void QVWindowsTabForm::OnComboSelChange(int controlId) {
  integerCombos.OnSelChange(controlId);
  realCombos.OnSelChange(controlId);
  textCombos.OnSelChange(controlId);
}
