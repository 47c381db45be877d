// The smart command's dialog form, opened from the "Custom Orders" tab over the fake window
// backend: the trading settings (through offset on its up-down, sizes, time in force) and
// the smart command's own (allowance, routing lists, hidden targets), each written into the
// command as it changes.
#include "config/QVConfig.h"
#include "ui/commands/CommandFormSmart.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "Business/marketdata/GlobalQuoteData.h"
#include "commands/CommandSmart.h"
#include "config/QVConfigQuotes.h"
#include "tests/ui/commands/CustomOrdersFixture.h"

using nbconfig::CommandSize;
using nbconfig::QVConfig;

using plat::CWnd;
using nbui::controls::CheckListBox;
using nbcommands::Command;
using nbcommands::CommandSmart;
using nbcommands::MakeCommand;

using nbui::commands::CommandForm;
using nbui::commands::CommandFormSmart;
using nbui::commands::CommandFormTrading;

using nbmarketdata::GlobalQuoteData;

namespace {

using namespace customorderstest;

// The tests act on a control, send the notification its parent would get, and then read the result
// from `edited_`.
class SmartForm : public CustomOrders {
 protected:
  void TearDown() override {
    // The quote data is shared beyond one test, so it is cleared here; otherwise the book names
    // one test sets would still be there for the next.
    SetQuoteData(nullptr);
    CustomOrders::TearDown();
  }
  // Opens the form of a smart command named "SM" made by `make`.
  CommandFormSmart& Open(const std::function<void(CommandSmart&)>& make, const std::function<void()>& loggedIn = {}) {
    auto command = MakeCommand<CommandSmart>();
    make(*command);
    Start({{"SM", command}});
    // `loggedIn` runs after Start() and before the list opens, so settings it changes are in place
    // by the time the form is built.
    if (loggedIn) loggedIn();
    auto& list = OpenList();
    list.DoEdit("SM");
    auto* form = dynamic_cast<CommandFormSmart*>(list.forms.at("SM").get());
    EXPECT_NE(form, nullptr);
    EXPECT_NE(form->GetSafeHwnd(), nullptr) << "the form is shown";
    // Looked up in the tab's working list rather than taken from the local `command`, because the
    // working entry is what the form writes to. The shared pointer also keeps the command readable
    // after the form has closed.
    edited_ = std::dynamic_pointer_cast<CommandSmart>(Tab().state->commands.at("SM"));
    return *form;
  }
  // Packs the control id into the low word and the notification code into the high word, as
  // WM_COMMAND requires. The control handle is passed as 0, so a handler reached this way has only
  // the id and code to go by.
  static void Command(CWnd& form, UINT id, UINT code) {
    form.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), 0);
  }
  static std::string Text(const CWnd& w) { return w.GetWindowTextString(); }
  // Tests the control's own style bit, so the answer does not depend on whether its parents are
  // visible, as IsWindowVisible() would.
  static bool Shown(const CWnd& w) { return (w.GetStyle() & WS_VISIBLE) != 0; }
  std::shared_ptr<CommandSmart> edited_;
};

TEST_F(SmartForm, ThroughOffsetStepsInThousandthsWithinOneDollar) {
  auto& form = Open([](CommandSmart& c) { c.SetThrough(0.25); });
  auto& s = form.Controls();
  EXPECT_EQ(Text(s.throughEdit), "0.250");
  // The up-down holds thousandths shifted by 1000 so that its range starts at 0: 0.250 is 250 +
  // 1000 = 1250, -1.000 is 0 and 1.000 is 2000.
  EXPECT_EQ(s.throughSpin.GetPos32(), 1250);
  s.throughSpin.Step(1);
  EXPECT_EQ(Text(s.throughEdit), "0.251");
  EXPECT_DOUBLE_EQ(edited_->Through(), 0.251);

  // The ends of the range: +-1.000.
  s.throughSpin.SetPos32(1999);
  // From 1999 the first step reaches 2000, which is 1.000; the second has to stay there.
  s.throughSpin.Step(1);
  s.throughSpin.Step(1);
  EXPECT_EQ(Text(s.throughEdit), "1.000");
  s.throughSpin.SetPos32(1);
  // The same at the low end: 1 goes to 0, which is -1.000, and the next step changes nothing.
  s.throughSpin.Step(-1);
  s.throughSpin.Step(-1);
  EXPECT_EQ(Text(s.throughEdit), "-1.000");
  EXPECT_DOUBLE_EQ(edited_->Through(), -1.0);
  // A text out of range is put back.
  s.throughEdit.SetWindowText("1.5");
  // The refused text is replaced by the last accepted value, -1.000; it is not clamped to the
  // nearer limit of 1.000.
  Command(form, CommandFormTrading::kThroughEdit, EN_CHANGE);
  EXPECT_EQ(Text(s.throughEdit), "-1.000");
  EXPECT_DOUBLE_EQ(edited_->Through(), -1.0);
}

