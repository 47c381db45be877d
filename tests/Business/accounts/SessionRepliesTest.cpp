// Session replies of the executor in the account: the logon refusal's line, which names the
// executor's host only while the connection is traced, and its text for the account's windows; the buying-power report's
// trading-day value, handed to the application.
#include <memory>
#include <optional>
#include <vector>

#include "AccountTestSupport.h"
#include "Business/orders/ServiceExecutor.h"

using nbrt::attachment;
using nbrt::ObserverSet;

using nbaccounts::Account;
using nborders::ServiceExecutor;
namespace AccountMessages = nbaccounts::AccountMessages;
namespace ExecutorMessages = nborders::ExecutorMessages;

using nbrt::Strand;
using nbrt::AppRuntime;

namespace {

using namespace accttest;
using namespace ExecutorMessages;

TEST_F(AccountFixture, LogonRefusalNamesTheHostOnlyWhileTraced) {
  auto strand = Strand::Create(AppRuntime::AppPort());
  for (bool traced : {false, true}) {
    SCOPED_TRACE(traced);
    lines.clear();
    Account& a = Make();
    a.OpenLog("ACCT1", 1, "pw", "", "", 0, nullptr);
    ServiceExecutor service(strand);
    service.Configure("127.0.0.9", 7001, false, traced);
    a.executor = &service;
    Recorder rec;
    attachment watched = a.AttachReturningAttachment(&rec, {ObserverSet::kAll});
    MsgRspLogonDenied denied;
    denied.reason = "bad password";
    a.OnLogonDenied(denied);
    EXPECT_EQ(CountLines(traced ? "EXECUTORLOGON: ACCT1|LOGON REJECTED BY EXECUTOR 127.0.0.9 (bad password)"
                                : "EXECUTORLOGON: ACCT1|LOGON REJECTED BY EXECUTOR (bad password)"),
              1)
        << Lines();
    // The account's windows are told too, without the host.
    PumpPending();
    ASSERT_EQ(rec.Count(AccountMessages::kAccountMessage), 1);
    EXPECT_EQ(rec.Nth<AccountMessages::MsgAccountMessage>(AccountMessages::kAccountMessage)->text,
              "LOGON REJECTED BY EXECUTOR (bad password)");
    a.executor = nullptr;
  }
}

TEST_F(AccountFixture, BuyingPowerReportHandsItsTradingDayValueOn) {
  struct Row {
    const char* name;
    bool flag;
    int64_t value;
    std::optional<int64_t> handed;
    double second;  // the second amount as kept
  } rows[] = {
      {"flag clear: the two amounts", false, 777, std::nullopt, 20},
      {"flag set: the value", true, 777, 777, 0},
      {"flag set, no value", true, 0, std::nullopt, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<int64_t> handed;
    accountServices.tradingDayValue = [&](int64_t v) { handed.push_back(v); };
    Account& a = Make();
    MsgRspBuyingPower report;
    report.amount1 = 1000;
    report.amount2 = 20;
    report.amount3 = 30;
    report.flag = row.flag;
    report.value = row.value;
    a.OnBuyingPowerReport(report);
    EXPECT_EQ(handed, row.handed ? std::vector<int64_t>{*row.handed} : std::vector<int64_t>{});
    EXPECT_DOUBLE_EQ(a.bpFigures[0].Get(1), row.second);
  }
}

}  // namespace
