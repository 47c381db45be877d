/*
 * Keeps a row's cells in line with the shown columns: each pass walks the column set, looks up one
 * populater per column and creates, refreshes or removes that column's cell through it. Index
 * columns are looked up by the identity itself, the others by the base that BaseOf gives. A pass
 * runs Init before its first lookup, directly or through the symbol-text pass, because columns
 * without a registered populater are silently skipped. The registries and the initialised flag are
 * process-wide and have no lock. The classes at the end supply the argument texts a column may
 * carry.
 */
#include "ui/grid/rowlayout/SymbolRowLayout.h"

#include "Business/accounts/Position.h"
#include "Business/marketdata/Quote.h"
#include "Business/secmaster/IndexQuote.h"
#include "config/QVConfig.h"
#include "config/QVConfigQuotes.h"
#include "ui/grid/RowData.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"

using nbconfig::QVConfig;
using nbconfig::QVConfigQuotes;
using nbconfig::WatchlistItem;

using nbmarketdata::Quote;

using nbsecmaster::IndexQuote;

namespace nbui::grid {

namespace SymbolRowLayoutDetails {

// Held for the life of the process: rows may still refresh during static destruction.
#define NB_SYMBOL_ROW_REGISTRY(Name, Type)       \
  Registry<Type>& Name() {                        \
    static auto* registry = new Registry<Type>(); \
    return *registry;                             \
  }
NB_SYMBOL_ROW_REGISTRY(SymbolTextPopulaters, CellPopulater)
NB_SYMBOL_ROW_REGISTRY(MarketDataPopulaters, MarketDataCellPopulater)
NB_SYMBOL_ROW_REGISTRY(IndexPopulaters, IndexCellPopulater)
NB_SYMBOL_ROW_REGISTRY(MarketMakerPopulaters, SymbolCellPopulater)
NB_SYMBOL_ROW_REGISTRY(PositionPopulaters, SymbolCellPopulater)
NB_SYMBOL_ROW_REGISTRY(SumPopulaters, SumCellPopulater)
#undef NB_SYMBOL_ROW_REGISTRY

const ColumnID* BaseOf(const ColumnIDPtr& column) {
  // A column with no argument is its own base, and null stays null. A column that carries the
  // argument 05 is looked up as the plain column, so one registered populater serves every
  // argument.
  if (!column || column->GetArgument().empty()) return column.get();
  // The registry keeps every identity alive, so the raw base outlives the returned pointer.
  return column->GetBase().get();
}

namespace {
bool initialised = false;
}  // namespace

void Init() {
  if (initialised) return;
  // Set before the filling starts, so a call to Init from inside one of the fill functions returns
  // at once instead of recursing.
  initialised = true;
  InitSymbolPopulaters();
  MarketDataCellPopulater::Init();
  InitIndexPopulaters();
  SymbolCellPopulater::Init();
  SumCellPopulater::Init();
}

bool IsBookValid(const Quote* quote) { return quote && quote->IsBookValid(); }

bool IsIndexLive(const IndexQuote* quote) { return quote && quote->Data().hasData; }

namespace {

// Stores a fresh cell; true when there was one to store.
bool StoreCell(RowData& row, const ColumnIDPtr& column, CellPtr cell) {
  if (!cell) return false;
  row.SetCell(column, std::move(cell));
  return true;
}

// Refreshes or makes one cell: the step every pass shares.
template <class Update, class Make>
bool CellStep(RowData& row, const ColumnIDPtr& column, Update&& update, Make&& make) {
  const CellPtr& cell = row.GetCell(column);
  if (cell) {
    CellUpdate r = update(cell);
    // This tests whether the optional holds a value, not the value: a result of false gets past
    // here and is returned below as unchanged, while an empty one drops the cell and counts as a
    // change.
    if (!r) {
      row.RemoveCell(column);
      return true;
    }
    return *r;
  }
  return StoreCell(row, column, make());
}

void ColourBySign(CellData& cell, int sign) {
  cell.colorMode = 1;
  if (!cell.hasSignOverride || cell.signOverride != sign) cell.SetSignOverride(sign);
}

const GroupPtr& EmptyGroup() {
  static const GroupPtr empty;
  return empty;
}

bool IsIndexSymbol(const std::string& symbol) { return !symbol.empty() && symbol[0] == '.'; }

}  // namespace

bool UpdateSymbolTextCells(const ColumnSet& columns, RowData& row, const std::string& symbol) {
  Init();  // every user of the registries finds them filled
  const auto& registry = SymbolTextPopulaters();
  bool changed = false;
  for (const ColumnIDPtr& column : columns) {
    CellPopulater* p = Find(registry, BaseOf(column));
    if (!p) continue;
    // The |= evaluates its right side even when changed is already true; a short-circuiting ||
    // would leave the remaining columns without a refresh.
    changed |= CellStep(
        row, column, [&](const CellPtr& cell) { return p->UpdateCell(cell, column, symbol); },
        [&] { return p->InitCell(column, symbol); });
  }
  return changed;
}

bool UpdateIndexCells(const ColumnSet& columns, RowData& row, const std::string& symbol, const IndexQuotePtr& quote) {
  Init();  // every user of the registries finds them filled
  const auto& registry = IndexPopulaters();
  const bool live = IsIndexLive(quote.get());
  bool changed = false;
  for (const ColumnIDPtr& column : columns) {
    // Looked up by the identity itself, so a column with an argument does not match an entry made
    // for its base.
    IndexCellPopulater* p = Find(registry, column.get());
    if (!p) continue;
    if (!live) {
      // Without live data an index cell is removed rather than left with its last figures, and no
      // new one is made.
      if (row.GetCell(column)) changed |= row.RemoveCell(column);
      continue;
    }
    changed |= CellStep(
        row, column, [&](const CellPtr& cell) { return p->UpdateCell(cell, column, symbol, quote); },
        [&] { return p->InitCell(column, symbol, quote); });
  }
  return changed;
}

bool UpdateMarketDataCells(const ColumnSet& columns, unsigned long colourArgument, RowData& row, const DataPtr& data,
                           const PositionPtr& position, std::string argument) {
  static const std::string kNoSymbol;
  // With no data the symbol text is empty, and the text columns are still processed before the
  // early return below; market-data cells then stay untouched.
  const std::string& symbol = data ? data->GetSymbol() : kNoSymbol;
  // Runs first because it also calls Init, on which the lookups below depend.
  bool changed = UpdateSymbolTextCells(columns, row, symbol);
  if (!data) return changed;
  const bool index = IsIndexSymbol(symbol);
  const auto& registry = MarketDataPopulaters();
  const auto& indexRegistry = IndexPopulaters();
  for (const ColumnIDPtr& column : columns) {
    // On a row whose symbol starts with a dot, columns with an index populater belong to
    // UpdateIndexCells; handling them here too would let two passes write the same cell.
    if (index && Find(indexRegistry, column.get())) continue;
    MarketDataCellPopulater* p = Find(registry, BaseOf(column));
    if (!p) continue;
    const CellPtr& cell = row.GetCell(column);
    if (cell) {
      CellPtr held = cell;  // the row may drop it below
      CellUpdate r = p->UpdateCell(held, column, data, position, &row, argument);
      if (!r) {
        row.RemoveCell(column);
        changed = true;
        continue;
      }
      changed |= *r;
      if (p->colourFunction) ColourBySign(*held, (*p->colourFunction)(colourArgument, data));
    } else {
      CellPtr made = p->InitCell(column, data, position, &row, argument);
      if (!made) continue;
      if (p->colourFunction) {
        made->colorMode = 1;
        made->SetSignOverride((*p->colourFunction)(colourArgument, data));
      }
      row.SetCell(column, std::move(made));
      changed = true;
    }
  }
  return changed;
}

bool UpdateMarketMakerAndPositionCells(const ColumnSet& columns, unsigned long colourArgument, RowData& row,
                                       const std::string& symbol, const QuotePtr& levelTwoQuote,
                                       const PositionPtr& position) {
  Init();  // every user of the registries finds them filled
  const bool bookValid = IsBookValid(levelTwoQuote.get());
  const GroupPtr& group = position ? position->underlierGroup : EmptyGroup();
  const auto& makers = MarketMakerPopulaters();
  const auto& positions = PositionPopulaters();
  bool changed = false;
  for (const ColumnIDPtr& column : columns) {
    const ColumnID* base = BaseOf(column);
    SymbolCellPopulater* p = Find(makers, base);
    bool applies = bookValid;
    // Also true for a column found in neither registry, but the null check below drops that one
    // before the flag is read.
    const bool isPositionColumn = !p;
    if (!p) {
      p = Find(positions, base);
      applies = position != nullptr;
    }
    if (!p) continue;
    if (!applies) {
      // A market-maker column keeps its last cell while the book is not valid.
      if (isPositionColumn && row.GetCell(column)) changed |= row.RemoveCell(column);
      continue;
    }
    const CellPtr& cell = row.GetCell(column);
    if (cell) {
      CellPtr held = cell;
      CellUpdate r = p->UpdateCell(held, column, symbol, levelTwoQuote, position, group);
      if (!r) {
        row.RemoveCell(column);
        changed = true;
        continue;
      }
      changed |= *r;
      p->ApplyColouring(colourArgument, *held, position);
    } else {
      CellPtr made = p->InitCell(column, symbol, levelTwoQuote, position, group);
      if (!made) continue;
      p->ApplyColouring(colourArgument, *made, position);
      row.SetCell(column, std::move(made));
      changed = true;
    }
  }
  return changed;
}

bool SymbolCellPopulater::ApplyColouring(unsigned long colourArgument, CellData& cell,
                                         const PositionPtr& position) const {
  if (!colourFunction || !position || !position->quote) return false;
  // Taken before ColourBySign overwrites them. A cell in mode 1 with sign 1 that is coloured 1
  // again gives false; coloured -1 it gives true.
  const int32_t oldMode = cell.colorMode;
  const bool hadOverride = cell.hasSignOverride;
  const int32_t oldSign = cell.signOverride;
  ColourBySign(cell, (*colourFunction)(colourArgument, position->quote));
  return oldMode != 1 || !hadOverride || oldSign != cell.signOverride;
}

namespace {
// Runs change(populater, column) over the columns that have a sum populater; whether any of
// the calls changed the row.
template <class Change>
bool ChangeSumColumns(const ColumnSet& columns, Change change) {
  Init();  // every user of the registries finds them filled
  const auto& registry = SumPopulaters();
  bool changed = false;
  for (const ColumnIDPtr& column : columns)
    if (SumCellPopulater* p = Find(registry, BaseOf(column))) changed |= change(*p, column);
  return changed;
}
}  // namespace

// Puts a fresh sum cell in place of the present one, so nothing gathered in the old cell is
// carried over. When the populater makes none, a leftover cell is removed.
bool CreateRowCells(const ColumnSet& columns, RowData& row) {
  return ChangeSumColumns(columns, [&](SumCellPopulater& p, const ColumnIDPtr& column) -> bool {
    if (CellPtr made = p.InitCell(column)) {
      row.SetCell(column, std::move(made));
      return true;
    }
    return row.GetCell(column) ? row.RemoveCell(column) : false;
  });
}

// Takes one member out of the sums: it calls Remove, not Update, and a column without a cell is
// passed over since there is nothing to take from.
bool UpdateRowCells(const ColumnSet& columns, RowData& row, const std::string& symbol, int32_t weight,
                    const QuotePtr& quote, const PositionPtr& position, const WatchlistItem* item) {
  return ChangeSumColumns(columns, [&](SumCellPopulater& p, const ColumnIDPtr& column) -> bool {
    const CellPtr& cell = row.GetCell(column);
    return cell ? p.Remove(cell, column, symbol, weight, quote, position, item) : false;
  });
}

// The counterpart of UpdateRowCells: adds or refreshes one member, first making the sum cell where
// the row has none.
bool UpdatePositionRowCells(const ColumnSet& columns, RowData& row, const std::string& symbol, int32_t weight,
                            const QuotePtr& quote, const PositionPtr& position, const WatchlistItem* item) {
  return ChangeSumColumns(columns, [&](SumCellPopulater& p, const ColumnIDPtr& column) -> bool {
    if (const CellPtr& cell = row.GetCell(column)) return p.Update(cell, column, symbol, weight, quote, position, item);
    CellPtr made = p.InitCell(column);
    if (!made) return false;
    // Stored by copy, not moved, because made is still needed for the member added next.
    row.SetCell(column, made);
    p.Update(made, column, symbol, weight, quote, position, item);
    return true;
  });
}

}  // namespace SymbolRowLayoutDetails

std::string MarketCenterArgsDef::GetDefault() const { return SymbolRowTexts::Primary; }

const std::set<std::string>& MarketCenterArgsDef::GetArguments(QVConfig* trader) {
  // Rebuilt on each call so that the present configuration counts; the returned reference is to
  // this one set, whose contents the next call replaces.
  arguments.clear();
  if (trader)
    if (QVConfigQuotes* quotes = trader->Quotes())
      for (const std::string& market : quotes->MarketCenters.value) arguments.insert(market);
  arguments.insert(SymbolRowTexts::Primary);
  return arguments;
}

TimeArgsDef::TimeArgsDef() {
  // Padded to two digits because the set sorts as text: 02 comes before 10, whereas 2 would come
  // after it. LeadingInteger reads 02 back as 2.
  for (int n = 2; n <= 60; ++n) arguments.insert((n < 10 ? "0" : "") + std::to_string(n));
  arguments.insert(SymbolRowTexts::Day);
  arguments.insert(SymbolRowTexts::Default);
}

std::string TimeArgsDef::GetDefault() const { return SymbolRowTexts::Default; }

}  // namespace nbui::grid
