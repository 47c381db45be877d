#include "ui/grid/rowlayout/MarketMakerPopulaters.h"

#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "Business/accounts/Position.h"
#include "ui/draw/Canvas.h"
#include "ui/pictures/SunglassesPic.h"
#include "ui/grid/InsideCells.h"
#include "ui/grid/rowlayout/PositionPopulaters.h"
#include "ui/grid/rowlayout/QuoteFigures.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/grid/rowlayout/SymbolRowMath.h"

using plat::RECT;

namespace nb_adt = nbcommon::nb_adt;

using nbmarketdata::MMQuote;
using nbmarketdata::Quote;

namespace nbui::grid {

namespace SymbolRowLayoutDetails {

namespace {

// Mode and colour; true when either changed.
bool Paint(CellData& cell, int32_t mode, uint32_t colour) {
  // The comparison has to come before the assignments, since afterwards nothing would differ.
  // UpdateCell needs the answer because a cell can change its source while its number stays the
  // same.
  const bool changed = cell.colorMode != mode || cell.textColor != colour;
  cell.colorMode = mode;
  cell.textColor = colour;
  return changed;
}

using SymbolRowMath::Present;
// Gives 0 when Present rejects either figure, so a missing base does not turn the whole price into
// a change. With base 10 and v 10.5 the result is 0.5.
double Change(double base, double v) { return Present(base) && Present(v) ? v - base : 0; }

}  // namespace

// The comparison is exact, including case. An empty key is a valid result that callers must
// handle: the book populaters below take it as a request for the visible quote and count that
// figure as the column's own.
std::string MarketCentreKey(const ColumnID& column, const Quote& quote) {
  const std::string& t = column.GetArgument();
  if (t == SymbolRowTexts::Primary || t == "NYSE") return QuoteFigures::ListedOnNyse(quote) ? "NYSE" : std::string();
  return t;
}

// ---- market trades

CellPtr MarketTradePopulater::InitCell(const ColumnIDPtr& column, const std::string&, const QuotePtr& quote,
                                       const PositionPtr&, const GroupPtr&) {
  // Without a quote there is neither a market figure nor a substitute, so no cell is made. The
  // position and group play no part in these columns.
  if (!quote) return nullptr;
  const std::string market = MarketCentreKey(*column, *quote);
  const bool own = QuoteFigures::HasMarketData(*quote, market);
  // The flag is turned round here: own says the market has data, while Make wants to know whether
  // to use the substitute.
  CellPtr cell = Make(quote, market, !own);
  // Make may return null, as the trade time column does when the market has no data, so painting
  // needs this check.
  if (cell) {
    // A market's own figure gets mode 1 in a colourised column and 0 in a plain one, with the
    // default colour. A substitute gets mode 4 and the neutral colour in both.
    if (own)
      Paint(*cell, colourised_ ? 1 : 0, GridColor::kDefault);
    else
      Paint(*cell, 4, GridColor::kNeutral);
  }
  return cell;
}

CellUpdate MarketTradePopulater::UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const std::string&,
                                            const QuotePtr& quote, const PositionPtr&, const GroupPtr&) {
  // False means that nothing changed and the cell stays. It differs from an empty CellUpdate,
  // which Store can return when the cell should go.
  if (!quote || !cell) return false;
  const std::string market = MarketCentreKey(*column, *quote);
  const bool own = QuoteFigures::HasMarketData(*quote, market);
  // The source is worked out again at each update, so a cell can move from substitute to market
  // figure and back without being rebuilt.
  CellUpdate r = Store(cell, quote, market, !own);
  // An empty result is passed on before painting, and it must be tested before *r is read below.
  if (!r) return r;
  // Painting is done in its own statement because the || below would skip it whenever the value
  // had changed. If a market's first trade equals the substitute, say 25.10 for both, Store may
  // report no change, yet the mode goes from 4 to 0 or 1 and the result is true.
  const bool painted = own ? Paint(*cell, colourised_ ? 1 : 0, GridColor::kDefault) : Paint(*cell, 4, GridColor::kNeutral);
  return *r || painted;
}

// Both functions are called without a test, so neither may be empty; calling an empty
// std::function throws.
COL_MM_Price_Populater::COL_MM_Price_Populater(Value value, Substitute substitute, bool plusSign, bool colourised)
    : MarketTradePopulater(colourised), value_(std::move(value)), substitute_(std::move(substitute)),
      plusSign_(plusSign) {}

CellPtr COL_MM_Price_Populater::Make(const QuotePtr& quote, const std::string& market, bool substitute) {
  // Just one of the two functions runs, so the market function is not asked about a market that
  // has no data.
  auto cell = std::make_shared<PriceCell>(substitute ? substitute_(quote) : value_(quote, market), std::pair{2, 6});
  cell->leadingZero = false;
  cell->showPlus = plusSign_;
  return cell;
}

CellUpdate COL_MM_Price_Populater::Store(const CellPtr& cell, const QuotePtr& quote, const std::string& market,
                                         bool substitute) {
  // Only the price is handed over. The leading zero and plus sign settings belong to Make and are
  // not passed again on an update.
  return PriceCell::SetPrice(cell, substitute ? substitute_(quote) : value_(quote, market));
}

// The direction function is shared between the populater and its cells rather than copied into
// them, and it may be null.
COL_MM_Percent_Populater::COL_MM_Percent_Populater(Value value, Substitute substitute, int32_t decimals,
                                                   bool plusSign, bool colourised,
                                                   std::shared_ptr<const std::function<int(double)>> direction)
    : MarketTradePopulater(colourised), value_(std::move(value)), substitute_(std::move(substitute)),
      decimals_(decimals), plusSign_(plusSign), direction_(std::move(direction)) {}

CellPtr COL_MM_Percent_Populater::Make(const QuotePtr& quote, const std::string& market, bool substitute) {
  auto cell = std::make_shared<PercentageCell>(substitute ? substitute_(quote) : value_(quote, market), decimals_,
                                               plusSign_, true);
  // With no direction given, the cell keeps whatever sign function its constructor left in place.
  if (direction_) cell->sign = direction_;
  return cell;
}

CellUpdate COL_MM_Percent_Populater::Store(const CellPtr& cell, const QuotePtr& quote, const std::string& market,
                                           bool substitute) {
  // The type test guards the cast below. A cell of another type is left as it is and reported as
  // unchanged.
  if (!nb_adt::is<PercentageCell>(*cell)) return false;
  auto& p = static_cast<PercentageCell&>(*cell);
  const double v = substitute ? substitute_(quote) : value_(quote, market);
  // The comparison is exact, so a move smaller than the decimals shown still counts: with
  // decimals_ at 0, going from 41.2 to 41.4 stores the value and returns true.
  if (p.value == v) return false;
  p.value = v;
  return true;
}

COL_MM_Size_Populater::COL_MM_Size_Populater(Value value, Substitute substitute, bool colourised)
    : MarketTradePopulater(colourised), value_(std::move(value)), substitute_(std::move(substitute)) {}

CellPtr COL_MM_Size_Populater::Make(const QuotePtr& quote, const std::string& market, bool substitute) {
  auto cell = std::make_shared<SizeCell>(substitute ? substitute_(quote) : value_(quote, market));
  // The substitute registered for the size columns is a constant 0, so this setting also decides
  // how a market without data looks.
  cell->showZero = false;
  return cell;
}

CellUpdate COL_MM_Size_Populater::Store(const CellPtr& cell, const QuotePtr& quote, const std::string& market,
                                        bool substitute) {
  if (!nb_adt::is<SizeCell>(*cell)) return false;
  return static_cast<SizeCell&>(*cell).SetIfChanged(substitute ? substitute_(quote) : value_(quote, market));
}

CellPtr COL_MM_LAST_TRADE_TIME_Populater::Make(const QuotePtr& quote, const std::string& market, bool substitute) {
  // No other market's time stands in here. The null cell makes InitCell in the base class skip its
  // painting.
  if (substitute) return nullptr;
  return std::make_shared<TimeSpanCell>(CellTime(CellTicks(quote->GetTimeForMarket(market))));
}

CellUpdate COL_MM_LAST_TRADE_TIME_Populater::Store(const CellPtr& cell, const QuotePtr& quote,
                                                   const std::string& market, bool substitute) {
  // This test comes before the type test and returns an empty result, not false. False would keep
  // the old time in the cell and let UpdateCell paint it as a substitute.
  if (substitute) return std::nullopt;
  if (!nb_adt::is<TimeSpanCell>(*cell)) return false;
  // The time passes through the same conversion as in Make, so the stored and new values are
  // compared in the same form.
  return static_cast<TimeSpanCell&>(*cell).SetIfChanged(CellTime(CellTicks(quote->GetTimeForMarket(market))));
}

// ---- book sides

template <class T>
std::optional<T> MMPopulater<T>::GetMarketValue(const std::string& market, Quote& quote) const {
  // The inside figure is returned here as a present value, so the callers paint it as the column's
  // own. Only a named market without an entry gives an empty optional and the neutral colour.
  if (market.empty()) return GetInsideValue(quote);
  MMQuote* entry = bid_ ? quote.FindBidMM(market) : quote.FindAskMM(market);
  if (!entry) return std::nullopt;
  // T chooses the field at compile time: double reads the price, and the other instantiated type
  // reads the size.
  if constexpr (std::is_same_v<T, double>)
    return entry->price;
  else
    return entry->size;
}

template <class T>
T MMPopulater<T>::GetInsideValue(const Quote& quote) const {
  if constexpr (std::is_same_v<T, double>)
    return bid_ ? quote.visibleBid : quote.visibleAsk;
  else
    return bid_ ? quote.visibleBidSize : quote.visibleAskSize;
}

template <class T>
CellPtr MMPopulater<T>::InitCell(const ColumnIDPtr& column, const std::string&, const QuotePtr& quote,
                                 const PositionPtr&, const GroupPtr&) {
  if (!quote) return nullptr;
  const std::optional<T> v = GetMarketValue(MarketCentreKey(*column, *quote), *quote);
  // If the market bids 10.01 while the visible bid is 10.02, the cell shows 10.01 in the default
  // colour. Without a market entry it shows 10.02 in the neutral one.
  const T shown = v ? *v : GetInsideValue(*quote);
  CellPtr cell;
  if constexpr (std::is_same_v<T, double>)
    cell = std::make_shared<PriceCell>(shown, std::pair{2, 6});
  else
    cell = std::make_shared<SizeCell>(shown);
  if (v)
    Paint(*cell, colourised_ ? 1 : 0, GridColor::kDefault);
  else
    Paint(*cell, 4, GridColor::kNeutral);
  return cell;
}

template <class T>
CellUpdate MMPopulater<T>::UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const std::string&,
                                      const QuotePtr& quote, const PositionPtr&, const GroupPtr&) {
  if (!quote || !cell) return false;
  const std::optional<T> v = GetMarketValue(MarketCentreKey(*column, *quote), *quote);
  const T shown = v ? *v : GetInsideValue(*quote);
  bool changed = false;
  using Stored = std::conditional_t<std::is_same_v<T, double>, double, int64_t>;
  // Stored is int64_t for sizes although T is int32_t, because the cast must name the type the
  // cell holds. A cell holding another type keeps its value but is still painted below.
  if (cell->ValueType() == CellDataAtomic<Stored>::Type())
    changed = static_cast<CellDataAtomic<Stored>&>(*cell).SetIfChanged(static_cast<Stored>(shown));
  // The |= evaluates its right side even when changed is already true, so the paint is not
  // skipped.
  changed |= v ? Paint(*cell, colourised_ ? 1 : 0, GridColor::kDefault) : Paint(*cell, 4, GridColor::kNeutral);
  return changed;
}