TEST_F(SmartForm, SizesShowTheirControlsAndSaveTheirAmounts) {
  auto& form = Open([](CommandSmart& c) {
    // A size is a kind with an amount: kind 2 is a quantity, kind 1 a number of tiers, kind 0 a
    // closeout, where 0.5 is half the position. The fraction in 300.7 is there to show how the
    // form treats it.
    c.SetClosingSize(CommandSize(2, 300.7));
    c.SetOpeningSize(CommandSize(1, 2.0));
  });
  auto& s = form.Controls();
  EXPECT_TRUE(s.withQuantityRadio.checked);
  // 300.7 is cut to 300, where rounding would give 301. After the save below the command holds the
  // whole number too.
  EXPECT_EQ(Text(s.withQuantity), "300");
  EXPECT_TRUE(Shown(s.withQuantity) && !Shown(s.withTierList) && !Shown(s.closeoutList));
  form.SaveToCommand();
  EXPECT_EQ(edited_->ClosingSize(), CommandSize(2, 300));
  EXPECT_EQ(edited_->OpeningSize(), CommandSize(1, 2.0));

  // Tiers shows the tier list only; closeout "Up to tier" saves amount 0.
  Command(form, CommandFormTrading::kWithTiers, BN_CLICKED);
  EXPECT_TRUE(Shown(s.withTierList) && !Shown(s.withQuantity) && !Shown(s.closeoutList));
  // Clicking a size radio changes the kind without a save.
  EXPECT_EQ(edited_->ClosingSize().kind, 1);
  Command(form, CommandFormTrading::kWithCloseout, BN_CLICKED);
  // Selecting an item from code sends no CBN_SELCHANGE, so the notification follows by hand. Item
  // 1 is "Up to tier" and item 2 is half the position.
  s.closeoutList.SetCurSel(1);
  Command(form, CommandFormTrading::kCloseoutList, CBN_SELCHANGE);
  EXPECT_EQ(edited_->ClosingSize().kind, 0);
  form.PassValues(QVConfig::current);  // the list's pick reaches the command with the form's save
  EXPECT_EQ(edited_->ClosingSize(), CommandSize(0, 0.0));
  // Without a position: quantity typed in.
  Command(form, CommandFormTrading::kNoQuantityRadio, BN_CLICKED);
  s.noQuantity.SetWindowText("500");
  // The "no" controls set the opening size and the "with" controls the closing size. A typed
  // quantity is in the command once EN_CHANGE has been handled, with no save in between.
  Command(form, CommandFormTrading::kNoQuantity, EN_CHANGE);
  EXPECT_EQ(edited_->OpeningSize(), CommandSize(2, 500));
  // A choice made just before Done is in the command after it.
  Command(form, CommandFormTrading::kConfirmNo, BN_CLICKED);
  s.closeoutList.SetCurSel(2);
  Command(form, CommandForm::kDoneButton, BN_CLICKED);
  // Done closes the form's page, which leaves the list page alone in the tab.
  EXPECT_EQ(Tab().pages.size(), 1u);
  EXPECT_EQ(edited_->ClosingSize(), CommandSize(0, 0.5));
  EXPECT_FALSE(edited_->Confirm());
}

TEST_F(SmartForm, TimeInForceLabelFollowsThePicker) {
  struct Row {
    const char* name;
    int32_t tif;
    const char *shown, *label;
  };
  // The time in force counts seconds, so 28800 / 3600 gives 8 hours, shown as 08:00:00 and
  // labelled DAY, while 0 is labelled IOC.
  const Row rows[] = {{"IOC", 0, "00:00:00", "IOC"}, {"DAY", 28800, "08:00:00", "DAY"}};
  // Inside the fixture the plain name finds the static Command() function, which hides the type,
  // so the type needs the leading `::`.
  std::map<std::string, std::shared_ptr<::Command>> commands;
  for (const Row& r : rows) {
    auto c = MakeCommand<CommandSmart>();
    c->SetTimeInForce(r.tif);
    commands[r.name] = c;
  }
  Start(commands);
  auto& list = OpenList();
  for (const Row& r : rows) {
    list.DoEdit(r.name);
    auto* form = dynamic_cast<CommandFormSmart*>(list.forms.at(r.name).get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Controls().tifPicker.Text(), r.shown) << r.tif;
    EXPECT_EQ(form->Controls().tifLabel->text, r.label) << r.tif;
  }
}

