// A quote's subscriptions through the quote service against the simulated quote server:
// what SetSymbol asks for each kind of symbol, and what a symbol change, Release and the
// quote's end cancel.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <deque>
#include <map>

#include "Business/marketdata/Quote.h"
#include "Business/marketdata/MarketDataHost.h"
#include "sim/LiveMarket.h"
#include "sim/OptionSeries.h"
#include "sim/QuoteMarket.h"
#include "sim/ScenarioBook.h"
#include "tests/Business/quotes/ServiceQuoteFixture.h"
#include "tests/support/FakeMarketDataHost.h"

using nbrt::Observer;

using nbquotes::ServiceQuote;

namespace InternalMessages = nbnet::InternalMessages;

using nbmarketdata::MMQuote;
using nbmarketdata::Quote;
namespace QuotePriceSettings = nbmarketdata::QuotePriceSettings;
using nbmarketdata::Trade;

namespace {

using quotetest::ServiceQuoteFixture;

class QuoteLoopbackTest : public ServiceQuoteFixture {
 protected:
  void SetUp() override {
    ServiceQuoteFixture::SetUp();
    service_ = Connect("Quote", server_);
    host_.emplace();
    host_->quoteService = [this] { return service_; };
    host_->hasRight = [this](const std::string& r) { return rights_.count(r) != 0; };
    host_->canonicalWithoutBook = [this] { return canonicalWithoutBook_; };
  }
  void TearDown() override {
    host_->Quotes().ClearFixed();
    nettest::PumpPending();
    host_.reset();
    service_.reset();
    ServiceQuoteFixture::TearDown();
  }
  // The requests sent since the last call once at least `expected` of them have arrived
  // (they reach the socket through the maps' strands, which a barrier on the service does
  // not wait for) and the server has seen everything sent before its barrier. Heartbeats,
  // the market status and the indications stream (asked for once by the service's maps)
  // are left out.
  std::vector<std::string> NewRequests(size_t expected = 0) {
    auto fresh = [this] {
      std::vector<std::string> all = server_.Requests(), out;
      for (size_t i = seen_; i < all.size(); ++i)
        // "LQ": the ECN list an exchange book follows once it has a symbol.
        if (all[i].rfind("FR", 0) != 0 && all[i].rfind("FQ", 0) != 0 && all[i] != "VD" && all[i] != "TA0" &&
            all[i] != "LQ")
          out.push_back(all[i]);
      return std::make_pair(out, all.size());
    };
    EXPECT_TRUE(nettest::PumpUntil([&] { return fresh().first.size() >= expected; }));
    EXPECT_TRUE(Barrier(++stamp_));
    auto [out, size] = fresh();
    seen_ = size;
    std::sort(out.begin(), out.end());
    return out;
  }

  std::optional<nbtest::FakeMarketDataHost> host_;
  std::shared_ptr<ServiceQuote> service_;
  std::set<std::string> rights_;
  bool canonicalWithoutBook_ = false;
  uint64_t stamp_ = 100;
  size_t seen_ = 0;
};

TEST_F(QuoteLoopbackTest, SetSymbolSubscribesByKindOfSymbolAndReleaseCancels) {
  using Requests = std::vector<std::string>;
  struct Case {
    const char* symbol;
    std::set<std::string> rights;
    Requests subscribed, cancelled;
  } cases[] = {
      {"IBM", {}, {"1CIBM", "1DIBM|N|", "2DIBM|200|N", "2DIBM|200|Q", "TDIBM"},
       {"1VIBM", "1XIBM|N|", "2XIBM|N", "2XIBM|Q", "TXIBM"}},
      // An option: level 1, prints and option information; no level 2 without "OPTIONS".
      {"!SPX/C100", {}, {"1D!SPX/C100|N|", "MQ!SPX/C100|", "TD!SPX/C100|50"}, {"1X!SPX/C100|N|", "TX!SPX/C100"}},
      {"!SPX/C200", {"GREEKS", "OPTIONS"},
       {"1D!SPX/C200|N|", "2D!SPX/C200|200|N", "MI!SPX/C200|", "MQ!SPX/C200|", "TD!SPX/C200|50"},
       {"1X!SPX/C200|N|", "2X!SPX/C200|N", "MJ!SPX/C200|", "TX!SPX/C200"}},
      // An index is no symbol of a quote: nothing at all.
      {".DJI", {"GREEKS", "OPTIONS"}, {}, {}},
  };
  NewRequests();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    rights_ = c.rights;
    auto quote = Observer::make_shared_d<Quote>(*host_);
    quote->SetSymbol(c.symbol);
    EXPECT_EQ(quote->symbol, c.symbol[0] == '.' ? "" : c.symbol);
    Requests got = NewRequests(c.subscribed.size());
    EXPECT_EQ(got, c.subscribed);
    quote->SetSymbol(c.symbol);  // the same symbol again: nothing
    EXPECT_EQ(NewRequests(), Requests());
    quote->Release();  // its own subscriptions go; the canonical quote keeps the symbol's
    EXPECT_EQ(NewRequests(), Requests());
    quote.reset();  // and with the quote its canonical quote
    nettest::PumpPending();
    EXPECT_EQ(NewRequests(c.cancelled.size()), c.cancelled);
  }
}

