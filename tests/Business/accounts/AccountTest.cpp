// The account object: set-up for a login and for a mock account (names, keys, log paths,
// hostile names), links made by the set-up, the position registry, stored mock positions,
// the executor change, the reset, the blocked-order line and price rounding.
#include <algorithm>
#include <cstring>
#include <optional>

#include "AccountTestSupport.h"
#include "Business/accounts/BPModel.h"
#include "Business/accounts/OrderSupervisor.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/SupervisorRegistry.h"
#include "Business/accounts/TradingMonitor.h"
#include "Business/accounts/UnderlierGroup.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/orders/Execution.h"
#include "Business/orders/ServiceExecutor.h"
#include "HandedUserConfig.h"
#include "config/ConfigRecords.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"
#include "platform/core/Clock.h"
#include "runtime/TimeZoneInfo.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeConfigHosts.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::BuildMessage;
using nbrt::Observer;
using nbrt::ObserverRef;
using nbrt::ObserverSet;

using nbaccounts::Account;
using nbaccounts::AccountHost;
using nbaccounts::AccountLink;
using nbaccounts::IsUnlistedNonEcnRoute;
using nbaccounts::OrderReleaseQueue;
using nbaccounts::Position;
using nbaccounts::RoundSymbolPrice;
using nbaccounts::SupervisorRegistry;
using nbaccounts::UnderlierGroup;
using nborders::BPAmount;
using nborders::Execution;
using nborders::Order;
using nborders::OrderArgs;
using nborders::ServiceExecutor;
using nborders::SymData;
using nborders::cancel_on_zero_pos;
using nborders::cancel_type;
namespace AccountMessages = nbaccounts::AccountMessages;

using nbconfig::MockAccount;
using nbconfig::QVConfig;
using nbrt::Strand;
using nbrt::StrandPtr;
using nbrt::AppRuntime;

using nbrt::CivilFromDays;
using nbrt::CurrentDayNumber;

using nbmarketdata::GlobalQuoteData;

