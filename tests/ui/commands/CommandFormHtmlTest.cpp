// The custom and route commands' HTML forms on the headless page backend, opened from the
// "Custom Orders" tab: the name check and the rename on save, each section's fill and save,
// the instruction rules with and without rights, and that a form opened and closed untouched
// leaves its command as it was.
#include "config/QVConfig.h"
#include "ui/commands/CommandFormCustomHTML.h"
#include "ui/commands/CommandFormOEWHTML.h"
#include "ui/commands/CommandFormStopHTML.h"
#include "ui/commands/CommandFormAggregateHTML.h"
#include "ui/commands/CommandFormSmart07.h"
#include "config/QVConfigTest.h"

#include <gtest/gtest.h>

#include "commands/CommandCustom.h"
#include "commands/CommandNamed.h"
#include "commands/CommandOEW.h"
#include "commands/CommandSmart07.h"
#include "commands/CommandRoute.h"
#include "config/QVConfigRights.h"
#include "tests/ui/commands/CustomOrdersFixture.h"

using nbconfig::CommandSize;
using nbconfig::QVConfig;
using nbconfig::QVKeyStroke;
using nbconfig::Value;

using nbui::commands::CommandFormAggregateHTML;
using nbui::commands::CommandFormCustomHTML;
using nbui::commands::CommandFormHTML;
using nbui::commands::CommandFormOEWHTML;
using nbui::commands::CommandFormRouteHTML;
using nbui::commands::CommandFormSmart07;
using nbui::commands::CommandFormStopHTML;
using nbcommands::Command;
using nbcommands::CommandAggregate;
using nbcommands::CommandCustom;
using nbcommands::CommandNamed;
using nbcommands::CommandOEW;
using nbcommands::CommandRoute;
using nbcommands::CommandSmart07;
using nbcommands::CommandStop;
using nbcommands::CommandTrading;
using nbcommands::MakeCommand;