TEST_F(QuoteLoopbackTest, SymbolChangeAndDestructionCancelWhatWasSubscribed) {
  NewRequests();
  auto quote = Observer::make_shared_d<Quote>(*host_);
  quote->SetSymbol("IBM");
  EXPECT_EQ(NewRequests(5).size(), 5u);
  quote->SetSymbol("MSFT");
  EXPECT_EQ(NewRequests(10), (std::vector<std::string>{"1CMSFT", "1DMSFT|N|", "1VIBM", "1XIBM|N|", "2DMSFT|200|N",
                                                     "2DMSFT|200|Q", "2XIBM|N", "2XIBM|Q", "TDMSFT", "TXIBM"}));
  EXPECT_EQ(host_->Quotes().GetCanonical("IBM", false), nullptr);
  quote.reset();
  nettest::PumpPending();
  EXPECT_EQ(NewRequests(5), (std::vector<std::string>{"1VMSFT", "1XMSFT|N|", "2XMSFT|N", "2XMSFT|Q", "TXMSFT"}));
}

TEST_F(QuoteLoopbackTest, CanonicalQuoteWithoutBookAndFixedQuotesOfTheRegistry) {
  canonicalWithoutBook_ = true;
  NewRequests();
  auto fixed = host_->Quotes().Get("IBM", true);
  ASSERT_TRUE(fixed);
  // The fixed quote asks for its books; its canonical quote only for level 1 and prints.
  EXPECT_EQ(NewRequests(5), (std::vector<std::string>{"1CIBM", "1DIBM|N|", "2DIBM|200|N", "2DIBM|200|Q", "TDIBM"}));
  auto canonical = host_->Quotes().GetCanonical("IBM", false);
  ASSERT_TRUE(canonical);
  EXPECT_TRUE(canonical->canonicalWithoutBook);
  fixed->Release();
  EXPECT_EQ(NewRequests(2), (std::vector<std::string>{"2XIBM|N", "2XIBM|Q"}));
}

TEST_F(QuoteLoopbackTest, NamedQuoteSubscribesOnlyOnSetSymbolAndReleaseCancels) {
  NewRequests();
  auto named = Observer::make_shared_d<Quote>(*host_, "IBM");
  EXPECT_EQ(named->symbol, "IBM");
  EXPECT_EQ(NewRequests(), std::vector<std::string>());  // nothing until SetSymbol
  named->SetSymbol("IBM");
  EXPECT_EQ(NewRequests(5), (std::vector<std::string>{"1CIBM", "1DIBM|N|", "2DIBM|200|N", "2DIBM|200|Q", "TDIBM"}));
  EXPECT_EQ(host_->Quotes().GetCanonical("IBM", false), nullptr);  // a named quote holds no canonical quote
  named->Release();
  EXPECT_EQ(NewRequests(5), (std::vector<std::string>{"1VIBM", "1XIBM|N|", "2XIBM|N", "2XIBM|Q", "TXIBM"}));
  named->Release();  // once only
  named.reset();
  nettest::PumpPending();
  EXPECT_EQ(NewRequests(), std::vector<std::string>());
}

}  // namespace

namespace {

// What the simulator sent one symbol, kept by the test: each market maker's last level 2
// quote, the prints (newest first, at most 100), the volume of the prints and the last sale.
struct SymbolModel {
  struct Side {
    double price = 0;
    int32_t size = 0;
    bool hidden = false;
  };
  std::map<std::string, std::pair<Side, Side>> makers;
  std::deque<std::pair<double, int32_t>> prints;
  int64_t volume = 0;
  double last = 0;

