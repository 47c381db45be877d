#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Business/orders/Order.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/Canvas.h"
#include "ui/quote/QuoteWndGeometry.h"
#include "ui/quote/QuoteWndLook.h"
#include "ui/quote/QuoteWndPaint.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nborders::Order;
using nborders::OrderArgs;

using plat::RECT;
namespace QuotePaint = nbui::quote::QuotePaint;
using nbui::quote::Level2Column;
using nbui::quote::Level2Line;
using nbui::quote::QuoteLevel1Fields;
using namespace QuotePaint;

namespace {

Level2Line Line(const char* mm, double price, int size, bool bid, COLORREF fill) {
  Level2Line l;
  l.marketMaker = mm;
  l.price = price;
  l.size = size;
  l.bidEntry = bid;
  l.tierColor = fill;
  l.tierText = RGB(1, 2, 3);
  return l;
}

std::shared_ptr<Order> BuyAt(double price, const char* venue = "ARCA") {
  OrderArgs args;
  args.symbol = "MSFT";
  args.side = 'B';
  args.price = price;
  args.shares = 300;
  args.orderType = "Limit";
  args.market = venue;
  args.contra = venue;
  return std::make_shared<Order>(args);
}

uint32_t Pixel(nbui::draw::Canvas& canvas, int x, int y) { return canvas.GetView().At(x, y) & 0xFFFFFF; }

// A montage book of 200 x 200 pixels: bid side 0..100, ask side 100..200, lines from y 40.
struct BookFixture : ::testing::Test {
  BookGeometry g;
  BookColumns c;
  BookSettings s;
  BookFonts f;
  BookInput in;
  BookState state;
  std::array<std::vector<int>, 2> kinds;
  std::array<std::vector<std::shared_ptr<Order>>, 2> orders;
  std::vector<Level2Line> bids, asks;
  nbui::draw::TextFont font{"Arial", 9};

  void SetUp() override {
    g.client = RECT{0, 0, 200, 200};
    g.bookRect = RECT{0, 40, 200, 200};
    g.levelOneRect = RECT{0, 0, 200, 25};
    g.sideRect[0] = RECT{0, 40, 100, 200};
    g.sideRect[1] = RECT{100, 40, 200, 200};
    g.lineSpan[0][0] = 0;
    g.lineSpan[0][1] = 100;
    g.lineSpan[1][0] = 100;
    g.lineSpan[1][1] = 200;
    g.lineOrigin = g.lineIndexTop = 40;
    g.lineHeight = 10;
    g.linesPerSide = 16;
    c.columns = {Level2Column{1, 40}, Level2Column{2, 35}, Level2Column{3, 25}, Level2Column{0, 0}};
    c.mirrored = {Level2Column{3, 25}, Level2Column{2, 35}, Level2Column{1, 40}, Level2Column{0, 0}};
    c.widths = {40, 35, 25};
    c.shown = {true, true, true, false};
    c.isLast[0][2] = true;  // size ends the bid row
    c.isLast[1][0] = true;  // the market maker ends the mirrored ask row
    f.data = f.underlined = f.small = &font;
    state.rowKinds = &kinds;
    state.rowOrders = &orders;
    in.lines[0] = &bids;
    in.lines[1] = &asks;
    in.symbol = "MSFT";
  }

  void Paint(nbui::draw::Canvas& canvas) { PaintBook(canvas, g.client, in, s, g, c, f, state); }
};

}  // namespace

