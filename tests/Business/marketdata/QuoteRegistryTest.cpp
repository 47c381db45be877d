/*
 * Checks the quote registry and the helpers around a quote: how long unheld quotes stay, which
 * symbols get one, who hears of tier sizes, and how prices, rings and dumps come out. The tests
 * share a fixture whose host owns the registry, and the registry reads its time from a counter
 * that a test moves by hand. A purge compares the last use of a quote with the time of the purge
 * before it, so the order of Get, clock steps and Purge decides each result. Notifications are
 * queued, so tests pump them before looking at what arrived.
 */
#include <algorithm>

#include "Business/LogSession.h"
#include "Business/marketdata/CircularVector.h"
#include "Business/marketdata/MarketDataMessages.h"
#include "Business/orders/SymData.h"
#include "config/QVConfigImpl.h"
#include "tests/Business/marketdata/MarketDataTestSupport.h"

using nbrt::Message;
using nbrt::Observer;

using nborders::IsTestSymbol;

using nbconfig::QVConfigImpl;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbmarketdata::CircularVectorUInt;
using nbmarketdata::GetTierSize;
using nbmarketdata::IsValidSymbol;
using nbmarketdata::MarketCodeSynonyms;
using nbmarketdata::Quote;

namespace {

using mdtest::MarketDataFixture;

class QuoteRegistryTest : public MarketDataFixture {
 protected:
  void SetUp() override {
    MarketDataFixture::SetUp();
    // The lambda reads the member at each call, so adding to now is enough to age every quote;
    // nothing sleeps.
    host->Quotes().SetClock([this] { return now; });
  }
  int64_t now = 1'000'000'000;
};

TEST_F(QuoteRegistryTest, FixedQuotesSurviveOnePurgeAfterUseNotTwo) {
  host->Quotes().Purge();  // the previous purge is now
  now += 10;
  // A weak pointer watches the quote without holding it: once the inner scope ends, the test no
  // longer keeps it alive.
  std::weak_ptr<Quote> weak;
  {
    auto quote = host->Quotes().Get("IBM", true);
    ASSERT_TRUE(quote);
    EXPECT_TRUE(quote->fixed);
    EXPECT_EQ(quote->symbol, "IBM");
    EXPECT_EQ(host->Quotes().Get("IBM", false), quote);
    weak = quote;
  }
  // The first count is for options, the second for other symbols; the option test below shows the
  // opposite pair.
  EXPECT_EQ(host->Quotes().RecentlyUsedCounts(), (std::pair<size_t, size_t>{0, 1}));
  now += 1'200'000'000;
  host->Quotes().Purge();  // used since the previous purge: kept
  EXPECT_FALSE(weak.expired());
  // The use was at 1'000'000'010. The purge at 2'200'000'010 looked back to 1'000'000'000 and kept
  // the quote; this one, at 3'400'000'010, looks back to 2'200'000'010 and drops it.
  now += 1'200'000'000;
  host->Quotes().Purge();
  nbtest::PumpPending();
  EXPECT_TRUE(weak.expired());
  // Passing false only looks up. With true a new quote would be made and hide the purge.
  EXPECT_EQ(host->Quotes().Get("IBM", false), nullptr);

  // A quote someone holds stays whatever its age.
  auto held = host->Quotes().Get("MSFT", true);
  now += 1'200'000'000;
  host->Quotes().Purge();
  now += 1'200'000'000;
  host->Quotes().Purge();
  EXPECT_EQ(host->Quotes().Get("MSFT", false), held);
}

TEST_F(QuoteRegistryTest, MoreThanTwentyUnheldQuotesArePurgedDownToTwenty) {
  host->Quotes().Purge();
  // Each result is dropped at once, so no quote is held. The clock stands still in the loop, which
  // leaves only the order of the requests to tell which is oldest.
  for (int i = 0; i < 25; ++i) host->Quotes().Get("S" + std::to_string(i), true);
  now += 10;
  host->Quotes().Purge();  // all used since the previous purge, but 25 are unheld
  EXPECT_EQ(host->Quotes().RecentlyUsedCounts().second, 20u);
  EXPECT_EQ(host->Quotes().Get("S0", false), nullptr);  // the oldest went first
  EXPECT_TRUE(host->Quotes().Get("S24", false));
}

TEST_F(QuoteRegistryTest, WhatTheRegistriesRefuseAndWhereOptionsGo) {
  // The registries are stricter than IsValidSymbol, which accepts "." in the test below; here even
  // a request to create gives null.
  for (const char* bad : {"", ".", ".DJI", "1ABC", "#X"}) {
    EXPECT_EQ(host->Quotes().Get(bad, true), nullptr) << bad;
    EXPECT_EQ(host->Quotes().GetCanonical(bad, true), nullptr) << bad;
  }
  auto option = host->Quotes().Get("!IBM/C100", true);
  ASSERT_TRUE(option);
  EXPECT_EQ(host->Quotes().RecentlyUsedCounts(), (std::pair<size_t, size_t>{1, 0}));
  // A fixed quote keeps the canonical quote of its symbol alive.
  auto canonical = host->Quotes().GetCanonical("!IBM/C100", false);
  ASSERT_TRUE(canonical);
  EXPECT_TRUE(canonical->canonical);
  EXPECT_EQ(option->detail->canonicalQuote, canonical);
  std::string name = canonical->GetName();
  EXPECT_EQ(name.rfind("Quote ", 0), 0u);
  // The tail is 13 characters, 4 for " (C)" and 9 for the symbol; what stands between it and the
  // prefix is left open.
  EXPECT_EQ(name.substr(name.size() - 13), " (C)!IBM/C100") << name;

  // Canonical and fixed quotes keep their symbol.
  option->SetSymbol("MSFT");
  EXPECT_EQ(option->symbol, "!IBM/C100");
  EXPECT_EQ(std::count(logs.begin(), logs.end(), "INTERNAL ERROR|Fixed quote::setsymbol called."), 1);
  canonical->SetSymbol("MSFT");
  EXPECT_EQ(std::count(logs.begin(), logs.end(), "INTERNAL ERROR|Canonical quote::setsymbol called."), 1);
}

TEST_F(QuoteRegistryTest, SymbolChecks) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {{"A", true},      {"1A", false}, {"!1", true}, {".", true},   {"!", true},
               {"!/", false},    {".A", true},  {"", false},  {"a.b", true}, {"-A", false}};
  for (const Case& c : cases) EXPECT_EQ(IsValidSymbol(c.text), c.valid) << c.text;
  // The longest symbol accepted is 35 characters.
  EXPECT_TRUE(IsValidSymbol(std::string(35, 'A')));
  EXPECT_FALSE(IsValidSymbol(std::string(36, 'A')));

