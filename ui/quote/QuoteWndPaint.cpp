#include "ui/quote/QuoteWndPaint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <tuple>

#include "Business/orders/Order.h"
#include "config/HighlightColors.h"
#include "ui/controls/ControlSupport.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/Level1Bar.h"
#include "ui/draw/NightTradingPic.h"
#include "ui/draw/RoundRect.h"
#include "ui/quote/QuoteWndCommands.h"

namespace QuotePaint {

namespace {

TextColour BySign(double v, bool colorize) {
  if (!colorize) return TextColour::kData;
  return v > 0 ? TextColour::kUp : v < 0 ? TextColour::kDown : TextColour::kUnchanged;
}

std::string Plain(int64_t v) { return std::to_string(v); }

std::string Grouped(int64_t v) { return Fixed(static_cast<double>(v), 0, true); }

std::string PositiveOrBlank(double v, int d) { return v > 0 ? Fixed(v, d) : " "; }

std::string LowerUtf8(const std::string& s) {
  std::string out = s;
  for (auto& ch : out)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return out;
}

RECT Shifted(RECT r, int dy) { return RECT{r.left, r.top + dy, r.right, r.bottom + dy}; }

void Fill(OffDrawGraphics::Canvas& canvas, const RECT& r, COLORREF colour) {
  if (r.right > r.left && r.bottom > r.top) canvas.GetView().FillRect(r, GraphicsUnits::ToArgb(colour));
}

bool Meets(const RECT& a, const RECT& b) { return ctl::RectsMeet(a, b); }

}  // namespace

std::string Fixed(double value, int decimals, bool grouping, bool plus) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  return FormatNumber(value, decimals, decimals, 1, '.', grouping ? ',' : 0, plus);
}

std::string ShortCount(double n) {
  if (!(n > 10000)) return Fixed(std::trunc(n), 0);
  static constexpr struct {
    double limit, scale;
    char suffix;
  } kSteps[] = {{1e6, 1e3, 'K'}, {1e9, 1e6, 'M'}, {1e12, 1e9, 'B'}, {1e15, 1e12, 'T'}, {1e18, 1e15, 'P'}};
  double scale = 1e18;
  char suffix = 'E';
  for (const auto& step : kSteps)
    if (n <= step.limit) {
      scale = step.scale;
      suffix = step.suffix;
      break;
    }
  const double scaled = n / scale;
  const int d = scaled >= 100 ? 0 : scaled >= 10 ? 1 : scaled >= 1 ? 2 : 3;
  return Fixed(scaled, d) + suffix;
}

double Lightness(COLORREF c) { return ColorLightness(static_cast<uint32_t>(c)); }