TEST(QuoteLevel1Fields, ValueTextsAndColours) {
  Level1Figures q;
  q.listingMarket = "N";
  q.tierSize = 250;
  q.netChange = 0.25;
  q.prevClose = 50;
  q.open = 49;
  q.sharesOutstanding = 1234567;
  q.dividendAmount = 0.5;
  q.dividendsPerYear = 4;
  EXPECT_EQ(Level1FieldText(1, q, 2, true).text, "NY2.50");
  const auto pct = Level1FieldText(8, q, 2, true);
  EXPECT_EQ(pct.text, "+0.50%");
  EXPECT_EQ(pct.colour, TextColour::kUp);
  EXPECT_EQ(Level1FieldText(8, q, 2, false).colour, TextColour::kData);
  EXPECT_EQ(Level1FieldText(7, q, 4, true).text, "+0.2500");
  EXPECT_EQ(Level1FieldText(30, q, 2, true).text, " ");  // no imbalance
  q.infoImbalance = {5000, 2000};
  q.refPrice = 50.125;
  EXPECT_EQ(Level1FieldText(30, q, 4, true).text, "50.1250");
  EXPECT_EQ(Level1FieldText(23, q, 2, true).text, "3,000");
  EXPECT_EQ(Level1FieldText(23, q, 2, true).colour, TextColour::kUp);
  EXPECT_EQ(Level1FieldText(29, q, 2, true).text, "2,000");
  EXPECT_EQ(Level1FieldText(40, q, 2, true).text, "61.7M");  // 1,234,567 x 50
  EXPECT_EQ(Level1FieldText(39, q, 2, true).text, "1.23M");
  EXPECT_EQ(Level1FieldText(44, q, 2, true).text, "4.00%");
  q.prevClose = 0;
  EXPECT_EQ(Level1FieldText(44, q, 2, true).text, "0.00%");  // no base: 0, not a division by zero
  EXPECT_EQ(Level1FieldText(99, q, 2, true).text, "N/A");
  q.volume = 1234567;
  EXPECT_EQ(Level1FieldText(10, q, 2, true).text, "1,234.6");
  q.last = std::numeric_limits<double>::infinity();
  EXPECT_EQ(Level1FieldText(4, q, 2, true).text, "inf");
}

TEST(QuoteLevel1Fields, ShortCounts) {
  EXPECT_EQ(ShortCount(10000), "10000");
  EXPECT_EQ(ShortCount(12345), "12.3K");
  EXPECT_EQ(ShortCount(1234567), "1.23M");
  EXPECT_EQ(ShortCount(250e9), "250B");
  EXPECT_EQ(ShortCount(5e18), "5.00E");
}

TEST(QuoteBadges, MarginBorrowAndOrder) {
  EXPECT_EQ(MarginText(30, 50, false, false, false, false), "30%|50%");
  EXPECT_EQ(MarginText(25, 25, true, true, false, false), "");
  EXPECT_EQ(MarginText(25, 25, true, true, true, false), "25%");
  EXPECT_EQ(MarginText(33.125, 0, false, true, false, false), "33.125%");
  EXPECT_EQ(BorrowLetter(0, false), "");
  EXPECT_EQ(BorrowLetter(0, true), "E");
  EXPECT_EQ(BorrowLetter(2, false), "T");
  EXPECT_EQ(BorrowLetter(7, true), "");

  BadgeInputs in;
  in.marginText = "30%";
  in.marginsDefault = true;
  in.borrowLetter = "L";
  in.closeoutMode = true;
  in.downColor = 1;
  in.haltedColor = 2;
  int r = 0;
  const auto badges = LayOutBadges(in, 400, 40, 12, [](const std::string& t) { return 7 * static_cast<int>(t.size()); }, r);
  ASSERT_EQ(badges.size(), 3u);
  EXPECT_EQ(badges[0].text, "30%");
  EXPECT_EQ(badges[0].colour, 2u);  // default margins: the halted colour
  EXPECT_EQ(badges[1].text, "L");
  EXPECT_EQ(badges[2].text, "C");
  // Right to left without overlap, all inside the right edge.
  for (size_t i = 1; i < badges.size(); ++i) EXPECT_LT(badges[i].back.right, badges[i - 1].back.left);
  EXPECT_LT(badges[0].back.right, 400);
  EXPECT_GT(r, 400 - badges[2].back.left);
  // In the night session the margin badge is wider by half the text height, and shaded.
  in.nightSession = true;
  const auto night = LayOutBadges(in, 400, 40, 12, [](const std::string& t) { return 7 * static_cast<int>(t.size()); }, r);
  EXPECT_EQ(night[0].back.right - night[0].back.left, badges[0].back.right - badges[0].back.left + 6);
  EXPECT_TRUE(night[0].nightShade);
  EXPECT_FALSE(night[1].nightShade);
  // Its moon takes the added width at the right of the text, which keeps clear of it.
  EXPECT_EQ(night[0].moon.right - night[0].moon.left, 6);
  EXPECT_EQ(night[0].text_rect.right, night[0].moon.left);
  EXPECT_EQ(night[0].text_rect.right - night[0].text_rect.left, badges[0].text_rect.right - badges[0].text_rect.left);
  EXPECT_EQ(night[1].moon.right - night[1].moon.left, 0);
}

