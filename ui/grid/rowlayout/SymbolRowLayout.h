#pragma once
// The populater framework of symbol rows: one populater object per column makes and
// refreshes that column's cell from what a row has at hand (symbol text, market data,
// level 2 quote, index quote, position, underlier group). The six registries map a column
// identity to its populater; the passes walk a window's columns and create, refresh or
// remove a row's cells through them. User-interface thread only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "Business/secmaster/MarketData.h"
#include "ui/grid/CellData.h"
#include "ui/grid/ColumnID.h"
#include "ui/grid/ColumnSpec.h"

namespace nbsecmaster {
class IndexQuote;
}  // namespace nbsecmaster
namespace nbaccounts { class Position; }
namespace nbmarketdata {
class Quote;
}  // namespace nbmarketdata
namespace nbaccounts { class UnderlierGroup; }
namespace nbconfig { class WatchlistItem; }

namespace nbui::grid {

class RowData;

namespace SymbolRowLayoutDetails {

// A window's shown columns, walked in order.
using ColumnSet = std::set<ColumnIDPtr>;
// Empty: the column must no longer have a cell; a value: whether the cell changed.
using CellUpdate = std::optional<bool>;

using PositionPtr = std::shared_ptr<nbaccounts::Position>;
using QuotePtr = std::shared_ptr<nbmarketdata::Quote>;
using DataPtr = std::shared_ptr<nbsecmaster::MarketData::Data>;
using IndexQuotePtr = std::shared_ptr<nbsecmaster::IndexQuote>;
using GroupPtr = std::shared_ptr<nbaccounts::UnderlierGroup>;

// Symbol-text columns.
class CellPopulater {
 public:
  virtual ~CellPopulater() = default;
  virtual CellPtr InitCell(const ColumnIDPtr& column, const std::string& symbol) = 0;
  virtual CellUpdate UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const std::string& symbol) = 0;
};

// Market-data columns.
class MarketDataCellPopulater {
 public:
  using ColourFunction = std::function<int(unsigned long colourArgument, const DataPtr& data)>;

  virtual ~MarketDataCellPopulater() = default;
  // The argument-taking forms call the plain ones unless a populater reads the argument.
  virtual CellPtr InitCell(const ColumnIDPtr& column, const DataPtr& data, const PositionPtr& position,
                           const RowData* row, std::string argument) {
    return InitCell(column, data, position, row);
  }
  virtual CellPtr InitCell(const ColumnIDPtr& column, const DataPtr& data, const PositionPtr& position,
                           const RowData* row) = 0;
  virtual CellUpdate UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const DataPtr& data,
                                const PositionPtr& position, const RowData* row, std::string argument) {
    return UpdateCell(cell, column, data, position, row);
  }
  virtual CellUpdate UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const DataPtr& data,
                                const PositionPtr& position, const RowData* row) = 0;
  // The market-data fields the column needs for the symbol.
  virtual nbsecmaster::MarketData::FieldMask MakeSubscription(const ColumnIDPtr& column, const std::string& symbol) = 0;

  // Fills MarketDataPopulaters.
  static void Init();

  std::shared_ptr<const ColourFunction> colourFunction;
};

// Index rows.
class IndexCellPopulater {
 public:
  virtual ~IndexCellPopulater() = default;
  virtual CellPtr InitCell(const ColumnIDPtr& column, const std::string& symbol, const IndexQuotePtr& quote) = 0;
  virtual CellUpdate UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const std::string& symbol,
                                const IndexQuotePtr& quote) = 0;
};

// Market-maker and position columns.
class SymbolCellPopulater {
 public:
  using ColourFunction = std::function<int(unsigned long colourArgument, const QuotePtr& quote)>;

  virtual ~SymbolCellPopulater() = default;
  virtual CellPtr InitCell(const ColumnIDPtr& column, const std::string& symbol, const QuotePtr& quote,
                           const PositionPtr& position, const GroupPtr& group) = 0;
  virtual CellUpdate UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const std::string& symbol,
                                const QuotePtr& quote, const PositionPtr& position, const GroupPtr& group) = 0;

  // Colours the cell by the position's own quote when a colour function is set; true when
  // the mode or the sign override changed.
  bool ApplyColouring(unsigned long colourArgument, CellData& cell, const PositionPtr& position) const;

  // Fills MarketMakerPopulaters and PositionPopulaters.
  static void Init();

  std::shared_ptr<const ColourFunction> colourFunction;
};

