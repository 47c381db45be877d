// The options quote window's "Commands" page file in the live web view with the shared
// script: a quantity radio shows its own box, the price offset steps by the modifier steps
// with its sign, a click on a listed command selects it and shows it, and the commands a
// chain double click runs carry their targets (the screenshot shows them after the name).
#include <gtest/gtest.h>

#include "tests/ui/options/live/OL2PagesLiveFixture.h"

#include "commands/CommandOptions.h"
#include "ui/html/HtmlText.h"
#include "ui/options/OL2CommandsPage.h"

using nbconfig::kChainAsk;
using nbconfig::kChainOther;

using nbui::html::EvalScript;
using nbui::options::QVFormWindowsOL2CommandsHTML;
using nbcommands::CommandOptions;
using nbcommands::MakeCommand;
using nbcommands::OL2CommandDef;
using nbcommands::QVConfigCommands;
namespace HtmlText = nbui::html::HtmlText;

namespace {

struct OL2CommandsLive : ol2live::OL2PagesLive {
  std::string Display(const char* id) {
    auto e = Doc().GetElement(id);
    return e ? HtmlText::WideToUtf8(e->GetStyle("display")) : "<none>";
  }
  // Whether the view itself (not only the page's model) holds the value: the page's script
  // copies it into an attribute, which comes back as the page's own edit.
  bool ViewShows(const std::string& id, const std::string& want) {
    return plat::GuiApplication::Instance()->RunUntil(
        [&] {
          EvalScript(page->control, "document.getElementById('formooedefs').setAttribute('seen', "
                                    "document.getElementById('" + id + "').value);");
          page->control.Sync(10000);
          auto form = Doc().GetElement("formooedefs");
          return form && HtmlText::WideToUtf8(form->GetAttribute("seen").value_or(u"")) == want;
        },
        60000);
  }
  bool StepOffset(const char* modifiers, const std::string& want) {
    return After("NumberKeyByAttrib({type: 'keydown', keyCode: 38, " + std::string(modifiers) +
                     " target: document.getElementById('incprice'), preventDefault: function () {}});",
                 [&] { return Text("incprice") == want; });
  }
};

TEST_F(OL2CommandsLive, AQuantityRadioShowsItsBoxAndThePriceOffsetStepsWithItsSign) {
  Open<QVFormWindowsOL2CommandsHTML>();
  ASSERT_TRUE(After("", [&] { return Text("incprice") == "0.00" && IsChecked("closingFractionCheck"); }))
      << Text("incprice");
  EXPECT_TRUE(After("document.getElementById('closingQuantityCheck').click();",
                    [&] { return Display("closingFraction") == "none" && Display("closingQuantity").empty(); }))
      << Display("closingFraction");
  EXPECT_TRUE(After("document.getElementById('openingDollarCheck').click();", [&] {
    return Display("openingDollar").empty() && Display("openingQuantity") == "none" &&
           Display("openingTotalBP") == "none" && Display("openingAvailBP") == "none";
  }));
  EXPECT_TRUE(StepOffset("", "+0.0100")) << Text("incprice");
  EXPECT_TRUE(StepOffset("shiftKey: true,", "+0.0110")) << Text("incprice");
  EXPECT_TRUE(StepOffset("ctrlKey: true,", "+0.0111")) << Text("incprice");
  EXPECT_TRUE(StepOffset("altKey: true,", "+0.0161")) << Text("incprice");
}

TEST_F(OL2CommandsLive, AClickedCommandIsShownAndChainCommandsCarryTheirTargets) {
  auto* commands = dynamic_cast<QVConfigCommands*>(config.Commands());
  ASSERT_NE(commands, nullptr);
  for (const char* text : {"Alpha/S:S/M:ISE/O:L/T:0/W:0/C:1/Z:3/P:A,0.1/A:T", "Beta/S:B/M:CBOE/O:L/T:99999/W:0/C:1/Z:1/P:B,0/A:T"}) {
    const OL2CommandDef d = OL2CommandDef::FromText(text);
    commands->UserOptCommandStrings.value[d.name] = d;
    commands->UserOptCommandVals.value[d.name] = MakeCommand<CommandOptions>(d.name);
  }
  config.Trading().OptionMarkets.value = "CBOE,ISE";
  config.OptionDefaults()->OL2ChainDblClickCommands.Put(kChainAsk, "Beta");
  config.OptionDefaults()->OL2ChainDblClickCommands.Put(kChainOther, "Beta");
  Open<QVFormWindowsOL2CommandsHTML>();
  ASSERT_TRUE(After("", [&] {
    std::vector<std::string> marks;
    Doc().GetChildAttributes("CommandNames", "chainselectedcommands", marks);
    return marks == std::vector<std::string>{"", "ao"};
  }));
  Shot("ol2-commands.png");
  // A click: the shared script selects the item, the page shows its command.
  ASSERT_TRUE(After("document.getElementById('CommandNames').children[0].click();",
                    [&] { return Text("CommandNameToAdd") == "Alpha"; }))
      << Text("CommandNameToAdd");
  std::string market;
  Doc().GetSelectedValue<std::string>("options_market", market);
  EXPECT_EQ(market, "ISE");
  EXPECT_TRUE(IsChecked("side_sell"));
  EXPECT_EQ(Text("incprice"), "+0.10");
  std::vector<std::string> items;
  std::vector<bool> selected;
  Doc().GetChildTextsAndFlags("CommandNames", items, "selected", selected);
  EXPECT_EQ(selected, (std::vector<bool>{true, false}));
  EXPECT_TRUE(ViewShows("CommandNameToAdd", "Alpha"));
}

}  // namespace
