#pragma once
// Time and sales rows: one row per shown print, in the full form of the time and sales
// window or the narrow price-and-size forms of the embedded one, and the price-and-size cell
// of the narrow form.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "Business/marketdata/Quote.h"
#include "ui/grid/CellData.h"
#include "ui/grid/ColumnID.h"
#include "ui/grid/RowData.h"

namespace nbui::quote {

// Column identities of the time and sales grid.
extern const nbui::grid::ColumnIDPtr COL_TICK;
extern const nbui::grid::ColumnIDPtr COL_TRADE_PRICE;
extern const nbui::grid::ColumnIDPtr COL_TRADE_SIZE;
extern const nbui::grid::ColumnIDPtr COL_TRADE_PRICE_SIZE_EMB;
extern const nbui::grid::ColumnIDPtr COL_TRADE_TIME;
extern const nbui::grid::ColumnIDPtr COL_INSIDE_MARKET;
extern const nbui::grid::ColumnIDPtr COL_INSIDE_MARKET_DEPTH;
extern const nbui::grid::ColumnIDPtr COL_MARKET;
extern const nbui::grid::ColumnIDPtr COL_SALE_CONDITION;
extern const nbui::grid::ColumnIDPtr COL_BOOK;

enum class TradeRowKind : int32_t { Full = 0, PriceSize = 1, PriceLots = 2 };

// Row colours by print position (index position + 2): the time and sales Layout's tables.
struct TradeRowColors {
  uint32_t textColorByPosition[5] = {nbui::grid::GridColor::kText, nbui::grid::GridColor::kDown, nbui::grid::GridColor::kText, nbui::grid::GridColor::kUp,
                                     nbui::grid::GridColor::kText};
  uint32_t backColorByPosition[5] = {0x100000C, nbui::grid::GridColor::kBackground, nbui::grid::GridColor::kBackground,
                                     nbui::grid::GridColor::kBackground, 0x1000009};
};

// Price and size of a print in one cell: price on the left, size on the right.
class TradeEmbedded : public nbui::grid::CellDataAtomic<std::pair<double, int32_t>>,
                      public nbcommon::nb_adt::algebra_case<nbui::grid::CellData, TradeEmbedded> {
 public:
  TradeEmbedded(double price, int32_t size, int32_t decimals)
      : nbui::grid::CellDataAtomic<std::pair<double, int32_t>>({price, size}), decimals(decimals < 2 ? 2 : decimals) {}
  std::string GetText() const override;
  void Draw(nbui::grid::CellDrawContext& ctx, const plat::RECT& rect) const override;

  int32_t decimals;
};

class TradeRow : public nbui::grid::RowData, public nbcommon::nb_adt::algebra_case<nbui::grid::RowData, TradeRow> {
 public:
  // quote: the window's quote (price decimals of the narrow kinds); tick 'U', 'D' or 'N'.
  TradeRow(const nbmarketdata::Trade& print, TradeRowKind kind, const std::shared_ptr<nbmarketdata::Quote>& quote, char tick);

  uint32_t GetTextColor() const override;
  uint32_t GetBackgroundColor() const override;

  int32_t insidePosition = 0;
  char tick = 'N';
  // The window Layout's colour tables; none: the framework's no-colour id.
  std::shared_ptr<const TradeRowColors> layout;
};

}  // namespace nbui::quote
