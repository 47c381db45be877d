// The Custom Orders tab in the settings dialog with the live web view: the list shows the
// user commands, the page's own name filter keeps letters and digits, and a click on an
// item selects it and enables the buttons; a screenshot is left.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "commands/CommandCustom.h"
#include "commands/CommandOEW.h"
#include "ui/commands/CommandFormHTML.h"
#include "commands/QVConfigCommands.h"
#include "ui/commands/CustomCommandsPage.h"
#include "ui/controls/QVResources.h"
#include "ui/settings/QVOptionsDlg.h"

#include "tests/support/LivePageFixture.h"
#include "tests/support/WebEngineProcessEnd.h"

using nbui::controls::QVResources;
using nbcommands::CommandCustom;
using nbcommands::CommandOEW;
using nbcommands::MakeCommand;
using nbcommands::QVConfigCommands;
using nbcommands::RegisterCommandsLibrary;

using nbui::commands::CommandFormHTML;
using nbui::commands::QVFormCustomCommands2;
using nbui::commands::QVFormCustomCommandsMasterHTML;
using nbui::html::ComPtr;
using nbui::html::HtmlDoc;
using nbui::html::HtmlElementCollection;
using nbui::settings::QVOptionsDlg;
namespace HtmlText = nbui::html::HtmlText;

namespace {

// Initialisers at namespace scope run before main and in the order written, so this call comes
// before the commands library is registered. The constant is there only to make the call happen.
[[maybe_unused]] const bool kEndsAsTheProgramDoes = nbtest::InstallWebEngineProcessEnd();
// The configuration made by the fixture needs the commands section.
[[maybe_unused]] const bool kCommandsSection = (RegisterCommandsLibrary(), true);

using nbtest::SettingsPageColours;

struct CustomOrdersLive : nbtest::LivePageFixture {};

// Follows one click and one edit from the page's script to the program's side. The click must
// reach both SelectedName and the rename field, and the filter must turn "a-b c1" into "abc1" by
// dropping the hyphen and the space.
TEST_F(CustomOrdersLive, TheTabListsTheCommandsAndItsScriptsRun) {
  auto* section = dynamic_cast<QVConfigCommands*>(config.Commands());
  ASSERT_NE(section, nullptr);
  // An empty function takes the hook's place, so removing a hot key does nothing during the test.
  QVConfigCommands::Hooks().removeHotKey = [] {};
  // The script below clicks the item at index 1, which has to be SELL100, the second name in this
  // set.
  section->UserCommands.Set({{"BUY100", MakeCommand<CommandCustom>()}, {"SELL100", MakeCommand<CommandCustom>()}},
                            false);
  QVResources::Get();
  QVFormCustomCommands2::Register();
  {
    // The inner block ends the dialog's life before the page's registration is withdrawn after it.
    QVOptionsDlg dialog(QVOptionsDlg::kCustomOrders, &parent, &config, nullptr);
    ASSERT_TRUE(dialog.Create(QVOptionsDlg::kTemplate, &parent));
    dialog.ShowWindow(SW_SHOW);
    auto& tab = dynamic_cast<QVFormCustomCommands2&>(*dialog.currentPage);
    QVFormCustomCommandsMasterHTML& list = tab.ListPage();
    // The live page loads asynchronously, so events have to be pumped until it is ready; a script
    // sent earlier could find no list to click.
    ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return list.pageReady; }, 60000));
    // Gives an empty string when the elements cannot be had, so a condition polling it simply
    // stays false.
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
  // Undoes the static registration made above, which would otherwise carry over into the next
  // test.
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kCustomOrders, nullptr);
}