namespace HtmlText = nbui::html::HtmlText;
namespace {

using namespace customorderstest;

// The fixture's helpers open a form the way the list page does and read the page's elements by id.
// Working reads the tab's own set of commands, so a test can see what a save did before the
// dialog's OK is pressed.
class HtmlForms : public CustomOrders {
 protected:
  // Form has to be the class the list opens for that command's kind. The list's forms map holds
  // the form under the command's name, and the reference returned is to that object, so the tests
  // don't use it again once Done has closed the page; they call Edit again instead.
  template <class Form = CommandFormHTML>
  Form& Edit(const std::string& name) {
    auto& list = Tab().ListPage();
    list.DoEdit(name);
    auto* form = dynamic_cast<Form*>(list.forms.at(name).get());
    EXPECT_NE(form, nullptr) << name;
    // Opening returns before the page is filled, so messages are pumped until it is. Without the
    // wait a read would find no values and a SaveToCommand would change nothing.
    EXPECT_TRUE(apptest::PumpUntil([&] { return form->PageFilled(); })) << "the page is filled";
    return *form;
  }
  // Null stands for two cases, no entry under that name and an entry of another type. A true
  // result for Working<CommandCustom>("B") therefore proves both that B exists and that it is
  // still a custom command.
  template <class T = Command>
  std::shared_ptr<T> Working(const std::string& name) {
    auto it = Tab().state->commands.find(name);
    return it == Tab().state->commands.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
  }
  // Gives the texts the user sees, in page order, not the option values. A missing element gives
  // an empty list, and an option without text gives an empty string, so a comparison with the
  // expected list fails in both cases instead of crashing.
  static std::vector<std::string> Options(CommandFormHTML& form, const std::string& id) {
    std::vector<std::string> out;
    if (auto e = El(form, id))
      for (const auto& child : e->Children()) out.push_back(HtmlText::WideToUtf8(child->InnerText().value_or(u"")));
    return out;
  }
  // A missing element reads as not disabled.
  static bool Disabled(CommandFormHTML& form, const std::string& id) {
    auto e = El(form, id);
    return e && e->Disabled();
  }
  static std::string Display(CommandFormHTML& form, const std::string& id) {
    auto e = El(form, id);
    return e ? HtmlText::WideToUtf8(e->GetStyle("display")) : "<none>";
  }
  static std::string Visibility(CommandFormHTML& form, const std::string& id) {
    auto e = El(form, id);
    return e ? HtmlText::WideToUtf8(e->GetStyle("visibility")) : "<none>";
  }
  // Writes to the current configuration, which the forms consult when they offer instructions.
  // Call it before Edit: a form opened after the call shows the list for these rights, which is
  // how one test can compare several sets of rights.
  void Rights(bool stop, bool trailing, bool pegged) {
    QVConfig::current->Rights().UserRightsStopOrders.Set(stop, false);
    QVConfig::current->Rights().UserRightsTrailingStops.Set(trailing, false);
    QVConfig::current->Rights().UserRightsNASDAQPegged.Set(pegged, false);
  }
};

// A buy on a named, non-primary market. The order types are a run of bracketed tags, such as
// "[X][Z]" for two of them, and an empty string gives a command without a special instruction.
std::shared_ptr<CommandCustom> CustomWith(const std::string& orderTypes, const std::string& market = "ARCA") {
  auto c = MakeCommand<CommandCustom>();
  c->SetBuy('B');
  c->SetOrderTypes(orderTypes);
  c->SetPrimaryAndRoute(false, market);
  return c;
}

// A is bound in both key maps, F1 in the ordinary one and F2 in the popup one, so the rename has
// to be followed in two places. The list page counts as one page, so a count of 2 means the form
// is still open and 1 that it has closed.
TEST_F(HtmlForms, NameChecksAndTheRenameOnSave) {
  Start({{"A", Custom('B')}, {"B", Custom('S')}}, {{kF1, "A"}}, {{kF2, "A"}});
  OpenList();
  auto& form = Edit("A");
  EXPECT_EQ(Value(form, "name-value"), "A");
  // The message element is in the page from the start and is switched by its visibility, so its
  // text alone doesn't tell whether the user sees it.
  EXPECT_EQ(Visibility(form, "name-error-span"), "hidden");
  struct Row {
    const char* typed;
    const char* message;  // null: the form closes
  };
  // The second row types "b" against the stored "B": names that differ only in case are the same
  // name.
  for (const Row& r : {Row{"", CommandFormHTML::kEmptyName}, Row{"b", CommandFormHTML::kNameUsed}}) {
    SetValue(form, "name-value", r.typed);
    Click(form, "donebutton");
    EXPECT_EQ(Tab().pages.size(), 2u) << "'" << r.typed << "' keeps the form open";
    EXPECT_EQ(Visibility(form, "name-error-span"), "visible") << r.typed;
    EXPECT_EQ(El(form, "name-error-span")->InnerHtml(), r.message) << r.typed;
  }
  // A save never moves the command onto another's name.
  form.SaveToCommand();
  // The name box still holds "b" from the last row, and the direct save goes around the Done
  // button's check. B is a sell and A a buy, so the side letter 'S' shows that A was not written
  // over B.
  EXPECT_TRUE(Working<CommandCustom>("B") && Working<CommandCustom>("B")->SideLetter() == 'S');
  EXPECT_TRUE(Working("A"));
  // Map Key Now with an empty name: the message, the form stays, the command waits.
  SetValue(form, "name-value", "");
  Click(form, "savemapbutton");
  EXPECT_EQ(Tab().pages.size(), 2u);
  // Fatal, since the next line reads the first element.
  ASSERT_EQ(dialog_->commandsWaitingForKey.size(), 1u);
  EXPECT_EQ(dialog_->commandsWaitingForKey[0], Working("A"));

  // Its own name closes; a new lower-case name renames the entry and the keys follow.
  SetValue(form, "name-value", "a");
  // Typing "a" for A is the same name in another case, so the check must leave the command itself
  // out when it looks for a clash. Otherwise no form could be closed without a rename.
  Click(form, "donebutton");
  EXPECT_EQ(Tab().pages.size(), 1u) << "its own name is no clash";
  auto& again = Edit("A");
  SetValue(again, "name-value", "renamed");
  Click(again, "donebutton");
  EXPECT_EQ(Tab().pages.size(), 1u);
  // The entry is moved, not copied: the old key is gone, the new one is in capitals, and the
  // command's own Name() agrees with the key it is stored under.
  EXPECT_FALSE(Working("A"));
  ASSERT_TRUE(Working("RENAMED"));
  EXPECT_EQ(Working("RENAMED")->Name(), "RENAMED");
  EXPECT_EQ(Names(Tab().ListPage()), (std::vector<std::string>{"B", "RENAMED"}));
  PressOK();
  // After OK both maps keep their key strokes and point to the new name. A map left with "A" would
  // bind its key to a command that no longer exists.
  EXPECT_EQ(Section().CommandMap.value, (std::map<QVKeyStroke, std::string>{{kF1, "RENAMED"}}));
  EXPECT_EQ(Section().PopupCommandMap.value, (std::map<QVKeyStroke, std::string>{{kF2, "RENAMED"}}));
  // The notice carries the old name as the key and the new one as the value, so that holders of
  // the old name can follow.
  EXPECT_EQ(Notices(1)[0]->renamed, (std::map<std::string, std::string>{{"A", "RENAMED"}}));
}

// Opens through DoEdit and not Edit, because Edit would wait for the page to be filled and the
// early state could not be seen.
TEST_F(HtmlForms, ASaveBeforeThePageIsReadyChangesNothing) {
  Start({{"A", CustomWith("[X]")}});
  OpenList();
  // Taken before the form opens, so a change made by the opening itself would show as well.
  const std::string before = Working("A")->ToText();
  auto& list = Tab().ListPage();
  list.DoEdit("A");
  auto& form = *list.forms.at("A");
  // If the page were already filled, the save below would be an ordinary one and the test would
  // prove nothing.
  ASSERT_FALSE(dynamic_cast<CommandFormHTML&>(form).PageFilled());
  form.SaveToCommand();
  // With no page to read, the name check passes; the unread name box is not taken for an empty
  // name.
  EXPECT_TRUE(dynamic_cast<CommandFormHTML&>(form).CheckName());
  EXPECT_EQ(Working("A")->ToText(), before);
}

// S carries a stop tag and a tag the form has no entry for, T a trailing stop, L neither. The
// rights change halfway, so the same instruction list is seen with a right, without it, and
// without it but held by the command.
TEST_F(HtmlForms, CustomStopAndTrailingStopInstructions) {
  Start({{"S", CustomWith("[X][Z]")}, {"T", CustomWith("[TRX]")}, {"L", CustomWith("")}});
  OpenList();
  Rights(false, true, false);
  // A stop without the stop right is still offered, selected, with the market hidden.
  auto& stop = Edit("S");
  // "Stop" is in the list because the command holds it, "Trailing Stop" because its right is on.
  // Leaving out the held one would make the form show another instruction, and the next save would
  // drop the stop.
  EXPECT_EQ(Chosen(stop, "instruction-drop"), "Stop");
  EXPECT_EQ(Options(stop, "instruction-drop"),
            (std::vector<std::string>{"Limit", "Non-route", "Add Only", "On Open", "On Close", "Stop", "Trailing Stop"}));
  // The command was made with the market ARCA, but a custom stop does not show it: the box reads
  // "..." and the market controls are disabled.
  EXPECT_EQ(Value(stop, "market-edit"), "...");
  for (const char* id : {"market-edit", "market-choice-specified", "market-choice-primary"})
    EXPECT_TRUE(Disabled(stop, id)) << id;
  // Trailing stop: "TSTP", its tag in place of "[X]", the through in the second offset.
  SetValue(stop, "through", "0.05");
  Choose(stop, "instruction-drop", "Trailing Stop");
  stop.SaveToCommand();
  // The pointer is taken once and read again after the second save, so the test also relies on a
  // save changing the command in place and not replacing it.
  auto s = Working<CommandCustom>("S");
  EXPECT_EQ(s->Route(), "TSTP");
  EXPECT_EQ(s->OrderTypes(), "[Z][TRX]") << "a tag the form does not handle stays";
  // The 0.05 typed into the one offset box is stored in Through2 for a trailing stop, and Through
  // is set to 0. Both price bases are set by the form too, to 18 and 19, not from the user's
  // choice.
  EXPECT_DOUBLE_EQ(s->Through(), 0);
  EXPECT_EQ(s->PriceBase(), 18);
  EXPECT_DOUBLE_EQ(s->Through2(), 0.05);
  EXPECT_EQ(s->SecondaryPriceBase(), 19);
  // The way back: the same 0.05 moves from Through2 to Through, the chosen reference 2 replaces
  // 18, and the second pair is cleared. Anything left in it would keep part of the trailing stop
  // on a limit order.
  Choose(stop, "instruction-drop", "Limit");
  Choose(stop, "through_ref_price", "2");
  stop.SaveToCommand();
  EXPECT_DOUBLE_EQ(s->Through(), 0.05);
  EXPECT_EQ(s->PriceBase(), 2);
  EXPECT_DOUBLE_EQ(s->Through2(), 0);
  EXPECT_EQ(s->SecondaryPriceBase(), 0);
  EXPECT_EQ(s->OrderTypes(), "[Z]");

  // From here on no stop right is held. T still offers its trailing stop because the command has
  // it, while L, opened under the same rights, offers no stop at all.
  Rights(false, false, false);
  auto& trailing = Edit("T");
  EXPECT_EQ(Options(trailing, "instruction-drop").back(), "Trailing Stop");
  EXPECT_EQ(Chosen(trailing, "instruction-drop"), "Trailing Stop");
  EXPECT_TRUE(Disabled(trailing, "through_ref_price"));
  EXPECT_EQ(Value(trailing, "prev_trailing"), "1");
  auto& limit = Edit("L");
  EXPECT_EQ(Options(limit, "instruction-drop"),
            (std::vector<std::string>{"Limit", "Non-route", "Add Only", "On Open", "On Close"}))
      << "without the rights neither stop is offered";
  // Primary market: stored on, with the market as typed in capitals.
  Click(limit, "market-choice-primary");
  SetValue(limit, "market-edit", "nsdq");
  limit.SaveToCommand();
  EXPECT_TRUE(Working<CommandCustom>("L")->PrimaryMarket());
  EXPECT_EQ(Working<CommandCustom>("L")->Route(), "NSDQ");
  // The input is disabled once the primary market is chosen, yet its text was still read by the
  // save.
  EXPECT_TRUE(Disabled(limit, "market-edit"));
}

// CommandSize is a kind and a value. The closing size fills the page's with-position controls and
// the opening size the no-position ones. After the fill is checked for four commands, one form is
// edited in every section and read back from the command.
TEST_F(HtmlForms, SectionsFillAndSave) {
  struct Row {
    CommandSize with, without;
    int32_t tif;
    const char* quantityShown;  // with-position quantity input
    const char* tifShown;
    const char* tifBlock;
  };
  // Kind 2 is shown as a whole number, rounded: 99.95 gives "100", 2.49 gives "2" and -2.5 gives
  // "-3", half away from zero. The time in force is in seconds: 28800 is 8 * 3600, so "08:00:00",
  // and one second more is a value with a description of its own. 0 is immediate, and 3600 matches
  // none of the special values and falls to "tif-other".
  const Row rows[] = {
      {{2, 99.95}, {1, 2}, 28801, "100", "08:00:01", "tif-mday"},
      {{2, 2.49}, {5, 12.5}, 28800, "2", "08:00:00", "tif-day"},
      {{2, -2.5}, {7, 5000}, 0, "-3", "00:00:00", "tif-ioc"},
      {{2, 7}, {2, 300}, 3600, "7", "01:00:00", "tif-other"},
  };
  std::map<std::string, std::shared_ptr<Command>> commands;
  for (size_t i = 0; i < std::size(rows); ++i) {
    auto c = CustomWith("");
    c->SetClosingSize(rows[i].with);
    c->SetOpeningSize(rows[i].without);
    c->SetTimeInForce(rows[i].tif);
    commands["C" + std::to_string(i)] = c;
  }
  Start(commands);
  OpenList();
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(i);
    auto& form = Edit("C" + std::to_string(i));
    // Kind 2 checks the quantity choice, shows its input and hides the tiers list, so the user
    // sees the control that belongs to the chosen kind.
    EXPECT_TRUE(IsChecked(form, "OrdersizeWithPosQuantityCheck"));
    EXPECT_EQ(Value(form, "WithPosQuantityTextInput"), r.quantityShown);
    EXPECT_EQ(Display(form, "WithPosQuantityTextInput"), "block");
    EXPECT_EQ(Display(form, "WithPosTiersSelect"), "none");
    EXPECT_EQ(Value(form, "tif-input"), r.tifShown);
    // Just the one description that fits the time is shown; the other three have to be hidden and
    // not merely left alone.
    for (const char* block : {"tif-day", "tif-ioc", "tif-mday", "tif-other"})
      EXPECT_EQ(Display(form, block), std::string(block) == r.tifBlock ? "block" : "none") << block;
  }
  // Edits of every section reach the command.
  auto& form = Edit("C0");
  // The loop left its forms open, so C0 was asked for again here while its form was still up.
  Click(form, "side-radio-sell");
  SetValue(form, "market-edit", "edgx");
  Click(form, "hidden-radio");
  Click(form, "popup-radio-no");
  SetValue(form, "tif-input", "00:30:00");
  // A size takes two steps: the check picks the kind, then the input beside it gives the value.
  // Here that makes kind 6 with 25, and below it kind 0 with 0.75 in place of the quantity the
  // command came with.
  Click(form, "OrdersizeNoPosAvailBPCheck");
  SetValue(form, "NoPosAvailBPTextInput", "25");
  Click(form, "OrdersizeWithPosCloseoutCheck");
  Choose(form, "WithPosCloseoutSelect", "0.75");
  Choose(form, "instruction-drop", "Add Only");
  Click(form, "donebutton");
  auto c = Working<CommandCustom>("C0");
  EXPECT_EQ(c->SideLetter(), 'S');
  EXPECT_FALSE(c->IsBuy());
  EXPECT_EQ(c->Route(), "EDGX");
  EXPECT_EQ(c->Visibility(), 'N');
  EXPECT_FALSE(c->Confirm());
  // "00:30:00" is 30 * 60 = 1800 seconds.
  EXPECT_EQ(c->TimeInForce(), 1800);
  EXPECT_EQ(c->OpeningSize(), CommandSize(6, 25));
  EXPECT_EQ(c->ClosingSize(), CommandSize(0, 0.75));
  // Add Only and Non-route share one list on the page but have separate fields in the command, so
  // choosing the one must leave the other at its zero letter.
  EXPECT_EQ(c->AddOnly(), 'A');
  EXPECT_EQ(c->NoRoute(), '\0');
}

