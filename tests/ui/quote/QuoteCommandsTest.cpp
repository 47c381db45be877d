/*
 * Checks the quote window's command and mouse rules as plain functions: values go in, a result
 * comes out, and no window is made. The command half turns menu ids and typed text into tier
 * sizes, builds and opens news addresses and picks the order to cancel. The mouse half turns
 * pixels into rows, dividers and drag limits, and page steps into a first line. The one shared
 * state is the list of opened addresses, filled while the recording opener is installed, so that
 * test clears the list first and removes the opener afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Business/orders/Order.h"
#include "platform/gui/Shell.h"
#include "ui/quote/QuoteWndCommands.h"
#include "ui/quote/QuoteWndMouse.h"

using nborders::Order;
using nborders::OrderArgs;

using plat::POINT;
using plat::RECT;
namespace QuoteCommands = nbui::quote::QuoteCommands;
namespace QuoteMouse = nbui::quote::QuoteMouse;
namespace {

// The second price matters for stop limits, which are compared at it; plain limit orders leave it
// 0.
std::shared_ptr<Order> MakeOrder(char side, double price, std::string type = "Limit", double second = 0) {
  OrderArgs args;
  args.symbol = "MSFT";
  args.side = side;
  args.price = price;
  args.shares = 100;
  args.orderType = std::move(type);
  args.secondaryPrice = second;
  return std::make_shared<Order>(args);
}

// RecordOpen is a plain function without captures, so its record lives at namespace scope.
std::vector<std::string> g_opened;
bool RecordOpen(const std::string& address) {
  g_opened.push_back(address);
  return true;
}

}  // namespace

// Relative ids give a signed step and absolute ids a size, and each function answers an id of the
// other family with no value. 300 - 1000 would be -700, so the step is cut off at 0.
TEST(QuoteTierCommands, RelativeAndAbsoluteSizes) {
  // Tier-1000 on 300 stops at 0; the aliases of +/-100 and +/-1000 agree.
  EXPECT_EQ(QuoteCommands::ApplyTierDelta(300, *QuoteCommands::RelativeTierDelta(30572)), 0);
  EXPECT_EQ(QuoteCommands::RelativeTierDelta(30188), -1000);
  EXPECT_EQ(QuoteCommands::RelativeTierDelta(30339), 100);
  EXPECT_EQ(QuoteCommands::RelativeTierDelta(31652), 10000);
  EXPECT_EQ(QuoteCommands::ApplyTierDelta(300, 5), 305);
  EXPECT_EQ(QuoteCommands::AbsoluteTierSize(31567), 300);
  EXPECT_EQ(QuoteCommands::AbsoluteTierSize(31641), -1);
  EXPECT_FALSE(QuoteCommands::RelativeTierDelta(31567));
  EXPECT_FALSE(QuoteCommands::AbsoluteTierSize(30576));
}

TEST(QuoteTierCommands, TierBoxTextAndCellText) {
  // Three outcomes must stay apart: "00" gives -1, for which the window removes the stored size,
  // "0" is a real size of zero, and an empty box gives no value. Otherwise leading blanks are
  // skipped and reading stops at the first non-digit, so "abc" reads as 0.
  EXPECT_EQ(QuoteCommands::ReadTierBoxText("00"), -1);
  EXPECT_FALSE(QuoteCommands::ReadTierBoxText(""));
  EXPECT_EQ(QuoteCommands::ReadTierBoxText("0"), 0);
  EXPECT_EQ(QuoteCommands::ReadTierBoxText("  512x9"), 512);
  EXPECT_EQ(QuoteCommands::ReadTierBoxText("abc"), 0);

  // The size is shown in hundreds, with two decimals unless it is whole: 205 becomes 2.05 and 500
  // becomes 5. A market outside the four known letters, such as "X" or "NN", adds no prefix.
  struct Case {
    const char* market;
    int size;
    const char* text;
  } cases[] = {{"N", 250, "NY2.50"}, {"Q", 500, "N5"}, {"A", 205, "AM2.05"}, {"S", 100, "SM1"},
               {"X", 150, "1.50"},   {"NN", 200, "2"}, {"", 0, "0"}};
  for (const auto& c : cases) EXPECT_EQ(QuoteCommands::TierCellText(c.market, c.size), c.text) << c.market << c.size;
}

TEST(QuoteNewsAddress, TemplatesSubstitutePlainTextAndEncodeTheSymbol) {
  using QuoteCommands::BuildNewsAddress;
  EXPECT_EQ(BuildNewsAddress("https://news.example/q?s=%s&l=en", "MSFT"), "https://news.example/q?s=MSFT&l=en");
  // One %s is replaced and a second stays as text. Without any %s, the address ending in "=" gets
  // the symbol appended, while the front page address stays as it is.
  EXPECT_EQ(BuildNewsAddress("https://news.example/%s/%s", "IBM"), "https://news.example/IBM/%s");
  EXPECT_EQ(BuildNewsAddress("https://news.example/q?s=", "BRK.B"), "https://news.example/q?s=BRK.B");
  EXPECT_EQ(BuildNewsAddress("https://news.example/front", "MSFT"), "https://news.example/front");
  EXPECT_EQ(BuildNewsAddress("", "MSFT"), "");
  // A symbol is data: format directives and address syntax in it are encoded, not obeyed.
  EXPECT_EQ(BuildNewsAddress("https://news.example/q?s=%s", "%n%s&x=1"), "https://news.example/q?s=%25n%25s%26x%3D1");
}

TEST(QuoteNewsAddress, OnlyWebAddressesOpen) {
  plat::SetAddressOpener(&RecordOpen);
  g_opened.clear();
  std::vector<std::string> lines;
  const auto post = [&](const std::string& line) { lines.push_back(line); };
  EXPECT_EQ(QuoteCommands::OpenWebAddress("https://news.example/q?s=MSFT", post), QuoteCommands::OpenResult::kOpened);
  EXPECT_EQ(QuoteCommands::OpenWebAddress("HTTP://news.example/", post), QuoteCommands::OpenResult::kOpened);
  EXPECT_EQ(QuoteCommands::OpenWebAddress("file:///etc/passwd", post), QuoteCommands::OpenResult::kRefused);
  EXPECT_EQ(QuoteCommands::OpenWebAddress("/usr/bin/xterm", post), QuoteCommands::OpenResult::kRefused);
  EXPECT_EQ(QuoteCommands::OpenWebAddress("", post), QuoteCommands::OpenResult::kNothing);
  // The opener is removed before the checks, so a failing ASSERT cannot leave it installed for
  // later tests. Two lines are expected for the two refusals; the empty address posts none.
  plat::SetAddressOpener(nullptr);
  EXPECT_EQ(g_opened, (std::vector<std::string>{"https://news.example/q?s=MSFT", "HTTP://news.example/"}));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("file:///etc/passwd"), std::string::npos);
}

TEST(QuoteCancelPick, HighestBidAndLowestOfferFirstInMapOrder) {
  const auto b1 = MakeOrder('B', 10.00), b2 = MakeOrder('B', 10.05), b3 = MakeOrder('C', 10.05);
  const auto s1 = MakeOrder('S', 10.20), s2 = MakeOrder('T', 10.10), stop = MakeOrder('S', 9.0, "Stop Limit", 10.30);
  const std::vector<std::shared_ptr<Order>> orders{b1, s1, b2, s2, b3, stop};
  // b2 and b3 tie at 10.05 and the earlier one wins. On the sell side the stop's own price of 9.0
  // would be the lowest, but it counts as 10.30, so s2 at 10.10 is picked.
  EXPECT_EQ(QuoteCommands::PickOrderToCancel(orders, true), b2);
  EXPECT_EQ(QuoteCommands::PickOrderToCancel(orders, false), s2);
  // A stop limit is compared at its second price.
  EXPECT_EQ(QuoteCommands::PickOrderToCancel({stop, s1}, false), s1);
  EXPECT_EQ(QuoteCommands::PickOrderToCancel({s1}, true), nullptr);
}

TEST(QuoteClicks, RowsMapToLinesAndOrders) {
  const std::vector<int> kinds{1, 0, 1, 1};  // line 0, an order, lines 1 and 2
  auto hit = QuoteMouse::HitRow(kinds, 0);
  EXPECT_TRUE(hit.isLine);
  EXPECT_EQ(hit.lineIndex, 0);
  EXPECT_TRUE(QuoteMouse::HitRow(kinds, 1).isOrder);
  EXPECT_EQ(QuoteMouse::HitRow(kinds, 2).lineIndex, 1);
  // Below the last drawn row: the line after the drawn ones.
  hit = QuoteMouse::HitRow(kinds, 6);
  EXPECT_TRUE(hit.isLine);
  EXPECT_EQ(hit.lineIndex, 3);
  EXPECT_FALSE(QuoteMouse::HitRow(kinds, -1).isLine);
  // (53 - 20) / 11 is exactly 3: a row's first pixel already belongs to it.
  EXPECT_EQ(QuoteMouse::RowAt(53, 20, 11), 3);

  // The cancel box: the first lineHeight pixels of the window (bid), strictly inside on the ask side.
  EXPECT_TRUE(QuoteMouse::InCancelBox(true, 10, 11, 200));
  EXPECT_FALSE(QuoteMouse::InCancelBox(true, 11, 11, 200));
  EXPECT_FALSE(QuoteMouse::InCancelBox(false, 200, 11, 200));
  EXPECT_TRUE(QuoteMouse::InCancelBox(false, 205, 11, 200));
  EXPECT_FALSE(QuoteMouse::InCancelBox(false, 211, 11, 200));
}

TEST(QuoteClicks, DividerDragIsClampedAndSavedAsFourPercents) {
  const RECT side{0, 50, 200, 300}, slot1{60, 60, 130, 71};
  // Each divider stops 4 pixels inside its neighbours' outer edges: the first runs from 0 + 4 to
  // 130 - 4, the second from 60 + 4 to 200 - 4. Neighbouring columns are two cells apart, hence
  // cells 0 and 2.
  auto range = QuoteMouse::DividerDragRange(side, 0, slot1);
  EXPECT_EQ(range.minX, 4);
  EXPECT_EQ(range.maxX, 126);
  EXPECT_EQ(range.leftCell, 0);
  EXPECT_EQ(range.rightCell, 2);
  range = QuoteMouse::DividerDragRange(side, 1, slot1);
  EXPECT_EQ(range.minX, 64);
  EXPECT_EQ(range.maxX, 196);
  EXPECT_EQ(QuoteMouse::ClampDragX(500, range.minX, range.maxX), 196);
  EXPECT_EQ(QuoteMouse::ClampDragX(-5, range.minX, range.maxX), 64);
  const int percents[4] = {40, 35, 25, 0};
  EXPECT_EQ(QuoteMouse::ColumnPercentsText(percents), "CPCT:40:35:25:0:");

  RECT hits[2][4]{};
  hits[1][1] = RECT{99, 40, 102, 52};  // the ask side's price divider
  // Dividers are numbered across both sides, two to a side: side 1, divider 1 gives 1 * 2 + 1 = 3.
  // At y 60 the point is below the rectangle's bottom of 52.
  EXPECT_EQ(QuoteMouse::DividerAt(hits, POINT{100, 45}), 3);
  EXPECT_EQ(QuoteMouse::DividerAt(hits, POINT{100, 60}), -1);
}

TEST(QuotePageScroll, FirstLineStaysWithinTheBook) {
  const int listed[2] = {25, 8};
  // Down from 0 with 10 lines: the bid side reaches line 10.
  EXPECT_EQ(QuoteMouse::FirstLineFor(10, true, true, listed, 0, 10), 10);
  // Down when neither side has lines past the page keeps firstLine.
  const int few[2] = {8, 9};
  EXPECT_EQ(QuoteMouse::FirstLineFor(10, true, true, few, 0, 10), 0);
  // Up from 3 with 10 lines goes to 0; no book gives 0.
  EXPECT_EQ(QuoteMouse::FirstLineFor(3 - 10, false, true, listed, 3, 10), 0);
  EXPECT_EQ(QuoteMouse::FirstLineFor(10, true, false, listed, 0, 10), 0);
  // Up past the end of a side: its count less a page.
  const int shortBook[2] = {14, 3};
  // The longer side sets the limit: 14 lines less a page of 10 leaves 4, though 20 was asked for.
  EXPECT_EQ(QuoteMouse::FirstLineFor(20, false, true, shortBook, 30, 10), 4);
}