TEST(QuoteCloseoutGuard, OffWithoutPositionsWhenTheRightIsSet) {
  // The safety rule: a paint of an account without positions switches closeout mode off.
  EXPECT_FALSE(CloseoutModeAfterPaint(true, false, true));
  EXPECT_TRUE(CloseoutModeAfterPaint(true, true, true));
  EXPECT_TRUE(CloseoutModeAfterPaint(true, false, false));
  EXPECT_FALSE(CloseoutModeAfterPaint(false, true, true));
}

TEST_F(BookFixture, TiersPendingLinesAndRowLists) {
  bids = {Line("ARCA", 10.00, 5, true, RGB(0, 200, 0)), Line("NSDQ", 9.95, 3, true, RGB(0, 200, 0)),
          Line("EDGX", 9.80, 2, true, RGB(200, 0, 0)), Line("BATS", 9.70, 1, true, RGB(0, 0, 200))};
  asks = {Line("ARCA", 10.05, 4, false, RGB(0, 200, 0))};
  s.showOwnOrders = true;
  in.openOrders = {BuyAt(9.90), BuyAt(9.50)};
  in.openOrderCount = 2;
  nbui::draw::Canvas canvas(g.client);
  Paint(canvas);
  // The 9.90 buy sits between 9.95 and 9.80; the 9.50 one after the last line.
  EXPECT_EQ(kinds[0], (std::vector<int>{1, 1, 0, 1, 1, 0}));
  EXPECT_EQ(orders[0][2], in.openOrders[0]);
  EXPECT_EQ(orders[0][5], in.openOrders[1]);
  EXPECT_EQ(kinds[1], (std::vector<int>{1}));
  // Tier fills: the EDGX line moved one line down (row 3 at y 70..80).
  EXPECT_EQ(Pixel(canvas, 2, 75), GraphicsUnits::ToArgb(RGB(200, 0, 0)) & 0xFFFFFF);
  EXPECT_EQ(state.sideBack[0], RGB(0, 0, 200));
  EXPECT_EQ(state.lastRowRect[0].top, 40 + 6 * 10);
}

TEST_F(BookFixture, PriceDifferenceLinesAndMirroredColumns) {
  bids = {Line("A", 10.00, 1, true, RGB(9, 9, 9)), Line("B", 9.95, 1, true, RGB(9, 9, 9)),
          Line("C", 9.80, 1, true, RGB(9, 9, 9)), Line("D", 9.70, 1, true, RGB(9, 9, 9))};
  asks = {Line("E", 10.05, 1, false, RGB(9, 9, 9))};
  s.priceDifferential = 0.10;
  s.priceDiffLineColor = RGB(255, 0, 255);
  s.columnMirror = true;
  const uint32_t magenta = GraphicsUnits::ToArgb(RGB(255, 0, 255)) & 0xFFFFFF;
  {
    nbui::draw::Canvas canvas(g.client);
    Paint(canvas);
    EXPECT_NE(Pixel(canvas, 2, 50), magenta);  // above 9.95
    EXPECT_EQ(Pixel(canvas, 2, 60), magenta);  // above 9.80
    EXPECT_NE(Pixel(canvas, 2, 70), magenta);  // above 9.70: only the first gap
  }
  // Mirrored: the ask side's first slot is the size column, its last the market maker.
  EXPECT_EQ(state.columnCells[1].left, 100);
  EXPECT_EQ(state.columnCells[1].right - state.columnCells[1].left, 25);
  EXPECT_EQ(state.columnCells[5].right, 200 + std::max(1, g.onePoint));
  s.multiDiffLines = true;
  nbui::draw::Canvas canvas(g.client);
  Paint(canvas);
  EXPECT_EQ(Pixel(canvas, 2, 70), magenta);
  // Without column names every divider hit area is zero.
  for (const auto& side : state.dividerHits)
    for (const auto& hit : side) EXPECT_TRUE(hit.left == 0 && hit.right == 0 && hit.top == 0 && hit.bottom == 0);
}