// The template bodies live in this source file, so other files can link only to the types
// instantiated here. A further T needs its own line.
template class MMPopulater<double>;
template class MMPopulater<int32_t>;

// ---- inside

template <class T>
std::pair<T, T> MMInsidePopulater<T>::Values(const ColumnID& column, Quote& quote, bool& bidOwn, bool& askOwn) const {
  std::pair<T, T> visible;
  if constexpr (std::is_same_v<T, double>)
    visible = {quote.visibleBid, quote.visibleAsk};
  else
    visible = {quote.visibleBidSize, quote.visibleAskSize};
  const std::string market = MarketCentreKey(column, quote);
  if (market.empty()) {
    // Without a market key the visible pair is what was asked for, so both halves count as own.
    // The flags must be set before this return because the caller paints from them.
    bidOwn = askOwn = true;
    return visible;
  }
  // Starting from the visible pair lets the sides be replaced independently. With 10.00 / 10.05
  // visible and a market that only bids 9.99, the result is 9.99 / 10.05 with bidOwn true and
  // askOwn false.
  std::pair<T, T> out = visible;
  MMQuote* bid = quote.FindBidMM(market);
  MMQuote* ask = quote.FindAskMM(market);
  bidOwn = bid != nullptr;
  askOwn = ask != nullptr;
  if constexpr (std::is_same_v<T, double>) {
    if (bid) out.first = bid->price;
    if (ask) out.second = ask->price;
  } else {
    if (bid) out.first = bid->size;
    if (ask) out.second = ask->size;
  }
  return out;
}

