#pragma once
// Market-centre columns: one market's figures for the row's symbol from its level 2 quote,
// the consolidated figure drawn faded where the market has none; and the hidden column.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/grid/GridCells.h"
#include "ui/grid/rowlayout/SymbolRowLayout.h"

namespace nbui::grid {

namespace SymbolRowLayoutDetails {

// The market of a cell: "Primary" and "NYSE" mean NYSE for NYSE listings and the
// consolidated figures (empty) otherwise; any other argument is the market itself.
std::string MarketCentreKey(const ColumnID& column, const nbmarketdata::Quote& quote);

// Market figures when the market has data, else the substitute drawn faded.
class MarketTradePopulater : public SymbolCellPopulater {
 public:
  explicit MarketTradePopulater(bool colourised) : colourised_(colourised) {}
  CellPtr InitCell(const ColumnIDPtr& column, const std::string& symbol, const QuotePtr& quote,
                   const PositionPtr& position, const GroupPtr& group) override;
  CellUpdate UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const std::string& symbol,
                        const QuotePtr& quote, const PositionPtr& position, const GroupPtr& group) override;

 protected:
  // From the market (substitute false) or from the substitute.
  virtual CellPtr Make(const QuotePtr& quote, const std::string& market, bool substitute) = 0;
  virtual CellUpdate Store(const CellPtr& cell, const QuotePtr& quote, const std::string& market,
                           bool substitute) = 0;
  bool colourised_;
};

class COL_MM_Price_Populater : public MarketTradePopulater {
 public:
  using Value = std::function<double(const QuotePtr&, const std::string& market)>;
  using Substitute = std::function<double(const QuotePtr&)>;
  COL_MM_Price_Populater(Value value, Substitute substitute, bool plusSign, bool colourised);

 protected:
  CellPtr Make(const QuotePtr& quote, const std::string& market, bool substitute) override;
  CellUpdate Store(const CellPtr& cell, const QuotePtr& quote, const std::string& market, bool substitute) override;
  Value value_;
  Substitute substitute_;
  bool plusSign_;
};

class COL_MM_Percent_Populater : public MarketTradePopulater {
 public:
  using Value = COL_MM_Price_Populater::Value;
  using Substitute = COL_MM_Price_Populater::Substitute;
  COL_MM_Percent_Populater(Value value, Substitute substitute, int32_t decimals, bool plusSign, bool colourised,
                           std::shared_ptr<const std::function<int(double)>> direction);

 protected:
  CellPtr Make(const QuotePtr& quote, const std::string& market, bool substitute) override;
  CellUpdate Store(const CellPtr& cell, const QuotePtr& quote, const std::string& market, bool substitute) override;
  Value value_;
  Substitute substitute_;
  int32_t decimals_;
  bool plusSign_;
  std::shared_ptr<const std::function<int(double)>> direction_;
};

class COL_MM_Size_Populater : public MarketTradePopulater {
 public:
  using Value = std::function<int32_t(const QuotePtr&, const std::string& market)>;
  using Substitute = std::function<int32_t(const QuotePtr&)>;
  COL_MM_Size_Populater(Value value, Substitute substitute, bool colourised);

 protected:
  CellPtr Make(const QuotePtr& quote, const std::string& market, bool substitute) override;
  CellUpdate Store(const CellPtr& cell, const QuotePtr& quote, const std::string& market, bool substitute) override;
  Value value_;
  Substitute substitute_;
};

// No substitute: the cell goes while the market has no data.
class COL_MM_LAST_TRADE_TIME_Populater : public MarketTradePopulater {
 public:
  using MarketTradePopulater::MarketTradePopulater;

 protected:
  CellPtr Make(const QuotePtr& quote, const std::string& market, bool substitute) override;
  CellUpdate Store(const CellPtr& cell, const QuotePtr& quote, const std::string& market, bool substitute) override;
};

// One side of the market's book entry: bid or ask, price or size; the visible quote's
// figure faded when the market has no entry.
template <class T>
class MMPopulater : public SymbolCellPopulater {
 public:
  MMPopulater(bool bid, bool colourised) : bid_(bid), colourised_(colourised) {}
  CellPtr InitCell(const ColumnIDPtr& column, const std::string& symbol, const QuotePtr& quote,
                   const PositionPtr& position, const GroupPtr& group) override;
  CellUpdate UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const std::string& symbol,
                        const QuotePtr& quote, const PositionPtr& position, const GroupPtr& group) override;

 private:
  std::optional<T> GetMarketValue(const std::string& market, nbmarketdata::Quote& quote) const;
  T GetInsideValue(const nbmarketdata::Quote& quote) const;
  bool bid_, colourised_;
};
using COL_MM_INSIDE_price_Populater = MMPopulater<double>;
using COL_MM_INSIDE_size_Populater = MMPopulater<int32_t>;

// Both sides in one inside cell, each half coloured by where its figure came from.
template <class T>
class MMInsidePopulater : public SymbolCellPopulater {
 public:
  explicit MMInsidePopulater(bool colourised) : colourised_(colourised) {}
  CellPtr InitCell(const ColumnIDPtr& column, const std::string& symbol, const QuotePtr& quote,
                   const PositionPtr& position, const GroupPtr& group) override;
  CellUpdate UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const std::string& symbol,
                        const QuotePtr& quote, const PositionPtr& position, const GroupPtr& group) override;

 private:
  // The pair, and which halves are the market's.
  std::pair<T, T> Values(const ColumnID& column, nbmarketdata::Quote& quote, bool& bidOwn, bool& askOwn) const;
  bool colourised_;
};
using COL_MM_INSIDE_Populater = MMInsidePopulater<double>;
using COL_MM_INSIDE_SIZE_Populater = MMInsidePopulater<int32_t>;

// Whether a position is hidden.
class COL_HIDDEN_Populater : public SymbolCellPopulater {
 public:
  class HiddenCell : public CellDataAtomic<bool>, public nbcommon::nb_adt::algebra_case<CellData, HiddenCell> {
   public:
    explicit HiddenCell(bool hidden) : CellDataAtomic<bool>(hidden) {}
    std::string GetText() const override { return value ? "1" : "0"; }
    // A set flag draws the sunglasses mark over the whole rectangle in the text colour.
    void Draw(CellDrawContext& ctx, const plat::RECT& rect) const override;
    // How many mark pictures the cells keep drawn (one per colour and size).
    static size_t KeptMarks();
  };
  CellPtr InitCell(const ColumnIDPtr& column, const std::string& symbol, const QuotePtr& quote,
                   const PositionPtr& position, const GroupPtr& group) override;
  CellUpdate UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const std::string& symbol,
                        const QuotePtr& quote, const PositionPtr& position, const GroupPtr& group) override;
};

// Enters the 27 market-centre columns in MarketMakerPopulaters and the hidden column in
// PositionPopulaters.
void RegisterMarketMakerPopulaters();

}  // namespace SymbolRowLayoutDetails

}  // namespace nbui::grid
