/*
 * Turns a watchlist item, a quote and, where there is one, a position into an order price, cost or
 * buying-power figure for row cells and sum cells. Both paths meet in OrderFigure: the row
 * populater gets there through RowOrderFigure, the cost sums call it directly, so a row and its
 * total follow one formula. OrderFigure resolves the price through QuotePricesOf and takes its
 * account inputs from OrderAccountOf or from the caller. The size sum reads the item alone.
 * RegisterOrderSumPopulaters has to run before the sum columns can be looked up in SumPopulaters.
 */
#include "ui/grid/rowlayout/OrderPopulaters.h"

#include <algorithm>

#include "Business/accounts/Account.h"
#include "Business/accounts/Position.h"
#include "Business/marketdata/Quote.h"
#include "Business/secmaster/MarketData.h"
#include "ui/grid/RowData.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"

using nbaccounts::Account;
using nbaccounts::Position;
using nborders::SymData;

using nbconfig::WatchlistItem;
using nbconfig::WatchlistQuotePrices;
namespace nb_adt = nbcommon::nb_adt;

using nbmarketdata::Quote;

namespace MarketData = nbsecmaster::MarketData;

namespace nbui::grid {

// The choice of source is all or nothing: a zero field in the level 1 record is not filled in from
// the quote. A record without an impl counts as no record.
WatchlistQuotePrices QuotePricesOf(const Quote& quote, const MarketData::Data* level1) {
  WatchlistQuotePrices p;
  if (level1 && level1->impl) {
    const auto& d = *level1->impl;
    p.close = d.previousClose;
    p.open = d.open;
    p.last = d.last;
    p.bid = d.bid;
    // An ask at or above kNoAsk means there is none. It becomes 0 here so that the huge
    // placeholder is not taken for a price.
    p.ask = d.ask >= MarketData::detail::DataImpl::kNoAsk ? 0 : d.ask;
  } else {
    p.close = quote.previousClose;
    p.open = quote.openPrice;
    p.last = quote.last;
    p.bid = quote.bid;
    p.ask = quote.ask >= Quote::kNoAsk ? 0 : quote.ask;
  }
  p.marketCode = quote.securityType;
  return p;
}

double ResolvePrice(const WatchlistItem& item, const Quote& quote, const MarketData::Data* level1) {
  return item.ResolvePrice(QuotePricesOf(quote, level1));
}

namespace SymbolRowLayoutDetails {

OrderAccountFigures OrderAccountOf(const Account* account) {
  OrderAccountFigures figures;
  if (account) {
    figures.marginGroup = account->MarginGroup();
    // Only the address is kept, so the figures must not outlive the account's services.
    figures.securityMaster = &account->Services().SecurityMaster();
    // The account's requirement factor: its intraday leverage (a margin requirement r
    // brings it to leverage x r / 100, as a position's leverage factor).
    figures.requirementFactor = account->Leverage();
  }
  return figures;
}

namespace {
// The row is cross-cast to the item interface. A null row, a row of another kind and an item row
// without a quote all give 0.
double RowOrderFigure(const ColumnIDPtr& column, const PositionPtr& position, const RowData* row) {
  const auto* itemRow = dynamic_cast<const WatchlistItemRow*>(row);
  if (!itemRow) return 0;
  const QuotePtr quote = itemRow->GetItemQuote();
  // OrderFigure tells columns apart by address, so it is handed the base column.
  return quote ? OrderFigure(*BaseOf(column), itemRow->GetWatchlistItem(), *quote, position.get()) : 0;
}
}  // namespace

CellPtr OrderPricePopulater::InitCell(const ColumnIDPtr& column, const DataPtr&, const PositionPtr& position,
                                      const RowData* row) {
  auto cell = std::make_shared<PriceCell>(RowOrderFigure(column, position, row), std::pair{2, 6});
  cell->showPlus = false;
  cell->leadingZero = false;
  return cell;
}

CellUpdate OrderPricePopulater::UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const DataPtr&,
                                           const PositionPtr& position, const RowData* row) {
  return PriceCell::SetPrice(cell, RowOrderFigure(column, position, row));
}

// The figures are computed from the item row's own quote, so the column asks for no market data
// fields.
MarketData::FieldMask OrderPricePopulater::MakeSubscription(const ColumnIDPtr&, const std::string&) { return {}; }

double OrderFigure(const ColumnID& column, const WatchlistItem* item, const Quote& quote, const Position* position) {
  if (!item) return 0;
  // The item is tested first, so the quote's host is not consulted for a row without an item.
  return OrderFigure(column, item, quote, position, OrderAccountOf(quote.Host().FollowedAccount()));
}

double OrderFigure(const ColumnID& column, const WatchlistItem* item, const Quote& quote, const Position* position,
                   const OrderAccountFigures& account) {
  if (!item) return 0;
  const double price = ResolvePrice(*item, quote);
  const double size = item->GetOrderSize();
  // Columns are matched by identity. Any column other than price and cost falls through to the
  // buying-power figure.
  if (&column == COL_ORDER_PRICE_UPDATING.get()) return price;
  if (&column == COL_ORDER_COST_UPDATING.get()) return size * price;
  // Buying power: the short-sale requirement for a sale the position does not cover.
  double factor = account.requirementFactor;
  const std::string& symbol = quote.symbol;
  // A symbol that starts with '!' keeps the account's factor as it is, without the margin
  // requirement and without the floor of 1.
  if (symbol.empty() || symbol[0] != '!') {
    // 300 shares with 100 pending for sale count as covered, 300 with 300 pending do not. The size
    // of this order plays no part.
    const bool covered = position && position->shares > position->pendingSellShares;
    const bool isShort = item->GetSideCode() == 1 && !covered;
    // Without symbol data the requirement is 100 percent, which leaves the account's factor as it
    // was before the floor.
    const double requirement =
        quote.symData ? SymData::GetMarginRequirement(quote.symData.get(), account.securityMaster, account.marginGroup, isShort)
                      : 100.0;
    // A factor of 4 with a requirement of 50 gives 2, so 100 shares at 10 need 2000. A factor of 2
    // with 30 gives 0.6 and is raised to 1, so the figure never drops below size x price.
    factor = std::max(factor * requirement / 100.0, 1.0);
  }
  return size * price * factor;
}

CellPtr OrderSizeSumCellPopulater::InitCell(const ColumnIDPtr&) {
  return std::make_shared<SumCell<int64_t>>(std::make_shared<SizeCell>(0));
}
bool OrderSizeSumCellPopulater::Update(const CellPtr& cell, const ColumnIDPtr&, const std::string& symbol, int32_t,
                                       const QuotePtr&, const PositionPtr& position, const WatchlistItem* item) {
  // The type test is what makes the static_cast below valid. A cell of another kind is left alone
  // and reported as unchanged.
  if (!cell || !nb_adt::is<SumCell<int64_t>>(*cell)) return false;
  // A missing item is entered as 0, not removed.
  return static_cast<SumCell<int64_t>&>(*cell).Set(symbol, position, item ? item->GetOrderSize() : 0);
}
bool OrderSizeSumCellPopulater::Remove(const CellPtr& cell, const ColumnIDPtr&, const std::string& symbol, int32_t,
                                       const QuotePtr&, const PositionPtr& position, const WatchlistItem*) {
  if (!cell || !nb_adt::is<SumCell<int64_t>>(*cell)) return false;
  return static_cast<SumCell<int64_t>&>(*cell).Remove(symbol, position.get());
}

CellPtr OrderCostSumCellPopulater::InitCell(const ColumnIDPtr&) {
  auto inner = std::make_shared<PriceCell>(0.0, std::pair{2, 2});
  // Has to be set before the move below, which leaves inner empty.
  inner->showZero = true;
  return std::make_shared<SumCell<double>>(std::move(inner));
}
bool OrderCostSumCellPopulater::Update(const CellPtr& cell, const ColumnIDPtr& column, const std::string& symbol,
                                       int32_t, const QuotePtr& quote, const PositionPtr& position,
                                       const WatchlistItem* item) {
  // Without a quote there is no figure, so the sum is left untouched instead of being set to 0.
  // Remove needs no quote, since it works by symbol and position.
  if (!cell || !nb_adt::is<SumCell<double>>(*cell) || !quote) return false;
  return static_cast<SumCell<double>&>(*cell).Set(symbol, position,
                                                  OrderFigure(*column->GetBase(), item, *quote, position.get()));
}
bool OrderCostSumCellPopulater::Remove(const CellPtr& cell, const ColumnIDPtr&, const std::string& symbol, int32_t,
                                       const QuotePtr&, const PositionPtr& position, const WatchlistItem*) {
  if (!cell || !nb_adt::is<SumCell<double>>(*cell)) return false;
  return static_cast<SumCell<double>&>(*cell).Remove(symbol, position.get());
}

void RegisterOrderSumPopulaters() {
  // Cost and buying power share one class because OrderFigure picks the formula from the column
  // passed to Update.
  auto& r = SumPopulaters();
  r[COL_ORDER_COST_UPDATING] = std::make_shared<OrderCostSumCellPopulater>();
  r[COL_ORDER_SIZE] = std::make_shared<OrderSizeSumCellPopulater>();
  r[COL_ORDER_BP_UPDATING] = std::make_shared<OrderCostSumCellPopulater>();
}

}  // namespace SymbolRowLayoutDetails

}  // namespace nbui::grid