// Of the picks on the form, the size radios, the quantities, the target radios, the minimum
// size and the market-maker box are in the command at once; the confirm and side radios and
// the closeout, tier and remainder lists reach it when the form is saved (Done).
TEST_F(SmartForm, PicksWithoutApplyAtOnceReachTheCommandAtDone) {
  auto& form = Open([](CommandSmart& c) {
    // Each starting value must differ from what its case picks, because the table only tests
    // whether a value has changed. Had confirm started as false, for example, "confirm No" could
    // never pass the check after Done.
    c.SetConfirm(true);
    c.SetBid(true);
    c.SetClosingSize(CommandSize(0, 1.0));
    c.SetOpeningSize(CommandSize(1, 2.0));
    c.SetTargetKind(0);
    c.SetMinimumSize(0);
    c.SetPostRoute("");
  });
  auto& t = form.Controls();
  auto& s = form.SmartControls();
  const auto size = [](const CommandSize& z) { return std::to_string(z.kind) + ":" + std::to_string(z.amount); };
  const auto pick = [&form](plat::CComboBox& combo, UINT id, int item) {
    combo.SetCurSel(item);
    Command(form, id, CBN_SELCHANGE);
  };
  struct Case {
    const char* what;
    std::function<void()> act;
    std::function<std::string()> read;
    // True when the pick changes the command by itself, false when it waits for the save.
    bool atOnce;
  };
  const Case cases[] = {
      {"confirm No", [&] { Command(form, CommandFormTrading::kConfirmNo, BN_CLICKED); },
       [&] { return std::to_string(edited_->Confirm()); }, false},
      {"side Sell", [&] { Command(form, CommandFormSmart::kSell, BN_CLICKED); },
       [&] { return std::to_string(edited_->IsBuy()); }, false},
      {"closeout 1/2 pos", [&] { pick(t.closeoutList, CommandFormTrading::kCloseoutList, 2); },
       [&] { return size(edited_->ClosingSize()); }, false},
      {"tiers 3 without a position", [&] { pick(t.noTierList, CommandFormTrading::kNoTierList, 4); },
       [&] { return size(edited_->OpeningSize()); }, false},
      {"remainder route", [&] { pick(s.remainderRoute, CommandFormSmart::kRemainderRoute, 1); },
       [&] { return edited_->PostRoute(); }, false},
      {"target offer", [&] { Command(form, CommandFormSmart::kTargetOffer, BN_CLICKED); },
       [&] { return std::to_string(edited_->TargetKind()); }, true},
      {"minimum size 100", [&] { pick(s.minimumSize, CommandFormSmart::kMinimumSize, 1); },
       [&] { return std::to_string(edited_->MinimumSize()); }, true},
  };
  std::vector<std::string> before;
  // Values are all read before the first pick, and compared only after the last one. A pick that
  // wrote the whole form as a side effect would therefore show up as a change in the rows that
  // should still be waiting.
  for (const Case& k : cases) before.push_back(k.read());
  for (const Case& k : cases) k.act();
  // Checks both directions: a waiting pick that arrives early fails just as an immediate one that
  // does not arrive.
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(cases[i].read() != before[i], cases[i].atOnce) << cases[i].what << ": " << cases[i].read();
  Command(form, CommandForm::kDoneButton, BN_CLICKED);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_NE(cases[i].read(), before[i]) << cases[i].what << " after Done";
  EXPECT_EQ(edited_->ClosingSize(), CommandSize(0, 0.5));
  // The list position is not the amount: item 4 of the tier list stands for 3 tiers.
  EXPECT_EQ(edited_->OpeningSize(), CommandSize(1, 3.0));
  EXPECT_EQ(edited_->MinimumSize(), 100);
}