// PEG holds an instruction whose right is off, TRX one that this form has no entry for. The first
// has to be kept until the user changes it; the second falls back to the form's default.
TEST_F(HtmlForms, RouteFormInstructionsAndReferencePrices) {
  auto peg = MakeCommand<CommandRoute>();
  peg->SetOrderTypes("[Q]");
  auto trailing = MakeCommand<CommandRoute>();
  trailing->SetOrderTypes("[TRX]");
  trailing->SetThrough2(0.3);
  trailing->SetSecondaryPriceBase(19);
  Start({{"PEG", peg}, {"TRX", trailing}});
  OpenList();
  // The trailing right is on, and still the list below has no "Trailing Stop": the route form does
  // not offer it under any rights tested here.
  Rights(true, true, false);
  // Without the peg right the peg held is still offered and selected.
  auto& pegForm = Edit<CommandFormRouteHTML>("PEG");
  EXPECT_EQ(Chosen(pegForm, "instruction-drop"), "MidPoint Peg");
  EXPECT_EQ(Options(pegForm, "instruction-drop"),
            (std::vector<std::string>{"Limit", "Non-route", "Add Only", "MidPoint Peg", "On Open", "On Close", "Stop"}));
  EXPECT_EQ(Options(pegForm, "through_ref_price").size(), 11u);
  EXPECT_FALSE(Disabled(pegForm, "through_ref_price"));
  // Stop keeps the market as typed and adds its tag; a percentage reference is stored.
  SetValue(pegForm, "market-edit", "arca");
  SetValue(pegForm, "contra-edit", "nite");
  // Choosing Stop replaces the peg, so "[Q]" goes and "[X]" alone is left. Unlike the custom form,
  // a stop here doesn't take over the market.
  Choose(pegForm, "instruction-drop", "Stop");
  Choose(pegForm, "through_ref_price", "24");
  pegForm.SaveToCommand();
  auto p = Working<CommandRoute>("PEG");
  EXPECT_EQ(p->Route(), "ARCA");
  EXPECT_EQ(p->Contra(), "NITE");
  EXPECT_EQ(p->OrderTypes(), "[X]");
  EXPECT_EQ(p->PriceBase(), 24);
  // A trailing stop the route form cannot show goes at the first save, untouched or not.
  auto& trxForm = Edit<CommandFormRouteHTML>("TRX");
  // With no entry for "[TRX]" the list stands at "Limit", and a save stores what the list shows.
  // The tag goes, and the second offset 0.3 and its base 19 go with it, since they have no meaning
  // without the trailing stop.
  EXPECT_EQ(Chosen(trxForm, "instruction-drop"), "Limit");
  trxForm.SaveToCommand();
  auto t = Working<CommandRoute>("TRX");
  EXPECT_EQ(t->OrderTypes(), "") << "untouched";
  EXPECT_DOUBLE_EQ(t->Through2(), 0);
  EXPECT_EQ(t->SecondaryPriceBase(), 0);
  // A second save on the same form works from the cleaned command: the new tag stands alone, with
  // nothing left of the old one.
  Choose(trxForm, "instruction-drop", "On Open");
  trxForm.SaveToCommand();
  EXPECT_EQ(t->OrderTypes(), "[O]");
}