namespace {

using namespace accttest;

// The eight bytes come out in memory order, so a test can compare them with the text they were
// packed from. The string is made with its full length first, so zero bytes inside or after the
// name stay part of the comparison.
std::string KeyBytes(uint64_t key) {
  std::string s(8, '\0');
  std::memcpy(s.data(), &key, 8);
  return s;
}

// Each row takes one of the two set-up paths, OpenLog for a login or MakeLogName for a mock
// account, and then checks the same results. The rows differ in name length and in characters that
// a file name must not carry over.
TEST_F(AccountFixture, SetUpNamesKeysAndLogPaths) {
  env().logFolder = "/data/logs";
  struct Case {
    const char* what;
    std::string name;
    // This goes into the file name of a login only. MakeLogName takes no link id, so the 0 in the
    // first mock row is not used.
    int32_t linkId;
    bool mock;
    // The first eight characters of the name, filled up with zero bytes: "AB" leaves six zeros,
    // and "ABCDEFGHIJ" is cut to "ABCDEFGH".
    std::string key;       // 8 bytes
    // The first six characters, with the last two bytes always zero in these rows: "ABCDEFGHIJ"
    // gives "ABCDEF" and two zeros. Names that differ only from the seventh character on therefore
    // get the same short key.
    std::string shortKey;  // 8 bytes
    // A leading dot, each slash and a zero byte become an underscore, and dots further on stay. So
    // ".." with link 4 gives "_." and then "_4.log", while a mock name gets no link suffix.
    std::string file;      // in the log folder
    // The log's own name keeps the raw characters, since only the path has to be fit for the file
    // system. A mock account adds "_Mock" to it.
    std::string logName;
  } cases[] = {
      {"short name", "AB", 1, false, std::string("AB\0\0\0\0\0\0", 8), std::string("AB\0\0\0\0\0\0", 8), "AB_1.log", "AB"},
      {"link 3", "XY", 3, false, std::string("XY\0\0\0\0\0\0", 8), std::string("XY\0\0\0\0\0\0", 8), "XY_3.log", "XY"},
      {"mock", "XY", 0, true, std::string("XY\0\0\0\0\0\0", 8), std::string("XY\0\0\0\0\0\0", 8), "XY.log", "XY_Mock"},
      {"long name", "ABCDEFGHIJ", 2, false, "ABCDEFGH", std::string("ABCDEF\0\0", 8), "ABCDEFGHIJ_2.log", "ABCDEFGHIJ"},
      {"parent folder", "../../etc/passwd", 1, false, "../../et", std::string("../../\0\0", 8), "_._.._etc_passwd_1.log",
       "../../etc/passwd"},
      {"dot dot", "..", 4, false, std::string("..\0\0\0\0\0\0", 8), std::string("..\0\0\0\0\0\0", 8), "_._4.log", ".."},
      {"separator", "a/b", 1, true, std::string("a/b\0\0\0\0\0", 8), std::string("a/b\0\0\0\0\0", 8), "a_b.log", "a/b_Mock"},
      {"nul", std::string("A\0B", 3), 1, false, std::string("A\0B\0\0\0\0\0", 8), std::string("A\0B\0\0\0\0\0", 8),
       "A_B_1.log", std::string("A\0B", 3)},
  };
  for (const auto& c : cases) {
    // The list gathers the openings of the whole test, so without this the size check below would
    // fail from the second row on.
    opened.clear();
    Account& a = Make(c.mock ? 2 : 1);
    if (c.mock)
      a.MakeLogName(c.name, "second");
    else
      a.OpenLog(c.name, c.linkId, "pw", "second", "link", 7, nullptr);
    // The object name is built from the unaltered name, including a slash or a zero byte.
    EXPECT_EQ(a.GetName(), "Account_" + c.name) << c.what;
    EXPECT_EQ(KeyBytes(a.accountKey), c.key) << c.what;
    EXPECT_EQ(KeyBytes(a.accountShortKey), c.shortKey) << c.what;
    // Asserted before the element is read, because opened[0] on an empty list would be undefined.
    ASSERT_EQ(opened.size(), 1u) << c.what;
    EXPECT_EQ(opened[0], c.logName + "|/data/logs/" + c.file) << c.what;
    // The parent must be the log folder itself. A slash left in "a/b" would make the parent
    // "/data/logs/a" instead.
    EXPECT_EQ(a.logPath.parent_path(), std::filesystem::path("/data/logs")) << c.what;
    EXPECT_EQ(a.secondaryName, "second") << c.what;
    // MakeLogName is given no password, so a mock account has an empty one, and the next check
    // shows that it has no link either.
    EXPECT_EQ(a.logonPassword, c.mock ? "" : "pw") << c.what;
    EXPECT_EQ(a.link != nullptr, !c.mock) << c.what;
  }
}

// Two accounts clash when the first six characters of their names agree, here "TRADER". The
// warning comes with the second of them, as one account alone has nothing to clash with.
TEST_F(AccountFixture, AccountsSharingTheSixColumnFormAreWarnedOf) {
  Make().OpenLog("TRADER01", 1, "pw", "", "", 0, nullptr);
  EXPECT_EQ(CountLines("WARNING"), 0);
  Make().OpenLog("TRADER02", 1, "pw", "", "", 0, nullptr);
  ASSERT_EQ(CountLines("WARNING"), 1) << Lines();
  EXPECT_NE(Lines().find("TRADER01 and TRADER02 share the executor's 6-column account form TRADER"), std::string::npos);
  Make().OpenLog("OTHER", 1, "pw", "", "", 0, nullptr);
  // "OTHER" shares its form with neither account, so the earlier warning is still the only one.
  EXPECT_EQ(CountLines("WARNING"), 1);
}

// The first OpenLog fixes name, password and log; a later one contributes its link alone. What
// happens to that link depends on the mode: multi-link collects links by id, single-link replaces
// the one it has.
TEST_F(AccountFixture, LaterSetUpsOnlyAddLinks) {
  env().multiLink = true;
  Account& a = Make();
  a.OpenLog("ACCT", 0, "pw", "", "shell", 0, nullptr);  // a shell login has no link
  EXPECT_TRUE(a.linksById.empty());
  EXPECT_EQ(a.CurrentLink(), nullptr);
  // The name and password differ on purpose. Both are ignored because the account is already set
  // up, yet link 5 is added.
  a.OpenLog("OTHERNAME", 5, "other", "", "dev5", 1, nullptr);
  a.OpenLog("ACCT", 6, "pw", "", "dev6", 2, nullptr);
  a.OpenLog("ACCT", 5, "pw", "", "again", 3, nullptr);  // an existing entry is kept
  EXPECT_EQ(a.name, "ACCT");
  EXPECT_EQ(a.logonPassword, "pw");
  // Four set-ups ran, but the log was opened by the first one only.
  EXPECT_EQ(opened.size(), 1u);
  ASSERT_EQ(a.linksById.size(), 2u);
  // The last call used id 5 again with the name "again"; the entry from the first use of that id
  // has to survive.
  EXPECT_EQ(a.linksById.at(5)->name, "dev5");
  EXPECT_EQ(a.CurrentLink(), a.linksById.at(5).get());
  EXPECT_EQ(a.linksById.at(6)->writeAccess, 0);
  // In multi-link mode a new link starts with write access 0, so there is a current link but none
  // to write on.
  EXPECT_EQ(a.WriteLink(), nullptr);

  // The mode is switched before the next account is made, so the rest of the test runs with a
  // single link.
  env().multiLink = false;
  Account& single = Make();
  single.OpenLog("SINGLE", 1, "pw", "", "one", 0, nullptr);
  AccountLink* first = single.link.get();
  single.OpenLog("SINGLE", 2, "pw", "", "two", 0, nullptr);
  EXPECT_NE(single.link.get(), first);
  EXPECT_EQ(single.CurrentLink(), single.link.get());
  EXPECT_EQ(single.WriteLink(), single.link.get());
  // Without multi-link the link has write access 2 from its set-up, with no grant to wait for.
  // That is why the current link and the write link are the same object.
  EXPECT_EQ(single.link->writeAccess, 2);
  EXPECT_EQ(single.link->linkId, 2);
}

// A started supervisor follows the notices of its account's session (the selected account,
// midnight, the trading session) until it lets its quote go.
TEST_F(AccountFixture, ASupervisorFollowsItsAccountsSessionNotices) {
  // The notices are handed to the services before the supervisor starts, because Start is where it
  // takes its slot.
  nbrt::Observable notices;
  accountServices.sessionNotices = &notices;
  Account& a = Make();
  auto supervisor = std::make_shared<HeldSupervisor>("IBM", 100);
  supervisor->account = &a;
  ASSERT_TRUE(supervisor->Start());
  EXPECT_EQ(notices.Set()->SlotCount(), 1u);
  supervisor->Detach();
  EXPECT_EQ(notices.Set()->SlotCount(), 0u);
  // The observable is a local of this test, while the services belong to the fixture. The pointer
  // is taken back so that nothing in the fixture's tear-down can reach a destroyed object.
  accountServices.sessionNotices = nullptr;
}

// One position is followed through its life: created, found again, filed by hand as open and
// short, then removed. The messages are counted at the end, after the queue has run.
TEST_F(AccountFixture, PositionRegistry) {
  // Kept by the services past the test: the account may still give its subscriptions back.
  auto taken = std::make_shared<std::vector<std::string>>();
  accountServices.subscribeQuotes = [taken](nbaccounts::QuoteFeed feed, const std::string& symbol, Observer*, bool on) {
    // Only this one feed is recorded, as "+" or "-" and the symbol, so subscriptions to other
    // feeds do not disturb the expected list.
    if (feed == nbaccounts::QuoteFeed::kL1Static) taken->push_back((on ? "+" : "-") + symbol);
  };
  const std::vector<std::string>& subscribed = *taken;
  Account& a = Make();
  Recorder recorder;
  a.Attach(&recorder, {ObserverSet::kAll});
  PumpPending();

  bool created = false;
  auto first = a.GetOrCreatePosition(EquityData("IBM"), &created);
  EXPECT_TRUE(created);
  auto second = a.GetOrCreatePosition(EquityData("IBM"), &created);
  EXPECT_FALSE(created);
  // The call returns the map entry, so equal results mean that the second call added nothing.
  EXPECT_EQ(first, second);
  a.GetOrCreatePosition(EquityData(".SPX"), &created);
  EXPECT_TRUE(created);
  EXPECT_EQ(subscribed, std::vector<std::string>{"+IBM"});  // no level 1 for an index
  EXPECT_EQ(a.positions.size(), 2u);
  // IBM and .SPX have different underliers, so each gets a group of its own.
  EXPECT_EQ(a.underlierGroups.size(), 2u);
  // Each group keeps its position; the shared-pointer form finds the same entry.
  auto ibmGroup = first->second->underlierGroup;
  ASSERT_NE(ibmGroup, nullptr);
  ASSERT_EQ(ibmGroup->members.size(), 1u);
  // The group refers to its members weakly, hence the lock. It does not keep a position alive, and
  // code that walks the members must expect an expired one.
  EXPECT_EQ(ibmGroup->members[0].lock(), first->second);
  EXPECT_EQ(a.GetOrCreatePosition(EquityData("IBM")), first->second);
  EXPECT_EQ(a.FindPosition("IBM"), first->second);
  // A lookup does not create: an unknown symbol gives null, unlike GetOrCreatePosition.
  EXPECT_EQ(a.FindPosition("MSFT"), nullptr);

  // No fill runs in this test, so the open and short maps and their counters are set by hand. They
  // give RemovePosition something to undo.
  a.openPositions["IBM"] = first->second;
  a.shortPositions["IBM"] = first->second;
  a.openCounts.equity = 1;
  a.shortCounts.equity = 1;
  // This takes the map entry itself and erases it, so neither "first" nor "second" may be used
  // from here on.
  a.RemovePosition(first);
  EXPECT_EQ(a.positions.count("IBM"), 0u);
  EXPECT_TRUE(a.openPositions.empty());
  EXPECT_EQ(a.shortCounts.equity, 0);
  EXPECT_EQ(subscribed.back(), "-IBM");
  PumpPending();
  // Two additions and one removal: the removal is sent under the same message kind with its flag
  // false, and is the third one, index 2. A separate deletion message follows the count below.
  ASSERT_EQ(recorder.Count(AccountMessages::kPositionAdded), 3);
  EXPECT_FALSE(recorder.Nth<AccountMessages::MsgPositionAdded>(AccountMessages::kPositionAdded, 2)->added);
  EXPECT_EQ(recorder.Count(AccountMessages::kPositionDeleted), 1);
}

// A position or group held beyond its account's reset (a window, a queued message) no longer
// reaches the account, and a recalculation already on its way does nothing.
TEST_F(AccountFixture, PositionsAndGroupsHeldBeyondTheResetLetTheAccountGo) {
  // These shared pointers stand for an outside holder, so the position and the group stay alive
  // when the account drops its own references.
  std::shared_ptr<Position> held;
  std::shared_ptr<UnderlierGroup> group;
  {
    Account& a = Make();
    held = a.GetOrCreatePosition(EquityData("IBM"));
    group = held->underlierGroup;
    ASSERT_NE(group, nullptr);
    group->StartRecalculation();  // armed (adding the position armed it already)
    // The reset has to clear the back pointers, since it is the last moment at which the account
    // still knows both objects.
    a.Reset();
  }
  EXPECT_EQ(held->owner, nullptr);
  EXPECT_EQ(group->account, nullptr);
  accounts_.clear();  // the account itself goes
  // The account no longer exists here. Both calls would follow a dangling pointer if the reset had
  // not set the back pointers to null.
  group->Recalculate();
  held->PostPositionChange(0);
  // Runs the recalculation that was armed before the reset, now that its account is gone.
  PumpPending();
}

// Compares two summaries field by field and without a tolerance, because the count of changed
// groups promises exactly the result of a full count.
void ExpectSameSummary(const AccountMessages::AccountSummary& got, const AccountMessages::AccountSummary& want) {
  // Row 0 points into the result and row 1 into the expected summary, and the same index must mean
  // the same field in both. An added amount needs an entry in both rows, the array size and the
  // loop bound. "amount 3" in a failure is the value.
  const BPAmount* amounts[2][6] = {
      {&got.unrealizedPL[0], &got.unrealizedPL[1], &got.closedPL, &got.value, &got.part, &got.difference},
      {&want.unrealizedPL[0], &want.unrealizedPL[1], &want.closedPL, &want.value, &want.part, &want.difference}};
  for (int a = 0; a < 6; ++a) {
    EXPECT_EQ(amounts[0][a]->c, amounts[1][a]->c) << "amount " << a;
    EXPECT_EQ(amounts[0][a]->valid, amounts[1][a]->valid) << "amount " << a;
  }
  for (int i = 0; i < 6; ++i) EXPECT_EQ(got.counts[i], want.counts[i]) << "count " << i;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(got.figures[i], want.figures[i]) << "figure " << i;
}

// The summary counts again only the groups whose sums changed, exactly: values that cancel
// leave the small ones whatever the order, a test symbol leaves and joins whole, and after the
// changes the summary equals a count of every group.
TEST_F(AccountFixture, SummaryCountsChangedGroupsAndEqualsAFullCount) {
  HandedUserConfig trader(accountServices);
  // The setting is in place before the account is made.
  trader.Test().TestStockStats.Set(true, false);
  Account& a = Make();
  a.initialized = true;
  // Writes the position's value directly instead of going through fills, then recalculates its
  // group, which is what marks the group as changed for the next refill. The shares get the sign
  // of the value.
  auto set = [&](const std::string& symbol, double value) {
    auto p = a.GetOrCreatePosition(EquityData(symbol));
    p->shares = value < 0 ? -100 : 100;
    p->positionValue = BPAmount::ForSymbol(symbol, value);
    p->underlierGroup->Recalculate();
  };
  auto value = [&] {
    // The summary is read only after a refill, so several changes between two calls are taken
    // together.
    a.RefillSummary();
    return a.summary->value.c[0];
  };
  set("IBM", 1e16);
  set("MSFT", 1);
  set("AAPL", -1e16);
  // Neighbouring doubles at 1e16 lie 2 apart, so a plain running sum would lose the 1: 1e16 + 1
  // gives 1e16, and taking 1e16 off leaves 0.
  EXPECT_EQ(value(), 1);
  set("MSFT", 2.5);
  // Only MSFT changed, from 1 to 2.5. Its old share has to be taken out exactly; a plain sum over
  // the three values would give 2.
  EXPECT_EQ(value(), 2.5);
  set("IBM", 3e16);
  set("IBM", 1e16 + 4);  // counted once, with its last sums
  // IBM was set twice since the last refill. The 3e16 in between must leave no trace: 1e16 + 4,
  // 2.5 and -1e16 make 6.5.
  EXPECT_EQ(value(), 6.5);
  EXPECT_EQ(a.summary->difference.c[0], 6.5);
  EXPECT_EQ(a.summary->value.valid, 1);
  set("ZVZZT", 1000);
  // The test symbol has its value of 1000, but it stays out of the sum while the flag is off.
  EXPECT_EQ(value(), 6.5);
  // No group is recalculated after the flag changes, so the refill itself has to notice the change
  // and add the whole 1000.
  a.testStockStats = true;
  EXPECT_EQ(value(), 1006.5);
  set("ZVZZT", 2000);
  EXPECT_EQ(value(), 2006.5);
  a.testStockStats = false;
  // The symbol's value has moved from 1000 to 2000 meanwhile. Taking out the old figure would
  // leave 1006.5, so the current one must leave.
  EXPECT_EQ(value(), 6.5);
  set("AAPL", -1e16 - 4);
  // The 4 added to IBM earlier is now cancelled by AAPL, which leaves MSFT's 2.5.
  EXPECT_EQ(value(), 2.5);

  const auto kept = a.summary;
  a.impl->summaryCounted = false;  // the next refill counts every group
  a.RefillSummary();
  ExpectSameSummary(*kept, *a.summary);

  a.Reset();
  a.initialized = true;
  set("IBM", 7);
  // Only the new position counts: sums kept from the groups before the reset would show up here.
  EXPECT_EQ(value(), 7);
}

// Builds an option symbol that expires on the given day. For 15 March 2024 the result is
// "!IBM240315C00100000", with the year cut to two digits.
std::string OptionSymbolText(int64_t day) {
  int32_t y, m, d;
  CivilFromDays(day, y, m, d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "!IBM%02d%02d%02dC00100000", y % 100, m, d);
  return buf;
}

// The limit lies between yesterday and today: an option that expires today is still applied, one
// that expired the day before is not.
TEST_F(AccountFixture, MockPositionsSkipExpiredOptions) {
  HandedUserConfig current{accountServices};
  // Read once and used for the symbols and the checks alike, so both speak of the same day.
  int64_t today = CurrentDayNumber();
  MockAccount record;
  record.id = "MOCK1";
  record.name = "Practice";
  record.entries = {{"IBM", 10.0, 100}, {OptionSymbolText(today - 1), 1.5, 2}, {OptionSymbolText(today), 2.5, -3}};
  // The record is stored under the name the account is given below, and before OnPositionsReceived
  // looks for it.
  current.Settings().MockAccounts.Put("MOCK1", record);

  Account& a = Make(2);
  a.MakeLogName("MOCK1", "Practice");
  a.OnPositionsReceived();
  // The positions are checked after the queue has run, whereas the empty record further down is
  // there as soon as the call returns.
  PumpPending();
  // The stored positions are applied as fills; the expired option is skipped.
  ASSERT_EQ(a.positions.size(), 2u);
  EXPECT_EQ(a.positions.at("IBM")->shares, 100);
  EXPECT_EQ(a.positions.at(OptionSymbolText(today))->shares, -3);
  EXPECT_EQ(a.positions.count(OptionSymbolText(today - 1)), 0u);
  // The expired option is left out of the account's own list of mock entries too, not just of the
  // positions.
  EXPECT_EQ(a.impl->mockEntries.size(), 2u);
  // The risk is evaluated once for the whole set, not once for each position.
  EXPECT_EQ(a.riskMonitor->evaluations, 1);

  // A mock account without a stored record gets an empty one.
  Account& fresh = Make(2);
  fresh.MakeLogName("MOCK2", "Second");
  fresh.OnPositionsReceived();
  auto* stored = current.Settings().MockAccounts.Find("MOCK2");
  ASSERT_NE(stored, nullptr);
  // The first argument of MakeLogName is the key of the record and the second becomes its name.
  EXPECT_EQ(stored->value.name, "Second");
  EXPECT_TRUE(stored->value.entries.empty());
}

// With no link there is no history to wait for, so receiving the positions completes it. Once a
// link exists, the same call must not report completion by itself.
TEST_F(AccountFixture, HistoryIsCompleteAtOnceWithoutLinks) {
  env().multiLink = true;
  Account& a = Make();
  Recorder recorder;
  a.Attach(&recorder, {ObserverSet::kAll});
  PumpPending();
  a.OnPositionsReceived();
  PumpPending();
  EXPECT_EQ(recorder.Count(AccountMessages::kAccountHistoryReceived), 1);
  a.OpenLog("ACCT", 3, "pw", "", "", 0, nullptr);
  a.OnPositionsReceived();
  PumpPending();
  // Still the one message from before the link was added.
  EXPECT_EQ(recorder.Count(AccountMessages::kAccountHistoryReceived), 1);
}

TEST_F(AccountFixture, ExecutorChangeToTheSameServiceChangesNothing) {
  StrandPtr strand = Strand::Create(AppRuntime::AppPort());
  ServiceExecutor first(strand), second(strand);
  Account& a = Make();
  a.OpenLog("ACCT", 1, "pw", "", "", 0, nullptr);
  a.OnExecutorIpChange(&first);
  // Set by hand to stand for a finished logon, so that a logoff becomes visible as the flag going
  // back to false.
  a.link->logonSent = true;
  a.OnExecutorIpChange(&first);
  EXPECT_TRUE(a.link->logonSent);  // no logoff
  a.OnExecutorIpChange(&second);
  EXPECT_FALSE(a.link->logonSent);  // logged off from the old executor
  EXPECT_EQ(a.executor, &second);
  a.OnExecutorIpChange(nullptr);
  EXPECT_EQ(a.executor, nullptr);
  // Whatever the changes queued runs here, while both executors, which are locals, still exist.
  PumpPending();
}

// Fills many parts of the account with values other than their defaults, resets it, and sorts the
// fields into cleared ones and kept ones. A field left at its default beforehand would prove
// nothing.
TEST_F(AccountFixture, ResetReturnsToTheConstructedState) {
  Account& a = Make();
  a.OpenLog("ACCT", 1, "pw", "", "", 0, nullptr);
  Recorder recorder;
  a.Attach(&recorder, {ObserverSet::kAll});
  PumpPending();
  a.GetOrCreatePosition(EquityData("IBM"));
  OrderArgs args;
  args.symbol = "IBM";
  args.key = 5;
  args.orderId = 5;
  auto order = std::make_shared<Order>(args);
  // One order is entered in several maps at once, so the reset has to empty each of them and not
  // just the list of active orders.
  a.activeOrders[5] = a.ordersByKey[5] = a.ordersById[5] = order;
  a.AddOrderByOrderId(order);
  a.figures.lotClosedSum[0] = 12;
  a.baseBP[0] = 1000;
  a.plMethod = 1;
  a.orderCounters[3].equity = 4;
  a.impl->unrealizedBPMod = 3;
  a.impl->bpModel->AddOrder(true, 100, 5, EquityData("IBM"), 9.9, 10, 10);

  a.Reset();
  EXPECT_TRUE(a.positions.empty());
  EXPECT_TRUE(a.activeOrders.empty() && a.ordersByKey.empty() && a.ordersById.empty() && a.ordersByOrderId.empty());
  EXPECT_DOUBLE_EQ(a.figures.lotClosedSum[0], 0);
  EXPECT_DOUBLE_EQ(a.baseBP[0], 0);
  EXPECT_EQ(a.orderCounters[3].equity, 0);
  EXPECT_DOUBLE_EQ(a.impl->unrealizedBPMod, 0);
  EXPECT_DOUBLE_EQ(a.impl->bpModel->RequirementInUse(), 0);
  // The multipliers return to 1, not to 0 like the sums around them.
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(a.bpMultiplier[i], 1.0);
  EXPECT_EQ(a.plMethod, 1);  // a setting, kept
  EXPECT_EQ(a.name, "ACCT");
  EXPECT_NE(a.link, nullptr);  // links stay
  PumpPending();
  // The deletion message still arrives although the reset drops the observers, so it has to be
  // posted before they go.
  EXPECT_EQ(recorder.Count(AccountMessages::kPositionDeleted), 1);
  // The observers went with the reset.
  a.GetOrCreatePosition(EquityData("MSFT"));
  PumpPending();
  // The one addition is IBM's from before the reset; MSFT's was not delivered.
  EXPECT_EQ(recorder.Count(AccountMessages::kPositionAdded), 1);
}

TEST_F(AccountFixture, BlockedOrderLine) {
  Account& a = Make();
  a.OpenLog("ACCT", 1, "pw", "", "", 0, nullptr);
  a.FormatOrderLine("NO BP", "IBM", 12.5, 100, "NSDQ", 'B', 'Y', 7);
  a.FormatOrderLine("NO BP", "IBM", 0, 100, "NSDQ", 'S', 'N', 0);
  a.FormatOrderLine("X", "IBM", 1.23456, 1, "D", 'T', 'Y', -1);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "ORDER BLOCKED ACCT|NO BP   IBM B 100 12.50 NSDQ Display=Y 7");
  EXPECT_EQ(lines[1], "ORDER BLOCKED ACCT|NO BP   IBM S 100 MARKET NSDQ Display=N 0");
  // The last argument is printed as it is given, a negative one included.
  EXPECT_EQ(lines[2], "ORDER BLOCKED ACCT|X   IBM T 1 1.2346 D Display=Y -1");
}

