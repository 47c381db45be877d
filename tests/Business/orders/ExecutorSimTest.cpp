// The simulated executor's matching, logons and write access, seen through the executor
// service over loopback.
#include <gtest/gtest.h>

#include <map>

#include "Business/orders/ExecutorWire.h"
#include "ExecutorTestSupport.h"
#include "runtime/TimeZoneInfo.h"
#include "sim/ExecutorServer.h"
#include "sim/ScenarioBook.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::ObserverSet;

using nborders::Order;
using nborders::ServiceExecutor;
namespace ExecutorMessages = nborders::ExecutorMessages;
namespace ExecutorWire = nborders::ExecutorWire;

namespace InternalMessages = nbnet::InternalMessages;
using nbnet::MakeMessage;
using nbnet::MessageOf;

using nbrt::ConvertTime;
using nbrt::DaysFromCivil;
using nbrt::MarketTimeZone;
using nbrt::UtcTimeZone;
using nbrt::kTicksPerDay;

namespace {

using namespace ordertest;
using namespace ExecutorMessages;
using namespace InternalMessages;

// Runs the simulated executor and one or more services against it over loopback. Every link
// reports to the one recorder_, so a count is the sum over the links: an acknowledgement sent to
// two links counts twice. Counts never start again within a test, so a test either takes a count
// before it sends and waits for the rise, or relies on the exact total so far.
class ExecutorSimTest : public ExecutorFixture {
 protected:
  void SetUp() override {
    ExecutorFixture::SetUp();
    // The third argument permits short sales and the fourth is the limit of the risk check: 200000
    // shares at 10 come to 2,000,000, over 1e6, and are refused. NOSHRT has the same password but
    // no short sales.
    sim_.AddAccount("ACCT1", "pw", true, 1e6);
    sim_.AddAccount("NOSHRT", "pw", false);
    sim_.AddAccount("OTHER", "pw");
    // The tests' prices are chosen around these levels: a buy at 9.00 or 9.98 meets none of the
    // offers, one at 10.00 reaches the first 100 shares, one at 10.05 both levels. Fills use the
    // shares up, so later orders of a test find less.
    sim_.AddLiquidity("IBM", 'S', 10.00, 100);
    sim_.AddLiquidity("IBM", 'S', 10.05, 200);
    sim_.AddLiquidity("IBM", 'B', 9.95, 100);
    // Port 0 lets the system choose a free port; Link connects to the one returned.
    port_ = sim_.Start(0);
    ASSERT_NE(port_, 0);
  }
  void TearDown() override {
    // The extra services run on the fixture's strand and report to its recorder, so they must be
    // gone before the fixture's own TearDown.
    for (auto& s : extra_) {
      s->Stop();
      PumpUntil([&] { return !s->IsConnected(); });
    }
    // Calls posted by Send hold a bare pointer to their service; what is still queued has to run
    // before the services are destroyed.
    PumpPending();
    extra_.clear();
    ExecutorFixture::TearDown();
  }
  // Connects a service, logs the account on and returns once the executor has answered. A denial
  // counts as an answer, so the tests of refused logons use it too and then look at kLogonDenied.
  // The reference stays valid until TearDown, since extra_ holds pointers and may grow without
  // moving the services.
  ServiceExecutor& Link(const std::string& account, const std::string& password = "pw", bool autoCancel = false) {
    ServiceExecutor* s = service_.get();
    // The first call of a test takes the fixture's service; each later one makes a service of its
    // own, attached to the same recorder.
    if (linked_++) {
      extra_.push_back(std::make_unique<ServiceExecutor>(strand_));
      s = extra_.back().get();
      s->Attach(recorder_.get(), {ObserverSet::kAll});
      s->Details().multiLink = false;
    }
    s->Configure("127.0.0.1", port_, false, false);
    s->Start();
    // EXPECT and not ASSERT here and below: gtest's fatal assertions return without a value, which
    // a function returning a reference cannot do.
    EXPECT_TRUE(PumpUntil([&] { return s->IsConnected(); }));
    // Taken before the logon is sent, so that replies to earlier links are not mistaken for this
    // one's.
    int before = recorder_->Count(kLogonAccepted) + recorder_->Count(kLogonDenied);
    auto p = MakeMessage<MsgReqLogon>(account);
    Edit<MsgReqLogon>(p)->primaryAccount = account;
    Edit<MsgReqLogon>(p)->password = password;
    Edit<MsgReqLogon>(p)->autoCancelAtLogoff = autoCancel;
    Send(*s, p);
    EXPECT_TRUE(PumpUntil(
        [&] { return recorder_->Count(kLogonAccepted) + recorder_->Count(kLogonDenied) == before + 1; }));
    return *s;
  }
  // Only queues the send; it happens when the strand is next run, as by PumpUntil. The lambda
  // holds its own copy of p, so the caller may let go of the message at once, but s must outlive
  // the queued call.
  void Send(ServiceExecutor& s, NBPtr::buffer_ptr p) {
    ServiceExecutor* svc = &s;
    strand_->Post([svc, p] { svc->SendIfConnected(MessageOf(p)); });
  }
  // Builds an order for IBM without sending it, so a test can change fields first. A price of
  // exactly 0 makes it a market order. For tif the cases below use 0 for IOC, 99997 for FOK, 99996
  // for GTC and 99999 for day; a small number such as 30 is the clock value at which the order
  // expires. Inside this class the name Order means this function and hides nborders::Order.
  NBPtr::buffer_ptr Order(const std::string& account, char side, int32_t shares, double price,
                          int32_t tif = 99999) {
    auto p = MsgReqCreateOrder::Make(account);
    auto* m = Edit<MsgReqCreateOrder>(p);
    m->symbol = "IBM";
    m->side = side;
    m->shares = shares;
    m->price = price;
    m->isMarket = price == 0.0;
    m->timeInForce = tif;
    // A new number for each order of the test, from 1 up; the legs of a complex order overwrite it
    // with that of their whole order.
    m->referenceId = ++reference_;
    return p;
  }
  // Replies of a type after the n-th seen so far.
  int Count(uint32_t type) { return recorder_->Count(type); }
  template <class M>
  const M* Last(uint32_t type) {
    int n = recorder_->Count(type);
    return n ? recorder_->Nth<M>(type, n - 1) : nullptr;
  }