// The command starts with a size kind this page can't show and with two SuperSmart commands and a
// custom one beside it, to see which of them the supervisor list takes.
TEST_F(HtmlForms, OrderEntryWindowFormPopulateSendAndSupervisor) {
  auto oew = MakeCommand<CommandOEW>();
  oew->SetOpeningSize(CommandSize(7, 5000));
  oew->SetThrough(0.1234);
  Start({{"W", oew}, {"ZSMART", MakeCommand<CommandSmart07>()}, {"ASMART", MakeCommand<CommandSmart07>()},
         {"C", Custom('B')}});
  OpenList();
  auto& form = Edit<CommandFormOEWHTML>("W");
  // The two built-in entries come first, then the user's SuperSmart commands by name. The custom
  // command C is left out.
  EXPECT_EQ(Options(form, "supervisor-command-drop"),
            (std::vector<std::string>{"SuperSmart1", "SuperSmart2", "ASMART", "ZSMART"}));
  EXPECT_TRUE(Disabled(form, "supervisor-command-drop"));
  EXPECT_EQ(Options(form, "through_ref_price").size(), 9u);
  EXPECT_EQ(Value(form, "through"), "0.123400") << "six decimals; the page rounds to three";
  EXPECT_TRUE(IsChecked(form, "OrdersizeNoPosTiersCheck")) << "no dollar amount on this page";
  EXPECT_TRUE(IsChecked(form, "send-no"));
  // A new command fills nothing in the order window until the user asks for it, so all the
  // populate boxes start unchecked.
  for (const char* box : CommandFormOEWHTML::kPopulateBoxes) EXPECT_FALSE(IsChecked(form, box)) << box;

  // Each populate box is a flag of its own: these two set TakesPrice and TakesInstructions, and
  // the side, size and time flags have to stay off.
  Click(form, "apply-through");
  Click(form, "apply-instruction");
  Click(form, "send-yes");
  // Chosen before the supervisor, whose list was disabled when the form opened without this
  // instruction.
  Choose(form, "instruction-drop", "SuperSmart");
  Choose(form, "supervisor-command-drop", "ZSMART");
  SetValue(form, "contra-edit", "nite");
  Click(form, "donebutton");
  auto w = Working<CommandOEW>("W");
  EXPECT_TRUE(w->TakesPrice() && w->TakesInstructions());
  EXPECT_FALSE(w->TakesSide() || w->TakesSize() || w->TakesTif());
  EXPECT_TRUE(w->Send());
  // The instruction is stored as a tag and the supervisor's name in a field beside it; the tag
  // alone does not say which command is meant.
  EXPECT_EQ(w->OrderTypes(), "[u]");
  EXPECT_EQ(w->SuperSmartName(), "ZSMART");
  EXPECT_EQ(w->Contra(), "NITE");
  EXPECT_EQ(w->OpeningSize(), CommandSize(1, 1)) << "kind 7 is saved as the tiers the page shows";
}

