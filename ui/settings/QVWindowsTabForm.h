#pragma once
// The base of every window settings page: one binder of each common kind, made and
// registered in order, so a page only adds its bindings; and the window's embedded settings
// it edits. Pages route their radio clicks, combo selection changes and spin scrolls to the
// binders. A page sits 10 design units from the left edge of its parent.
#include <memory>
#include <string>

#include "ui/settings/ConfigurationApplier.h"
#include "ui/settings/QVTabForm.h"

namespace nbui::settings {

class QVWindowsTabForm : public QVTabFormAutoConfig {
 public:
  static constexpr double kLeftOffset = 10;  // 1/96 inch

  QVWindowsTabForm(frame::ConfigEmbed* embed, UINT templateId, std::shared_ptr<nbui::controls::FormLayout> layout, plat::CWnd* parent);
  ~QVWindowsTabForm() override;  // in the .cpp, so the binders are compiled there only

  // A radio button of the page was clicked: the yes/no groups, then the integer groups.
  void OnRadioClicked(int controlId);
  // A combo of the page changed its selection: the integer, real and text combos.
  void OnComboSelChange(int controlId);
  // A spin control scrolled: default processing, then the number edit that is its buddy.
  void OnVScroll(UINT code, UINT pos, plat::CScrollBar* bar);

  ConfigurationApplierCheckBoxBool checkBoxes;
  ConfigurationApplierEditValidate<std::string> textEdits;
  ConfigurationApplierEditValidate<long> numberEdits;
  ConfigurationApplierComboBox<long> integerCombos;
  ConfigurationApplierComboBox<double> realCombos;
  ConfigurationApplierComboBox<std::string> textCombos;
  ConfigurationApplierRadioButtons<bool> yesNoRadios;
  ConfigurationApplierRadioButtons<long> integerRadios;
  frame::ConfigEmbed* embed;  // null for pages that edit only the configuration

  DECLARE_MESSAGE_MAP()
};

}  // namespace nbui::settings
