/*
 * Builds the rows of a watchlist window, keeps their cells in step with the watchlist line and the
 * symbol's record, and turns clicks on quote cells into selections for the window's group.
 * MakeWatchlistRow picks the row class, and the constructor makes the order cells that
 * UpdateOrderCells later refreshes in place. For symbol and index rows UpdateCells goes on to the
 * market-data cells, or to the symbol text while the row has no data. A click on a symbol row runs
 * through SelectQuoteCell, which maps the column to a price source and reads the quote or the
 * level 1 record. The sum row is filled by RecomputeSumRow, one call of UpdateSumRowFor per symbol
 * row.
 */
#include "ui/watchlist/WatchlistRows.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "Business/accounts/Position.h"
#include "Business/marketdata/Level2Selected.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/Quote.h"
#include "Business/marketdata/QuoteRegistry.h"
#include "Business/orders/SymData.h"
#include "Business/secmaster/MarketData.h"
#include "config/QVConfigTest.h"
#include "runtime/PriceTolerance.h"
#include "ui/controls/QVResources.h"
#include "ui/controls/Units.h"
#include "ui/draw/Canvas.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/base/QVBaseWnd.h"
#include "ui/grid/QVColumnedWnd2.h"
#include "ui/grid/rowlayout/SymbolRowColumns.h"
#include "ui/grid/rowlayout/SymbolRowData.h"
#include "runtime/TextHelpers.h"

using nbui::frame::Group;

using nborders::IsTestSymbol;
using nbui::grid::COL_INSIDE;
using nbui::grid::COL_INSIDE_ASK;
using nbui::grid::COL_INSIDE_ASK_SIZE;
using nbui::grid::COL_INSIDE_BID;
using nbui::grid::COL_INSIDE_BID_SIZE;
using nbui::grid::COL_INSIDE_MID;
using nbui::grid::COL_INSIDE_SIZE;
using nbui::grid::COL_MM_INSIDE;
using nbui::grid::COL_MM_INSIDE_ASK;
using nbui::grid::COL_MM_INSIDE_ASK_SIZE;
using nbui::grid::COL_MM_INSIDE_BID;
using nbui::grid::COL_MM_INSIDE_BID_SIZE;
using nbui::grid::COL_MM_INSIDE_SIZE;
using nbui::grid::COL_ORDER_PRICE;
using nbui::grid::COL_ORDER_SIDE;
using nbui::grid::COL_ORDER_SIZE;
using nbui::grid::COL_SYMBOL;
using nbui::grid::CellDrawContext;
using nbui::grid::CellPtr;
using nbui::grid::ColumnID;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpec;
using nbui::grid::PriceCellBase;
using nbui::grid::QVColumnedWnd2;
using nbui::grid::RowData;
using nbui::grid::RowDrawArgs;
using nbui::grid::SizeCell;
using nbui::grid::StringCell;
using nbui::grid::SymbolCell;
using nbui::grid::SymbolRowData;
using nbui::grid::SymbolRowMixin;
namespace SymbolRowLayoutDetails = nbui::grid::SymbolRowLayoutDetails;
namespace SymbolRowTexts = nbui::grid::SymbolRowTexts;
using nbconfig::PriceBaseName;
using nbconfig::WatchlistItem;
namespace watchlist_price = nbconfig::watchlist_price;
using plat::POINT;
using plat::RECT;
using nbui::controls::GetDrawFont;
using nbui::controls::PointsToPixels;

using nbrt::RoundToInt;
using nbrt::kPriceTolerance;

namespace nb_adt = nbcommon::nb_adt;

using nbmarketdata::MMQuote;
using nbmarketdata::Quote;

namespace MarketData = nbsecmaster::MarketData;

using namespace SymbolRowLayoutDetails;

