/*
 * Turns one trade print into a grid row: the constructor fills the cells, and the colour getters
 * are asked later. The row kind decides the path: narrow kinds stop after the time and one
 * combined price-and-size cell, while the full kind goes on to separate cells. The combined cell
 * formats its own text and drawing. Colours depend on the layout pointer, which the creator of the
 * row sets after construction; until then the getters return the default colour.
 */
#include "ui/quote/TradeRow.h"

#include "ui/grid/GridCells.h"
#include "ui/grid/InsideCells.h"
#include "ui/grid/NumberText.h"

using nbui::grid::CellDrawContext;
using nbui::grid::CellTicks;
using nbui::grid::CellTime;
using nbui::grid::ColumnID;
using nbui::grid::ColumnIDPtr;
using nbui::grid::InsidePriceCell;
using nbui::grid::InsideSizeCell;
using nbui::grid::PriceCell;
using nbui::grid::RowData;
using nbui::grid::SizeCell;
using nbui::grid::StringCell;
using nbui::grid::TickCell;
using nbui::grid::TimeFormatCell;
using nbui::grid::TimePatternHMS;
namespace GridColor = nbui::grid::GridColor;

using plat::RECT;
using nbrt::FormatIntegerText;
using nbrt::FormatNumberText;
using nbrt::NumberBuffer;
using nbrt::NumberStyle;
using nbrt::SignMode;

using nbmarketdata::Quote;
using nbmarketdata::Trade;

namespace nbui::quote {

// These are initialized at run time, so static initializers in other source files must not rely on
// them being ready.
const ColumnIDPtr COL_TICK = ColumnID::Get("COL_TICK");
const ColumnIDPtr COL_TRADE_PRICE = ColumnID::Get("COL_TRADE_PRICE");
const ColumnIDPtr COL_TRADE_SIZE = ColumnID::Get("COL_TRADE_SIZE");
const ColumnIDPtr COL_TRADE_PRICE_SIZE_EMB = ColumnID::Get("COL_TRADE_PRICE_SIZE_EMB");
const ColumnIDPtr COL_TRADE_TIME = ColumnID::Get("COL_TRADE_TIME");
const ColumnIDPtr COL_INSIDE_MARKET = ColumnID::Get("COL_INSIDE_MARKET");
const ColumnIDPtr COL_INSIDE_MARKET_DEPTH = ColumnID::Get("COL_INSIDE_MARKET_DEPTH");
const ColumnIDPtr COL_MARKET = ColumnID::Get("COL_MARKET");
const ColumnIDPtr COL_SALE_CONDITION = ColumnID::Get("COL_SALE_CONDITION");
const ColumnIDPtr COL_BOOK = ColumnID::Get("COL_BOOK");

namespace {

// Rejects zero and negative prices as well as the kNoAsk marker and anything above it.
bool ValidInsidePrice(double price) { return price > 0 && price < Quote::kNoAsk; }

// Uses the first of the quote's decimals, raised to at least 2; without a quote it is 2.
int32_t QuoteDecimals(const std::shared_ptr<Quote>& quote) {
  const int32_t d = quote ? quote->GetDecimals()[0] : 2;
  return d < 2 ? 2 : d;
}

// Unlike QuoteDecimals, this passes the quote's values on without a lower bound.
std::pair<int32_t, int32_t> PriceDecimals(const std::shared_ptr<Quote>& quote) {
  if (!quote) return {2, 4};
  const auto d = quote->GetDecimals();
  return {d[0], d[1]};
}

}  // namespace

// Uses a fixed number style, so the text does not depend on the decimals field that Draw uses.
std::string TradeEmbedded::GetText() const {
  NumberBuffer a, b;
  std::string text(FormatNumberText(a, value.first, NumberStyle{2, 11, true, false, SignMode::kMinusOnly}));
  text += '/';
  text += FormatIntegerText(b, value.second, false, SignMode::kMinusOnly);
  return text;
}

void TradeEmbedded::Draw(CellDrawContext& ctx, const RECT& rect) const {
  const RECT r{rect.left + 10, rect.top, rect.right - 6, rect.bottom};
  // Capped so that the minimum does not exceed the 4 given next in the style: 6 becomes 4, and 3
  // stays 3.
  const int32_t minDecimals = decimals > 4 ? 4 : decimals;
  NumberBuffer a, b;
  // Both texts share one rectangle, price at the left and size at the right, so a very narrow
  // column can make them overlap.
  ctx.Text(FormatNumberText(a, value.first, NumberStyle{minDecimals, 4, true, false, SignMode::kMinusOnly}), r, 0);
  ctx.Text(FormatIntegerText(b, value.second, false, SignMode::kMinusOnly), r, 2);
}

TradeRow::TradeRow(const Trade& print, TradeRowKind kind, const std::shared_ptr<Quote>& quote, char tick)
    : RowData(static_cast<int32_t>(kind), true), insidePosition(print.insidePosition), tick(tick) {
  const CellTime when{CellTicks(print.time)};
  SetCell(COL_TRADE_TIME, std::make_shared<TimeFormatCell>(when, &TimePatternHMS));
  if (kind != TradeRowKind::Full) {
    // Whole-number division drops the rest: 250 shares show as 2, and 50 as 0.
    const int32_t size = kind == TradeRowKind::PriceLots ? print.size / 100 : print.size;
    SetCell(COL_TRADE_PRICE_SIZE_EMB, std::make_shared<TradeEmbedded>(print.price, size, QuoteDecimals(quote)));
    return;
  }
  // An 'N' tick gets no cell, so that column stays empty.
  if (tick == 'U' || tick == 'D') {
    auto cell = std::make_shared<TickCell>(tick);
    cell->SetColorMode(3);
    SetCell(COL_TICK, cell);
  }
  SetCell(COL_TRADE_PRICE, std::make_shared<PriceCell>(print.price, PriceDecimals(quote)));
  SetCell(COL_TRADE_SIZE, std::make_shared<SizeCell>(print.size));
  // One valid side is enough for the cell, which then receives both prices as they came.
  if (ValidInsidePrice(print.bid) || ValidInsidePrice(print.ask))
    SetCell(COL_INSIDE_MARKET, std::make_shared<InsidePriceCell>(std::pair{print.bid, print.ask}, 2, 4));
  if (print.bidSize != 0 || print.askSize != 0)
    SetCell(COL_INSIDE_MARKET_DEPTH, std::make_shared<InsideSizeCell>(print.bidSize, print.askSize));
  SetCell(COL_MARKET, std::make_shared<StringCell>(print.market));
  SetCell(COL_SALE_CONDITION, std::make_shared<StringCell>(print.condition));
  SetCell(COL_BOOK, std::make_shared<StringCell>());
}

uint32_t TradeRow::GetTextColor() const {
  // Positions -2 to 2 map to indexes 0 to 4. The range test keeps any other value from reading
  // outside the table.
  if (!layout || insidePosition < -2 || insidePosition > 2) return GridColor::kDefault;
  return layout->textColorByPosition[insidePosition + 2];
}

uint32_t TradeRow::GetBackgroundColor() const {
  if (!layout || insidePosition < -2 || insidePosition > 2) return GridColor::kDefault;
  return layout->backColorByPosition[insidePosition + 2];
}

}  // namespace nbui::quote
