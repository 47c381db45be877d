// The moving market: the walk keeps the level 1 on the book's best and its volume on its
// prints, the same seed streams the same bytes to a subscriber over loopback, and a
// subscriber that stops reading costs the server no more than its bound and is brought up to
// date by snapshots once it reads again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include <boost/asio.hpp>

#include "sim/LiveMarket.h"
#include "sim/OptionSeries.h"
#include "sim/QuoteServer.h"
#include "sim/RandFServer.h"
#include "sim/ScenarioBook.h"
#include "tests/sim/BlockingClient.h"

namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

nbsim::Universe SmallUniverse() {
  nbsim::Universe u;
  u.stocks = {{"AAA", "NSDQ", 12.50, 1'000'000}, {"BBB", "NYSE", 80.10, 500'000}, {"CCC", "NSDQ", 3.05, 90'000}};
  u.indexes = {{".INDU", "Industrials", 38000, 0.9}};
  return u;
}

TEST(LiveMarketTest, TheInsideIsTheBooksBestAndVolumeIsThePrints) {
  auto book = std::make_shared<nbsim::ScenarioBook>();
  nbsim::LiveMarket market(11, SmallUniverse(), book);
  std::map<std::string, int64_t> volume;
  for (const std::string& s : market.Stocks()) volume[s] = market.Level1(s).volume;
  int prints = 0;
  for (int i = 0; i < 20000; ++i) {
    const nbsim::LiveMarket::Tick tick = market.Step();
    const nbsim::quote::L1Update l1 = market.Level1Update(tick.symbol);
    double bid = 0, ask = 0;
    int32_t bidShares = 0, askShares = 0;
    ASSERT_TRUE(book->Best(tick.symbol, 'B', bid, bidShares));
    ASSERT_TRUE(book->Best(tick.symbol, 'S', ask, askShares));
    ASSERT_EQ(l1.bid, bid) << i;
    ASSERT_EQ(l1.ask, ask) << i;
    ASSERT_EQ(l1.bidSize, bidShares) << i;
    ASSERT_EQ(l1.askSize, askShares) << i;
    ASSERT_LT(bid, ask) << "crossed or locked at step " << i;
    for (const auto& p : tick.prints) {
      volume[tick.symbol] += p.shares;
      ++prints;
    }
    ASSERT_EQ(l1.volume, volume[tick.symbol]) << i;
  }
  EXPECT_GT(prints, 1000);
  double p[5];
  std::string name;
  ASSERT_TRUE(market.IndexValues(".INDU", p, name));
  EXPECT_NE(p[0], 38000) << "the index never moved";
}

struct StreamClient : simtest::BlockingClient {
  using BlockingClient::BlockingClient;
  // The first n '@'-ended messages, or fewer when the connection ends or stays silent.
  std::string pending;  // read past the last message returned
  std::vector<std::string> Messages(size_t n) {
    std::vector<std::string> out;
    for (size_t at; out.size() < n && (at = pending.find('@')) != std::string::npos; pending.erase(0, at + 1))
      out.push_back(pending.substr(0, at));
    char buf[65536];
    while (out.size() < n) {
      boost::system::error_code ec;
      size_t got = ReadSome(buf, sizeof buf, ec);
      if (ec) break;
      pending.append(buf, got);
      for (size_t at; out.size() < n && (at = pending.find('@')) != std::string::npos; pending.erase(0, at + 1))
        out.push_back(pending.substr(0, at));
    }
    return out;
  }
};

const char kSubscriptions[] = "OQdemo@1DAAA@2DAAA@TDAAA@EDAAA|ARCA@1DBBB@TDBBB@DD.INDU@";

