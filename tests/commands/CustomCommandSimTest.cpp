// A custom command run through the command manager for a window group, against the simulated
// executor over loopback: the exact record it sends, a refused confirmation and a disallowing
// size warning that send nothing.
#include <gtest/gtest.h>

#include "Business/accounts/PendingOrder.h"
#include "Business/marketdata/Quote.h"
#include "commands/CommandCustom.h"
#include "commands/CommandManager.h"
#include "config/QVConfigTrading.h"
#include "tests/commands/GroupQuoteRoadFixture.h"
#include "ui/frame/Group.h"

namespace {

class CustomCommandSim : public cmdtest::GroupQuoteRoadFixture {
 protected:
  void SetUp() override {
    GroupQuoteRoadFixture::SetUp();
    CommandOutput::Instance().post = [this](const std::string& t, int, uint32_t) { posted.push_back(t); };
    OrderConfirmer::Instance().showOrderConfirm = [this](const ConfirmationList&, Account*) {
      ++asked;
      return answer;
    };
  }
  void TearDown() override {
    OrderConfirmer::Instance().showOrderConfirm = nullptr;
    CommandOutput::Instance().post = nullptr;
    GroupQuoteRoadFixture::TearDown();
  }
  ExecutedPtr Press(Account& a, const std::string& text) {
    auto command = MakeCommand<CommandCustom>("BUY ARCA");
    command->ApplyParameterText("Custom:" + text);
    command->SetAccount(&a);
    return CommandManager::Instance().ExecuteForWindow("Key", command, group, nullptr, false);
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
