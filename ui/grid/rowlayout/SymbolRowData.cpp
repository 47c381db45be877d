#include "ui/grid/rowlayout/SymbolRowData.h"

#include "Business/Application.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "Business/marketdata/QuoteRegistry.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/quotes/SubscriptionMap.h"
#include "Business/secmaster/IndexQuote.h"
#include "runtime/Observer.h"
#include "runtime/ObserverSet.h"

using nbrt::Observer;
using nbrt::ObserverSet;

using nbquotes::ServiceQuote;
using nbquotes::SubscriptionMap;

using nbmarketdata::Quote;
using nbbusiness::Application;

using nbsecmaster::IndexQuote;
namespace MarketData = nbsecmaster::MarketData;

namespace nbui::grid {

using namespace SymbolRowLayoutDetails;

namespace {

std::shared_ptr<SubscriptionMap> IndexMap(ServiceQuote* service) { return service ? service->Map("index") : nullptr; }

// The quote service of the row's market data host.
std::shared_ptr<ServiceQuote> QuoteServiceOf(const DataPtr& data) { return data ? data->Host().QuoteService() : nullptr; }

}  // namespace

SymbolRowFeeds& SymbolRowFeeds::Instance() {
  static SymbolRowFeeds* feeds = [] {
    auto* f = new SymbolRowFeeds();
    f->Reset();
    return f;
  }();
  return *feeds;
}

void SymbolRowFeeds::Reset() {
  shuttingDown = [] { return Application::IsShuttingDown(); };
  subscribeIndex = [](const std::string& symbol, const Observer* observer, ServiceQuote* service) {
    if (auto map = IndexMap(service)) map->Subscribe(symbol, observer);
  };
  unsubscribeIndex = [](const std::string& symbol, const Observer* observer, ServiceQuote* service) {
    if (auto map = IndexMap(service)) map->Unsubscribe(symbol, observer, 1);
  };
}

SymbolRowData::SymbolRowData(DataPtr data) : marketData(std::move(data)) {}

SymbolRowData::~SymbolRowData() { ReleaseLevelTwo(); }

const std::string& SymbolRowData::GetSymbol() const {
  static const std::string kNone;
  return marketData ? marketData->GetSymbol() : kNone;
}

void SymbolRowData::ReleaseLevelTwo() {
  if (levelTwoQuote && levelTwoSlot_) levelTwoQuote->Set()->RemoveSlot(levelTwoQueue_, levelTwoSlot_);
  levelTwoSlot_.Reset();
  levelTwoQueue_.reset();
  levelTwoQuote.reset();
}

void SymbolRowData::UpdateAll(Observer* observer, const ColumnSet& columns, MarketData::FieldMask subscription) {
  Init();
  const std::string& symbol = GetSymbol();
  MarketData::FieldMask mask = subscription;
  const auto& dataPopulaters = MarketDataPopulaters();
  for (const ColumnIDPtr& column : columns)
    if (MarketDataCellPopulater* p = Find(dataPopulaters, BaseOf(column))) mask |= p->MakeSubscription(column, symbol);
  if (marketData) marketData->Attach(observer, mask);

  SymbolRowFeeds& feeds = SymbolRowFeeds::Instance();
  if (symbol.empty() || symbol[0] != '.') {
    bool wantsBook = false;
    const auto& makers = MarketMakerPopulaters();
    for (const ColumnIDPtr& column : columns)
      if (Find(makers, column.get()) || Find(makers, BaseOf(column))) {
        wantsBook = true;
        break;
      }
    if (!wantsBook) {
      ReleaseLevelTwo();
      return;
    }
    QuotePtr quote = marketData ? marketData->Host().Quotes().GetFixed(symbol, true) : nullptr;
    if (quote == levelTwoQuote && levelTwoSlot_) return;  // one slot per row
    ReleaseLevelTwo();
    levelTwoQuote = std::move(quote);
    if (levelTwoQuote && observer) {
      levelTwoSlot_ = Observer::MakeHandle(observer->State());
      levelTwoQueue_ = observer->Queue();
      levelTwoQuote->Set()->AddSlot(levelTwoSlot_, {ObserverSet::kAll});
    }
    return;
  }

  bool wantsIndex = false;
  const auto& indexPopulaters = IndexPopulaters();
  for (const ColumnIDPtr& column : columns)
    if (Find(indexPopulaters, column.get())) {
      wantsIndex = true;
      break;
    }
  const bool shuttingDown = feeds.shuttingDown && feeds.shuttingDown();
  const std::shared_ptr<ServiceQuote> service = shuttingDown ? nullptr : QuoteServiceOf(marketData);
  if (wantsIndex) {
    if (!shuttingDown && feeds.subscribeIndex) feeds.subscribeIndex(symbol, observer, service.get());
    indexQuote = marketData ? IndexQuote::Get(symbol, marketData->Host()) : nullptr;
  } else {
    if (!shuttingDown && feeds.unsubscribeIndex) feeds.unsubscribeIndex(symbol, observer, service.get());
    indexQuote.reset();
  }
}

bool SymbolRowData::UpdateCells(const ColumnSet& columns, unsigned long colourArgument, RowData& row,
                                const PositionPtr& position) {
  const std::string& symbol = GetSymbol();
  bool changed = UpdateMarketMakerAndPositionCells(columns, colourArgument, row, symbol, levelTwoQuote, position);
  if (indexQuote) changed |= UpdateIndexCells(columns, row, symbol, indexQuote);
  changed |= UpdateMarketDataCells(columns, colourArgument, row, marketData, position, std::string());
  return changed;
}

void SymbolRowData::Detach(Observer* observer) {
  const std::string& symbol = GetSymbol();
  SymbolRowFeeds& feeds = SymbolRowFeeds::Instance();
  if (!symbol.empty() && symbol[0] == '.' && !(feeds.shuttingDown && feeds.shuttingDown()) && feeds.unsubscribeIndex)
    feeds.unsubscribeIndex(symbol, observer, QuoteServiceOf(marketData).get());
  if (marketData) marketData->Detach(observer);
  indexQuote.reset();
  ReleaseLevelTwo();
}

}  // namespace nbui::grid