// The grid by the symbol's one-letter class and the price: four decimals for an OTC class
// ("O") at any price and below 1.01 for any class, else cents; an option's security type
// does not widen the grid. Exact prices keep millionths.
TEST(AccountPrices, RoundSymbolPrice) {
  struct Case {
    // With "down" the price is cut to the grid point below, 12.345 to 12.34. Without it the price
    // goes to the next one above, not to the nearest: 12.34561 becomes 12.3457. A price already on
    // the grid, such as 12.34, stays.
    bool exact, down;
    double price;
    const char* securityClass;
    const char* securityType;
    double result;
    // Grid steps per unit of price: 100 for cents, 10000 for four decimals, 1000000 for exact
    // prices. A price as good as zero, such as 5e-9, gives scale 0 whatever the class.
    int32_t scale;
  } cases[] = {
      {false, true, 0.5, "", "", 0.5, 10000},
      {false, true, 12.345, "", "", 12.34, 100},
      {false, false, 12.345, "", "", 12.35, 100},
      {false, true, 5e-9, "", "", 0, 0},
      {false, true, 5e-9, "O", "1", 0, 0},
      {true, false, 1.0000004, "", "", 1.000001, 1000000},
      {true, false, 1.0000004, "O", "1", 1.000001, 1000000},
      {false, false, 12.34, "", "", 12.34, 100},
      // OTC: four decimals below and above 1.01
      {false, true, 0.56789, "O", "1", 0.5678, 10000},
      {false, false, 0.56789, "O", "1", 0.5679, 10000},
      {false, true, 1.01, "O", "1", 1.01, 10000},
      {false, true, 12.34567, "O", "1", 12.3456, 10000},
      {false, false, 12.34561, "O", "1", 12.3457, 10000},
      // a listed class: four decimals below 1.01, cents from it on
      {false, true, 0.56789, "Q", "1", 0.5678, 10000},
      {false, true, 1.00999, "N", "1", 1.0099, 10000},
      {false, true, 1.01, "N", "1", 1.01, 100},
      {false, true, 12.34567, "Q", "1", 12.34, 100},
      {false, false, 12.34567, "N", "1", 12.35, 100},
      // the OTC market's own code letter is not the class
      {false, true, 12.34567, "u", "1", 12.34, 100},
      // an option on a listed class keeps cents from 1.01 on
      {false, true, 12.34567, "Q", "O", 12.34, 100},
      {false, true, 0.56789, "Q", "O", 0.5678, 10000},
  };
  for (const auto& c : cases) {
    SymData d;
    d.marketCode = c.securityClass;
    d.securityType = c.securityType;
    // Both outputs start at -1, which no row expects. A call that failed to write them would fail
    // even where the expected value is 0.
    double out = -1;
    int32_t scale = -1;
    double r = RoundSymbolPrice(d, c.exact, c.down, c.price, &out, &scale);
    SCOPED_TRACE(std::string(c.securityClass) + "/" + c.securityType + " " + std::to_string(c.price));
    // The tolerance is far below the finest step, one millionth, so it hides floating-point noise
    // but not a wrong grid point.
    EXPECT_NEAR(r, c.result, 1e-9);
    EXPECT_NEAR(out, c.result, 1e-9);
    EXPECT_EQ(scale, c.scale);
  }
}

}  // namespace