// S runs BUY. BACK is a stop that runs S, AGGIN holds BACK, and AGGOUT holds AGGIN, so AGGOUT
// reaches S in three steps. The two circles run each other and never reach S.
TEST_F(HtmlForms, StopFormCategoriesSubCommandAndLoopChecks) {
  auto trailing = std::dynamic_pointer_cast<CommandStop>(Stop("BUY"));
  trailing->SetStopType("T");
  trailing->SetTimeInForce(28801);
  Start({{"S", trailing}, {"BUY", Custom('B')}, {"BACK", Stop("S")}, {"AGGOUT", Aggregate({"AGGIN"})},
         {"AGGIN", Aggregate({"BUY", "BACK"})}, {"CIRCLE1", Aggregate({"CIRCLE2"})}, {"CIRCLE2", Aggregate({"CIRCLE1"})}});
  OpenList();
  auto& form = Edit<CommandFormStopHTML>("S");
  EXPECT_EQ(Options(form, "command-categories"),
            (std::vector<std::string>{"Closeout Entire Pos Orders", "Closeout Orders (up to tier)", "Tier Size Orders",
                                      "Custom Commands"}));
  EXPECT_EQ(Chosen(form, "command-categories"), "5");
  EXPECT_TRUE(IsChecked(form, "trailling-stop-radio"));
  EXPECT_EQ(Value(form, "selected-command"), "BUY");
  for (const char* block : {"tif-day", "tif-ioc", "tif-other"}) EXPECT_EQ(Display(form, block), "none") << block;
  EXPECT_EQ(Display(form, "tif-mday"), "block");

  // This category fills the second list with the user's commands, by name.
  Choose(form, "command-categories", "9");
  const auto listed = Options(form, "available-orders");
  EXPECT_EQ(listed, (std::vector<std::string>{"AGGIN", "AGGOUT", "BACK", "BUY", "CIRCLE1", "CIRCLE2"}))
      << "the stop itself is not offered";
  // Selects one item, clears the rest and clicks the select button. The sub-command is read from
  // the working command with no save in between, so a choice that is accepted reaches the command
  // at once.
  const auto choose = [&](const std::string& name) {
    auto list = El(form, "available-orders");
    for (const auto& item : list->Children()) {
      const bool it = HtmlText::WideToUtf8(item->InnerText().value_or(u"")) == name;
      if (it) item->SetAttribute("selected", u"true");
      else item->RemoveAttribute("selected");
    }
    Click(form, "select-button");
    return Working<CommandStop>("S")->SubCommand();
  };
  struct Row {
    const char* chosen;
    const char* subCommand;  // after the choice
  };
  // The rows build on each other. BACK and AGGOUT are refused, so BUY stays. CIRCLE1 is accepted,
  // because its circle does not include S, and the search for S has to end there instead of going
  // round forever. The last row puts BUY back.
  for (const Row& r : {Row{"BACK", "BUY"}, Row{"AGGOUT", "BUY"}, Row{"CIRCLE1", "CIRCLE1"}, Row{"BUY", "BUY"}})
    EXPECT_EQ(choose(r.chosen), r.subCommand) << r.chosen << ": a command that runs the stop is refused";

  // Saved untouched the trailing type stays; an empty time in force is immediate.
  form.SaveToCommand();
  EXPECT_EQ(Working<CommandStop>("S")->StopType(), "T");
  EXPECT_EQ(Working<CommandStop>("S")->TimeInForce(), 28801);
  // An emptied time box is stored as 0, the same value that "00:00:00" stands for.
  SetValue(form, "tif-input", "");
  Click(form, "stop-radio");
  Click(form, "donebutton");
  EXPECT_EQ(Tab().pages.size(), 1u);
  EXPECT_EQ(Working<CommandStop>("S")->TimeInForce(), 0);
  EXPECT_EQ(Working<CommandStop>("S")->StopType(), "R");
}

