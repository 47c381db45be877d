// The simulated executor as a broker in the moving market, over loopback, spoken to with the
// workstation's own records: stops held until the walk trades through them (trailing ones
// following it), cancels of held stops, orders held through a halt and the closed hours,
// option and complex orders filled inside the books, a connection that does not read dropped
// at its bound, the logoff's cancels told before the connection closes, and the trader's
// accounts logged off one at a time over one connection. The test thread steps the walk;
// every wait ends on what it waits for.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio.hpp>

#include "Business/orders/ExecutorMessages.h"
#include "Business/orders/ExecutorWire.h"
#include "net/EasternTime.h"
#include "runtime/TimeInForce.h"
#include "sim/ExecutorServer.h"
#include "sim/LiveMarket.h"
#include "sim/OptionSeries.h"
#include "sim/ScenarioBook.h"
#include "tests/sim/BlockingClient.h"
#include "tests/sim/SimChild.h"

using nborders::Order;
namespace ExecutorMessages = nborders::ExecutorMessages;
namespace ExecutorWire = nborders::ExecutorWire;

using nbrt::kTicksPerDay;
using nbrt::kTifDay;
using nbrt::kTifGoodTillCanceled;

namespace executormarket {
namespace {

namespace asio = boost::asio;
namespace W = ExecutorWire;
using ExecutorMessages::MsgReqCreateOrder;

constexpr int kMostSteps = 2'000'000;

// One reply line of the executor, with the fields the workstation's codec reads.
struct Reply {
  std::string line;
  std::string Word() const { return W::TextTrimmed(line, 72, 10); }
  int32_t Key() const { return W::Number(line, 0, 10); }
  int32_t Shares() const { return W::Number(line, 32, 9); }
  double Price() const { return W::Price(line, 42, 20); }
  // An execution's whole symbol (an option's or a leg's), else the first six characters.
  std::string Symbol() const { return line.size() > 147 ? W::TextTrimmed(line, 113, 35) : W::Text(line, 26, 6); }
  int32_t Leg() const { return W::Number(line, 82, 5); }
};

// An order as the order ticket fills its record.
struct Ticket {
  std::string account = "ACCT1";
  std::string symbol;
  char side = 'B';
  int32_t shares = 100;
  double price = 0;
  std::string route;
  int32_t reference = 0;
  std::string typeLetters;
  char typeCode = 0;
  double typePrice = 0, typePrice2 = 0;
  int32_t timeInForce = kTifDay;
  bool complex = false;
  int32_t leg = 0;
  const nbsim::OptionSeries* options = nullptr;  // an option's terms go in its option block
};

std::string Record(const Ticket& t) {
  MsgReqCreateOrder m(t.account);
  m.symbol = t.symbol;
  m.side = t.side;
  m.shares = t.shares;
  m.price = t.price;
  m.isMarket = t.price == 0;
  m.market = t.route;
  m.contra = t.complex ? t.route : std::string();
  m.timeInForce = t.timeInForce;
  m.referenceId = t.reference;
  m.linkAccount = t.account;
  m.typeLetters = t.typeLetters;
  m.typeCode = t.typeCode;
  m.hasTypeBlock = t.typeCode != 0;
  m.typePrice = t.typePrice;
  m.typePrice2 = t.typePrice2;
  m.isComplex = t.complex;
  m.legNumber = t.leg;
  if (t.options) {
    const nbsim::OptionContract& c = *t.options->Find(t.symbol);
    m.optionRoot = c.underlier;
    m.expiration = nbnet::EasternToUtc(nbnet::DaysFromCivil(c.expiry / 10000, static_cast<unsigned>(c.expiry / 100 % 100),
                                                            static_cast<unsigned>(c.expiry % 100)) *
                                       kTicksPerDay);
    m.strike = c.strike;
    m.putCall = c.right;
  }
  std::string out;
  W::WriteCreateOrder(m, false, out);
  return out + "\r\n";
}

Ticket Order(const std::string& symbol, char side, int32_t shares, double price, const std::string& route,
             int32_t reference) {
  Ticket t;
  t.symbol = symbol;
  t.side = side;
  t.shares = shares;
  t.price = price;
  t.route = route;
  t.reference = reference;
  return t;
}

Ticket OptionOrder(const nbsim::OptionSeries& series, const std::string& option, char side, int32_t shares,
                   double price, int32_t reference) {
  Ticket t = Order(option, side, shares, price, "CITI", reference);
  t.options = &series;
  return t;
}

// A stop, stop limit or trailing stop as the ticket and the commands send one: route, tags
// and the order-type block.
Ticket StopOrder(char kind, char side, double stop, double second, int32_t reference) {
  Ticket t = Order("AAA", side, 100, kind == 'T' ? 0 : stop, kind == 'T' ? "TSTP" : "STOP", reference);
  if (kind == 'T') {
    t.typeLetters = "[TRX][X]";
    t.typeCode = 'R';
    t.typePrice2 = second;  // the trailing amount
  } else if (kind == 'L') {
    t.typeLetters = "[X][LX]";
    t.typeCode = '4';
    t.typePrice = second;  // the limit
  } else {
    t.typeLetters = "[X]";
    t.typeCode = '3';
  }
  return t;
}

// A link of the account as the workstation's executor connection writes its records.
struct Link : simtest::BlockingClient {
  using BlockingClient::BlockingClient;
  std::string pending;
  bool closed = false;
  std::string account;