namespace {

using namespace accttest;

// A symbol is noted as traded only when a notice carries a fill and the account is not starting.
// The observers are told in each of the three cases.
TEST_F(AccountFixture, TradedSymbolsReachTheCurrentConfiguration) {
  HandedUserConfig current{accountServices};
  Account& a = Make();
  a.OpenLog("ACCT", 1, "pw", "", "", 0, nullptr);
  Recorder recorder;
  a.Attach(&recorder, {ObserverSet::kAll});
  PumpPending();
  auto position = a.GetOrCreatePosition(EquityData("IBM"));
  auto fill = Execution::FromValues(1, 100, 10.1234567, false, EquityData("IBM"), &a, 0);
  // The last argument marks the notice as part of the start, which keeps fills loaded at that time
  // out of the configuration.
  a.NotifyPositionChange(position, fill, true);  // while the account starts: not noted
  EXPECT_EQ(current.Settings().TradedStockMap.Find("IBM"), nullptr);
  // A change without a fill is no trade, so it notes nothing either.
  a.NotifyPositionChange(position, nullptr);
  EXPECT_EQ(current.Settings().TradedStockMap.Find("IBM"), nullptr);
  a.NotifyPositionChange(position, fill);
  auto* traded = current.Settings().TradedStockMap.Find("IBM");
  ASSERT_NE(traded, nullptr);
  EXPECT_EQ(traded->value.shares, 100);
  // The price is stored to six decimals: 10.1234567 becomes 10.123457.
  EXPECT_DOUBLE_EQ(traded->value.price, 10.123457);
  PumpPending();
  // Three notices were sent, and the two that noted nothing still reached the observer. The last
  // one, index 2, carries the same execution object.
  ASSERT_EQ(recorder.Count(AccountMessages::kPositionChange), 3);
  EXPECT_EQ(recorder.Nth<AccountMessages::MsgPositionChange>(AccountMessages::kPositionChange, 2)->execution, fill);
}

TEST_F(AccountFixture, MessagesThroughACapturedHandleStopWithTheObserver) {
  auto recorder = std::make_unique<Recorder>();
  // The handle is made while the observer lives and may outlast it; it learns of the observer's
  // end by itself.
  ObserverRef ref(*recorder);
  auto item = AccountMessages::MsgReqAccSetExecutor::Make(nullptr);
  // A successful post takes over the reference, which is why the item is released to it.
  EXPECT_TRUE(ref.Post(item.release()));
  PumpPending();
  EXPECT_EQ(recorder->Count(AccountMessages::kReqAccSetExecutor), 1);
  recorder.reset();
  auto late = AccountMessages::MsgReqAccSetExecutor::Make(nullptr);
  // A refused post leaves ownership with the caller, so the pointer is only lent here and the
  // smart pointer still frees the message.
  EXPECT_FALSE(ref.Post(late.get()));  // untouched: the holder keeps its reference
  PumpPending();
}

}  // namespace

