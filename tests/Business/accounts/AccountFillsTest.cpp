// Executions in the account: share counts, pending shares, positions, notices, duplicates,
// overfills, executions of orders placed elsewhere, liquidity and the fill sound.
#include <limits>

#include "Business/accounts/AccountFills.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/BPModel.h"
#include "Business/accounts/Position.h"
#include "config/QVConfigTrading.h"
#include "tests/Business/accounts/AccountRepliesTestSupport.h"
#include "tests/Business/accounts/BPModelSupport.h"
#include "tests/Business/accounts/HandedUserConfig.h"

using nbaccounts::Account;
namespace AccountMessages = nbaccounts::AccountMessages;

namespace {

using namespace accttest;
using AccountMessages::MsgOrderChange;
using AccountMessages::MsgPositionChange;

using FillsTest = RepliesFixture;

// Two partial fills of a working buy: counts, pending shares, position and the notices.
TEST_F(FillsTest, PartialFillsThenTheLastEndsTheOrder) {
  Account& a = Trading();
  auto ibm = Valid("IBM");
  auto order = Working(a, ibm, 'B', 200, 10.0, 1, 501);
  auto position = a.FindPosition("IBM");
  ASSERT_TRUE(position);
  ASSERT_EQ(a.activeOrders.count(501), 1u);
  struct Step {
    int32_t shares;
    double price;
    int32_t active, executed, pending, held;
  } steps[] = {{50, 10.0, 150, 50, 150, 50}, {150, 9.99, 0, 200, 0, 200}};
  for (const Step& s : steps) {
    a.ProcessOnRspOrderExecuted(*Fill(501, "IBM", s.shares, 'B', s.price), ibm);
    EXPECT_EQ(order->activeShares, s.active);
    EXPECT_EQ(order->executedShares, s.executed);
    EXPECT_EQ(position->pendingBuyShares, s.pending);
    EXPECT_EQ(position->shares, s.held);
  }
  EXPECT_EQ(a.activeOrders.count(501), 0u);
  EXPECT_EQ(order->executions.size(), 2u);
  EXPECT_EQ(a.executions.size(), 2u);
  EXPECT_EQ(position->tradedShares, 200);
  EXPECT_EQ(position->filledOrders, 1);
  EXPECT_EQ(position->executionCount, 2);
  EXPECT_NEAR(order->executedAmount[0], 50 * 10.0 + 150 * 9.99, 1e-6);
  auto fills = Received<MsgOrderChange>(AccountMessages::kOrderChange);
  int kind3 = 0;
  for (auto* m : fills)
    if (m->kind == 3) {
      ++kind3;
      EXPECT_TRUE(m->isFill);
      EXPECT_EQ(m->fillShares, m->changeShares);
      EXPECT_NE(m->extra, nullptr);
    }
  EXPECT_EQ(kind3, 2);
  auto changes = Received<MsgPositionChange>(AccountMessages::kPositionChange);
  ASSERT_GE(changes.size(), 2u);
  const MsgPositionChange* last = changes.back();
  EXPECT_EQ(last->positionShares, 50);  // before the fill
  EXPECT_EQ(last->origin, 'E');
  EXPECT_TRUE(last->crossed);
  EXPECT_EQ(CountLines("ERROR."), 0) << Lines();
}

// A fill moves the position under the account's other working orders: their projected
// positions follow once the account's turn ends, without waiting for the next send.
TEST_F(FillsTest, AFillBringsTheOtherOrdersProjectionsUpToDate) {
  Account& a = Trading();
  auto ibm = Valid("IBM");
  auto resting = Working(a, ibm, 'B', 100, 9.0, 1, 501);
  Working(a, ibm, 'B', 200, 10.0, 2, 502);
  a.ProcessOnRspOrderExecuted(*Fill(502, "IBM", 200, 'B', 10.0), ibm);
  PumpPending();
  EXPECT_EQ(a.FindPosition("IBM")->shares, 200);
  EXPECT_EQ(resting->projectedPosition, 300);
}

// A fill beyond what the order has not filled yet is refused with an error line and the
// order stays as it was; a fill after the cancel, within the order, is taken back from the
// canceled shares.
TEST_F(FillsTest, FillsBeyondTheOrdersSizeAreRefused) {
  struct Case {
    const char* name;
    bool canceledFirst;
    int32_t canceledPart;  // part of the order cancelled while the rest works: the shares cancelled
    int32_t fill;
    int32_t executed, active, canceled, pending, position, errors;
  } cases[] = {
      {"over the working shares", false, 0, 300, 0, 200, 0, 200, 0, 1},
      {"after the cancel, within it", true, 0, 50, 50, 0, 150, 0, 50, 0},
      {"after the cancel, beyond it", true, 0, 250, 0, 0, 200, 0, 0, 1},
      {"the whole order", false, 0, 200, 200, 0, 0, 0, 200, 0},
      // Within the order but past what still works: booked whole, and the order ends.
      {"past what works after a part cancel", false, 100, 200, 200, 0, 100, 0, 200, 0},
      // Nothing works (a replay's end left 50 canceled, the rest killed); a late fill within
      // the order counts the canceled shares down past zero: booked, no overfill.
      {"past the canceled shares of an order that no longer works", false, 200, 150, 150, 0, -100, 0, 150, 0},
  };
  int32_t key = 700;
  for (const Case& c : cases) {
    lines.clear();
    Account& a = Trading();
    auto data = Valid("MSFT");
    ++key;
    auto order = Working(a, data, 'B', 200, 5.0, key, key);
    if (c.canceledFirst) a.OnRspCancel(order);
    if (c.canceledPart) {
      // canceledPart 200: nothing works, 50 of it canceled.
      order->activeShares = 200 - c.canceledPart;
      order->canceledShares = c.canceledPart == 200 ? 50 : c.canceledPart;
      a.FindPosition("MSFT")->pendingBuyShares = 200 - c.canceledPart;
    }
    a.ProcessOnRspOrderExecuted(*Fill(key, "MSFT", c.fill, 'B', 5.0), data);
    auto position = a.FindPosition("MSFT");
    ASSERT_TRUE(position) << c.name;
    EXPECT_EQ(order->executedShares, c.executed) << c.name;
    EXPECT_EQ(order->activeShares, c.active) << c.name;
    EXPECT_EQ(order->canceledShares, c.canceled) << c.name;
    EXPECT_EQ(position->pendingBuyShares, c.pending) << c.name;
    EXPECT_EQ(position->shares, c.position) << c.name;
    EXPECT_EQ(a.activeOrders.count(key), c.active ? 1u : 0u) << c.name;
    EXPECT_EQ(CountLines("ERROR. Execution refused, it fills more than its order."), c.errors) << c.name << "\n"
                                                                                                << Lines();
    EXPECT_EQ(CountLines("ERROR. Order overfilled."), c.canceledPart && c.canceledPart < 200 ? 1 : 0) << c.name << "\n"
                                                                                                        << Lines();
  }
}

// A fill whose symbol is not its order's is refused: neither the order nor either position
// moves. The short symbol field's six characters of a longer symbol are its order's.
TEST_F(FillsTest, AFillOfAnotherSymbolIsNotBookedOnTheOrder) {
  struct Case {
    const char* name;
    const char* orderSymbol;
    const char* reported;
    bool booked;
  } cases[] = {
      {"another stock", "AAPL", "MSFT", false},
      {"a longer symbol", "AAPL", "AAPLX", false},
      {"its own", "AAPL", "AAPL", true},
      {"a long symbol's first six characters", "!AAPL/261218C200", "!AAPL/", true},
  };
  int32_t key = 800;
  for (const Case& c : cases) {
    lines.clear();
    Account& a = Trading();
    auto data = Valid(c.orderSymbol);
    ++key;
    auto order = Working(a, data, 'B', 100, 5.0, key, key);
    a.ProcessOnRspOrderExecuted(*Fill(key, c.reported, 100, 'B', 5.0), data);
    EXPECT_EQ(order->executedShares, c.booked ? 100 : 0) << c.name;
    EXPECT_EQ(order->activeShares, c.booked ? 0 : 100) << c.name;
    auto other = a.FindPosition(c.reported);
    EXPECT_TRUE(!other || other->shares == 0 || c.booked) << c.name;
    EXPECT_EQ(a.FindPosition(c.orderSymbol)->shares, c.booked ? 100 : 0) << c.name;
    EXPECT_EQ(CountLines("ERROR. Execution refused, its symbol is not its order's."), c.booked ? 0 : 1)
        << c.name << "\n" << Lines();
  }
}

// A repeated execution id is booked once per order and leg; the same id elsewhere counts.
TEST_F(FillsTest, RepeatedExecutionIdsAreBookedOnce) {
  Account& a = Trading();
  auto data = Valid("AAPL");
  auto first = Working(a, data, 'B', 300, 1.0, 1, 11);
  auto second = Working(a, data, 'B', 300, 1.0, 2, 12);
  a.ProcessOnRspOrderExecuted(*Fill(11, "AAPL", 100, 'B', 1.0, "X1"), data);
  a.ProcessOnRspOrderExecuted(*Fill(11, "AAPL", 100, 'B', 1.0, "X1"), data);
  a.ProcessOnRspOrderExecuted(*Fill(12, "AAPL", 100, 'B', 1.0, "X1"), data);
  a.ProcessOnRspOrderExecuted(*Fill(11, "AAPL", 100, 'B', 1.0, ""), data);  // no id: always booked
  EXPECT_EQ(first->executedShares, 200);
  EXPECT_EQ(second->executedShares, 100);
  EXPECT_EQ(a.FindPosition("AAPL")->shares, 300);
  EXPECT_EQ(a.executions.size(), 3u);
  EXPECT_EQ(CountLines("Duplicate execution ACCT|KEY:11 ID:X1"), 1) << Lines();
}

// Shares are summed in 32 bits: a fill that would carry the position past them is refused
// whole with a log line, the fills before it stay as booked. The statistics stop at the
// largest count and never refuse a fill: the position can always be closed.
TEST_F(FillsTest, AFillPastWhatThePositionHoldsIsRefusedAndClosingFillsAreBooked) {
  Account& a = Trading();
  auto data = Valid("HUGE");
  constexpr int32_t kMost = 999'999'999;
  constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();
  auto external = [&](char side, int32_t shares) {
    auto report = Fill(0, "HUGE", shares, side, 1.0);
    report->contra = "NONE";
    a.ProcessOnRspOrderExecuted(*report, data);
  };
  for (int i = 0; i < 3; ++i) external('B', kMost);
  auto position = a.FindPosition("HUGE");
  ASSERT_TRUE(position);
  EXPECT_EQ(position->shares, 2 * kMost);
  EXPECT_EQ(position->tradedShares, 2 * kMost);
  EXPECT_EQ(position->boughtShares, 2 * kMost);
  EXPECT_EQ(a.executions.size(), 2u);
  EXPECT_EQ(a.Fills().ExecutedEquityShares(), 2 * kMost);
  EXPECT_EQ(CountLines("ERROR. Execution refused, its shares do not fit the sums."), 1) << Lines();
  // Sales close it, though the traded shares have passed 32 bits: they stop at the largest.
  external('S', kMost);
  EXPECT_EQ(position->shares, kMost);
  external('S', kMost);
  EXPECT_EQ(position->shares, 0);
  EXPECT_EQ(a.executions.size(), 4u);
  EXPECT_EQ(position->tradedShares, kLargest);
  EXPECT_EQ(position->soldShares, 2 * kMost);
  EXPECT_EQ(position->dayTradedShares, kLargest);
  EXPECT_EQ(a.Fills().ExecutedEquityShares(), kLargest);
  EXPECT_EQ(CountLines("ERROR. Execution refused, its shares do not fit the sums."), 1) << Lines();
  // A short sale past 32 bits is refused as the purchase was.
  external('T', kMost);
  external('T', kMost);
  external('T', kMost);
  EXPECT_EQ(position->shares, -2 * kMost);
  EXPECT_EQ(CountLines("ERROR. Execution refused, its shares do not fit the sums."), 2) << Lines();
}

// Every fill adds a bounded number of bytes to the account's log, however many fills of the
// symbol came before: the whole model report goes in at most once an interval, not per fill.
TEST_F(FillsTest, TheLogGrowsByABoundedSizePerFill) {
  Account& a = Trading();
  auto data = Valid("LOGS");
  // The bytes logged since the last call.
  auto logged = [&] {
    size_t bytes = 0;
    for (const auto& l : debugLines) bytes += l.size();
    debugLines.clear();
    return static_cast<double>(bytes);
  };
  auto fill = [&](int n) {
    for (int i = 0; i < n; ++i) {
      auto report = Fill(0, "LOGS", 1, i % 2 ? 'S' : 'B', 1.0 + 0.01 * (i % 7));
      report->contra = "NONE";
      a.ProcessOnRspOrderExecuted(*report, data);
    }
  };
  fill(1000);
  const double early = logged() / 1000;
  fill(4000);
  const double late = logged() / 4000;
  EXPECT_EQ(a.executions.size(), 5000u);
  EXPECT_LT(late, 2 * early + 64) << "bytes per fill grow with the fills before";
  EXPECT_LT(late, 2048) << "bytes per fill";
}

// Historical fills lower pending shares only of orders whose shares were counted as pending.
TEST_F(FillsTest, ReplayedFillsLowerPendingOfOrdersCountedAsPending) {
  Account& a = Trading();
  auto data = Valid("GE");
  // A working order of the day's replay (open mark) and a finished one (no mark).
  a.OnOrderSent(*Ack(31, 0, "GE", 300, 'S', 7.0, true, true), 7.0, 7.0, data);
  a.OnOrderSent(*Ack(32, 0, "GE", 100, 'S', 7.0, true, false), 7.0, 7.0, data);
  auto position = a.FindPosition("GE");
  EXPECT_EQ(position->pendingSellShares, 300);
  a.ProcessOnRspOrderExecuted(*Fill(31, "GE", 100, 'S', 7.0, "H1", true), data);
  a.ProcessOnRspOrderExecuted(*Fill(32, "GE", 50, 'S', 7.0, "H2", true), data);
  EXPECT_EQ(position->pendingSellShares, 200);
  EXPECT_EQ(position->shares, -150);
  EXPECT_EQ(a.ordersByKey[31]->activeShares, 200);
  EXPECT_TRUE(sounds.empty());
  // A live fill of the unmarked order touches no pending shares either.
  a.ProcessOnRspOrderExecuted(*Fill(32, "GE", 50, 'S', 7.0), data);
  EXPECT_EQ(position->pendingSellShares, 200);
  EXPECT_EQ(position->shares, -200);
  EXPECT_EQ(CountLines("ERROR."), 0) << Lines();
}

// A fill turns the filled part of a working leg into a held one where it stands: with
// automatic pairing off, the rest of a working buy paired by hand with a working call sale
// keeps its pairing instead of coming back as a leg of its own.
TEST_F(FillsTest, AFillKeepsTheRestOfAPairedWorkingLegPaired) {
  Account& a = Trading();
  auto params = std::make_shared<nbconfig::BPCalcParameters>(*a.impl->CalcParameters());
  params->autoHedge = 0;
  params->optionRightsLevel = 6;
  a.impl->SetCalcParameters(params);
  auto ibm = Valid("IBM");
  auto call = bpmtest::OptionData(ibm, 'C', 10, 1, 10);
  const std::shared_ptr<nbaccounts::BPModel>& model = a.impl->bpModel;
  Working(a, call, 'S', 1, 2.0, 2, 502);
  model->AddOrder(false, 1, 2, call, 2, 2, 2);
  Working(a, ibm, 'B', 100, 10.0, 1, 501);
  model->AddOrder(true, 100, 1, ibm, 10, 10, 10);
  std::vector<const nbaccounts::bpm::ModelExec*> entries;
  model->ForEachModelExec("IBM", [&](const nbaccounts::bpm::ModelExec& e) { entries.push_back(&e); });
  ASSERT_EQ(entries.size(), 2u);
  const auto classified = model->ClassifyHedge(entries);
  ASSERT_TRUE(classified.recognised);
  model->MakeBasicHedge("IBM", entries, classified.quantity);
  const auto working = [&] {
    std::vector<std::pair<double, uint8_t>> out;  // quantity, strategy
    model->ForEachModelExec("IBM", [&](const nbaccounts::bpm::ModelExec& e) {
      if (e.state == nbaccounts::bpm::kOpening && e.orderNumber == 1) out.emplace_back(e.quantity, e.strategy);
    });
    return out;
  };
  ASSERT_EQ(working().size(), 1u);
  ASSERT_NE(working()[0].second, nbaccounts::bpm::kSingleLeg);

  a.ProcessOnRspOrderExecuted(*Fill(501, "IBM", 40, 'B', 10.0), ibm);
  double left = 0;
  for (const auto& [quantity, strategy] : working()) {
    left += quantity;
    EXPECT_NE(strategy, nbaccounts::bpm::kSingleLeg) << quantity;
  }
  EXPECT_NEAR(left, 60, 1e-9);
}

// Reports of executions no order of this account placed: contra "NONE", key 2, unknown keys.
TEST_F(FillsTest, ExecutionsOfOrdersPlacedElsewhereBookAnOrderOfTheirOwn) {
  struct Case {
    const char* name;
    int32_t key;
    const char* contra;
    int32_t errors;
  } cases[] = {{"contra NONE", 77, "NONE", 0}, {"key 2", 2, "ARCA", 0}, {"unknown key", 99, "ARCA", 1}};
  for (const Case& c : cases) {
    lines.clear();
    sounds.clear();
    Account& a = Trading();
    auto data = Valid("F");
    Working(a, data, 'B', 100, 3.0, 1, 77);  // its key is not used by "NONE"
    auto report = Fill(c.key, "F", 40, 'S', 3.0);
    report->contra = c.contra;
    a.ProcessOnRspOrderExecuted(*report, data);
    auto position = a.FindPosition("F");
    EXPECT_EQ(position->shares, -40) << c.name;
    EXPECT_EQ(position->pendingSellShares, 0) << c.name;
    EXPECT_EQ(a.ordersByKey[77]->executedShares, 0) << c.name;
    EXPECT_EQ(a.executions.size(), 1u) << c.name;
    EXPECT_EQ(CountLines("ERROR. Unknown order executed.  Treating as external."), c.errors) << c.name << Lines();
    EXPECT_TRUE(sounds.empty()) << c.name;
  }
}

// Liquidity letters: 'A' and 'R' as they stand, others through the market's liquidity text.
TEST_F(FillsTest, LiquidityOfAReport) {
  accountServices.liquidityText = [](const std::string& market) { return market == "ARCA" ? std::string("Y+X=Z") : ""; };
  struct Case {
    char letter;
    char expected;
  } cases[] = {{'A', 'A'}, {'R', 'R'}, {'X', 'A'}, {'Z', ' '}, {'Y', 'R'}, {'Q', 'R'}};
  Account& a = Trading();
  auto data = Valid("T");
  Working(a, data, 'B', 1000, 1.0, 1, 5);
  for (const Case& c : cases) {
    auto report = Fill(5, "T", 10, 'B', 1.0);
    report->liquidity = c.letter;
    a.ProcessOnRspOrderExecuted(*report, data);
    EXPECT_EQ(a.executions.back()->liquidity, c.expected) << c.letter;
  }
  EXPECT_EQ(a.Fills().AddedLiquidityShares(), 20);
  EXPECT_EQ(a.Fills().RemovedLiquidityShares(), 30);
}

// The execution sound setting chooses the system sound of a live fill.
TEST_F(FillsTest, FillSoundFollowsTheSetting) {
  HandedUserConfig current{accountServices};
  struct Case {
    int32_t setting;
    std::vector<uint32_t> played;
  } cases[] = {{0, {}}, {1, {0x40}}, {2, {0}}, {3, {0x30}}, {4, {0x10}}, {5, {0x20}}, {6, {}}};
  for (const Case& c : cases) {
    sounds.clear();
    current.Trading().ExecutionSelectedSound.value = c.setting;
    Account& a = Trading();
    auto data = Valid("C");
    Working(a, data, 'B', 100, 1.0, 1, 9);
    a.ProcessOnRspOrderExecuted(*Fill(9, "C", 10, 'B', 1.0, "", true), data);  // historical: silent
    a.ProcessOnRspOrderExecuted(*Fill(9, "C", 10, 'B', 1.0), data);
    EXPECT_EQ(sounds, c.played) << c.setting;
  }
}

}  // namespace
