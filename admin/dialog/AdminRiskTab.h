#pragma once
// The Risk tab: the risk monitor's rules as a list of rule lines, an editor that composes a
// comparison rule (name, source, parameter, comparison, one or two values, action) or takes a
// line typed by hand, and new actions handed to the monitor's catalogue. The lines become
// the "Risk" setting when an editable tab is saved.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "admin/dialog/QVAdminTabForm.h"
#include "config/ValueAtomic.h"
#include "platform/gui/ListBox.h"
#include "ui/controls/ColoredComboBox.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVEditValidate.h"
#include "ui/controls/ShadeButton.h"
#include "ui/settings/ConfigurationApplier.h"

namespace nbaccounts { class RiskMonitor; }

namespace nbadmin {

class QVFormAdminRisk : public QVAdminTabForm {
 public:
  static constexpr UINT kTemplate = 1019;
  static constexpr UINT kName = 10792, kComparisonKind = 10061, kFreeTextKind = 10063, kSource = 10640,
                        kParameter = 10793, kComparison = 10639, kFirstValue = 10796, kSecondValue = 10797,
                        kFreeText = 10794, kAction = 10637, kNewActionType = 10638, kNewActionText = 10791,
                        kRules = 10932, kAddRule = 10059, kUpdate = 10064, kDelete = 10062, kAddAction = 10060;

  // The comparison drop-down's items and the code each stands for.
  static const std::vector<std::string>& ComparisonItems();
  static const std::vector<uint32_t>& ComparisonCodes();
  // "CMP[.name]-source[.parameter]<comparison><value>[,<value>]:action".
  static std::string ComparisonRuleText(const std::string& name, const std::string& source, const std::string& parameter,
                                        uint32_t comparison, double first, double second, const std::string& action);

  QVFormAdminRisk(plat::CWnd* host, bool editable);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  HBRUSH OnCtlColor(plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);
  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;

  // The editor's rule text: the composed comparison, or the free text unchanged.
  std::string RuleText() const;
  void OnAddRule();
  void OnUpdate();
  void OnDelete();
  void OnRuleSelected();
  void OnAddAction();

  // The monitor of the account whose configuration the page edits, or null.
  nbaccounts::RiskMonitor* Monitor() const;

  // Editor values.
  nbconfig::ValueAtomic<std::string> name{""}, source{"NULL"}, parameter{""}, freeText{""}, action{"NULL"},
      newActionType{"Popup"}, newActionText{""};
  nbconfig::ValueAtomic<int32_t> kind{0};  // 0 comparison, 1 free text
  nbconfig::ValueAtomic<uint32_t> comparison{2};
  nbconfig::ValueAtomic<double> first{0}, second{0};

  nbui::controls::QVEditValidateCharArrayAllowed nameEdit, parameterEdit, firstEdit, secondEdit;
  nbui::controls::QVEditValidateCharArrayNotAllowed freeTextEdit, newActionTextEdit;
  std::unique_ptr<nbui::controls::QVCheckBox> comparisonBox, freeTextBox;
  nbui::controls::ColoredComboBox sourceCombo, comparisonCombo, actionCombo, newActionTypeCombo;
  plat::CListBox rules;
  nbui::controls::CShadeButtonST addRuleButton, updateButton, deleteButton, addActionButton;

  nbui::settings::ConfigurationApplierComboBox<uint32_t> codeCombos;
  nbui::settings::ConfigurationApplierComboBox<std::string> textCombos;
  nbui::settings::ConfigurationApplierEditValidate<double> doubleEdits;
  nbui::settings::ConfigurationApplierEditValidate<std::string> textEdits;
  nbui::settings::ConfigurationApplierRadioButtons<int32_t> radios;

  DECLARE_MESSAGE_MAP()

 private:
  // The source and action drop-downs from the monitor's registries, keeping their values.
  void FillRegistries();
};

}  // namespace nbadmin