  // Naming std::pair in the first element gives the bare braces after it their type.
  for (auto [symbol, test] : {std::pair{"ZVZZT", true}, {"IBM.TEST", true}, {".TEST", true}, {"ZZZZ", false},
                              {"IBM", false}})
    EXPECT_EQ(IsTestSymbol(symbol), test) << symbol;
}

TEST_F(QuoteRegistryTest, TierSizesNotifyTheQuoteOnlyWhenTheyChange) {
  auto quote = host->Quotes().Get("IBM", true);
  struct Watcher : Observer {
    void HandleMessage(const Message* m) override {
      if (m->type == QuoteMessages::kNotifyTierSize)
        sizes.push_back(static_cast<const QuoteMessages::MsgNotifyTierSize*>(m)->size);
    }
    std::vector<int32_t> sizes;
  };
  // One observer is attached to the quote itself, the other registered by symbol; both must hear
  // the same sizes.
  Watcher onQuote, watcher;
  quote->Attach(&onQuote, {-1});
  Quote::WatchTierSize("IBM", &watcher);

  // A size of -1 erases the one set for the symbol, after which the default applies again.
  EXPECT_FALSE(Quote::SetTierSize("IBM", -1));  // nothing to erase
  EXPECT_TRUE(quote->SetTierSize(300));
  EXPECT_FALSE(quote->SetTierSize(300));
  EXPECT_EQ(GetTierSize("IBM"), 300);
  EXPECT_TRUE(Quote::SetTierSize("IBM", -1));
  EXPECT_EQ(GetTierSize("IBM"), QVConfigImpl::DefaultTierSize());
  nbtest::PumpPending();
  // Exactly two entries: the calls that returned false sent nothing, and the erasure reports the
  // default rather than -1.
  EXPECT_EQ(onQuote.sizes, (std::vector<int32_t>{300, QVConfigImpl::DefaultTierSize()}));
  EXPECT_EQ(watcher.sizes, onQuote.sizes);

  EXPECT_TRUE(Quote::UnwatchTierSize("IBM", &watcher));
  EXPECT_FALSE(Quote::UnwatchTierSize("IBM", &watcher));
  // The observer lives on the stack and the registry may keep the quote longer, so it is detached
  // before the test ends.
  quote->Set()->RemoveAll(onQuote.Slot());
}