  bool LogOn(uint16_t port, const std::string& name, bool autoCancel = false, const std::string& password = "pw") {
    account = name;
    if (!Connect(port)) return false;
    ExecutorMessages::MsgReqLogon m(name);
    m.primaryAccount = name;
    m.password = password;
    m.deviceId = "TEST";
    m.autoCancelAtLogoff = autoCancel;
    std::string out;
    W::WriteLogon(m, "1.0", out);
    return Write(out + "\r\n") && Next("LOGON+").has_value();
  }
  // Another account the trader trades, logged on over the same connection with the trader as
  // its primary account and a link of its own.
  bool AlsoLogOn(const std::string& name, int32_t linkId, bool autoCancel = false, const std::string& password = "pw") {
    ExecutorMessages::MsgReqLogon m(name);
    m.primaryAccount = account;
    m.password = password;
    m.deviceId = "TEST";
    m.linkId = linkId;
    m.autoCancelAtLogoff = autoCancel;
    std::string out;
    W::WriteLogon(m, "1.0", out);
    return Write(out + "\r\n") && Next("LOGON+").has_value();
  }
  bool Send(const Ticket& t) { return Write(Record(t)); }
  bool Cancel(int32_t key) {
    ExecutorMessages::MsgReqCancelOrder m(key, account, account, 0, 0);
    std::string out;
    return W::WriteCancelOrder(m, out) && Write(out + "\r\n");
  }
  bool LogOff() { return LogOff(account); }
  bool LogOff(const std::string& name) {
    ExecutorMessages::MsgReqLogoff m(name);
    m.primaryAccount = account;
    m.account = name;
    std::string out;
    W::WriteLogoff(m, out);
    return Write(out + "\r\n");
  }
  // The next reply line, or none once the connection ends or stays silent for ten seconds.
  std::optional<Reply> Line() {
    for (;;) {
      if (const size_t end = pending.find("\r\n"); end != std::string::npos) {
        Reply r{pending.substr(0, end)};
        pending.erase(0, end + 2);
        return r;
      }
      char buf[65536];
      boost::system::error_code ec;
      const size_t n = ReadSome(buf, sizeof buf, ec);
      if (ec) {
        closed = ec == asio::error::eof || ec == asio::error::connection_reset;
        return std::nullopt;
      }
      pending.append(buf, n);
    }
  }
  // The next reply of that word; the others before it are kept in `seen`.
  std::optional<Reply> Next(const std::string& word) {
    for (std::optional<Reply> r; (r = Line());) {
      if (r->Word() == word) return r;
      seen.push_back(*r);
    }
    return std::nullopt;
  }
  std::vector<Reply> seen;
};

class ExecutorMarketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim_.AddAccount("ACCT1", "pw", true, 1e9);
    nbsim::Universe u;
    u.stocks = {{"AAA", "NSDQ", 25.00, 1'000'000}};
    u.optionUnderliers = {"AAA"};
    market_ = std::make_shared<nbsim::LiveMarket>(9, u, sim_.Book());
    market_->Listen(&sim_);
    sim_.SetBookFillHook([this](const std::string& symbol, bool buy, const std::string& venue, double price,
                                int32_t shares) { market_->Traded(symbol, venue, buy, price, shares); });
    port_ = sim_.Start(0);
    ASSERT_NE(port_, 0);
    ASSERT_TRUE(link_.LogOn(port_, "ACCT1"));
    Walk(500);
  }
  // Steps the walk; the highest and lowest prints that reached the executor since Reset.
  void Walk(int steps) {
    for (int i = 0; i < steps; ++i) Step();
  }
  nbsim::LiveMarket::Tick Step() {
    nbsim::LiveMarket::Tick tick = market_->Step();
    for (const auto& p : tick.prints)
      if (!p.block) {
        printed_.push_back(p.price);
        lastPrint_ = p.price;
      }
    return tick;
  }
  double Best(char side) {
    double price = 0;
    int32_t shares = 0;
    sim_.Book()->Best("AAA", side, price, shares);
    return price;
  }
  // Sends the order and waits for its acknowledgement; its key.
  int32_t Sent(const Ticket& m) {
    if (!link_.Send(m)) return 0;
    const std::optional<Reply> sent = link_.Next("SENT");
    return sent ? sent->Key() : 0;
  }
  // Steps the walk until pred holds (false after `most` steps).
  bool WalkUntil(const std::function<bool()>& pred, int most = kMostSteps) {
    for (int i = 0; i < most; ++i) {
      if (pred()) return true;
      Step();
    }
    return pred();
  }
  int32_t reference_ = 0;
  nbsim::ExecutorServer sim_;
  std::shared_ptr<nbsim::LiveMarket> market_;
  uint16_t port_ = 0;
  Link link_;
  std::vector<double> printed_;
  double lastPrint_ = 0;  // the walk's, as the executor heard it
};

