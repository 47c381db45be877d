#pragma once
// Index rows: value, change, open, high, low, previous close, description, exchange and
// tick direction from the index feed, in the columns a stock row fills from market data.
#include <functional>
#include <string>

#include "Business/secmaster/IndexQuote.h"
#include "ui/grid/rowlayout/SymbolRowLayout.h"

namespace nbui::grid {

namespace SymbolRowLayoutDetails {

// One figure of the index record in a price cell; change cells show the sign and colour.
class IndexPricePopulater : public IndexCellPopulater {
 public:
  using Figure = double (*)(const nbsecmaster::IndexQuoteData&);
  IndexPricePopulater(Figure figure, bool change) : figure_(figure), change_(change) {}
  CellPtr InitCell(const ColumnIDPtr& column, const std::string& symbol, const IndexQuotePtr& quote) override;
  CellUpdate UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const std::string& symbol,
                        const IndexQuotePtr& quote) override;

 private:
  Figure figure_;
  bool change_;
};

#define NB_INDEX_POPULATER(Name)                                                                          \
  class Name : public IndexCellPopulater {                                                                \
   public:                                                                                                \
    CellPtr InitCell(const ColumnIDPtr& column, const std::string& symbol, const IndexQuotePtr& quote) override; \
    CellUpdate UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const std::string& symbol,     \
                          const IndexQuotePtr& quote) override;                                           \
  };
NB_INDEX_POPULATER(COL_CHANGE_PERCENT_CLOSE_IndexPopulater)
NB_INDEX_POPULATER(COL_DESCRIPTION_IndexPopulater)
NB_INDEX_POPULATER(COL_EXCHANGE_IndexPopulater)
NB_INDEX_POPULATER(COL_BIDTICK_IndexPopulater)
NB_INDEX_POPULATER(COL_BIDTICKSTRING_IndexPopulater)
#undef NB_INDEX_POPULATER

// The index's previous close: value less net change.
inline double IndexPreviousClose(const nbsecmaster::IndexQuoteData& d) { return d.value - d.change; }

}  // namespace SymbolRowLayoutDetails

}  // namespace nbui::grid
