// The quote window's geometry: the layout passes (horizontal), the header and book
// (vertical), the side headers, the queued relayout, and the level 2 line refresh.
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "Business/Application.h"
#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/MarketDataHost.h"
#include "common/StringToInt.h"
#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigOptionDefaults.h"
#include "config/QVConfigSettings.h"
#include "config/QuoteWindowSettings.h"
#include "runtime/DpiPoints.h"
#include "runtime/PriceTolerance.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/NBFont.h"
#include "ui/controls/QVResources.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/pictures/HaltedSymbolsPic.h"
#include "ui/draw/TextMeasurer.h"
#include "ui/pictures/TriArrowPic.h"
#include "ui/quote/QVQuoteWnd.h"
#include "ui/quote/TimeAndSalesWnd.h"
#include "ui/frame/main/LayoutKinds.h"

using nbui::frame::CreateWindowTree;
using nbui::frame::Group;
using nbui::frame::LayoutQuote;
using nbui::frame::QVBaseWnd;

using nbconfig::QVConfig;
using nbconfig::QVConfigMMBoxes;
using nbconfig::QuoteWindowSettings;
using nbconfig::l1FieldList;
using nbconfig::rgb_color;
using plat::CWnd;
using plat::GetWindowRect;
using plat::RECT;
using plat::SIZE;
using nbui::draw::AgeFadeBar;
using nbui::controls::ParseFontSpec;
using nbbusiness::Application;

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::PriceAtOrAbove;
using nbrt::PriceAtOrBelow;

using nbcommon::StringToInt;

using nbmarketdata::GlobalQuoteData;
using nbmarketdata::MMQuote;
using nbmarketdata::MMQuoteList;
using nbmarketdata::Trade;