// The market of a seed behind a quote server, still until the client has subscribed; the
// first n messages the client reads.
std::vector<std::string> Stream(uint64_t seed, size_t n) {
  auto book = std::make_shared<nbsim::ScenarioBook>();
  auto market = std::make_shared<nbsim::LiveMarket>(seed, SmallUniverse(), book);
  nbsim::QuoteServer server;
  server.ShowBook(book);
  server.AnswerSubscriptionsWithSnapshots(true);
  server.SetStreamBound(24u << 20);  // nothing conflated unless the test stalls for seconds
  const uint16_t port = server.Start(0);
  server.Stream(market, 0);
  StreamClient c;
  if (!port || !c.Connect(port) || !c.Write(kSubscriptions) || !server.WaitForSubscription("D", ".INDU", true))
    return {};
  server.SetMarketRate(20'000);
  return c.Messages(n);
}

TEST(LiveMarketTest, APrintAtANewLowOrHighOfTheDayIsMarkedSo) {
  auto book = std::make_shared<nbsim::ScenarioBook>();
  nbsim::LiveMarket market(5, SmallUniverse(), book);
  std::map<std::string, std::pair<double, double>> range;  // high, low
  for (const std::string& s : market.Stocks()) range[s] = {market.Level1(s).high, market.Level1(s).low};
  int lows = 0, highs = 0;
  for (int i = 0; i < 20000; ++i) {
    const nbsim::LiveMarket::Tick tick = market.Step();
    if (tick.prints.empty()) continue;
    auto& [high, low] = range[tick.symbol];
    for (const nbsim::quote::TradeUpdate& p : market.Prints(tick.symbol, tick.prints.size())) {
      const bool newLow = p.price < low - 1e-9, newHigh = p.price > high + 1e-9;
      ASSERT_EQ(p.flags, 1 | (newLow ? 2 : 0) | (newHigh ? 4 : 0)) << i << " " << p.price << " in " << low << ".." << high;
      lows += newLow;
      highs += newHigh;
      high = std::max(high, p.price);
      low = std::min(low, p.price);
    }
  }
  EXPECT_GT(lows, 0);
  EXPECT_GT(highs, 0);
}

// A price of an update-mode field: the symbol's first message carries it whole, the next a
// change in cents, or in ten-thousandths after 'A' (up) or 'B' (down).
double Stepped(const std::string& field, bool whole, double previous) {
  if (whole) return std::atof(field.c_str());
  if (field.empty()) return previous;
  if (field[0] == 'A') return previous + std::atof(field.c_str() + 1) / 10000;
  if (field[0] == 'B') return previous - std::atof(field.c_str() + 1) / 10000;
  return previous + std::atof(field.c_str()) / 100;
}

// The stream's prints carry the marks of the walk's: a print at a new low of the day with bit 1,
// at a new high with bit 2, beside the last-sale bit (the montage's high and low move by them;
// the stream sent every print as a plain last sale).
TEST(LiveMarketTest, TheStreamedPrintsAreMarkedAtANewLowOrHighOfTheDay) {
  auto book = std::make_shared<nbsim::ScenarioBook>();
  auto market = std::make_shared<nbsim::LiveMarket>(5, SmallUniverse(), book);
  // Still until the client has subscribed: the day's range as the stream starts.
  double high = market->Level1("AAA").high, low = market->Level1("AAA").low;
  nbsim::QuoteServer server;
  server.ShowBook(book);
  server.SetStreamBound(24u << 20);
  const uint16_t port = server.Start(0);
  ASSERT_NE(port, 0);
  server.Stream(market, 0);
  StreamClient c;
  ASSERT_TRUE(c.Connect(port));
  ASSERT_TRUE(c.Write("OQdemo@TDAAA@"));
  ASSERT_TRUE(server.WaitForSubscription("T", "AAA", true));
  server.SetMarketRate(20'000);
  int prints = 0, lows = 0, highs = 0;
  double price = 0;
  while (prints < 20'000 && (lows < 3 || highs < 3)) {
    const std::vector<std::string> m = c.Messages(1);
    ASSERT_EQ(m.size(), 1u) << "the stream stopped after " << prints << " prints";
    if (m[0].rfind("TU", 0) != 0) continue;
    // symbol (the first time), price, lots, marks (empty: a plain last sale), time, market
    std::vector<std::string> f;
    for (size_t from = 2;;) {
      const size_t bar = m[0].find('|', from);
      f.push_back(m[0].substr(from, bar - from));
      if (bar == std::string::npos) break;
      from = bar + 1;
    }
    ASSERT_GE(f.size(), 4u) << m[0];
    price = Stepped(f[1], !f[0].empty(), price);
    const bool newLow = price < low - 1e-6, newHigh = price > high + 1e-6;
    const int marks = f[3].empty() ? 1 : std::atoi(f[3].c_str());
    ASSERT_EQ(marks, 1 | (newLow ? 2 : 0) | (newHigh ? 4 : 0)) << prints << ": " << m[0] << " at " << price << " in "
                                                               << low << ".." << high;
    lows += newLow;
    highs += newHigh;
    low = std::min(low, price);
    high = std::max(high, price);
    ++prints;
  }
  server.SetMarketRate(0);
  EXPECT_GE(lows, 3);
  EXPECT_GE(highs, 3);
  // The level 1 update carries the day's range the prints made, so that a window reading the
  // updates alone (the chart's header, the scanner) sees the prints of a step between two.
  const nbsim::quote::L1Update update = market->Level1Update("AAA");
  EXPECT_TRUE(update.hasExtra);
  EXPECT_NEAR(update.p[0], std::max(high, market->Level1("AAA").high), 1e-6);
  EXPECT_NEAR(update.p[1], market->Level1("AAA").low, 1e-6);
  EXPECT_LE(update.p[1], low + 1e-6);
}

TEST(LiveMarketTest, TheSameSeedStreamsTheSameMessages) {
  constexpr size_t kMessages = 3000;
  const std::vector<std::string> first = Stream(5, kMessages), second = Stream(5, kMessages), other = Stream(6, kMessages);
  ASSERT_EQ(first.size(), kMessages);
  EXPECT_EQ(first, second);
  EXPECT_NE(first, other);
  // Every kind subscribed streamed: level 1, book, prints, ECN book and index updates.
  for (const char* tag : {"1U", "2U", "TU", "ER", "DU"}) {
    size_t n = 0;
    for (const std::string& m : first) n += m.rfind(tag, 0) == 0;
    EXPECT_GT(n, 0u) << tag;
  }
}

TEST(LiveMarketTest, ACancelStopsTheSymbolsUpdates) {
  auto book = std::make_shared<nbsim::ScenarioBook>();
  auto market = std::make_shared<nbsim::LiveMarket>(4, SmallUniverse(), book);
  nbsim::QuoteServer server;
  server.ShowBook(book);
  server.AnswerSubscriptionsWithSnapshots(true);
  const uint16_t port = server.Start(0);
  ASSERT_NE(port, 0);
  server.Stream(market, 20'000);
  StreamClient c;
  ASSERT_TRUE(c.Connect(port));
  ASSERT_TRUE(c.Write("OQdemo@1DAAA@"));
  auto updatesOf = [](const std::vector<std::string>& got, const std::string& tag) {
    return std::count_if(got.begin(), got.end(), [&](const std::string& m) { return m.rfind(tag, 0) == 0; });
  };
  std::vector<std::string> got = c.Messages(200);
  ASSERT_GT(updatesOf(got, "1UAAA"), 0);
  // After the cancel, a subscription of another symbol: from its snapshot on, nothing of AAA.
  ASSERT_TRUE(c.Write("1XAAA@1DBBB@"));
  bool marked = false;
  size_t after = 0;
  while (after < 100) {
    got = c.Messages(100);
    ASSERT_FALSE(got.empty());
    for (const std::string& m : got) {
      if (m.rfind("1RBBB", 0) == 0) marked = true;
      if (!marked) continue;
      EXPECT_NE(m.rfind("1UAAA", 0), 0u) << "an update after the cancel";
      after += m.rfind("1U", 0) == 0;
    }
  }
}

TEST(LiveMarketTest, AClientThatNeverReadsCostsNoMoreThanItsBound) {
  auto book = std::make_shared<nbsim::ScenarioBook>();
  auto market = std::make_shared<nbsim::LiveMarket>(3, SmallUniverse(), book);
  nbsim::QuoteServer server;
  server.ShowBook(book);
  server.AnswerSubscriptionsWithSnapshots(true);
  constexpr size_t kBound = 64u << 10;
  server.SetStreamBound(kBound);
  const uint16_t port = server.Start(0);
  ASSERT_NE(port, 0);
  server.Stream(market, 0);
  StreamClient deaf(4096);
  ASSERT_TRUE(deaf.Connect(port));
  ASSERT_TRUE(deaf.Write(kSubscriptions));
  ASSERT_TRUE(server.WaitForSubscription("D", ".INDU", true));
  server.SetMarketRate(200'000);
  // Well past the point where the kernel's buffers filled and the bound was reached. A slow
  // machine steps the market slower: the wait goes on while updates are still being left out.
  for (uint64_t seen = 0; seen <= 50'000; seen = server.Stats().skipped)
    ASSERT_TRUE(server.WaitForStats([&](const auto& s) { return s.skipped > seen; })) << "the stream stopped";
  const auto stats = server.Stats();
  // One step's messages may go past the bound before the next step sees it.
  EXPECT_LE(stats.largestBacklog, kBound + 8192);
  EXPECT_EQ(server.DroppedSessions(), 0);
  // Reading again, the client gets the snapshot of what it missed, then updates again.
  size_t snapshots = 0, updatesAfter = 0;
  for (int batch = 0; batch < 10'000 && updatesAfter < 100; ++batch) {
    const std::vector<std::string> got = deaf.Messages(1000);
    ASSERT_FALSE(got.empty()) << "the stream stopped";
    for (const std::string& m : got) {
      snapshots += m.rfind("1RAAA", 0) == 0;
      if (snapshots >= 2) updatesAfter += m.rfind("1U", 0) == 0;
    }
  }
  EXPECT_GE(snapshots, 2u) << "no snapshot stood in for the updates missed";
  EXPECT_GE(updatesAfter, 100u);
}

}  // namespace

namespace options {

TEST(LiveMarketTest, TheDemoUniverseLoadsWithItsOptionUnderliers) {
  const std::optional<nbsim::Universe> u = nbsim::Universe::Load(std::string(NB_SIM_DATA_DIR) + "/universe.txt");
  ASSERT_TRUE(u.has_value());
  EXPECT_FALSE(u->optionUnderliers.empty());
  EXPECT_EQ(u->OptionUnderliers().size(), u->optionUnderliers.size());
}

TEST(LiveMarketTest, OptionPricesFollowTheUnderlier) {
  nbsim::OptionSeries series(3, {{"AAA", 12.50}}, 20'000);
  const std::vector<std::string> chain = series.Chain("AAA");
  ASSERT_FALSE(chain.empty());
  std::set<int32_t> expiries;
  bool weekly = false, monthly = false;
  for (const std::string& symbol : chain) {
    const nbsim::OptionContract* c = series.Find(symbol);
    ASSERT_NE(c, nullptr) << symbol;
    EXPECT_EQ(symbol.rfind("!AAA/", 0), 0u);
    EXPECT_GT(c->days, 0);
    EXPECT_GE(c->strike, 8);  // five strikes each side of 13, a dollar apart
    EXPECT_LE(c->strike, 18);
    expiries.insert(c->expiry);
    (c->weekly ? weekly : monthly) = true;
  }
  EXPECT_GE(expiries.size(), 3u);
  EXPECT_TRUE(weekly && monthly);
  for (const std::string& symbol : chain) {
    const nbsim::OptionContract& c = *series.Find(symbol);
    const nbsim::OptionQuote low = series.Price(c, 11.0), high = series.Price(c, 14.0);
    if (c.right == 'C') {
      EXPECT_GT(high.theoretical, low.theoretical) << symbol;
      EXPECT_GE(low.greeks[0], 0);
    } else {
      EXPECT_LT(high.theoretical, low.theoretical) << symbol;
      EXPECT_LE(low.greeks[0], 0);
    }
    EXPECT_LE(low.bid, low.theoretical);
    EXPECT_GE(low.ask, low.theoretical);
    EXPECT_GT(low.greeks[1], 0) << "gamma";
  }
  // Put-call parity at any spot.
  std::array<double, 6> g{};
  const double call = nbsim::OptionSeries::BlackScholes(true, 100, 95, 0.25, 0.05, 0.3, &g);
  const double put = nbsim::OptionSeries::BlackScholes(false, 100, 95, 0.25, 0.05, 0.3);
  EXPECT_NEAR(call - put, 100 - 95 * std::exp(-0.05 * 0.25), 1e-9);
}

TEST(LiveMarketTest, AChainRequestListsTheSeriesAndOptionsStreamWithTheUnderlier) {
  auto book = std::make_shared<nbsim::ScenarioBook>();
  auto market = std::make_shared<nbsim::LiveMarket>(7, SmallUniverse(), book);
  auto series = std::make_shared<nbsim::OptionSeries>(7, std::vector<std::pair<std::string, double>>{{"AAA", 12.50}},
                                                      20'000);
  nbsim::QuoteServer server;
  server.ShowBook(book);
  server.AnswerSubscriptionsWithSnapshots(true);
  server.SetStreamBound(24u << 20);
  const uint16_t port = server.Start(0);
  ASSERT_NE(port, 0);
  server.Stream(market, 0);
  server.ListOptions(series);
  StreamClient c;
  ASSERT_TRUE(c.Connect(port));
  const std::vector<std::string> chain = series->Chain("AAA");
  ASSERT_TRUE(c.Write("OQdemo@MXk1|AAA@"));
  // The login reply, then the chain in parts between its begin and end.
  std::vector<std::string> got;
  for (std::vector<std::string> m; (m = c.Messages(1)).size() == 1;) {
    got.push_back(m[0]);
    if (m[0] == "&2k1") break;
  }
  ASSERT_FALSE(got.empty());
  ASSERT_EQ(got.back(), "&2k1");
  std::vector<std::string> listed;
  for (const std::string& m : got) {
    if (m.rfind("MYk1|", 0) != 0) continue;
    std::vector<std::string> f;
    for (size_t at = 5, bar; (bar = m.find('|', at)) != std::string::npos; at = bar + 1) f.push_back(m.substr(at, bar - at));
    listed.insert(listed.end(), f.begin() + 1, f.end());
  }
  EXPECT_EQ(listed, chain);

  // A call at the money: its level 1 and greeks snapshots, then updates as the underlier moves.
  std::string call;
  for (const std::string& s : chain)
    if (series->Find(s)->right == 'C' && series->Find(s)->strike == 13) call = s;
  ASSERT_FALSE(call.empty());
  ASSERT_TRUE(c.Write("1D" + call + "@MI" + call + "@"));
  ASSERT_TRUE(server.WaitForSubscription("M", call, true));
  server.SetMarketRate(20'000);
  std::set<std::string> quotes;
  bool snapshot = false, greeks = false;
  for (std::vector<std::string> m; quotes.size() < 5 && (m = c.Messages(1)).size() == 1;) {
    if (m[0].rfind("MA" + call + "|", 0) == 0) snapshot = true;
    if (m[0].rfind("MB" + call + "|", 0) == 0) quotes.insert(m[0]);
    if (m[0].rfind("MK" + call + "|", 0) == 0) {
      // The message's figures as the client keeps them (the fourth and fifth on the wire
      // change places): delta, volatility, gamma, vega, rho, theta.
      std::vector<double> wire;
      for (size_t at = 3 + call.size(); at < m[0].size(); at = m[0].find('|', at) + 1) {
        wire.push_back(std::atof(m[0].c_str() + at));
        if (m[0].find('|', at) == std::string::npos) break;
      }
      ASSERT_EQ(wire.size(), 6u) << m[0];
      const double delta = wire[0], volatility = wire[1], gamma = wire[2], vega = wire[4], theta = wire[5];
      EXPECT_NEAR(volatility, series->Volatility("AAA"), 1e-6) << m[0];
      EXPECT_GT(gamma, 0) << m[0];
      EXPECT_GT(vega, 0) << m[0];
      EXPECT_LT(theta, 0) << m[0];
      greeks = delta > 0.3 && delta < 0.8;
    }
  }
  server.SetMarketRate(0);
  EXPECT_TRUE(snapshot);
  EXPECT_TRUE(greeks) << "an at-the-money call's delta is near a half";
  EXPECT_EQ(quotes.size(), 5u) << "the option's quote did not move with the underlier";
}

// An option's day prices come on the cent grid: the chain's change is last minus close, and
// a close off the grid showed changes such as -0.02758.
TEST(LiveMarketTest, AnOptionsTradeSnapshotHasItsDayPricesInCents) {
  auto market = std::make_shared<nbsim::LiveMarket>(7, SmallUniverse(), std::make_shared<nbsim::ScenarioBook>());
  auto series = std::make_shared<nbsim::OptionSeries>(7, std::vector<std::pair<std::string, double>>{{"AAA", 12.50}},
                                                      20'000);
  nbsim::QuoteServer server;
  const uint16_t port = server.Start(0);
  ASSERT_NE(port, 0);
  server.Stream(market, 0);
  server.ListOptions(series);
  StreamClient c;
  ASSERT_TRUE(c.Connect(port));
  ASSERT_TRUE(c.Write("OQdemo@"));
  int checked = 0;
  for (const std::string& option : series->Chain("AAA")) {
    ASSERT_TRUE(c.Write("TS" + option + "@"));
    std::string reply;
    for (std::vector<std::string> m; reply.empty() && (m = c.Messages(1)).size() == 1;)
      if (m[0].rfind("MC" + option + "|", 0) == 0) reply = m[0];
    ASSERT_FALSE(reply.empty()) << option;
    // The six day prices after the symbol.
    size_t at = 3 + option.size();
    for (int i = 0; i < 6; ++i, at = reply.find('|', at) + 1) {
      const double price = std::atof(reply.c_str() + at);
      EXPECT_NEAR(price * 100, std::round(price * 100), 1e-6) << option << " price " << i << ": " << reply;
    }
    ++checked;
  }
  EXPECT_GT(checked, 4);
}

}  // namespace options

namespace day {

using nbsim::MarketDay;

std::vector<MarketDay::Stock> DayStocks() { return {{"AAA", 'Q'}, {"BBB", 'N'}, {"CCC", 'Q'}}; }

TEST(MarketDayTest, TheSeedDecidesTheDayHoweverOftenTheClockIsRead) {
  // One read a day apart, or one every real tenth of a second: the same events.
  auto flat = [](std::vector<MarketDay::Event> events) {
    std::vector<std::string> out;
    for (const auto& e : events)
      out.push_back(std::to_string(e.kind) + e.status + e.symbol + e.reason + std::to_string(e.buyShares) + "/" +
                    std::to_string(e.sellShares) + "@" + MarketDay::TimeText(e.second));
    return out;
  };
  MarketDay once(9, DayStocks(), 3 * 3600, 60), often(9, DayStocks(), 3 * 3600, 60), other(10, DayStocks(), 3 * 3600, 60);
  const std::vector<MarketDay::Event> day = once.Advance(1200);
  std::vector<std::string> a = flat(day), b, c = flat(other.Advance(1200));
  for (int i = 1; i <= 12000; ++i)
    for (std::string& e : flat(often.Advance(i / 10.0))) b.push_back(std::move(e));
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  // From 03:00 through 23:00: every phase in turn, and halts, imbalances, news and alerts.
  std::string phases;
  std::set<int> kinds;
  for (const auto& e : day) {
    kinds.insert(e.kind);
    if (e.kind == MarketDay::Event::Status) phases += e.status;
  }
  EXPECT_EQ(phases, "JPFGD");
  EXPECT_EQ(kinds.size(), 6u);
  EXPECT_EQ(once.Status(), 'D');

  // The command line's clock.
  const struct {
    const char* text;
    bool ok;
    int32_t second;
    double speed;
  } clocks[] = {{"09:30", true, 34200, 1},      {"09:29:55,600", true, 34195, 600}, {"23:59:59,0.5", true, 86399, 0.5},
                {"24:00", false, 0, 0},         {"09:60", false, 0, 0},            {"09:30,0", false, 0, 0},
                {"09:30,", false, 0, 0},        {"9", false, 0, 0},                {"09:30:00x", false, 0, 0}};
  for (const auto& c : clocks) {
    int32_t second = -1;
    double speed = -1;
    ASSERT_EQ(MarketDay::ParseClock(c.text, second, speed), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(second, c.second) << c.text;
    EXPECT_EQ(speed, c.speed) << c.text;
  }
}

TEST(MarketDayTest, AClientHearsTheDayPassFromPreOpeningToAfterHours) {
  // A clock ten minutes before the open running a hundred minutes a real second: the client
  // reads the premarket status, the imbalances of its market, the pre-opening, the open, a
  // halt and its resume, the closing imbalances and the after-hours session.
  auto book = std::make_shared<nbsim::ScenarioBook>();
  auto market = std::make_shared<nbsim::LiveMarket>(8, SmallUniverse(), book);
  nbsim::QuoteServer server;
  server.ShowBook(book);
  server.AnswerSubscriptionsWithSnapshots(true);
  const uint16_t port = server.Start(0);
  ASSERT_NE(port, 0);
  server.Stream(market, 0);
  server.RunDay(std::make_shared<MarketDay>(8, DayStocks(), 9 * 3600 + 20 * 60 + 30, 6000));
  StreamClient c;
  ASSERT_TRUE(c.Connect(port));
  ASSERT_TRUE(c.Write("OQdemo@VD@TIQ@"));
  ASSERT_TRUE(server.WaitForSubscription("TI", "Q", true));
  server.SetMarketRate(20'000);
  std::vector<std::string> seen;  // the first of each kind, in order
  std::string halted;
  bool open = false;
  auto note = [&](const std::string& what) {
    if (std::find(seen.begin(), seen.end(), what) == seen.end()) seen.push_back(what);
  };
  for (std::vector<std::string> m; (m = c.Messages(1)).size() == 1 && m[0] != "&G";) {
    const std::string& text = m[0];
    if (text[0] == '&') note(text);
    open = open || text == "&F";
    if (text.rfind("MG", 0) == 0) {
      note(open ? "MG close" : "MG open");
      // Only the market asked for, with a reference price.
      const std::string symbol = text.substr(2, text.find('|') - 2);
      EXPECT_TRUE(symbol == "AAA" || symbol == "CCC") << text;
      EXPECT_NE(text.find("|Q|"), std::string::npos) << text;
    }
    if (text.rfind("PH", 0) == 0 && halted.empty()) {
      halted = text.substr(2, text.find('|') - 2);
      note("PH");
    }
    if (!halted.empty() && text.rfind("PR" + halted + "|", 0) == 0) note("PR");
  }
  note("&G");
  const std::vector<std::string> expected{"&J", "MG open", "&P", "&F", "PH", "PR", "MG close", "&G"};
  EXPECT_EQ(seen, expected);
}

TEST(MarketDayTest, TheStatusComesWithTheHaltsInForce) {
  // A day read ahead (at a minute's start, real time) to a moment with a halt in force: a
  // client asking for the status now hears the open and that halt.
  auto day = std::make_shared<MarketDay>(5, DayStocks(), 10 * 3600, 1);
  std::vector<MarketDay::Event> halts;
  for (int minute = 1; minute < 400 && halts.empty(); ++minute) {
    day->Advance(minute * 60.0);
    halts = day->Halts();
  }
  ASSERT_EQ(halts.size(), 1u);
  auto book = std::make_shared<nbsim::ScenarioBook>();
  auto market = std::make_shared<nbsim::LiveMarket>(5, SmallUniverse(), book);
  nbsim::QuoteServer server;
  server.ShowBook(book);
  const uint16_t port = server.Start(0);
  ASSERT_NE(port, 0);
  server.Stream(market, 0);
  server.RunDay(day);
  StreamClient c;
  ASSERT_TRUE(c.Connect(port));
  ASSERT_TRUE(c.Write("OQdemo@VD@"));
  const std::vector<std::string> got = c.Messages(3);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[1], "&F");
  EXPECT_EQ(got[2], "PH" + halts[0].symbol + "|" + halts[0].reason + "|" + MarketDay::TimeText(halts[0].second));
}

TEST(MarketDayTest, AnAskedHaltComesFirstOutOfTheNextAdvanceAndResumesAsADrawnOneDoes) {
  MarketDay early(5, DayStocks(), 9 * 3600, 60);
  EXPECT_EQ(early.HaltNow(""), "") << "before the open";
  // A clock read at whole minutes, so that the day draws a halt only where the seed says.
  MarketDay day(5, DayStocks(), 10 * 3600, 60);
  EXPECT_EQ(day.HaltNow("ZZZ"), "") << "not listed";
  EXPECT_EQ(day.HaltNow(""), "AAA");
  EXPECT_EQ(day.HaltNow("AAA"), "") << "halted already";
  EXPECT_EQ(day.HaltNow("CCC"), "CCC");
  ASSERT_EQ(day.Halts().size(), 2u);
  const std::vector<MarketDay::Event> next = day.Advance(0);
  ASSERT_EQ(next.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(next[i].kind, MarketDay::Event::Halt);
    EXPECT_EQ(next[i].symbol, i == 0 ? "AAA" : "CCC");
    EXPECT_EQ(next[i].second, 10 * 3600);
    EXPECT_FALSE(next[i].reason.empty());
  }
  EXPECT_TRUE(day.Advance(0).empty()) << "given once";
  // Both resume within the longest a halt lasts (ten minutes).
  std::set<std::string> resumed;
  for (int minute = 1; minute <= 11; ++minute)
    for (const MarketDay::Event& e : day.Advance(minute))
      if (e.kind == MarketDay::Event::Resume) resumed.insert(e.symbol);
  EXPECT_TRUE(resumed.count("AAA") && resumed.count("CCC"));
}

TEST(MarketDayTest, AnAskedHaltReachesTheClientsOfTheStatusAtOnce) {
  // A clock at real speed: the day draws nothing in the test's time, only the asked halt goes out.
  auto book = std::make_shared<nbsim::ScenarioBook>();
  auto market = std::make_shared<nbsim::LiveMarket>(5, SmallUniverse(), book);
  nbsim::QuoteServer server;
  server.ShowBook(book);
  const uint16_t port = server.Start(0);
  ASSERT_NE(port, 0);
  server.Stream(market, 100);
  server.RunDay(std::make_shared<MarketDay>(5, DayStocks(), 10 * 3600, 1));
  StreamClient c;
  ASSERT_TRUE(c.Connect(port));
  ASSERT_TRUE(c.Write("OQdemo@VD@"));
  std::vector<std::string> got = c.Messages(2);
  ASSERT_EQ(got.size(), 2u);
  ASSERT_EQ(got[1], "&F");
  const std::string halted = server.HaltNow("BBB");
  ASSERT_EQ(halted, "BBB");
  got = c.Messages(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].rfind("PHBBB|", 0), 0u) << got[0];
  EXPECT_NE(got[0].find("|10:00:"), std::string::npos) << got[0];
}

TEST(MarketDayTest, AnAskedImbalanceGoesToItsMarketsSubscribersAndToLaterOnesWithTheirSubscription) {
  MarketDay open(5, DayStocks(), 10 * 3600, 1);
  EXPECT_EQ(open.ImbalanceNow(""), "") << "in the regular session";
  std::vector<MarketDay::Stock> stocks = DayStocks();
  stocks.push_back({"DDD", ' '});
  MarketDay early(5, stocks, 9 * 3600 + 10 * 60, 1);
  EXPECT_EQ(early.ImbalanceNow("ZZZ"), "") << "not listed";
  EXPECT_EQ(early.ImbalanceNow("DDD"), "") << "its market reports none";
  EXPECT_EQ(early.ImbalanceNow("BBB"), "BBB");
  const std::vector<MarketDay::Event> next = early.Advance(0);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0].kind, MarketDay::Event::Imbalance);
  EXPECT_EQ(next[0].market, 'N');
  EXPECT_EQ(next[0].second, 9 * 3600 + 10 * 60);
  EXPECT_NE(early.ImbalanceNow(""), "DDD");

  // A clock at real speed before the open: the day's own reports are a minute away.
  auto book = std::make_shared<nbsim::ScenarioBook>();
  auto market = std::make_shared<nbsim::LiveMarket>(5, SmallUniverse(), book);
  nbsim::QuoteServer server;
  server.ShowBook(book);
  const uint16_t port = server.Start(0);
  ASSERT_NE(port, 0);
  server.Stream(market, 100);
  server.RunDay(std::make_shared<MarketDay>(5, DayStocks(), 9 * 3600 + 10 * 60, 1));
  StreamClient both;
  ASSERT_TRUE(both.Connect(port));
  ASSERT_TRUE(both.Write("OQdemo@TIQ@TIN@"));
  ASSERT_EQ(both.Messages(1).size(), 1u);
  ASSERT_TRUE(server.WaitForSubscription("TI", "N", true));
  ASSERT_EQ(server.ImbalanceNow("AAA"), "AAA");
  ASSERT_EQ(server.ImbalanceNow("BBB"), "BBB");
  const std::vector<std::string> heard = both.Messages(2);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].rfind("MGAAA|", 0), 0u) << heard[0];
  EXPECT_EQ(heard[1].rfind("MGBBB|", 0), 0u) << heard[1];
  // A later subscriber to the Nasdaq reports hears AAA's with its subscription, not BBB's.
  StreamClient late;
  ASSERT_TRUE(late.Connect(port));
  ASSERT_TRUE(late.Write("OQdemo@TIQ@"));
  std::vector<std::string> got = late.Messages(2);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1], heard[0]);
  ASSERT_EQ(server.ImbalanceNow("CCC"), "CCC");
  got = late.Messages(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].rfind("MGCCC|", 0), 0u) << got[0];
}

TEST(MarketDayTest, AHaltedStockStandsStillUntilResumed) {
  auto book = std::make_shared<nbsim::ScenarioBook>();
  nbsim::LiveMarket market(2, SmallUniverse(), book);
  market.SetHalted("AAA", true);
  const nbsim::quote::L1Snapshot before = market.Level1("AAA");
  const int64_t otherVolume = market.Level1("BBB").volume;
  for (int i = 0; i < 3000; ++i) market.Step();
  const nbsim::quote::L1Snapshot after = market.Level1("AAA");
  EXPECT_EQ(after.volume, before.volume);
  EXPECT_EQ(after.bid, before.bid);
  EXPECT_EQ(after.ask, before.ask);
  EXPECT_NE(market.Level1("BBB").volume, otherVolume);
  market.SetHalted("AAA", false);
  for (int i = 0; i < 3000; ++i) market.Step();
  EXPECT_NE(market.Level1("AAA").volume, before.volume);
}

TEST(MarketListsTest, RisersFallersAndMostActivesComeFromTheWalk) {
  auto book = std::make_shared<nbsim::ScenarioBook>();
  nbsim::Universe u = SmallUniverse();
  for (int i = 0; i < 12; ++i) u.stocks.push_back({"S" + std::to_string(i), i % 2 ? "NYSE" : "ARCA", 20.0 + i, 10'000});
  auto market = std::make_shared<nbsim::LiveMarket>(6, u, book);
  for (int i = 0; i < 20'000; ++i) market->Step();
  nbsim::RandFServer server;
  server.ListFrom(market, 4);
  const uint16_t port = server.Start(0);
  ASSERT_NE(port, 0);
  StreamClient c;
  ASSERT_TRUE(c.Connect(port));
  ASSERT_TRUE(c.Write("OQx|demo@BN1|0@BN0|0@BEEQTY|0|400|@"));
  std::vector<std::string> percent, dollar, active;  // fields after the tag
  while (percent.empty() || dollar.empty() || active.empty()) {
    const std::vector<std::string> m = c.Messages(1);
    ASSERT_EQ(m.size(), 1u) << "a list did not come";
    std::vector<std::string> f;
    for (size_t at = 2, bar; (bar = m[0].find('|', at)) != std::string::npos; at = bar + 1) f.push_back(m[0].substr(at, bar - at));
    if (m[0].rfind("BO3|1|", 0) == 0) percent = f;
    if (m[0].rfind("BO3|0|", 0) == 0) dollar = f;
    if (m[0].rfind("BF", 0) == 0) active = f;
  }
  // The walk's own figures, ranked.
  std::vector<nbsim::LiveMarket::Summary> all = market->Summaries();
  auto ranked = [&](auto key) {
    std::vector<std::string> out;
    std::vector<nbsim::LiveMarket::Summary> v = all;
    std::stable_sort(v.begin(), v.end(), [&](const auto& a, const auto& b) { return key(a) > key(b); });
    for (const auto& s : v) out.push_back(s.symbol);
    return out;
  };
  const auto byPercent = ranked([](const auto& s) { return (s.last - s.prevClose) / s.prevClose; });
  const auto byNet = ranked([](const auto& s) { return s.last - s.prevClose; });
  const auto byVolume = ranked([](const auto& s) { return s.volume; });
  // "BO": header of three, count, width 12, then risers and fallers in turn.
  for (const auto& [list, order] : {std::pair{&percent, &byPercent}, std::pair{&dollar, &byNet}}) {
    ASSERT_EQ((*list)[4], "4");
    ASSERT_EQ(list->size(), 6u + 8 * 12);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ((*list)[6 + 24 * i], (*order)[i]) << "riser " << i;
      EXPECT_EQ((*list)[6 + 24 * i + 12], (*order)[order->size() - 1 - i]) << "faller " << i;
    }
  }
  // The top riser's figures: its net change, last and volume as the walk has them.
  const auto top = std::find_if(all.begin(), all.end(), [&](const auto& s) { return s.symbol == byPercent[0]; });
  EXPECT_NEAR(std::atof(percent[8].c_str()), top->last - top->prevClose, 0.006);
  EXPECT_NEAR(std::atof(percent[9].c_str()), top->last, 0.006);
  EXPECT_EQ(percent[15], std::to_string(top->volume));
  // "BF": every stock asked for (400 or all), by volume, 15 fields each.
  ASSERT_EQ(active[3], std::to_string(all.size()));
  ASSERT_EQ(active[4], "15");
  for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(active[5 + 15 * i], byVolume[i]) << i;
}

}  // namespace day