namespace {
// Half 0 is the bid and half 1 the ask, the same order as the pair from Values. Swapping one
// without the other would colour the wrong side.
template <class Cell>
void PaintHalves(Cell& cell, bool bidOwn, bool askOwn) {
  cell.SetHalfColor(0, bidOwn ? 1 : 2, bidOwn ? GridColor::kDefault : GridColor::kNeutral);
  cell.SetHalfColor(1, askOwn ? 1 : 2, askOwn ? GridColor::kDefault : GridColor::kNeutral);
}
}  // namespace

template <class T>
CellPtr MMInsidePopulater<T>::InitCell(const ColumnIDPtr& column, const std::string&, const QuotePtr& quote,
                                       const PositionPtr&, const GroupPtr&) {
  if (!quote) return nullptr;
  bool bidOwn = false, askOwn = false;
  // Values also sets the two flags, so it has to run before PaintHalves.
  const auto v = Values(*column, *quote, bidOwn, askOwn);
  if constexpr (std::is_same_v<T, double>) {
    auto cell = std::make_shared<InsidePriceCell>(v, 2, 4);
    PaintHalves(*cell, bidOwn, askOwn);
    return cell;
  } else {
    auto cell = std::make_shared<InsideSizeCell>(v);
    PaintHalves(*cell, bidOwn, askOwn);
    return cell;
  }
}