namespace {

// Walks through the reasons why a route is not a market maker's: a special order route, an option
// market, an ECN, a known market, or a name of the wrong form. Afterwards the quote data, the
// market status and the setting are changed one at a time.
TEST(AccountRoutes, UnlistedNonEcnRoute) {
  QVConfig current("TRADER", true, nbtest::QuietSectionHosts());
  char status = 'F';
  nbtest::FakeAccountServices services;
  // The status is captured by reference, so the assignments near the end take effect without a new
  // function.
  services.marketStatus = [&] { return status; };
  current.Settings().MMPrefsRevertToSoes.Set(true, false);
  current.Trading().OptionMarkets.Set("CITI,AMEX", false);
  current.Quotes()->AdditionalECNs.Set({"MLCX"}, false);
  // The quote data's ECNs (one of them shown under another name) and its markets.
  const GlobalQuoteData::IdSet markets{"NSDQ", "NYSE", "BATS"};
  GlobalQuoteData::RebuildForMarkets(nbmarketdata::NoSessionMarketData(), {"ARCA", "ISLD"}, {"ARCA", "ISLD"},
                                     &markets);
  struct Case {
    const char* route;
    // The same route can go either way: MLCO is accepted without this flag and refused with it.
    bool nyse;
    bool expected;
  } cases[] = {{"MLCO", false, true},  {"MLCO", true, false}, {"STOP", false, false}, {"TSTP", false, false},
               {"AMEX", false, false}, {"CITI", false, false}, {"TOOLONG", false, false}, {"SOES", false, false},
               {"MLCX", false, false},  // an additional ECN
               {"ARCA", false, false},  {"ISLD", false, false}, {"NSDQ", false, false}, {"NYSE", false, false},
               {"BATS", false, false},  {"GSCO", false, true}};
  for (const auto& c : cases) EXPECT_EQ(IsUnlistedNonEcnRoute(services, c.route, c.nyse), c.expected) << c.route;
  // The quote link lost: no book, the markets still known.
  GlobalQuoteData::RebuildForMarkets(nbmarketdata::NoSessionMarketData(), {}, {});
  // Losing the ECN lists must not lose the list of markets, so MLCO is still accepted and NSDQ
  // still refused.
  EXPECT_TRUE(IsUnlistedNonEcnRoute(services, "MLCO", false));
  EXPECT_FALSE(IsUnlistedNonEcnRoute(services, "NSDQ", false));
  // No quote data at all yet: a market maker cannot be told from a market.
  const GlobalQuoteData::IdSet none;
  GlobalQuoteData::RebuildForMarkets(nbmarketdata::NoSessionMarketData(), {}, {}, &none);
  // With an empty market list the answer is false even for MLCO, which was accepted until now.
  EXPECT_FALSE(IsUnlistedNonEcnRoute(services, "MLCO", false));
  // Here the data object itself is absent, not merely empty, and the check has to cope with that
  // too.
  nbmarketdata::NoSessionMarketData().Quotes().SetQuoteData(nullptr);
  EXPECT_FALSE(IsUnlistedNonEcnRoute(services, "ARCA", false));
  // The full data is put back first. Without it the next checks would give false for lack of data
  // and say nothing about the status or the setting.
  GlobalQuoteData::RebuildForMarkets(nbmarketdata::NoSessionMarketData(), {"ARCA", "ISLD"}, {"ARCA", "ISLD"},
                                     &markets);
  status = 'D';
  EXPECT_FALSE(IsUnlistedNonEcnRoute(services, "MLCO", false));
  // The status that allowed the route is restored, so the last refusal comes from the setting
  // alone.
  status = 'F';
  current.Settings().MMPrefsRevertToSoes.Set(false, false);
  EXPECT_FALSE(IsUnlistedNonEcnRoute(services, "MLCO", false));
  // The market data is shared through a function and outlives the test, so the quote data is
  // removed for the tests that follow.
  nbmarketdata::NoSessionMarketData().Quotes().SetQuoteData(nullptr);
}

}  // namespace