  void Apply(const nbsim::quote::MarketEvent& e) {
    using Kind = nbsim::quote::MarketEvent::Kind;
    if (e.kind == Kind::Level2) {
      const auto& m = e.l2;
      const bool l = m.cond[0] == 'L';
      // Sizes go on the wire in round lots.
      makers[m.mmid] = {{m.bid, m.bidSize * 100, l || m.bid == 0 || m.bidSize == 0},
                        {m.ask, m.askSize * 100, l || m.ask == 0 || m.askSize == 0}};
    } else if (e.kind == Kind::Trade) {
      prints.emplace_front(e.trade.price, e.trade.size);
      if (prints.size() > 100) prints.pop_back();
      volume += e.trade.size;
      if (e.trade.flags & 1) last = e.trade.price;
    }
  }
};

// A text of the figures compared: the montage by market maker (price, shares, hidden), the
// inside, the prints, the volume and the last sale.
std::string Figures(const std::map<std::string, std::pair<SymbolModel::Side, SymbolModel::Side>>& makers,
                    double bid, double ask, const std::deque<std::pair<double, int32_t>>& prints, int64_t volume,
                    double last) {
  std::string out;
  char buf[96];
  for (const auto& [mmid, sides] : makers) {
    std::snprintf(buf, sizeof buf, "%s %.4f %d%c %.4f %d%c;", mmid.c_str(), sides.first.price, sides.first.size,
                  sides.first.hidden ? 'h' : ' ', sides.second.price, sides.second.size, sides.second.hidden ? 'h' : ' ');
    out += buf;
  }
  std::snprintf(buf, sizeof buf, "|%.4f %.4f|", bid, ask);
  out += buf;
  for (const auto& [price, size] : prints) {
    std::snprintf(buf, sizeof buf, "%.4f %d,", price, size);
    out += buf;
  }
  std::snprintf(buf, sizeof buf, "|%lld %.4f", static_cast<long long>(volume), last);
  return out + buf;
}

std::string QuoteFigures(const Quote& quote) {
  std::map<std::string, std::pair<SymbolModel::Side, SymbolModel::Side>> makers;
  for (const MMQuote& e : quote.bids) makers[e.mmid].first = {e.price, e.size, e.hidden};
  for (const MMQuote& e : quote.asks) makers[e.mmid].second = {e.hidden ? 0 : e.price, e.size, e.hidden};
  std::deque<std::pair<double, int32_t>> prints;
  for (const Trade& t : quote.trades) prints.emplace_back(t.price, t.size);
  return Figures(makers, quote.bid, quote.ask, prints, quote.volume, quote.last);
}

std::string ModelFigures(const SymbolModel& model) {
  auto makers = model.makers;
  double bid = 0, ask = Quote::kNoAsk;
  for (auto& [mmid, sides] : makers) {
    if (!sides.first.hidden) bid = std::max(bid, sides.first.price);
    if (!sides.second.hidden) ask = std::min(ask, sides.second.price);
    if (sides.second.hidden) sides.second.price = 0;
  }
  return Figures(makers, bid, ask, model.prints, model.volume, model.last);
}

// Quotes on 50 symbols stream level 1, level 2, ECN and print updates from the simulator in
// bursts, across one reconnect; at the end every quote's montage, inside and print ring
// equal what the simulator sent.
TEST_F(QuoteLoopbackTest, FiftySymbolsStreamThroughBurstsAndAReconnect) {
  std::vector<std::string> symbols;
  for (int i = 0; i < 50; ++i) symbols.push_back("S" + std::to_string(100 + i));
  server_.SetKnownSymbols(std::set<std::string>(symbols.begin(), symbols.end()));
  // The random walk crosses its books; crossed entries stay in the inside here.
  struct Restore {
    bool hideCrossed = QuotePriceSettings::hideCrossedEntries.exchange(false);
    ~Restore() { QuotePriceSettings::hideCrossedEntries = hideCrossed; }
  } restore;
  NewRequests();
  std::vector<std::shared_ptr<Quote>> quotes;
  for (const std::string& symbol : symbols) {
    quotes.push_back(Observer::make_shared_d<Quote>(*host_));
    quotes.back()->SetSymbol(symbol);
  }
  EXPECT_GE(NewRequests(5 * symbols.size()).size(), 5 * symbols.size());

  nbsim::quote::QuoteMarket market(52, symbols);
  market.updatesOnly = true;
  nbsim::quote::Encoder encoder;
  encoder.update = true;
  std::map<std::string, SymbolModel> models;
  auto burst = [&](int events) {
    std::string wire;
    for (int i = 0; i < events; ++i) {
      nbsim::quote::MarketEvent e = market.Next();
      models[e.l2.symbol.empty() ? (e.trade.symbol.empty() ? e.symbol : e.trade.symbol) : e.l2.symbol].Apply(e);
      wire += nbsim::quote::QuoteMarket::Encode(encoder, e, false);
    }
    ASSERT_TRUE(server_.Send(wire));
  };
  // Empty books and print lists first: the subscriptions pass updates on once answered.
  auto snapshots = [&] {
    std::string wire;
    for (const std::string& symbol : symbols)
      wire += encoder.EncodeBook(symbol, 'Q', {}, {}) + encoder.EncodeBook(symbol, 'N', {}, {}) +
              encoder.EncodeTrades(symbol, {});
    ASSERT_TRUE(server_.Send(wire));
  };
  snapshots();
  for (int b = 0; b < 4; ++b) burst(500);
  ASSERT_TRUE(Barrier(++stamp_));
  nettest::PumpPending();

  // One reconnect: the subscriptions are asked for again (each with a snapshot request,
  // which the test answers itself) and the stream goes on.
  server_.LeaveSnapshotRequestsUnanswered(true);
  const int before = Count("2D");
  server_.Disconnect();
  ASSERT_TRUE(nettest::PumpUntil([&] { return recorder_->Count(InternalMessages::kConnectionLost) >= 1; }));
  service_->Reconnect();
  ASSERT_TRUE(nettest::PumpUntil([&] { return service_->IsLoginAccepted() && Count("2D") >= before * 2; }));
  encoder.Reset();
  // The books start again from the new snapshots; the prints stay.
  for (auto& [symbol, model] : models) model.makers.clear();
  snapshots();
  for (int b = 0; b < 4; ++b) burst(500);
  ASSERT_TRUE(Barrier(++stamp_));
  nettest::PumpPending();

  for (size_t i = 0; i < symbols.size(); ++i) {
    SCOPED_TRACE(symbols[i]);
    EXPECT_EQ(QuoteFigures(*quotes[i]), ModelFigures(models[symbols[i]]));
  }
}

}  // namespace

