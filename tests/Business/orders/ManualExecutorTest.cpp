// The in-process executor behind "TestMode" and "ManualExecutor": acknowledgements, fills,
// cancels, logons and write access, answered on the null stream.
#include <gtest/gtest.h>

#include "ExecutorTestSupport.h"

namespace NBPtr = nbrt::NBPtr;

using nborders::Order;
using nborders::OrderSettings;
namespace ExecutorMessages = nborders::ExecutorMessages;

namespace InternalMessages = nbnet::InternalMessages;
using nbnet::MakeMessage;

namespace {

using namespace ordertest;
using namespace ExecutorMessages;
using namespace InternalMessages;

// Switches the service to its in-process executor through the shared settings, so no simulator or
// socket is set up here. The settings are functions rather than values: manualCancel reads the
// fixture's flag when it is called, which lets a test flip the flag halfway through. That function
// captures the fixture, so the reset in the base TearDown must stay.
class ManualExecutorTest : public ExecutorFixture {
 protected:
  void SetUp() override {
    ExecutorFixture::SetUp();
    OrderSettings::Instance().testMode = [] { return true; };
    OrderSettings::Instance().manualExecutor = [] { return true; };
    OrderSettings::Instance().manualCancel = [this] { return manualCancel_; };
    // Replaces the timer hook with one that does nothing, so no timer armed through it fires
    // during a test.
    details_->armTimer = [](int64_t) {};
    service_->Configure("manualexecutor", 1, false, false);
    service_->Start();
    ASSERT_TRUE(PumpUntil([&] { return service_->IsConnected(); }));
    EXPECT_EQ(service_->GetHost(), "manualexecutor");
  }
  // Sends on the service's strand and runs what the answers queued.
  void Send(NBPtr::buffer_ptr p) {
    // The marker posted next goes on the same strand, behind the request. Once it has run, the
    // request has been handled, and PumpPending then delivers the answers. Checking the recorder
    // without this wait could miss them.
    Post(std::move(p));
    bool done = false;
    strand_->Post([&done] { done = true; });
    PumpUntil([&] { return done; });
    PumpPending();
  }
  NBPtr::buffer_ptr Order(int32_t linkId, int32_t ref, char side, int32_t shares, double price) {
    auto p = MsgReqCreateOrder::Make("ACCT1");
    auto* m = Edit<MsgReqCreateOrder>(p);
    m->symbol = "IBM";
    m->linkId = linkId;
    m->referenceId = ref;
    m->side = side;
    m->shares = shares;
    m->price = price;
    // A zero price stands for a market order. The bid of 9.9 and ask of 10.1 set below decide the
    // market fill prices and the liquidity codes that FillsAndCancels expects.
    m->isMarket = price == 0.0;
    m->bid = 9.9;
    m->ask = 10.1;
    return p;
  }
  // A manual fill names the order by the caller's reference, while both kinds of cancel use the
  // order key taken from the kOrderReceived answer.
  NBPtr::buffer_ptr Fill(int32_t ref, int32_t shares) {
    auto p = MakeMessage<MsgReqManualFill>("ACCT1");
    Edit<MsgReqManualFill>(p)->referenceId = ref;
    Edit<MsgReqManualFill>(p)->shares = shares;
    return p;
  }
  NBPtr::buffer_ptr Cancel(int32_t key, bool manual) {
    if (manual) {
      auto p = MakeMessage<MsgReqManualCancel>("ACCT1");
      Edit<MsgReqManualCancel>(p)->orderKey = key;
      return p;
    }
    auto p = MakeMessage<MsgReqCancelOrder>("ACCT1");
    Edit<MsgReqCancelOrder>(p)->orderKey = key;
    return p;
  }
  const MsgRspOrderExecuted* LastFill() {
    int n = recorder_->Count(kOrderExecuted);
    return n ? recorder_->Nth<MsgRspOrderExecuted>(kOrderExecuted, n - 1) : nullptr;
  }
  bool manualCancel_ = false;
};

// Follows write access for one account: link 0 has it at first, a write request moves it to link
// 3, and an order from the link without it is rejected.
TEST_F(ManualExecutorTest, LogonWriteAccessAndRejectionOfOtherLinks) {
  auto logon = MakeMessage<MsgReqLogon>("ACCT1");
  Edit<MsgReqLogon>(logon)->primaryAccount = "PRIME";
  Edit<MsgReqLogon>(logon)->linkId = 3;
  Send(logon);
  auto* accepted = recorder_->Nth<MsgRspLogonAccepted>(kLogonAccepted);
  ASSERT_TRUE(accepted);
  EXPECT_EQ(accepted->writeLinkId, 0);
  EXPECT_EQ(accepted->linkId, 3);
  EXPECT_EQ(accepted->account, "PRIME");
  EXPECT_EQ(accepted->linkAccount, "ACCT1");
  // The log label is the request's account, not the trader's primary one.
  EXPECT_EQ(details_->accountText, "ACCT1");

  // Link 3 has no write access yet; link 0 has it for an account no write request named.
  Send(Order(3, 1, 'B', 100, 10));
  auto* rejected = recorder_->Nth<MsgRspRejection>(kRejection);
  ASSERT_TRUE(rejected);
  EXPECT_EQ(rejected->reason, "manualexecutor no linkid");
  // The rejection carries the order's symbol in text and leaves its own symbol field empty.
  EXPECT_EQ(rejected->reasonSource, "manualexecutor");
  EXPECT_EQ(rejected->text, "IBM");
  EXPECT_EQ(rejected->symbol, "");
  EXPECT_EQ(recorder_->Count(kCreateOrder), 1);  // the echo
  Send(Order(0, 2, 'B', 100, 10));
  EXPECT_EQ(recorder_->Count(kOrderReceived), 1);

  auto otq = MakeMessage<MsgReqWriteRequest>("ACCT1");
  Edit<MsgReqWriteRequest>(otq)->linkId = 3;
  Send(otq);
  EXPECT_EQ(recorder_->Nth<MsgRspWriteRequestChange>(kWriteRequestChange)->linkId, 3);
  Send(Order(3, 3, 'B', 100, 10));
  EXPECT_EQ(recorder_->Count(kOrderReceived), 2);
  // Link 3 took the access over, so link 0, accepted earlier, now gets the second rejection.
  Send(Order(0, 4, 'B', 100, 10));
  EXPECT_EQ(recorder_->Count(kRejection), 2);

  Send(MakeMessage<MsgReqPing>());
  EXPECT_EQ(recorder_->Nth<MsgRspPing>(kPingReply)->kind, 'R');
}

TEST_F(ManualExecutorTest, FillsAndCancels) {
  struct Case {
    char side;
    double price;
    double fillPrice;
    // Market orders trade against the far side of the quote: a buy at the ask of 10.1, a sell at
    // the bid of 9.9.
    char liquidity;
  } markets[] = {{'B', 0, 10.1, 'R'}, {'S', 0, 9.9, 'R'}};
  int32_t ref = 0;
  for (const auto& c : markets) {
    Send(Order(0, ++ref, c.side, 100, c.price));
    // No manual fill is sent here; a market order fills by itself. Each order adds one fill and
    // ref starts at zero, so the fill count equals ref.
    PumpUntil([&] { return recorder_->Count(kOrderExecuted) == ref; });
    auto* sent = recorder_->Nth<MsgRspOrderReceived>(kOrderReceived, ref - 1);
    EXPECT_TRUE(sent->isMarket);
    auto* f = LastFill();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->shares, 100);
    EXPECT_DOUBLE_EQ(f->price, c.fillPrice);
    EXPECT_EQ(f->liquidity, c.liquidity);
    EXPECT_EQ(f->orderKey, sent->orderKey);
  }
  // The account's book remains after its orders are filled; at() would throw if it were missing.
  EXPECT_TRUE(details_->books.at("ACCT1").orders.empty());