namespace {

using namespace accttest;

// The record follows the account's positions: saving rewrites it, a second save changes nothing,
// and saving with no positions deletes it.
TEST_F(AccountFixture, MockPositionsAreSavedBack) {
  HandedUserConfig current{accountServices};
  MockAccount record;
  record.id = "MOCK1";
  record.name = "Practice";
  record.entries = {{"IBM", 10.0, 100}};
  current.Settings().MockAccounts.Put("MOCK1", record);
  Account& a = Make(2);
  a.MakeLogName("MOCK1", "Practice");
  a.OnPositionsReceived();
  a.PostPositionUpdate("MSFT", 20.0, -50, true);
  // The posted update takes effect when the queue runs, so saving before this point would miss
  // MSFT.
  PumpPending();
  a.SaveMockPositions();
  auto* stored = current.Settings().MockAccounts.Find("MOCK1");
  ASSERT_NE(stored, nullptr);
  // IBM comes from the stored record and MSFT from the update, in that order.
  ASSERT_EQ(stored->value.entries.size(), 2u);
  EXPECT_EQ(stored->value.entries[1].symbol, "MSFT");
  EXPECT_EQ(stored->value.entries[1].shares, -50);
  // Saved again: the applied positions are not doubled.
  a.SaveMockPositions();
  EXPECT_EQ(current.Settings().MockAccounts.Find("MOCK1")->value.entries.size(), 2u);
  // Nothing left: the record goes.
  a.Reset();
  a.SaveMockPositions();
  EXPECT_EQ(current.Settings().MockAccounts.Find("MOCK1"), nullptr);
  // A trading account stores nothing.
  Account& trading = Make(1);
  // The trading account has the name of the deleted mock record, so a wrongly stored one would be
  // found under this key.
  trading.OpenLog("MOCK1", 1, "pw", "", "", 0, nullptr);
  trading.SaveMockPositions();
  EXPECT_EQ(current.Settings().MockAccounts.Find("MOCK1"), nullptr);
}

// The account as the owner of its positions: orders wait in the queue of their side and kind.
TEST_F(AccountFixture, OrdersJoinTheirPositionsQueueAndLeaveIt) {
  Account& a = Make();
  a.OpenLog("ACCT", 1, "pw", "", "", 0, nullptr);
  Recorder recorder;
  a.Attach(&recorder, {ObserverSet::kAll});
  PumpPending();
  auto position = a.GetOrCreatePosition(EquityData("IBM"));
  // Side and order type together choose one of four queues; a type of "X" sends the order to the
  // stop queue of its side.
  struct Case {
    char side;
    const char* type;
    const char* queue;
  } cases[] = {{'B', "", "buy"}, {'B', "X", "buy-stop"}, {'S', "", "sell"}, {'S', "X", "sell-stop"}};
  int32_t id = 0;
  for (const Case& c : cases) {
    OrderArgs args;
    args.account = &a;
    args.orderId = ++id;
    args.side = c.side;
    args.shares = 100;
    args.symbol = "IBM";
    args.orderType = c.type;
    auto order = std::make_shared<Order>(args);
    // The request is handed over to the order, which holds it for as long as it waits in the
    // queue.
    order->LinkToPositionQueue(NBPtr::buffer_ptr::Adopt(BuildMessage<Message>(1u, 0u)));
    EXPECT_TRUE(order->heldRequest) << c.queue;
    OrderReleaseQueue& queue = position->QueueFor(*order);
    EXPECT_EQ(queue.name, c.queue);
    ASSERT_EQ(queue.orders.size(), 1u) << c.queue;
    EXPECT_EQ(queue.orders[0], order);
    EXPECT_NE(Lines().find("SSMQueue ACCT|" + std::to_string(id) + " added to " + c.queue + " queue"),
              std::string::npos)
        << Lines();
    // The trader is told why the order waits, as the account's other notices are.
    PumpPending();
    const auto* told = recorder.Last<AccountMessages::MsgAccountMessage>(AccountMessages::kAccountMessage);
    ASSERT_NE(told, nullptr) << c.queue << ": held without a word";
    EXPECT_EQ(told->text, std::string("SSM Queued: ") + (c.side == 'B' ? "Buy" : "Sell") + " 100 IBM waits in the " +
                              c.queue + " queue until the position allows it");
    EXPECT_EQ(told->account, &a);
    // Leaving the queue also drops the held request, so an order that is no longer waiting cannot
    // keep one.
    order->UnlinkFromPositionQueue();
    EXPECT_FALSE(order->heldRequest);
    EXPECT_TRUE(queue.orders.empty()) << c.queue;
  }
  // Without a valid request the order waits with nothing held.
  OrderArgs args;
  args.account = &a;
  args.orderId = 9;
  args.side = 'S';
  args.symbol = "IBM";
  auto order = std::make_shared<Order>(args);
  order->LinkToPositionQueue(NBPtr::buffer_ptr());
  EXPECT_FALSE(order->heldRequest);
  // The order type was left at its default, which leads to the plain sell queue, and the order is
  // queued even though it holds no request.
  EXPECT_EQ(position->sellQueue.orders.size(), 1u);
}

// Fills move the account's open, long and short maps; a fill that flattens the position
// hands its working orders and the symbol's supervised orders to the cancel hook the
// program fills, once, when "Cancel On Zero Pos" is on.
TEST_F(AccountFixture, FillsKeepTheAccountsMapsAndCancelOnZeroPosition) {
  HandedUserConfig trader(accountServices);
  trader.Trading().CancelOnZeroPositions.Set(true, false);
  // Keeps ids and texts instead of the orders and supervisors themselves, so the checks can
  // compare plain values after the hook has returned.
  struct Run {
    Account* account;
    std::vector<int32_t> orders;
    std::vector<std::string> supervisors;
    cancel_type kind;
    std::string description;
  };
  std::vector<Run> runs;
  // The registry is shared by the whole program. A destructor empties it even when a failed ASSERT
  // leaves the test early.
  struct Cleared {
    ~Cleared() { SupervisorRegistry::Working().clear(); }
  } cleared;
  ownHost.runCancel = [&](Account& account, AccountHost::OrderSet orders, AccountHost::SupervisorSet supervisors,
                        cancel_type kind, const std::string& description) {
    Run r{&account, {}, {}, kind, description};
    for (const auto& o : orders) r.orders.push_back(o->orderId);
    // Sorted so that the comparison does not depend on the order in which the set yields its
    // elements.
    std::sort(r.orders.begin(), r.orders.end());
    for (const auto& s : supervisors) r.supervisors.push_back(s->symbol + " " + std::to_string(s->GetActiveShares()));
    runs.push_back(std::move(r));
  };
  // Only the first of the three should reach the hook: the second has no active shares left and
  // the third is on another symbol.
  for (auto [symbol, active] : {std::pair{"IBM", 300}, {"IBM", 0}, {"MSFT", 100}})
    SupervisorRegistry::Working().insert(std::make_shared<HeldSupervisor>(symbol, active));
  Account& a = Make();
  a.OpenLog("ACCT", 1, "pw", "", "", 0, nullptr);
  EXPECT_TRUE(a.HasWriteAccess());
  auto ibm = EquityData("IBM");
  auto position = a.GetOrCreatePosition(ibm);
  // Negative shares are a sale. The result is 1 when the fill opens the position and 0 when its
  // open state stays as it was.
  auto fill = [&](int32_t shares, double price) {
    auto e = Execution::FromValues(0, shares, price, false, ibm, &a, Execution::NextSequence());
    e->costAmount = e->amount;
    e->bpValue = e->amount;
    return a.ApplyFillToPosition(e, position);
  };
  EXPECT_EQ(fill(100, 10), 1);
  EXPECT_EQ(a.openPositions.count("IBM"), 1u);
  EXPECT_EQ(a.longPositions.count("IBM"), 1u);
  EXPECT_EQ(a.openCounts.equity, 1);
  EXPECT_EQ(a.longCounts.equity, 1);

  // A working sale, one whose cancel went out just now and one whose cancel is long gone.
  const int64_t now = plat::UtcNowTicks();
  auto working = [&](int32_t id, bool cancelPending, int64_t cancelTime) {
    OrderArgs args;
    args.account = &a;
    args.orderId = id;
    args.key = id;
    args.side = 'S';
    args.shares = 200;
    args.symbol = "IBM";
    auto order = std::make_shared<Order>(args);
    // Without this the orders would not stand for ones already working at the executor, which is
    // what the cancel is about.
    order->isAcknowledged = true;  // working at the executor
    order->cancelPending = cancelPending;
    order->cancelTime = cancelTime;
    position->activeOrders.insert(order);
    return order;
  };
  working(5, false, 0);
  working(6, true, now);
  working(7, true, now - 60 * plat::kTicksPerSecond);
  // Registers 200 shares of pending sale, which matter later when the position reaches zero.
  a.UpdatePendingShares("IBM", 'S', 200, false, 0);
  EXPECT_EQ(fill(-300, 11), 0);  // long to short: still open
  EXPECT_EQ(a.shortPositions.count("IBM"), 1u);
  EXPECT_EQ(a.longPositions.count("IBM"), 0u);
  EXPECT_EQ(a.longCounts.equity, 0);
  EXPECT_EQ(a.shortCounts.equity, 1);
  // 100 - 300 gives -200: the position passed through zero without ending there, so nothing is
  // cancelled.
  EXPECT_TRUE(runs.empty());

  EXPECT_EQ(fill(200, 10.5), 0);  // flat, but the pending sale keeps it open
  // The shares are now -200 + 200 = 0, but the 200 pending ones keep the position in the open map
  // and in the open count. Long and short go by the shares alone, so the short map is empty.
  EXPECT_EQ(a.openPositions.count("IBM"), 1u);
  EXPECT_TRUE(a.shortPositions.empty());
  EXPECT_EQ(a.openCounts.equity, 1);
  EXPECT_EQ(a.shortCounts.equity, 0);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].account, &a);
  // Order 6 is included although its cancel was sent just now. Order 7, whose cancel is a minute
  // old, is left out.
  EXPECT_EQ(runs[0].orders, (std::vector<int32_t>{5, 6}));
  EXPECT_EQ(runs[0].supervisors, std::vector<std::string>{"IBM 300"});  // of the symbol, still holding shares
  EXPECT_EQ(runs[0].kind, cancel_on_zero_pos);
  EXPECT_EQ(runs[0].description, "Cancel On Zero Pos: IBM");

  EXPECT_EQ(CountLines("Cancel On Zero Pos"), 0) << Lines();  // not the account's own cancel
}

// In multi-link mode a held create waits on the link until write access is granted.
TEST_F(AccountFixture, HeldCreatesWaitForWriteAccessOnTheLink) {
  env().multiLink = true;
  Account& a = Make();
  a.OpenLog("ACCT", 3, "pw", "", "three", 0, nullptr);
  ASSERT_NE(a.CurrentLink(), nullptr);
  // A current link is not enough in multi-link mode, as a new link starts without write access.
  EXPECT_FALSE(a.HasWriteAccess());
  OrderArgs args;
  args.account = &a;
  args.orderId = 1;
  args.symbol = "IBM";
  auto order = std::make_shared<Order>(args);
  a.SendOnWriteAccess(order, NBPtr::buffer_ptr::Adopt(BuildMessage<Message>(1u, 0u)));
  // The request is parked on the link itself, so it is that link's grant which can let it go.
  EXPECT_EQ(a.CurrentLink()->pending.size(), 1u);
}

}  // namespace
