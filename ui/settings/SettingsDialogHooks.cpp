#include "ui/settings/SettingsDialogHooks.h"

#include "ui/frame/base/QVBaseWnd2.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/settings/QVFormAbout.h"
#include "ui/settings/QVFormECNOrders.h"
#include "ui/settings/QVFormKeyboardMapping2.h"
#include "ui/settings/QVFormSmartOrders.h"
#include "ui/settings/QVFormWindows.h"
#include "ui/settings/QVLinkingTabForm.h"
#include "ui/settings/QVOptionsDlg.h"
#include "ui/settings/WindowCommandKeyPage.h"

using nbui::frame::CommandKeyPageMaker;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVBaseWnd2;
using nbui::frame::SettingsPage;
using nbui::frame::SettingsPageList;
using nbui::frame::SettingsWindowEnvironment;
using nbui::frame::ToolWindowEnvironment;

using nbconfig::ConfigHandle;
using plat::CWnd;
namespace nbui::settings {

void RegisterSettingsPages() {
  QVFormAbout::Register();
  QVFormWindows::Register();
  QVFormLinking::Register();
  QVFormKeyboardMapping2::Register();
  QVFormECNOrders::Register();
  QVFormSmartOrders::Register();
}

bool RunSettingsCommand(UINT id, CWnd* main, ConfigHandle config, nbbusiness::Application* session) {
  if (!QVOptionsDlg::IsTabAvailable(id, config.Get())) return false;
  QVOptionsDlg::Run(id, main, {}, std::move(config), session);
  return true;
}

void InstallSettingsDialog() {
  RegisterSettingsPages();
  CommandKeyPageMaker() = [](QVBaseWnd2& window, const std::string& command) -> std::shared_ptr<SettingsPage> {
    return std::make_shared<WindowCommandKeyPage>(window, command);
  };
  // Over the main frame of the manager that made the window, else over its parent.
  auto parentOf = [](QVBaseWnd& wnd) -> CWnd* {
    CWnd* main = wnd.Context().Windows().MainFrameCWnd();
    return main != nullptr ? main : wnd.GetParent();
  };
  ToolWindowEnvironment::Instance().openSettings = [parentOf](QVBaseWnd& wnd, unsigned tab) {
    QVOptionsDlg::Run(tab, parentOf(wnd), {{OpenPathItem::Kind::Window, &wnd}}, wnd.HandedConfig(), wnd.Context().Session());
  };
  SettingsWindowEnvironment::Instance().runDialog = [parentOf](QVBaseWnd2& wnd, const SettingsPageList&,
                                                               const std::string& page) {
    OpenPath path{{OpenPathItem::Kind::Window, &wnd}};
    if (!page.empty()) path.push_back({OpenPathItem::Kind::Page, nullptr, page});
    QVOptionsDlg::Run(QVOptionsDlg::kWindows, parentOf(wnd), std::move(path), wnd.HandedConfig(), wnd.Context().Session());
  };
}

}  // namespace nbui::settings