  nbsim::ExecutorServer sim_;
  uint16_t port_ = 0;
  int linked_ = 0;
  int32_t reference_ = 0;
  std::vector<std::unique_ptr<ServiceExecutor>> extra_;
};

// The cases share one book and depend on their order. The IOC takes the 100 at 10.00, which leaves
// 200 at 10.05: too few for the FOK of 300, enough for the FOK of 150. The market sell of 150
// finds a bid for 100 and its other 50 are canceled.
TEST_F(ExecutorSimTest, MatchingByTimeInForceAndPrice) {
  ServiceExecutor& s = Link("ACCT1");
  struct Case {
    const char* name;
    char side;
    int32_t shares;
    double price;
    int32_t tif;
    std::vector<std::pair<int32_t, double>> fills;
    bool canceled;
    // Orders resting after the case, counting those left by the cases before it: the day order
    // makes 1, the GTC order 2.
    int resting;
  } cases[] = {
      {"IOC partial", 'B', 150, 10.00, 0, {{100, 10.00}}, true, 0},
      {"FOK short of liquidity", 'B', 300, 10.05, 99997, {}, true, 0},
      {"FOK", 'B', 150, 10.05, 99997, {{150, 10.05}}, false, 0},
      {"market sell", 'S', 150, 0, 99999, {{100, 9.95}}, true, 0},
      {"day limit rests", 'B', 100, 9.00, 99999, {}, false, 1},
      {"GTC rests", 'B', 100, 9.00, 99996, {}, false, 2},
  };
  for (const auto& c : cases) {
    int sent = Count(kOrderReceived), fills = Count(kOrderExecuted), cancels = Count(kCancel);
    Send(s, Order("ACCT1", c.side, c.shares, c.price, c.tif));
    ASSERT_TRUE(PumpUntil([&] {
      return Count(kOrderReceived) == sent + 1 && Count(kOrderExecuted) == fills + static_cast<int>(c.fills.size()) &&
             Count(kCancel) == cancels + (c.canceled ? 1 : 0);
    })) << c.name;
    for (size_t i = 0; i < c.fills.size(); ++i) {
      // The count before the send is also the zero-based index of the first new fill.
      auto* f = recorder_->Nth<MsgRspOrderExecuted>(kOrderExecuted, fills + static_cast<int>(i));
      EXPECT_EQ(f->shares, c.fills[i].first) << c.name;
      EXPECT_DOUBLE_EQ(f->price, c.fills[i].second) << c.name;
      EXPECT_EQ(f->liquidity, 'R') << c.name;
    }
    EXPECT_EQ(sim_.RestingOrders("IBM"), c.resting) << c.name;
  }
  // Cancel a resting order, then again: the second is refused.
  int32_t key = Last<MsgRspOrderReceived>(kOrderReceived)->orderKey;
  // The key is that of the GTC order, the last one acknowledged. Both cancels go out without a
  // wait between them: the first ends the order, the second finds it known but no longer open.
  for (int i = 0; i < 2; ++i) {
    auto cancel = MakeMessage<MsgReqCancelOrder>("ACCT1");
    Edit<MsgReqCancelOrder>(cancel)->orderKey = key;
    Send(s, cancel);
  }
  ASSERT_TRUE(PumpUntil([&] { return Count(kCancelRejection) == 1; }));
  EXPECT_EQ(Last<MsgRspCancelRejection>(kCancelRejection)->reason, "order not open");
  auto unknown = MakeMessage<MsgReqCancelOrder>("ACCT1");
  // No order has this key, which gives a different reason from an order that has already ended.
  Edit<MsgReqCancelOrder>(unknown)->orderKey = 999999;
  Send(s, unknown);
  ASSERT_TRUE(PumpUntil([&] { return Count(kCancelRejection) == 2; }));
  EXPECT_EQ(Last<MsgRspCancelRejection>(kCancelRejection)->reason, "unknown order");
  EXPECT_EQ(Last<MsgRspCancel>(kCancel)->orderKey, key);

  // A timed order expires on the injected clock; a halt kills what rests.
  Send(s, Order("ACCT1", 'B', 100, 9.00, 30));
  // The day order is the one still resting after the cancel above; the timed order makes two.
  ASSERT_TRUE(PumpUntil([&] { return sim_.RestingOrders("IBM") == 2; }));
  int cancels = Count(kCancel);
  // The limit is inclusive: an order timed for 30 still rests at 29 and is canceled when the clock
  // reads 30. That leaves the day order alone for the halt, hence one kill of 100 shares.
  sim_.SetClock(29);
  EXPECT_EQ(sim_.RestingOrders("IBM"), 2);
  sim_.SetClock(30);
  ASSERT_TRUE(PumpUntil([&] { return Count(kCancel) == cancels + 1; }));
  sim_.Halt("IBM");
  ASSERT_TRUE(PumpUntil([&] { return Count(kKill) == 1; }));
  EXPECT_EQ(Last<MsgRspKill>(kKill)->shares, 100);

  // Sequence numbers of one account rise with every reply.
  auto ledger = sim_.Ledger("ACCT1");
  // Starting from 0 also requires the first reply's number to be positive. Gaps would pass here; a
  // repeated or falling number would not.
  int32_t last = 0;
  for (auto& e : ledger)
    if (!e.fromClient) {
      EXPECT_GT(e.sequence, last);
      last = e.sequence;
    }
}

TEST_F(ExecutorSimTest, RestingOrdersOfOtherAccountsAreMatchedInPriceTimeOrder) {
  ServiceExecutor& a = Link("ACCT1");
  ServiceExecutor& b = Link("OTHER");
  Send(b, Order("OTHER", 'S', 50, 9.97));
  // Entered second but better priced, so it must fill first: price goes before time.
  Send(b, Order("OTHER", 'S', 50, 9.96));
  // The two accounts use separate connections, so the buy must wait until both offers rest or it
  // could overtake them.
  ASSERT_TRUE(PumpUntil([&] { return sim_.RestingOrders("IBM") == 2; }));
  // Takes 50 at 9.96 and 30 at 9.97, each at the resting order's price and not at 9.98. Each of
  // the two trades is reported to both accounts, which makes four executions: 'A' for the resting
  // side, 'R' for the incoming one. 20 shares at 9.97 stay behind as the one resting order.
  Send(a, Order("ACCT1", 'B', 80, 9.98));
  ASSERT_TRUE(PumpUntil([&] { return Count(kOrderExecuted) == 4; }));
  // Each account's fills in order (the two connections' replies interleave freely).
  std::map<std::string, std::vector<std::tuple<int32_t, double, char>>> got;
  for (int i = 0; i < 4; ++i) {
    auto* f = recorder_->Nth<MsgRspOrderExecuted>(kOrderExecuted, i);
    got[f->account].emplace_back(f->shares, f->price, f->liquidity);
  }
  using Fills = std::vector<std::tuple<int32_t, double, char>>;
  EXPECT_EQ(got["OTHER"], (Fills{{50, 9.96, 'A'}, {30, 9.97, 'A'}}));
  EXPECT_EQ(got["ACCT1"], (Fills{{50, 9.96, 'R'}, {30, 9.97, 'R'}}));
  EXPECT_EQ(sim_.RestingOrders("IBM"), 1);
}

TEST_F(ExecutorSimTest, RefusalsCarryTheirReasons) {
  ServiceExecutor& s = Link("NOSHRT");
  ServiceExecutor& t = Link("ACCT1");
  struct Case {
    // Kept apart from the account because the last case sends an order for NOSHRT over ACCT1's
    // link: the account exists and is logged on elsewhere, but is unknown on this link.
    ServiceExecutor* link;
    std::string account;
    char side;
    int32_t shares;
    double price;
    std::string reason;
  } cases[] = {{&s, "NOSHRT", 'T', 100, 10, "short not permissioned"},
               {&t, "ACCT1", 'B', 200000, 10, "risk check failed"},
               {&t, "ACCT1", 'B', 0, 10, "invalid shares"},
               {&t, "NOSHRT", 'B', 10, 10, "unknown account"}};
  for (const auto& c : cases) {
    int before = Count(kRejection);
    Send(*c.link, Order(c.account, c.side, c.shares, c.price));
    ASSERT_TRUE(PumpUntil([&] { return Count(kRejection) == before + 1; })) << c.reason;
    auto* r = Last<MsgRspRejection>(kRejection);
    EXPECT_EQ(r->reason, c.reason);
    EXPECT_EQ(r->reasonSource, "nimbrel-sim");
  }
  Link("ACCT1", "wrong");
  ASSERT_EQ(Count(kLogonDenied), 1);
  EXPECT_EQ(Last<MsgRspLogonDenied>(kLogonDenied)->reason, "invalid password");
  Link("NOBODY");
  EXPECT_EQ(Last<MsgRspLogonDenied>(kLogonDenied)->reason, "unknown account");
}

TEST_F(ExecutorSimTest, WriteAccessMovesBetweenDevicesAndOrdersAreEchoed) {
  ServiceExecutor& first = Link("ACCT1");
  ServiceExecutor& second = Link("ACCT1");
  auto* accepted = Last<MsgRspLogonAccepted>(kLogonAccepted);
  // The last logon is the second link's: it gets number 2, while writing stays with link 1.
  EXPECT_EQ(accepted->linkId, 2);
  EXPECT_EQ(accepted->writeLinkId, 1);

  Send(second, Order("ACCT1", 'B', 10, 9.0));
  // The refusal and the echo come over two sockets: either may arrive first.
  ASSERT_TRUE(PumpUntil([&] { return Count(kRejection) == 1 && Count(kCreateOrder) == 1; }));
  EXPECT_EQ(Last<MsgRspRejection>(kRejection)->reason, "no write access");

  auto otq = MakeMessage<MsgReqWriteRequest>("ACCT1");
  Edit<MsgReqWriteRequest>(otq)->primaryAccount = "ACCT1";
  Edit<MsgReqWriteRequest>(otq)->linkId = 2;
  Send(second, otq);
  ASSERT_TRUE(PumpUntil([&] { return Count(kWriteRequestChange) == 2; }));  // to both links
  EXPECT_EQ(Last<MsgRspWriteRequestChange>(kWriteRequestChange)->linkId, 2);
  // The same order that was refused above now passes. One order from a link adds one echo and two
  // acknowledgements, so the echoes, with the one of the refused order, come to 2.
  Send(second, Order("ACCT1", 'B', 10, 9.0));
  ASSERT_TRUE(PumpUntil([&] { return Count(kOrderReceived) == 2 && Count(kCreateOrder) == 2; }));  // both links
  auto* echo = Last<MsgReqCreateOrder>(kCreateOrder);
  EXPECT_EQ(echo->shares, 10);
  EXPECT_EQ(echo->symbol, "IBM");

  // Another device of the account (scripted) enters an order: both links see it and its replies.
  std::string record;
  auto device = Order("ACCT1", 'S', 25, 10.50);
  // A number neither link has, so the echo can be told from those of the orders above.
  Edit<MsgReqCreateOrder>(device)->linkId = 9;
  ExecutorWire::WriteCreateOrder(*static_cast<const MsgReqCreateOrder*>(MessageOf(device)), false, record);
  sim_.DeviceOrder("ACCT1", record);
  // Neither link sent this order, so both get the echo as well as the acknowledgement: each count
  // rises by two, from 2 to 4.
  ASSERT_TRUE(PumpUntil([&] { return Count(kCreateOrder) == 4 && Count(kOrderReceived) == 4; }));
  EXPECT_EQ(Last<MsgReqCreateOrder>(kCreateOrder)->linkId, 9);
  EXPECT_EQ(Last<MsgReqCreateOrder>(kCreateOrder)->side, 'S');

  sim_.SetRefuseWriteMoves(true);
  auto back = MakeMessage<MsgReqWriteRequest>("ACCT1");
  Edit<MsgReqWriteRequest>(back)->linkId = 1;
  Send(first, back);
  ASSERT_TRUE(PumpUntil([&] { return Count(kWriteRequestReject) == 1; }));
  EXPECT_EQ(Last<MsgRspWriteRequestReject>(kWriteRequestReject)->reason, "held by another device");

  sim_.RemoteLogout("ACCT1");
  ASSERT_TRUE(PumpUntil([&] { return first.Details().IsRemotelyLoggedOff() && second.Details().IsRemotelyLoggedOff(); }));
}

TEST_F(ExecutorSimTest, StepModeHoldsRepliesAndLogoffCancels) {
  ServiceExecutor& s = Link("ACCT1", "pw", true);
  // Switched on only after Link, which waits for the reply to its logon.
  sim_.SetStepMode(true);
  Send(s, Order("ACCT1", 'B', 100, 9.0));
  // Step mode holds back the reply, not the work: the order already rests while the client has
  // heard nothing. The pump that follows gives a reply let out too early the chance to show.
  ASSERT_TRUE(PumpUntil([&] { return sim_.RestingOrders("IBM") == 1; }));
  PumpPending();
  EXPECT_EQ(Count(kOrderReceived), 0);
  EXPECT_EQ(sim_.ReleaseHeld(), 1);
  ASSERT_TRUE(PumpUntil([&] { return Count(kOrderReceived) == 1; }));
  sim_.SetStepMode(false);
  // The link asked for its orders to go at logoff: its connection ends, the order goes.
  s.Stop();
  ASSERT_TRUE(PumpUntil([&] { return sim_.RestingOrders("IBM") == 0; }));
  // The link is gone and can receive no cancel, so the ledger is the witness. The ten columns from
  // 72 hold the kind of record, as in the executor's other lines.
  EXPECT_EQ(ExecutorWire::Text(sim_.Ledger("ACCT1").back().line, 72, 10), "CANCELED");
}

}  // namespace

