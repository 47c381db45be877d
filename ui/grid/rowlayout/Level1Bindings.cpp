// Level 1 bindings of the market-data columns whose figures the market-data record keeps
// under the names the populaters use.
#include "ui/grid/rowlayout/Level1Bindings.h"

#include "ui/grid/rowlayout/MarketDataFigures.h"
#include "ui/grid/rowlayout/MarketDataPopulaters.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"

namespace SymbolRowLayoutDetails {

namespace {

using MarketData::Data;

bool L1IsEquity(const Data& d) {
  const std::string& s = d.GetSymbol();
  return s.empty() || (s[0] != '!' && s[0] != '.');
}
bool L1IsOption(const std::string& s) { return !s.empty() && s[0] == '!'; }
bool L1IsIndex(const std::string& s) { return !s.empty() && s[0] == '.'; }

FeedRule L1FeedByKind(std::initializer_list<int32_t> equity, std::initializer_list<int32_t> option,
                std::initializer_list<int32_t> index) {
  const auto e = MarketData::FieldMaskOf(equity), o = MarketData::FieldMaskOf(option),
             i = MarketData::FieldMaskOf(index);
  return [e, o, i](const ColumnIDPtr&, const std::string& s) { return L1IsOption(s) ? o : L1IsIndex(s) ? i : e; };
}

bool L1ZeroTest(double v, const DataPtr&) { return v == 0; }
// An option's quote without a usable ask, or any other symbol's zero figure.
bool L1QuoteTest(double v, const DataPtr& d) {
  if (d->impl->optionInfo) return !(d->impl->ask > 0 && d->impl->ask < 999999999.0);
  return v == 0;
}

double L1Bid(const DataPtr& d) { return MarketDataFigures::SymbolKind(*d) == 2 ? d->impl->last : d->impl->bid; }
double L1Ask(const DataPtr& d) { return MarketDataFigures::SymbolKind(*d) == 2 ? d->impl->last : d->impl->ask; }
double L1SecondBid(const DataPtr& d) { return MarketDataFigures::SymbolKind(*d) == 2 ? d->impl->last : d->impl->staticBid; }
double L1SecondAsk(const DataPtr& d) { return MarketDataFigures::SymbolKind(*d) == 2 ? d->impl->last : d->impl->staticAsk; }

std::shared_ptr<PriceFromMarketDataPopulater> L1Price(ValueFunction<double> value, bool showZero, FeedRule feed,
                                                    ValueFunction<double> substitute = nullptr,
                                                    PriceFromMarketDataPopulater::SubstituteTest test = L1ZeroTest) {
  return std::make_shared<PriceFromMarketDataPopulater>(std::move(value), false, false, showZero, std::move(substitute),
                                                        std::move(feed), true, test, std::pair{2, 6});
}

}  // namespace

void RegisterLevel1Bindings() {
  auto& r = MarketDataPopulaters();
  const FeedRule trades = Feeds({3});
  const FeedRule level1 = Feeds({0});
  const FeedRule close = L1FeedByKind({1}, {3}, {1});
  const FeedRule change = L1FeedByKind({0}, {0, 3}, {0, 3});
  const FeedRule highLow = L1FeedByKind({0}, {3}, {0, 3});

  r[COL_LAST_TRADE_SIZE] = std::make_shared<SizeFromMarketDataPopulater>(
      [](const DataPtr& d) { return static_cast<int64_t>(d->impl->lastSize); }, false, false, trades);
  r[COL_LAST_TRADE_PRICE] = L1Price(
      [](const DataPtr& d) { return L1IsEquity(*d) ? d->impl->summary.last : d->impl->last; }, false, change,
      [](const DataPtr& d) { return d->impl->last; });
  r[COL_CLOSE] = L1Price([](const DataPtr& d) { return d->impl->previousClose; }, true, close);
  r[COL_PREVIOUS_CLOSE] = L1Price([](const DataPtr& d) { return d->impl->previousClose; }, true, close);
  r[COL_TODAYS_CLOSE] = L1Price([](const DataPtr& d) { return d->impl->closePrice; }, true, close);
  r[COL_OPEN] = L1Price([](const DataPtr& d) { return d->impl->open; }, true, close);
  r[COL_HIGH] = L1Price([](const DataPtr& d) { return L1IsEquity(*d) ? d->impl->summary.high : d->impl->high; }, true,
                      highLow);
  r[COL_LOW] = L1Price([](const DataPtr& d) { return L1IsEquity(*d) ? d->impl->summary.low : d->impl->low; }, true,
                     highLow);
  r[COL_LAST_TRADE_PRICE_L1] = L1Price([](const DataPtr& d) { return d->impl->summary.last; }, false, level1);
  r[COL_HIGH_L1] = L1Price([](const DataPtr& d) { return d->impl->summary.high; }, true, level1);
  r[COL_LOW_L1] = L1Price([](const DataPtr& d) { return d->impl->summary.low; }, true, level1);
  r[COL_BID_L1] = L1Price(L1Bid, false, level1, L1SecondBid, L1QuoteTest);
  r[COL_ASK_L1] = L1Price(L1Ask, false, level1, L1SecondAsk, L1QuoteTest);
  r[COL_MID_L1] = L1Price([](const DataPtr& d) { return (L1Bid(d) + L1Ask(d)) / 2; }, false, level1,
                        [](const DataPtr& d) { return (L1SecondBid(d) + L1SecondAsk(d)) / 2; }, L1QuoteTest);
  r[COL_INSIDE_BID] = L1Price(L1Bid, false, level1, L1SecondBid, L1QuoteTest);
}

}  // namespace SymbolRowLayoutDetails