TEST_F(SmartForm, SmartSettingsListsAndHiddenTargets) {
  auto quotes = std::make_shared<GlobalQuoteData>();
  // Set before Open(), so that the names are known when the form fills its market list.
  quotes->directBookNames = {"ARCA", "GBEX", "NSDQ"};
  SetQuoteData(quotes);
  auto& form = Open([](CommandSmart& c) {
    c.SetAllowance(0.05);
    c.SetTargetKind(3);
    c.SetEcns({"ARCA"});
  }, [] { QVConfig::current->Quotes()->NyseInsideMPs.Set({"NSDQ", "LFMX"}, false); });
  auto& s = form.SmartControls();
  EXPECT_EQ(Text(s.allowanceEdit), "0.05");
  // Allowance positions are plain hundredths with no shift, unlike the through offset: 0.05 is 5,
  // and the top, 9.99, is 999.
  EXPECT_EQ(s.allowanceSpin.GetPos32(), 5);
  s.allowanceSpin.SetPos32(998);
  s.allowanceSpin.Step(1);
  // The step before this one went from 998 to 999, so this one must have no effect.
  s.allowanceSpin.Step(1);
  EXPECT_EQ(Text(s.allowanceEdit), "9.99");
  EXPECT_DOUBLE_EQ(edited_->Allowance(), 9.99);

  // Writes each row as its text, with a "*" added when it is checked, so one comparison covers
  // names, order and check marks.
  const auto texts = [](CheckListBox& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.ItemAt(i)->Text() + (list.ItemAt(i)->checked ? "*" : ""));
    return out;
  };
  EXPECT_EQ(texts(s.markets), (std::vector<std::string>{"ARCA*", "NSDQ", "SIZE"})) << "no GBEX, SIZE last";
  // NSDQ was put among the market makers by the login step, but it is already listed as a market,
  // so only LFMX remains here.
  EXPECT_EQ(texts(s.nyse), (std::vector<std::string>{"LFMX"})) << "a market's name is a market";
  // Row 2 is SIZE in the order checked above. The toggle reaches the command without a save.
  s.markets.ToggleItem(2);
  EXPECT_EQ(edited_->Ecns(), (std::set<std::string>{"ARCA", "SIZE"}));

  // Target kind 3 checks the "same" radio even though that radio is not shown. Picking the offer
  // must still clear it, or two radios of the group would be checked.
  EXPECT_TRUE(s.targetSame.checked && !s.targetBid.checked && !s.targetOffer.checked);
  EXPECT_FALSE(Shown(s.targetSame));
  Command(form, CommandFormSmart::kTargetOffer, BN_CLICKED);
  EXPECT_EQ(edited_->TargetKind(), 1);
  EXPECT_TRUE(s.targetOffer.checked && !s.targetSame.checked);
}

// A user smart command read from the login's rows without market sets takes the trader's quote
// tables' and its form shows them; one with sets keeps them.
TEST_F(SmartForm, AReadSmartCommandWithoutSetsStartsFromTheQuoteTables) {
  auto quotes = std::make_shared<GlobalQuoteData>();
  quotes->directBookNames = {"ARCA", "NSDQ"};
  SetQuoteData(quotes);
  // Both commands are parsed from login rows here, not built in code. PLAIN names neither set,
  // while GIVEN names both, the second with nothing in it.
  LogIn({{"ECNs", "ARCA", "1"},
         {"ECNs", "GBEX", "1"},
         {"NyseInsideMPs", "LFMX", "1"},
         {"UserCommands", "PLAIN", "Smart:MINSZ:300,"},
         {"UserCommands", "GIVEN", "Smart:ECNs:NSDQ,NYSEMMs:,"}});
  // Reads the configuration section itself, so these checks hold before any tab is opened.
  const auto smart = [&](const std::string& name) {
    return std::dynamic_pointer_cast<CommandSmart>(Section().UserCommands.value.at(name));
  };
  ASSERT_TRUE(smart("PLAIN") && smart("GIVEN"));
  EXPECT_EQ(smart("PLAIN")->Ecns(), (std::set<std::string>{"ARCA"})) << "no GBEX";
  EXPECT_EQ(smart("PLAIN")->NyseMarketMakers(), (std::set<std::string>{"LFMX"}));
  EXPECT_EQ(smart("GIVEN")->Ecns(), (std::set<std::string>{"NSDQ"}));
  // An entry that is present but empty counts as given, so LFMX is not filled in from the quote
  // tables.
  EXPECT_TRUE(smart("GIVEN")->NyseMarketMakers().empty());

  // The form shows them.
  auto& list = OpenList();
  list.DoEdit("PLAIN");
  auto* form = dynamic_cast<CommandFormSmart*>(list.forms.at("PLAIN").get());
  ASSERT_NE(form, nullptr);
  auto& s = form->SmartControls();
  // Stops the test if the list is empty, since the next lines use its first item.
  ASSERT_GT(s.markets.GetCount(), 0);
  EXPECT_EQ(s.markets.ItemAt(0)->Text(), "ARCA");
  EXPECT_TRUE(s.markets.ItemAt(0)->checked);
}

}  // namespace
