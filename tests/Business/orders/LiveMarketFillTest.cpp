// One book: the simulator's moving market quotes the venue book the executor fills from. An
// order of ours that crosses takes the shown offer and prints; a resting bid fills when the
// walk's trades come down to it. Through the executor service over loopback.
#include <gtest/gtest.h>

#include "ExecutorTestSupport.h"
#include "sim/ExecutorServer.h"
#include "sim/LiveMarket.h"
#include "sim/ScenarioBook.h"

namespace NBPtr = nbrt::NBPtr;

using nborders::Order;
namespace ExecutorMessages = nborders::ExecutorMessages;

namespace InternalMessages = nbnet::InternalMessages;
using nbnet::MakeMessage;

namespace {

using namespace ordertest;
using namespace ExecutorMessages;
using namespace InternalMessages;

// Links three parties: the market moves the quotes in the simulator's book, the simulator fills
// orders from that same book, and the fill hook reports each such fill back to the market. Market
// steps happen only when a test calls Step, so the book holds still between steps.
class LiveMarketFillTest : public ExecutorFixture {
 protected:
  void SetUp() override {
    ExecutorFixture::SetUp();
    sim_.AddAccount("ACCT1", "pw", true, 1e7);
    nbsim::Universe u;
    u.stocks = {{"AAA", "NSDQ", 25.00, 1'000'000}};
    market_ = std::make_shared<nbsim::LiveMarket>(9, u, sim_.Book());
    market_->Listen(&sim_);
    // Without this hook a fill would never reach the market's prints and volume, which the first
    // test compares.
    sim_.SetBookFillHook([this](const std::string& symbol, bool buy, const std::string& venue, double price,
                                int32_t shares) { market_->Traded(symbol, venue, buy, price, shares); });
    // Listener, account and hook are in place before the simulator starts, so no connection can
    // arrive ahead of them. The returned port is the one the service connects to; zero means the
    // start failed.
    port_ = sim_.Start(0);
    ASSERT_NE(port_, 0);
    service_->Configure("127.0.0.1", port_, false, false);
    service_->Start();
    ASSERT_TRUE(PumpUntil([&] { return service_->IsConnected(); }));
    auto logon = MakeMessage<MsgReqLogon>("ACCT1");
    Edit<MsgReqLogon>(logon)->primaryAccount = "ACCT1";
    Edit<MsgReqLogon>(logon)->password = "pw";
    Post(logon);
    ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kLogonAccepted) == 1; }));
    for (int i = 0; i < 500; ++i) market_->Step();  // the walk under way
  }
  // Inside the fixture this name hides the Order type. The reference number goes up with each
  // call, so no two orders of a test share one.
  NBPtr::buffer_ptr Order(char side, int32_t shares, double price, const std::string& venue) {
    auto p = MsgReqCreateOrder::Make("ACCT1");
    auto* m = Edit<MsgReqCreateOrder>(p);
    m->symbol = "AAA";
    m->side = side;
    m->shares = shares;
    m->price = price;
    m->market = venue;
    m->timeInForce = 99999;
    m->referenceId = ++reference_;
    return p;
  }
  // Null until a fill is recorded; the tests wait for the count to reach one before they
  // dereference it.
  const MsgRspOrderExecuted* LastFill() {
    const int n = recorder_->Count(kOrderExecuted);
    return n ? recorder_->Nth<MsgRspOrderExecuted>(kOrderExecuted, n - 1) : nullptr;
  }

  nbsim::ExecutorServer sim_;
  std::shared_ptr<nbsim::LiveMarket> market_;
  uint16_t port_ = 0;
  int32_t reference_ = 0;
};

TEST_F(LiveMarketFillTest, AMarketableBuyTakesTheShownOfferAndPrints) {
  const std::vector<nbsim::ScenarioBook::Entry> offers = sim_.Book()->Side("AAA", 'S');
  ASSERT_FALSE(offers.empty());
  // A copy, because the fill changes the book and the expected values are needed afterwards.
  const nbsim::ScenarioBook::Entry shown = offers.front();
  const int64_t volume = market_->Level1("AAA").volume;

  // Buying exactly the shown size at the shown price lets one fill use up the whole offer.
  Post(Order('B', shown.shares, shown.price, shown.venue));
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kOrderExecuted) == 1; }));
  EXPECT_EQ(LastFill()->shares, shown.shares);
  EXPECT_DOUBLE_EQ(LastFill()->price, shown.price);
  // The offer left the book, and the market printed it.
  double price = 0;
  int32_t shares = 0;
  // The venue may already show another offer, so this fails only if the same price and size are
  // still there.
  EXPECT_FALSE(sim_.Book()->VenueQuote("AAA", 'S', shown.venue, price, shares) && price == shown.price &&
               shares == shown.shares);
  const auto prints = market_->Prints("AAA", 1);
  ASSERT_EQ(prints.size(), 1u);
  EXPECT_DOUBLE_EQ(prints[0].price, shown.price);
  EXPECT_EQ(prints[0].size, shown.shares);
  EXPECT_EQ(prints[0].market, shown.venue);
  EXPECT_EQ(market_->Level1("AAA").volume, volume + shown.shares);
  const auto trades = market_->TakeTrades();
  ASSERT_EQ(trades.size(), 1u);
  EXPECT_EQ(trades[0].prints.size(), 1u);
}

TEST_F(LiveMarketFillTest, ARestingBidFillsWhenTheWalkComesDownToIt) {
  double bid = 0;
  int32_t atBid = 0;
  ASSERT_TRUE(sim_.Book()->Best("AAA", 'B', bid, atBid));
  // Three cents under the best bid cannot trade at once: with a bid of 24.98 the limit is 24.95.
  const double limit = bid - 0.03;
  // To a venue that quotes nothing: the order rests with the executor.
  Post(Order('B', 100, limit, "NONE"));
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kOrderReceived) == 1; }));
  ASSERT_EQ(sim_.RestingOrders("AAA"), 1);
  EXPECT_EQ(recorder_->Count(kOrderExecuted), 0);

  int steps = 0;
  double lowest = bid;
  // The step limit turns a walk that never gets there into a failed assertion instead of an
  // endless loop.
  while (sim_.RestingOrders("AAA") > 0 && steps < 1'000'000) {
    // Only prints where the seller took are tracked, since those are the trades that come down to
    // a bid.
    for (const auto& p : market_->Step().prints)
      if (!p.buyerTook) lowest = std::min(lowest, p.price);
    ++steps;
  }
  ASSERT_EQ(sim_.RestingOrders("AAA"), 0) << "the walk never came down to the bid";
  // The small tolerance absorbs floating-point rounding in bid - 0.03.
  EXPECT_LE(lowest, limit + 1e-9) << "filled before a print reached the bid";
  ASSERT_TRUE(PumpUntil([&] { return recorder_->Count(kOrderExecuted) == 1; }));
  EXPECT_EQ(LastFill()->shares, 100);
  EXPECT_DOUBLE_EQ(LastFill()->price, limit);
}

}  // namespace
