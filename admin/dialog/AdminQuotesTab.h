#pragma once
// The Quotes tab: the user's market-data permissions as a working set, ten boxes for the
// well-known names, the whole set in a list where any name is added as typed or deleted;
// the set is written back when the tab is saved.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "admin/dialog/QVAdminTabForm.h"
#include "platform/gui/Edit.h"
#include "platform/gui/ListBox.h"
#include "ui/controls/QVCheckBox.h"
#include "ui/controls/ShadeButton.h"
#include "ui/settings/ConfigurationApplier.h"

namespace nbadmin {

class QVFormAdminQuotes : public QVAdminTabForm {
 public:
  static constexpr UINT kTemplate = 1017;
  static constexpr UINT kNews = 10022, kAllowQuotesReset = 10031, kList = 10931, kNameEdit = 10789, kAdd = 10015,
                        kDelete = 10019;
  QVFormAdminQuotes(plat::CWnd* host, bool editable);
  ~QVFormAdminQuotes() override;

  BOOL OnInitDialog() override;
  void InitValues(nbconfig::QVConfig* config) override;
  void PassValues(nbconfig::QVConfig* config) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // The list and the boxes from the working set, then the buttons.
  void Refresh();
  // Delete while a name is selected, Add while the edit holds text.
  void UpdateButtons();
  // Each box puts its name into the working set or takes it out.
  void OnPermissionClick();
  void OnAdd();
  void OnDelete();

  std::set<std::string> workingPermissions;
  std::map<nbui::controls::QVCheckBox*, std::string> boxPermission;
  std::vector<std::unique_ptr<nbui::controls::QVCheckBox>> permissionBoxes;
  nbui::controls::QVCheckBox newsBox, quoteResetBox;
  plat::CListBox list;
  plat::CEdit nameEdit;
  nbui::controls::CShadeButtonST addButton, deleteButton;
  nbui::settings::ConfigurationApplierCheckBoxBool checkBoxes;
};

}  // namespace nbadmin