// A stop is held until the walk trades at or through it, then goes to the market; a stop
// limit becomes a limit at its limit; a trailing stop keeps its amount behind the best print
// since it came.
TEST_F(ExecutorMarketTest, AHeldStopFillsOnlyAfterTheWalkTradesThroughIt) {
  const struct {
    const char* name;
    char kind;  // 'S' stop, 'L' stop limit, 'T' trailing stop
    char side;
    double offset;  // the stop from the inside (the trailing amount for 'T')
  } cases[] = {
      {"buy stop above the ask", 'S', 'B', 0.25},
      {"sell stop below the bid", 'S', 'S', -0.25},
      {"buy stop limit above the ask", 'L', 'B', 0.15},
      {"sell trailing stop", 'T', 'S', 0.10},
      {"buy trailing stop", 'T', 'B', 0.10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool buy = c.side == 'B';
    const double inside = Best(buy ? 'S' : 'B');
    const double stop = c.kind == 'T' ? 0 : std::round((inside + c.offset) * 100) / 100;
    const double limit = stop + 0.05;
    printed_.clear();
    const double start = lastPrint_;
    const int32_t key = Sent(StopOrder(c.kind, c.side, stop, c.kind == 'L' ? limit : c.offset, ++reference_));
    ASSERT_NE(key, 0);
    EXPECT_EQ(sim_.WaitingOrders("AAA"), 1) << "the stop is held";
    ASSERT_TRUE(WalkUntil([&] { return sim_.RestingOrders("AAA") == 0; })) << "never filled";
    const std::optional<Reply> fill = link_.Next("EXECUTED");
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->Key(), key);
    EXPECT_EQ(fill->Shares(), 100);
    // Where the stop stood when it fired: its price, or the trailing amount behind the best
    // print since it came (its start the last print before).
    double trigger = stop, best = start;
    size_t fired = printed_.size();
    for (size_t i = 0; i < printed_.size() && fired == printed_.size(); ++i) {
      const double p = printed_[i];
      if (c.kind == 'T') {
        best = buy ? std::min(best, p) : std::max(best, p);
        trigger = buy ? best + c.offset : best - c.offset;
      }
      if (buy ? p >= trigger - 1e-9 : p <= trigger + 1e-9) fired = i;
    }
    ASSERT_LT(fired, printed_.size()) << "filled before a print reached the stop";
    // At the market: around the trigger, not at a price the market never showed.
    EXPECT_NEAR(fill->Price(), trigger, 0.10);
    if (c.kind == 'L') {
      EXPECT_LE(fill->Price(), limit + 1e-9) << "a stop limit fills at its limit or better";
    }
    Walk(200);
  }
}

