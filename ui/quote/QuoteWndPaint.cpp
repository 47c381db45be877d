/*
 * Formats the figures of the quote window's header and paints its badges and its two-sided book.
 * PaintBook sorts the pending orders once, then runs a fresh BookSidePainter for each side that
 * meets the paint rectangle. That painter walks the visible lines downward, slips pending orders
 * between them by price, and moves its row and cells down after every row drawn. What it leaves in
 * BookState (row kinds, row orders, column cells, divider hits, last row, side backs) outlives the
 * paint, and the side backs are read again by the next one.
 */
#include "ui/quote/QuoteWndPaint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <tuple>

#include "Business/orders/Order.h"
#include "config/HighlightColors.h"
#include "runtime/PriceTolerance.h"
#include "ui/controls/ControlSupport.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/Canvas.h"
#include "ui/frame/main/Level1Bar.h"
#include "ui/pictures/NightTradingPic.h"
#include "ui/draw/RoundRect.h"
#include "ui/quote/QuoteWndCommands.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::FormatNumber;

using nborders::Order;
using nbconfig::ColorLightness;
using plat::RECT;
using nbui::draw::IntersectRect;
using nbui::draw::IsRectEmpty;
using nbui::draw::NormalizeRect;
namespace ctl = nbui::controls::ctl;

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::kPriceTolerance;