// Test mode adds a fifth category, at the end of the list; the stop form's test above sees four
// without it.
TEST_F(HtmlForms, StopAndAggregateOfferTradingFunctionKeysInTestMode) {
  Start({{"S", Stop("")}, {"AGG", Aggregate({})}});
  // Set before the list and the forms open, so that the forms are filled with it on.
  QVConfig::current->Test().TestMode.Set(true, false);
  OpenList();
  EXPECT_EQ(Options(Edit("S"), "command-categories").back(), "Trading Function Keys");
  EXPECT_EQ(Options(Edit("AGG"), "command-categories").size(), 5u);
}

// Selects exactly the items of these texts in a page list, as the page's list script does.
void SelectItems(CommandFormHTML& form, const std::string& list, const std::set<std::string>& texts) {
  auto doc = form.control.Document();
  auto e = doc ? doc->FindByIdOrName(HtmlText::Utf8OrAnsiToWide(list)) : nullptr;
  // An ASSERT needs a function that returns void, and its failure leaves this helper alone: the
  // calling test goes on.
  ASSERT_TRUE(e) << list;
  // Clearing the other items matters as much as setting these. A selection left from an earlier
  // call would be added, moved or removed along with the ones meant.
  for (const auto& item : e->Children())
    if (texts.count(HtmlText::WideToUtf8(item->InnerText().value_or(u""))))
      item->SetAttribute("selected", u"true");
    else
      item->RemoveAttribute("selected");
}

// HOLDS runs AGG directly, NESTED runs it through HOLDS and STOPS through its sub-command, so the
// loop check has to follow both aggregates and stops. The two circles never reach AGG.
TEST_F(HtmlForms, AggregateFormParticipatingListAndLoopChecks) {
  auto agg = std::dynamic_pointer_cast<CommandAggregate>(Aggregate({"X"}));
  // A reference that has no radio on this page, to see that a save keeps it.
  agg->SetPriceBase(18);
  agg->SetTimeInForce(28801);
  Start({{"AGG", agg}, {"X", Custom('B')}, {"A", Custom('B')}, {"B", Custom('S')}, {"HOLDS", Aggregate({"AGG"})},
         {"NESTED", Aggregate({"HOLDS"})}, {"STOPS", Stop("AGG")}, {"CIRCLE1", Aggregate({"CIRCLE2"})},
         {"CIRCLE2", Aggregate({"CIRCLE1"})}});
  OpenList();
  auto& form = Edit<CommandFormAggregateHTML>("AGG");
  EXPECT_EQ(Options(form, "participating-orders"), (std::vector<std::string>{"X"}));
  // No radio may be checked for such a reference. A default one would replace the stored value at
  // the next save.
  for (const char* id : {"through-bid", "through-ask", "through-primary-bid"}) EXPECT_FALSE(IsChecked(form, id)) << id;
  EXPECT_EQ(Display(form, "tif-mday"), "block");
  Choose(form, "command-categories", "9");
  EXPECT_EQ(Options(form, "available-orders"),
            (std::vector<std::string>{"A", "B", "CIRCLE1", "CIRCLE2", "HOLDS", "NESTED", "STOPS", "X"}))
      << "the aggregate itself is not offered";
  // Those that would run the aggregate are not taken; two taken at once land in reverse.
  SelectItems(form, "available-orders", {"HOLDS", "NESTED", "STOPS"});
  Click(form, "add-item-button");
  EXPECT_EQ(Options(form, "participating-orders"), (std::vector<std::string>{"X"}));
  // X is marked as the place to add at; the three taken come after it as CIRCLE1, B, A.
  SelectItems(form, "participating-orders", {"X"});
  SelectItems(form, "available-orders", {"A", "B", "CIRCLE1"});
  Click(form, "add-item-button");
  EXPECT_EQ(Options(form, "participating-orders"), (std::vector<std::string>{"X", "CIRCLE1", "B", "A"}))
      << "a circle of others passes";
  // A stays selected after a move, so the second click moves the same item: X, CIRCLE1, B, A
  // becomes X, CIRCLE1, A, B and then X, A, CIRCLE1, B.
  SelectItems(form, "participating-orders", {"A"});
  Click(form, "move-up-button");
  Click(form, "move-up-button");
  EXPECT_EQ(Options(form, "participating-orders"), (std::vector<std::string>{"X", "A", "CIRCLE1", "B"}));
  SelectItems(form, "participating-orders", {"CIRCLE1"});
  Click(form, "remove-item-button");
  Click(form, "donebutton");
  EXPECT_EQ(Tab().pages.size(), 1u);
  auto saved = Working<CommandAggregate>("AGG");
  // The stored order is the page's order after the moves, without the removed CIRCLE1.
  EXPECT_EQ(saved->Commands(), (std::vector<std::string>{"X", "A", "B"}));
  EXPECT_EQ(saved->PriceBase(), 18) << "a reference without a radio is kept";
  EXPECT_EQ(saved->TimeInForce(), 28801);
}

// Two refusals by the same form: Done with a member that leads back to the aggregate, and a save
// under a name that is taken.
TEST_F(HtmlForms, AggregateDoneWaitsWhileAMemberRunsItAndARenameNeverTakesAnotherName) {
  Start({{"AGG", Aggregate({"X"})}, {"X", Custom('B')}, {"STOPS", Stop("AGG")}});
  OpenList();
  auto& form = Edit<CommandFormAggregateHTML>("AGG");
  // A member that came to run the aggregate (stored through the page list) keeps the form open.
  auto list = El(form, "participating-orders");
  ASSERT_TRUE(list);
  // The add button would refuse STOPS, so the item's attribute is changed directly. Its text still
  // reads X, which shows that Done goes by "commandname" and not by the text.
  list->Children()[0]->SetAttribute("commandname", u"STOPS");
  Click(form, "donebutton");
  EXPECT_EQ(Tab().pages.size(), 2u);
  // Put back first, so that what follows depends on the name alone.
  list->Children()[0]->SetAttribute("commandname", u"X");
  SetValue(form, "name-value", "x");
  form.SaveToCommand();
  // "x" is X in another case. Had the save moved the aggregate there, the type under X would no
  // longer be "Custom".
  EXPECT_EQ(Working<CommandCustom>("X")->GetType(), "Custom") << "the other command keeps its name";
  EXPECT_TRUE(Working<CommandAggregate>("AGG"));
  EXPECT_EQ(El(form, "name-error-span")->InnerHtml(), CommandFormHTML::kNameUsed);
  SetValue(form, "name-value", "AGG2");
  Click(form, "donebutton");
  EXPECT_EQ(Tab().pages.size(), 1u);
  EXPECT_TRUE(Working<CommandAggregate>("AGG2"));
}