template <class T>
CellUpdate MMInsidePopulater<T>::UpdateCell(const CellPtr& cell, const ColumnIDPtr& column, const std::string&,
                                            const QuotePtr& quote, const PositionPtr&, const GroupPtr&) {
  if (!quote || !cell) return false;
  using Cell = std::conditional_t<std::is_same_v<T, double>, InsidePriceCell, InsideSizeCell>;
  // Cell follows T, so a price populater given a size cell stops here instead of casting it
  // wrongly.
  if (!nb_adt::is<Cell>(*cell)) return false;
  bool bidOwn = false, askOwn = false;
  const auto v = Values(*column, *quote, bidOwn, askOwn);
  auto& inside = static_cast<Cell&>(*cell);
  const bool changed = inside.SetIfChanged(v);
  PaintHalves(inside, bidOwn, askOwn);  // not reported
  return changed;
}

template class MMInsidePopulater<double>;
template class MMInsidePopulater<int32_t>;

// ---- hidden

namespace {
// The marks drawn so far by colour and size. Mend: resizing a column makes a new size on
// every step, so a cache that only grew held memory without bound; it starts again once it
// holds kMarks pictures.
constexpr size_t kMarks = 64;
using MarkKey = std::tuple<COLORREF, int32_t, int32_t>;
std::map<MarkKey, std::unique_ptr<nbui::pictures::SunglassesPic>>* Marks() {
  // The map is allocated once and not deleted, so drawing code that runs late in shutdown still
  // finds it. No lock guards it, so its users must not run at the same time.
  static auto* marks = new std::map<MarkKey, std::unique_ptr<nbui::pictures::SunglassesPic>>();
  return marks;
}
// The returned picture belongs to the cache and may be destroyed by a later call with a new key.
// Use it at once and do not store the pointer.
const nbui::pictures::SunglassesPic* SunglassesMark(COLORREF colour, int32_t width, int32_t height) {
  auto* marks = Marks();
  const MarkKey key{colour, width, height};
  auto it = marks->find(key);
  if (it == marks->end()) {
    // Clearing before the insertion keeps the count at 64 or less: the 65th distinct key drops the
    // 64 kept pictures and then becomes the only one. The iterator is assigned again below, so
    // clearing does not leave it dangling.
    if (marks->size() >= kMarks) marks->clear();
    auto pic = std::make_unique<nbui::pictures::SunglassesPic>(colour);
    pic->Make(width, height);
    it = marks->emplace(key, std::move(pic)).first;
  }
  return it->second.get();
}
}  // namespace

