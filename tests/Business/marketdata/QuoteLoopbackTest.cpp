// A quote's subscriptions through the quote service against the simulated quote server:
// what SetSymbol asks for each kind of symbol, and what a symbol change, Release and the
// quote's end cancel.
#include <algorithm>

#include "Business/marketdata/Quote.h"
#include "Business/marketdata/MarketDataEnvironment.h"
#include "tests/Business/quotes/ServiceQuoteFixture.h"

namespace {

using quotetest::ServiceQuoteFixture;

class QuoteLoopbackTest : public ServiceQuoteFixture {
 protected:
  void SetUp() override {
    ServiceQuoteFixture::SetUp();
    service_ = Connect("Quote", server_);
    MarketDataEnvironment& env = MarketDataEnvironment::Get();
    env = MarketDataEnvironment();
    env.quoteService = [this] { return service_; };
    env.hasRight = [this](const std::string& r) { return rights_.count(r) != 0; };
    env.canonicalWithoutBook = [this] { return canonicalWithoutBook_; };
  }
  void TearDown() override {
    Quote::ClearFixed();
    nettest::PumpPending();
    MarketDataEnvironment::Get() = MarketDataEnvironment();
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
    auto quote = Observer::make_shared_d<Quote>();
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
  auto quote = Observer::make_shared_d<Quote>();
  quote->SetSymbol("IBM");
  EXPECT_EQ(NewRequests(5).size(), 5u);
  quote->SetSymbol("MSFT");
  EXPECT_EQ(NewRequests(10), (std::vector<std::string>{"1CMSFT", "1DMSFT|N|", "1VIBM", "1XIBM|N|", "2DMSFT|200|N",
                                                     "2DMSFT|200|Q", "2XIBM|N", "2XIBM|Q", "TDMSFT", "TXIBM"}));
  EXPECT_EQ(Quote::GetCanonical("IBM", false), nullptr);
  quote.reset();
  nettest::PumpPending();
  EXPECT_EQ(NewRequests(5), (std::vector<std::string>{"1VMSFT", "1XMSFT|N|", "2XMSFT|N", "2XMSFT|Q", "TXMSFT"}));
}

TEST_F(QuoteLoopbackTest, CanonicalQuoteWithoutBookAndFixedQuotesOfTheRegistry) {
  canonicalWithoutBook_ = true;
  NewRequests();
  auto fixed = Quote::Get("IBM", true);
  ASSERT_TRUE(fixed);
  // The fixed quote asks for its books; its canonical quote only for level 1 and prints.
  EXPECT_EQ(NewRequests(5), (std::vector<std::string>{"1CIBM", "1DIBM|N|", "2DIBM|200|N", "2DIBM|200|Q", "TDIBM"}));
  auto canonical = Quote::GetCanonical("IBM", false);
  ASSERT_TRUE(canonical);
  EXPECT_TRUE(canonical->canonicalWithoutBook);
  fixed->Release();
  EXPECT_EQ(NewRequests(2), (std::vector<std::string>{"2XIBM|N", "2XIBM|Q"}));
}

TEST_F(QuoteLoopbackTest, NamedQuoteSubscribesOnlyOnSetSymbolAndReleaseCancels) {
  NewRequests();
  auto named = Quote::MakeNamed("IBM");
  EXPECT_EQ(named->symbol, "IBM");
  EXPECT_EQ(NewRequests(), std::vector<std::string>());  // nothing until SetSymbol
  named->SetSymbol("IBM");
  EXPECT_EQ(NewRequests(5), (std::vector<std::string>{"1CIBM", "1DIBM|N|", "2DIBM|200|N", "2DIBM|200|Q", "TDIBM"}));
  EXPECT_EQ(Quote::GetCanonical("IBM", false), nullptr);  // a named quote holds no canonical quote
  named->Release();
  EXPECT_EQ(NewRequests(5), (std::vector<std::string>{"1VIBM", "1XIBM|N|", "2XIBM|N", "2XIBM|Q", "TXIBM"}));
  named->Release();  // once only
  named.reset();
  nettest::PumpPending();
  EXPECT_EQ(NewRequests(), std::vector<std::string>());
}

}  // namespace