// A held stop is cancelled as any order is, and the new one that replaces it works.
TEST_F(ExecutorMarketTest, AHeldStopIsCancelledAndReplaced) {
  const double ask = Best('S');
  const int32_t far = Sent(StopOrder('S', 'B', std::round((ask + 5) * 100) / 100, 0, ++reference_));
  ASSERT_NE(far, 0);
  ASSERT_TRUE(link_.Cancel(far));
  const std::optional<Reply> canceled = link_.Next("CANCELED");
  ASSERT_TRUE(canceled);
  EXPECT_EQ(canceled->Key(), far);
  const int32_t near = Sent(StopOrder('S', 'B', std::round((Best('S') + 0.05) * 100) / 100, 0, ++reference_));
  ASSERT_NE(near, 0);
  ASSERT_TRUE(WalkUntil([&] { return sim_.RestingOrders("AAA") == 0; }));
  const std::optional<Reply> fill = link_.Next("EXECUTED");
  ASSERT_TRUE(fill);
  EXPECT_EQ(fill->Key(), near) << "only the replacing stop fills";
}

// While the stock is halted a marketable order is acknowledged and held, and no print fills
// anything; at the resume it meets the book.
TEST_F(ExecutorMarketTest, AHaltedSymbolFillsNothingUntilItsResume) {
  market_->SetHalted("AAA", true);
  const double ask = Best('S');
  const int32_t key = Sent(Order("AAA", 'B', 100, ask + 0.10, "NSDQ", ++reference_));
  ASSERT_NE(key, 0);
  EXPECT_EQ(sim_.WaitingOrders("AAA"), 1);
  const int32_t resting = Sent(Order("AAA", 'S', 100, ask + 1.00, "NONE", ++reference_));
  ASSERT_NE(resting, 0);
  EXPECT_EQ(sim_.MarketTrade("AAA", true, ask + 2.00, 100), 0) << "a print during the halt fills nothing";
  Walk(5000);
  EXPECT_EQ(Best('S'), ask) << "the halted stock stood still";
  EXPECT_EQ(sim_.RestingOrders("AAA"), 2);
  market_->SetHalted("AAA", false);
  const std::optional<Reply> fill = link_.Next("EXECUTED");
  ASSERT_TRUE(fill);
  EXPECT_EQ(fill->Key(), key);
  EXPECT_LE(fill->Price(), ask + 0.10 + 1e-9);
  EXPECT_EQ(sim_.WaitingOrders("AAA"), 0);
}

