#pragma once
// The settings dialog on its Admin tab for a trader of the simulated configuration server,
// with clicks as the user makes them.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "admin/dialog/AdminTabs.h"
#include "admin/dialog/QVFormAdmin.h"
#include "platform/gui/ListBox.h"
#include "tests/support/SettingsPageFixture.h"

namespace admintest {

struct AdminPageFixture : settingstest::SettingsPageFixture {
  void SetUp() override {
    SettingsPageFixture::SetUp();
    nbadmin::QVFormAdmin::Register();
  }
  nbadmin::QVFormAdmin& Open() {
    OpenDialog(nbui::settings::QVOptionsDlg::kAdmin).ShowWindow(SW_SHOW);
    auto* page = dynamic_cast<nbadmin::QVFormAdmin*>(dialog_->currentPage);
    EXPECT_NE(page, nullptr);
    return *page;
  }
  static void Click(plat::CWnd& control) {
    control.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    control.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  }
  // The tab shown after its button is clicked.
  template <class Tab>
  static Tab& Show(nbadmin::QVFormAdmin& page, UINT buttonId) {
    Click(*page.Button(buttonId));
    EXPECT_EQ(page.currentTabButton.get(), page.Button(buttonId));
    return page.PageOf<Tab>(page.Button(buttonId));
  }
  // "Key=value" of each request, sorted.
  static std::vector<std::string> Keys(const std::vector<std::string>& requests) {
    std::vector<std::string> keys;
    for (const std::string& r : requests) {
      const size_t a = r.find('|'), b = r.find('|', a + 1);
      keys.push_back(r.substr(a + 1, b - a - 1) + "=" + r.substr(b + 1));
    }
    std::sort(keys.begin(), keys.end());
    return keys;
  }
  // A list box's lines in order.
  static std::vector<std::string> Lines(plat::CListBox& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i) {
      std::string text;
      list.GetText(i, text);
      out.push_back(text);
    }
    return out;
  }
  // The notification a control sends its tab (a click, a selection, an edit).
  static void Command(plat::CWnd& tab, plat::CWnd& control, UINT code) {
    tab.SendMessage(WM_COMMAND, MAKEWPARAM(control.GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(control.GetSafeHwnd()));
  }
  static nbui::controls::QVCheckBox& BoxOf(const std::vector<std::unique_ptr<nbui::controls::QVCheckBox>>& boxes, int id) {
    for (const auto& b : boxes)
      if (b->GetDlgCtrlID() == id) return *b;
    ADD_FAILURE() << "no box " << id;
    return *boxes.front();
  }
  static std::vector<std::string> Captions(const nbadmin::QVFormAdmin& page) {
    std::vector<std::string> out;
    for (const auto& b : page.tabButtons) out.push_back(b->GetWindowTextString());
    return out;
  }
};

}  // namespace admintest
