#pragma once
// The Rights and Features tabs: check boxes, drop-downs and edits bound to the user's
// rights and a few trading and root settings, stored when the tab is saved.
#include <memory>
#include <vector>

#include "admin/dialog/QVAdminTabForm.h"
#include "ui/controls/ColoredComboBox.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/QVEditValidate.h"
#include "ui/settings/ConfigurationApplier.h"

namespace nbadmin {

class QVFormAdminRights : public QVAdminTabForm {
 public:
  static constexpr UINT kTemplate = 1018;
  static constexpr UINT kListedStyle = 10632, kOptionsLevel = 10633, kOptionsLevelLabel = 10634,
                        kDoneTradeAccounts = 11069, kDoneTradeAccountsLabel = 11070, kScannerListUser = 11071;
  QVFormAdminRights(plat::CWnd* host, bool editable);
  BOOL OnInitDialog() override;
  // White labels on the page colour.
  HBRUSH OnCtlColor(plat::CDC* dc, plat::CWnd* wnd, UINT ctlColor);

  std::vector<std::unique_ptr<nbui::controls::QVCheckBox>> boxes;
  nbui::controls::ColoredComboBox listedStyle, optionsLevel;
  nbui::controls::QVEditValidateCharArrayNotAllowed doneTradeAccounts{""}, scannerListUser{""};
  nbui::settings::ConfigurationApplierCheckBoxBool checkBoxes;
  nbui::settings::ConfigurationApplierComboBox<uint32_t> combos;
  nbui::settings::ConfigurationApplierEditValidate<std::set<std::string>> setEdits;
  nbui::settings::ConfigurationApplierEditValidate<std::string> textEdits;

  DECLARE_MESSAGE_MAP()
};

class QVFormAdminFeatures : public QVAdminTabForm {
 public:
  static constexpr UINT kTemplate = 1014;
  static constexpr UINT kTradeDeskDelay = 10631;
  QVFormAdminFeatures(plat::CWnd* host, bool editable);
  BOOL OnInitDialog() override;

  std::vector<std::unique_ptr<nbui::controls::QVCheckBox>> boxes;
  nbui::controls::ColoredComboBox tradeDeskDelay;
  nbui::settings::ConfigurationApplierCheckBoxBool checkBoxes;
  nbui::settings::ConfigurationApplierComboBox<uint32_t> combos;
};

}  // namespace nbadmin
