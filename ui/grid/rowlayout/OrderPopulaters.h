#pragma once
// Order figures of watchlist item rows: the order price, cost and buying-power figure of an
// item for its quote, and the order size and cost sums of a watchlist's sum row.
#include <cstdint>
#include <functional>
#include <string>

#include "config/Watchlist.h"
#include "ui/grid/rowlayout/SumPopulaters.h"

namespace nbaccounts {
class Account;
}  // namespace nbaccounts

namespace nborders {
class SecurityMasterLink;
}  // namespace nborders

namespace nbsecmaster::MarketData {
class Data;
}

namespace nbui::grid {

// The prices a watchlist line's order price is taken from: the level 1 record's when one is
// given, else the quote's; the market code is the quote's.
nbconfig::WatchlistQuotePrices QuotePricesOf(const nbmarketdata::Quote& quote, const nbsecmaster::MarketData::Data* level1 = nullptr);
// The line's order price for the symbol's quote (and level 1 record).
double ResolvePrice(const nbconfig::WatchlistItem& item, const nbmarketdata::Quote& quote, const nbsecmaster::MarketData::Data* level1 = nullptr);

namespace SymbolRowLayoutDetails {

// A row that shows a watchlist item: the item and the quote its order price is taken for.
class WatchlistItemRow {
 public:
  virtual ~WatchlistItemRow() = default;
  virtual const nbconfig::WatchlistItem* GetWatchlistItem() const = 0;
  virtual QuotePtr GetItemQuote() const = 0;
};

// The order price, cost or buying-power figure of a watchlist item row (0 on other rows).
class OrderPricePopulater : public MarketDataCellPopulater {
 public:
  using MarketDataCellPopulater::InitCell;
  using MarketDataCellPopulater::UpdateCell;
  CellPtr InitCell(const ColumnIDPtr& column, const DataPtr& data, const PositionPtr& position,
                   const RowData* row) override;
  CellUpdate UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const DataPtr& data,
                        const PositionPtr& position, const RowData* row) override;
  nbsecmaster::MarketData::FieldMask MakeSubscription(const ColumnIDPtr& column, const std::string& symbol) override;
};

// The account whose requirement the buying-power figure uses: the one the quote's session
// follows (the selected one, else the default one).
struct OrderAccountFigures {
  double requirementFactor = 1.0;
  std::string marginGroup;
  // The account's security master (none: the symbols' own margin figures).
  const nborders::SecurityMasterLink* securityMaster = nullptr;
};
// The account's figures; the plain ones without an account.
OrderAccountFigures OrderAccountOf(const nbaccounts::Account* account);

// The figure of a row for one of the three order columns: the price, size x price, or size
// x price x the requirement factor raised by the symbol's margin requirement, with the
// figures of the account the quote's session follows (or the ones given).
double OrderFigure(const ColumnID& column, const nbconfig::WatchlistItem* item, const nbmarketdata::Quote& quote, const nbaccounts::Position* position);
double OrderFigure(const ColumnID& column, const nbconfig::WatchlistItem* item, const nbmarketdata::Quote& quote,
                   const nbaccounts::Position* position, const OrderAccountFigures& account);

class OrderSizeSumCellPopulater : public SumCellPopulater {
 public:
  CellPtr InitCell(const ColumnIDPtr& column) override;
  bool Update(const CellPtr& cell, const ColumnIDPtr& column, const std::string& symbol, int32_t weight,
              const QuotePtr& quote, const PositionPtr& position, const nbconfig::WatchlistItem* item) override;
  bool Remove(const CellPtr& cell, const ColumnIDPtr& column, const std::string& symbol, int32_t weight,
              const QuotePtr& quote, const PositionPtr& position, const nbconfig::WatchlistItem* item) override;
};

class OrderCostSumCellPopulater : public SumCellPopulater {
 public:
  CellPtr InitCell(const ColumnIDPtr& column) override;
  bool Update(const CellPtr& cell, const ColumnIDPtr& column, const std::string& symbol, int32_t weight,
              const QuotePtr& quote, const PositionPtr& position, const nbconfig::WatchlistItem* item) override;
  bool Remove(const CellPtr& cell, const ColumnIDPtr& column, const std::string& symbol, int32_t weight,
              const QuotePtr& quote, const PositionPtr& position, const nbconfig::WatchlistItem* item) override;
};

// Enters the order sums in SumPopulaters.
void RegisterOrderSumPopulaters();

}  // namespace SymbolRowLayoutDetails

}  // namespace nbui::grid
