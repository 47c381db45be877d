// The settings dialog's templates make their controls with the right kinds and styles.
#include "ui/settings/SettingsTemplates.h"

#include <gtest/gtest.h>

#include "platform/gui/ComboBox.h"
#include "platform/gui/ListCtrl.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "platform/gui/WinControls.h"
#include "tests/platform/gui/GuiTestApp.h"

using plat::BS_OWNERDRAW;
using plat::CBS_OWNERDRAWFIXED;
using plat::CBS_SORT;
using plat::CComboBox;
using plat::CDialog;
using plat::CListCtrl;
using plat::CRect;
using plat::CWnd;
using plat::IDCANCEL;
using plat::IDOK;
using plat::LVS_NOCOLUMNHEADER;
using plat::LVS_SINGLESEL;

namespace SettingsTemplates = nbui::settings::SettingsTemplates;

namespace {

TEST(SettingsTemplates, MakeTheirControls) {
  EnsureGuiTestApp();
  plat::WindowLayerFakeBackend fake;
  SettingsTemplates::Register();
  SettingsTemplates::Register();  // once is enough; twice changes nothing

  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 500), nullptr, 0));
  CDialog settings(SettingsTemplates::kSettingsDialog);
  ASSERT_TRUE(settings.Create(SettingsTemplates::kSettingsDialog));
  for (const auto& tab : SettingsTemplates::SettingsDialogTabs()) {
    CWnd* button = settings.GetDlgItem(tab.id);
    ASSERT_NE(button, nullptr) << tab.text;
    EXPECT_EQ(button->GetWindowTextString(), tab.text);
    EXPECT_TRUE(button->GetStyle() & BS_OWNERDRAW);
  }
  EXPECT_NE(settings.GetDlgItem(IDOK), nullptr);
  EXPECT_NE(settings.GetDlgItem(IDCANCEL), nullptr);

  CDialog windows(SettingsTemplates::kWindowsPage);
  ASSERT_TRUE(windows.Create(SettingsTemplates::kWindowsPage, &host));
  auto* chooser = dynamic_cast<CComboBox*>(windows.GetDlgItem(SettingsTemplates::kWindowChooser));
  ASSERT_NE(chooser, nullptr);
  EXPECT_TRUE(chooser->GetStyle() & CBS_SORT);
  EXPECT_TRUE(chooser->GetStyle() & CBS_OWNERDRAWFIXED);

  CDialog about(SettingsTemplates::kAboutPage);
  ASSERT_TRUE(about.Create(SettingsTemplates::kAboutPage, &host));
  auto* info = dynamic_cast<CListCtrl*>(about.GetDlgItem(SettingsTemplates::kInformationList));
  auto* services = dynamic_cast<CListCtrl*>(about.GetDlgItem(SettingsTemplates::kServicesList));
  ASSERT_TRUE(info && services);
  EXPECT_TRUE(info->GetStyle() & LVS_NOCOLUMNHEADER);
  EXPECT_FALSE(services->GetStyle() & LVS_NOCOLUMNHEADER);
  EXPECT_TRUE(services->GetStyle() & LVS_SINGLESEL);
  EXPECT_NE(about.GetDlgItem(SettingsTemplates::kDownloadButton), nullptr);

  about.DestroyWindow();
  windows.DestroyWindow();
  settings.DestroyWindow();
  host.DestroyWindow();
}

}  // namespace
