// The quote window's paint: the montage's frame, level 1 grid, badges and book, and the
// level 1 window, drawn from the window's members through the plain-data painters.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <tuple>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/EcnOrderIterator.h"
#include "Business/marketdata/QuoteSelection.h"
#include "Business/accounts/Position.h"
#include "Business/orders/Order.h"
#include "Business/secmaster/SecurityMaster.h"
#include "common/StringToInt.h"
#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"
#include "config/QuoteWindowSettings.h"
#include "runtime/DpiPoints.h"
#include "runtime/PriceTolerance.h"
#include "ui/controls/ControlSupport.h"
#include "ui/controls/NBFont.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/DisplayElement.h"
#include "ui/pictures/RankPics.h"
#include "ui/frame/main/Level1Bar.h"
#include "ui/quote/QVQuoteWnd.h"
#include "ui/quote/QuotePrintsList.h"
#include "ui/quote/QuoteWndPaint.h"
#include "ui/frame/main/LayoutKinds.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::FormatNumber;
using nbui::frame::LayoutQuote;
using nbui::frame::QuoteLevel1Look;

using nbaccounts::Account;
using nbaccounts::FindQuoteSelection;
using nborders::Order;
using nbconfig::ConfigValueRgb;
using nbconfig::ConfigValueVector;
using nbconfig::QVConfig;
using nbconfig::QVConfigMMBoxes;
using plat::CWnd;
using plat::RECT;
using nbui::draw::AgeFadeRing;
using nbui::draw::DisplayElement;
using nbbusiness::Application;
namespace ctl = nbui::controls::ctl;

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::kPriceTolerance;

using nbcommon::StringToInt;

using nbmarketdata::CircularVectorUInt;
using nbmarketdata::GetTierSize;
using nbmarketdata::Quote;