namespace nbui::quote {

namespace QuotePaint {

namespace {

// NaN compares false both ways and so takes the unchanged colour.
TextColour BySign(double v, bool colorize) {
  if (!colorize) return TextColour::kData;
  return v > 0 ? TextColour::kUp : v < 0 ? TextColour::kDown : TextColour::kUnchanged;
}

std::string Plain(int64_t v) { return std::to_string(v); }

// The count passes through a double, which is exact up to 2^53.
std::string Grouped(int64_t v) { return Fixed(static_cast<double>(v), 0, true); }

std::string PositiveOrBlank(double v, int d) { return v > 0 ? Fixed(v, d) : " "; }

// Changes ASCII capitals only; the bytes of a multi-byte UTF-8 character all lie above that range,
// so they stay whole.
std::string LowerUtf8(const std::string& s) {
  std::string out = s;
  for (auto& ch : out)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return out;
}

RECT Shifted(RECT r, int dy) { return RECT{r.left, r.top + dy, r.right, r.bottom + dy}; }

void Fill(nbui::draw::Canvas& canvas, const RECT& r, COLORREF colour) {
  if (r.right > r.left && r.bottom > r.top) canvas.GetView().FillRect(r, GraphicsUnits::ToArgb(colour));
}

bool Meets(const RECT& a, const RECT& b) { return ctl::RectsMeet(a, b); }

}  // namespace

// NaN and infinities are answered here, so FormatNumber gets finite values only from this
// function.
std::string Fixed(double value, int decimals, bool grouping, bool plus) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  return FormatNumber(value, decimals, decimals, 1, '.', grouping ? ',' : 0, plus);
}

// Shortens a count above 10000 to about three digits and a suffix: 12345 falls in the first step,
// is scaled to 12.345 and gives "12.3K". The limits are inclusive, so exactly 1000000 is still
// "1000K". The negated test also sends NaN to the plain branch.
std::string ShortCount(double n) {
  if (!(n > 10000)) return Fixed(std::trunc(n), 0);
  static constexpr struct {
    double limit, scale;
    char suffix;
  } kSteps[] = {{1e6, 1e3, 'K'}, {1e9, 1e6, 'M'}, {1e12, 1e9, 'B'}, {1e15, 1e12, 'T'}, {1e18, 1e15, 'P'}};
  // Scale and suffix for counts above the last step's limit; the loop replaces them when a step
  // fits.
  double scale = 1e18;
  char suffix = 'E';
  for (const auto& step : kSteps)
    if (n <= step.limit) {
      scale = step.scale;
      suffix = step.suffix;
      break;
    }
  const double scaled = n / scale;
  // Fewer decimals as the whole part grows: 123.4 shows none, 12.34 one and 1.234 two.
  const int d = scaled >= 100 ? 0 : scaled >= 10 ? 1 : scaled >= 1 ? 2 : 3;
  return Fixed(scaled, d) + suffix;
}

double Lightness(COLORREF c) { return ColorLightness(static_cast<uint32_t>(c)); }

// Maps a field id to its text and, where the figure has a direction, its colour. Prices take four
// decimals when dm is 4 and two otherwise; an id without a case gives "N/A".
FieldText Level1FieldText(int id, const Level1Figures& q, int dm, bool colorize) {
  const int d = dm == 4 ? 4 : 2;
  switch (id) {
    case 1: return {QuoteCommands::TierCellText(q.listingMarket, q.tierSize)};
    case 2: return {Fixed(q.high, d)};
    case 3: return {Fixed(q.low, d)};
    case 4: return {Fixed(q.last, d)};
    // A close of 0 for today counts as not set, and the previous close stands in.
    case 5: return {Fixed(q.todayClose != 0 ? q.todayClose : q.prevClose, d)};
    case 6: return {Fixed(q.open, d)};
    case 7: return {Fixed(q.netChange, d, false, true), BySign(q.netChange, colorize)};
    case 8: {
      // The percentage is taken on the previous close, or on the open when that close is
      // practically zero. A net change of 1.5 on a close of 50 gives "+3.00%"; a base of exactly 0
      // gives 0 instead of a division by zero.
      const double base = q.prevClose > 9e-5 ? q.prevClose : q.open;
      const double pct = base == 0 ? 0 : q.netChange * 100 / base;
      return {Fixed(pct, 2, false, true) + "%", BySign(q.netChange, colorize)};
    }
    case 9: return {Plain(q.lastSize)};
    case 10: return {Fixed(static_cast<double>(q.volume) / 1000, 1, true)};
    case 11: return {Plain(q.bidSize) + "x" + Plain(q.askSize)};
    case 12: return {Fixed(q.ask - q.bid, d), BySign(q.ask - q.bid, colorize)};
    case 13: return {q.primaryExchange};
    case 14: return {Fixed(q.exchangeOpen, d)};
    case 15: return {Fixed(q.exchangeClose, d)};
    case 16: return {Fixed(q.exchangeVolume / 1000, 1, true)};
    case 17: return {Fixed(q.prevVolume / 1000, 1, true)};
    case 18: return {Fixed(q.primaryBid, d)};
    case 19: return {Fixed(q.primaryAsk, d)};
    case 20: return {std::string(1, q.bidMark)};
    case 21: return {std::string(1, q.askMark)};
    case 22: return {Plain(q.borrowedShares)};
    case 23:
    case 24: {
      const auto& f = id == 23 ? q.infoImbalance : q.regImbalance;
      // Shows how far the larger count exceeds the smaller, coloured by which one leads: 5000
      // against 1200 gives "3,800" in the up colour. One operand is widened to 64 bits first, so
      // the subtraction cannot overflow 32 bits.
      if (f[1] < f[0]) return {Grouped(static_cast<int64_t>(f[0]) - f[1]), TextColour::kUp};
      if (f[0] < f[1]) return {Grouped(static_cast<int64_t>(f[1]) - f[0]), TextColour::kDown};
      return {"0"};
    }
    case 25: return {Fixed(q.clearingPrice, d)};
    case 26: return {Fixed(q.nearPrice, d)};
    case 27: return {Fixed(q.farPrice, d)};
    case 28: return {Plain(q.lotSize)};
    case 29: {
      const auto& f = q.infoImbalance;
      const auto colour = f[0] > f[1] ? TextColour::kUp : f[1] > f[0] ? TextColour::kDown : TextColour::kData;
      // Shows the smaller of the two counts, while the colour still tells which is larger.
      return {Grouped(std::min(f[0], f[1])), colour};
    }
    case 30:
      // With both counts below 1 the reference price is left blank.
      if (q.infoImbalance[0] < 1 && q.infoImbalance[1] < 1) return {" "};
      return {Fixed(q.refPrice, d)};
    case 31: return {q.clearingPrice > 0 ? Fixed(q.clearingPrice - q.last, d) : "0.00"};
    case 32: return {Fixed(q.bid, d)};
    case 33: return {Fixed(q.ask, d)};
    case 34: return {PositiveOrBlank(q.preMarketBid, d)};
    case 35: return {PositiveOrBlank(q.preMarketAsk, d)};
    case 36: return {PositiveOrBlank(q.vwap, d)};
    case 37: return {PositiveOrBlank(q.low52, d)};
    case 38: return {PositiveOrBlank(q.high52, d)};
    case 39: return {ShortCount(q.sharesOutstanding)};
    case 40: {
      const double cap = q.sharesOutstanding * q.prevClose;
      // A product that is negative, NaN or infinite becomes 0, and a huge one is capped at 1.8e19
      // before the fraction is cut off.
      const double truncated = cap > 0 && std::isfinite(cap) ? std::trunc(std::min(cap, 1.8e19)) : 0;
      return {ShortCount(truncated)};
    }
    case 41: return {ShortCount(q.shortInterest)};
    case 42: return {Fixed(q.dividendAmount, 2)};
    case 43: return {Fixed(q.dividendsPerYear * q.dividendAmount, 2)};
    case 44: {
      const double annual = q.dividendsPerYear * q.dividendAmount;
      // Yearly dividends over the previous close: four payments of 0.25 on a close of 50 give
      // "2.00%". A close of practically zero gives 0 rather than a division by it.
      return {Fixed(q.prevClose > 5e-6 ? annual / q.prevClose * 100 : 0, 2) + "%"};
    }
    case 45: {
      const double v = PriceChange(q.todayClose, q.last);
      return {Fixed(v, d, false, true), BySign(v, colorize)};
    }
    case 46: {
      const double v = PercentChange(q.todayClose, q.last);
      return {Fixed(v, 2, false, true) + "%", BySign(v, colorize)};
    }
    default: return {"N/A"};
  }
}

// The difference is taken in 64 bits, so opposite extremes of the 32-bit counts still fit. Equal
// counts give "0" in the down colour, since only a larger first count is up.
FieldText ImbalanceExtraText(const std::array<int32_t, 2>& info) {
  const int64_t diff = std::llabs(static_cast<int64_t>(info[0]) - info[1]);
  return {Grouped(diff), info[0] > info[1] ? TextColour::kUp : TextColour::kDown};
}

// An empty result means no badge, because LayOutBadges drops empty texts.
std::string BorrowLetter(int status, bool showBorrowable) {
  switch (status) {
    case 0: return showBorrowable ? "E" : "";
    case 1: return "L";
    case 2: return "T";
    default: return "";
  }
}

// Empty, and so no badge, when both requirements are default, the session is not a night one and
// showing is not forced. The long figure leads, and the short one is added only when it differs
// from the default: 25 and 30 give "25%|30%".
std::string MarginText(double longRequirement, double shortRequirement, bool longDefault, bool shortDefault,
                       bool showAlways, bool nightSession) {
  if (!(showAlways || !longDefault || !shortDefault || nightSession)) return {};
  std::string out = FormatNumber(longRequirement, 0, 4, 1, '.', 0, false) + "%";
  if (!shortDefault) out += "|" + FormatNumber(shortRequirement, 0, 4, 1, '.', 0, false) + "%";
  return out;
}

// Switches the mode off only when the account has no positions and the right is disabled too;
// otherwise the mode passes through unchanged.
bool CloseoutModeAfterPaint(bool closeoutMode, bool accountHasPositions, bool disableCloseoutsRight) {
  if (!accountHasPositions && disableCloseoutsRight) return false;
  return closeoutMode;
}

// Places the badges from the right edge leftward, the first one added being the rightmost.
// rightMargin returns the room they take, including the gap after the last; with no badges it is
// just the starting margin.
std::vector<Badge> LayOutBadges(const BadgeInputs& in, int right, int headerBottom, int textHeight,
                                const std::function<int(const std::string&)>& widthOf, int& rightMargin) {
  std::vector<Badge> out;
  const int height = DpiPoints::ToPixels(16), p = DpiPoints::ToPixels(6), gap = DpiPoints::ToPixels(3);
  // Distance from the right edge to the next badge. With a margin of 7, padding 6, gap 3, right
  // edge 500 and a text 20 wide, the badge spans 467 to 493 and r becomes 36, so the next badge
  // ends at 464, one gap further left.
  int r = DpiPoints::ToPixels(7);
  const int top = (headerBottom - height) / 2;
  const auto add = [&](const std::string& text, COLORREF colour, int extra) {
    if (text.empty()) return;
    // Extra width is requested only for the night mark, so it doubles as the flag for it.
    const bool night = extra > 0;
    const int w = widthOf(text) + extra;
    Badge b;
    b.text = text;
    b.colour = colour;
    const int left = right - w - p - r;
    b.back = RECT{left, top, left + w + p, top + height};
    b.text_rect = RECT{left + p / 2, top, right - r - p / 2, top + height};
    b.nightShade = night;
    if (night) {
      // The mark takes the last extra pixels of the text area and the text area shrinks by the
      // same amount, so the two do not overlap.
      b.moon = RECT{b.text_rect.right - extra, top, b.text_rect.right, top + height};
      b.text_rect.right -= extra;
    }
    out.push_back(std::move(b));
    r += gap + w + p;
  };
  // No ".05" badge: no field of the quote feed carries the five-cent figure it shows.
  add(in.marginText, in.marginsDefault ? in.haltedColor : in.downColor, in.nightSession ? textHeight / 2 : 0);
  // "E" takes the up colour, "L" the halted colour and "T" the down colour.
  const COLORREF borrow = in.borrowLetter == "E" ? in.upColor : in.borrowLetter == "L" ? in.haltedColor : in.downColor;
  add(in.borrowLetter, borrow, 0);
  if (in.cbIndicator) add("CB", in.downColor, 0);
  if (in.closeoutMode) add("C", in.downColor, 0);
  rightMargin = r;
  return out;
}

void DrawBadges(nbui::draw::Canvas& canvas, const std::vector<Badge>& badges,
                const nbui::draw::TextFont* font, COLORREF textColour) {
  // Made once per colour and size.
  static std::map<std::tuple<COLORREF, int, int>, std::unique_ptr<nbui::draw::RoundRect>> cache;
  for (const auto& b : badges) {
    const int w = b.back.right - b.back.left, h = b.back.bottom - b.back.top;
    if (w <= 0 || h <= 0) continue;
    // The reference points into the map, so making the picture below also stores it for later
    // paints. Entries are not removed, and the map has no lock, so badges must be drawn from one
    // thread.
    auto& pic = cache[{b.colour, w, h}];
    if (!pic) {
      pic = std::make_unique<nbui::draw::RoundRect>(255, DpiPoints::ToPixels(3), b.colour, b.colour, 0.875);
      pic->Make(w, h);
    }
    pic->ApplyWhole(canvas.GetView(), b.back.left, b.back.top);
    // The night-session mark in the text colour, one picture per colour and size.
    const int mw = b.moon.right - b.moon.left, mh = b.moon.bottom - b.moon.top;
    if (b.nightShade && mw > 0 && mh > 0)
      nbui::pictures::NightTradingPic::Cached(GraphicsUnits::ToArgb(textColour), 0.3, true, mw, mh)
          ->ApplyWhole(canvas.GetView(), b.moon.left, b.moon.top);
    canvas.DrawTextInRect(b.text, font, textColour, b.text_rect, 1, 1);
  }
}

// Picks the first colour that applies: that of an own order at this line, then the configured
// highlight for the market maker, then the line's tier colour.
COLORREF LineTextColour(const Level2Line& line, bool bidSide, const BookInput& in, const BookSettings& s) {
  if (in.openOrderCount != 0 && s.hiliteOwnOrder && !in.openOrders.empty()) {
    // Line and order prices go through the same rounding before they are compared, so an order
    // priced between ticks can still match the line it is shown at.
    const double linePrice = in.roundToTick ? in.roundToTick(line.price, bidSide) : line.price;
    for (const auto& order : in.openOrders) {
      if (!order || QuoteCommands::IsBuySideChar(order->side) != bidSide) continue;
      if (!MatchesMarketMaker(*order, line.marketMaker)) continue;
      const double p = in.roundToTick ? in.roundToTick(order->price, bidSide) : order->price;
      if (std::fabs(p - linePrice) <= kPriceTolerance) return s.hiliteOwnOrderColor;
    }
  }
  if (s.hilite) {
    std::string name = line.marketMaker;
    // A name whose fourth character is a space is cut to its first three, so "ABC " is looked up
    // as "ABC".
    if (name.size() >= 4 && name[3] == ' ') name.resize(3);
    uint32_t v = 0;
    // The key with the symbol is tried before the one for all symbols. A found value below the
    // palette's size is an index into it; a larger one is taken as the colour itself.
    if (s.hilite(in.symbol + "-" + name, v) || s.hilite("<ALL>-" + name, v))
      return v < s.palette.size() ? s.palette[v] : static_cast<COLORREF>(v);
  }
  return line.tierText;
}

namespace {

// Draws one pending-order line in row (venue, size in hundreds, price) and records it.
void DrawPendingRow(nbui::draw::Canvas& canvas, int side, const std::shared_ptr<Order>& order, const RECT& row,
                    const RECT cells[3], const BookSettings& s, const BookFonts& f, COLORREF back, COLORREF text,
                    int lineHeight, BookState& state) {
  (*state.rowKinds)[side].push_back(0);
  (*state.rowOrders)[side].push_back(order);
  Fill(canvas, row, back);
  // A light shading marks the pending line; the cancel box sits in the own-order room.
  canvas.GetView().BlendRect(row, nbui::draw::ToPremultipliedARGB(RGB(255, 255, 255), 0x40));
  // A square as wide as the row is high, drawn 2 pixels inside its edges. It lies at the row's
  // left end, left of the text cells by the room that shift_ reserves.
  const RECT box{row.left + 2, row.top + 2, row.left + lineHeight - 2, row.bottom - 2};
  if (box.right > box.left && box.bottom > box.top) ctl::DrawDottedFrame(canvas.GetView(), box, text);
  const PendingLineText t = PendingLineTexts(*order, s.roundingFactor, s.decimalsMode == 4);
  canvas.DrawTextInRect(t.venue, f.data, text, cells[0], 0, 1);
  canvas.DrawTextInRect(t.price, f.data, text, cells[1], 2, 1);
  canvas.DrawTextInRect(t.size, f.data, text, cells[2], 2, 1);
  if (s.columnLines)
    for (int i = 0; i < 3; ++i) Fill(canvas, RECT{cells[i].right, row.top, cells[i].right + 1, row.bottom}, f.separator);
}

// The paint of one side of the book: its inputs, and the row and cells the next line goes to.
class BookSidePainter {
 public:
  // Keeps references to its arguments, so it must not outlive the call that builds it. A point is
  // at least one pixel, or rules and markers would vanish at small scales. The mirrored column
  // order applies to the ask side only, and tableSide_ picks the matching entry of isLast.
  BookSidePainter(nbui::draw::Canvas& canvas, const BookInput& in, const BookSettings& s, const BookGeometry& g,
                  const BookColumns& c, const BookFonts& f, BookState& state, int side, COLORREF headerText,
                  bool ownOrders)
      : canvas_(canvas), in_(in), s_(s), g_(g), c_(c), f_(f), state_(state), side_(side), bid_(side == 0),
        pt_(std::max(1, g.onePoint)), shift_(s.showOwnOrders ? g.lineHeight : 0), headerText_(headerText),
        ownOrders_(ownOrders), cols_((!bid_ && s.columnMirror) ? c.mirrored : c.columns),
        tableSide_((!bid_ && s.columnMirror) ? 1 : 0) {}

