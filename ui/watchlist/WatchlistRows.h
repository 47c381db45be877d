#pragma once
// The lines of watchlist windows: one row per watchlist line (symbol, index or divider line)
// and the sum row. Every line carries the three order cells of its line (order price, size
// and side); symbol and index lines also the market-data cells of their symbol's record. A
// click on a quote cell of a symbol line hands that price to the window's group as a level
// 2 selection. User-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/Watchlist.h"
#include "ui/grid/GridCells.h"
#include "ui/grid/HighlightRowMixin.h"
#include "ui/grid/RowData.h"
#include "ui/grid/SymbolRowMixin.h"
#include "ui/grid/rowlayout/OrderPopulaters.h"
#include "ui/grid/rowlayout/SymbolRowLayout.h"

namespace nbmarketdata {
class Quote;
}  // namespace nbmarketdata
namespace nbui::grid { class SymbolRowData; }
namespace nbsecmaster::MarketData {
class Data;
}

namespace nbui::watchlist {

constexpr uint32_t kNoColor = nbui::grid::GridColor::kDefault;
constexpr uint32_t kLabelColor = 0x1000019;  // divider lines and the price base word
// "Buy", "Sell", else the number.
std::string SideText(int32_t side);

class WatchlistRow : public nbui::grid::RowData,
                     public nbui::grid::SymbolRowMixin,
                     public nbui::grid::HighlightRowMixin,
                     public nbui::grid::SymbolRowLayoutDetails::WatchlistItemRow {
 public:
  using ColumnSet = nbui::grid::SymbolRowLayoutDetails::ColumnSet;
  using PositionPtr = nbui::grid::SymbolRowLayoutDetails::PositionPtr;

  // The order price (the offset for a price base, else the fixed price) with its base; the
  // base's word goes before it in a small font.
  class OrderPriceCell : public nbui::grid::PriceCellBase, public nbcommon::nb_adt::algebra_case<nbui::grid::CellData, OrderPriceCell> {
   public:
    OrderPriceCell(double value, int32_t base);
    void SetBase(int32_t base);
    std::string GetText() const override;
    void Draw(nbui::grid::CellDrawContext& ctx, const plat::RECT& rect) const override;
    int32_t priceBase = 0;
  };

  explicit WatchlistRow(const nbconfig::WatchlistItem& item);

  int32_t GetKind() const override { return sectionNumber; }
  // Watchlist lines by position; other rows as keyed rows of lines do.
  int CompareSequence(const nbui::grid::RowData& other) const override;
  uint32_t GetTextColor() const override { return highlightText; }
  uint32_t GetBackgroundColor() const override { return highlightBackground; }
  void OnSelected() override { OnSymSelected(); }
  void OnDoubleClick() override { SetSymHereDefault(); }

  // The order cells of the window's columns from the line; true when one changed.
  bool UpdateOrderCells(const ColumnSet& columns);
  // The order cells, then (symbol and index lines) the symbol's cells.
  virtual bool UpdateCells(const ColumnSet& columns, unsigned long colourArgument, const PositionPtr& position) {
    return UpdateOrderCells(columns);
  }
  // The symbol's record; none for dividers.
  virtual void SetSymbolData(std::shared_ptr<nbui::grid::SymbolRowData> data) {}
  virtual nbui::grid::SymbolRowData* GetSymbolData() const { return nullptr; }
  // Back to a line without data: only the symbol text and the order cells stay.
  void ResetCells(const ColumnSet& columns);
  // Whether a timed highlight is shown.
  bool Highlighted() const { return highlightText != watchlist::kNoColor || highlightBackground != watchlist::kNoColor; }

  // The order columns' view of the line.
  const nbconfig::WatchlistItem* GetWatchlistItem() const override { return &item; }
  nbui::grid::SymbolRowLayoutDetails::QuotePtr GetItemQuote() const override;

  nbconfig::WatchlistItem item;
  uint32_t highlightText = watchlist::kNoColor;
  uint32_t highlightBackground = watchlist::kNoColor;
  // Set by the window: dividers odd, the lines between two dividers one even number; the
  // position counts the lines.
  int32_t sectionNumber = 0;
  int32_t position = 0;
  // Kept by the window: in its dirty row set, in its highlighted row set.
  bool dirty = false;
  bool highlightPending = false;
  // What the last paints showed of the line, kept by the window to repaint only what
  // changed: a look per shown column (0 when the cell was not wholly painted) and the
  // line's own colours.
  std::vector<uint64_t> paintedLooks;
  uint64_t paintedLineLook = 0;
};

// A symbol line or an index line (a symbol beginning with ".").
class SymbolWatchlistRow : public WatchlistRow, public nbcommon::nb_adt::algebra_case<nbui::grid::RowData, SymbolWatchlistRow> {
 public:
  explicit SymbolWatchlistRow(const nbconfig::WatchlistItem& item) : WatchlistRow(item) {}
  bool UpdateCells(const ColumnSet& columns, unsigned long colourArgument, const PositionPtr& position) override;
  void SetSymbolData(std::shared_ptr<nbui::grid::SymbolRowData> d) override { data = std::move(d); }
  nbui::grid::SymbolRowData* GetSymbolData() const override { return data.get(); }
  // A quote cell hands its price to the group; other clicks go to the grid.
  void OnCellClick(nbui::grid::QVColumnedWnd2* wnd, int32_t column, const nbui::grid::ColumnSpec& spec, plat::POINT pt, const plat::RECT& cell,
                   uint32_t keys) override;