// The two times in force differ, 28801 and 0, so a mix-up of the two inputs would show. The target
// kind, the size fraction and the through offset are values the page shows in another form or not
// at all, and a save changes them.
TEST_F(HtmlForms, SuperSmartFormFillsSavesAndKeepsWhatWasNotTouched) {
  auto smart = MakeCommand<CommandSmart07>();
  smart->SetBuy('B');
  smart->SetTargetKind(2);
  smart->SetIndividualTif(28801);
  smart->SetTimeInForce(0);
  smart->SetPostRoute("MYROUTE");
  smart->SetPreferredMarkets({"NSDQ", "ARCA"});
  smart->SetClosingSize(CommandSize(2, 250.9));
  smart->SetThrough(0.05);
  Start({{"SS", smart}, {"OTHER", Custom('B')}});
  OpenList();
  auto& form = Edit<CommandFormSmart07>("SS");
  // Kind 2 is relative to the side. The page has just bid and offer, so for a buy it checks the
  // offer.
  EXPECT_TRUE(IsChecked(form, "targetoffer") && !IsChecked(form, "targetbid")) << "opposite of a buy";
  EXPECT_EQ(Value(form, "TIFInd"), "08:00:01");
  EXPECT_EQ(Value(form, "TIF"), "00:00:00");
  // The command's own route is not a fixed entry of the list; it is put in second place and
  // selected, or the save would lose it.
  EXPECT_EQ(Options(form, "Remainder")[1], "MYROUTE");
  EXPECT_EQ(Chosen(form, "Remainder"), "MYROUTE");
  EXPECT_EQ(Options(form, "PreferredMarkets"), (std::vector<std::string>{"NSDQ", "ARCA"}));
  // The fraction is cut, not rounded: 250.9 gives "250", where the custom form would show 251.
  EXPECT_EQ(Value(form, "WithPosQuantityTextInput"), "250");
  // Joins the ids of the visible descriptions beside an input. With two shown at once the joined
  // text would match neither expected word, so a match also proves that the others are hidden.
  auto descriptions = [&](const char* input) {
    std::string shown;
    for (const auto& sibling : El(form, input)->Parent()->Children())
      if (HtmlText::WideToUtf8(sibling->GetStyle("display")) == "block")
        shown += std::string(sibling->GetAttributeValue("data-sibid").ToBStr().ToStringView());
    return shown;
  };
  EXPECT_EQ(descriptions("TIFInd"), "dayonly");
  EXPECT_EQ(descriptions("TIF"), "ioc");

  // Saved untouched: what the page shows is stored, the through offset always 0.
  form.SaveToCommand();
  {
    auto untouched = Working<CommandSmart07>("SS");
    ASSERT_TRUE(untouched);
    // Kind 2 was stored, and 1 comes back: the relative target becomes the fixed one that the page
    // had checked.
    EXPECT_EQ(untouched->TargetKind(), 1) << "the opposite side of a buy, as shown";
    EXPECT_EQ(untouched->ClosingSize(), CommandSize(2, 250));
    EXPECT_DOUBLE_EQ(untouched->Through(), 0);
    EXPECT_EQ(untouched->IndividualTif(), 28801);
    EXPECT_EQ(untouched->PostRoute(), "MYROUTE");
  }
  // A rename onto another command is refused; the edits are saved all the same.
  SetValue(form, "name-value", "other");
  Click(form, "targetbid");
  SetValue(form, "WithPosQuantityTextInput", "250");
  SetValue(form, "Through", "0.25");
  Click(form, "OrdersizeWithPosTiersCheck");
  Click(form, "OrdersizeWithPosQuantityCheck");
  form.SaveToCommand();
  auto saved = Working<CommandSmart07>("SS");
  ASSERT_TRUE(saved);
  // The taken name stops the rename alone. OTHER is still the custom command, and the new target
  // and distance are found under SS.
  EXPECT_EQ(Working<CommandCustom>("OTHER")->GetType(), "Custom");
  EXPECT_EQ(saved->TargetKind(), 0);
  // The page's "Through" box is stored as ThroughDistance. The field Through is a different one
  // and stays 0, even with 0.25 typed.
  EXPECT_DOUBLE_EQ(saved->ThroughDistance(), 0.25);
  EXPECT_DOUBLE_EQ(saved->Through(), 0);
  SetValue(form, "name-value", "abc");
  Click(form, "donebutton");
  EXPECT_TRUE(Working<CommandSmart07>("ABC"));
}