  struct Limit {
    char side;
    double price;
    // 'R' is expected when the limit reaches the far quote and 'A' when it does not. A buy at 10.0
    // is under the ask of 10.1 and gets 'A'; at 10.1 it gets 'R'.
    char liquidity;
  } limits[] = {{'B', 10.0, 'A'}, {'B', 10.1, 'R'}, {'S', 10.0, 'A'}, {'S', 9.9, 'R'}};
  for (const auto& l : limits) {
    Send(Order(0, ++ref, l.side, 100, l.price));
    Send(Fill(ref, 30));  // part of it: the rest stays booked
    EXPECT_EQ(LastFill()->shares, 30);
    EXPECT_EQ(LastFill()->liquidity, l.liquidity) << l.side << l.price;
    EXPECT_EQ(details_->books.at("ACCT1").orders.count(ref), 1u);
    // Asks for 100 with 70 left: the fill is cut to the remainder and the finished order leaves
    // the book.
    Send(Fill(ref, 100));
    EXPECT_EQ(LastFill()->shares, 70);
    EXPECT_EQ(details_->books.at("ACCT1").orders.count(ref), 0u);
  }
  int fills = recorder_->Count(kOrderExecuted);
  Send(Fill(999, 10));  // not booked: nothing
  PumpPending();
  EXPECT_EQ(recorder_->Count(kOrderExecuted), fills);

  // A cancel request is echoed and cancels; with "ManualCancel" only a manual cancel does.
  Send(Order(0, ++ref, 'B', 100, 10));
  int32_t key = recorder_->Nth<MsgRspOrderReceived>(kOrderReceived, recorder_->Count(kOrderReceived) - 1)->orderKey;
  manualCancel_ = true;
  // The plain request is still echoed, but the order stays open, so the manual cancel after it has
  // something to cancel.
  Send(Cancel(key, false));
  EXPECT_EQ(recorder_->Count(kCancelOrder), 1);
  EXPECT_EQ(recorder_->Count(kCancel), 0);
  Send(Cancel(key, true));
  ASSERT_EQ(recorder_->Count(kCancel), 1);
  EXPECT_EQ(recorder_->Nth<MsgRspCancel>(kCancel)->orderKey, key);
  manualCancel_ = false;
  Send(Order(0, ++ref, 'B', 100, 10));
  key = recorder_->Nth<MsgRspOrderReceived>(kOrderReceived, recorder_->Count(kOrderReceived) - 1)->orderKey;
  Send(Cancel(key, false));
  EXPECT_EQ(recorder_->Count(kCancel), 2);
}