namespace nbui::quote {

namespace {

int Px(double points) { return DpiPoints::ToPixels(points); }

// The point size of a quote font; a table that lacks the entry (its defaults are added when
// the configuration's settings are migrated) gives the default font's size.
int FontPointSize(QVConfig* config, const char* name) {
  // Names found neither in the configuration nor here give 0, which would collapse a row height
  // derived from them; the callers in this file pass names listed here.
  static const std::map<std::string, int> defaults{{"Q2L1HDG", 7},  {"Q2L1DATA", 8}, {"Q2L1SYMBOL", 18},
                                                   {"Q2L1POS", 9},  {"Q2L2DATA", 9}, {"Q2L2PRINTS", 8}};
  if (config) {
    const auto& fonts = config->QuoteSettings().fonts;
    auto it = fonts.find(name);
    if (it != fonts.end()) return ParseFontSpec(it->second).pointSize;
  }
  auto d = defaults.find(name);
  return d == defaults.end() ? 0 : d->second;
}

int TextWidth(const std::string& text, const nbui::draw::TextFont& font) {
  if (text.empty()) return 0;
  nbui::draw::TextMeasurer m(RECT{0, 0, 0, 0});
  return m.GetTextExtent(text, &font).cx;
}

SIZE TextSize(const std::string& text, const nbui::draw::TextFont& font) {
  nbui::draw::TextMeasurer m(RECT{0, 0, 0, 0});
  return m.GetTextExtent(text, &font);
}

// Mixes the three colour channels separately, a counting for weightA and b for the rest. Channel
// values 200 and 100 at weight 0.6 give 160. With a weight from 0 to 1 the rounded result stays
// within one byte, so no channel spills into the next.
COLORREF Blend(COLORREF a, COLORREF b, double weightA) {
  auto ch = [&](int shift) {
    const double v = ((a >> shift) & 0xFF) * weightA + ((b >> shift) & 0xFF) * (1 - weightA);
    return static_cast<COLORREF>(std::lround(v)) << shift;
  };
  return ch(0) | ch(8) | ch(16);
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// An empty input is left out instead of being merged; otherwise a cleared rectangle at 0,0 would
// stretch the result to the window's corner.
RECT Union(const RECT& a, const RECT& b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace

// Reads nine extra row heights, two flags, then triples of row, column and field.
// "0,0,0,0,0,0,0,0,0,0,1,2,0,5" gives aligned captions and puts field 5 in column 0 of row 2. With
// fewer than 11 numbers the result is a default grid.
Level1Grid ParseLevel1Grid(const std::string& text) {
  Level1Grid g;
  std::vector<int> n;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) n.push_back(StringToInt<int32_t>(item));
  if (n.size() < 11) return g;
  g.extraHeights.assign(n.begin(), n.begin() + 9);
  g.captionAligned = n[10] > 0;  // the tenth number is the net imbalance flag
  g.rows.resize(9);
  // The bound needs a full triple, so one or two leftover numbers at the end are dropped.
  for (size_t i = 11; i + 2 < n.size() + 0 && i + 2 <= n.size() - 1; i += 3) {
    const int row = n[i], column = n[i + 1], field = n[i + 2];
    // A column of 999 or more marks a field that is not displayed; PlaceLevel1Fields and
    // LayoutHeader use the same limit.
    if (row < 0 || row >= 9 || column >= 999) continue;
    g.rows[static_cast<size_t>(row)].push_back({column, field});
  }
  return g;
}

// ---------------------------------------------------------------------------------------------
// Level 2 lines

SideLineSettings QVQuoteWnd::CurrentSideSettings(Side side) const {
  // Gathers what BuildSideLines needs into one value. Each source (settings boxes, session, quote,
  // configuration) may be absent, and the members it would have filled then keep their defaults.
  SideLineSettings s;
  s.montage = windowKind != kKindLevel1;
  if (QVConfigMMBoxes* mmb = Boxes()) {
    s.hiliteFirstEcn = mmb->MMB_HiliteFirstEcn.value;
    s.hiliteFirstInside = mmb->MMB_HiliteFirstNasdaqQuote.value;
    s.onlyEcnsOutsideMarket = mmb->MMB_DisplayOnlyECNsBefreAfterMarket.value;
    s.showClosed = mmb->MMB_DisplayClosedQuotes.value;
    s.removeCrossed = mmb->MMB_RemoveCrossedQuotes.value;
  }
  if (Application* app = Context().Session()) s.appMarketStatus = app->MarketStatus();
  s.quoteMarketStatus = statusLetter;
  s.decimalsMode = decimalsMode;
  s.firstLine = firstLine;
  if (quote) {
    s.lotSize = quote->roundLot;
    s.nasdaqInside = side == kBid ? quote->nasdaqBid : quote->nasdaqAsk;
    s.primaryExchange = quote->primaryMarket;
  }
  if (auto global = Context().MarketData().Quotes().QuoteData())
    for (const auto& id : global->excludedIds) s.excluded.insert(id);
  if (Config()) {
    const QuoteWindowSettings& q = Config()->QuoteSettings();
    // With colourMode 0 or 1 every quote window takes the active palette; above 1, a window other
    // than the active one takes the inactive palette.
    const bool active = ActiveQuoteWindow() == this || q.colourMode <= 1;
    const auto& fills = active ? q.background : q.inactiveBackground;
    const auto& texts = active ? q.text : q.inactiveText;
    for (size_t k = 0; k < 9; ++k) {
      // The two tables are offset by one: tier k takes fill k + 1 but text k, so the loop reads
      // fills 1 to 9 and texts 0 to 8.
      s.tierFills[k] = fills[k + 1].value;
      s.tierTexts[k] = texts[k].value;
    }
  }
  if (!s.montage) {
    if (auto* q = layout ? static_cast<LayoutQuote*>(layout.get()) : nullptr) {
      // The second colour list needs both a nonzero NBColor and some content; an empty one falls
      // back to the first, so the tiers are not left without colours.
      const bool second = Config() && Config()->Settings().NBColor.value != 0 && !q->colorList2.empty();
      s.levelOneTierColors = second ? q->colorList2 : q->colorList1;
    }
  }
  return s;
}

// Fits one side's line array to the current line count and fills it from the quote's entries.
// LayoutBook must have set linesPerSide for the current height before the result fits the window.
void QVQuoteWnd::BuildSide(Side side) {
  std::vector<Level2Line>& lines = side == kBid ? bidLines : askLines;
  if (static_cast<int>(lines.size()) != geo_.linesPerSide) lines.resize(static_cast<size_t>(std::max(0, geo_.linesPerSide)));
  if (!quote) {
    // Without a quote the lines stay in place and are blanked through a zero size, so the array
    // still matches linesPerSide.
    for (auto& l : lines) l.size = 0;
    return;
  }
  const MMQuoteList& entries = side == kBid ? quote->bids : quote->asks;
  const bool hasLast = side == kBid ? quote->hasLastInsertedBid : quote->hasLastInsertedAsk;
  // The flag is tested before the dereference, as there may be no last inserted entry. The pointer
  // refers to the quote's own data and is used just for the call below.
  const MMQuote* last = hasLast ? &*(side == kBid ? quote->lastInsertedBid : quote->lastInsertedAsk) : nullptr;
  const char mark = BuildSideLines(entries, last, side == kBid, CurrentSideSettings(side), lines);
  (side == kBid ? bidMark : askMark) = mark;
}

// Status 'N' defers to the quote's level1Char2; other values are taken as they are. With no quote
// the previous letter stays.
void QVQuoteWnd::TakeStatusLetter() {
  if (quote) statusLetter = quote->marketStatus == 'N' ? quote->level1Char2 : quote->marketStatus;
}

void QVQuoteWnd::RefreshLines() {
  impl->refreshPending = false;
  // Mend: the refresh also ends a settings change's deferred paint, which nothing else ends.
  settingsChangedPending = false;
  // The letter goes first because BuildSide passes it on through CurrentSideSettings; taken later,
  // the lines would be built with the status of the previous refresh.
  TakeStatusLetter();
  BuildSide(kBid);
  BuildSide(kAsk);
  // The returned cells are dropped because the whole client area is invalidated below. The calls
  // are still needed to bring the stored figures and the shown flags up to date.
  CheckSideHeader(kBid);
  CheckSideHeader(kAsk);
  RebuildTickPictures();
  ++refreshCount;
  // At least one pixel each way, so Union does not treat the client area as empty and return the
  // pending rectangle alone.
  RECT r{0, 0, std::max(clientWidth, 1), std::max(clientHeight, 1)};
  if (!Empty(impl->pendingRect)) r = Union(r, impl->pendingRect);
  InvalidateArea(r);
  impl->pendingRect = RECT{0, 0, 0, 0};
  if (onRefreshed) onRefreshed();
}

// Entries 1, 2 and 3 of the colour table are up, down and halted. A missing entry leaves the
// colour already in use, and the marks are redrawn in either case.
void QVQuoteWnd::RebuildTickPictures() {
  if (!Config()) return;
  auto& colours = Config()->Settings().Q2Colors;
  rgb_color c;
  if (colours.GetAt(1, c)) look_.SetUpColor(c.value);
  if (colours.GetAt(2, c)) look_.SetDownColor(c.value);
  if (colours.GetAt(3, c)) look_.SetHaltedColor(c.value);
  look_.RebuildTickMarks();
}

void QVQuoteWnd::NormalizeColumnPercents() { columns_.Normalize(); }

// ---------------------------------------------------------------------------------------------
// Horizontal layout

void QVQuoteWnd::LayoutWindow(int width) {
  // The level 1 kind sets left and right edges in raw pixels and returns early; tops and bottoms
  // come from LayoutHeader.
  if (windowKind == kKindLevel1) {
    // The 91 pixels hold the embedded window, 85 wide, and a margin of 6, matching the position
    // used in PlaceEmbeddedTimeAndSales.
    const int right = embeddedTimeAndSales ? width - 91 : width - 6;
    // The sides meet around a four-pixel gap. A width of 306 with nothing embedded gives right 300
    // and centre 153, so bid spans 6 to 151 and ask 155 to 300.
    const int c = (right + 6) / 2;
    geo_.bidSideRect.left = 6;
    geo_.bidSideRect.right = c - 2;
    geo_.askSideRect.left = c + 2;
    geo_.askSideRect.right = right;
    geo_.bookRect.left = geo_.lineAreaRect.left = 6;
    geo_.bookRect.right = geo_.lineAreaRect.right = right;
    int count = 0;
    // Counts the breakpoints below the right edge and stops at the first zero or the first that
    // does not fit, so the list has to be in ascending order. Fonts are applied again just when
    // the count changes.
    for (int b : metrics.widthBreakpoints) {
      if (b <= 0 || b >= right) break;
      ++count;
    }
    if (count != l1_.visibleFieldCount) {
      l1_.visibleFieldCount = count;
      ApplyFonts();
    }
    const int w = width - 6;
    // Columns start at fixed fractions of the width: 400 usable pixels put x1 at 170 and x2 at
    // 280. When no breakpoint fits, the bid and ask sizes move a further 30 pixels right.
    const int x1 = w * 17 / 40;
    const int x1b = std::max(x1, metrics.minColumnStart);
    const int x2 = w * 7 / 10;
    const int x3 = x2 + (count == 0 ? 30 : 0);
    // A label normally takes the 18 pixels before its value with a one-pixel gap. The floor holds
    // its left edge back in narrow windows, keeping it off the columns before it.
    auto place = [&](L1Cell cell, int start, int floor) {
      geo_.l1LabelCells[cell].left = std::max(start - 19, floor);
      geo_.l1LabelCells[cell].right = start - 1;
      geo_.l1ValueCells[cell].left = start;
      geo_.l1ValueCells[cell].right = width - 6;
    };
    place(kLast, x1, 50);
    place(kHigh, x1, 50);
    place(kSize, x1b, 0);
    place(kChange, x2, 120);
    place(kVolume, x2, 120);
    place(kBidAskSizes, x3, 180);
    // Tier and low have their own column starts from the metrics, and their values end at x1 - 19,
    // where the label of the x1 column normally begins.
    geo_.l1LabelCells[kTier].left = metrics.tierColumn - 19;
    geo_.l1LabelCells[kTier].right = metrics.tierColumn - 1;
    geo_.l1ValueCells[kTier].left = metrics.tierColumn;
    geo_.l1ValueCells[kTier].right = x1 - 19;
    geo_.l1LabelCells[kLow].left = metrics.lowColumn - 19;
    geo_.l1LabelCells[kLow].right = metrics.lowColumn - 1;
    geo_.l1ValueCells[kLow].left = metrics.lowColumn;
    geo_.l1ValueCells[kLow].right = x1 - 19;
    geo_.levelOneRect.left = metrics.level1Left;
    geo_.levelOneRect.right = width - 8;
    geo_.l1TradeRect.left = x1;
    geo_.l1TradeRect.right = width - 8;
    // Bars 0 and 2 get the left half of their side here. LayoutBook derives bars 1 and 3 from
    // them, mirroring the width to the right.
    const int mid = (geo_.bidSideRect.left + geo_.bidSideRect.right) / 2, amid = (geo_.askSideRect.left + geo_.askSideRect.right) / 2;
    thermographBars[0].area.left = geo_.bidSideRect.left;
    thermographBars[0].area.right = mid;
    thermographBars[2].area.left = geo_.askSideRect.left;
    thermographBars[2].area.right = amid;
    return;
  }
  // A zero width leaves the earlier geometry as it was. Past this point fonts are applied before
  // any text is measured.
  if (width == 0) return;
  ApplyFonts();
  QVConfigMMBoxes* mmb = Boxes();
  const bool hilite = mmb && mmb->MMB_Q2HiliteActive.value;
  const int symbolBoxHeight = SymbolBoxHeight();
  // Badges.
  const int badgeTop = std::max(0, Px(2) + symbolBoxHeight / 2 - Px(9) / 2);
  // The badge is 14 points wide and moves 4 points right when the highlight frame is on. Its top
  // centres it on the symbol box, limited to 0. The halted badge is the same rectangle grown by
  // 2.5 points sideways and 3.5 points up and down.
  geo_.tickBadgeRect = RECT{Px(hilite ? 9 : 5), badgeTop, Px(hilite ? 23 : 19), badgeTop + Px(9)};
  geo_.haltedBadgeRect = RECT{geo_.tickBadgeRect.left - Px(2.5), geo_.tickBadgeRect.top - Px(3.5), geo_.tickBadgeRect.right + Px(2.5),
                         geo_.tickBadgeRect.bottom + Px(3.5)};
  // Level 1 grid.
  const int gridLeft = Px(31);
  const int gridWidth = width - Px(62);
  // The top edge is the one left by an earlier LayoutHeader, which sets it to 0 for this kind of
  // window.
  const int gridTop = geo_.levelOneRect.top + Px(7) + symbolBoxHeight;
  // Has to run before the column arithmetic: it rebuilds the placements, the caption widths and
  // the column count used from here on.
  PlaceLevel1Fields();
  // With no field placed the count is 0; raising it to 1 avoids a division by zero in the column
  // width.
  const int columns = std::max(1, l1ColumnCount);
  const int columnWidth = gridWidth / columns;
  // Margins and the centre.
  const int margin = Px(hilite ? 5 : 1);
  gridLines = hilite;
  int right = width - margin;
  // The prints list takes its width off the right before the book is halved, so both sides shrink
  // equally. ChangeQ2Layout must therefore settle whether it is shown before calling this.
  if (prints_.Shown()) right -= prints_.Width() + (gridLines ? Px(1) : 0);
  const int d = (margin + right) / 2;
  const bool columnLines = Config() && Config()->QuoteSettings().level2Flags[1];
  geo_.bidSideRect.left = margin;
  // With column lines on, the bid side stops a pixel short of the centre, leaving a gap between
  // the sides.
  geo_.bidSideRect.right = columnLines ? d - 1 : d;
  geo_.askSideRect.left = d;
  geo_.askSideRect.right = right;
  geo_.bookRect.left = geo_.lineAreaRect.left = margin;
  geo_.bookRect.right = geo_.lineAreaRect.right = right;
  // Row metrics.
  const int g = Px(std::max(FontPointSize(Config(), "Q2L1HDG"), FontPointSize(Config(), "Q2L1DATA")));
  const bool l1Spacing = mmb && mmb->MMB_Level1Spacing.value != 0;
  // Rows are 1.6 or 2.2 times the larger level 1 font, in whole pixels: 8 gives 12 or 17, and a
  // header offset of 10. LayoutHeader repeats these formulas, so a change has to be made in both
  // places or the grid and its frame drift apart.
  geo_.rowHeight = g * (l1Spacing ? 22 : 16) / 10;
  geo_.headerOffset = g + g / 4;
  // Level 1 cells.
  geo_.l1CaptionRects.assign(l1_.l1Captions.size(), RECT{0, 0, 0, 0});
  geo_.l1ValueRects.assign(l1_.l1Captions.size(), RECT{0, 0, 0, 0});
  // The widest caption of each column is found before any cell is placed, since aligned captions
  // share that width and the values start after it.
  std::vector<int> widestCaption(static_cast<size_t>(columns), 0);
  for (const auto& p : l1Placements)
    if (p.column < columns && static_cast<size_t>(p.field) < l1CaptionWidths.size())
      widestCaption[static_cast<size_t>(p.column)] =
          std::max(widestCaption[static_cast<size_t>(p.column)], l1CaptionWidths[static_cast<size_t>(p.field)]);
  // Unplaced first, so the box stays unplaced if the tier field is not in the grid. Unplace keeps
  // the old rectangle, whose size is used again below.
  tierBox_.Unplace();
  for (const auto& p : l1Placements) {
    if (p.column >= columns || static_cast<size_t>(p.field) >= geo_.l1CaptionRects.size()) continue;
    // A column whose captions all have no width gets no cells, so its fields keep the empty
    // rectangles assigned above.
    if (widestCaption[static_cast<size_t>(p.column)] == 0) continue;
    int above = 0;
    // Extra heights belong to the rows above and add up downwards. With extra heights 1, 0 and 2,
    // row 2 is pushed down by one unit of 4 points; its own 2 affects the rows below it.
    for (int r = 0; r < p.row && static_cast<size_t>(r) < l1RowExtraHeights.size(); ++r) above += l1RowExtraHeights[static_cast<size_t>(r)];
    const int x = gridLeft + p.column * columnWidth;
    const int bottom = (p.row + 1) * geo_.rowHeight + gridTop + Px(4) * above;
    const int captionWidth = l1CaptionAligned ? widestCaption[static_cast<size_t>(p.column)]
                                              : l1CaptionWidths[static_cast<size_t>(p.field)];
    RECT caption{x, bottom - geo_.headerOffset, x + captionWidth, bottom};
    RECT value{caption.right + Px(3), caption.top, gridLeft + (p.column + 1) * columnWidth - Px(3), bottom};
    geo_.l1CaptionRects[static_cast<size_t>(p.field)] = caption;
    geo_.l1ValueRects[static_cast<size_t>(p.field)] = value;
    if (p.field == 0) {
      // A reference to the box's own rectangle, so the width and height must be copied before
      // Place overwrites it. A box without a size starts at 40 points by the header offset.
      const RECT& was = tierBox_.Rect();
      const int w = was.right - was.left > 0 ? was.right - was.left : Px(40);
      const int h = was.bottom - was.top > 0 ? was.bottom - was.top : geo_.headerOffset;
      const int left = value.left - Px(2);
      // Centres the box on the value, which keeps a box taller than the text from hanging below
      // its row.
      const int top = (value.top + value.bottom) / 2 - h / 2;
      tierBox_.Place(RECT{left, top, left + w, top + h});
    }
  }
  // Header cells.
  const int m = symbolBoxHeight;
  const int left = gridLines ? Px(4) : 0;
  geo_.levelOneRect.left = left;
  geo_.levelOneRect.right = right + Px(1);
  // Four squares as large as the symbol box is high, in two columns: 0 and 1 on the left, 2 and 3
  // on the right. The lower pair starts 2 points under the upper one.
  geo_.headerSquares[0] = RECT{left + Px(3), Px(3), left + Px(3) + m, Px(3) + m};
  geo_.headerSquares[1] = RECT{left + Px(3), Px(5) + m, left + Px(3) + m, Px(5) + 2 * m};
  geo_.headerBottom = geo_.headerSquares[1].top;
  geo_.headerSquares[2] = RECT{right - Px(22), Px(3), right - Px(22) + m, Px(3) + m};
  geo_.headerSquares[3] = RECT{right - Px(22), Px(5) + m, right - Px(22) + m, Px(5) + 2 * m};
  geo_.headerRuleRight = geo_.headerSquares[3].right;
  // A long sample symbol sets the cell size, so the header does not shift when the window's symbol
  // changes. The cell is centred 12 points below the top.
  const SIZE symbolText = TextSize("BAC.WS.B", look_.Fonts().l1SymbolFont);
  geo_.symbolTextCell = RECT{left + Px(91), Px(12) - symbolText.cy / 2, left + Px(91) + symbolText.cx + Px(1),
                        Px(12) - symbolText.cy / 2 + symbolText.cy};
  geo_.middleCell = RECT{geo_.symbolTextCell.right + Px(13), geo_.symbolTextCell.top, geo_.headerSquares[2].left - Px(20), geo_.symbolTextCell.bottom};
  int c = (geo_.headerSquares[2].left - geo_.symbolTextCell.left) / 5;
  // Mend: the text width is in pixels already; scaled once more as if in points, the cell
  // grew past the window's width above 96 dpi (636 pixels in a 600-pixel window at 192).
  c = std::max(c, Px(15) + TextWidth("BAC.WS.B", look_.Fonts().l1SymbolFont));
  // The cell is two widths of c and ends 3 points before the right squares. At one pixel per
  // point, squares at 578 and symbol text at 91 give a fifth of 97; if the sample text needs less,
  // the cell spans 381 to 575.
  geo_.rightCell = RECT{geo_.headerSquares[2].left - Px(3) - 2 * c, geo_.symbolTextCell.top, geo_.headerSquares[2].left - Px(3), geo_.symbolTextCell.bottom};
  // Column widths.
  const int sideWidth = geo_.askSideRect.right - geo_.askSideRect.left;
  // The ask side is the reference because it is at least as wide as the bid side: rounding the
  // centre and the column line can each cost the bid a pixel.
  columns_.Measure(sideWidth);
  // Thermograph bars (horizontal extents).
  auto bars = [&](const RECT& side, AgeFadeBar& down, AgeFadeBar& up) {
    const int start = side.left + Px(5);
    const int mid = (side.left + side.right) / 2;
    down.area.left = start;
    down.area.right = mid;
    up.area.left = mid;
    up.area.right = 2 * mid - start;
  };
  bars(geo_.bidSideRect, thermographBars[0], thermographBars[1]);
  bars(geo_.askSideRect, thermographBars[2], thermographBars[3]);
}

// Flattens the grid rows into a list of placements with zero-based field indices and measures
// every caption in the heading font. It reads l1Rows and the captions, so ChangeQ2Layout fills
// those first.
void QVQuoteWnd::PlaceLevel1Fields() {
  l1_.l1FieldsPlaced = true;
  l1_.l1FieldShown.assign(l1_.l1Captions.size(), false);
  l1CaptionWidths.clear();
  for (const auto& caption : l1_.l1Captions) l1CaptionWidths.push_back(TextWidth(caption, look_.Fonts().l1HeadingFont));
  l1Placements.clear();
  int largest = -1;
  for (size_t r = 0; r < l1Rows.size(); ++r)
    for (L1Node& node : l1Rows[r]) {
      if (node.column >= 999) continue;
      // Field ids start at 1 while captions and cells are indexed from 0: id 23 uses index 22. Ids
      // of 0 or less are skipped.
      const int index = node.field - 1;
      if (index < 0) continue;
      // Added even when the index has no caption; LayoutWindow checks the index again before using
      // it.
      l1Placements.push_back({static_cast<int>(r), node.column, index});
      if (static_cast<size_t>(index) < l1_.l1FieldShown.size()) l1_.l1FieldShown[static_cast<size_t>(index)] = true;
      largest = std::max(largest, node.column);
    }
  // The search starts at -1, so an empty grid gives zero columns. Gaps count: fields in columns 0
  // and 3 give four.
  l1ColumnCount = largest + 1;
}

int QVQuoteWnd::SymbolBoxHeight() const {
  if (windowKind != kKindMontage) return 0;
  const int h = TextSize("BAC.WS.A", look_.Fonts().l1SymbolFont).cy;
  // If the sample text measures as nothing, 18 points keep the header from collapsing.
  return h > 0 ? h : Px(18);
}

// ---------------------------------------------------------------------------------------------
// Vertical layout

void QVQuoteWnd::LayoutHeader() {
  // The vertical pass runs after LayoutWindow, whose left and right edges it reuses. It sets the
  // header's lower edge before calling LayoutBook, which starts the book from that edge, and then
  // copies the book's bottom into the content rectangle.
  QVConfigMMBoxes* mmb = Boxes();
  const bool l1Spacing = mmb && mmb->MMB_Level1Spacing.value != 0;
  if (windowKind == kKindLevel1) {
    geo_.l1LineHeight = Px(l1Spacing ? 12 : 5) + metrics.level1TextHeight;
    // Cells are at most 15 pixels high however wide the line spacing is, and sit at the bottom of
    // their line.
    const int h = geo_.l1LineHeight, c = std::min(h, 15);
    geo_.v1 = metrics.firstRowBottom;
    // The first step is one pixel short. A first bottom of 20 and a line height of 18 give row
    // bottoms at 20, 37 and 55.
    const int v2 = (geo_.v1 - 1) + h;
    geo_.v3 = v2 + h;
    auto row = [&](std::initializer_list<L1Cell> cells, int v) {
      for (L1Cell cell : cells) {
        geo_.l1ValueCells[cell].top = v - c;
        geo_.l1ValueCells[cell].bottom = v;
        geo_.l1LabelCells[cell].top = v - c;
        geo_.l1LabelCells[cell].bottom = v - 1;
      }
    };
    row({kSize, kBidAskSizes}, geo_.v1);
    row({kTier, kLast, kChange}, v2);
    row({kHigh, kLow, kVolume}, geo_.v3);
    // The layout's tier box (its size unchanged): 2 pixels left of the tier value, centred on it.
    if (layout)
      if (const auto& box = static_cast<const LayoutQuote*>(layout.get())->level1.tierBoxFrame) {
        const RECT& cell = geo_.l1ValueCells[kTier];
        const int left = cell.left - 2, top = (cell.top + cell.bottom) / 2 - box->height / 2;
        tierBox_.Place(RECT{left, top, left + box->width, top + box->height});
      }
    LayoutBook();
    geo_.levelOneRect.top = geo_.l1TradeRect.top = geo_.v1 - c;
    geo_.levelOneRect.bottom = geo_.l1TradeRect.bottom = geo_.v3;
    geo_.lineAreaRect.top = geo_.v3;
    geo_.contentRect.top = geo_.v1 - c;
    geo_.contentRect.bottom = geo_.bookRect.bottom;
  } else {
    int n = 0;
    // Searches upwards for the last row in use, judged by its first field. Unused rows above it
    // still count: with rows 0 and 2 in use, n is 3 and row 1 keeps its height.
    for (int r = std::min<int>(9, static_cast<int>(l1Rows.size())) - 1; r >= 0; --r) {
      const auto& row = l1Rows[static_cast<size_t>(r)];
      if (!row.empty() && row.front().column < 999) {
        n = r + 1;
        break;
      }
    }
    const int g = Px(std::max(FontPointSize(Config(), "Q2L1HDG"), FontPointSize(Config(), "Q2L1DATA")));
    geo_.rowHeight = (l1Spacing ? 22 : 16) * g / 10;
    geo_.headerOffset = g + g / 4;
    auto extra = [&](int r) {
      return r >= 0 && static_cast<size_t>(r) < l1RowExtraHeights.size() ? l1RowExtraHeights[static_cast<size_t>(r)] : 0;
    };
    geo_.levelOneRect.top = 0;
    // Three rows of 12, 8 pixels of padding and a symbol box of 18 make 62; each unit of extra
    // height then adds 4 points.
    int b = n * geo_.rowHeight + Px(8) + SymbolBoxHeight();
    for (int r = 0; r < n; ++r) b += Px(4) * extra(r);
    if (geo_.imbalanceExtraShown) {
      b += geo_.rowHeight;
      // Index 22 is the caption with field id 23; a shorter caption list gives an empty text,
      // leaving the caption cell one point wide.
      const std::string caption = l1_.l1Captions.size() > 22 ? l1_.l1Captions[22] : std::string();
      RECT& cap = geo_.imbalanceExtraRects[0];
      cap.top = b - geo_.headerOffset;
      cap.bottom = b;
      cap.right = cap.left + Px(1) + TextWidth(caption, look_.Fonts().l1HeadingFont);
      RECT& val = geo_.imbalanceExtraRects[1];
      val = RECT{cap.right + Px(5), cap.top, geo_.levelOneRect.right, cap.bottom};
      // The last row's extra height is added a second time, below the imbalance line, so that line
      // has the same gap beneath it as the row above.
      if (n > 0) b += Px(4) * extra(n - 1);
    }
    geo_.levelOneRect.bottom = b;
    LayoutBook();
    geo_.l1TradeRect.top = geo_.levelOneRect.top;
    geo_.l1TradeRect.bottom = geo_.levelOneRect.bottom;
    geo_.lineAreaRect.top = geo_.levelOneRect.bottom;
    geo_.contentRect.top = geo_.levelOneRect.top;
    geo_.contentRect.bottom = geo_.bookRect.bottom;
  }
  geo_.marginPictureCell = RECT{geo_.levelOneRect.right - Px(26), geo_.levelOneRect.top, geo_.levelOneRect.right, geo_.levelOneRect.top + Px(26)};
}

// Stacks the book below the header: thermograph bars, the side header, then the level 2 lines. It
// also derives the line count from the client height, so a change of height needs this pass even
// when the width is the same.
void QVQuoteWnd::LayoutBook() {
  QVConfigMMBoxes* mmb = Boxes();
  const uint32_t spacing = mmb ? mmb->MMB_Spacing.value : 0;
  const int t = metrics.level2TextHeight;
  int y = 0;
  if (windowKind == kKindLevel1) {
    // Four spacing steps add 2, 7, 12 or 17 points to the text height; values above 2 count as the
    // widest. The text offset splits the surplus evenly above and below.
    geo_.lineHeight = Px(spacing == 0 ? 2 : spacing == 1 ? 7 : spacing == 2 ? 12 : 17) + t;
    geo_.lineTextOffset = (geo_.lineHeight - t) / 2;
    y = geo_.v3 + (mmb && mmb->MMB_Thermographs.value ? 10 : 0);
  } else {
    const int f = spacing == 0 ? 13 : spacing == 1 ? 16 : spacing == 2 ? 19 : 22;
    // Here the spacing scales the font size by 1.3, 1.6, 1.9 or 2.2 instead: a 9-pixel font at the
    // tightest step gives lines of 11 pixels.
    geo_.lineHeight = f * Px(FontPointSize(Config(), "Q2L2DATA")) / 10;
    const bool names = Config() && Config()->QuoteSettings().level2Flags[0];
    y = geo_.levelOneRect.bottom + Px(names ? 14 : 1);
  }
  // Thermograph bars.
  const int b = y - metrics.thermographOffset, a = b - metrics.thermographHeight;
  for (int side = 0; side < 2; ++side) {
    AgeFadeBar& down = thermographBars[static_cast<size_t>(side * 2)];
    AgeFadeBar& up = thermographBars[static_cast<size_t>(side * 2 + 1)];
    // The left and right edges come from LayoutWindow; this pass adds the top and bottom. The up
    // bar is as wide as the down bar and starts where that ends.
    RECT dr{down.area.left, a, down.area.right, b};
    RECT ur{dr.right, a, 2 * dr.right - dr.left, b};
    int downSteps = 12, upSteps = 12;
    // COLORREF keeps red in its lowest byte, so 0x0000FF is red for the down bar.
    down.Init(dr, 0x0000FF, 0, downSteps, 0, 3);
    up.Init(ur, 0x00FF00, 0, upSteps, 0, 2);
  }
  geo_.thermographBand = Union(Union(thermographBars[0].area, thermographBars[1].area),
                          Union(thermographBars[2].area, thermographBars[3].area));
  // Side headers.
  int top = y, z = y;
  // When this does not hold, top and bottom stay equal: the header cells have no height and the
  // lines start directly at y.
  if (windowKind == kKindLevel1 && mmb && mmb->MMB_ShowGreenie.value) {
    top = y + metrics.sideHeaderOffset;
    z = top + t + 1;
  }
  geo_.bidHeaderCell.top = geo_.askHeaderCell.top = geo_.sideHeaderBand.top = top;
  geo_.bidHeaderCell.bottom = geo_.askHeaderCell.bottom = geo_.sideHeaderBand.bottom = z;
  geo_.bookRect.top = geo_.bidSideRect.top = geo_.askSideRect.top = z;
  geo_.lineOrigin = geo_.lineIndexTop = z;
  // Guards against a zero line height and against a window shorter than its header, which would
  // give a negative count.
  int lines = geo_.lineHeight > 0 ? std::max(0, (clientHeight - z - Px(5)) / geo_.lineHeight) : 0;
  // One more line than fits, so the strip at the bottom shows a cut-off line. With a height of
  // 300, a start of 90, a 5-pixel margin and lines of 11, 18 fit and 19 are built; the bottom edge
  // lies at 304.
  if (windowKind != kKindLevel1) lines += 1;
  const int bottom = z + geo_.lineHeight * lines + geo_.lineHeight / 2;
  geo_.bookRect.bottom = geo_.bidSideRect.bottom = geo_.askSideRect.bottom = geo_.lineAreaRect.bottom = geo_.contentRect.bottom = bottom;
  if (lines != geo_.linesPerSide) {
    // Stored before BuildSide, which sizes its array by it. An unchanged count skips the rebuild,
    // so callers whose content or settings changed call BuildSide themselves.
    geo_.linesPerSide = lines;
    bidLines.resize(static_cast<size_t>(lines));
    askLines.resize(static_cast<size_t>(lines));
    BuildSide(kBid);
    BuildSide(kAsk);
  }
}

// Stores the side's latest header figures and returns the cell to repaint, or an empty rectangle
// when nothing visible changed. Without a quote the stored state is left alone.
RECT QVQuoteWnd::CheckSideHeader(Side side) {
  const RECT none{0, 0, 0, 0};
  if (!quote) return none;
  const MMQuote& e = side == kBid ? quote->insideBid : quote->insideAsk;
  const double inside = side == kBid ? quote->bid : quote->ask;
  // A header counts as shown when its entry has a size and its display price is at least as good
  // as the quote's: for a bid of 10.00, an entry at 9.99 is hidden.
  const bool shown =
      (side == kBid ? PriceAtOrAbove(e.displayPrice, inside) : PriceAtOrBelow(e.displayPrice, inside)) && e.size > 0;
  SideFigures now{e.secondPrice, e.size};
  SideFigures& stored = sideHeaderFigures[side];
  const RECT& cell = side == kBid ? geo_.bidHeaderCell : geo_.askHeaderCell;
  const bool same = now.price == stored.price && now.size == stored.size;
  if (!same) {
    // Stored even while hidden, so the same figures are not taken for a change on the next call. A
    // change that is hidden both before and after needs no repaint.
    stored = now;
    if (shown != geo_.sideHeaderShown[side] || shown) {
      geo_.sideHeaderShown[side] = shown;
      return cell;
    }
    return none;
  }
  // The figures can match while visibility differs, because the display price and the quote's
  // inside price are not among the stored values.
  if (shown != geo_.sideHeaderShown[side]) {
    geo_.sideHeaderShown[side] = shown;
    return cell;
  }
  return none;
}

// ---------------------------------------------------------------------------------------------
// Layout passes

void QVQuoteWnd::TriggerChangeQ2Layout() {
  if (relayoutQueued) return;
  // Requests made before the posted pass has ended are dropped, including those made while it
  // runs, so a burst of triggers costs one pass.
  relayoutQueued = true;
  PostCall([this] {
    ChangeQ2Layout();
    relayoutQueued = false;
  });
}

void QVQuoteWnd::TakeLevel2ColumnIds() {
  if (!Config()) return;
  columns_.TakeKinds(Config()->QuoteSettings().level2Columns);
}

// Reloads the montage from its settings and lays it out again: grid and captions, prints state,
// horizontal pass, vertical pass, lines, then the child controls. Other kinds of window are just
// repainted here.
void QVQuoteWnd::ChangeQ2Layout() {
  ++relayoutCount;
  if (windowKind == kKindMontage) {
    if (Config()) {
      const Level1Grid grid = ParseLevel1Grid(Config()->QuoteSettings().level1Layout);
      l1Rows.clear();
      for (const auto& row : grid.rows) {
        std::list<L1Node> nodes;
        for (const auto& [column, field] : row) nodes.push_back(L1Node{column, field});
        l1Rows.push_back(std::move(nodes));
      }
      l1RowExtraHeights = grid.extraHeights;
      l1CaptionAligned = grid.captionAligned;
      // The extra imbalance field: the skin's first level 1 flag and the window's figures.
      geo_.imbalanceExtraShown = Config()->QuoteSettings().level1Flags[0] && imbalancePresent;
      l1_.l1Captions.clear();
      if (QVConfigMMBoxes* mmb = Config()->MMBoxes()) {
        const l1FieldList fields = !Config()->l1FieldCatalogue.fields.empty()
                                       ? Config()->l1FieldCatalogue
                                       : l1FieldList::Parse(mmb->MMB_L1_XFieldsVers3.value);
        for (const auto& f : fields.fields) {
          // Limits the ids so a stray number cannot grow the caption list without bound. Ids that
          // are missing in between leave empty captions, which keeps every caption at id - 1.
          if (f.id <= 0 || f.id > 256) continue;
          if (l1_.l1Captions.size() < static_cast<size_t>(f.id)) l1_.l1Captions.resize(static_cast<size_t>(f.id));
          l1_.l1Captions[static_cast<size_t>(f.id - 1)] = f.label;
        }
      }
      const COLORREF trading = Config()->OptionDefaults() ? Config()->OptionDefaults()->OpLvl2ControlsBGColor.value.value : 0;
      rgb_color entry1;
      const COLORREF first = Config()->Settings().Q2BgColors.GetAt(1, entry1) ? entry1.value : 0;
      // The separator is 60 percent the window's first background colour and 40 percent the
      // controls' colour; a missing one counts as 0, black.
      look_.SetSeparatorColor(Blend(first, trading, 0.6));
      QVConfigMMBoxes* mmb = Config()->MMBoxes();
      gridLines = mmb && mmb->MMB_Q2HiliteActive.value;
      if (mmb)
        look_.SetDiffLines({mmb->MMB_PriceDifferential.value, static_cast<COLORREF>(mmb->MMB_PriceDiffLineColor.value.value),
                            mmb->MMB_ShowMultiDiffLines.value});
      // All three tick colours at zero go back to their defaults.
      auto& colours = Config()->Settings().Q2Colors;
      rgb_color a, b, c;
      if (colours.GetAt(1, a) && colours.GetAt(2, b) && colours.GetAt(3, c) && a.value == 0 && b.value == 0 && c.value == 0) {
        colours.SetAt(1, rgb_color(0x00FF00), false);
        colours.SetAt(2, rgb_color(0x0000FF), false);
        colours.SetAt(3, rgb_color(0xB4B4B4), false);
      }
      rgb_color border;
      if (Config()->Settings().Q2BgColors.Count() >= 21 && Config()->Settings().Q2BgColors.GetAt(20, border))
        look_.SetActiveBorderColor(border.value);
    }
    // The prints state is settled before LayoutWindow, which takes the list's width off the book
    // when it is shown.
    if (!prints_.On()) {
      prints_.Collapse();
      DestroyPrintsList();
    } else {
      MeasurePrints();
      prints_.SetShown(true);
    }
    // Called on its own line because, inside the condition below, a true widthChanged would skip
    // the call.
    const bool printsWidthChanged = prints_.TakeWidthChange();
    if ((widthChanged || printsWidthChanged) && !columns_.PercentsText().empty()) NormalizeColumnPercents();
    widthChanged = false;
    LayoutWindow(clientWidth);
    LayoutHeader();
    // Built again even if LayoutBook has just done so: that pass skips it when the line count is
    // unchanged, though colours or filters may have changed.
    BuildSide(kBid);
    BuildSide(kAsk);
    if (prints_.On() && Config()) PreparePrintsLook();
    // The list and the symbol box are placed last, once the geometry they are fitted to is up to
    // date.
    if (prints_.On()) PlacePrintsList();
    PlaceSymbolBox();
  }
  InvalidateWhole();
}

void QVQuoteWnd::PreparePrintsLook() {
  std::vector<QuotePrints::ExchangeCode> exchangeCodes;
  if (QVConfigMMBoxes* mmb = Boxes())
    for (const std::string& entry : mmb->exchangeCodes) {
      // Skipped because the cut at position 1 would throw on an empty text. Otherwise the first
      // character is the code and up to ten characters after it are the name: "Qabc" gives 'Q' and
      // "abc".
      if (entry.empty()) continue;
      exchangeCodes.push_back(QuotePrints::ExchangeCode{entry[0], entry.substr(1, 10)});
    }
  COLORREF fontColour = 0;
  if (auto it = Config()->QuoteSettings().fonts.find("Q2L2PRINTS"); it != Config()->QuoteSettings().fonts.end())
    fontColour = ParseFontSpec(it->second).colour;
  auto& colours = Config()->Settings().Q2Colors;
  rgb_color a, b, c;
  COLORREF up = 0x00FF00, down = 0x0000FF;
  // The configured colours count if all three entries exist and at least one is nonzero; otherwise
  // up stays green and down red.
  if (colours.GetAt(1, a) && colours.GetAt(2, b) && colours.GetAt(3, c) && (a.value || b.value || c.value)) {
    up = a.value;
    down = b.value;
  }
  const COLORREF border = look_.ActiveBorderColor();
  // The last colour is three quarters up and one quarter border. A sticky decimals mode of 4
  // overrides the configured prints count with 4.
  prints_.SetLook({fontColour, down, fontColour, up, fontColour}, {down, border, border, border, Blend(up, border, 0.75)},
                  std::move(exchangeCodes), stickyDecimalsMode == 4 ? 4 : Config()->QuoteSettings().printsCount);
}

// A montage has its own prints list and queues a relayout. Other kinds create or destroy an
// embedded window and lay themselves out at once.
void QVQuoteWnd::ShowPrints(bool on) {
  if (windowKind == kKindMontage) {
    prints_.SetOn(on);
    TriggerChangeQ2Layout();
    return;
  }
  if (on == (embeddedTimeAndSales != nullptr)) return;
  if (!on) {
    // The plain pointer is cleared before its owner destroys the window, so code reached during
    // the destruction does not find a dying object.
    embeddedTimeAndSales = nullptr;
    embeddedTimeAndSalesOwner.reset();
    embeddedLayout.reset();
  } else {
    auto l = std::make_shared<LayoutTimeAndSalesEmbedded>();
    l->windowTypeName = "Embedded";
    // A doubled ampersand is how a menu shows a single one; one alone would underline the next
    // letter.
    l->SetMenuCaption("Embedded Time && Sales");
    l->nameStem = "Embedded Time && Sales";
    l->rect = RECT{clientWidth - 90, geo_.lineAreaRect.top, clientWidth - 5, geo_.lineAreaRect.bottom};
    l->parentWindow = this;
    auto group = GetGroup();
    l->groupNumber = group ? group->GetNumber() : 0;
    embeddedTimeAndSalesOwner.reset(CreateWindowTree(l, Context()));
    embeddedTimeAndSales = embeddedTimeAndSalesOwner.get();
    // Creation can return null; the layout is then not kept, and the pointer still says that
    // nothing is embedded.
    if (embeddedTimeAndSales) embeddedLayout = l;
    if (auto* ts = dynamic_cast<QVTimeAndSalesWnd*>(embeddedTimeAndSales); ts && group) ts->FollowGroup(group);
  }
  if (clientWidth > 0) {
    // Runs after the pointer has changed because LayoutWindow reserves room by it. Placement comes
    // last, as it needs the line area's top from LayoutHeader. With no width yet, a later size
    // change does this.
    LayoutWindow(clientWidth);
    LayoutHeader();
    PlaceEmbeddedTimeAndSales(clientWidth);
  }
  InvalidateWhole();
}

void QVQuoteWnd::SetGroup(std::shared_ptr<Group> group) {
  QVBaseWnd::SetGroup(group);
  // The embedded window follows whatever group the base class now holds; when there is none, it is
  // not told.
  if (auto* ts = dynamic_cast<QVTimeAndSalesWnd*>(embeddedTimeAndSales); ts && GetGroup()) ts->FollowGroup(GetGroup());
}

void QVQuoteWnd::PlaceEmbeddedTimeAndSales(int width) {
  if (!embeddedTimeAndSales) return;
  CWnd* w = embeddedTimeAndSales->GetCWnd();
  // The embedded object can exist before its window does; placing it then waits for a later pass.
  if (!w || !w->GetSafeHwnd()) return;
  QVConfigMMBoxes* mmb = Boxes();
  // A level 1 window keeps 6 pixels free to the right of the 85-pixel child; in other kinds it
  // touches the edge. A client height of 300, a top of 55 and a gap of 4 give a height of 241.
  const int x = windowKind == kKindLevel1 ? width - 91 : width - 85;
  const int bottomGap = windowKind == kKindLevel1 ? 4 : (mmb && mmb->MMB_Q2HiliteActive.value ? Px(4) : 0);
  w->SetWindowPos(static_cast<const CWnd*>(nullptr), x, geo_.lineAreaRect.top, 85, clientHeight - bottomGap - geo_.lineAreaRect.top,
                  SWP_NOZORDER | SWP_SHOWWINDOW);
}

void QVQuoteWnd::PlaceSymbolBox() {
  if (windowKind != kKindMontage || !symbolBox) return;
  QVConfigMMBoxes* mmb = Boxes();
  // The box shows the "Q2L1SYMBOL" font in its colour; its list takes the same in bold. The
  // box's colours reach its edit too: the edit keeps the colours it was restyled with.
  if (Config()) {
    const auto& fonts = Config()->QuoteSettings().fonts;
    if (auto it = fonts.find("Q2L1SYMBOL"); it != fonts.end()) {
      const nbui::controls::FontSpec spec = nbui::controls::ParseFontSpec(it->second);
      const int px = DpiPoints::ToPixels(spec.pointSize);
      symbolBox->SetTextColor(spec.colour);
      ColourMontageSymbolEdit();
      symbolBox->SetFont(nbui::controls::GetFont(spec.face, px, spec.bold, spec.italic, spec.underline),
                         nbui::controls::GetFont(spec.face, px, true, spec.italic, spec.underline));
    }
  }
  const SIZE text = TextSize("BAC.WS.A", look_.Fonts().l1SymbolFont);
  // Two points right of the tick badge, which ends at 19 or 23 points. Both move by the same 4
  // points with the highlight frame, so change them together.
  const int left = Px(mmb && mmb->MMB_Q2HiliteActive.value ? 25 : 21);
  geo_.symbolBoxRect = RECT{left, Px(2), left + text.cx + Px(10), Px(2) + text.cy};
  symbolBox->SetPlacement(geo_.symbolBoxRect);
}

void QVQuoteWnd::OnSizeChanged(UINT type, int cx, int cy) {
  // The montage's symbol edit is hidden as soon as the size changes, since the relayout that moves
  // the symbol box is queued for later.
  if (windowKind != kKindLevel1 && GetSafeHwnd())
    if (CWnd* edit = GetDlgItem(kSymbolEditId)) edit->ShowWindow(SW_HIDE);
  // Both comparisons need the old size, so they come before the new one is stored.
  const bool widthMoved = cx != clientWidth;
  const bool taller = cy > clientHeight;
  clientWidth = cx;
  clientHeight = cy;
  if (windowKind == kKindLevel1) {
    // The horizontal pass depends on the width alone and is skipped when that is unchanged; the
    // line count depends on the height, so the header pass runs each time.
    if (widthMoved) LayoutWindow(cx);
    LayoutHeader();
    PlaceEmbeddedTimeAndSales(cx);
    return;
  }
  // Kept for the queued pass, which normalizes the column percentages by it and then clears it.
  if (widthMoved) widthChanged = true;
  RECT r{0, 0, cx, cy};
  if (GetSafeHwnd()) GetWindowRect(&r);
  // Compares the outer window rectangle, or the client size before the window exists, and queues a
  // relayout when it exceeds the reference in both directions.
  if (r.right - r.left > referenceSize.cx && r.bottom - r.top > referenceSize.cy) TriggerChangeQ2Layout();
  // A taller window: empty lines at the bottom of the prints list, up to its line count.
  if (PrintsListBox* list = taller ? prints_.List() : nullptr; list && list->GetSafeHwnd())
    while (list->GetCount() < prints_.LineCount())
      if (!list->AddPrint(Trade{}, list->GetCount(), 0, prints_.LineCount())) break;
}

void QVQuoteWnd::OnMoved() {
  QVQuoteWnd* before = PreviousActiveQuoteWindow();
  QVQuoteWnd* last = LastActiveQuoteWindow();
  // Both may be the same window; the queued flag then makes the second call do nothing. The
  // history is forgotten afterwards, so further moves do not lay those windows out again.
  if (before) before->TriggerChangeQ2Layout();
  if (last) last->TriggerChangeQ2Layout();
  ForgetActiveHistory();
}

}  // namespace nbui::quote