// Edit without a type accepts any form, so the casts below are what proves the class opened for
// each kind.
TEST_F(HtmlForms, EachKindOpensItsFormAndANamedCommandItsTargets) {
  auto named = MakeCommand<CommandNamed>("N");
  named->SetDelegate("TARGETROUTE");
  auto description = MakeCommand<CommandCustom>();
  Start({{"C", Custom('B')}, {"R", MakeCommand<CommandRoute>()}, {"W", MakeCommand<CommandOEW>()}, {"N", named},
         {"FRESH", description}, {"SS", MakeCommand<CommandSmart07>()}, {"ST", Stop("C")}, {"AG", Aggregate({"C"})}});
  auto target = MakeCommand<CommandRoute>();
  // Registered with the section and not given to Start, before the list opens, so that N has
  // something to resolve to.
  Section().RegisterCommand("TARGETROUTE", target);
  OpenList();
  EXPECT_NE(dynamic_cast<CommandFormCustomHTML*>(&Edit("C")), nullptr);
  EXPECT_NE(dynamic_cast<CommandFormRouteHTML*>(&Edit("R")), nullptr);
  EXPECT_NE(dynamic_cast<CommandFormOEWHTML*>(&Edit("W")), nullptr);
  EXPECT_NE(dynamic_cast<CommandFormSmart07*>(&Edit("SS")), nullptr);
  EXPECT_NE(dynamic_cast<CommandFormStopHTML*>(&Edit("ST")), nullptr);
  EXPECT_NE(dynamic_cast<CommandFormAggregateHTML*>(&Edit("AG")), nullptr);
  auto& viaName = Edit<CommandFormRouteHTML>("N");
  // Compares pointers: the form works on the target object itself, so its edits are seen by
  // whoever else uses that route.
  EXPECT_EQ(viaName.EditedCommand(), target) << "the form edits the command the name stands for";
  // The factory names the command first, so a command without a description shows that name.
  EXPECT_EQ(Value(Edit("FRESH"), "name-value"), "FRESH");
}

// Each row prepares a command before Start and checks it after its form was opened and closed with
// Done. Values the page can show come back as they were; those it cannot show come back as what it
// showed instead.
TEST_F(HtmlForms, AnUntouchedDoneStoresWhatThePageShows) {
  struct Row {
    std::string name;
    std::shared_ptr<CommandTrading> command;
    std::function<void(CommandTrading&)> set;
    std::function<void(const CommandTrading&)> check;
  };
  // A cast to a reference throws for the wrong type, so a command replaced by another kind fails
  // the test and is not read as a route.
  auto route = [](const CommandTrading& c) -> const CommandRoute& { return dynamic_cast<const CommandRoute&>(c); };
  const std::vector<Row> rows = {
      {"ROUTETRX", MakeCommand<CommandRoute>(),
       [](CommandTrading& c) {
         dynamic_cast<CommandRoute&>(c).SetOrderTypes("[TRX]");
         c.SetThrough2(0.5);
         c.SetSecondaryPriceBase(19);
       },
       [&](const CommandTrading& c) {
         // The tag and both values of the trailing stop go together, although the user changed
         // nothing.
         EXPECT_EQ(route(c).OrderTypes(), "");
         EXPECT_DOUBLE_EQ(c.Through2(), 0);
         EXPECT_EQ(c.SecondaryPriceBase(), 0);
       }},
      {"CUSTOMSTOP", CustomWith("[X]"), [](CommandTrading&) {},
       [](const CommandTrading& c) {
         // The stop survives with its right off, because the form still offers the instruction the
         // command holds.
         EXPECT_EQ(dynamic_cast<const CommandCustom&>(c).OrderTypes(), "[X]");
         // The command was made with the market ARCA; after the save its text names STOP as the
         // market.
         EXPECT_EQ(c.ToText().find("MM:STOP") != std::string::npos, true) << c.ToText();
       }},
      {"OEWKIND7", MakeCommand<CommandOEW>(), [](CommandTrading& c) { c.SetOpeningSize(CommandSize(7, 2500)); },
       [](const CommandTrading& c) { EXPECT_EQ(c.OpeningSize().kind, 1); }},
      {"CUSTOMTHROUGH", CustomWith("", "NSDQ"), [](CommandTrading& c) { c.SetThrough(0.1234); },
       [](const CommandTrading& c) { EXPECT_DOUBLE_EQ(c.Through(), 0.1234); }},
      {"SUPERSMART", MakeCommand<CommandSmart07>(),
       [](CommandTrading& c) {
         // s and c are the same command; the cast is needed just for the setters that
         // CommandTrading does not have.
         auto& s = dynamic_cast<CommandSmart07&>(c);
         s.SetBuy('B');
         s.SetTargetKind(2);
         s.SetThrough(0.4);
         c.SetClosingSize(CommandSize(2, 250.9));
       },
       [](const CommandTrading& c) {
         EXPECT_EQ(dynamic_cast<const CommandSmart07&>(c).TargetKind(), 1);
         EXPECT_DOUBLE_EQ(c.Through(), 0);
         EXPECT_EQ(c.ClosingSize(), CommandSize(2, 250));
       }},
      {"STOPDAY", std::dynamic_pointer_cast<CommandTrading>(Stop("ROUTETRX")),
       [](CommandTrading& c) { dynamic_cast<CommandStop&>(c).SetStopType("T"); },
       [](const CommandTrading& c) { EXPECT_EQ(c.ToText().find("STOPTYPE:T") != std::string::npos, true) << c.ToText(); }},
  };
  std::map<std::string, std::shared_ptr<Command>> commands;
  for (const Row& r : rows) {
    // Runs through the shared pointer, so the command changes although the rows are const, and it
    // has to happen before Start takes the commands.
    r.set(*r.command);
    commands[r.name] = r.command;
  }
  Start(commands);
  OpenList();
  // All three rights are off before the first form opens, so an instruction that survives does so
  // because its command holds it.
  Rights(false, false, false);
  for (const Row& r : rows) {
    auto& form = Edit(r.name);
    Click(form, "donebutton");
    // Back to the list page alone before the next row, so one form is open at a time and the count
    // means the same in each pass.
    EXPECT_EQ(Tab().pages.size(), 1u) << r.name;
    // Looked up by name again instead of using r.command, so the check sees what is stored in the
    // tab after the save.
    auto saved = std::dynamic_pointer_cast<CommandTrading>(Working(r.name));
    ASSERT_TRUE(saved) << r.name;
    SCOPED_TRACE(r.name);
    r.check(*saved);
  }
}

}  // namespace