namespace nbui::quote {

namespace quote_paint_window {

// Distances passed through here scale with the DPI; bare integers in the rectangles further down
// (27, 40, 25) are pixels and do not.
int Pt(double points) { return DpiPoints::ToPixels(points); }

// Strict on both axes, so an inverted rectangle counts as empty just like one of zero width or
// height.
bool RectHasArea(const RECT& r) { return r.right > r.left && r.bottom > r.top; }

// Callers rely on the area test: the montage's border strips, for instance, may have no width when
// the level 1 band reaches the window edge, and then nothing is drawn. The colour arrives as a
// COLORREF and is converted to ARGB for the view.
void FillRectOf(nbui::draw::Canvas& canvas, const RECT& r, COLORREF colour) {
  if (RectHasArea(r)) canvas.GetView().FillRect(r, GraphicsUnits::ToArgb(colour));
}

// Gives 0, which is black as a COLORREF, when the list reports no entry at the index, so callers
// need no bounds check of their own.
COLORREF ListColour(const ConfigValueVector<ConfigValueRgb>& list, size_t index) {
  ConfigValueRgb::ValueType c{};
  return list.GetAt(index, c) ? static_cast<COLORREF>(c.value) : 0;
}

// The colour field of a font table entry ("Arial,7,N,N,N,0"); 0 when missing.
COLORREF FontColour(QVConfig* config, const char* name) {
  if (!config) return 0;
  const auto& fonts = config->QuoteSettings().fonts;
  auto it = fonts.find(name);
  if (it == fonts.end()) return 0;
  // The colour is whatever follows the last comma: "Arial,7,N,N,N,0" gives the text "0" and so
  // black. Searching from the end keeps the result independent of how many fields come before it.
  const auto comma = it->second.rfind(',');
  if (comma == std::string::npos) return 0;
  // Read signed, as strtoul did: "-1" is all bits set.
  return static_cast<COLORREF>(StringToInt<int64_t>(std::string_view(it->second).substr(comma + 1)));
}

// The level 1 window's margin picture: the long and the short requirement (each 0 to 100) as
// shares of a pie; one picture per pair and size.
void DrawMarginPicture(nbui::draw::Canvas& canvas, const RECT& cell, double longRequirement,
                       double shortRequirement) {
  const int w = cell.right - cell.left, h = cell.bottom - cell.top;
  // Leaving before the cache is touched keeps empty cells from adding entries to it.
  if (w <= 0 || h <= 0) return;
  // Clamping comes before the lookup, so requirements outside the range share a picture with the
  // limit: 120 and 100 both use the key 100.
  const double a = std::clamp(longRequirement, 0.0, 100.0), b = std::clamp(shortRequirement, 0.0, 100.0);
  // Being a function static, the cache is shared by the windows that draw this picture. The cell's
  // width and height are part of the key because a picture is made for one size.
  static std::map<std::tuple<double, double, int, int>, std::shared_ptr<nbui::pictures::RankHighestPic>> cache;
  // The subscript inserts an empty pointer for a new key and the reference refers to that map
  // slot, so the assignment below stores the new picture in the cache. Make therefore runs once
  // per key, and later paints go straight to ApplyWhole.
  auto& picture = cache[{a, b, w, h}];
  if (!picture) {
    picture = std::make_shared<nbui::pictures::RankHighestPic>(a, b);
    picture->Make(w, h);
  }
  picture->ApplyWhole(canvas.GetView(), cell.left, cell.top);
}

}  // namespace quote_paint_window

using namespace quote_paint_window;

// Takes both sides at once and moves them in. FillBookPaint hands pointers to these two members to
// the book painter, so they must not be replaced while a paint is running. No repaint is requested
// here.
void QVQuoteWnd::SetBookLines(std::vector<Level2Line> bid, std::vector<Level2Line> ask) {
  bidLines = std::move(bid);
  askLines = std::move(ask);
}

// Replaces one side's drawn rows from outside a paint. They are the same lists the montage paint
// passes to PaintBook through bookPaint, so the next montage paint of a valid quote may write over
// them.
void QVQuoteWnd::SetDrawnRows(Side side, std::vector<int> kinds, std::vector<std::shared_ptr<Order>> orders) {
  rowKinds[side] = std::move(kinds);
  rowOrders[side] = std::move(orders);
}

// Gathers the figures from the quote and, for VWAP, the bid and ask marks and the imbalance
// values, from the window's own members. Without a quote the result keeps its defaults: zero
// figures, empty texts and blank marks.
QuotePaint::Level1Figures QVQuoteWnd::Level1FiguresOfQuote() const {
  QuotePaint::Level1Figures f;
  if (!quote) return f;
  const Quote& q = *quote;
  f.listingMarket = q.listingMarket;
  f.tierSize = GetTierSize(q.symbol);
  f.high = q.high;
  f.low = q.low;
  f.last = q.last;
  f.todayClose = q.closePrice;
  f.prevClose = q.previousClose;
  f.open = q.openPrice;
  f.netChange = q.netChange;
  f.lastSize = q.lastSize;
  f.volume = q.volume;
  f.bidSize = q.bidSize;
  f.askSize = q.askSize;
  f.bid = q.visibleBid;
  f.ask = q.visibleAsk;
  f.primaryExchange = q.primaryMarket;
  // The primary exchange's open, close and volume: the level 1 figures that follow the primary
  // market (the change message updates the open and close).
  f.exchangeOpen = q.level1B.figure1;
  f.exchangeClose = q.level1B.figure2;
  f.exchangeVolume = static_cast<double>(q.level1B.figure4);
  // The window's VWAP belongs to the symbol it was computed for. Until vwapSymbol matches the
  // quote again after a symbol change, 0 is reported instead of the previous symbol's value.
  f.vwap = vwapSymbol == q.symbol ? printVwap : 0;
  // The previous day's volume: the level 1 count that follows the closing price.
  f.prevVolume = static_cast<double>(q.level1C);
  f.primaryBid = q.PrimaryMarketBid();
  f.primaryAsk = q.PrimaryMarketAsk();
  // A mark that was never set is a zero character; it is turned into a blank so that no NUL ends
  // up in a field text.
  f.bidMark = bidMark ? bidMark : ' ';
  f.askMark = askMark ? askMark : ' ';
  f.infoImbalance = infoImbalance;
  f.regImbalance = regImbalance;
  f.lotSize = q.roundLot;
  f.refPrice = imbalanceRef;
  f.clearingPrice = imbalanceClearing;
  f.nearPrice = imbalanceNear;
  f.farPrice = imbalanceFar;
  f.low52 = q.week52Low;
  f.high52 = q.week52High;
  f.preMarketBid = q.indication.price1;
  f.preMarketAsk = q.indication.price2;
  // Fundamentals: the snapshot's last block, the positions the market-data columns read too
  // (counts 4 and 5, price 12, count 6).
  f.sharesOutstanding = static_cast<double>(q.level1D.figure1);
  f.shortInterest = static_cast<double>(q.level1D.figure2);
  f.dividendAmount = q.level1D.figure3;
  f.dividendsPerYear = static_cast<int32_t>(q.level1D.figure4);
  if (Config()) f.borrowedShares = Config()->Trading().BorrowedSharesBySymbol(q.symbol);
  return f;
}

// Fills the plain-data inputs for both window kinds. It appends to openOrders and palette and only
// ever sets isLast to true, so the caller must pass freshly constructed objects. The results hold
// raw pointers to the window's lines and fonts, to the quote and to the configuration; they are
// meant for the current paint and must not be kept beyond it.
void QVQuoteWnd::FillBookPaint(QuotePaint::BookInput& in, QuotePaint::BookSettings& s, QuotePaint::BookGeometry& g,
                               QuotePaint::BookColumns& c, QuotePaint::BookFonts& f) {
  QVConfigMMBoxes* mmb = Boxes();
  in.lines[0] = &bidLines;
  in.lines[1] = &askLines;
  in.symbol = quote ? quote->symbol : std::string();
  in.openOrderCount = openOrderCount;
  // Own orders are collected from the whole account and narrowed to this symbol with shares still
  // active. Without a position the list stays empty, although openOrderCount above is passed on
  // regardless.
  if (Account* account = GetAccount(); position && account && quote)
    for (const auto& [key, order] : account->activeOrders)
      if (order && order->symbol == quote->symbol && order->activeShares > 0) in.openOrders.push_back(order);
  if (quote) {
    // The callback captures the bare pointer, not the owning member, so it is valid only while the
    // window keeps this quote.
    Quote* q = quote.get();
    in.roundToTick = [q](double price, bool bid) { return q->RoundPrice(price, bid); };
    // The group's selected book entry gets a dotted frame.
    if (auto selection = FindQuoteSelection(GetGroup(), quote->symbol))
      in.isSelected = [selection](bool bid, const std::string& mm, double price) {
        // The selection key is ordered price, market maker, side, while the callback receives
        // side, market maker, price. State 1 is the one that counts as selected.
        return selection->GetEntryState(nbmarketdata::QuoteSelectionKey{price, mm, bid}).state == 1;
      };
  }
  in.dividerDragging = divider_.Dragging();
  in.hotDivider = divider_.Hot();
  in.dragFocusRect = divider_.FocusRect();
  PrintsListBox* printsList = prints_.List();
  in.printsShown = prints_.Shown() && printsList != nullptr;
  in.printsExchangeShown = prints_.ExchangeShown();
  // The list object can exist before its window does. In that case the prints column positions
  // keep their zero defaults.
  if (printsList && printsList->GetSafeHwnd()) {
    RECT r{};
    printsList->GetWindowRect(&r);
    // GetWindowRect answers in screen coordinates, while the book is painted in client
    // coordinates; without the conversion the prints header would shift with the window's place on
    // the screen.
    ScreenToClient(&r);
    in.printsColumnLeft = r.left;
    in.printsColumnRects = prints_.ColumnRects();
  }

  // Without the settings object the defaults of BookSettings stand: highlights and underlines off,
  // rounding factor 2, and an empty hilite callback.
  if (mmb) {
    s.hiliteOwnOrder = mmb->MMB_HiliteOwnOrder.value;
    s.hiliteOwnOrderColor = static_cast<COLORREF>(mmb->MMB_HiliteOwnOrderColor.value.value);
    s.lowercaseEcns = mmb->MMB_ShowECNsInLowercase.value;
    s.showLastUpdate = mmb->MMB_ShowLastUpdate.value;
    s.underlineDirect = mmb->MMB_UnderlineDirectECNs.value;
    s.underlineImproved = mmb->MMB_UnderlineImprovedQuotes.value;
    s.columnMirror = mmb->MMB_Q2ColumnMirror.value;
    s.showOwnOrders = mmb->MMB_Q2ShowOwnOrdersInL2.value;
    s.roundingFactor = mmb->MMB_RoundingFactor.value;
    auto* hilites = &mmb->MMB_MMHilite;
    // Leaves v untouched when the key has no entry, so the return value must be checked before v
    // is used.
    s.hilite = [hilites](const std::string& key, uint32_t& v) {
      if (auto* e = hilites->Find(key)) {
        v = e->value;
        return true;
      }
      return false;
    };
  }
  if (Config()) {
    s.columnNames = Config()->QuoteSettings().level2Flags[0];
    s.columnLines = Config()->QuoteSettings().level2Flags[1];
    for (const auto& colour : Config()->Settings().highlightPalette) s.palette.push_back(static_cast<COLORREF>(colour.value));
    s.sizeDivisor = Config()->GetSizeDivisor();
  }
  s.decimalsMode = decimalsMode;
  s.quoteMarketStatus = quote ? quote->marketStatus : 0;
  s.priceDifferential = look_.DiffLines().differential;
  s.priceDiffLineColor = look_.DiffLines().colour;
  s.multiDiffLines = look_.DiffLines().multi;

  RECT client{};
  CWnd::GetClientRect(&client);
  g.client = client;
  g.bookRect = geo_.bookRect;
  g.levelOneRect = geo_.levelOneRect;
  g.sideRect[0] = geo_.bidSideRect;
  g.sideRect[1] = geo_.askSideRect;
  g.lineSpan[0][0] = geo_.bidSideRect.left;
  g.lineSpan[0][1] = geo_.bidSideRect.right;
  g.lineSpan[1][0] = geo_.askSideRect.left;
  g.lineSpan[1][1] = geo_.askSideRect.right;
  g.lineOrigin = geo_.lineOrigin;
  g.lineIndexTop = geo_.lineIndexTop;
  g.lineHeight = geo_.lineHeight;
  g.linesPerSide = geo_.linesPerSide;
  // Kept at 1 pixel or more so that rules drawn with this thickness do not vanish at a low DPI.
  g.onePoint = std::max(1, Pt(1));

  c.columns = columns_.Slots();
  c.mirrored = columns_.Mirrored();
  c.widths = columns_.Widths();
  c.fourthWidth = columns_.FourthWidth();
  // Kinds count from 1 and the arrays from 0, hence the kind - 1 here and below. A negative slot
  // means the kind is not in the row.
  for (int kind = 1; kind <= 4; ++kind) c.shown[static_cast<size_t>(kind - 1)] = columns_.SlotOf(kind) >= 0;
  // The last shown slot of each order runs to the row's end.
  for (int side = 0; side < 2; ++side) {
    const auto& cols = side == 0 ? columns_.Slots() : columns_.Mirrored();
    // Walks back from the last slot to the first one with a shown kind. With kinds 2, 1, 3, 0 in
    // the slots, slot 3 holds no valid kind and is passed over, slot 2 holds kind 3, so
    // isLast[side][2] is set and the search ends. The two sides are searched separately because
    // the mirrored order can end on another kind.
    for (int slot = 3; slot >= 0; --slot) {
      const int kind = cols[static_cast<size_t>(slot)].kind;
      if (kind >= 1 && kind <= 4 && c.shown[static_cast<size_t>(kind - 1)]) {
        c.isLast[side][kind - 1] = true;
        break;
      }
    }
  }
  // The fonts are passed by address, so look_ must not rebuild them before the book has been
  // painted.
  f.data = &look_.Fonts().l2DataFont;
  f.underlined = &look_.Fonts().l2DataUnderlinedFont;
  f.small = &look_.Fonts().smallFont;
  f.separator = look_.SeparatorColor();
  if (Config()) {
    const bool active = ActiveQuoteWindow() == this;
    // Chosen by the window's active state in the same way as the fill of the level 1 band in
    // PaintMontage, so the two stay in step.
    f.headerBack = ListColour(active ? Config()->Settings().Q2BgColors : Config()->Settings().Q2BgInactiveColors, 1);
  }
}

void QVQuoteWnd::PaintContent(nbui::draw::Canvas& canvas) {
  // While new settings are waiting, nothing is painted with the old ones; a refresh is scheduled
  // in place of this paint.
  if (settingsChangedPending) {
    if (impl) impl->ScheduleRefresh();
    return;
  }
  RECT paintRect = canvas.GetRect();
  // An empty canvas rectangle is taken to mean the whole client area; the painters below compare
  // their cells with paintRect and would otherwise skip them.
  if (!RectHasArea(paintRect)) CWnd::GetClientRect(&paintRect);
  // Must come before either painter: both read openOrderCount, for the pending text and the book
  // input in the montage and for the order picture in the level 1 window.
  openOrderCount = CountOpenOrders();
  if (windowKind == kKindMontage)
    PaintMontage(canvas, paintRect);
  else
    PaintLevel1Window(canvas, paintRect);
}

// Runs in each paint of either window kind and writes the result back to the session, so painting
// one window can switch the mode off for the whole application. With mode on, no shares held and
// the right granted, false is stored and returned. Without a session nothing is stored and the
// answer is false.
bool QVQuoteWnd::ApplyCloseoutGuard() {
  Application* app = Context().Session();
  if (!app) return false;
  bool holds = false;
  // Looks at the positions of the account in any symbol, not just the one this window shows. A
  // position entry with zero shares does not count as held, and having no account counts as
  // holding nothing.
  if (Account* account = GetAccount())
    for (const auto& [symbol, p] : account->positions)
      if (p && p->shares != 0) holds = true;
  const bool right = Config() && Config()->Trading().UserRightsDisableCloseouts.value;
  const bool mode = QuotePaint::CloseoutModeAfterPaint(app->closeoutMode.load(), holds, right);
  app->closeoutMode.store(mode);
  return mode;
}

// Gives shares and price, the price with two decimals (12.3 becomes 12.30). When positions are
// hidden or none is held the answer is a run of blanks, not an empty string.
std::string QVQuoteWnd::PositionText() const {
  QVConfigMMBoxes* mmb = Boxes();
  if (mmb && mmb->MMB_ShowPositions.value && position && position->shares != 0)
    return std::to_string(position->shares) + " / " + QuotePaint::Fixed(position->GetPositionPrice(), 2);
  return "      ";
}

// Paints from back to front: fills and rules, then the level 1 grid and book or the invalid-symbol
// message, then borders, status mark and badges. The header's right side is filled from right to
// left, with r holding the width used so far, so badges, pending count and position text must stay
// in that order.
void QVQuoteWnd::PaintMontage(nbui::draw::Canvas& canvas, const RECT& paintRect) {
  QVConfigMMBoxes* mmb = Boxes();
  const bool active = ActiveQuoteWindow() == this;
  const bool valid = quote && quote->IsValid();
  RECT client{};
  CWnd::GetClientRect(&client);

  // Background, level 1 band, prints footer and rules.
  if (Config()) {
    const auto& q = Config()->QuoteSettings();
    // Under everything the fill of tier 0.
    FillRectOf(canvas, paintRect, static_cast<COLORREF>((active ? q.background[1] : q.inactiveBackground[1]).value));
    FillRectOf(canvas, geo_.levelOneRect, ListColour(active ? Config()->Settings().Q2BgColors : Config()->Settings().Q2BgInactiveColors, 1));
  }
  // The prints list is a child window that paints itself. Here only the strip below it is filled,
  // in the border colour, and the list is then told to repaint its own part, without erasing
  // first.
  if (PrintsListBox* printsList = prints_.List(); prints_.Shown() && prints_.LaidOut() && printsList && printsList->GetSafeHwnd()) {
    RECT list{};
    printsList->GetWindowRect(&list);
    ScreenToClient(&list);
    if (paintRect.bottom > list.bottom)
      FillRectOf(canvas, RECT{list.left, list.bottom, list.right, paintRect.bottom}, look_.ActiveBorderColor());
    printsList->InvalidateRect(&prints_.InvalidRect(), FALSE);
  }
  const int pt = std::max(1, Pt(1));
  FillRectOf(canvas, RECT{0, geo_.headerBottom, geo_.headerRuleRight, geo_.headerBottom + pt}, look_.SeparatorColor());
  const bool names = Config() && Config()->QuoteSettings().level2Flags[0];
  const bool lines = Config() && Config()->QuoteSettings().level2Flags[1];
  if (names || lines) {
    FillRectOf(canvas, RECT{geo_.levelOneRect.left, geo_.levelOneRect.bottom, geo_.levelOneRect.right, geo_.levelOneRect.bottom + pt},
               look_.SeparatorColor());
    // The second rule closes the column header row. With the band's bottom at 60 and 13 points
    // coming to 17 pixels it lies at 77; without column names the offset is 0 and it falls on the
    // first rule.
    const int y = geo_.levelOneRect.bottom + (names ? Pt(13) : 0);
    FillRectOf(canvas, RECT{geo_.levelOneRect.left, y, geo_.levelOneRect.right, y + pt}, look_.SeparatorColor());
  }

  double longReq = 0, shortReq = 0;
  // Both start as default so that an invalid quote, for which no requirement is read, does not
  // look like one with special margins when the badges are laid out.
  bool longDefault = true, shortDefault = true;
  if (valid) {
    const std::string group = GetAccount() ? GetAccount()->marginGroup : std::string();
    longReq = quote->GetMarginRequirement(group, false);
    shortReq = quote->GetMarginRequirement(group, true);
    // Starts out as the quote's own figures, so with neither a marginDefaults callback nor a
    // security master both requirements compare equal and count as default. The callback, when
    // set, wins over the security master.
    std::pair<double, double> rates{longReq, shortReq};
    if (marginDefaults) {
      rates = marginDefaults(group);
    } else if (Application* app = Context().Session(); app && app->GetSecurityMaster()) {
      rates = {app->GetSecurityMaster()->GetMarginRequirement(group, false),
               app->GetSecurityMaster()->GetMarginRequirement(group, true)};
    }
    longDefault = longReq == rates.first;
    // A short requirement equal to the long one also counts as default, since repeating the figure
    // would tell nothing: with long 30, short 30 and a default short rate of 40, no separate short
    // figure appears in the margin text.
    shortDefault = shortReq == rates.second || shortReq == longReq;
  }

  if (!valid) {
    const bool testMode = Config() && Config()->Test().TestMode.value;
    const std::string symbol = GetGroup() ? GetGroup()->GetSymbol() : std::string();
    if (testMode && !symbol.empty()) {
      const COLORREF bg = Config() ? ListColour(Config()->Settings().Q2BgColors, 1) : 0;
      // Picks black or white text by the lightness of the background. RGB(200, 100, 50) gives (200
      // + 50) / 2 / 255, about 0.49, which is below 0.5 and so gets white.
      canvas.DrawTextInRect("The symbol " + symbol + " is invalid.", &look_.Fonts().l1DataFont,
                            QuotePaint::Lightness(bg) >= 0.5 ? 0 : 0xFFFFFF,
                            RECT{geo_.levelOneRect.left + 27, geo_.headerBottom + 3, geo_.levelOneRect.right - 40, geo_.levelOneRect.bottom - 23}, 0, 0);
    }
    // The badge code below reads these members for invalid quotes too; without clearing them, the
    // previous symbol's margin and borrow badges would stay on screen.
    marginText.clear();
    borrowLetter.clear();
  } else {
    // Level 1 grid.
    const COLORREF captionColour = FontColour(Config(), "Q2L1HDG"), dataColour = FontColour(Config(), "Q2L1DATA");
    const COLORREF up = Config() ? ListColour(Config()->Settings().Q2Colors, 1) : 0;
    const COLORREF down = Config() ? ListColour(Config()->Settings().Q2Colors, 2) : 0;
    const COLORREF same = Config() ? ListColour(Config()->Settings().Q2Colors, 3) : 0;
    const auto colourOf = [&](QuotePaint::TextColour c) {
      switch (c) {
        case QuotePaint::TextColour::kUp: return up;
        case QuotePaint::TextColour::kDown: return down;
        case QuotePaint::TextColour::kUnchanged: return same;
        default: return dataColour;
      }
    };
    const QuotePaint::Level1Figures figures = Level1FiguresOfQuote();
    const bool colorize = mmb && mmb->MMB_ColorizeNet.value;
    const int raise = Pt(3);
    // Text cells start 3 points higher than their laid-out rectangle and run to the right edge of
    // the painted area, so a long value is not cut off at its own cell's width.
    const auto cell = [&](RECT r) { return RECT{r.left, r.top - raise, paintRect.right, r.bottom}; };
    // Stops at the shortest of the three lists, as their lengths are not tied together here.
    // Captions are checked separately inside, so a field without one still shows its value.
    for (size_t i = 0; i < l1_.l1FieldShown.size() && i < geo_.l1CaptionRects.size() && i < geo_.l1ValueRects.size(); ++i) {
      if (!l1_.l1FieldShown[i]) continue;
      if (i < l1_.l1Captions.size()) canvas.DrawTextInRect(l1_.l1Captions[i], &look_.Fonts().l1HeadingFont, captionColour, cell(geo_.l1CaptionRects[i]), 0, 2);
      // Field ids are 1-based: the entry at index 0 is field 1.
      const auto value = QuotePaint::Level1FieldText(static_cast<int>(i) + 1, figures, decimalsMode, colorize);
      canvas.DrawTextInRect(value.text, &look_.Fonts().l1DataFont, colourOf(value.colour), cell(geo_.l1ValueRects[i]), 0, 2);
    }
    if (geo_.imbalanceExtraShown) {
      // The extra imbalance field takes the caption at index 22, after those of the regular grid
      // entries before it, so the list must hold at least 23.
      if (l1_.l1Captions.size() > 22)
        canvas.DrawTextInRect(l1_.l1Captions[22], &look_.Fonts().l1HeadingFont, captionColour, cell(geo_.imbalanceExtraRects[0]), 0, 2);
      // Figures of 1200 and 500 give 700 in the up colour, because the first is larger.
      const auto value = QuotePaint::ImbalanceExtraText(infoImbalance);
      canvas.DrawTextInRect(value.text, &look_.Fonts().l1DataFont, colourOf(value.colour), cell(geo_.imbalanceExtraRects[1]), 0, 2);
    }
    const std::string group = GetAccount() ? GetAccount()->marginGroup : std::string();
    const int32_t borrow = quote->GetBorrowableFor(group);  // -1: no entry for the group, counted as 1
    // A group without an entry (-1) is mapped to 1 and so gets the letter "L", not the "E" of a
    // count of zero.
    borrowLetter = QuotePaint::BorrowLetter(borrow < 0 ? 1 : borrow, mmb && mmb->MMB_ShowBorrowable.value);
    Application* app = Context().Session();
    const bool night = app && app->InNightSession();
    marginText = QuotePaint::MarginText(longReq, shortReq, longDefault, shortDefault,
                                        mmb && mmb->MMB_ShowMarginRequirement.value, night);
    // The book.
    QuotePaint::BookInput in;
    QuotePaint::BookSettings s;
    QuotePaint::BookGeometry g;
    QuotePaint::BookColumns c;
    QuotePaint::BookFonts f;
    FillBookPaint(in, s, g, c, f);
    // The two list pointers start out null in BookState, so they are set before PaintBook writes
    // the drawn rows through them. bookPaint itself is a member because its cells and hit areas
    // are needed after the paint.
    bookPaint.rowKinds = &rowKinds;
    bookPaint.rowOrders = &rowOrders;
    QuotePaint::PaintBook(canvas, paintRect, in, s, g, c, f, bookPaint);
    geo_.lastRowRect = bookPaint.lastRowRect;
  }

  // Closing steps.
  if (active != paintedActive) {
    // Remembering the painted state limits this extra repaint of the prints list to paints where
    // the window has just become active or inactive.
    paintedActive = active;
    if (PrintsListBox* list = prints_.List(); list && list->GetSafeHwnd()) list->InvalidateRect(&prints_.InvalidRect(), FALSE);
  }
  if (mmb && mmb->MMB_Q2HiliteActive.value) {
    // As a COLORREF the active value is yellow, since red is the lowest byte; the inactive one is
    // a greyish green. The three fills below cover the left, right and bottom edges, the top
    // staying free for the header.
    const COLORREF border = active ? 0x00FFFF : RGB(112, 144, 112);
    FillRectOf(canvas, RECT{0, geo_.levelOneRect.top, geo_.levelOneRect.left, client.bottom}, border);
    FillRectOf(canvas, RECT{geo_.levelOneRect.right, geo_.levelOneRect.top, client.right, client.bottom}, border);
    FillRectOf(canvas, RECT{0, client.bottom - Pt(4), client.right, client.bottom}, border);
  }
  const std::shared_ptr<DisplayElement>& mark =
      statusLetter == 'U' ? look_.UpTickMark() : statusLetter == 'H' ? look_.HaltedMark() : statusLetter == 'N' ? nullptr : look_.DownTickMark();
  if (statusLetter != 'N' && mark) {
    // The halted mark has a rectangle of its own; the up and down marks share the tick rectangle.
    mark->Place(statusLetter == 'H' ? geo_.haltedBadgeRect : geo_.tickBadgeRect);
    mark->Draw(canvas);
  } else if (statusLetter != 'N' && statusLetter != 0) {
    // Before the marks are made (no configuration yet): a square in the mark's colour.
    const RECT cell = statusLetter == 'H' ? geo_.haltedBadgeRect : geo_.tickBadgeRect;
    FillRectOf(canvas, cell, statusLetter == 'U' ? look_.UpColor() : statusLetter == 'H' ? look_.HaltedColor() : look_.DownColor());
  }

  // Called before the badges are laid out, so a mode switched off in this paint no longer gets its
  // badge.
  const bool closeout = ApplyCloseoutGuard();

  // Badges.
  QuotePaint::BadgeInputs b;
  b.marginText = marginText;
  b.marginsDefault = longDefault && shortDefault;
  b.borrowLetter = borrowLetter;
  // Testing valid first protects against a null quote, as this part also runs without one.
  b.cbIndicator = valid && quote->CircuitBreakerIndicator() == '1';
  b.closeoutMode = closeout;
  Application* app = Context().Session();
  b.nightSession = app && app->InNightSession();
  b.upColor = look_.UpColor();
  b.downColor = look_.DownColor();
  b.haltedColor = look_.HaltedColor();
  // The same font object serves for measuring and drawing, so the widths used in the layout match
  // the painted texts.
  static const nbui::draw::TextFont badgeFont{"Arial", Pt(12), 700};
  nbui::draw::TextMeasurer& m = canvas.Measurer();
  // Set by LayOutBadges to the width the badges take up, measured from the band's right edge; the
  // pending count and position line start from there.
  int r = 0;
  const auto badges = QuotePaint::LayOutBadges(
      b, geo_.levelOneRect.right, geo_.headerBottom, m.GetTextMetrics(&badgeFont).tmHeight,
      [&](const std::string& t) { return static_cast<int>(m.GetTextExtent(t, &badgeFont).cx); }, r);
  const COLORREF badgeText = Config() ? ListColour(Config()->Settings().Q2BgColors, 1) : 0;
  QuotePaint::DrawBadges(canvas, badges, &badgeFont, badgeText);

  // Pending-order count.
  const bool insideLines = ctl::RectsMeet(paintRect, geo_.lineAreaRect) && paintRect.left >= geo_.lineAreaRect.left &&
                           paintRect.right <= geo_.lineAreaRect.right && paintRect.top >= geo_.lineAreaRect.top &&
                           paintRect.bottom <= geo_.lineAreaRect.bottom;
  // Centres a 16-point line in the header: with headerBottom 40 and 16 points coming to 20 pixels,
  // top is 10.
  const int gap = Pt(3), top = (geo_.headerBottom - Pt(16)) / 2;
  const bool pending = openOrderCount > 0;
  // A paint confined to the book's line area cannot touch the header, so the count is left out
  // then.
  if (!insideLines && mmb && mmb->MMB_ShowPositions.value && pending) {
    const std::string text = "Pend: " + std::to_string(openOrderCount);
    const int w = static_cast<int>(m.GetTextExtent(text, &look_.Fonts().positionFont).cx);
    // With the band ending at 400, a gap of 4 and r at 50, the text ends at 346. If it is 40 wide
    // it starts at 306, and r then grows to 94.
    const int right = geo_.levelOneRect.right - gap - r;
    canvas.DrawTextInRect(text, &look_.Fonts().positionFont, FontColour(Config(), "Q2L1POS"), RECT{right - w, top, right, top + Pt(16)}, 2, 1);
    r += gap + w;
  }

  // Position line: between the symbol box and the badges.
  if (mmb && mmb->MMB_ShowPositions.value) {
    const int left = geo_.levelOneRect.left + Pt(20) + (geo_.symbolBoxRect.right - geo_.symbolBoxRect.left) + gap - (pending ? 2 * gap : 0);
    // Continues with the grown r: 400 - 94 - 4 - 12 gives 290 when orders are pending. The three
    // extra gaps keep the position text clear of the count, and the left edge gives back two of
    // them.
    const int right = geo_.levelOneRect.right - r - gap - (pending ? 3 * gap : 0);
    // The text is kept as painted, so the member always matches what the last such paint put on
    // screen.
    paintedPositionText = PositionText();
    canvas.DrawTextInRect(paintedPositionText, &look_.Fonts().positionFont, FontColour(Config(), "Q2L1POS"), RECT{left, top, right, top + Pt(16)},
                          1, 1);
  }
}

// Paints the cells, side headers, narrow list and fading bars for a valid quote, then frame, names
// and status unless the paint is limited to the level 1 band, and last the layout's pictures,
// labels, tier box and closeout mark, which therefore lie on top.
void QVQuoteWnd::PaintLevel1Window(nbui::draw::Canvas& canvas, const RECT& paintRect) {
  QVConfigMMBoxes* mmb = Boxes();
  const bool valid = quote && quote->IsValid();
  RECT client{};
  CWnd::GetClientRect(&client);
  FillRectOf(canvas, paintRect, look_.BackColor());
  // Takes the place of a missing layout, so colours, pictures and offsets can be read without null
  // checks. Negative offsets are what the code below treats as not given, falling back to computed
  // positions.
  static const QuoteLevel1Look kNoLook;
  // The cast is not checked at run time: a layout set on this window must be a LayoutQuote.
  const auto* quoteLayout = layout ? static_cast<const LayoutQuote*>(layout.get()) : nullptr;
  const QuoteLevel1Look& look = quoteLayout ? quoteLayout->level1 : kNoLook;
  const QuoteLevel1Look::Offsets& offsets = look.OffsetsOf(l1_.visibleFieldCount);
  const bool activeWindow = ActiveQuoteWindow() == this;
  const COLORREF valueColour = look.valueColour, labelColour = look.labelColour;
  const auto drawPicture = [&canvas](const std::shared_ptr<DisplayElement>& picture) {
    if (picture) picture->Draw(canvas);
  };
  // At least two decimals are shown, even when the quote reports fewer or is missing; a quote with
  // 4 keeps its 4.
  const int d1 = std::max(2, quote ? quote->GetDecimals()[0] : 2);
  // True when the painted area lies entirely within the level 1 band. The frame, names and status
  // picture are then skipped further down.
  const bool partial = ctl::RectsMeet(paintRect, geo_.levelOneRect) && paintRect.top >= geo_.levelOneRect.top &&
                       paintRect.bottom <= geo_.levelOneRect.bottom;
  if (valid && ctl::RectsMeet(paintRect, geo_.levelOneRect)) {
    const Quote& q = *quote;
    const auto put = [&](L1Cell cell, const std::string& text, COLORREF colour) {
      canvas.DrawTextInRect(text, &look_.Fonts().textFont, colour, geo_.l1ValueCells[cell], 0, 2);
    };
    put(kSize, std::to_string(q.lastSize), look.sizeColour);
    put(kBidAskSizes, std::to_string(q.bidSize) + "x" + std::to_string(q.askSize), valueColour);
    put(kLast, QuotePaint::Fixed(q.last, d1), valueColour);
    COLORREF change = valueColour;
    if (mmb && mmb->MMB_ColorizeNet.value)
      change = q.netChange > 0 ? RGB(0, 208, 0) : q.netChange < 0 ? RGB(208, 0, 0) : 0xFFFFFF;
    // The last argument asks for a plus sign, so a rise of 0.25 reads "+0.25".
    put(kChange, QuotePaint::Fixed(q.netChange, d1, false, true), change);
    put(kHigh, QuotePaint::Fixed(q.high, d1), valueColour);
    // Volume is shown in thousands with one decimal and grouping: 1,234,567 becomes "1,234.6".
    put(kVolume, QuotePaint::Fixed(static_cast<double>(q.volume) / 1000, 1, true), valueColour);
    put(kTier, QuotePaint::Level1FieldText(1, Level1FiguresOfQuote(), 2, false).text, valueColour);
    put(kLow, QuotePaint::Fixed(q.low, d1), valueColour);
    if (mmb && mmb->MMB_ShowMarginRequirement.value) {
      const std::string group = GetAccount() ? GetAccount()->marginGroup : std::string();
      const double longReq = q.GetMarginRequirement(group, false);
      // The pie is drawn only for a long requirement strictly between nearly 0 and nearly 100; at
      // either end there is no share worth picturing.
      if (longReq > kPriceTolerance && longReq < 99.99999999)
        quote_paint_window::DrawMarginPicture(canvas, geo_.marginPictureCell, longReq, q.GetMarginRequirement(group, true));
    }
  }
  if (!valid && Config() && Config()->Test().TestMode.value) {
    const std::string groupSymbol = GetGroup() ? GetGroup()->GetSymbol() : std::string();
    canvas.DrawTextInRect("not valid:" + groupSymbol, &look_.Fonts().textFont, 0xFFFF00, geo_.bookRect, 0, 0);
    // The quote may be missing altogether here, hence the empty fallback for its symbol.
    canvas.DrawTextInRect("quote symbol:" + (quote ? quote->symbol : std::string()), &look_.Fonts().textFont, 0xFFFF00,
                          RECT{geo_.bookRect.left, geo_.bookRect.top + 25, geo_.bookRect.right, geo_.bookRect.bottom + 25}, 0, 0);
  }
  if (valid) {
    // Side headers.
    for (int side = 0; side < 2; ++side) {
      const RECT cell = side == 0 ? geo_.bidHeaderCell : geo_.askHeaderCell;
      if (!geo_.sideHeaderShown[static_cast<size_t>(side)] || !ctl::RectsMeet(cell, paintRect)) continue;
      const auto& fig = sideHeaderFigures[static_cast<size_t>(side)];
      // Without a layout offset the size takes the left third of the header: a cell from 0 to 90
      // puts the edge at 30.
      const int sizeEdge = offsets.headerSizeEdge >= 0 ? cell.left + offsets.headerSizeEdge
                                                      : cell.left + (cell.right - cell.left) / 3;
      canvas.DrawTextInRect(std::to_string(fig.size), &look_.Fonts().lineFont, look.listTextColour, RECT{cell.left, cell.top, sizeEdge, cell.bottom}, 2, 1);
      if (l1_.visibleFieldCount != 0) {
        // The integer part up to the split, then exactly three fraction digits; with the
        // layout's split the parts move apart by s = 5 x (visible fields + 1): the integer part
        // ends s / 2 right of the split, the fraction starts s + s / 2 right of it.
        const std::string fraction = FormatNumber(fig.price, 3, 3, 3, '.', 0, false);
        // Two visible fields give s = 15: the integer part ends 7 pixels right of the split (15 /
        // 2 in whole numbers) and the fraction starts 22 right of it.
        const int s = 5 * (l1_.visibleFieldCount + 1);
        const bool laidOut = offsets.priceSplit >= 0;
        const int split = laidOut ? cell.right - offsets.priceSplit
                                  : cell.right - static_cast<int>(canvas.Measurer().GetTextExtent(fraction, &look_.Fonts().fractionFont).cx) - 2;
        // Truncating first matters: formatting 12.75 with no decimals could round it to 13, which
        // would then stand beside the fraction of 12.75.
        canvas.DrawTextInRect(QuotePaint::Fixed(std::trunc(fig.price), 0), &look_.Fonts().priceFont, valueColour,
                              RECT{sizeEdge, cell.top, laidOut ? split + s / 2 : split, cell.bottom}, 2, 1);
        canvas.DrawTextInRect(fraction, &look_.Fonts().fractionFont, valueColour,
                              laidOut ? RECT{split + s + s / 2, cell.top, cell.right - offsets.priceMargin, cell.bottom}
                                      : RECT{split, cell.top, cell.right, cell.bottom},
                              0, 1);
      } else {
        canvas.DrawTextInRect(QuotePaint::Fixed(fig.price, 3), &look_.Fonts().priceFont, valueColour,
                              RECT{sizeEdge, cell.top, cell.right - offsets.priceMargin, cell.bottom}, 2, 1);
      }
    }
    // The narrow list.
    const bool tierFill = Config() && Config()->Settings().VisualPriceLevel.value != 0;
    QuotePaint::BookInput in;
    QuotePaint::BookSettings bs;
    QuotePaint::BookGeometry bg;
    QuotePaint::BookColumns bc;
    QuotePaint::BookFonts bf;
    // Shares the montage's preparation, but this list uses only the order, selection and settings
    // parts; its rows and columns are laid out here from geo_ and the layout's offsets.
    FillBookPaint(in, bs, bg, bc, bf);
    // Saves copying each line for the colour lookup when neither own orders nor stored highlights
    // could change it.
    const bool visibleOwnOrHilite = mmb && (mmb->MMB_HiliteOwnOrder.value || !mmb->MMB_MMHilite.Keys().empty());
    for (int side = 0; side < 2; ++side) {
      const RECT area = side == 0 ? geo_.bidSideRect : geo_.askSideRect;
      const auto& lines = side == 0 ? bidLines : askLines;
      // With no line height the row would not move down between lines and the whole side would be
      // painted on one spot.
      if (!ctl::RectsMeet(area, paintRect) || geo_.lineHeight <= 0) continue;
      RECT row{area.left, geo_.lineOrigin, area.right, geo_.lineOrigin + geo_.lineHeight};
      for (const auto& line : lines) {
        // The first line of size zero ends the side, so lines after it are not drawn. A row that
        // starts inside the area is still painted even if its bottom reaches past it.
        if (line.size == 0 || row.top >= area.bottom) break;
        if (tierFill) FillRectOf(canvas, row, line.tierColor);
        // The name: own-order or highlight colour, else black on tier fills, else the tier colour.
        COLORREF nameColour = tierFill ? 0 : line.tierColor;
        if (visibleOwnOrHilite) {
          // LineTextColour falls back to the line's own tier text colour. The copy carries this
          // window's fallback in that field, which leaves the stored book line unchanged.
          Level2Line probe = line;
          probe.tierText = nameColour;
          nameColour = QuotePaint::LineTextColour(probe, side == 0, in, bs);
        }
        const COLORREF text = tierFill ? 0 : line.tierColor;
        std::string name = line.marketMaker;
        // Extended lines are lowercased only while the market status is 'G', ECN lines regardless
        // of it. The cast to unsigned char is needed because tolower is undefined for negative
        // char values.
        if (bs.lowercaseEcns && (line.isEcn || (line.isExtended && bs.quoteMarketStatus == 'G')))
          for (auto& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // Appended after the lowercasing, so the byte-wise tolower does not run over the bytes of
        // the update mark.
        if (bs.showLastUpdate && line.justUpdated) name += "\xC2\xB7";
        // For a row from 0 to 90 without layout offsets, the name takes 2 to 30, the size 30 to 58
        // and the price starts at 60.
        const int third = (row.right - row.left) / 3;
        // With the layout's offsets: the size ends at its edge, the name runs from its start to
        // the row's right and the price ends at the margin; else the row in thirds.
        const bool placed = offsets.sizeEdge >= 0 && offsets.nameStart >= 0;
        const RECT nameCell = placed ? RECT{row.left + offsets.nameStart, row.top, row.right, row.bottom}
                                     : RECT{row.left + 2, row.top, row.left + third, row.bottom};
        const RECT sizeCell = placed ? RECT{row.left, row.top, row.left + offsets.sizeEdge, row.bottom}
                                     : RECT{row.left + third, row.top, row.left + 2 * third - 2, row.bottom};
        // This colouring comes after the highlight lookup and replaces its result. The fill also
        // has to precede the name's text, which would otherwise be covered.
        if (line.firstEcn) {
          FillRectOf(canvas, nameCell, tierFill ? line.tierColor : look_.BackColor());
          nameColour = tierFill ? 0 : 0xFFFFFF;
          ctl::DrawDottedFrame(canvas.GetView(), nameCell, nameColour);
        }
        // Both a zero character and a blank mean that the line has no mark.
        const bool underlineName = line.mark != 0 && line.mark != ' ' && bs.underlineDirect;
        canvas.DrawTextInRect(name, underlineName ? &look_.Fonts().lineUnderlinedFont : &look_.Fonts().lineFont, nameColour, nameCell, 0, 1);
        canvas.DrawTextInRect(std::to_string(line.size), &look_.Fonts().lineFont, tierFill ? 0 : look.listSizeColour,
                              sizeCell, 2, 1);
        const bool underlinePrice = line.priceMoved && bs.underlineImproved;
        // In the placed layout the price shares the name's cell: the name is aligned left and the
        // price right. In thirds it has a cell of its own.
        const RECT priceCell{placed ? nameCell.left : row.left + 2 * third, row.top, row.right - offsets.priceMargin, row.bottom};
        if (l1_.visibleFieldCount != 0) {
          // Two parts: the integer part up to the split, then d1 fraction digits.
          const std::string whole = QuotePaint::Fixed(std::trunc(line.price), 0, true);
          const std::string fraction = FormatNumber(line.price, d1, d1, 3, '.', 0, false);
          const int fractionWidth = static_cast<int>(canvas.Measurer().GetTextExtent(fraction, &look_.Fonts().fractionFont).cx);
          // Without a layout split, the measured width of the fraction decides where the two parts
          // meet, so they touch and the fraction ends at the price cell's right edge.
          const int split = offsets.priceSplit >= 0 ? row.right - offsets.priceSplit : priceCell.right - fractionWidth;
          canvas.DrawTextInRect(whole, underlinePrice ? &look_.Fonts().priceUnderlinedFont : &look_.Fonts().priceFont, text,
                                RECT{priceCell.left, row.top, split, row.bottom}, 2, 1);
          canvas.DrawTextInRect(fraction, underlinePrice ? &look_.Fonts().fractionUnderlinedFont : &look_.Fonts().fractionFont, text,
                                RECT{split, row.top, priceCell.right, row.bottom}, 0, 1);
        } else {
          canvas.DrawTextInRect(QuotePaint::Fixed(line.price, d1), underlinePrice ? &look_.Fonts().priceUnderlinedFont : &look_.Fonts().priceFont,
                                text, priceCell, 2, 1);
        }
        if (in.isSelected && in.isSelected(side == 0, line.marketMaker, line.price))
          ctl::DrawDottedFrame(canvas.GetView(), row, tierFill ? 0 : 0xFFFFFF);
        // The inside marker: 1 pixel inside the row's outer edge, 2 above its bottom.
        if (const auto& marker = look.insideMarkers[side * 2 + (tierFill ? 1 : 0)]; marker && line.firstInside) {
          // The marker array holds a plain and a tier-fill picture per side, so the ask side on
          // tier fills uses entry 3. The position is set before each draw. On the ask side, a row
          // ending at 200 and a marker 6 wide give x = 193.
          marker->x = side == 0 ? row.left + 1 : row.right - 1 - marker->width;
          marker->y = row.bottom - 2 - marker->height;
          marker->Draw(canvas);
        }
        row.top += geo_.lineHeight;
        row.bottom += geo_.lineHeight;
      }
    }
    if (mmb && mmb->MMB_Thermographs.value) {
      bool fading = false;
      // The order of the rings (bid down, bid up, ask down, ask up) has to match that of
      // thermographBars, since one index runs over both.
      const std::array<const CircularVectorUInt*, 4> rings{&quote->bidDownTimes, &quote->bidUpTimes, &quote->askDownTimes,
                                                          &quote->askUpTimes};
      for (size_t i = 0; i < 4; ++i) {
        // The ring passed to Paint points to this copy, so the copy must live until the call
        // returns.
        const std::vector<int32_t> times(rings[i]->Items().begin(), rings[i]->Items().end());
        const AgeFadeRing ring{&times, static_cast<int32_t>(rings[i]->Capacity()), static_cast<int32_t>(rings[i]->Position()),
                               rings[i]->Wrapped()};
        // Combined with |= rather than a short-circuiting ||, so the remaining bars are still
        // painted once one of them reports that it is fading.
        fading |= thermographBars[i].Paint(canvas.GetView(), ring, 0);
      }
      thermographsFading = fading;
    }
  }
  if (!partial) {
    // The frame picture of the active or inactive state, over the whole client area.
    if (const auto& frame = look.framePictures[activeWindow ? 0 : 1]) {
      frame->Place(client);
      frame->Draw(canvas);
    }
    const COLORREF nameColour = look.nameColours[activeWindow ? 0 : 1];
    // Without a strip height in the layout, the bottom of the first header square sets the height
    // of the name row.
    const int strip = look.topStripHeight > 0 ? look.topStripHeight : geo_.headerSquares[0].bottom;
    const int nameX = offsets.nameX >= 0 ? offsets.nameX : geo_.middleCell.left;
    const std::string pos = PositionText();
    // Drawn even without a valid quote, unlike the symbol and name below.
    canvas.DrawTextInRect(pos, &look_.Fonts().nameFont, nameColour, RECT{nameX, 0, client.right - 11, strip}, 2, 1);
    if (valid) {
      // With a layout offset the symbol's cell ends where the name begins, so moving nameX also
      // changes the room for the symbol.
      const RECT symbolCell = offsets.symbolX >= 0 ? RECT{offsets.symbolX, -2, nameX, strip} : geo_.symbolTextCell;
      canvas.DrawTextInRect(quote->symbol, &look_.Fonts().symbolFont, look.symbolColours[activeWindow ? 0 : 1], symbolCell, 0, 1);
      const RECT nameCell = offsets.nameX >= 0 ? RECT{nameX, -2, client.right - 8, strip}
                                               : RECT{geo_.middleCell.left, geo_.middleCell.top, client.right - 8, geo_.middleCell.bottom};
      canvas.DrawTextInRect(quote->name, &look_.Fonts().nameFont, nameColour, nameCell, 0, 1);
    }
    // The status picture of the market status letter.
    const int status = statusLetter == 'U' ? 0 : statusLetter == 'H' ? 1 : statusLetter == 'N' ? 2 : 3;
    // The letters U, H and N pick pictures 0, 1 and 2, and any other letter 3. Here N has an entry
    // of its own, whereas the montage draws no mark for it. An empty entry is skipped by
    // drawPicture.
    drawPicture(look.statusPictures[status]);
  }
  const bool closeout = ApplyCloseoutGuard();
  if (openOrderCount != 0) drawPicture(look.openOrderPicture);
  for (const auto& picture : look.pictures) drawPicture(picture);
  // The labels must stay in the order of the entries of l1LabelCells, since one index serves both.
  // With fewer labels than kL1CellCount the rest would be null pointers.
  static constexpr const char* kLabels[kL1CellCount] = {"SIZE", "BxA", "TIER", "LAST", "+/-", "HI", "LO", "VOL"};
  for (int i = 0; i < kL1CellCount; ++i)
    if (ctl::RectsMeet(geo_.l1LabelCells[static_cast<size_t>(i)], paintRect))
      canvas.DrawTextInRect(kLabels[i], &look_.Fonts().windowFont, labelColour, geo_.l1LabelCells[static_cast<size_t>(i)], 2, 2);
  if (tierBox_.Open()) {
    if (look.tierBoxFrame) {
      look.tierBoxFrame->Place(tierBox_.Rect());
      look.tierBoxFrame->Draw(canvas);
    }
    else
      ctl::DrawDottedFrame(canvas.GetView(), tierBox_.Rect(), labelColour);
  }
  if (closeout) {
    // Drawn last so that neither the frame nor the layout's pictures can cover it: a light grey
    // square of 14 by 14 pixels with a red C, 0x0000FF being red as a COLORREF.
    FillRectOf(canvas, RECT{3, 3, 17, 17}, RGB(211, 211, 211));
    static const nbui::draw::TextFont courier{"Courier New", 13, 700};
    canvas.DrawTextInRect("C", &courier, 0x0000FF, RECT{3, 3, 17, 17}, 1, 1);
  }
}

}  // namespace nbui::quote