namespace {

using Fault = nbsim::ExecutorServer::Fault;

TEST(ExecutorScenarioTest, ScenarioTextIsReadWholeOrRefused) {
  struct Case {
    std::string text;
    bool ok;
  } cases[] = {
      {"# demo\naccount A1 pw noshort limit 1000\nliquidity IBM S 10.5 100\nfault overfill\npending-first\n", true},
      {"liquidity IBM S ten 100\n", false},
      {"fault nonsense\n", false},
      {"account\n", false},
      {"launch rockets\n", false},
      {"book IBM S ARCA 10.5 100\n", true},
      {"book IBM S ARCA ten 100\n", false},
  };
  for (const auto& c : cases) {
    // A new server for each text, so nothing read from one case can affect the next. It is never
    // started: reading a scenario needs no connection.
    nbsim::ExecutorServer sim;
    EXPECT_EQ(sim.LoadScenarioText(c.text), c.ok) << c.text;
  }
}

// A scenario's book lines go to the book the quote server shows, and orders routed to the
// venue fill on them.
TEST(ExecutorScenarioTest, BookLinesReachTheSharedBook) {
  nbsim::ExecutorServer sim;
  ASSERT_TRUE(sim.LoadScenarioText("book AAPL S ARCA 22.26 500\nbook AAPL B NSDQ 22.24 300\n"));
  auto book = sim.Book();
  // Fatal, because the next line reads the first element.
  ASSERT_EQ(book->Side("AAPL", 'S').size(), 1u);
  EXPECT_DOUBLE_EQ(book->Side("AAPL", 'S')[0].price, 22.26);
  // The flag is true for a buyer, who looks at the sell side, and false for a seller, who looks at
  // the bids.
  EXPECT_EQ(book->Available("AAPL", true, "ARCA", 22.26, false), 500);
  EXPECT_EQ(book->Available("AAPL", false, "NSDQ", 22.24, false), 300);
}

// Each fault is used up by the order that follows it: one left over would spoil the exact replies
// of the next case. Orders at 10.00 fill against the 100 shares offered there, which the cases do
// not exhaust; at 9.0 nothing matches, so tif 0 cancels at once and 99999 rests.
TEST_F(ExecutorSimTest, ScriptedFaultsReachTheClientAsWritten) {
  ServiceExecutor& s = Link("ACCT1");
  struct Case {
    Fault fault;
    char side;
    int32_t shares;
    double price;
    int32_t tif;
    std::vector<uint32_t> replies;  // the order's replies in arrival order
  } cases[] = {
      {Fault::kDuplicateSent, 'B', 10, 9.0, 99999, {kOrderReceived, kOrderReceived}},
      {Fault::kDuplicateExecuted, 'B', 10, 10.0, 99999, {kOrderReceived, kOrderExecuted, kOrderExecuted}},
      {Fault::kExecutedBeforeSent, 'B', 10, 10.0, 99999, {kOrderExecuted, kOrderReceived}},
      {Fault::kDuplicateCanceled, 'B', 10, 9.0, 0, {kOrderReceived, kCancel, kCancel}},
      {Fault::kFillAfterCancel, 'B', 10, 9.0, 0, {kOrderReceived, kCancel, kOrderExecuted}},
      {Fault::kOverfill, 'B', 10, 10.0, 99999, {kOrderReceived, kOrderExecuted, kOrderExecuted}},
  };
  for (const auto& c : cases) {
    // The recorder's whole list and not a count per type, since the order in which different types
    // arrive is what is tested.
    size_t before = recorder_->held.size();
    sim_.AddFault(c.fault);
    Send(s, Order("ACCT1", c.side, c.shares, c.price, c.tif));
    // At least, not exactly, as many: a surplus reply then fails in the comparison below, which
    // names what came, instead of running into the wait's time limit. The pump after it collects
    // such late replies.
    ASSERT_TRUE(PumpUntil([&] { return recorder_->held.size() >= before + c.replies.size(); }))
        << static_cast<int>(c.fault);
    PumpPending();
    std::vector<uint32_t> got;
    for (size_t i = before; i < recorder_->held.size(); ++i) got.push_back(MessageOf(recorder_->held[i])->type);
    EXPECT_EQ(got, c.replies) << static_cast<int>(c.fault);
  }
  // The overfill's last fill takes the order one share past its quantity.
  EXPECT_EQ(Last<MsgRspOrderExecuted>(kOrderExecuted)->shares, 1);

  // The connection goes right after an acknowledgement.
  sim_.AddFault(Fault::kDisconnectAfterSent);
  int lost = Count(kConnectionLost);
  Send(s, Order("ACCT1", 'B', 1, 9.0));
  ASSERT_TRUE(PumpUntil([&] { return Count(kConnectionLost) == lost + 1; }));
}

TEST_F(ExecutorSimTest, SequenceFaultsShowInTheMultiLinkColumns) {
  details_->multiLink = true;
  ServiceExecutor& s = Link("ACCT1");
  // Set before Link so that it holds for the logon, and again here so that it holds for the orders
  // whatever connecting did to it.
  details_->multiLink = true;
  auto seqOfLast = [&] { return Last<MsgRspOrderReceived>(kOrderReceived)->sequenceNo; };
  Send(s, Order("ACCT1", 'B', 1, 9.0));
  ASSERT_TRUE(PumpUntil([&] { return Count(kOrderReceived) == 1; }));
  int32_t first = seqOfLast();
  sim_.AddFault(Fault::kSequenceGap);
  Send(s, Order("ACCT1", 'B', 1, 9.0));
  ASSERT_TRUE(PumpUntil([&] { return Count(kOrderReceived) == 2; }));
  // Each of these orders rests and draws a single reply, so the next number would be first + 1;
  // the gap skips five. The regression then gives first + 5, one below the number just seen.
  EXPECT_EQ(seqOfLast(), first + 6);
  sim_.AddFault(Fault::kSequenceRegression);
  Send(s, Order("ACCT1", 'B', 1, 9.0));
  ASSERT_TRUE(PumpUntil([&] { return Count(kOrderReceived) == 3; }));
  EXPECT_EQ(seqOfLast(), first + 5);
  EXPECT_EQ(Last<MsgRspOrderReceived>(kOrderReceived)->linkId, 1);
}

// In multi-link mode every reply carries the account's sequence where the workstation reads
// it, so fills and kills follow the acknowledgements in one rising order.
TEST_F(ExecutorSimTest, MultiLinkRepliesCarryTheAccountsSequence) {
  details_->multiLink = true;
  ServiceExecutor& s = Link("ACCT1");
  details_->multiLink = true;
  Send(s, Order("ACCT1", 'B', 200, 10.05));  // two fills: 100 at 10.00, 100 at 10.05
  ASSERT_TRUE(PumpUntil([&] { return Count(kOrderExecuted) == 2; }));
  // Sent only after both fills have arrived, which fixes the expected order of the numbers. The
  // first order is then filled completely, so the halt kills this one alone.
  Send(s, Order("ACCT1", 'B', 100, 9.00));
  ASSERT_TRUE(PumpUntil([&] { return Count(kOrderReceived) == 2; }));
  sim_.Halt("IBM");
  ASSERT_TRUE(PumpUntil([&] { return Count(kKill) == 1; }));
  // Acknowledgements carry the sequence in sequenceNo, fills and kills in linkNumber. If the first
  // acknowledgement has n, the fills have n + 1 and n + 2, the second acknowledgement n + 3 and
  // the kill n + 4.
  const std::vector<int32_t> sequence = {
      recorder_->Nth<MsgRspOrderReceived>(kOrderReceived, 0)->sequenceNo,
      recorder_->Nth<MsgRspOrderExecuted>(kOrderExecuted, 0)->linkNumber,
      recorder_->Nth<MsgRspOrderExecuted>(kOrderExecuted, 1)->linkNumber,
      recorder_->Nth<MsgRspOrderReceived>(kOrderReceived, 1)->sequenceNo,
      Last<MsgRspKill>(kKill)->linkNumber};
  for (size_t i = 1; i < sequence.size(); ++i) EXPECT_EQ(sequence[i], sequence[i - 1] + 1) << i;
}

TEST_F(ExecutorSimTest, ComplexOrdersFillInRatioAndPendingComesFirst) {
  ServiceExecutor& s = Link("ACCT1");
  sim_.SetPendingFirst(true);
  // The whole order has a net price and a quantity of 5 but no symbol and no leg number; the legs
  // sent after it are tied to it by its reference number.
  auto whole = Order("ACCT1", 'B', 5, 1.25);
  Edit<MsgReqCreateOrder>(whole)->symbol.clear();
  Edit<MsgReqCreateOrder>(whole)->isComplex = true;
  int32_t ref = Edit<MsgReqCreateOrder>(whole)->referenceId;
  Send(s, whole);
  struct LegSpec {
    std::string symbol;
    char side;
    int32_t ratio;
    double price;
  } legs[] = {{"!IBM/250620C100", 'B', 1, 2.5}, {"IBM", 'S', 100, 170.0}, {"!IBM/250620P100", 'S', 1, 0}};
  int n = 0;
  for (const auto& l : legs) {
    // A leg's ratio travels as its share count. The third leg's price of 0 also marks it as a
    // market order.
    auto p = Order("ACCT1", l.side, l.ratio, l.price);
    auto* m = Edit<MsgReqCreateOrder>(p);
    m->symbol = l.symbol;
    if (l.symbol[0] == '!') {
      m->optionRoot = "IBM";
      m->strike = 100;
      // Midnight of the expiration day in the market's time zone, converted to UTC; the same day
      // as the 250620 in the symbol.
      m->expiration = ConvertTime(DaysFromCivil(2025, 6, 20) * kTicksPerDay, MarketTimeZone(), UtcTimeZone());
    }
    m->referenceId = ref;
    m->legNumber = ++n;
    m->isComplex = true;
    Send(s, p);
  }
  // One acknowledgement and one pending notice stand for the whole order; the legs draw no reply
  // of their own.
  ASSERT_TRUE(PumpUntil([&] { return Count(kOrderReceived) == 1 && Count(kOrderPending) == 1; }));
  EXPECT_EQ(MessageOf(recorder_->held[recorder_->held.size() - 2])->type, kOrderPending);
  // The legs have reached the executor (logon, whole order and two legs in its ledger).
  ASSERT_TRUE(PumpUntil([&] {
    int fromClient = 0;
    for (auto& e : sim_.Ledger("ACCT1")) fromClient += e.fromClient;
    // The logon, the whole order and the three legs. With no replies to the legs, the ledger is
    // the only place to see that they have arrived, and the fill below needs them.
    return fromClient == 5;
  }));
  // Fills 3 of the 5 units, with one execution per leg in leg order. Each leg gets 3 times its
  // ratio: 3 contracts, 300 shares, 3 contracts.
  ASSERT_TRUE(sim_.FillComplex("ACCT1", ref, 3));
  ASSERT_TRUE(PumpUntil([&] { return Count(kOrderExecuted) == 3; }));
  auto* first = recorder_->Nth<MsgRspOrderExecuted>(kOrderExecuted, 0);
  auto* second = recorder_->Nth<MsgRspOrderExecuted>(kOrderExecuted, 1);
  EXPECT_EQ(first->legNumber, 1);
  EXPECT_EQ(first->shares, 3);
  EXPECT_EQ(first->Symbol(), "!IBM/250620C100");
  EXPECT_EQ(first->openClose, 'O');
  EXPECT_EQ(second->legNumber, 2);
  EXPECT_EQ(second->shares, 300);
  EXPECT_EQ(second->side, 'S');
  // A sold leg with no price of its own and no bid still prints at a price the account books.
  auto* third = recorder_->Nth<MsgRspOrderExecuted>(kOrderExecuted, 2);
  EXPECT_EQ(third->legNumber, 3);
  EXPECT_DOUBLE_EQ(third->price, 0.01);
  // The legs have no order key of their own: their fills carry that of the whole order.
  EXPECT_EQ(first->orderKey, Last<MsgRspOrderReceived>(kOrderReceived)->orderKey);
  // A reference number no order of the account has is refused, not ignored.
  EXPECT_FALSE(sim_.FillComplex("ACCT1", ref + 100, 1));
}

}  // namespace