TEST_F(QuoteRegistryTest, PricePrecisionAndDecimals) {
  auto quote = Observer::make_shared_d<Quote>(*host);
  // Decimals follow the scale but do not fall below two, as the scale of 10 shows.
  for (auto [scale, decimals] : {std::pair{100, 2}, {1000, 3}, {10000, 4}, {10, 2}}) {
    quote->priceScale = scale;
    EXPECT_EQ(quote->GetPricePrecision(), (std::array<int32_t, 2>{scale, decimals}));
  }
  struct Case {
    double last;
    const char* type;
    int32_t maximum;
  } cases[] = {{0.995, "", 4}, {0, "", 2}, {0, "O", 4}, {5, "OP", 2}, {1.01, "", 2}};
  // A last price between 0 and 1 allows four decimals. A last of 0 does not count as such, and
  // then type "O" still gives four.
  for (const Case& c : cases) {
    quote->last = c.last;
    quote->securityType = c.type;
    EXPECT_EQ(quote->GetDecimals(), (std::array<int32_t, 2>{2, c.maximum})) << c.last << c.type;
  }
  quote->priceScale = 100;
  // True rounds down to the step and false up: at scale 100, 10.019 becomes 10.01 and 10.011
  // becomes 10.02.
  EXPECT_NEAR(quote->RoundPrice(10.019, true), 10.01, 1e-9);
  EXPECT_NEAR(quote->RoundPrice(10.011, false), 10.02, 1e-9);
  // Below 1 the step is 0.0001 despite the scale of 100. The price passed in decides this, since
  // last is still 1.01 here.
  EXPECT_NEAR(quote->RoundPrice(0.99991, true), 0.9999, 1e-9);
}

TEST_F(QuoteRegistryTest, RingsAndSynonyms) {
  CircularVectorUInt ring(3);
  size_t position = 0;
  for (unsigned v : {1u, 2u, 3u, 4u}) position = ring.Push(v);
  // The fourth push overwrote slot 0, so the position returned is the next slot to write.
  EXPECT_EQ(position, 1u);
  // Items gives slot order, InOrder oldest first; shrinking to 2 drops the oldest value, 2.
  EXPECT_EQ(ring.Items(), (std::vector<unsigned>{4, 2, 3}));
  ring.SetCapacity(2);
  EXPECT_EQ(ring.InOrder(), (std::vector<unsigned>{3, 4}));
  ring.Clear();
  EXPECT_TRUE(ring.Items().empty());
  EXPECT_FALSE(ring.Wrapped());

  using Set = MarketCodeSynonyms::CodeSet;
  EXPECT_EQ(MarketCodeSynonyms::Synonyms("ISLD"), (Set{"ISLD", "NSDQ"}));
  EXPECT_EQ(MarketCodeSynonyms::Synonyms("ARCA"), (Set{"ARCA", "PAFC"}));
  EXPECT_EQ(MarketCodeSynonyms::Synonyms("NYSE"), Set{"NYSE"});
  EXPECT_EQ(MarketCodeSynonyms::Markets(), (Set{"AMEX", "ARCA", "BATS", "EDGA", "EDGX", "NSDQ", "NYSE", "RASH"}));
}

TEST_F(QuoteRegistryTest, DumpWritesNumbersAndDepthRows) {
  int32_t depth = 2;
  // Depth is captured by reference, so setting it to 0 later switches the dump off without a new
  // callback.
  host->dumpDepth = [&] { return depth; };
  auto quote = Observer::make_shared_d<Quote>(*host, "IBM");
  quote->borrowable = -1;
  for (int i = 0; i < 4; ++i) {
    quote->bids.emplace_back(quote.get(), "MM" + std::to_string(i), 10.0 - i * 0.01, 200, true, false, false, false, 0,
                             false, 0, ' ', ' ');
    // Only the first ask sets the flag that prints as the asterisk in its row.
    quote->asks.emplace_back(quote.get(), "AA" + std::to_string(i), 10.1 + i * 0.01, 300, false, false, i == 0, false,
                             0, false, 0, ' ', ' ');
  }
  auto entries = quote->DumpEntries();
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(entries[0], (std::pair<std::string, std::string>{"IBM", "QUOTE SNAPSHOT "}));
  EXPECT_NE(entries[1].second.find(" borrowable=-1"), std::string::npos) << entries[1].second;
  EXPECT_EQ(entries[2].second, " DIRECT QUOTES:");
  // Lots padded to 6, the hidden/marked and crossed marks, the id padded to 14, the price.
  EXPECT_EQ(entries[3].second, "2       MM0           10.0000" "3     * AA0           10.1000");
  EXPECT_EQ(entries[5].second, "");  // two rows only
  depth = 0;
  EXPECT_TRUE(quote->DumpEntries().empty());
}

}  // namespace