  std::shared_ptr<nbui::grid::SymbolRowData> data;
};

class IndexWatchlistRow : public WatchlistRow, public nbcommon::nb_adt::algebra_case<nbui::grid::RowData, IndexWatchlistRow> {
 public:
  explicit IndexWatchlistRow(const nbconfig::WatchlistItem& item) : WatchlistRow(item) {}
  bool UpdateCells(const ColumnSet& columns, unsigned long colourArgument, const PositionPtr& position) override;
  void SetSymbolData(std::shared_ptr<nbui::grid::SymbolRowData> d) override { data = std::move(d); }
  nbui::grid::SymbolRowData* GetSymbolData() const override { return data.get(); }

  std::shared_ptr<nbui::grid::SymbolRowData> data;
};

// A divider: its caption between two lines, 1.5 times a line's height.
class DividerWatchlistRow : public WatchlistRow, public nbcommon::nb_adt::algebra_case<nbui::grid::RowData, DividerWatchlistRow> {
 public:
  explicit DividerWatchlistRow(const nbconfig::WatchlistItem& item);
  bool IsSelectable() const override { return false; }
  int32_t GetHeight(int32_t defaultHeight) const override;
  void DrawRow(const nbui::grid::RowDrawArgs& args) override;
};

// The sum line: its caption under the symbol column and the sums of the symbol lines.
class WatchlistSumRow : public nbui::grid::RowData, public nbcommon::nb_adt::algebra_case<nbui::grid::RowData, WatchlistSumRow> {
 public:
  static constexpr int32_t kKind = 10;
  explicit WatchlistSumRow(std::string caption);
  // Puts the caption cell back (a new set of sum cells drops nothing else).
  void SetCaptionCell();
  std::string caption;
};

// A row for the line: a divider, an index line, a symbol line; none for other types.
std::shared_ptr<WatchlistRow> MakeWatchlistRow(const nbconfig::WatchlistItem& item);

// Folds one symbol's figures into the sum row with the position's share count (1 without a
// position); a test symbol is taken out instead unless test symbols are summed.
bool UpdateSumRowFor(WatchlistSumRow& sum, const nbui::grid::SymbolRowLayoutDetails::ColumnSet& columns,
                     const std::string& symbol, const nbui::grid::SymbolRowLayoutDetails::PositionPtr& position,
                     const nbui::grid::SymbolRowLayoutDetails::QuotePtr& quote, const nbconfig::WatchlistItem* item);
// Fresh sum cells, then every symbol line folded in.
bool RecomputeSumRow(WatchlistSumRow& sum, const nbui::grid::SymbolRowLayoutDetails::ColumnSet& columns,
                     const std::vector<std::shared_ptr<SymbolWatchlistRow>>& rows,
                     const std::function<nbui::grid::SymbolRowLayoutDetails::PositionPtr(const std::string&)>& positionOf);
// Whether test symbols count in sums (the test section's test mode unless a test sets it).
std::function<bool()>& WatchlistSumsTestSymbols();

// What a click on a quote cell selects: the venue (empty for the inside), the size, the
// price and the side.
struct WatchlistQuoteSelection {
  std::string venue;
  int32_t size = 0;
  double price = 0;
  bool bid = true;
  int32_t lotSize = 100;  // the inside's sizes are round lots, a venue's are shares
};
// The selection of a click in the column (its base identity and argument), right of the
// cell's middle or not; none for a column that selects nothing. Prices come from the quote
// when it has level 1 figures, else from the level 1 record; venues from the quote's book.
std::optional<WatchlistQuoteSelection> SelectQuoteCell(const nbui::grid::ColumnID* base, const std::string& argument,
                                                       bool rightHalf, const nbmarketdata::Quote* quote,
                                                       const nbsecmaster::MarketData::Data* level1);

}  // namespace nbui::watchlist
