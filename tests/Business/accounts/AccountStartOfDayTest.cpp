// Start of day in the account: overnight positions, their estimate, overnight profit and
// loss, the end of the day's replay and the local end.
#include <cstring>
#include <algorithm>
#include <map>

#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/AccountReplies.h"
#include "Business/accounts/BPModel.h"
#include "Business/accounts/Position.h"
#include "tests/Business/accounts/AccountRepliesTestSupport.h"

using nbaccounts::Account;
using nbaccounts::BPModel;
using nborders::OrderLeg;
namespace AccountMessages = nbaccounts::AccountMessages;
namespace account_replies = nbaccounts::account_replies;
namespace bpm = nbaccounts::bpm;
namespace ExecutorMessages = nborders::ExecutorMessages;

namespace {

using namespace accttest;
using namespace ExecutorMessages;

using StartOfDayTest = RepliesFixture;

// Overnight positions become overnight executions of the position.
TEST_F(StartOfDayTest, OvernightPositionsBecomeOvernightExecutions) {
  struct Case {
    int32_t shares;
    double price;
    char side;
    double amount;
    const char* line;
  } cases[] = {{-200, 12.5, 'S', 2500, "OVERNIGHTPOSITION:  ACCT|IBM, -200, 12.50, 11.00"},
               {300, 0, 'B', 6000, "OVERNIGHTPOSITION:  ACCT|IBM, 300, 20.00, 11.00"}};  // the mark
  for (const auto& c : cases) {
    lines.clear();
    Account& a = Trading();
    MsgRspOvernightPosition report;
    report.symbol = "IBM";
    report.shares = c.shares;
    report.price = c.price;
    report.costPrice = 11;
    report.marginLong = 30;
    report.marginShort = 40;
    a.OnOvernightPosition(report, Valid("IBM"));
    ASSERT_EQ(a.overnightExecutions.size(), 1u);
    const auto& e = a.overnightExecutions[0];
    EXPECT_EQ(e->shares, c.shares);
    EXPECT_EQ(e->side, c.side);
    EXPECT_TRUE(e->isOvernight);
    EXPECT_DOUBLE_EQ(e->amount, c.amount);
    EXPECT_DOUBLE_EQ(e->costAmount, std::abs(c.shares) * 11.0);
    EXPECT_EQ(a.FindPosition("IBM")->shares, c.shares);
    EXPECT_EQ(CountLines(c.line), 1) << Lines();
    PumpPending();
    const AccountMessages::MsgPositionChange* change = nullptr;
    for (auto* m : Received<AccountMessages::MsgPositionChange>(AccountMessages::kPositionChange))
      if (m->execution) change = m;
    ASSERT_NE(change, nullptr);
    EXPECT_EQ(change->fillResult, 1);
    EXPECT_TRUE(change->isHistorical);
    recorder().held.clear();
  }
}

TEST_F(StartOfDayTest, OvernightProfitAndLossSums) {
  Account& a = Trading();
  for (double amount : {-50.0, 30.0, -50.0}) {
    MsgRspOvernightPL report;
    report.symbol = "IBM";
    report.amount = amount;
    a.OnOvernightPL(report, Valid("IBM"));
  }
  EXPECT_DOUBLE_EQ(a.overnightPLSum, -70);
  EXPECT_DOUBLE_EQ(a.overnightLossSum, -100);
  EXPECT_DOUBLE_EQ(a.FindPosition("IBM")->overnightPL, -70);
}

// The end of the replay closes replayed orders without the open mark (posting kind 6 only on
// a second end), keeps marked ones working, and rebuilds the model.
TEST_F(StartOfDayTest, EndOfReplayClosesWhatIsNoLongerWorking) {
  Account& a = Trading();
  auto data = Valid("IBM");
  a.OnOrderSent(*Ack(1, 0, "IBM", 100, 'B', 10, true, true), 10, 10, data);
  a.OnOrderSent(*Ack(2, 0, "IBM", 100, 'B', 10, true, false), 10, 10, data);
  a.OnRemoteExecutionsEnd();
  EXPECT_TRUE(a.initialized);
  EXPECT_EQ(a.FindOrderByKey(1)->activeShares, 100);
  EXPECT_EQ(a.FindOrderByKey(2)->activeShares, 0);
  EXPECT_EQ(a.FindOrderByKey(2)->killedShares, 100);
  EXPECT_EQ(a.activeOrders.count(2), 0u);
  EXPECT_NE(a.impl->bpModel->OrderRequirement(a.FindOrderByKey(1)->orderId), 0);
  PumpPending();
  EXPECT_EQ(recorder().Count(AccountMessages::kAccountHistoryReceived), 1);
  int closedNotices = 0;
  for (int i = 0; auto* m = recorder().Nth<AccountMessages::MsgOrderChange>(AccountMessages::kOrderChange, i); ++i)
    closedNotices += m->kind == 6;
  EXPECT_EQ(closedNotices, 0);
  // A second end of replay posts the closing.
  a.OnOrderSent(*Ack(3, 0, "IBM", 50, 'B', 10, true, false), 10, 10, data);
  a.OnRemoteExecutionsEnd();
  PumpPending();
  for (int i = 0; auto* m = recorder().Nth<AccountMessages::MsgOrderChange>(AccountMessages::kOrderChange, i); ++i)
    closedNotices += m->kind == 6 && m->changeShares == 50;
  EXPECT_EQ(closedNotices, 1);
}

TEST_F(StartOfDayTest, LocalEndWritesTheNightLinesOnlyWithNightTrading) {
  for (bool night : {false, true}) {
    lines.clear();
    accountServices.nightTradingAllowed = [night] { return night; };
    Account& a = Trading();
    MsgRspOvernightPosition report;
    report.symbol = "IBM";
    report.shares = 100;
    report.price = 10;
    a.OnOvernightPosition(report, Valid("IBM"));
    a.OnLocalEnd();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("Overnight Equity ACCT|", 0) == 0; }),
              1)
        << Lines();
    // Each night line is its model's description, as the start of day writes the account's.
    for (const char* category : {"Overnight Equity ACCT|", "Estimation Overnight Equity ACCT|"})
      for (const std::string& l : lines)
        if (l.rfind(category, 0) == 0) EXPECT_EQ(l.substr(std::strlen(category)).rfind("Underlier ", 0), 0u) << l;
    EXPECT_EQ(CountLines("Estimation Overnight Equity"), night ? 1 : 0) << Lines();
    EXPECT_EQ(CountLines("EstimationMod"), night ? 1 : 0);
    EXPECT_EQ(CountLines("BuyingPower ACCT|"), night ? 1 : 0);
  }
}

}  // namespace

