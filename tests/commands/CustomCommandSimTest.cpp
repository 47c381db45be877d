// A custom command run through the command manager for a window group, against the simulated
// executor over loopback: the exact record it sends, a refused confirmation and a disallowing
// size warning that send nothing.
#include <gtest/gtest.h>

#include "Business/accounts/PendingOrder.h"
#include "Business/marketdata/Quote.h"
#include "commands/CommandCustom.h"
#include "commands/CommandManager.h"
#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "tests/commands/GroupQuoteRoadFixture.h"
#include "ui/frame/groups/Group.h"

using nbaccounts::Account;
using nbaccounts::ConfirmationList;
using nbaccounts::OrderConfirmer;
namespace ExecutorMessages = nborders::ExecutorMessages;
namespace ExecutorWire = nborders::ExecutorWire;

using nbcommands::CommandCustom;
using nbcommands::CommandManager;
using nbcommands::ExecutedPtr;
using nbcommands::MakeCommand;
namespace {

class CustomCommandSim : public cmdtest::GroupQuoteRoadFixture {
 protected:
  void SetUp() override {
    GroupQuoteRoadFixture::SetUp();
    groups->Output().post = [this](const std::string& t, int, uint32_t) { posted.push_back(t); };
    OrderConfirmer::Instance().showOrderConfirm = [this](const ConfirmationList&, Account*) {
      ++asked;
      return answer;
    };
  }
  void TearDown() override {
    OrderConfirmer::Instance().showOrderConfirm = nullptr;
    GroupQuoteRoadFixture::TearDown();
  }
  ExecutedPtr Press(Account& a, const std::string& text) {
    auto command = MakeCommand<CommandCustom>("BUY ARCA");
    command->ApplyParameterText("Custom:" + text);
    command->SetAccount(&a);
    return groups->Manager().ExecuteForWindow("Key", command, group, nullptr, false);
  }

  std::vector<std::string> posted;
  int asked = 0;
  bool answer = true;
};

TEST_F(CustomCommandSim, ACustomCommandPutsItsExactRecordInTheLedger) {
  Account& a = Ready();
  ExecutedPtr r = Press(a, "BID:1,MM:ARCA,PB:2,THROUGH:0.01,OCS:S/200,TIF:90");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->GetErrorText(), "");
  ASSERT_TRUE(WaitForSimOrders(1)) << Lines();
  const std::vector<std::string> lines = OrderLines();
  ASSERT_EQ(lines.size(), 1u);
  ExecutorMessages::MsgReqCreateOrder m("ACCT1");
  ExecutorWire::ReadCreateOrder(lines[0], m);
  EXPECT_EQ(m.symbol, "IBM");
  EXPECT_EQ(m.side, 'B');
  EXPECT_EQ(m.shares, 200);
  EXPECT_DOUBLE_EQ(m.price, 10.02);  // the ask and the offset
  EXPECT_EQ(m.timeInForce, 90);
  EXPECT_EQ(m.displayFlag, 'Y');
  EXPECT_FALSE(m.isMarket);
  // Nothing else on the line: what the codec writes for these terms is what arrived.
  std::string again;
  ASSERT_TRUE(ExecutorWire::WriteCreateOrder(m, false, again));
  EXPECT_EQ(again, lines[0]);
}

// A traced command's lines as its order goes: its trace line, the confirmed rows and details,
// the confirmation's what-if, then the account's check lines, in that order; with a
// confirmation asked, the dialog shows the buying-power amount the lines write.
TEST_F(CustomCommandSim, ATracedOrdersLinesKeepTheirOrderAndTheDialogShowsTheRequirement) {
  Account& a = Ready();
  groups->Output().log = [this](const std::string& c, const std::string& t) { lines.push_back(c + "|" + t); };
  std::string shown;
  OrderConfirmer::Instance().showOrderConfirm = [&](const ConfirmationList& list, Account*) {
    ++asked;
    for (const auto& d : list)
      for (const auto& row : d->rows)
        if (row->label == "BP Requirement") shown = row->value;
    return true;
  };
  auto at = [&](const std::string& part) {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(part) != std::string::npos) return static_cast<int>(i);
    return -1;
  };
  size_t sent = 0;
  for (const bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "confirmed" : "not confirmed");
    config->Trading().OrderConfirm.Set(confirm, false);
    lines.clear();
    shown.clear();
    ExecutedPtr r = Press(a, "BID:1,MM:ARCA,PB:2,THROUGH:0.01,OCS:S/200,TIF:90");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetErrorText(), "");
    ASSERT_TRUE(WaitForSimOrders(++sent)) << Lines();
    const int trace = at("BUY ARCA|");
    ASSERT_GE(trace, 0) << Lines();
    EXPECT_NE(lines[trace].find("OCS="), std::string::npos) << lines[trace];
    const int rows = at("Order Sending (Confirmed values)|");
    ASSERT_GE(rows, 0) << Lines();
    EXPECT_LT(trace, rows) << Lines();
    EXPECT_LT(rows, at("Order Sending (details)|")) << Lines();
    EXPECT_LT(at("Order Sending (details)|"), at("BP Check ACCT1|")) << Lines();
    EXPECT_LT(at("BP Check ACCT1|"), at("Calculating Order Category ACCT1|")) << Lines();
    EXPECT_EQ(CountLines("CanPlaceOrders ACCT1|"), 1) << Lines();
    const size_t amount = lines[rows].find(" BP Requirement:$");
    ASSERT_NE(amount, std::string::npos) << lines[rows];
    EXPECT_GT(lines[rows].size(), amount + std::string(" BP Requirement:$").size()) << lines[rows];
    if (confirm) {
      EXPECT_EQ(asked, 1);
      ASSERT_FALSE(shown.empty());
      EXPECT_NE(lines[rows].find(" BP Requirement:" + shown), std::string::npos) << shown << " | " << lines[rows];
      EXPECT_LT(at("CanPlaceOrders ACCT1|"), trace) << Lines();  // asked for the dialog, ahead of the run
    }
  }
}

TEST_F(CustomCommandSim, RefusedConfirmationsAndDisallowedSizesSendNothing) {
  Account& a = Ready();
  config->Trading().OrderConfirm.Set(true, false);
  answer = false;
  ExecutedPtr r = Press(a, "BID:1,MM:ARCA,OCS:S/200");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->GetErrorText(), "BUY ARCA Confirm Rejected");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(posted, std::vector<std::string>{"BUY ARCA Confirm Rejected"});

  config->Trading().OrderConfirm.Set(false, false);
  config->Trading().WarnSize.Set(100, false);
  config->Trading().ActionSize.Set(2, false);
  r = Press(a, "BID:1,MM:ARCA,OCS:S/200");
  EXPECT_EQ(r->GetErrorText(), "BUY ARCA Created No Orders, max order size exceeded");

  // A third press that may go: the link delivers in order, so its record is the only one.
  config->Trading().ActionSize.Set(0, false);
  r = Press(a, "BID:1,MM:ARCA,OCS:S/300");
  EXPECT_EQ(r->GetErrorText(), "");
  ASSERT_TRUE(WaitForSimOrders(1)) << Lines();
  const std::vector<accttest::SimOrder> orders = SimOrders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].shares, 300);
}

}  // namespace
