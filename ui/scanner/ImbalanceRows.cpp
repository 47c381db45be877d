/*
 * Turns order imbalance reports into grid rows, driven by one column table that names each
 * column's caption, cell kind and value getter. ImbalanceInfo::From works out the figures of a
 * report once; a row builds its cells from that record, keeps a copy of it, and on a later report
 * compares the two column by column to rewrite just the cells that differ. The layout constructor
 * walks the same table for its catalogue and its initial columns. A row's cell vector and the
 * table share one index, so both must keep the same order and length.
 */
#include "ui/scanner/ImbalanceRows.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "Business/quotes/QuoteMessages.h"
#include "ui/grid/GridCells.h"

using nbui::grid::CellData;
using nbui::grid::CellPtr;
using nbui::grid::CellTicks;
using nbui::grid::CellTime;
using nbui::grid::CharCell;
using nbui::grid::ColumnDef;
using nbui::grid::ColumnID;
using nbui::grid::ColumnIDPtr;
using nbui::grid::ColumnSpecList;
using nbui::grid::MakeCharCell;
using nbui::grid::PercentageCell;
using nbui::grid::PriceCell;
using nbui::grid::RowData;
using nbui::grid::SignedSizeCell;
using nbui::grid::SizeCell;
using nbui::grid::StringCell;
using nbui::grid::SymbolCell;
using nbui::grid::SymbolRowMixin;
using nbui::grid::TimeCell;