namespace {

using namespace accttest;
using namespace ExecutorMessages;
using ModelRebuildTest = RepliesFixture;

struct RebuiltEntries {
  std::map<std::pair<std::string, int>, double> shares;  // (symbol, state) -> shares
  double Of(const std::string& symbol, int state) const {
    auto it = shares.find({symbol, state});
    return it == shares.end() ? 0 : it->second;
  }
};

RebuiltEntries EntriesByState(const BPModel& model) {
  RebuiltEntries c;
  model.ForEachModelExec([&](const bpm::ModelExec& e) { c.shares[{e.Symbol(), e.state}] += e.Shares(); });
  return c;
}

// The end of the replay builds the model from the positions (open lots, today's closed lots
// in a cash account), the working orders (single and multi-leg, closing ones reserving lots)
// and the pairing; its figures are those of the day's fills replayed one by one.
TEST_F(ModelRebuildTest, EndOfReplayBuildsTheModelFromPositionsAndWorkingOrders) {
  Account& a = Trading();
  auto ibm = Valid("IBM"), msft = Valid("MSFT"), ge = Valid("GE"), f = Valid("F");
  MsgRspOvernightPosition carried;
  carried.symbol = "IBM";
  carried.shares = 300;
  carried.price = 20;
  carried.marginLong = 30;
  carried.marginShort = 30;
  a.OnOvernightPosition(carried, ibm);
  Working(a, ibm, 'B', 100, 21.0, 1, 11);
  a.ProcessOnRspOrderExecuted(*Fill(11, "IBM", 100, 'B', 21.0), ibm);
  Working(a, ibm, 'S', 150, 22.0, 2, 12);
  a.ProcessOnRspOrderExecuted(*Fill(12, "IBM", 150, 'S', 22.0), ibm);
  Working(a, ibm, 'S', 100, 23.0, 3, 13);   // closes 100 of the 250 held
  Working(a, msft, 'B', 50, 30.0, 4, 14);   // opens
  auto complex = Place(a, ge, 'B', 10, 5.0, 5);
  complex->legs = {OrderLeg('B', 1, 5.0, 5.0, 0, ge, 0), OrderLeg('S', 2, 4.0, 4.0, 0, f, 0)};
  a.OnOrderSent(*Ack(15, 5, "GE", 10, 'B', 5.0), 5.0, 5.0, ge);
  ASSERT_EQ(a.FindPosition("IBM")->lots.netShares, 250);

  a.OnRemoteExecutionsEnd();
  const BPModel& model = *a.impl->bpModel;
  const bool cash = !model.Parameters()->marginAccount;
  RebuiltEntries c = EntriesByState(model);
  EXPECT_DOUBLE_EQ(c.Of("IBM", bpm::kHeld) + c.Of("IBM", bpm::kReserved), 250);
  EXPECT_DOUBLE_EQ(c.Of("IBM", bpm::kReserved), 100);
  EXPECT_DOUBLE_EQ(c.Of("IBM", bpm::kClosing), 100);
  EXPECT_DOUBLE_EQ(c.Of("IBM", bpm::kClosedToday), cash ? 150 : 0);
  EXPECT_DOUBLE_EQ(c.Of("MSFT", bpm::kOpening), 50);
  EXPECT_DOUBLE_EQ(c.Of("GE", bpm::kOpening), 10);
  EXPECT_DOUBLE_EQ(c.Of("F", bpm::kOpening), 20);
  EXPECT_GT(model.OrderRequirement(5), 0);

  // The same figures as the fills replayed one by one onto a fresh model.
  auto replayed = BPModel::Make(&a, a.impl->CalcParameters(), model.NightMaintenanceStart());
  for (const auto& [symbol, position] : a.positions)
    for (const auto& e : position->lots.all) replayed->AddFill(e);
  for (const auto& [key, order] : a.activeOrders) account_replies::ModelAddOrder(*replayed, *order);
  replayed->RecomputeAll();
  EXPECT_NEAR(model.TotalRequirement(), replayed->TotalRequirement(), 1e-6);
  EXPECT_NEAR(model.NightMaintenanceInUse(), replayed->NightMaintenanceInUse(), 1e-6);
  EXPECT_GT(model.TotalRequirement(), 0);
}

}  // namespace