// Keys used to be link x 10000 + reference + 10000: link 0 reference 10000 met link 1
// reference 0. Every order now has a key of its own; legs share their parent's.
TEST_F(ManualExecutorTest, OrderKeysAreUnique) {
  auto otq = MakeMessage<MsgReqWriteRequest>("ACCT1");
  Send(otq);  // link 0 holds write access
  // By the old formula this key would be 0 + 10000 + 10000 = 20000, and the link 1 order below
  // would get 10000 + 0 + 10000 = 20000 as well.
  Send(Order(0, 10000, 'B', 100, 10));
  // Writing the table directly moves write access to the next order's link without sending another
  // write request.
  details_->accountLinks["ACCT1"] = 1;
  Send(Order(1, 0, 'B', 100, 10));
  // 214749 x 10000 is 2147490000, already above the 32-bit maximum of 2147483647.
  details_->accountLinks["ACCT1"] = 214749;  // would overflow the old formula
  Send(Order(214749, 5, 'B', 100, 10));
  ASSERT_EQ(recorder_->Count(kOrderReceived), 3);
  int32_t k0 = recorder_->Nth<MsgRspOrderReceived>(kOrderReceived, 0)->orderKey;
  int32_t k1 = recorder_->Nth<MsgRspOrderReceived>(kOrderReceived, 1)->orderKey;
  int32_t k2 = recorder_->Nth<MsgRspOrderReceived>(kOrderReceived, 2)->orderKey;
  EXPECT_NE(k0, k1);
  EXPECT_NE(k1, k2);
  EXPECT_GT(k2, 0);

  // A complex order: the whole (no symbol) and two legs filled in ratio.
  details_->accountLinks["ACCT1"] = 0;
  auto whole = Order(0, 77, 'B', 5, 1.0);
  Edit<MsgReqCreateOrder>(whole)->symbol.clear();
  Edit<MsgReqCreateOrder>(whole)->isComplex = true;
  // Builds a leg under the whole's reference 77, which ties them together. Its shares field
  // carries the ratio, not a share count.
  auto leg = [&](int32_t n, int32_t ratio) {
    auto p = Order(0, 77, n == 1 ? 'B' : 'S', ratio, 1.0);
    Edit<MsgReqCreateOrder>(p)->legNumber = n;
    Edit<MsgReqCreateOrder>(p)->isComplex = true;
    return p;
  };
  // The legs go ahead of the whole on the same strand, so Send's wait covers all three requests.
  Post(leg(1, 1));
  Post(leg(2, 2));
  Send(whole);
  // A reference into the book: the fill below erases this order, so it must not be used after
  // that.
  auto& booked = details_->books.at("ACCT1").orders.at(77);
  ASSERT_EQ(booked.entries.size(), 3u);
  // The entries are indexed by leg number. The whole is for 5, so leg 1 at ratio 1 has 5 remaining
  // and leg 2 at ratio 2 has 10.
  EXPECT_EQ(booked.entries[1].remaining, 5);
  EXPECT_EQ(booked.entries[2].remaining, 10);
  int fills = recorder_->Count(kOrderExecuted);
  // The quantity counts units of the whole, so 5 finishes both legs. Leg 2 is reported last, with
  // 10 shares.
  Send(Fill(77, 5));
  EXPECT_EQ(recorder_->Count(kOrderExecuted), fills + 2);  // one per leg, none for the whole
  EXPECT_EQ(LastFill()->shares, 10);
  EXPECT_EQ(LastFill()->legNumber, 2);
  EXPECT_EQ(details_->books.at("ACCT1").orders.count(77), 0u);
}

// The after-send hook writes "timeorder" for requests made by MsgReqCreateOrder::Make.
TEST_F(ManualExecutorTest, TimeOrderProbe) {
  log_.lines.clear();
  Send(Order(0, 1, 'B', 100, 10));
  EXPECT_EQ(log_.Count("timeorder|0."), 1);
  auto unstamped = MakeMessage<MsgReqCreateOrder>("ACCT1");
  Edit<MsgReqCreateOrder>(unstamped)->symbol = "IBM";
  Edit<MsgReqCreateOrder>(unstamped)->shares = 1;
  Edit<MsgReqCreateOrder>(unstamped)->price = 1;
  Send(unstamped);
  // The shorter pattern also matches the first order's line, so a count still at one shows that
  // the unstamped request added none.
  EXPECT_EQ(log_.Count("timeorder|"), 1);
}

}  // namespace
