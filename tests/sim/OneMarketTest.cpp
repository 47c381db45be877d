// One market: every stream of the simulator comes from the same walk and the same session
// clock. Over a simulated day the books are never crossed or locked and the walk keeps its
// hours; a level 2 update replaces the venue's entry of the snapshot; option books move with
// their underlier and their prints stay inside them; block trades, ticker alerts and the most
// active options come from the walk, within the day's range; the news carries the session's
// date and keeps a bounded list.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <boost/asio.hpp>

#include "net/EasternTime.h"
#include "sim/LiveMarket.h"
#include "sim/MarketDay.h"
#include "sim/NewsServer.h"
#include "sim/OptionSeries.h"
#include "sim/QuoteServer.h"
#include "sim/RandFServer.h"
#include "sim/ScenarioBook.h"
#include "sim/SessionClock.h"
#include "sim/TickerAlertServer.h"
#include "tests/sim/BlockingClient.h"

using nbrt::kTicksPerDay;

namespace onemarket {
namespace {

namespace asio = boost::asio;

constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kDay = 20'000;  // the simulated day's date (days since 1970)

nbsim::Universe SmallUniverse() {
  nbsim::Universe u;
  u.stocks = {{"AAA", "NSDQ", 25.00, 1'000'000}, {"BBB", "NYSE", 80.10, 500'000}, {"CCC", "NSDQ", 3.05, 90'000}};
  u.indexes = {{".INDU", "Industrials", 38000, 0.9}};
  u.optionUnderliers = {"AAA"};
  return u;
}

std::shared_ptr<nbsim::OptionSeries> SeriesOf(uint64_t seed) {
  return std::make_shared<nbsim::OptionSeries>(seed, std::vector<std::pair<std::string, double>>{{"AAA", 25.00}}, kDay);
}

// A clock the test sets: the Eastern time of day on the simulated date.
struct TestClock {
  std::atomic<int64_t> ticks{0};
  void At(double second) { ticks = nbnet::EasternToUtc(kDay * kTicksPerDay) + static_cast<int64_t>(second * kTicksPerSecond); }
  std::function<int64_t()> Reader() {
    return [this] { return ticks.load(); };
  }
};

std::vector<std::string> Fields(const std::string& m, size_t from) {
  std::vector<std::string> f;
  for (size_t at = from;;) {
    const size_t bar = m.find('|', at);
    f.push_back(m.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
    if (bar == std::string::npos) break;
    at = bar + 1;
  }
  return f;
}

struct StreamClient : simtest::BlockingClient {
  using BlockingClient::BlockingClient;
  std::string pending;
  size_t read = 0;  // of pending, taken already
  // The next '@'-ended message, or none when the connection ends or stays silent.
  std::optional<std::string> Next() {
    for (;;) {
      if (const size_t at = pending.find('@', read); at != std::string::npos) {
        std::string m = pending.substr(read, at - read);
        read = at + 1;
        return m;
      }
      pending.erase(0, read);
      read = 0;
      char buf[65536];
      boost::system::error_code ec;
      const size_t n = ReadSome(buf, sizeof buf, ec);
      if (ec) return std::nullopt;
      pending.append(buf, n);
    }
  }
};

// The sides of a book as a montage keeps them: each venue's bid and ask by the source of
// the message that set them.
struct Montage {
  struct Quote {
    double bid = 0, ask = 0;
    int32_t bidSize = 0, askSize = 0;
  };
  std::map<std::pair<char, std::string>, Quote> quotes;
  // "2R" without field compression: symbol, header count, source, then each side's count,
  // width and entries (venue, price, size, ...).
  void Snapshot(const std::string& m) {
    const std::vector<std::string> f = Fields(m, 2);
    const char source = f[2][0];
    std::erase_if(quotes, [&](const auto& q) { return q.first.first == source; });
    size_t at = 3;
    for (int side = 0; side < 2; ++side) {
      const int count = std::atoi(f[at].c_str()), width = std::atoi(f[at + 1].c_str());
      at += 2;
      for (int i = 0; i < count; ++i, at += static_cast<size_t>(width)) {
        Quote& q = quotes[{source, f[at]}];
        (side == 0 ? q.bid : q.ask) = std::atof(f[at + 1].c_str());
        (side == 0 ? q.bidSize : q.askSize) = std::atoi(f[at + 2].c_str());
      }
    }
  }
  // "2U": symbol, venue, bid, ask, sizes, conditions (the second the phase, the third the
  // source).
  char Update(const std::string& m, char& status) {
    const std::vector<std::string> f = Fields(m, 2);
    status = f[7][0];
    const char source = f[8][0];
    quotes[{source, f[1]}] = {std::atof(f[2].c_str()), std::atof(f[3].c_str()), std::atoi(f[4].c_str()),
                              std::atoi(f[5].c_str())};
    return source;
  }
  double Best(bool bid) const {
    double best = bid ? 0 : 1e9;
    for (const auto& [key, q] : quotes)
      if ((bid ? q.bidSize : q.askSize) > 0) best = bid ? std::max(best, q.bid) : std::min(best, q.ask);
    return best;
  }
};

bool IsPhase(char c) { return c == 'D' || c == 'J' || c == 'P' || c == 'F' || c == 'G'; }

// A day of the walk step by step, from before the premarket to after the close: every book
// (stocks and options) keeps its bid below its ask; nothing trades in the closed hours, less
// outside the regular session than in it.
TEST(OneMarketTest, OverASimulatedDayNoBookIsCrossedAndTheWalkKeepsItsHours) {
  auto book = std::make_shared<nbsim::ScenarioBook>();
  auto market = std::make_shared<nbsim::LiveMarket>(21, SmallUniverse(), book);
  auto series = SeriesOf(21);
  TestClock clock;
  clock.At(3 * 3600);
  market->SetClock(clock.Reader());
  market->ListOptions(series);
  std::map<char, int> prints, steps;
  std::set<std::string> optionBids;
  for (double second = 3 * 3600; second < 21 * 3600; second += 2) {
    clock.At(second);
    const nbsim::LiveMarket::Tick tick = market->Step();
    const char phase = market->Phase();
    ++steps[phase];
    prints[phase] += static_cast<int>(tick.prints.size());
    std::vector<std::string> symbols{tick.symbol};
    symbols.insert(symbols.end(), tick.options.begin(), tick.options.end());
    for (const std::string& symbol : symbols) {
      double bid = 0, ask = 0;
      int32_t bidShares = 0, askShares = 0;
      const bool bids = book->Best(symbol, 'B', bid, bidShares), asks = book->Best(symbol, 'S', ask, askShares);
      if (bids && asks) {
        ASSERT_LT(bid, ask) << symbol << " crossed or locked at " << nbsim::MarketDay::TimeText(static_cast<int32_t>(second));
      }
    }
    if (!tick.options.empty()) {
      double bid = 0;
      int32_t n = 0;
      book->Best(tick.options.front(), 'B', bid, n);
      optionBids.insert(std::to_string(bid));
    }
  }
  EXPECT_EQ(prints['D'], 0) << "the walk traded in the closed hours";
  EXPECT_GT(prints['F'], 0);
  const double regular = static_cast<double>(prints['F']) / steps['F'];
  EXPECT_LT(static_cast<double>(prints['J']) / steps['J'], regular / 2) << "the premarket is as busy as the open";
  EXPECT_LT(static_cast<double>(prints['G']) / steps['G'], regular / 2) << "the after-hours are as busy as the open";
  EXPECT_GT(optionBids.size(), 5u) << "the option's book did not move with its underlier";
}

// A quote server streaming a day a thousand times faster than real time to a client without
// field compression: every level 2 update comes from the source of the snapshots it
// replaces, carries the session's phase, and the montage built from them is never crossed or
// locked. An option's book streams too, and its prints lie inside it.
TEST(OneMarketTest, TheStreamedBooksAreNeverCrossedAndOptionPrintsStayInsideThem) {
  auto book = std::make_shared<nbsim::ScenarioBook>();
  auto market = std::make_shared<nbsim::LiveMarket>(5, SmallUniverse(), book);
  auto clock = std::make_shared<const nbsim::SessionClock>(kDay, 9 * 3600 + 29 * 60, 1000);
  market->SetClock([clock] { return clock->UtcTicks(); });
  auto series = SeriesOf(5);
  nbsim::QuoteServer server;
  nbsim::QuoteServer::Login login;
  login.flags = 0;
  server.SetLogin(login);
  server.ShowBook(book);
  server.AnswerSubscriptionsWithSnapshots(true);
  server.SetStreamBound(24u << 20);
  const uint16_t port = server.Start(0);
  ASSERT_NE(port, 0);
  server.Stream(market, 0);
  server.ListOptions(series);
  // The options of the first expiry, the one nearest the money first.
  std::vector<std::string> options = series->Chain("AAA");
  const int32_t expiry = series->Find(options.front())->expiry;
  std::erase_if(options, [&](const std::string& s) { return series->Find(s)->expiry != expiry; });
  std::stable_sort(options.begin(), options.end(), [&](const std::string& a, const std::string& b) {
    return std::fabs(series->Find(a)->strike - 25) < std::fabs(series->Find(b)->strike - 25);
  });
  // The book of the nearest; the level 1 and prints of them all.
  std::string subscriptions = "OQdemo@2DAAA@2DBBB@2D" + options.front() + "@";
  for (const std::string& option : options) subscriptions += "1D" + option + "@TD" + option + "@";
  // Read before the subscription: every print the stream sends is made after it.
  const int64_t first = clock->UtcTicks() / kTicksPerSecond;
  StreamClient c;
  ASSERT_TRUE(c.Connect(port));
  ASSERT_TRUE(c.Write(subscriptions));
  ASSERT_TRUE(server.WaitForSubscription("T", options.back(), true));
  server.SetMarketRate(20'000);
  std::map<std::string, Montage> montages;
  std::map<std::string, std::pair<double, double>> insides;  // an option's bid and ask, from its level 1
  std::set<double> optionBids;
  int updates = 0, optionPrints = 0;
  while (updates < 5000 || optionPrints < 20) {
    const std::optional<std::string> m = c.Next();
    ASSERT_TRUE(m) << "the stream stopped after " << updates << " updates and " << optionPrints << " option prints";
    if (m->rfind("2R", 0) == 0) {
      montages[Fields(*m, 2)[0]].Snapshot(*m);
    } else if (m->rfind("2U", 0) == 0) {
      const std::string symbol = Fields(*m, 2)[0];
      Montage& montage = montages[symbol];
      char status = ' ';
      ASSERT_EQ(montage.Update(*m, status), 'Q') << "an update from another source than the snapshot's: " << *m;
      ASSERT_TRUE(IsPhase(status)) << *m;
      ASSERT_LT(montage.Best(true), montage.Best(false)) << symbol << " crossed or locked after " << *m;
      ++updates;
      if (symbol == options.front()) optionBids.insert(montage.Best(true));
    } else if (m->rfind("MA", 0) == 0 || m->rfind("MB", 0) == 0) {
      // option, bid, ask, ...
      const std::vector<std::string> f = Fields(*m, 2);
      insides[f[0]] = {std::atof(f[1].c_str()), std::atof(f[2].c_str())};
    } else if (m->rfind("MD", 0) == 0) {
      // option, price, size, time, volume, market, condition
      const std::vector<std::string> f = Fields(*m, 2);
      const double price = std::atof(f[1].c_str());
      ASSERT_TRUE(insides.count(f[0])) << *m;
      EXPECT_GE(price, insides[f[0]].first - 1e-9) << "a print below the bid: " << *m;
      EXPECT_LE(price, insides[f[0]].second + 1e-9) << "a print above the offer: " << *m;
      const int64_t time = std::atoll(f[3].c_str());
      EXPECT_GE(time, first) << "an option print off the session's clock";
      EXPECT_LE(time, clock->UtcTicks() / kTicksPerSecond);
      ++optionPrints;
    }
  }
  server.SetMarketRate(0);
  EXPECT_GT(optionBids.size(), 3u) << "the option's book did not move";
}

// Streamed, the level 1 inside (what a chart shows) is the best of the level 2 book built from
// the snapshot and its updates (what the montage and the ticket show) once each step's updates
// are in, also with an ECN among the walk's venues: an ECN's quotes go to its own book only.
TEST(OneMarketTest, TheStreamedLevelOneIsTheBestOfTheStreamedLevelTwoBook) {
  auto book = std::make_shared<nbsim::ScenarioBook>();
  book->SetEcn("ARCA");
  auto market = std::make_shared<nbsim::LiveMarket>(5, SmallUniverse(), book);
  nbsim::QuoteServer server;
  nbsim::QuoteServer::Login login;
  login.flags = 0;
  server.SetLogin(login);
  server.ShowBook(book);
  server.AnswerSubscriptionsWithSnapshots(true);
  server.SetStreamBound(24u << 20);
  const uint16_t port = server.Start(0);
  ASSERT_NE(port, 0);
  server.Stream(market, 0);
  StreamClient c;
  ASSERT_TRUE(c.Connect(port));
  ASSERT_TRUE(c.Write("OQdemo@2DAAA@1DAAA@"));
  ASSERT_TRUE(server.WaitForSubscription("1", "AAA", true));
  server.SetMarketRate(20'000);
  Montage montage;
  bool snapshot = false;
  std::optional<std::pair<double, double>> level1;  // the last level 1 bid and ask
  int compared = 0;
  // A step's level 1 comes before its level 2 updates: each is compared once the next one comes.
  const auto compare = [&](const std::string& at) {
    if (!level1 || !snapshot) return;
    EXPECT_NEAR(level1->first, montage.Best(true), 1e-9) << "before " << at;
    EXPECT_NEAR(level1->second, montage.Best(false), 1e-9) << "before " << at;
    ++compared;
  };
  while (compared < 2000) {
    const std::optional<std::string> m = c.Next();
    ASSERT_TRUE(m) << "the stream stopped after " << compared << " level 1 updates";
    if (m->rfind("2R", 0) == 0) {
      montage.Snapshot(*m);
      snapshot = true;
    } else if (m->rfind("2U", 0) == 0) {
      char status = ' ';
      montage.Update(*m, status);
      EXPECT_NE(Fields(*m, 2)[1], "ARCA") << *m;
    } else if (m->rfind("1U", 0) == 0) {
      compare(*m);
      if (::testing::Test::HasFailure()) break;
      const std::vector<std::string> f = Fields(*m, 2);
      level1 = std::make_pair(std::atof(f[2].c_str()), std::atof(f[3].c_str()));
    }
  }
  server.SetMarketRate(0);
}

// The day's blocks, the ticker alerts and the most active options are the walk's own: each
// block and alert at a price the stock traded at today (its high or low for an alert), at the
// session's time of day, and only listed options among the most active.
TEST(OneMarketTest, BlocksAlertsAndMostActivesComeFromTheWalkWithinTheDaysRange) {
  auto book = std::make_shared<nbsim::ScenarioBook>();
  auto market = std::make_shared<nbsim::LiveMarket>(8, SmallUniverse(), book);
  auto series = SeriesOf(8);
  TestClock clock;
  clock.At(9.5 * 3600);
  market->SetClock(clock.Reader());
  market->ListOptions(series);
  nbsim::TickerAlertServer alerts(8);
  alerts.FollowMarket(market);
  std::vector<std::string> lines;
  double second = 9.5 * 3600;
  for (int i = 0; i < 30'000; ++i) {
    clock.At(second += 0.1);
    market->Step();
    if (i % 100 == 0)
      for (std::string& l : alerts.NextLines(5)) lines.push_back(std::move(l));
  }
  std::map<std::string, nbsim::LiveMarket::Summary> day;
  for (const auto& s : market->Summaries()) day[s.symbol] = s;
  const int32_t now = market->SecondOfDay();

  // Ticker alerts: "TA|kind|symbol|price|change|..|..|market|flag|volume|time|".
  int quoteLines = 0;
  for (const std::string& l : lines) {
    const std::vector<std::string> f = Fields(l, 0);
    if (f[1] == "306") continue;
    ++quoteLines;
    const nbsim::LiveMarket::Summary& s = day.at(f[2]);
    const double price = std::atof(f[3].c_str());
    EXPECT_GE(price, s.low - 1e-9) << l;
    EXPECT_LE(price, s.high + 1e-9) << l;
    EXPECT_NEAR(std::atof(f[4].c_str()), price - s.prevClose, 0.006) << l;
    const int32_t time = std::atoi(f[10].c_str());
    EXPECT_GE(time, 9 * 3600 + 30 * 60) << l;
    EXPECT_LE(time, now) << l;
  }
  EXPECT_GT(quoteLines, 50);

  // Blocks and most actives over the risers-and-fallers server.
  nbsim::RandFServer randf;
  randf.ListFrom(market, 10);
  const uint16_t port = randf.Start(0);
  ASSERT_NE(port, 0);
  StreamClient c;
  ASSERT_TRUE(c.Connect(port));
  ASSERT_TRUE(c.Write("OQx|demo@BAEQTY|@BAOPTN|@BEOPTN|0|@"));
  int stockBlocks = 0, optionBlocks = 0;
  std::vector<std::string> active;
  while (active.empty()) {
    const std::optional<std::string> m = c.Next();
    ASSERT_TRUE(m) << "the lists did not come";
    const std::vector<std::string> f = Fields(*m, 2);
    if (m->rfind("BC", 0) == 0) {
      // symbol, size, time, price, center, ...
      const nbsim::LiveMarket::Summary& s = day.at(f[0]);
      const double price = std::atof(f[3].c_str());
      EXPECT_GE(price, s.low - 1e-9) << *m;
      EXPECT_LE(price, s.high + 1e-9) << *m;
      EXPECT_GE(std::atoi(f[1].c_str()), 5000) << *m;
      EXPECT_LE(f[2], nbsim::MarketDay::TimeText(now)) << *m;
      ++stockBlocks;
    } else if (m->rfind("BD", 0) == 0) {
      // option, underlier, size, ..., price at the sixth field
      const std::optional<nbsim::LiveMarket::OptionDay> o = market->OptionDayOf(f[0], 0);
      ASSERT_TRUE(o) << *m;
      const double price = std::atof(f[5].c_str());
      EXPECT_GE(price, o->low - 1e-9) << *m;
      EXPECT_LE(price, o->high + 1e-9) << *m;
      ++optionBlocks;
    } else if (m->rfind("BG", 0) == 0) {
      active = f;
    }
  }
  EXPECT_GT(stockBlocks, 0);
  EXPECT_GT(optionBlocks + stockBlocks, 1);
  // "BG": header of two, count, width 13, then the entries, most traded first.
  ASSERT_EQ(active[3], "10");
  ASSERT_EQ(active[4], "13");
  int64_t previous = INT64_MAX;
  for (size_t i = 0; i < 10; ++i) {
    const std::string& symbol = active[5 + 13 * i];
    ASSERT_NE(series->Find(symbol), nullptr) << symbol << " is not listed";
    const int64_t volume = std::atoll(active[5 + 13 * i + 2].c_str());
    EXPECT_LE(volume, previous);
    previous = volume;
    EXPECT_EQ(volume, market->OptionDayOf(symbol, 0)->volume);
  }
  EXPECT_GT(std::atoll(active[7].c_str()), 0) << "no option traded";
}

// The seeded headlines are the session day's earlier news, a pushed one carries the session's
// time, and the server keeps the newest thousand.
TEST(OneMarketTest, TheNewsCarriesTheSessionsDateAndKeepsABoundedList) {
  nbsim::NewsServer news(3);
  TestClock clock;
  clock.At(11 * 3600 + 15 * 60);
  news.SetClock(clock.Reader());
  const std::vector<nbsim::NewsServer::Headline> seeded = news.Headlines();
  ASSERT_FALSE(seeded.empty());
  int y = 0, m = 0, d = 0;
  {
    // The simulated date as the headlines write it.
    const int64_t z = kDay + 719468, era = z / 146097, doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365, doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
  }
  char date[16];
  std::snprintf(date, sizeof date, "%02d/%02d/%04d", m, d, y);
  for (size_t i = 0; i < seeded.size(); ++i) {
    EXPECT_EQ(seeded[i].date, date) << i;
    EXPECT_LT(seeded[i].time, "11:15:00") << i;
    if (i) {
      EXPECT_GE(seeded[i].time, seeded[i - 1].time) << "oldest first";
    }
  }
  const uint16_t port = news.Start(0);
  ASSERT_NE(port, 0);
  StreamClient c;
  ASSERT_TRUE(c.Connect(port));
  ASSERT_TRUE(c.Write("OQNBPD|demo|-|NimBrel|1.0|0@QD@"));
  ASSERT_TRUE(c.Next());
  ASSERT_TRUE(news.WaitForRequests("QD"));
  clock.At(11 * 3600 + 16 * 60 + 5);
  ASSERT_TRUE(news.PushHeadlines(1));
  const std::optional<std::string> pushed = c.Next();
  ASSERT_TRUE(pushed);
  EXPECT_NE(pushed->find(std::string("|") + date + "|11:16:05|"), std::string::npos) << *pushed;
  ASSERT_TRUE(news.PushHeadlines(static_cast<int>(nbsim::NewsServer::kMostHeadlines) + 50));
  EXPECT_EQ(news.Headlines().size(), nbsim::NewsServer::kMostHeadlines);
}

// A chart hears each minute bar once, when its minute is over: the bar of the minute still
// running travels with the prints, so an update never names a minute before the chart's
// current one.
TEST(OneMarketTest, AChartHearsEachMinuteBarOnceWhenItsMinuteIsOver) {
  auto book = std::make_shared<nbsim::ScenarioBook>();
  auto market = std::make_shared<nbsim::LiveMarket>(9, SmallUniverse(), book);
  TestClock clock;
  const int32_t firstMinute = 10 * 60;
  clock.At(firstMinute * 60 + 5);
  market->SetClock(clock.Reader());
  nbsim::QuoteServer server;
  nbsim::QuoteServer::Login login;
  login.flags = 0;
  server.SetLogin(login);
  server.ShowBook(book);
  const uint16_t port = server.Start(0);
  ASSERT_NE(port, 0);
  server.Stream(market, 0);
  StreamClient c;
  ASSERT_TRUE(c.Connect(port));
  ASSERT_TRUE(c.Write("OQdemo@HDAAA@TDAAA@"));
  ASSERT_TRUE(server.WaitForSubscription("H", "AAA", true));
  ASSERT_TRUE(server.WaitForSubscription("T", "AAA", true));
  server.SetMarketRate(20'000);
  std::vector<std::string> heard;  // the bar updates' times, as they came
  auto clockText = [](int32_t minute) {
    char t[8];
    std::snprintf(t, sizeof t, "%02d:%02d", minute / 60, minute % 60);
    return std::string(t);
  };
  // Three minutes of prints; then the clock passes the third.
  for (int32_t minute = firstMinute; minute <= firstMinute + 3; ++minute) {
    clock.At(minute * 60 + 5);
    const size_t before = heard.size();
    int prints = 0;
    // Some prints of this minute; past the first minute, also the update of the one before.
    while (prints < 20 || (minute > firstMinute && heard.size() == before)) {
      const std::optional<std::string> m = c.Next();
      ASSERT_TRUE(m) << "the stream stopped in minute " << minute;
      if (m->rfind("TUAAA|", 0) == 0) ++prints;
      if (m->rfind("HUAAA|", 0) != 0) continue;
      const std::string time = Fields(*m, 2)[1];
      ASSERT_LT(time, clockText(minute)) << "the bar of the running minute went out: " << *m;
      heard.push_back(time);
    }
  }
  server.SetMarketRate(0);
  EXPECT_EQ(heard, (std::vector<std::string>{clockText(firstMinute), clockText(firstMinute + 1),
                                             clockText(firstMinute + 2)}));
}

}  // namespace
}  // namespace onemarket
