// The account's buying-power figures are read often (windows, checks, every fill): reading
// them allocates nothing. The figures are read on the test's thread and counted there: the
// account's own threads run beside it.
#include "AccountTestSupport.h"
#include "Business/accounts/BPModel.h"
#include "Business/orders/Execution.h"
#include "tests/support/HeapAllocationCounter.h"

using nbaccounts::Account;
using nbaccounts::BPModel;
using nborders::Execution;
using nborders::SymData;

namespace {

using namespace accttest;

TEST_F(AccountFixture, FigureCallsAllocateNothing) {
  Account& a = Make();
  a.OpenLog("ACCT", 1, "pw", "", "", 0, nullptr);
  a.baseBP[0] = a.baseBP[2] = 1000;
  a.figures.lotClosedSum[0] = -50;
  accountServices.nightTradingAllowed = [] { return true; };
  accountServices.sessionTimes = [] { return std::pair<int64_t, int64_t>{10, 5}; };
  a.impl->bpModel->AddOrder(true, 100, 1, EquityData("IBM"), 9.9, 10.0, 10.0);
  auto fill = Execution::FromValues(1, 100, 10.0, false, EquityData("IBM", 50), &a, 0);
  auto option = std::make_shared<SymData>();
  option->symbol = "!IBM";
  auto contract = Execution::FromValues(2, -3, 2.0, false, option, &a, 0);
  BPModel& model = *a.impl->bpModel;

  double sink = 0;
  long before = nbtest::ThreadAllocations();
  for (int i = 0; i < 100; ++i) {
    sink += a.GetBuyingPower()[0];
    sink += a.GetBPInUse()[0];
    sink += a.GetNightTradingBP();
    sink += a.GetNightBP();
    sink += model.FillBPValue(fill);
    sink += model.FillBPValue(contract);
    sink += model.InUseFigure();
  }
  EXPECT_EQ(nbtest::ThreadAllocations() - before, 0);
  EXPECT_NE(sink, 0);
}

}  // namespace