namespace nbui::watchlist {

std::string SideText(int32_t side) {
  if (side == 0) return "Buy";
  if (side == 1) return "Sell";
  return std::to_string(side);
}

namespace {

// The constructor and UpdateOrderCells both take the value from here, so a cell is compared with
// the same figure it was built from. With priceBase 0 and price 10.5 this gives 10.5; with another
// base and offset -0.05 it gives -0.05.
double OrderPriceValue(const WatchlistItem& item) { return item.priceBase != 0 ? item.offset : item.price; }

// Where a quote cell's click takes its price from.
enum class PriceSource { kInsideBid, kInsideAsk, kMid, kVenueBid, kVenueAsk };
using SourceMap = std::map<const ColumnID*, PriceSource>;

// Columns in whole have one source wherever the cell is clicked. Columns that show bid and ask
// together are in both left and right, and the clicked half decides.
struct ClickMaps {
  SourceMap whole, left, right;
};

// Built on the first call rather than at static initialisation, so the column ids are not read
// before they exist. The keys are raw pointers, so a lookup matches by identity and needs the base
// id of a column, not one that carries an argument.
const ClickMaps& Maps() {
  static const ClickMaps maps = [] {
    ClickMaps m;
    for (const ColumnIDPtr* id : {&COL_INSIDE_BID, &COL_INSIDE_BID_SIZE}) m.whole[id->get()] = PriceSource::kInsideBid;
    for (const ColumnIDPtr* id : {&COL_INSIDE_ASK, &COL_INSIDE_ASK_SIZE}) m.whole[id->get()] = PriceSource::kInsideAsk;
    m.whole[COL_INSIDE_MID.get()] = PriceSource::kMid;
    for (const ColumnIDPtr* id : {&COL_MM_INSIDE_BID, &COL_MM_INSIDE_BID_SIZE}) m.whole[id->get()] = PriceSource::kVenueBid;
    for (const ColumnIDPtr* id : {&COL_MM_INSIDE_ASK, &COL_MM_INSIDE_ASK_SIZE}) m.whole[id->get()] = PriceSource::kVenueAsk;
    for (const ColumnIDPtr* id : {&COL_INSIDE, &COL_INSIDE_SIZE}) {
      m.left[id->get()] = PriceSource::kInsideBid;
      m.right[id->get()] = PriceSource::kInsideAsk;
    }
    for (const ColumnIDPtr* id : {&COL_MM_INSIDE, &COL_MM_INSIDE_SIZE}) {
      m.left[id->get()] = PriceSource::kVenueBid;
      m.right[id->get()] = PriceSource::kVenueAsk;
    }
    return m;
  }();
  return maps;
}

// The inside of the symbol: the quote's level 1 figures when it has them, else the record's.
struct Inside {
  // The zeros are what a caller gets when neither the quote nor the record can supply figures.
  double bid = 0, ask = 0;
  int32_t bidSize = 0, askSize = 0;
};
Inside InsideOf(const Quote* quote, const MarketData::Data* level1) {
  Inside in;
  if (quote && quote->l1Valid) {
    in = {quote->bid, quote->ask, quote->bidSize, quote->askSize};
  } else if (level1 && level1->impl) {
    // An ask at or above kNoAsk means there is no ask and is turned into 0, so the marker value
    // never reaches a selection as a price. The ask size is passed on as it is.
    const auto& d = *level1->impl;
    in = {d.bid, d.ask >= MarketData::detail::DataImpl::kNoAsk ? 0 : d.ask, d.bidSize, d.askSize};
  }
  return in;
}

// The registry quote of the host the line's data subscribes at; none before the line has data.
QuotePtr QuoteOfData(const SymbolRowData* data, const std::string& symbol) {
  // A level 2 quote already held by the data wins over a registry lookup. The lookup needs both a
  // symbol and a market-data record, since the record leads to the host.
  if (data && data->levelTwoQuote) return data->levelTwoQuote;
  if (symbol.empty() || !data || !data->marketData) return nullptr;
  return data->marketData->Host().Quotes().GetFixed(symbol, true);
}

// A symbol or index line's cells: the order cells, then the symbol's from its record, or
// only the symbol's text without one.
bool UpdateLineCells(WatchlistRow& row, SymbolRowData* data, const WatchlistRow::ColumnSet& columns,
                     unsigned long colourArgument, const WatchlistRow::PositionPtr& positionOfSymbol) {
  // The results are joined with |=, which does not short-circuit, so the symbol's cells are
  // updated even when an order cell has already changed.
  bool changed = row.UpdateOrderCells(columns);
  if (data)
    changed |= data->UpdateCells(columns, colourArgument, row, positionOfSymbol);
  else
    changed |= UpdateSymbolTextCells(columns, row, row.item.symbol);
  return changed;
}

}  // namespace

// ---- order price cell ------------------------------------------------------------------------

WatchlistRow::OrderPriceCell::OrderPriceCell(double value, int32_t base) : PriceCellBase(value, 2, 6) {
  showZero = false;
  SetBase(base);
}

void WatchlistRow::OrderPriceCell::SetBase(int32_t base) {
  priceBase = base;
  // The sign and leading zero belong to offsets, so they must follow the base. Change the base
  // through SetBase, because assigning priceBase alone would leave the old number format.
  showPlus = leadingZero = base != watchlist_price::kAbs;
}

std::string WatchlistRow::OrderPriceCell::GetText() const {
  const std::string price = PriceCellBase::GetText();
  return priceBase != watchlist_price::kAbs ? PriceBaseName(priceBase) + " " + price : price;
}

void WatchlistRow::OrderPriceCell::Draw(CellDrawContext& ctx, const RECT& rect) const {
  if (!ctx.canvas || !ctx.font) return;
  // The base's word is drawn at 0.7 of the cell font's height, cut to a whole number: 15 gives 10.
  // The lower bound of 1 keeps a very small font from giving height 0.
  const int32_t height = std::max(1, static_cast<int32_t>(0.7 * ctx.font->height));
  const nbui::draw::TextFont* small = GetDrawFont("Arial", height, false, false);
  auto& measurer = ctx.canvas->Measurer();
  const int32_t average = measurer.GetTextMetrics(ctx.font).tmAveCharWidth;
  // The width comes from a fixed word, not from the base shown, so it is the same for every row
  // drawn with the same font. With a text extent of 30 and an average character width of 6, the
  // padding is 4 on each side and w is 38.
  const int32_t w = measurer.GetTextExtent("rclose", small).cx + 2 * std::max(1, static_cast<int32_t>(0.7 * average));
  if (priceBase != watchlist_price::kAbs) {
    const RECT label{rect.left, rect.top, rect.left + w, rect.bottom};
    ctx.canvas->DrawTextInRect(PriceBaseName(priceBase), small, ctx.Resolve(watchlist::kLabelColor), label, 0, 1);
  }
  RECT price = rect;
  // The price area starts two thirds into the label, also when no label is drawn, so fixed prices
  // and offsets share one left edge. For w = 38 that is 25 pixels in. The limit at rect.right
  // stops a narrow column from producing an inverted rectangle.
  price.left = std::min(rect.left + 2 * w / 3, rect.right);
  PriceCellBase::Draw(ctx, price);
}

// ---- rows --------------------------------------------------------------------------------------

WatchlistRow::WatchlistRow(const WatchlistItem& line) : RowData(0, line.type != 0), SymbolRowMixin(line.symbol), item(line) {
  // All three order cells are made here, whichever columns the window shows. UpdateOrderCells only
  // refreshes existing cells, so one not created here would stay absent.
  SetCell(COL_ORDER_PRICE, std::make_shared<OrderPriceCell>(OrderPriceValue(item), item.priceBase));
  SetCell(COL_ORDER_SIZE, std::make_shared<SizeCell>(item.size));
  SetCell(COL_ORDER_SIDE, std::make_shared<StringCell>(watchlist::SideText(item.side)));
}

int WatchlistRow::CompareSequence(const RowData& other) const {
  if (const auto* o = dynamic_cast<const WatchlistRow*>(&other)) {
    // The section decides before the position: section 2, position 9 sorts ahead of section 3,
    // position 1. Positions within a section must differ, because the comparison below has no
    // result for equal ones.
    if (sectionNumber != o->sectionNumber) return sectionNumber < o->sectionNumber ? -1 : 1;
    return position < o->position ? -1 : 1;
  }
  return RowData::CompareSequence(other);
}

bool WatchlistRow::UpdateOrderCells(const ColumnSet& columns) {
  bool changed = false;
  if (columns.count(COL_ORDER_PRICE)) {
    const CellPtr& cell = GetCell(COL_ORDER_PRICE);
    // The type test guards the static_cast; a cell of another class under this column is left
    // alone. The size and side cells below follow the same pattern.
    if (cell && nb_adt::is<OrderPriceCell>(*cell)) {
      auto& price = static_cast<OrderPriceCell&>(*cell);
      const double value = OrderPriceValue(item);
      // A price difference within kPriceTolerance is not reported as a change, though the exact
      // value is still stored below. A different base is reported even if the number stays the
      // same. The comparison has to come before SetBase, which overwrites the old base.
      if (price.priceBase != item.priceBase || std::fabs(price.value - value) > kPriceTolerance) changed = true;
      price.SetBase(item.priceBase);
      if (price.value != value) price.value = value;
    }
  }
  if (columns.count(COL_ORDER_SIZE)) {
    const CellPtr& cell = GetCell(COL_ORDER_SIZE);
    if (cell && nb_adt::is<SizeCell>(*cell)) changed |= static_cast<SizeCell&>(*cell).SetIfChanged(item.size);
  }
  if (columns.count(COL_ORDER_SIDE)) {
    const CellPtr& cell = GetCell(COL_ORDER_SIDE);
    if (cell && nb_adt::is<StringCell>(*cell))
      changed |= static_cast<StringCell&>(*cell).SetIfChanged(watchlist::SideText(item.side));
  }
  return changed;
}

void WatchlistRow::ResetCells(const ColumnSet& columns) {
  // The ids are collected first and removed afterwards, because removing cells while iterating
  // over Cells() could invalidate the iteration.
  std::vector<ColumnIDPtr> drop;
  for (const auto& [raw, entry] : Cells()) {
    const ColumnID* id = entry.first.get();
    if (id != COL_ORDER_PRICE.get() && id != COL_ORDER_SIZE.get() && id != COL_ORDER_SIDE.get()) drop.push_back(entry.first);
  }
  for (const ColumnIDPtr& id : drop) RemoveCell(id);
  // The symbol's own cell is not among the three kept above, so it was dropped with the rest and
  // is put back here.
  UpdateSymbolTextCells(columns, *this, item.symbol);
}

// Null for rows whose GetSymbolData is null, such as dividers and lines still without data.
QuotePtr WatchlistRow::GetItemQuote() const { return QuoteOfData(GetSymbolData(), item.symbol); }

bool SymbolWatchlistRow::UpdateCells(const ColumnSet& columns, unsigned long colourArgument,
                                     const PositionPtr& positionOfSymbol) {
  return UpdateLineCells(*this, data.get(), columns, colourArgument, positionOfSymbol);
}

bool IndexWatchlistRow::UpdateCells(const ColumnSet& columns, unsigned long colourArgument,
                                    const PositionPtr& positionOfSymbol) {
  return UpdateLineCells(*this, data.get(), columns, colourArgument, positionOfSymbol);
}

void SymbolWatchlistRow::OnCellClick(QVColumnedWnd2* wnd, int32_t column, const ColumnSpec& spec, POINT pt,
                                     const RECT& cell, uint32_t keys) {
  std::shared_ptr<Group> group = wnd ? wnd->GetGroup() : nullptr;
  // A non-null base implies that spec.id is set, which is why spec.id can be dereferenced below
  // without another test.
  const ColumnIDPtr base = spec.id ? spec.id->GetBase() : nullptr;
  const QuotePtr quote = data ? QuoteOfData(data.get(), item.symbol) : nullptr;
  const MarketData::Data* level1 = data ? data->marketData.get() : nullptr;
  // Mend: a quote without level 1 prices yet sends nothing; the selection would carry a price
  // of 0 to the group's order entry.
  const bool hasPrices = (quote && quote->l1Valid) || (level1 && level1->impl && level1->impl->hasLevel1);
  // This is stricter than InsideOf, which accepts a record as soon as it has an impl; here the
  // record must also have hasLevel1 set. If a condition fails, or the column selects nothing, the
  // click falls through to the grid's default handling.
  if (group && base && quote && hasPrices) {
    // The exact middle counts as left. In a cell from 100 to 180, x = 140 selects the left half
    // and x = 141 the right.
    const bool right = pt.x > cell.left + (cell.right - cell.left) / 2;
    if (auto selection = SelectQuoteCell(base.get(), spec.id->GetArgument(), right, quote.get(), level1)) {
      auto message = nbmarketdata::GroupMessages::Level2Selected::Make();
      if (auto* m = nbmarketdata::GroupMessages::Level2Selected::Of(message)) {
        m->group = group;
        m->quote = quote;
        m->price = selection->price;
        m->size = selection->size;
        m->bid = selection->bid;
        m->lotSize = selection->lotSize;
        m->marketMaker = selection->venue;
        Group::NotifyMembers(group, m);
      }
      // Once a selection was found the click is used up, so the grid's own click handling does not
      // run as well.
      return;
    }
  }
  RowData::OnCellClick(wnd, column, spec, pt, cell, keys);
}

std::optional<WatchlistQuoteSelection> SelectQuoteCell(const ColumnID* base, const std::string& argument,
                                                       bool rightHalf, const Quote* quote,
                                                       const MarketData::Data* level1) {
  const ClickMaps& maps = Maps();
  // Single-sided columns are tried first and ignore rightHalf. Only if the column is not there
  // does the clicked half pick the map, and a column in neither yields nullopt.
  auto found = maps.whole.find(base);
  if (found == maps.whole.end()) {
    const SourceMap& half = rightHalf ? maps.right : maps.left;
    found = half.find(base);
    if (found == half.end()) return std::nullopt;
  }
  const Inside in = InsideOf(quote, level1);
  WatchlistQuoteSelection s;
  switch (found->second) {
    case PriceSource::kInsideBid: s = {"", in.bidSize, in.bid, true}; break;
    case PriceSource::kInsideAsk: s = {"", in.askSize, in.ask, false}; break;
    // The mid belongs to no side's size, so the size is 0, and it is reported as a bid. With 10.00
    // bid and 10.10 ask the price is 10.05.
    case PriceSource::kMid: s = {"", 0, (in.bid + in.ask) / 2, true}; break;
    case PriceSource::kVenueBid:
    case PriceSource::kVenueAsk: {
      const bool bid = found->second == PriceSource::kVenueBid;
      std::string venue = argument;
      // The primary placeholder becomes a real venue only when the quote's primary market is NYSE.
      // Otherwise the venue is emptied, the book lookup is skipped and the inside is used.
      if (venue == SymbolRowTexts::Primary) venue = quote && quote->primaryMarket == "NYSE" ? "NYSE" : "";
      const MMQuote* entry = nullptr;
      if (!venue.empty() && quote) entry = bid ? quote->FindBidMM(venue) : quote->FindAskMM(venue);
      if (entry) {
        // Venue sizes carry a lot size of 1, while the other selections keep the default of 100. A
        // venue size of 300 and an inside size of 3 therefore both mean 300 shares.
        s = {venue, entry->size, entry->price, bid, 1};
      } else {
        // A venue without an entry on this side falls back to the inside. The empty venue name
        // tells the receiver that the price is not that venue's.
        s = bid ? WatchlistQuoteSelection{"", in.bidSize, in.bid, true} : WatchlistQuoteSelection{"", in.askSize, in.ask, false};
      }
      break;
    }
  }
  return s;
}

DividerWatchlistRow::DividerWatchlistRow(const WatchlistItem& line) : WatchlistRow(line) {}

// A default height of 20 gives 30. DrawRow derives its vertical placement from the resulting
// rectangle.
int32_t DividerWatchlistRow::GetHeight(int32_t defaultHeight) const { return RoundToInt(defaultHeight * 1.5); }

void DividerWatchlistRow::DrawRow(const RowDrawArgs& args) {
  if (item.symbol.empty() || !args.ctx || !args.ctx->canvas) return;
  CellDrawContext& ctx = *args.ctx;
  const auto P = [](double points) { return PointsToPixels(points); };
  const RECT& r = args.rowRect;
  const int32_t h = r.bottom - r.top;
  // The rules run below the middle of the row, level with the caption. For a row from 0 to 30,
  // with P(n) equal to n pixels, y is 15 + 10 - 6 = 19 and each rule fills 18 to 20.
  const int32_t y = (r.top + r.bottom) / 2 + h / 3 - P(6);
  const COLORREF line = ctx.Resolve(watchlist::kLabelColor);
  auto view = ctx.canvas->GetView();
  // An empty or reversed span is skipped, which happens when the caption is wider than the row
  // leaves room for.
  const auto rule = [&](int32_t from, int32_t to) {
    if (to > from) view.FillRectColorRef(RECT{from, y - P(1), to, y + P(1)}, line);
  };
  rule(r.left + P(4), r.left + P(10));
  const int32_t width = ctx.TextWidth(item.symbol);
  const RECT caption{r.left + P(13), r.top + h / 3 - P(2), r.left + P(5) + P(13) + width, r.bottom - P(2)};
  // A highlight colour on the row replaces the context's text colour for the caption; the rules
  // keep the label colour.
  const COLORREF text = GetTextColor() == watchlist::kNoColor ? ctx.textColor : ctx.Resolve(GetTextColor());
  ctx.canvas->DrawTextInRect(item.symbol, ctx.font, text, caption, 0, 1);
  // The second rule starts 3 points after the caption's rectangle. With P(n) equal to n pixels, a
  // row from 0 to 400 and a caption 60 wide, the first rule spans 4 to 10, the caption 13 to 78
  // and this rule 81 to 396.
  rule(r.left + P(5) + P(16) + width, r.right - P(4));
}

WatchlistSumRow::WatchlistSumRow(std::string text) : RowData(kKind, false), caption(std::move(text)) { SetCaptionCell(); }

void WatchlistSumRow::SetCaptionCell() { SetCell(COL_SYMBOL, std::make_shared<SymbolCell>(caption)); }

// The leading dot is read only after the empty check, so a type 1 line without a symbol becomes a
// symbol row. Callers must handle null for types other than 0 and 1.
std::shared_ptr<WatchlistRow> MakeWatchlistRow(const WatchlistItem& item) {
  if (item.type == 0) return std::make_shared<DividerWatchlistRow>(item);
  if (item.type != 1) return nullptr;
  if (!item.symbol.empty() && item.symbol[0] == '.') return std::make_shared<IndexWatchlistRow>(item);
  return std::make_shared<SymbolWatchlistRow>(item);
}

// Returns a reference to the one shared function, so assigning to it changes every later sum. The
// default reads the switch on each call and counts a missing switch as off.
std::function<bool()>& WatchlistSumsTestSymbols() {
  // The logged-in trader's "TestMode".
  static std::function<bool()> testSymbols = [] {
    const nbconfig::ConfigValueBool* testMode = nbconfig::QVConfigTest::GlobalSwitches().testMode;
    return testMode && testMode->value;
  };
  return testSymbols;
}

bool UpdateSumRowFor(WatchlistSumRow& sum, const ColumnSet& columns, const std::string& symbol,
                     const PositionPtr& position, const QuotePtr& quote, const WatchlistItem* item) {
  // The share count loses its sign: a short position of -200 counts as 200.
  const int32_t quantity = position ? std::abs(position->shares) : 1;
  const auto& testSymbols = WatchlistSumsTestSymbols();
  // An empty function counts as test mode off. This branch reports no change, whatever
  // UpdateRowCells did.
  if (!(testSymbols && testSymbols()) && IsTestSymbol(symbol)) {
    UpdateRowCells(columns, sum, symbol, quantity, quote, position, item);
    return false;
  }
  return UpdatePositionRowCells(columns, sum, symbol, quantity, quote, position, item);
}

bool RecomputeSumRow(WatchlistSumRow& sum, const ColumnSet& columns,
                     const std::vector<std::shared_ptr<SymbolWatchlistRow>>& rows,
                     const std::function<PositionPtr(const std::string&)>& positionOf) {
  // New cells come first because the rows are folded in one after another; starting from the old
  // cells would add to the previous totals.
  bool changed = CreateRowCells(columns, sum);
  sum.SetCaptionCell();
  for (const auto& row : rows) {
    if (!row) continue;
    const PositionPtr position = positionOf ? positionOf(row->item.symbol) : nullptr;
    // The position's own quote is preferred, and the row's quote serves only when there is no
    // position or it holds none.
    const QuotePtr quote = position && position->quote ? position->quote : row->GetItemQuote();
    changed |= UpdateSumRowFor(sum, columns, row->item.symbol, position, quote, &row->item);
  }
  return changed;
}

}  // namespace nbui::watchlist