TEST_F(BookFixture, HighlightAndOwnOrderColours) {
  std::map<std::string, uint32_t> stored{{"<ALL>-ARCA", 2}, {"MSFT-EDGX", 300}, {"MSFT-NYS", 0}};
  s.hilite = [&](const std::string& key, uint32_t& v) {
    auto it = stored.find(key);
    if (it == stored.end()) return false;
    v = it->second;
    return true;
  };
  s.palette = {RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3)};
  EXPECT_EQ(LineTextColour(Line("ARCA", 10, 1, true, 0), true, in, s), RGB(3, 3, 3));
  EXPECT_EQ(LineTextColour(Line("EDGX", 10, 1, true, 0), true, in, s), 300u);  // beyond the palette: the value
  EXPECT_EQ(LineTextColour(Line("NYS X", 10, 1, true, 0), true, in, s), RGB(1, 1, 1));  // cut to three
  EXPECT_EQ(LineTextColour(Line("BATS", 10, 1, true, 0), true, in, s), RGB(1, 2, 3));   // the tier's text
  // An own buy at the line's price and venue wins over the highlight.
  s.hiliteOwnOrder = true;
  s.hiliteOwnOrderColor = RGB(7, 7, 7);
  in.openOrders = {BuyAt(10.0, "ARCA")};
  in.openOrderCount = 1;
  EXPECT_EQ(LineTextColour(Line("ARCA", 10, 1, true, 0), true, in, s), RGB(7, 7, 7));
  EXPECT_EQ(LineTextColour(Line("ARCA", 10, 1, false, 0), false, in, s), RGB(3, 3, 3));
}

// The level 1 grid's and the prints' fonts of the font table are as high as their font texts
// give them: points of 1/72 inch, a size below 9 points 10 % larger (at 96 DPI a 7-point
// caption 10 px, not 7). The symbol, position and level 2 fonts keep the heights the layout
// is made on.
TEST(QuoteFontTable, LevelOneAndPrintsFontsAreAsHighAsTheirPointSizesGive) {
  const struct {
    const char* name;
    const char* text;
    int height;
  } cases[] = {
      {"Q2L1HDG", "Arial,7,N,N,N,0", 10},   {"Q2L1DATA", "Arial,8,B,N,N,0", 12},
      {"Q2L2DATA", "Arial,9,N,N,N,0", 9},   {"Q2L1POS", "Arial,12,B,N,N,0", 12},
      {"Q2L1SYMBOL", "Arial,18,B,N,N,0", 18}, {"Q2L2PRINTS", "Arial,11,N,N,N,16777215", 15},
  };
  ASSERT_EQ(nbrt::GetScreenDpi(), 96);
  std::map<std::string, std::string> table;
  for (const auto& c : cases) table[c.name] = c.text;
  WindowLook look;
  look.TakeFontTable(table, false);
  const WindowFonts& f = look.Fonts();
  const std::map<std::string, const nbui::draw::TextFont*> drawn{{"Q2L1HDG", &f.l1HeadingFont},
                                                                {"Q2L1DATA", &f.l1DataFont},
                                                                {"Q2L2DATA", &f.l2DataFont},
                                                                {"Q2L1POS", &f.positionFont},
                                                                {"Q2L1SYMBOL", &f.l1SymbolFont},
                                                                {"Q2L2PRINTS", &f.printsFont}};
  for (const auto& c : cases) EXPECT_EQ(drawn.at(c.name)->height, c.height) << c.name << " " << c.text;
  // The built-in fonts before any table: the default texts' heights.
  WindowLook fresh;
  EXPECT_EQ(fresh.Fonts().l1HeadingFont.height, 10);
  EXPECT_EQ(fresh.Fonts().l1DataFont.height, 12);
  EXPECT_EQ(fresh.Fonts().printsFont.height, 12) << "Arial 8";
}
