#pragma once
// The settings dialog's administration page: up to fourteen tabs in one row, About first.
// An administrator gets all of them; a user in test mode only the nine that are not the
// administrator's own, with Risk, Trading and Trading2 read-only.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ui/settings/QVTabFormWithTabs.h"

namespace nbconfig { class QVConfig; }
namespace nbui::settings {
class QVOptionsDlg;
}  // namespace nbui::settings

namespace nbadmin {

class QVFormAdmin : public nbui::settings::QVTabFormWithTabs2 {
 public:
  static constexpr UINT kTemplate = 1012;
  static constexpr UINT kAboutId = 10072, kFeaturesId = 10073, kMessagesId = 10074, kQuotesId = 10076,
                        kRightsId = 10077, kRiskId = 10078, kRiskLogId = 10079, kUnboundServersId = 10080,
                        kServersId = 10081, kTablesId = 10082, kTestId = 10083, kTraceId = 10084, kTradingId = 10085,
                        kWindowsId = 10086, kTrading2Id = 10087;

  // The tabs, in the order their buttons are made: caption and button id.
  struct Tab {
    const char* caption;
    UINT buttonId;
  };
  static const std::array<Tab, 14> kTabs;

  // Which tabs a user gets, in the order they are added, and whether each may edit.
  struct Added {
    UINT buttonId;
    bool editable;
  };
  static std::vector<Added> TabsFor(bool admin, bool test);

  explicit QVFormAdmin(plat::CWnd* parent);
  ~QVFormAdmin() override;

  // Lays out the added tabs' buttons in one row, each with its tab's caption, hides the
  // template's other buttons, and selects About.
  BOOL OnInitDialog() override;

  // The page behind the settings dialog's "*ADMIN*" tab.
  static void Register();

  // The button of a tab by its id (made whether or not the tab was added).
  nbui::controls::QVTabButton* Button(UINT buttonId) const;

 private:
  bool IsTab(const plat::CWnd* button) const;

  std::array<std::shared_ptr<nbui::controls::QVTabButton>, 14> buttons_;
};

}  // namespace nbadmin