namespace QuoteMessages = nbquotes::QuoteMessages;
namespace nbui::scanner {

namespace nb_adt = nbcommon::nb_adt;

namespace imbalance {
// The variable's own name becomes the text the ID is looked up by, so renaming a variable also
// changes that text. The extern declarations in the header give these const objects external
// linkage; without them each would be private to this source.
#define NB_IMBALANCE_COLUMN(name) const ColumnIDPtr name = ColumnID::Get(#name);
NB_IMBALANCE_COLUMN(COL_SYMBOL)
NB_IMBALANCE_COLUMN(COL_BUY_IMBALANCE)
NB_IMBALANCE_COLUMN(COL_SELL_IMBALANCE)
NB_IMBALANCE_COLUMN(COL_NET_IMBALANCE)
NB_IMBALANCE_COLUMN(COL_NET_IMBALANCE_PM)
NB_IMBALANCE_COLUMN(COL_NET_BUY_IMBALANCE)
NB_IMBALANCE_COLUMN(COL_NET_SELL_IMBALANCE)
NB_IMBALANCE_COLUMN(COL_MATCHED_SHARES)
NB_IMBALANCE_COLUMN(COL_SIDE)
NB_IMBALANCE_COLUMN(COL_VOLUME)
NB_IMBALANCE_COLUMN(COL_PCT_VOLUME)
NB_IMBALANCE_COLUMN(COL_REF_PRICE)
NB_IMBALANCE_COLUMN(COL_IMB_TIME)
NB_IMBALANCE_COLUMN(COL_BUY_IMBALANCE_REG)
NB_IMBALANCE_COLUMN(COL_SELL_IMBALANCE_REG)
NB_IMBALANCE_COLUMN(COL_NET_IMBALANCE_REG)
NB_IMBALANCE_COLUMN(COL_NET_IMBALANCE_REG_PM)
NB_IMBALANCE_COLUMN(COL_NET_BUY_IMBALANCE_REG)
NB_IMBALANCE_COLUMN(COL_NET_SELL_IMBALANCE_REG)
NB_IMBALANCE_COLUMN(COL_CROSS_TYPE)
NB_IMBALANCE_COLUMN(COL_PCT_VOLUME_REG)
NB_IMBALANCE_COLUMN(COL_MARKET)
NB_IMBALANCE_COLUMN(COL_CLEARING_PRICE)
NB_IMBALANCE_COLUMN(COL_NEAR_PRICE)
NB_IMBALANCE_COLUMN(COL_FAR_PRICE)
NB_IMBALANCE_COLUMN(COL_CONTINUOUS_BOOK_CLEARING_PRICE)
NB_IMBALANCE_COLUMN(COL_CLOSING_ONLY_CLEARING_PRICE)
NB_IMBALANCE_COLUMN(COL_NET_ARB)
NB_IMBALANCE_COLUMN(COL_VALUE)
#undef NB_IMBALANCE_COLUMN

std::string EntitlementOf(char market) {
  switch (market) {
    case 'N':
    case 'A': return "IMBALANCE:N";
    case 'Q':
    case 'S': return "IMBALANCE:Q";
    case 'P': return "IMBALANCE:P";
    default: return {};
  }
}
}  // namespace imbalance

namespace imbalance {
namespace {

using Info = ImbalanceInfo;

// Selects the cell class a column uses and which getter is read for it: kPercent and kPrice read
// real, the symbol and side text come straight from the record, and the other kinds read whole.
enum class Kind { kSymbol, kSize, kSigned, kText, kChar, kPercent, kPrice, kTime };
// Selects which buy and sell sizes are handed to the cell for its two-colour comparison.
enum class Pair { kNone, kRegular, kRegulatory };

// The id is held as the address of the global variable, not as its value. That address is a
// constant whatever the order of initialisation, and it lets code single out a column by comparing
// pointers, as is done for COL_NET_ARB and kShown.
struct Column {
  const ColumnIDPtr* id;
  const char* caption;
  double width;
  Kind kind;
  Pair pair;
  int64_t (*whole)(const Info&);  // sizes, characters and times
  double (*real)(const Info&);    // prices and percentages
};

// Stand in for the getter a column does not use, so that both function pointers can be called on
// every entry.
int64_t NoWhole(const Info&) { return 0; }
double NoReal(const Info&) { return 0; }

// Each macro expands to two initialisers, the whole and the real getter, and so fills the last two
// members of a Column at once. The lambdas capture nothing, which is what lets them convert to
// plain function pointers.
#define W(expr) [](const Info& i) -> int64_t { return expr; }, NoReal
#define R(expr) NoWhole, [](const Info& i) -> double { return expr; }

// The (+/-) columns take their sign from the larger side: 300 to buy against 500 to sell has a net
// of 200 and shows -200. Equal sides give 0.
const Column kColumns[] = {
    {&COL_SYMBOL, "Symbol", 74, Kind::kSymbol, Pair::kNone, NoWhole, NoReal},
    {&COL_BUY_IMBALANCE, "Buy Imbalance", 118, Kind::kSize, Pair::kRegular, W(i.buy)},
    {&COL_SELL_IMBALANCE, "Sell Imbalance", 118, Kind::kSize, Pair::kRegular, W(i.sell)},
    {&COL_NET_IMBALANCE, "Net Imbalance", 118, Kind::kSize, Pair::kRegular, W(i.net)},
    {&COL_NET_IMBALANCE_PM, "Net Imbalance (+/-)", 118, Kind::kSigned, Pair::kRegular,
     W(i.buy > i.sell ? i.net : -i.net)},
    {&COL_NET_BUY_IMBALANCE, "Net Buy Imbalance", 118, Kind::kSize, Pair::kRegular, W(i.netBuy)},
    {&COL_NET_SELL_IMBALANCE, "Net Sell Imbalance", 118, Kind::kSize, Pair::kRegular, W(i.netSell)},
    {&COL_MATCHED_SHARES, "Matched Shares", 118, Kind::kSize, Pair::kRegular, W(i.matched)},
    {&COL_SIDE, "Side", 65, Kind::kText, Pair::kNone, NoWhole, NoReal},
    {&COL_VOLUME, "Volume", 90, Kind::kSize, Pair::kNone, W(i.volume)},
    {&COL_PCT_VOLUME, "% of Vol", 80, Kind::kPercent, Pair::kRegular, R(i.percentOfVolume)},
    {&COL_REF_PRICE, "Reference Price", 100, Kind::kPrice, Pair::kNone, R(i.referencePrice)},
    {&COL_IMB_TIME, "Time", 100, Kind::kTime, Pair::kNone, W(i.time)},
    {&COL_BUY_IMBALANCE_REG, "Reg Buy Imbalance", 118, Kind::kSize, Pair::kRegulatory, W(i.regBuy)},
    {&COL_SELL_IMBALANCE_REG, "Reg Sell Imbalance", 118, Kind::kSize, Pair::kRegulatory, W(i.regSell)},
    {&COL_NET_IMBALANCE_REG, "Net Reg Imbalance", 118, Kind::kSize, Pair::kRegulatory, W(i.netReg)},
    {&COL_NET_IMBALANCE_REG_PM, "Net Reg Imbalance (+/-)", 118, Kind::kSigned, Pair::kRegulatory,
     W(i.regBuy > i.regSell ? i.netReg : -i.netReg)},
    {&COL_NET_BUY_IMBALANCE_REG, "Net Reg Buy Imbalance", 118, Kind::kSize, Pair::kRegulatory, W(i.netRegBuy)},
    {&COL_NET_SELL_IMBALANCE_REG, "Net Reg Sell Imbalance", 118, Kind::kSize, Pair::kRegulatory, W(i.netRegSell)},
    {&COL_CROSS_TYPE, "Cross Type", 65, Kind::kChar, Pair::kNone, W(i.crossType)},
    {&COL_PCT_VOLUME_REG, "Reg % of Vol", 80, Kind::kPercent, Pair::kRegulatory, R(i.regPercentOfVolume)},
    {&COL_MARKET, "Mkt", 65, Kind::kChar, Pair::kNone, W(i.market)},
    {&COL_CLEARING_PRICE, "Clear Price", 100, Kind::kPrice, Pair::kNone, R(i.clearingPrice)},
    {&COL_NEAR_PRICE, "Near Price", 100, Kind::kPrice, Pair::kNone, R(i.nearPrice)},
    {&COL_FAR_PRICE, "Far Price", 100, Kind::kPrice, Pair::kNone, R(i.farPrice)},
    {&COL_CONTINUOUS_BOOK_CLEARING_PRICE, "Cont Book Clear Price", 100, Kind::kPrice, Pair::kNone,
     R(i.continuousBookClearingPrice)},
    {&COL_CLOSING_ONLY_CLEARING_PRICE, "Close Only Clear Price", 100, Kind::kPrice, Pair::kNone,
     R(i.closingOnlyClearingPrice)},
    {&COL_NET_ARB, "Net Arb", 100, Kind::kPrice, Pair::kNone, R(i.Arb())},
    {&COL_VALUE, "Value", 100, Kind::kPrice, Pair::kNone, R(i.value)},
};
#undef W
#undef R

// The columns a new window shows.
const ColumnIDPtr* const kShown[] = {&COL_SYMBOL,      &COL_BUY_IMBALANCE,     &COL_SELL_IMBALANCE,
                                     &COL_NET_IMBALANCE, &COL_NET_BUY_IMBALANCE, &COL_NET_SELL_IMBALANCE,
                                     &COL_SIDE,        &COL_VOLUME,            &COL_PCT_VOLUME,
                                     &COL_REF_PRICE,   &COL_IMB_TIME};

constexpr std::pair<int32_t, int32_t> kPriceDecimals{2, 4};
// A COLORREF keeps red in its lowest byte, so 0x0000FF is red here and not blue.
constexpr COLORREF kGreen = 0x00FF00, kRed = 0x0000FF;

// Hands the cell both sizes instead of a finished colour: 500 to buy and 200 to sell become
// compareValue 500 and compareReference 200. A column without a pair leaves the cell's comparison
// fields as they were.
void SetPair(CellData& cell, Pair pair, const Info& i) {
  if (pair == Pair::kNone) return;
  const bool regular = pair == Pair::kRegular;
  cell.compareValue = regular ? i.buy : i.regBuy;
  cell.compareReference = regular ? i.sell : i.regSell;
  cell.colorAbove = kGreen;
  cell.colorBelow = kRed;
  cell.compareOn = true;
}

// Zero and NaN both give 0, since neither comparison holds for them.
int SignOfDouble(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The class created for each kind must be the one RefreshCell names for it. If the two drift
// apart, Write finds another type and that column stops updating without any error.
CellPtr MakeCell(const Column& c, const Info& i) {
  CellPtr cell;
  switch (c.kind) {
    case Kind::kSymbol: cell = std::make_shared<SymbolCell>(i.symbol); break;
    case Kind::kSize: cell = std::make_shared<SizeCell>(c.whole(i)); break;
    // Both signed columns compute an int before the getter widens it, so narrowing it again loses
    // nothing.
    case Kind::kSigned: cell = std::make_shared<SignedSizeCell>(static_cast<int32_t>(c.whole(i))); break;
    case Kind::kText: cell = std::make_shared<StringCell>(i.side); break;
    case Kind::kChar: cell = MakeCharCell(static_cast<char>(c.whole(i))); break;
    case Kind::kPercent: {
      auto p = std::make_shared<PercentageCell>(c.real(i), 0, false, true);
      p->sign = std::make_shared<const PercentageCell::SignFunction>(SignOfDouble);
      cell = p;
      break;
    }
    case Kind::kPrice: {
      auto p = std::make_shared<PriceCell>(c.real(i), kPriceDecimals);
      // Arb() returns 0 for markets without an arb, but reference and near price may also be equal
      // on Q or S. The flag keeps the real zero apart from the one that means no figure.
      if (c.id == &COL_NET_ARB) p->showZero = i.HasArb();
      cell = p;
      break;
    }
    case Kind::kTime: cell = std::make_shared<TimeCell>(CellTime(CellTicks(c.whole(i)))); break;
  }
  // Needs a cell from the switch, which has a case for each Kind. A new Kind without one would
  // arrive here with a null pointer.
  SetPair(*cell, c.pair, i);
  return cell;
}

template <class C, class V>
bool Write(const CellPtr& cell, const V& v) {
  // The type test comes before the static_cast, so a missing cell or one of another class is
  // reported as unchanged and left alone.
  if (!cell || !nb_adt::is<C>(*cell)) return false;
  return static_cast<C&>(*cell).SetIfChanged(v);
}

// The column's new value into an existing cell of the expected type; false when unchanged
// or missing.
bool RefreshCell(const Column& c, const CellPtr& cell, const Info& i) {
  if (!cell) return false;
  bool changed = false;
  switch (c.kind) {
    case Kind::kSymbol: changed = Write<SymbolCell>(cell, i.symbol); break;
    case Kind::kSize: changed = Write<SizeCell>(cell, c.whole(i)); break;
    case Kind::kSigned: changed = Write<SignedSizeCell>(cell, static_cast<int32_t>(c.whole(i))); break;
    case Kind::kText: changed = Write<StringCell>(cell, i.side); break;
    case Kind::kChar: changed = Write<CharCell>(cell, static_cast<char32_t>(static_cast<char>(c.whole(i)))); break;
    case Kind::kPercent: changed = Write<PercentageCell>(cell, c.real(i)); break;
    case Kind::kPrice:
      changed = Write<PriceCell>(cell, c.real(i));
      if (c.id == &COL_NET_ARB && nb_adt::is<PriceCell>(*cell)) {
        auto& price = static_cast<PriceCell&>(*cell);
        // The flag may change while the number does not: going from market N, whose arb is 0, to Q
        // with reference and near price both 10.00 leaves the value at 0 but must now show it.
        changed |= price.showZero != i.HasArb();
        price.showZero = i.HasArb();
      }
      break;
    case Kind::kTime: changed = Write<TimeCell>(cell, CellTime(CellTicks(c.whole(i)))); break;
  }
  // Runs even when the value is unchanged. Going from 300/100 to 400/200 keeps the net at 200, so
  // the result is false although the cell's comparison sizes are new.
  SetPair(*cell, c.pair, i);
  return changed;
}

// Whether a column's cell would show the same for both records (its value, and its pair's
// sizes when it has one), so that a refresh can leave it untouched.
bool SameInputs(const Column& c, const Info& a, const Info& b) {
  if (c.pair == Pair::kRegular && (a.buy != b.buy || a.sell != b.sell)) return false;
  if (c.pair == Pair::kRegulatory && (a.regBuy != b.regBuy || a.regSell != b.regSell)) return false;
  switch (c.kind) {
    case Kind::kSymbol: return a.symbol == b.symbol;
    case Kind::kText: return a.side == b.side;
    case Kind::kPercent:
    case Kind::kPrice:
      // Two arbs of 0 are not the same cell content if just one of the markets has an arb.
      if (c.id == &COL_NET_ARB && a.HasArb() != b.HasArb()) return false;
      return c.real(a) == c.real(b);  // NaN is never the same
    // Sizes, signed sizes, characters and times, which all come through the whole getter.
    default: return c.whole(a) == c.whole(b);
  }
}

}  // namespace
}  // namespace imbalance

// The division is done on integers, so the fraction is dropped: 250 of 1200 is 25000 / 1200, which
// gives 20. The 64-bit parameters matter because a 32-bit net above about 21 million would
// overflow when multiplied by 100.
double WholePercentOf(int64_t net, int64_t volume) {
  return volume != 0 ? static_cast<double>(net * 100 / volume) : 0;
}

// A report with 500 to buy, 300 to sell and a volume of 4000 gives side "Buy", net 200, netBuy
// 200, netSell 0, matched 300 and 5 percent. The percentages and the value read net, netReg,
// volume and the reference price, so those must be set first.
ImbalanceInfo ImbalanceInfo::From(const QuoteMessages::MsgRspOrderImbalance& m) {
  ImbalanceInfo i;
  i.symbol = m.text;
  i.buy = m.buyShares;
  i.sell = m.sellShares;
  i.side = i.buy > i.sell ? "Buy" : i.sell > i.buy ? "Sell" : "Cleared";
  // Widened before subtracting, so the difference and its absolute value are formed in 64 bits.
  i.net = static_cast<int32_t>(std::llabs(static_cast<int64_t>(i.buy) - i.sell));
  i.netBuy = i.buy > i.sell ? i.buy - i.sell : 0;
  i.netSell = i.sell > i.buy ? i.sell - i.buy : 0;
  i.regBuy = m.regBuyShares;
  i.regSell = m.regSellShares;
  i.netReg = static_cast<int32_t>(std::llabs(static_cast<int64_t>(i.regBuy) - i.regSell));
  i.netRegBuy = i.regBuy > i.regSell ? i.regBuy - i.regSell : 0;
  i.netRegSell = i.regSell > i.regBuy ? i.regSell - i.regBuy : 0;
  i.matched = i.sell < i.buy ? i.sell : i.buy;
  i.volume = m.volume;
  i.referencePrice = m.referencePrice;
  i.time = m.time;
  i.percentOfVolume = WholePercentOf(i.net, i.volume);
  i.regPercentOfVolume = WholePercentOf(i.netReg, i.volume);
  // Follows the same comparison as side, so text and colour agree. The regulatory sizes have no
  // influence on it.
  i.rowColor = i.buy > i.sell    ? imbalance::kRisingColor
               : i.sell > i.buy ? imbalance::kFallingColor
                                : imbalance::kClearedColor;
  i.crossType = m.crossType;
  i.market = m.market;
  i.clearingPrice = m.clearingPrice;
  i.nearPrice = m.nearPrice;
  i.farPrice = m.farPrice;
  i.continuousBookClearingPrice = m.continuousBookClearingPrice;
  i.closingOnlyClearingPrice = m.closingOnlyClearingPrice;
  i.value = i.net * i.referencePrice;
  return i;
}

// Each cell goes both to the base row under its column ID and into cells_ at its table index.
// Refresh writes through the second pointer and needs no lookup by ID.
ImbalanceRow::ImbalanceRow(const ImbalanceInfo& info)
    : RowData(0, true),
      SymbolRowMixin(info.symbol),
      market(info.market),
      rowColor(info.rowColor),
      net(info.net),
      shown_(info) {
  cells_.reserve(std::size(imbalance::kColumns));
  for (const imbalance::Column& c : imbalance::kColumns) {
    cells_.push_back(imbalance::MakeCell(c, info));
    SetCell(*c.id, cells_.back());
  }
}

// The record must be for the same symbol, as the symbol cell is never rewritten. The colour, net
// and market members are taken over in any case, and a change in them alone does not make the
// result true.
bool ImbalanceRow::Refresh(const ImbalanceInfo& info) {
  rowColor = info.rowColor;
  net = info.net;
  market = info.market;
  bool changed = false;
  // The cells in column order, without a lookup per column; a cell is touched only when its
  // inputs differ from those it shows (the cells lie apart in memory, the record does not).
  for (size_t i = 0; i < cells_.size(); ++i) {
    const imbalance::Column& c = imbalance::kColumns[i];
    if (c.kind == imbalance::Kind::kSymbol || imbalance::SameInputs(c, shown_, info)) continue;
    // The compound assignment evaluates its right side each time. A short-circuiting || would stop
    // refreshing cells after the first change.
    changed |= imbalance::RefreshCell(c, cells_[i], info);
  }
  // Replaced after the loop, because SameInputs needs the old record for every column.
  shown_ = info;
  return changed;
}

LayoutImbalanceWnd::LayoutImbalanceWnd() {
  windowKind = QVImbalanceWndKind();
  creator = NewQVImbalanceWnd;
  ColumnSpecList set;
  for (const imbalance::Column& c : imbalance::kColumns)
    catalogue[*c.id] = ColumnDef(*c.id, c.caption, c.width, "Imbalances");
  // The initial columns come out in table order; kShown only decides membership, so reordering it
  // has no effect.
  for (const imbalance::Column& c : imbalance::kColumns)
    if (std::find(std::begin(imbalance::kShown), std::end(imbalance::kShown), c.id) != std::end(imbalance::kShown))
      set.emplace_back(*c.id, c.caption, c.width, 1);
  columnSets["Imbalance"] = set;
  columnSets["Default"] = set;
  defaultCategory = "Imbalances";
  // Lines are copied and handed to list commands in groups.
  multipleSelection = true;
}

}  // namespace nbui::scanner