namespace {

// An option of a known series quoted through the simulator: each greek the quote keeps is the
// series' figure of that name, at the underlier's price the market stands at.
TEST_F(QuoteLoopbackTest, AnOptionsGreeksArriveEachUnderItsOwnName) {
  nbsim::Universe universe;
  universe.stocks = {{"AAA", "NSDQ", 12.50, 1'000'000}};
  const int64_t today =
      std::chrono::duration_cast<std::chrono::hours>(std::chrono::system_clock::now().time_since_epoch()).count() / 24;
  auto series = std::make_shared<nbsim::OptionSeries>(7, std::vector<std::pair<std::string, double>>{{"AAA", 12.50}}, today);
  auto market = std::make_shared<nbsim::LiveMarket>(7, universe, std::make_shared<nbsim::ScenarioBook>());
  server_.AnswerSubscriptionsWithSnapshots(true);
  server_.Stream(market, 0);
  server_.ListOptions(series);
  rights_ = {"GREEKS"};
  // A call and a put: a put's delta and rho are negative, a call's positive.
  for (char right : {'C', 'P'}) {
    std::string option;
    for (const std::string& s : series->Chain("AAA"))
      if (series->Find(s)->right == right && series->Find(s)->strike == 13) option = s;
    ASSERT_FALSE(option.empty());
    SCOPED_TRACE(option);
    const std::array<double, 6> want = market->OptionFigures(option).greeks;
    auto quote = Observer::make_shared_d<Quote>(*host_);
    quote->SetSymbol(option);
    ASSERT_TRUE(nettest::PumpUntil([&] { return quote->gamma != 0; }));
    struct Greek {
      const char* name;
      double shown, expected;
    } greeks[] = {
        {"delta", quote->delta, want[0]}, {"gamma", quote->gamma, want[1]}, {"theta", quote->theta, want[2]},
        {"vega", quote->vega, want[3]},   {"rho", quote->rho, want[4]},     {"volatility", quote->greeksFactor, want[5]},
    };
    for (const Greek& g : greeks) EXPECT_NEAR(g.shown, g.expected, 1e-4) << g.name;
    EXPECT_EQ(quote->delta > 0, right == 'C');
    EXPECT_NEAR(quote->greeksFactor, series->Volatility("AAA"), 1e-4);
    quote.reset();
    nettest::PumpPending();
  }
}

}  // namespace