void COL_HIDDEN_Populater::HiddenCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  // An empty or inverted rectangle stops here, so no picture of zero or negative size is made or
  // cached.
  if (!value || !ctx.canvas || w <= 0 || h <= 0) return;
  SunglassesMark(ctx.textColor, w, h)->ApplyWhole(ctx.canvas->GetView(), rect.left, rect.top);
}

size_t COL_HIDDEN_Populater::HiddenCell::KeptMarks() { return Marks()->size(); }

CellPtr COL_HIDDEN_Populater::InitCell(const ColumnIDPtr&, const std::string&, const QuotePtr&,
                                       const PositionPtr& position, const GroupPtr&) {
  // A row without a position still gets a cell, holding false, so a later update has something to
  // set.
  return std::make_shared<HiddenCell>(position && position->hidden);
}

CellUpdate COL_HIDDEN_Populater::UpdateCell(const CellPtr& cell, const ColumnIDPtr&, const std::string&,
                                            const QuotePtr&, const PositionPtr& position, const GroupPtr&) {
  if (!cell || !nb_adt::is<HiddenCell>(*cell)) return false;
  // A position that has gone away counts as not hidden, which clears a flag set earlier.
  return static_cast<HiddenCell&>(*cell).SetIfChanged(position && position->hidden);
}

// ---- bindings

