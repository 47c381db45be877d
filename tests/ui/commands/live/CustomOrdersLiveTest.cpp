// The Custom Orders tab in the settings dialog with the live web view: the list shows the
// user commands, the page's own name filter keeps letters and digits, and a click on an
// item selects it and enables the buttons; a screenshot is left.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "commands/CommandCustom.h"
#include "commands/QVConfigCommands.h"
#include "ui/commands/CustomCommandsPage.h"
#include "ui/controls/QVResources.h"
#include "ui/settings/QVOptionsDlg.h"

#include "tests/support/LivePageFixture.h"
#include "tests/support/WebEngineProcessEnd.h"

namespace {

[[maybe_unused]] const bool kEndsAsTheProgramDoes = nbtest::InstallWebEngineProcessEnd();
// The configuration made by the fixture needs the commands section.
[[maybe_unused]] const bool kCommandsSection = (RegisterCommandsLibrary(), true);

using nbtest::SettingsPageColours;

struct CustomOrdersLive : nbtest::LivePageFixture {};

TEST_F(CustomOrdersLive, TheTabListsTheCommandsAndItsScriptsRun) {
  auto* section = dynamic_cast<QVConfigCommands*>(config.Commands());
  ASSERT_NE(section, nullptr);
  QVConfigCommands::Hooks().removeHotKey = [] {};
  section->UserCommands.Set({{"BUY100", MakeCommand<CommandCustom>()}, {"SELL100", MakeCommand<CommandCustom>()}},
                            false);
  QVResources::Get();
  QVFormCustomCommands2::Register();
  {
    QVOptionsDlg dialog(QVOptionsDlg::kCustomOrders, &parent);
    ASSERT_TRUE(dialog.Create(QVOptionsDlg::kTemplate, &parent));
    dialog.ShowWindow(SW_SHOW);
    auto& tab = dynamic_cast<QVFormCustomCommands2&>(*dialog.currentPage);
    QVFormCustomCommandsMasterHTML& list = tab.ListPage();
    ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return list.pageReady; }, 60000));
    auto text = [&](const char* id) {
      ComPtr<HtmlElementCollection> all;
      std::string v;
      if (list.GetAllElements(all)) HtmlDoc(all).GetValue<std::string>(id, v);
      return v;
    };
    // The list item's click (the page's list script, then the page's handler).
    EXPECT_TRUE(nbtest::AfterPageScript(
        list,
        "var l = document.getElementById('all-commands'); ResetListClassAndEvents(l);"
        "l.getElementsByTagName('li')[1].click();",
        [&] { return list.SelectedName() == "SELL100" && text("rename-edit") == "SELL100"; }));
    // The name filter of the page itself.
    EXPECT_TRUE(nbtest::AfterPageScript(
        list, "var e = document.getElementById('new-command-name-edit'); e.value = 'a-b c1'; valid(e);",
        [&] { return text("new-command-name-edit") == "abc1"; }));
    Shot(dialog, list.control, "settings-custom-orders.png", SettingsPageColours);
    dialog.DestroyWindow();
  }
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kCustomOrders, nullptr);
}

}  // namespace