FieldText Level1FieldText(int id, const Level1Figures& q, int dm, bool colorize) {
  const int d = dm == 4 ? 4 : 2;
  switch (id) {
    case 1: return {QuoteCommands::TierCellText(q.listingMarket, q.tierSize)};
    case 2: return {Fixed(q.high, d)};
    case 3: return {Fixed(q.low, d)};
    case 4: return {Fixed(q.last, d)};
    case 5: return {Fixed(q.todayClose != 0 ? q.todayClose : q.prevClose, d)};
    case 6: return {Fixed(q.open, d)};
    case 7: return {Fixed(q.netChange, d, false, true), BySign(q.netChange, colorize)};
    case 8: {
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
      return {Grouped(std::min(f[0], f[1])), colour};
    }
    case 30:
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
      const double truncated = cap > 0 && std::isfinite(cap) ? std::trunc(std::min(cap, 1.8e19)) : 0;
      return {ShortCount(truncated)};
    }
    case 41: return {ShortCount(q.shortInterest)};
    case 42: return {Fixed(q.dividendAmount, 2)};
    case 43: return {Fixed(q.dividendsPerYear * q.dividendAmount, 2)};
    case 44: {
      const double annual = q.dividendsPerYear * q.dividendAmount;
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

FieldText ImbalanceExtraText(const std::array<int32_t, 2>& info) {
  const int64_t diff = std::llabs(static_cast<int64_t>(info[0]) - info[1]);
  return {Grouped(diff), info[0] > info[1] ? TextColour::kUp : TextColour::kDown};
}

std::string BorrowLetter(int status, bool showBorrowable) {
  switch (status) {
    case 0: return showBorrowable ? "E" : "";
    case 1: return "L";
    case 2: return "T";
    default: return "";
  }
}

std::string MarginText(double longRequirement, double shortRequirement, bool longDefault, bool shortDefault,
                       bool showAlways, bool nightSession) {
  if (!(showAlways || !longDefault || !shortDefault || nightSession)) return {};
  std::string out = FormatNumber(longRequirement, 0, 4, 1, '.', 0, false) + "%";
  if (!shortDefault) out += "|" + FormatNumber(shortRequirement, 0, 4, 1, '.', 0, false) + "%";
  return out;
}

bool CloseoutModeAfterPaint(bool closeoutMode, bool accountHasPositions, bool disableCloseoutsRight) {
  if (!accountHasPositions && disableCloseoutsRight) return false;
  return closeoutMode;
}

std::vector<Badge> LayOutBadges(const BadgeInputs& in, int right, int headerBottom, int textHeight,
                                const std::function<int(const std::string&)>& widthOf, int& rightMargin) {
  std::vector<Badge> out;
  const int height = DpiPoints::ToPixels(16), p = DpiPoints::ToPixels(6), gap = DpiPoints::ToPixels(3);
  int r = DpiPoints::ToPixels(7);
  const int top = (headerBottom - height) / 2;
  const auto add = [&](const std::string& text, COLORREF colour, int extra) {
    if (text.empty()) return;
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
      b.moon = RECT{b.text_rect.right - extra, top, b.text_rect.right, top + height};
      b.text_rect.right -= extra;
    }
    out.push_back(std::move(b));
    r += gap + w + p;
  };
  if (in.fiveCents) add(".05", in.downColor, 0);
  add(in.marginText, in.marginsDefault ? in.haltedColor : in.downColor, in.nightSession ? textHeight / 2 : 0);
  const COLORREF borrow = in.borrowLetter == "E" ? in.upColor : in.borrowLetter == "L" ? in.haltedColor : in.downColor;
  add(in.borrowLetter, borrow, 0);
  if (in.cbIndicator) add("CB", in.downColor, 0);
  if (in.closeoutMode) add("C", in.downColor, 0);
  rightMargin = r;
  return out;
}

void DrawBadges(OffDrawGraphics::Canvas& canvas, const std::vector<Badge>& badges,
                const OffDrawGraphics::TextFont* font, COLORREF textColour) {
  // Made once per colour and size.
  static std::map<std::tuple<COLORREF, int, int>, std::unique_ptr<OffDrawGraphics::RoundRect>> cache;
  for (const auto& b : badges) {
    const int w = b.back.right - b.back.left, h = b.back.bottom - b.back.top;
    if (w <= 0 || h <= 0) continue;
    auto& pic = cache[{b.colour, w, h}];
    if (!pic) {
      pic = std::make_unique<OffDrawGraphics::RoundRect>(255, DpiPoints::ToPixels(3), b.colour, b.colour, 0.875);
      pic->Make(w, h);
    }
    pic->ApplyWhole(canvas.GetView(), b.back.left, b.back.top);
    // The night-session mark in the text colour, one picture per colour and size.
    const int mw = b.moon.right - b.moon.left, mh = b.moon.bottom - b.moon.top;
    if (b.nightShade && mw > 0 && mh > 0)
      OffDrawGraphics::NightTradingPic::Cached(GraphicsUnits::ToArgb(textColour), 0.3, true, mw, mh)
          ->ApplyWhole(canvas.GetView(), b.moon.left, b.moon.top);
    canvas.DrawTextInRect(b.text, font, textColour, b.text_rect, 1, 1);
  }
}

COLORREF LineTextColour(const Level2Line& line, bool bidSide, const BookInput& in, const BookSettings& s) {
  if (in.openOrderCount != 0 && s.hiliteOwnOrder && !in.openOrders.empty()) {
    const double linePrice = in.roundToTick ? in.roundToTick(line.price, bidSide) : line.price;
    for (const auto& order : in.openOrders) {
      if (!order || QuoteCommands::IsBuySideChar(order->side) != bidSide) continue;
      if (!MatchesMarketMaker(*order, line.marketMaker)) continue;
      const double p = in.roundToTick ? in.roundToTick(order->price, bidSide) : order->price;
      if (std::fabs(p - linePrice) <= 1e-8) return s.hiliteOwnOrderColor;
    }
  }
  if (s.hilite) {
    std::string name = line.marketMaker;
    if (name.size() >= 4 && name[3] == ' ') name.resize(3);
    uint32_t v = 0;
    if (s.hilite(in.symbol + "-" + name, v) || s.hilite("<ALL>-" + name, v))
      return v < s.palette.size() ? s.palette[v] : static_cast<COLORREF>(v);
  }
  return line.tierText;
}

namespace {

// Draws one pending-order line in row (venue, size in hundreds, price) and records it.
void DrawPendingRow(OffDrawGraphics::Canvas& canvas, int side, const std::shared_ptr<Order>& order, const RECT& row,
                    const RECT cells[3], const BookSettings& s, const BookFonts& f, COLORREF back, COLORREF text,
                    int lineHeight, BookState& state) {
  (*state.rowKinds)[side].push_back(0);
  (*state.rowOrders)[side].push_back(order);
  Fill(canvas, row, back);
  // A light shading marks the pending line; the cancel box sits in the own-order room.
  canvas.GetView().BlendRect(row, ::ToPremultipliedARGB(RGB(255, 255, 255), 0x40));
  const RECT box{row.left + 2, row.top + 2, row.left + lineHeight - 2, row.bottom - 2};
  if (box.right > box.left && box.bottom > box.top) ctl::DrawDottedFrame(canvas.GetView(), box, text);
  const PendingLineText t = PendingLineTexts(*order, s.roundingFactor, s.decimalsMode == 4);
  canvas.DrawTextInRect(t.venue, f.data, text, cells[0], 0, 1);
  canvas.DrawTextInRect(t.price, f.data, text, cells[1], 2, 1);
  canvas.DrawTextInRect(t.size, f.data, text, cells[2], 2, 1);
  if (s.columnLines)
    for (int i = 0; i < 3; ++i) Fill(canvas, RECT{cells[i].right, row.top, cells[i].right + 1, row.bottom}, f.separator);
}

}  // namespace

void PaintBook(OffDrawGraphics::Canvas& canvas, const RECT& paintRect, const BookInput& in, const BookSettings& s,
               const BookGeometry& g, const BookColumns& c, const BookFonts& f, BookState& state) {
  if (!Meets(g.bookRect, paintRect) || g.lineHeight <= 0) return;
  const int pt = std::max(1, g.onePoint);
  const COLORREF headerText = Lightness(f.headerBack) >= 0.5 ? RGB(64, 64, 64) : RGB(208, 208, 208);
  Fill(canvas, g.sideRect[0], state.sideBack[0]);
  Fill(canvas, g.sideRect[1], state.sideBack[1]);

  std::vector<std::shared_ptr<Order>> sorted;
  for (const auto& o : in.openOrders)
    if (o) sorted.push_back(o);
  std::stable_sort(sorted.begin(), sorted.end(), PendingPriceLess);
  const bool ownOrders = s.showOwnOrders && in.openOrderCount != 0;
  const int shift = s.showOwnOrders ? g.lineHeight : 0;

  for (int side = 0; side < 2; ++side) {
    const bool bid = side == 0;
    const RECT visible = IntersectRect(NormalizeRect(g.sideRect[side]), NormalizeRect(paintRect));
    if (IsRectEmpty(visible)) continue;
    if (state.rowKinds) (*state.rowKinds)[side].clear();
    if (state.rowOrders) (*state.rowOrders)[side].clear();
    const std::vector<Level2Line> empty;
    const auto& lines = in.lines[side] ? *in.lines[side] : empty;
    int rowLeft = g.lineSpan[side][0] + shift, rowRight = g.lineSpan[side][1] + shift;
    if (bid) rowLeft -= pt;
    else rowRight += pt;
    const int first = std::max(0, (visible.top - g.lineIndexTop) / g.lineHeight);
    const int last = std::min(g.linesPerSide, (visible.bottom - g.lineIndexTop) / g.lineHeight + 1);
    RECT row{rowLeft - shift, g.lineOrigin + first * g.lineHeight, rowRight, g.lineOrigin + (first + 1) * g.lineHeight};
    // Pending orders of the side in drawing order: bids high to low, asks low to high.
    std::vector<std::shared_ptr<Order>> pending;
    if (ownOrders) {
      for (const auto& o : sorted)
        if (QuoteCommands::IsBuySideChar(o->side) == bid) pending.push_back(o);
      if (bid) std::reverse(pending.begin(), pending.end());
    }
    size_t nextPending = 0;
    double prevPrice = bid ? std::numeric_limits<double>::max() : 0;
    double lastPriced = 0;
    bool havePriced = false;
    RECT cells[4]{};  // by slot, text rectangles
    RECT slotCells[4]{};
    int mmRuleX = -1;
    bool diffDrawn = false;
    double diffRef = lines.empty() ? 0 : lines.front().price;
    bool firstDrawn = false;
    const auto& cols = (!bid && s.columnMirror) ? c.mirrored : c.columns;
    const int tableSide = (!bid && s.columnMirror) ? 1 : 0;
    int slotOfKind[5] = {-1, -1, -1, -1, -1};
    state.lastRowRect[side] = row;

    for (int i = first; i < last && i < static_cast<int>(lines.size()); ++i) {
      const Level2Line& line = lines[static_cast<size_t>(i)];
      if (line.size == 0) break;
      if (i > first) prevPrice = lines[static_cast<size_t>(i - 1)].price;
      if (line.price > 0) {
        lastPriced = line.price;
        havePriced = true;
      }
      const COLORREF text = LineTextColour(line, bid, in, s);
      Fill(canvas, row, line.tierColor);
      state.sideBack[side] = line.tierColor;
      const RECT body{row.left + shift, row.top, row.right, row.bottom};
      if (line.firstInside) {
        const int x = body.left + pt, y = body.bottom - 8 * pt;
        Fill(canvas, RECT{x, y, x + pt, y + 5 * pt}, 0);
        Fill(canvas, RECT{x + pt, y + pt, x + 2 * pt, y + 4 * pt}, 0);
        Fill(canvas, RECT{x + 2 * pt, y + 2 * pt, x + 3 * pt, y + 3 * pt}, 0);
      }
      std::string name = line.marketMaker;
      if (s.lowercaseEcns && (line.isEcn || (line.isExtended && s.quoteMarketStatus == 'G'))) name = LowerUtf8(name);
      if (line.justUpdated && s.showLastUpdate) name += "*";

      if (!firstDrawn) {
        int x = body.left;
        for (int slot = 0; slot < 4; ++slot) {
          const int kind = cols[static_cast<size_t>(slot)].kind;
          if (kind < 1 || kind > 4 || !c.shown[static_cast<size_t>(kind - 1)]) {
            slotCells[slot] = cells[slot] = RECT{x, body.top, x, body.bottom};
            continue;
          }
          slotOfKind[kind] = slot;
          const int w = kind == 4 ? c.fourthWidth : c.widths[static_cast<size_t>(kind - 1)];
          RECT cell{x, body.top, x + w, body.bottom};
          if (c.isLast[tableSide][kind - 1]) cell.right = body.right;
          state.columnCells[static_cast<size_t>(slot * 2 + side)] = cell;
          slotCells[slot] = cell;
          const int inset = kind == 1 ? 2 : kind == 4 ? 3 : 4;
          cells[slot] = RECT{cell.left + 7 * pt - inset, cell.top, cell.right - inset, cell.bottom};
          x = cell.right;
        }
        // Column headers and their dividers.
        for (int k = 0; k < 4; ++k) state.dividerHits[side][k] = RECT{0, 0, 0, 0};
        if (s.columnNames) {
          const int top = g.levelOneRect.bottom + pt, bottom = top + 12 * pt;
          static constexpr const char* kTitles[3] = {"MM", "Price", "Qty"};
          static constexpr int kTextWidth[3] = {16, 24, 15};
          for (int kind = 1; kind <= 4; ++kind) {
            const int slot = slotOfKind[kind];
            if (slot < 0) continue;
            const RECT& cell = slotCells[slot];
            if (kind <= 3) {
              const int t = kTextWidth[kind - 1] * pt;
              const int left = cell.left + (cell.right - cell.left - t) / 2;
              canvas.DrawTextInRect(kTitles[kind - 1], f.small, headerText, RECT{left, top, left + 40 * pt, bottom}, 0, 0);
            }
            const bool lastCol = c.isLast[tableSide][kind - 1];
            const int dx = lastCol ? body.right : cell.right;
            Fill(canvas, RECT{dx, top, dx + pt, g.levelOneRect.bottom + 13 * pt}, lastCol ? 0 : f.separator);
            state.dividerHits[side][kind - 1] =
                lastCol ? RECT{-1, top, -1, bottom} : RECT{dx - pt, top, dx + pt, bottom};
          }
          if (in.printsShown && bid) {
            static constexpr const char* kPrintTitles[3] = {"Ex", "Price", "Qty"};
            static constexpr int kPrintWidth[3] = {11, 24, 15};
            for (int k = 0; k < 3; ++k) {
              if (k == 0 && !in.printsExchangeShown) continue;
              const RECT& pc = in.printsColumnRects[static_cast<size_t>(k)];
              const int cl = in.printsColumnLeft + pc.left, cr = in.printsColumnLeft + pc.right;
              const int left = cl + (cr - cl - kPrintWidth[k] * pt) / 2;
              canvas.DrawTextInRect(kPrintTitles[k], f.small, headerText, RECT{left, top, left + 40 * pt, bottom}, 0, 0);
            }
          }
        }
        firstDrawn = true;
      }

      // Pending orders priced between the previous line and this one.
      if (ownOrders && state.rowKinds && state.rowOrders) {
        while (nextPending < pending.size()) {
          const auto& o = pending[nextPending];
          const double p = EffectivePendingPrice(*o);
          const bool between = bid ? (prevPrice >= p && p > line.price && line.bidEntry)
                                   : (prevPrice <= p && p < line.price && !line.bidEntry);
          if (!between) break;
          RECT textCells[3] = {cells[slotOfKind[1] >= 0 ? slotOfKind[1] : 0],
                               cells[slotOfKind[2] >= 0 ? slotOfKind[2] : 1],
                               cells[slotOfKind[3] >= 0 ? slotOfKind[3] : 2]};
          DrawPendingRow(canvas, side, o, row, textCells, s, f, line.tierColor, text, g.lineHeight, state);
          ++nextPending;
          row = Shifted(row, g.lineHeight);
          for (auto& cell : cells) cell = Shifted(cell, g.lineHeight);
          for (auto& cell : slotCells) cell = Shifted(cell, g.lineHeight);
          Fill(canvas, row, line.tierColor);
        }
      }

      const auto rule = [&](int slot) {
        if (!s.columnLines || slot < 0) return;
        const int x = slotCells[slot].right;
        Fill(canvas, RECT{x, row.top, x + pt, row.bottom}, f.separator);
      };
      if (slotOfKind[1] >= 0) {
        const auto* font = line.mark != 0 && line.mark != ' ' && s.underlineDirect ? f.underlined : f.data;
        canvas.DrawTextInRect(name, font, text, cells[slotOfKind[1]], 0, 1);
        rule(slotOfKind[1]);
        if (c.isLast[tableSide][0]) mmRuleX = slotCells[slotOfKind[1]].right;
      }
      if (!diffDrawn || s.multiDiffLines) {
        if (s.priceDifferential > 1e-8 && std::fabs(line.price - diffRef) > s.priceDifferential - 1e-8) {
          Fill(canvas, RECT{row.left - pt, row.top, row.right, row.top + pt}, s.priceDiffLineColor);
          diffDrawn = true;
        }
        diffRef = line.price;
      }
      if (state.rowKinds) (*state.rowKinds)[side].push_back(1);
      if (state.rowOrders) (*state.rowOrders)[side].push_back(nullptr);
      if (slotOfKind[2] >= 0) {
        const int d = s.decimalsMode == 4 ? 4 : s.sizeDivisor == 1000 ? 3 : 2;
        const auto* font = line.priceMoved && s.underlineImproved ? f.underlined : f.data;
        canvas.DrawTextInRect(Fixed(line.price, d), font, text, cells[slotOfKind[2]], 2, 1);
        rule(slotOfKind[2]);
      }
      if (slotOfKind[3] >= 0) {
        canvas.DrawTextInRect(std::to_string(line.size), f.data, text, cells[slotOfKind[3]], 2, 1);
        rule(slotOfKind[3]);
      }
      if (in.isSelected && in.isSelected(bid, line.marketMaker, line.price))
        ctl::DrawDottedFrame(canvas.GetView(), RECT{row.left + 1, row.top, row.right - 1, row.bottom}, text);
      if (line.firstEcn && slotOfKind[1] >= 0) ctl::DrawDottedFrame(canvas.GetView(), slotCells[slotOfKind[1]], text);
      if (in.dividerDragging && in.hotDivider >= 0 && (in.hotDivider % 2) == side)
        ctl::DrawDottedFrame(canvas.GetView(), RECT{in.dragFocusRect.left, row.top, in.dragFocusRect.right, row.bottom},
                             text);
      row = Shifted(row, g.lineHeight);
      for (auto& cell : cells) cell = Shifted(cell, g.lineHeight);
      for (auto& cell : slotCells) cell = Shifted(cell, g.lineHeight);
      state.lastRowRect[side] = row;
    }

    // Below the last line.
    const RECT below{row.left, row.top, row.right, g.client.bottom};
    Fill(canvas, below, state.sideBack[side]);
    if (s.columnLines && mmRuleX >= 0) Fill(canvas, RECT{mmRuleX, row.top, mmRuleX + pt, g.client.bottom}, f.separator);
    if (ownOrders && state.rowKinds && state.rowOrders) {
      for (; nextPending < pending.size(); ++nextPending) {
        const auto& o = pending[nextPending];
        const double p = EffectivePendingPrice(*o);
        if (havePriced && (bid ? p > lastPriced : p < lastPriced)) continue;
        RECT textCells[3] = {cells[slotOfKind[1] >= 0 ? slotOfKind[1] : 0], cells[slotOfKind[2] >= 0 ? slotOfKind[2] : 1],
                             cells[slotOfKind[3] >= 0 ? slotOfKind[3] : 2]};
        DrawPendingRow(canvas, side, o, row, textCells, s, f, state.sideBack[side],
                       lines.empty() ? 0 : lines.front().tierText, g.lineHeight, state);
        row = Shifted(row, g.lineHeight);
        for (auto& cell : cells) cell = Shifted(cell, g.lineHeight);
        state.lastRowRect[side] = row;
      }
    }
  }
}

}  // namespace QuotePaint
