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

bool PageColours(const QImage& shot) {
  int background = 0, white = 0;
  for (int y = 0; y < shot.height(); y += 2)
    for (int x = 0; x < shot.width(); x += 2) {
      const QRgb p = shot.pixel(x, y);
      background += p == qRgb(0x6B, 0x84, 0x73);
      white += qRed(p) > 240 && qGreen(p) > 240 && qBlue(p) > 240;
    }
  return background > 2000 && white > 50;
}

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
    auto& app = *plat::GuiApplication::Instance();
    auto eval = [&](const std::string& script) { EvalScript(list.control, script); };
    auto text = [&](const char* id) {
      ComPtr<HtmlElementCollection> all;
      std::string v;
      if (list.GetAllElements(all)) HtmlDoc(all).GetValue<std::string>(id, v);
      return v;
    };
    ASSERT_TRUE(app.RunUntil([&] { return list.control.Sync(10000) && list.SelectedName().empty(); }, 60000));
    // The list item's click (the page's list script, then the page's handler).
    eval("var l = document.getElementById('all-commands'); ResetListClassAndEvents(l);"
         "l.getElementsByTagName('li')[1].click();");
    EXPECT_TRUE(app.RunUntil([&] { return list.control.Sync(10000) && list.SelectedName() == "SELL100"; }, 60000));
    EXPECT_TRUE(app.RunUntil([&] { return text("rename-edit") == "SELL100"; }, 60000));
    // The name filter of the page itself.
    eval("var e = document.getElementById('new-command-name-edit'); e.value = 'a-b c1'; valid(e);");
    EXPECT_TRUE(app.RunUntil([&] { return list.control.Sync(10000) && text("new-command-name-edit") == "abc1"; },
                             60000));
    Shot(dialog, list.control, "settings-custom-orders.png", PageColours);
    dialog.DestroyWindow();
  }
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kCustomOrders, nullptr);
}

}  // namespace
