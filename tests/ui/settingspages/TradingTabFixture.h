#pragma once
// The settings-page fixture with the Trading tab registered, and its sub-pages opened by
// their tab buttons as a user does.
#include <memory>

#include "tests/support/SettingsPageFixture.h"
#include "ui/settingspages/TradingPages.h"

namespace settingstest {

class TradingTabFixture : public SettingsPageFixture {
 protected:
  void SetUp() override {
    SettingsPageFixture::SetUp();
    nbui::settingspages::QVFormTrading::Register();
  }
  void TearDown() override {
    SettingsPageFixture::TearDown();
    nbui::settings::QVOptionsDlg::RegisterPage(nbui::settings::QVOptionsDlg::kTrading, nullptr);
  }
  nbui::settingspages::QVFormTrading& Tab() { return dynamic_cast<nbui::settingspages::QVFormTrading&>(*dialog_->currentPage); }
  // The dialog opened on the Trading tab, the sub-tab's button clicked, the page once loaded.
  template <class Page>
  Page& OpenSubPage(Page& (nbui::settingspages::QVFormTrading::*page)() const, std::shared_ptr<nbui::controls::QVTabButton> nbui::settingspages::QVFormTrading::*button) {
    OpenDialog(nbui::settings::QVOptionsDlg::kTrading);
    nbui::settingspages::QVFormTrading& tab = Tab();
    Page& shown = (tab.*page)();
    if (beforeClick) beforeClick(shown);
    (tab.*button)->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(tab.currentPage.get(), &shown);
    EXPECT_TRUE(WaitLoaded(shown));
    return shown;
  }
  // Runs on the sub-page before its button is clicked (it is shown and loaded then).
  std::function<void(nbui::html::QVFormWindowsHtml&)> beforeClick;
};

}  // namespace settingstest