  void Paint(const RECT& visible, const std::vector<std::shared_ptr<Order>>& sorted);

 private:
  void TakePending(const std::vector<std::shared_ptr<Order>>& sorted);
  void PaintLine(const Level2Line& line, double prevPrice);
  void DrawInsideMarker(const RECT& body);
  std::string DisplayName(const Level2Line& line) const;
  void PlaceColumns(const RECT& body);
  void PaintColumnHeaders(const RECT& body);
  void PaintPrintsHeader(int top, int bottom);
  void PaintPendingBetween(const Level2Line& line, double prevPrice, COLORREF text);
  void PaintMarketMakerCell(const Level2Line& line, const std::string& name, COLORREF text);
  void PaintDifferentialLine(const Level2Line& line);
  void PaintPriceAndSize(const Level2Line& line, COLORREF text);
  void PaintLineFrames(const Level2Line& line, COLORREF text);
  void PaintBelow(const std::vector<Level2Line>& lines);
  void Rule(int slot);
  std::array<RECT, 3> PendingTextCells() const;
  // The next row; the slot cells follow the rows while lines are drawn.
  void ShiftRows(bool slotsToo);

  nbui::draw::Canvas& canvas_;
  const BookInput& in_;
  const BookSettings& s_;
  const BookGeometry& g_;
  const BookColumns& c_;
  const BookFonts& f_;
  BookState& state_;
  const int side_;
  // Must stay declared ahead of cols_ and tableSide_, whose initialisers read it; members are
  // initialised in declaration order.
  const bool bid_;
  const int pt_;
  const int shift_;
  const COLORREF headerText_;
  const bool ownOrders_;
  const Level2Columns& cols_;
  const int tableSide_;
  RECT row_{};
  // Pending orders of the side in drawing order: bids high to low, asks low to high.
  std::vector<std::shared_ptr<Order>> pending_;
  // Index of the first pending order not yet placed; it only moves forward, so no order is drawn
  // twice.
  size_t nextPending_ = 0;
  double lastPriced_ = 0;
  bool havePriced_ = false;
  RECT cells_[4]{};  // by slot, text rectangles
  // The full cells, on which rules and frames are drawn; cells_ holds the narrower areas for text.
  RECT slotCells_[4]{};
  // Where the market maker rule continues below the last line, or -1 for none.
  int mmRuleX_ = -1;
  bool diffDrawn_ = false;
  double diffRef_ = 0;
  bool firstDrawn_ = false;
  // By column kind 1 to 4, with entry 0 unused; -1 marks a column that is not shown.
  int slotOfKind_[5] = {-1, -1, -1, -1, -1};
};

void BookSidePainter::Paint(const RECT& visible, const std::vector<std::shared_ptr<Order>>& sorted) {
  if (state_.rowKinds) (*state_.rowKinds)[side_].clear();
  if (state_.rowOrders) (*state_.rowOrders)[side_].clear();
  const std::vector<Level2Line> empty;
  const auto& lines = in_.lines[side_] ? *in_.lines[side_] : empty;
  int rowLeft = g_.lineSpan[side_][0] + shift_, rowRight = g_.lineSpan[side_][1] + shift_;
  if (bid_) rowLeft -= pt_;
  else rowRight += pt_;
  const int first = std::max(0, (visible.top - g_.lineIndexTop) / g_.lineHeight);
  const int last = std::min(g_.linesPerSide, (visible.bottom - g_.lineIndexTop) / g_.lineHeight + 1);
  row_ = RECT{rowLeft - shift_, g_.lineOrigin + first * g_.lineHeight, rowRight,
              g_.lineOrigin + (first + 1) * g_.lineHeight};
  TakePending(sorted);
  // An open bound for the first painted line, so pending orders priced better than it are drawn
  // above it.
  double prevPrice = bid_ ? std::numeric_limits<double>::max() : 0;
  diffRef_ = lines.empty() ? 0 : lines.front().price;
  state_.lastRowRect[side_] = row_;
  for (int i = first; i < last && i < static_cast<int>(lines.size()); ++i) {
    const Level2Line& line = lines[static_cast<size_t>(i)];
    // A size of 0 ends the side's list, even if entries follow.
    if (line.size == 0) break;
    if (i > first) prevPrice = lines[static_cast<size_t>(i - 1)].price;
    // Lines without a price do not move the limit that PaintBelow compares the remaining orders
    // with.
    if (line.price > 0) {
      lastPriced_ = line.price;
      havePriced_ = true;
    }
    PaintLine(line, prevPrice);
  }
  PaintBelow(lines);
}

// The shared list is sorted by rising price, which suits the asks; the bids are reversed to run
// from high to low like their lines.
void BookSidePainter::TakePending(const std::vector<std::shared_ptr<Order>>& sorted) {
  if (!ownOrders_) return;
  for (const auto& o : sorted)
    if (QuoteCommands::IsBuySideChar(o->side) == bid_) pending_.push_back(o);
  if (bid_) std::reverse(pending_.begin(), pending_.end());
}

// The order of steps matters: the background goes under everything, the columns must be placed
// before any text, and pending orders may push this line down before its own cells are drawn. The
// shift at the end leaves row_ on the next free row.
void BookSidePainter::PaintLine(const Level2Line& line, double prevPrice) {
  const COLORREF text = LineTextColour(line, bid_, in_, s_);
  Fill(canvas_, row_, line.tierColor);
  // PaintBelow fills the rest of the side with this colour, and the next PaintBook starts from it.
  state_.sideBack[side_] = line.tierColor;
  const RECT body{row_.left + shift_, row_.top, row_.right, row_.bottom};
  if (line.firstInside) DrawInsideMarker(body);
  const std::string name = DisplayName(line);
  // Columns are placed once, at the first line, and then travel with the rows in ShiftRows. The
  // headers are therefore painted only when the side has a line to draw.
  if (!firstDrawn_) {
    PlaceColumns(body);
    PaintColumnHeaders(body);
    firstDrawn_ = true;
  }
  PaintPendingBetween(line, prevPrice, text);
  PaintMarketMakerCell(line, name, text);
  PaintDifferentialLine(line);
  if (state_.rowKinds) (*state_.rowKinds)[side_].push_back(1);
  if (state_.rowOrders) (*state_.rowOrders)[side_].push_back(nullptr);
  PaintPriceAndSize(line, text);
  PaintLineFrames(line, text);
  ShiftRows(true);
  state_.lastRowRect[side_] = row_;
}

// Three bars 5, 3 and 1 points high, side by side, form a small triangle pointing right.
void BookSidePainter::DrawInsideMarker(const RECT& body) {
  const int x = body.left + pt_, y = body.bottom - 8 * pt_;
  Fill(canvas_, RECT{x, y, x + pt_, y + 5 * pt_}, 0);
  Fill(canvas_, RECT{x + pt_, y + pt_, x + 2 * pt_, y + 4 * pt_}, 0);
  Fill(canvas_, RECT{x + 2 * pt_, y + 2 * pt_, x + 3 * pt_, y + 3 * pt_}, 0);
}

std::string BookSidePainter::DisplayName(const Level2Line& line) const {
  std::string name = line.marketMaker;
  // An ECN's name is lowered whenever the setting is on, an extended entry's only while the market
  // status is 'G'.
  if (s_.lowercaseEcns && (line.isEcn || (line.isExtended && s_.quoteMarketStatus == 'G'))) name = LowerUtf8(name);
  if (line.justUpdated && s_.showLastUpdate) name += "*";
  return name;
}

// Lays the slots from left to right, each starting where the previous one ended.
void BookSidePainter::PlaceColumns(const RECT& body) {
  int x = body.left;
  for (int slot = 0; slot < 4; ++slot) {
    const int kind = cols_[static_cast<size_t>(slot)].kind;
    if (kind < 1 || kind > 4 || !c_.shown[static_cast<size_t>(kind - 1)]) {
      // A hidden column gets a cell of no width, so the next slot starts at the same x, and its
      // slotOfKind_ entry stays -1.
      slotCells_[slot] = cells_[slot] = RECT{x, body.top, x, body.bottom};
      continue;
    }
    slotOfKind_[kind] = slot;
    const int w = kind == 4 ? c_.fourthWidth : c_.widths[static_cast<size_t>(kind - 1)];
    RECT cell{x, body.top, x + w, body.bottom};
    // The last column takes the rest of the row, whatever its set width.
    if (c_.isLast[tableSide_][kind - 1]) cell.right = body.right;
    // Slots and sides interleave, even for bid and odd for ask, as in the cell numbers of
    // DividerDragRange: slot 2 of the ask side is 5.
    state_.columnCells[static_cast<size_t>(slot * 2 + side_)] = cell;
    slotCells_[slot] = cell;
    // With a point of 1 pixel, a cell from 100 to 160 gives text from 105 to 158 for kind 1 and
    // from 103 to 156 for kinds 2 and 3.
    const int inset = kind == 1 ? 2 : kind == 4 ? 3 : 4;
    cells_[slot] = RECT{cell.left + 7 * pt_ - inset, cell.top, cell.right - inset, cell.bottom};
    x = cell.right;
  }
}

// Column headers and their dividers.
void BookSidePainter::PaintColumnHeaders(const RECT& body) {
  // Cleared before the early return, so hidden headers or columns leave empty areas that DividerAt
  // cannot hit.
  for (int k = 0; k < 4; ++k) state_.dividerHits[side_][k] = RECT{0, 0, 0, 0};
  if (!s_.columnNames) return;
  const int top = g_.levelOneRect.bottom + pt_, bottom = top + 12 * pt_;
  static constexpr const char* kTitles[3] = {"MM", "Price", "Qty"};
  static constexpr int kTextWidth[3] = {16, 24, 15};
  for (int kind = 1; kind <= 4; ++kind) {
    const int slot = slotOfKind_[kind];
    if (slot < 0) continue;
    const RECT& cell = slotCells_[slot];
    if (kind <= 3) {
      const int t = kTextWidth[kind - 1] * pt_;
      // Centres the title by its nominal width: a 24-point "Price" in a cell from 100 to 160
      // starts at 118 when a point is 1 pixel. The rectangle is wider than that, so the text is
      // not tied to the nominal width.
      const int left = cell.left + (cell.right - cell.left - t) / 2;
      canvas_.DrawTextInRect(kTitles[kind - 1], f_.small, headerText_, RECT{left, top, left + 40 * pt_, bottom}, 0, 0);
    }
    const bool lastCol = c_.isLast[tableSide_][kind - 1];
    const int dx = lastCol ? body.right : cell.right;
    Fill(canvas_, RECT{dx, top, dx + pt_, g_.levelOneRect.bottom + 13 * pt_}, lastCol ? 0 : f_.separator);
    // The hit area reaches one point to either side of the divider. The last column's edge cannot
    // be dragged, so it gets a rectangle without width.
    state_.dividerHits[side_][kind - 1] = lastCol ? RECT{-1, top, -1, bottom} : RECT{dx - pt_, top, dx + pt_, bottom};
  }
  // Tied to the bid side so that the prints' titles are painted once, not again with the asks.
  if (in_.printsShown && bid_) PaintPrintsHeader(top, bottom);
}

void BookSidePainter::PaintPrintsHeader(int top, int bottom) {
  static constexpr const char* kPrintTitles[3] = {"Ex", "Price", "Qty"};
  static constexpr int kPrintWidth[3] = {11, 24, 15};
  for (int k = 0; k < 3; ++k) {
    if (k == 0 && !in_.printsExchangeShown) continue;
    // The column rectangles are relative to the left edge of the prints area.
    const RECT& pc = in_.printsColumnRects[static_cast<size_t>(k)];
    const int cl = in_.printsColumnLeft + pc.left, cr = in_.printsColumnLeft + pc.right;
    const int left = cl + (cr - cl - kPrintWidth[k] * pt_) / 2;
    canvas_.DrawTextInRect(kPrintTitles[k], f_.small, headerText_, RECT{left, top, left + 40 * pt_, bottom}, 0, 0);
  }
}

// Pending orders priced between the previous line and this one.
void BookSidePainter::PaintPendingBetween(const Level2Line& line, double prevPrice, COLORREF text) {
  // DrawPendingRow writes to both lists without checking them, so nothing is drawn when either is
  // absent.
  if (!ownOrders_ || !state_.rowKinds || !state_.rowOrders) return;
  while (nextPending_ < pending_.size()) {
    const auto& o = pending_[nextPending_];
    const double p = EffectivePendingPrice(*o);
    // Between bids at 10.05 and 10.00 an order at 10.02 is drawn. One at exactly 10.00 waits for
    // the next lower line, so it comes after all lines at its own price.
    const bool between = bid_ ? (prevPrice >= p && p > line.price && line.bidEntry)
                              : (prevPrice <= p && p < line.price && !line.bidEntry);
    // The orders are in drawing order, so the first that does not fit ends the search.
    if (!between) break;
    const std::array<RECT, 3> textCells = PendingTextCells();
    DrawPendingRow(canvas_, side_, o, row_, textCells.data(), s_, f_, line.tierColor, text, g_.lineHeight, state_);
    ++nextPending_;
    ShiftRows(true);
    // The pending order used the row already filled for this line, so the row below needs the
    // line's background as well.
    Fill(canvas_, row_, line.tierColor);
  }
}

void BookSidePainter::Rule(int slot) {
  if (!s_.columnLines || slot < 0) return;
  const int x = slotCells_[slot].right;
  Fill(canvas_, RECT{x, row_.top, x + pt_, row_.bottom}, f_.separator);
}

void BookSidePainter::PaintMarketMakerCell(const Level2Line& line, const std::string& name, COLORREF text) {
  if (slotOfKind_[1] < 0) return;
  // A mark of zero or a space counts as no mark.
  const auto* font = line.mark != 0 && line.mark != ' ' && s_.underlineDirect ? f_.underlined : f_.data;
  canvas_.DrawTextInRect(name, font, text, cells_[slotOfKind_[1]], 0, 1);
  Rule(slotOfKind_[1]);
  if (c_.isLast[tableSide_][0]) mmRuleX_ = slotCells_[slotOfKind_[1]].right;
}

// Compares each line with the one before it and rules the top of the row when the gap reaches the
// differential. The tolerance makes an exact gap count: with 0.05 set, 10.00 followed by 9.95 gets
// a rule. Without multi lines, the first rule ends the search.
void BookSidePainter::PaintDifferentialLine(const Level2Line& line) {
  if (diffDrawn_ && !s_.multiDiffLines) return;
  if (s_.priceDifferential > kPriceTolerance &&
      std::fabs(line.price - diffRef_) > s_.priceDifferential - kPriceTolerance) {
    Fill(canvas_, RECT{row_.left - pt_, row_.top, row_.right, row_.top + pt_}, s_.priceDiffLineColor);
    diffDrawn_ = true;
  }
  diffRef_ = line.price;
}

void BookSidePainter::PaintPriceAndSize(const Level2Line& line, COLORREF text) {
  if (slotOfKind_[2] >= 0) {
    // Four decimals by mode, otherwise three when the size divisor is 1000 and two in all other
    // cases.
    const int d = s_.decimalsMode == 4 ? 4 : s_.sizeDivisor == 1000 ? 3 : 2;
    const auto* font = line.priceMoved && s_.underlineImproved ? f_.underlined : f_.data;
    canvas_.DrawTextInRect(Fixed(line.price, d), font, text, cells_[slotOfKind_[2]], 2, 1);
    Rule(slotOfKind_[2]);
  }
  if (slotOfKind_[3] >= 0) {
    canvas_.DrawTextInRect(std::to_string(line.size), f_.data, text, cells_[slotOfKind_[3]], 2, 1);
    Rule(slotOfKind_[3]);
  }
}

// The group's selection, the first direct entry and the divider being dragged.
void BookSidePainter::PaintLineFrames(const Level2Line& line, COLORREF text) {
  if (in_.isSelected && in_.isSelected(bid_, line.marketMaker, line.price))
    ctl::DrawDottedFrame(canvas_.GetView(), RECT{row_.left + 1, row_.top, row_.right - 1, row_.bottom}, text);
  if (line.firstEcn && slotOfKind_[1] >= 0) ctl::DrawDottedFrame(canvas_.GetView(), slotCells_[slotOfKind_[1]], text);
  // Divider indexes are even for bids and odd for asks. The focus frame is drawn row by row, as
  // each line is painted.
  if (in_.dividerDragging && in_.hotDivider >= 0 && (in_.hotDivider % 2) == side_)
    ctl::DrawDottedFrame(canvas_.GetView(),
                         RECT{in_.dragFocusRect.left, row_.top, in_.dragFocusRect.right, row_.bottom}, text);
}

// Below the last line: the side's back, the market maker rule and the pending orders left.
void BookSidePainter::PaintBelow(const std::vector<Level2Line>& lines) {
  const RECT below{row_.left, row_.top, row_.right, g_.client.bottom};
  // Reaches down to the window's bottom, so rows left from a longer book are covered.
  Fill(canvas_, below, state_.sideBack[side_]);
  if (s_.columnLines && mmRuleX_ >= 0)
    Fill(canvas_, RECT{mmRuleX_, row_.top, mmRuleX_ + pt_, g_.client.bottom}, f_.separator);
  if (!ownOrders_ || !state_.rowKinds || !state_.rowOrders) return;
  for (; nextPending_ < pending_.size(); ++nextPending_) {
    const auto& o = pending_[nextPending_];
    const double p = EffectivePendingPrice(*o);
    // An order priced better than the last priced line belongs further up and is skipped here; one
    // at that price or worse follows below. If no line had a price, all remaining orders are
    // drawn.
    if (havePriced_ && (bid_ ? p > lastPriced_ : p < lastPriced_)) continue;
    const std::array<RECT, 3> textCells = PendingTextCells();
    DrawPendingRow(canvas_, side_, o, row_, textCells.data(), s_, f_, state_.sideBack[side_],
                   lines.empty() ? 0 : lines.front().tierText, g_.lineHeight, state_);
    // The slot cells stay behind because only line painting reads them, and that is finished.
    ShiftRows(false);
    state_.lastRowRect[side_] = row_;
  }
}

// Returned as name, price and size whatever the column order, as DrawPendingRow expects. A column
// that is not shown falls back to slot 0, 1 or 2, which keeps the index valid.
std::array<RECT, 3> BookSidePainter::PendingTextCells() const {
  return {cells_[slotOfKind_[1] >= 0 ? slotOfKind_[1] : 0], cells_[slotOfKind_[2] >= 0 ? slotOfKind_[2] : 1],
          cells_[slotOfKind_[3] >= 0 ? slotOfKind_[3] : 2]};
}

void BookSidePainter::ShiftRows(bool slotsToo) {
  row_ = Shifted(row_, g_.lineHeight);
  for (auto& cell : cells_) cell = Shifted(cell, g_.lineHeight);
  if (slotsToo)
    for (auto& cell : slotCells_) cell = Shifted(cell, g_.lineHeight);
}

}  // namespace

void PaintBook(nbui::draw::Canvas& canvas, const RECT& paintRect, const BookInput& in, const BookSettings& s,
               const BookGeometry& g, const BookColumns& c, const BookFonts& f, BookState& state) {
  // The side painter divides by the line height, so a height of 0 must stop here.
  if (!Meets(g.bookRect, paintRect) || g.lineHeight <= 0) return;
  // Dark grey on a light header and light grey on a dark one.
  const COLORREF headerText = Lightness(f.headerBack) >= 0.5 ? RGB(64, 64, 64) : RGB(208, 208, 208);
  Fill(canvas, g.sideRect[0], state.sideBack[0]);
  Fill(canvas, g.sideRect[1], state.sideBack[1]);

  std::vector<std::shared_ptr<Order>> sorted;
  // Null orders are dropped here because the sort and the side painters dereference the entries.
  for (const auto& o : in.openOrders)
    if (o) sorted.push_back(o);
  std::stable_sort(sorted.begin(), sorted.end(), PendingPriceLess);
  const bool ownOrders = s.showOwnOrders && in.openOrderCount != 0;

  for (int side = 0; side < 2; ++side) {
    // A side outside the paint area is skipped whole, so its recorded rows stay as its last paint
    // left them.
    const RECT visible = IntersectRect(NormalizeRect(g.sideRect[side]), NormalizeRect(paintRect));
    if (IsRectEmpty(visible)) continue;
    BookSidePainter(canvas, in, s, g, c, f, state, side, headerText, ownOrders).Paint(visible, sorted);
  }
}

}  // namespace QuotePaint

}  // namespace nbui::quote