// In the closed hours the walk stands and orders are held; at four in the morning it trades
// again and the held order meets the book.
TEST(ExecutorHoursTest, OrdersWaitForTheOpenAndTheWalkStandsMeanwhile) {
  nbsim::ExecutorServer sim;
  sim.AddAccount("ACCT1", "pw", true, 1e9);
  nbsim::Universe u;
  u.stocks = {{"AAA", "NSDQ", 25.00, 1'000'000}};
  auto market = std::make_shared<nbsim::LiveMarket>(4, u, sim.Book());
  market->Listen(&sim);
  // 21:00 on some day.
  std::atomic<int64_t> now{nbnet::EasternToUtc(20'000 * kTicksPerDay) + 21LL * 3600 * 10'000'000};
  market->SetClock([&] { return now.load(); });
  EXPECT_EQ(market->Phase(), 'D');
  const uint16_t port = sim.Start(0);
  ASSERT_NE(port, 0);
  Link link;
  ASSERT_TRUE(link.LogOn(port, "ACCT1"));
  const int64_t volume = market->Level1("AAA").volume;
  for (int i = 0; i < 2000; ++i) market->Step();
  EXPECT_EQ(market->Level1("AAA").volume, volume) << "the walk traded in the closed hours";
  double ask = 0;
  int32_t shares = 0;
  ASSERT_TRUE(sim.Book()->Best("AAA", 'S', ask, shares));
  const std::string venue = sim.Book()->Side("AAA", 'S').front().venue;
  ASSERT_TRUE(link.Send(Order("AAA", 'B', 100, ask, venue, 1)));
  ASSERT_TRUE(link.Next("SENT"));
  EXPECT_EQ(sim.WaitingOrders("AAA"), 1);
  now += 7LL * 3600 * 10'000'000;  // 04:00
  market->Step();
  EXPECT_EQ(market->Phase(), 'J');
  const std::optional<Reply> fill = link.Next("EXECUTED");
  ASSERT_TRUE(fill);
  EXPECT_EQ(fill->Price(), ask) << "the held order met the book as it stood at the open";
}

// An option order fills against the exchanges' quotes whatever its route, inside the book;
// a bid below the offers rests until the book comes down to it. A two-leg spread fills leg by
// leg at the books once its net price is reached, even with a leg named by the strike's short
// form.
TEST_F(ExecutorMarketTest, OptionAndComplexOrdersFillInsideTheBooks) {
  auto series = std::make_shared<nbsim::OptionSeries>(9, std::vector<std::pair<std::string, double>>{{"AAA", 25.00}},
                                                      20'000);
  market_->ListOptions(series);
  Walk(50);
  // The calls of the farthest expiry, whose strikes away from the money are bid too.
  const std::vector<std::string> chain = series->Chain("AAA");
  std::vector<std::string> calls;
  for (const std::string& s : chain)
    if (series->Find(s)->right == 'C' && series->Find(s)->expiry == series->Find(chain.back())->expiry)
      calls.push_back(s);
  ASSERT_GE(calls.size(), 6u);
  const std::string call = calls[calls.size() / 2], higher = calls[calls.size() / 2 + 1];
  auto best = [&](const std::string& option, char side) {
    double price = 0;
    int32_t shares = 0;
    return sim_.Book()->Best(option, side, price, shares) ? price : 0.0;
  };
  // At the ask, to the trader's default option route.
  const double bid = best(call, 'B'), ask = best(call, 'S');
  ASSERT_GT(bid, 0);
  ASSERT_LT(bid, ask);
  ASSERT_NE(Sent(OptionOrder(*series, call, 'B', 2, ask, ++reference_)), 0);
  std::optional<Reply> fill = link_.Next("EXECUTED");
  ASSERT_TRUE(fill);
  EXPECT_EQ(fill->Symbol(), call);
  EXPECT_EQ(fill->Shares(), 2);
  EXPECT_GE(fill->Price(), bid);
  EXPECT_LE(fill->Price(), ask);

  // A bid a tick under the offers rests, and fills once the book's offer comes down to it.
  const double under = std::round((best(call, 'S') - 0.01) * 100) / 100;
  const int32_t resting = Sent(OptionOrder(*series, call, 'B', 1, under, ++reference_));
  ASSERT_NE(resting, 0);
  EXPECT_EQ(sim_.RestingOrders(call), 1);
  ASSERT_TRUE(WalkUntil([&] { return sim_.RestingOrders(call) == 0; }, 50'000));
  fill = link_.Next("EXECUTED");
  ASSERT_TRUE(fill);
  EXPECT_EQ(fill->Key(), resting);
  EXPECT_LE(fill->Price(), under + 1e-9);

  // A call spread: buy the call, sell the next strike's, paying a little more than the books ask.
  ASSERT_GT(best(higher, 'B'), 0);
  const double debit = best(call, 'S') - best(higher, 'B');
  Ticket whole = Order("", 'B', 3, std::round((debit + 0.05) * 100) / 100, "CITI", ++reference_);
  whole.complex = true;
  std::string shortForm = higher;
  while (shortForm.back() == '0') shortForm.pop_back();
  if (shortForm.back() == '.') shortForm.pop_back();
  std::string batch = Record(whole);
  const std::pair<std::string, char> legs[] = {{call, 'B'}, {shortForm, 'S'}};
  for (size_t i = 0; i < std::size(legs); ++i) {
    Ticket leg = OptionOrder(*series, legs[i].first, legs[i].second, 1, 0, reference_);
    leg.complex = true;
    leg.leg = static_cast<int32_t>(i + 1);
    batch += Record(leg);
  }
  const double callAsk = best(call, 'S'), higherBid = best(higher, 'B');
  ASSERT_TRUE(link_.Write(batch));
  ASSERT_TRUE(link_.Next("SENT"));
  std::vector<Reply> legFills;
  while (legFills.size() < 2) {
    fill = link_.Next("EXECUTED");
    ASSERT_TRUE(fill) << "the spread did not fill";
    legFills.push_back(*fill);
  }
  std::sort(legFills.begin(), legFills.end(), [](const Reply& a, const Reply& b) { return a.Leg() < b.Leg(); });
  EXPECT_EQ(legFills[0].Symbol(), call);
  EXPECT_EQ(legFills[0].Shares(), 3);
  EXPECT_DOUBLE_EQ(legFills[0].Price(), callAsk);
  EXPECT_EQ(legFills[1].Symbol(), shortForm);
  EXPECT_EQ(legFills[1].Shares(), 3);
  EXPECT_DOUBLE_EQ(legFills[1].Price(), higherBid);
  EXPECT_LE(legFills[0].Price() - legFills[1].Price(), whole.price + 1e-9);
}

// A connection that does not read costs the server no more than its bound: it is dropped as a
// lost one, and a connection that reads goes on.
TEST(ExecutorLoadTest, AConnectionThatDoesNotReadIsDroppedAtItsBound) {
  nbsim::ExecutorServer sim;
  sim.AddAccount("ACCT1", "pw", true, 1e9);
  sim.SetMaxQueuedBytes(256u << 10);
  const uint16_t port = sim.Start(0);
  ASSERT_NE(port, 0);
  Link reader, deaf(4096);
  ASSERT_TRUE(reader.LogOn(port, "ACCT1"));
  ASSERT_TRUE(deaf.LogOn(port, "ACCT1"));
  const std::string ping(8192, 'x');
  int sent = 0;
  for (; sent < 4000 && sim.DroppedConnections() == 0; ++sent) {
    sim.SendRaw(ping + "\r\n");
    // The reader keeps up.
    ASSERT_TRUE(reader.Line());
  }
  EXPECT_EQ(sim.DroppedConnections(), 1) << "after " << sent << " writes";
  ASSERT_TRUE(sim.WaitUntil([&] { return sim.Connections() == 1; }));
  while (deaf.Line()) {
  }
  EXPECT_TRUE(deaf.closed);
  sim.SendRaw(ping + "\r\n");
  EXPECT_TRUE(reader.Line());
}

// A device that logs off with its orders to go at logoff hears their cancels before the
// connection closes; its good-till-cancelled order stays.
TEST(ExecutorLogoffTest, TheLogoffsCancelsAreToldOnItsConnection) {
  nbsim::ExecutorServer sim;
  sim.AddAccount("ACCT1", "pw", true, 1e9);
  const uint16_t port = sim.Start(0);
  ASSERT_NE(port, 0);
  Link link;
  ASSERT_TRUE(link.LogOn(port, "ACCT1", true));
  ASSERT_TRUE(link.Send(Order("IBM", 'B', 100, 9.00, "NSDQ", 1)));
  const std::optional<Reply> day = link.Next("SENT");
  ASSERT_TRUE(day);
  Ticket gtc = Order("IBM", 'B', 100, 8.00, "NSDQ", 2);
  gtc.timeInForce = kTifGoodTillCanceled;
  ASSERT_TRUE(link.Send(gtc));
  ASSERT_TRUE(link.Next("SENT"));
  ASSERT_TRUE(link.LogOff());
  const std::optional<Reply> canceled = link.Next("CANCELED");
  ASSERT_TRUE(canceled) << "the cancel was not told";
  EXPECT_EQ(canceled->Key(), day->Key());
  EXPECT_FALSE(link.Line());
  EXPECT_TRUE(link.closed);
  EXPECT_EQ(sim.RestingOrders("IBM"), 1);
}

// One connection carries the logons of the trader's accounts, each on its own link: the second
// account's logoff cancels its orders that go with it and leaves the connection to the trader,
// whose orders are still taken; the last logoff closes the connection.
TEST(ExecutorLogoffTest, OneAccountsLogoffLeavesTheConnectionToTheOthers) {
  nbsim::ExecutorServer sim;
  sim.AddAccount("ACCT1", "pw", true, 1e9);
  sim.AddAccount("ACCT2", "pw", true, 1e9);
  const uint16_t port = sim.Start(0);
  ASSERT_NE(port, 0);
  Link link;
  ASSERT_TRUE(link.LogOn(port, "ACCT1", true));
  ASSERT_TRUE(link.AlsoLogOn("ACCT2", 2, true));
  EXPECT_EQ(sim.Connections(), 1);
  auto sent = [&](const std::string& account, double price, int32_t reference) {
    Ticket t = Order("IBM", 'B', 100, price, "NSDQ", reference);
    t.account = account;
    std::optional<Reply> r;
    if (link.Send(t)) r = link.Next("SENT");
    return r ? r->Key() : 0;
  };
  const int32_t first = sent("ACCT1", 9.00, 1), second = sent("ACCT2", 8.00, 2);
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);

  ASSERT_TRUE(link.LogOff("ACCT2"));
  const std::optional<Reply> canceled = link.Next("CANCELED");
  ASSERT_TRUE(canceled) << "the cancel was not told";
  EXPECT_EQ(canceled->Key(), second);
  EXPECT_NE(sent("ACCT1", 7.00, 3), 0) << "the trader's logon went with the other account's";
  EXPECT_EQ(sim.RestingOrders("IBM"), 2);
  EXPECT_EQ(sim.Connections(), 1);

  ASSERT_TRUE(link.LogOff("ACCT1"));
  while (link.Line()) {
  }
  EXPECT_TRUE(link.closed);
  EXPECT_EQ(sim.RestingOrders("IBM"), 0);
}

// The simulator as scripts/run starts it, its session ten minutes into the open at sixty
// times real speed: after "halt AAPL" a marketable AAPL order is acknowledged and held, and it
// fills only once the halt has ended, as the quote server's market status then says.
TEST(ExecutorProcessTest, AfterHaltAnOrderFillsOnlyOnceTheSymbolResumes) {
  simtest::SimChild sim({"--config-port", "0", "--executor-port", "0", "--quote-port", "0", "--session-clock",
                         "09:40,60"});
  ASSERT_NE(sim.Port("executor"), 0);
  ASSERT_NE(sim.Port("quote"), 0);
  ASSERT_EQ(sim.Tell("halt AAPL", "halted"), "halted AAPL");
  Link link;
  ASSERT_TRUE(link.LogOn(sim.Port("executor"), "demo", false, "demo"));
  Ticket buy = Order("AAPL", 'B', 100, 40.00, "NSDQ", 1);
  buy.account = "demo";
  ASSERT_TRUE(link.Send(buy));
  ASSERT_TRUE(link.Next("SENT"));
  // The fill waits for the resume, three to ten session minutes on.
  std::optional<Reply> fill;
  for (int waits = 0; waits < 6 && !(fill = link.Next("EXECUTED")); ++waits) link.closed = false;
  ASSERT_TRUE(fill) << "the held order never filled";
  EXPECT_EQ(fill->Symbol(), "AAPL");
  EXPECT_LT(fill->Price(), 40.00) << "filled at the book";
  // The market status with the halts in force: AAPL is not among them any more.
  Link quote;
  ASSERT_TRUE(quote.Connect(sim.Port("quote")));
  ASSERT_TRUE(quote.Write("OQdemo@VD@"));
  std::string replies;
  char buf[65536];
  boost::system::error_code ec;
  while (replies.find("&") == std::string::npos || replies.find("@", replies.find("&")) == std::string::npos) {
    const size_t n = quote.ReadSome(buf, sizeof buf, ec);
    ASSERT_FALSE(ec) << replies;
    replies.append(buf, n);
  }
  EXPECT_EQ(replies.find("PHAAPL|"), std::string::npos) << "filled while still halted: " << replies;
}

}  // namespace
}  // namespace executormarket