// The command forms' own page scripts: the custom page's instruction script hides the market
// for a stop and brings it back, a trailing stop left for another instruction resets its
// reference price, and the order entry window page's populate boxes enable their sections.
TEST_F(CustomOrdersLive, TheFormsPageScriptsRun) {
  auto* section = dynamic_cast<QVConfigCommands*>(config.Commands());
  ASSERT_NE(section, nullptr);
  QVConfigCommands::Hooks().removeHotKey = [] {};
  // ARCA is the value to watch: the stop must hide it and the return to a limit must bring it
  // back.
  auto limit = MakeCommand<CommandCustom>();
  limit->SetPrimaryAndRoute(false, "ARCA");
  auto trailing = MakeCommand<CommandCustom>();
  trailing->SetOrderTypes("[TRX]");
  // Starts at 2 so that the reset to 1 checked below is a visible change.
  trailing->SetPriceBase(2);
  section->UserCommands.Set({{"LIMIT", limit}, {"TRAIL", trailing}, {"OEW", MakeCommand<CommandOEW>()}}, false);
  QVResources::Get();
  QVFormCustomCommands2::Register();
  {
    QVOptionsDlg dialog(QVOptionsDlg::kCustomOrders, &parent, &config, nullptr);
    ASSERT_TRUE(dialog.Create(QVOptionsDlg::kTemplate, &parent));
    dialog.ShowWindow(SW_SHOW);
    auto& tab = dynamic_cast<QVFormCustomCommands2&>(*dialog.currentPage);
    QVFormCustomCommandsMasterHTML& list = tab.ListPage();
    ASSERT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return list.pageReady; }, 60000));
    // DoEdit has to put the form into list.forms under this name, as at() throws otherwise. The
    // form's page loads on its own, so the wait is for PageFilled and not merely for the form to
    // exist. The reference is good only while the list keeps the form.
    auto open = [&](const std::string& name) -> CommandFormHTML& {
      list.DoEdit(name);
      auto& form = dynamic_cast<CommandFormHTML&>(*list.forms.at(name));
      EXPECT_TRUE(plat::GuiApplication::Instance()->RunUntil([&] { return form.PageFilled(); }, 60000)) << name;
      return form;
    };
    // Null both when there is no document yet and when no element has this id or name.
    auto element = [](CommandFormHTML& form, const char* id) {
      auto doc = form.control.Document();
      return doc ? doc->FindByIdOrName(HtmlText::Utf8OrAnsiToWide(id)) : nullptr;
    };
    auto value = [&](CommandFormHTML& form, const char* id) {
      auto e = element(form, id);
      return e ? HtmlText::WideToUtf8(e->Value().value_or(u"")) : std::string("<none>");
    };
    // As the page's script left it: the mirror carries the attribute back.
    auto disabled = [&](CommandFormHTML& form, const char* id) {
      // The attribute's presence decides, whatever its value, as in HTML. A missing element counts
      // as not disabled.
      auto e = element(form, id);
      return e && e->GetAttribute("disabled").has_value();
    };
    // Setting a drop-down's value from script raises no change event, so the function calls the
    // page's handler itself. It is prefixed to each script that uses it.
    const std::string choose = "function choose(v) { var d = document.getElementById('instruction-drop');"
                               " d.value = v; OnInstructionChange(); }";

    CommandFormHTML& custom = open("LIMIT");
    // Under a stop the field shows "..." in place of ARCA and is locked along with the primary
    // choice.
    EXPECT_TRUE(nbtest::AfterPageScript(custom.control, choose + "choose('Stop');", [&] {
      return value(custom, "market-edit") == "..." && disabled(custom, "market-edit") &&
             disabled(custom, "market-choice-primary");
    }));
    // Depends on the stop before it: ARCA can return only if the page kept it while "..." was
    // shown.
    EXPECT_TRUE(nbtest::AfterPageScript(custom.control, choose + "choose('Limit');", [&] {
      return value(custom, "market-edit") == "ARCA" && !disabled(custom, "market-edit");
    }));
    Shot(dialog, custom.control, "settings-custom-command.png", SettingsPageColours);

    CommandFormHTML& trail = open("TRAIL");
    // Leaving the trailing stop unlocks the reference price and sets prev_trailing to 0. This
    // command was given no market, so the field is empty here where the other form showed ARCA.
    EXPECT_TRUE(nbtest::AfterPageScript(trail.control, choose + "choose('Limit');", [&] {
      return value(trail, "market-edit").empty() && !disabled(trail, "through_ref_price") &&
             value(trail, "prev_trailing") == "0";
    }));
    // The script is empty, so this only waits for the condition; as a separate check it reports
    // the reference price under its own message.
    EXPECT_TRUE(nbtest::AfterPageScript(
        trail.control, "", [&] { return value(trail, "through_ref_price") == "1"; }))
        << "the reference price goes back to Bid";

    CommandFormHTML& oew = open("OEW");
    // Nothing is clicked first: opening the form must already have locked the sections, while
    // send-yes stays usable.
    EXPECT_TRUE(nbtest::AfterPageScript(oew.control, "", [&] {
      return disabled(oew, "through") && disabled(oew, "side-radio-buy") && !disabled(oew, "send-yes");
    })) << "every section follows its unchecked populate box";
    // One box is ticked and the handler called by hand, since setting checked from script raises
    // no event. Only that box's section may open, so tif-input has to stay disabled.
    EXPECT_TRUE(nbtest::AfterPageScript(
        oew.control, "var b = document.getElementById('apply-through'); b.checked = true; onpopulatechange();",
        [&] { return !disabled(oew, "through") && !disabled(oew, "through_ref_price") && disabled(oew, "tif-input"); }));
    Shot(dialog, oew.control, "settings-oew-command.png", SettingsPageColours);
    dialog.DestroyWindow();
  }
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kCustomOrders, nullptr);
}

}  // namespace