void RegisterMarketMakerPopulaters() {
  auto& r = MarketMakerPopulaters();
  using Price = COL_MM_Price_Populater;
  using Percent = COL_MM_Percent_Populater;
  // The lambdas below copy p and the other small helpers. They outlive this function inside the
  // populaters, so capturing by reference would leave them dangling.
  auto p = [](const QuotePtr& q, const std::string& m) { return q->GetPriceForMarket(m); };
  // With last at 0 and a previous close of 41.20, the faded price is 41.20. The change columns
  // below use last directly and do not fall back to the close.
  auto lastOrClose = [](const QuotePtr& q) { return q->last != 0 ? q->last : q->previousClose; };
  auto size = [](const QuotePtr& q, const std::string& m) { return QuoteFigures::GetSizeForMarket(*q, m); };
  auto noSize = [](const QuotePtr&) { return int32_t{0}; };
  // The member pointer picks the base once for both functions, so market figure and substitute are
  // measured from the same point. With an open of 50, a market price of 51.25 and a last of 51,
  // the cell shows 1.25, or a faded 1.
  auto changeAgainst = [p](double Quote::*base) {
    return std::pair{Price::Value([p, base](const QuotePtr& q, const std::string& m) { return Change(q.get()->*base, p(q, m)); }),
                     Price::Substitute([base](const QuotePtr& q) { return Change(q.get()->*base, q->last); })};
  };
  auto pctAgainst = [p](double Quote::*base) {
    return std::pair{Percent::Value([p, base](const QuotePtr& q, const std::string& m) { return SymbolRowMath::PercentChange(q.get()->*base, p(q, m)); }),
                     Percent::Substitute([base](const QuotePtr& q) { return SymbolRowMath::PercentChange(q.get()->*base, q->last); })};
  };
  // Unlike the two builders above, this one hands the whole quote to RangePercent, and low selects
  // which end of the range is meant.
  auto rangeAgainst = [p](bool low) {
    return std::pair{Percent::Value([p, low](const QuotePtr& q, const std::string& m) { return SymbolRowMath::RangePercent(*q, p(q, m), low); }),
                     Percent::Substitute([low](const QuotePtr& q) { return SymbolRowMath::RangePercent(*q, q->last, low); })};
  };
  const SymbolRowMath::SignFunction& valueSign = SymbolRowMath::ValueSign();
  const SymbolRowMath::SignFunction& belowLow = SymbolRowMath::BelowHighSign();
  const SymbolRowMath::SignFunction& aboveHigh = SymbolRowMath::AboveLowSign();

  // Plain and colourised twins share the functions.
  for (bool c : {false, true}) {
    // The loop at the end dereferences r[twin], so a twin must be entered in this loop before it
    // is listed there.
    auto id = [c](const ColumnIDPtr& plain, const ColumnIDPtr& twin) { return c ? twin : plain; };
    r[id(COL_MM_LAST_TRADE_PRICE, COL_MM_LAST_TRADE_PRICE_C)] = std::make_shared<Price>(p, lastOrClose, false, c);
    r[id(COL_MM_LAST_TRADE_SIZE, COL_MM_LAST_TRADE_SIZE_C)] = std::make_shared<COL_MM_Size_Populater>(size, noSize, c);
    r[id(COL_MM_LAST_TRADE_TIME, COL_MM_LAST_TRADE_TIME_C)] = std::make_shared<COL_MM_LAST_TRADE_TIME_Populater>(c);
    r[id(COL_MM_INSIDE, COL_MM_INSIDE_C)] = std::make_shared<COL_MM_INSIDE_Populater>(c);
    r[id(COL_MM_INSIDE_BID, COL_MM_INSIDE_BID_C)] = std::make_shared<COL_MM_INSIDE_price_Populater>(true, c);
    r[id(COL_MM_INSIDE_ASK, COL_MM_INSIDE_ASK_C)] = std::make_shared<COL_MM_INSIDE_price_Populater>(false, c);
    r[id(COL_MM_INSIDE_SIZE, COL_MM_INSIDE_SIZE_C)] = std::make_shared<COL_MM_INSIDE_SIZE_Populater>(c);
    r[id(COL_MM_INSIDE_BID_SIZE, COL_MM_INSIDE_BID_SIZE_C)] = std::make_shared<COL_MM_INSIDE_size_Populater>(true, c);
    r[id(COL_MM_INSIDE_ASK_SIZE, COL_MM_INSIDE_ASK_SIZE_C)] = std::make_shared<COL_MM_INSIDE_size_Populater>(false, c);
  }
  // These columns have no plain twin: the plus sign and the colourised mode are both fixed to
  // true.
  auto price = [](std::pair<Price::Value, Price::Substitute> f) {
    return std::make_shared<Price>(std::move(f.first), std::move(f.second), true, true);
  };
  // This column and COL_MM_CHANGE_CLOSE both measure from the previous close, so a change to that
  // base has to be made in both rows.
  r[COL_MM_CHANGE] = price(changeAgainst(&Quote::previousClose));
  r[COL_MM_CHANGE_OPEN] = price(changeAgainst(&Quote::openPrice));
  r[COL_MM_CHANGE_CLOSE] = price(changeAgainst(&Quote::previousClose));
  r[COL_MM_CHANGE_LOW] = price(changeAgainst(&Quote::low));
  r[COL_MM_CHANGE_HIGH] = price(changeAgainst(&Quote::high));
  auto percent = [](std::pair<Percent::Value, Percent::Substitute> f, int32_t decimals,
                    std::shared_ptr<const std::function<int(double)>> direction) {
    return std::make_shared<Percent>(std::move(f.first), std::move(f.second), decimals, true, true,
                                     std::move(direction));
  };
  r[COL_MM_CHANGE_PERCENT_OPEN] = percent(pctAgainst(&Quote::openPrice), 2, valueSign);
  r[COL_MM_CHANGE_PERCENT_CLOSE] = percent(pctAgainst(&Quote::previousClose), 2, valueSign);
  r[COL_MM_CHANGE_PERCENT_LOW] = percent(rangeAgainst(true), 0, belowLow);
  r[COL_MM_CHANGE_PERCENT_HIGH] = percent(rangeAgainst(false), 0, aboveHigh);

  // The colourised twins follow the quote colour rule.
  for (const ColumnIDPtr& twin : {COL_MM_LAST_TRADE_PRICE_C, COL_MM_LAST_TRADE_SIZE_C, COL_MM_LAST_TRADE_TIME_C,
                                  COL_MM_INSIDE_C, COL_MM_INSIDE_BID_C, COL_MM_INSIDE_ASK_C, COL_MM_INSIDE_SIZE_C,
                                  COL_MM_INSIDE_BID_SIZE_C, COL_MM_INSIDE_ASK_SIZE_C})
    r[twin]->colourFunction = QuoteColourFunction();

  // This column goes into the position map because its value comes from the position and not from
  // the quote.
  PositionPopulaters()[COL_HIDDEN] = std::make_shared<COL_HIDDEN_Populater>();
}

}  // namespace SymbolRowLayoutDetails

}  // namespace nbui::grid
