// The end-to-end reconciler finds what an account lost or booked twice against the
// simulator's ledger.
#include "AccountTestSupport.h"
#include "Business/accounts/PositionFigures.h"
#include "Business/orders/Execution.h"
#include "Business/orders/ExecutorWire.h"
#include "tests/e2e/Reconciler.h"

using nbaccounts::Account;
using nbaccounts::DependencyQueue;
using nborders::Execution;
using nborders::Order;
using nborders::OrderArgs;
namespace figures = nbaccounts::figures;
namespace ExecutorWire = nborders::ExecutorWire;

namespace nb_adt = nbcommon::nb_adt;

namespace {

using namespace accttest;
namespace W = ExecutorWire;

// Builds a blank record of 148 characters and fills the fields both replies share; the caller
// writes the rest by offset. The length matters: the last field written, 35 characters from offset
// 113, ends exactly at 148.
std::string Reply(int32_t key, const char* word) {
  std::string l(148, ' ');
  W::PutNumber(l, 0, 10, key);
  W::PutText(l, 20, 6, "REC1");
  W::PutText(l, 26, 6, "IBM");
  W::PutText(l, 72, 10, word);
  return l;
}

class ReconcilerTest : public AccountFixture {
 protected:
  // A buy of 100 with one fill of 60, reported twice.
  std::vector<nbsim::ExecutorServer::LedgerEntry> Ledger() {
    // The first entry reports the whole order of 100 as sent, before any fill.
    std::string sent = Reply(10, "SENT");
    W::PutNumber(sent, 82, 9, 100);
    sent[91] = 'B';
    std::string fill = Reply(10, "EXECUTED");
    W::PutNumber(fill, 32, 9, 60);
    fill[41] = 'B';
    W::PutPrice(fill, 42, 170.25, 10000);
    fill[90] = 'R';
    W::PutText(fill, 101, 12, "E1");
    W::PutText(fill, 113, 35, "IBM");
    // The leading false marks a line that did not come from the client. The last two entries carry
    // the same fill line, "E1" included, so a sound account books 60 shares, not 120.
    return {{false, 1, sent}, {false, 2, fill}, {false, 3, fill}};
  }
  // The account that booked it soundly.
  Account& Sound() {
    // The figures must agree with one another and with the ledger: 100 ordered = 60 executed + 40
    // active, and the 40 still working are also the position's pending buy.
    Account& a = Make();
    auto d = EquityData("IBM");
    OrderArgs args;
    args.key = 10;
    args.symbol = "IBM";
    args.shares = 100;
    auto o = std::make_shared<Order>(args);
    o->shares = 100;
    o->executedShares = 60;
    o->activeShares = 40;
    // Both maps hold the same order object, so a case that changes it through one map changes it
    // in the other too.
    a.ordersByKey[10] = o;
    a.activeOrders[10] = o;
    bool created = false;
    auto& p = a.GetOrCreatePosition(d, &created)->second;
    p->shares = 60;
    p->pendingBuyShares = 40;
    p->AddFill(60, 170.25, 170.25);
    // 60 * 170.25 = 10215, the same cost as the fill booked above.
    p->lotAmount = figures::Set1(60 * 170.25);
    p->tradedShares = p->removedLiquidityShares = 60;
    auto e = std::make_shared<Execution>(d, &a);
    e->orderKey = 10;
    e->shares = 60;
    a.executions.push_back(e);
    return a;
  }
};

TEST_F(ReconcilerTest, FindsWhatTheAccountLostOrBookedTwice) {
  struct Case {
    const char* name;
    std::function<void(Account&)> spoil;
    const char* finding;
  };
  // Each case breaks one thing in a sound account and names a piece of the finding it must cause;
  // nullptr means no finding at all. A duplicate execution, for instance, gives 2 * 60 = 120
  // shares.
  std::vector<Case> cases{
      {"sound", [](Account&) {}, nullptr},
      {"duplicate booked", [](Account& a) { a.executions.push_back(a.executions.back()); }, "2 executions of 120"},
      {"order left working", [](Account& a) { a.ordersByKey[10]->activeShares = 0; }, "shares 100 != 60"},
      {"unacknowledged", [](Account& a) { a.ordersByOrderId[7] = a.ordersByKey[10]; }, "order number 7"},
      {"pending too high", [](Account& a) { a.positions["IBM"]->pendingBuyShares = 140; }, "pending buy 140"},
      {"booked at another price", [](Account& a) { a.positions["IBM"]->avgBuyValue = 171; }, "marked P&L"},
      {"closed on the wrong lot", [](Account& a) { a.positions["IBM"]->lotAmount = figures::Set1(60 * 169.0); },
       "lot closed P&L"},
      {"liquidity lost", [](Account& a) { a.positions["IBM"]->removedLiquidityShares = 0; }, "traded/added/removed"},
      {"queue not empty",
       [](Account& a) {
         // Never ready, so it stays in the queue and is still there when the account is
         // reconciled.
         struct Stuck final : DependencyQueue::Dependency, nb_adt::algebra_case<DependencyQueue::Dependency, Stuck> {
           bool IsReady() override { return false; }
           void Handle() override {}
         };
         a.impl->dependencyQueue->Add(std::make_shared<Stuck>());
       },
       "dependency queue holds 1"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so that one case's damage does not reach the next.
    Account& a = Sound();
    c.spoil(a);
    auto faults = nbrecon::Reconcile(a, Ledger(), lines);
    if (!c.finding) {
      EXPECT_TRUE(faults.empty()) << nbrecon::Describe(faults);
    } else {
      // Looks for a substring only: one fault may upset several figures, and further findings are
      // allowed.
      EXPECT_NE(nbrecon::Describe(faults).find(c.finding), std::string::npos) << nbrecon::Describe(faults);
    }
  }
  // An injected error is expected; any other is a finding.
  Account& a = Sound();
  // Both lines are errors, but only the first contains the expected text, so exactly one finding
  // remains.
  std::vector<std::string> log{"ERROR. Order executed. Overfill|KEY:10", "ERROR. Something else|"};
  nbrecon::Expectations expected;
  expected.expectedErrors = {"Overfill"};
  auto faults = nbrecon::Reconcile(a, Ledger(), log, expected);
  // Stops the test on a wrong count, since the next line reads the first element.
  ASSERT_EQ(faults.size(), 1u) << nbrecon::Describe(faults);
  EXPECT_NE(faults[0].find("Something else"), std::string::npos);
}

}  // namespace