// Group rows that total their members; a member with a position is keyed by the position, one
// without by its symbol text.
class SumCellPopulater {
 public:
  virtual ~SumCellPopulater() = default;
  virtual CellPtr InitCell(const ColumnIDPtr& column) = 0;
  // Adds or refreshes one member; true when the shown result changed.
  virtual bool Update(const CellPtr& cell, const ColumnIDPtr& column, const std::string& symbol, int32_t weight,
                      const QuotePtr& quote, const PositionPtr& position, const nbconfig::WatchlistItem* item) = 0;
  // Takes one member out.
  virtual bool Remove(const CellPtr& cell, const ColumnIDPtr& column, const std::string& symbol, int32_t weight,
                      const QuotePtr& quote, const PositionPtr& position, const nbconfig::WatchlistItem* item) = 0;

  // Fills SumPopulaters.
  static void Init();
};

// Registries keyed by identity; lookups take the raw identity without touching counts.
struct ColumnKeyLess {
  using is_transparent = void;
  static const ColumnID* Of(const ColumnIDPtr& p) { return p.get(); }
  static const ColumnID* Of(const ColumnID* p) { return p; }
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return std::less<const ColumnID*>()(Of(a), Of(b));
  }
};
template <class T>
using Registry = std::map<ColumnIDPtr, std::shared_ptr<T>, ColumnKeyLess>;

Registry<CellPopulater>& SymbolTextPopulaters();
Registry<MarketDataCellPopulater>& MarketDataPopulaters();
Registry<IndexCellPopulater>& IndexPopulaters();
Registry<SymbolCellPopulater>& MarketMakerPopulaters();
Registry<SymbolCellPopulater>& PositionPopulaters();
Registry<SumCellPopulater>& SumPopulaters();

// The registered populater of the column, or null.
template <class T>
T* Find(const Registry<T>& registry, const ColumnID* column) {
  auto it = registry.find(column);
  return it == registry.end() ? nullptr : it->second.get();
}
// The identity a registry is looked up with: the base of an identity with an argument.
const ColumnID* BaseOf(const ColumnIDPtr& column);

// Fills every registry, once per process; later calls return at once.
void Init();
void InitSymbolPopulaters();
void InitIndexPopulaters();

// The passes; each returns true when a cell of the row was added, removed or changed.
bool UpdateSymbolTextCells(const ColumnSet& columns, RowData& row, const std::string& symbol);
bool UpdateIndexCells(const ColumnSet& columns, RowData& row, const std::string& symbol, const IndexQuotePtr& quote);
bool UpdateMarketDataCells(const ColumnSet& columns, unsigned long colourArgument, RowData& row, const DataPtr& data,
                           const PositionPtr& position, std::string argument);
bool UpdateMarketMakerAndPositionCells(const ColumnSet& columns, unsigned long colourArgument, RowData& row,
                                       const std::string& symbol, const QuotePtr& levelTwoQuote,
                                       const PositionPtr& position);
// Group rows.
bool CreateRowCells(const ColumnSet& columns, RowData& row);
bool UpdateRowCells(const ColumnSet& columns, RowData& row, const std::string& symbol, int32_t weight,
                    const QuotePtr& quote, const PositionPtr& position, const nbconfig::WatchlistItem* item);
bool UpdatePositionRowCells(const ColumnSet& columns, RowData& row, const std::string& symbol, int32_t weight,
                            const QuotePtr& quote, const PositionPtr& position, const nbconfig::WatchlistItem* item);

// The level 2 book counts when the quote has entries and is valid.
bool IsBookValid(const nbmarketdata::Quote* quote);
// Whether an index quote has valid data.
bool IsIndexLive(const nbsecmaster::IndexQuote* quote);

}  // namespace SymbolRowLayoutDetails

// Market-centre columns: "Primary" and the configured market centres.
class MarketCenterArgsDef : public ColumnArgsDef {
 public:
  std::string GetDefault() const override;
  const std::set<std::string>& GetArguments(nbconfig::QVConfig* trader) override;
};

// Time-window columns: "02" to "60", "Day" and "Default".
class TimeArgsDef : public ColumnArgsDef {
 public:
  TimeArgsDef();
  std::string GetDefault() const override;
};

}  // namespace nbui::grid
