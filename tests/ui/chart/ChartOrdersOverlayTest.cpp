// The orders overlay: which orders are shown by the show switches and the view's time, picks
// by price with the fill nearest the pick labelled, and the lines drawn: filled and cancelled
// orders over their life, working ones from the pane's left with their entry marker, the
// selected one opaque and wider, a dragged selection's moved copy, dotted strokes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "Business/accounts/Position.h"
#include "Business/orders/SymData.h"
#include "runtime/AppRuntime.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/ui/chart/PricePaneFixture.h"
#include "ui/chart/ChartOrders.h"
#include "ui/draw/BitsView.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"

using nbui::draw::AlphaBlendARGB;
using nbui::draw::BitsView;
using nbui::draw::InterpolateColor;
using nbui::draw::ToPremultipliedARGB;

using nbrt::Strand;
using nbui::chart::ChartColours;
using nbui::chart::ChartExecution;
using nbui::chart::ChartLayout;
using nbui::chart::ChartOrder;
using nbui::chart::ExecutionMarker;
using nbui::chart::ExecutionsPlotLayer;
using nbui::chart::MouseLoc;
using nbui::chart::NBAChartDraw;
using nbui::chart::OffDrawParamPaneRange;
using nbui::chart::OrderLegendEntry;
using nbui::chart::OrderPicks;
using nbui::chart::OrdersLegend;
using nbui::chart::OrdersPlotLayer;
using nbui::chart::OrdersPlotParam;
using nbui::chart::OrdersView;
using nbui::chart::PickByPrice;
using nbui::chart::PositionInBand;
using nbui::chart::PositionSnapshot;
using nbui::chart::ShownOrders;

namespace HistChartMessages = nbcharts::HistChartMessages;

namespace chartordersoverlaytest {

using HistChartMessages::ChartPoint;
using HistChartMessages::MsgHistChart;

using chartpanefixture::Bar;
using chartpanefixture::kMinute;
std::shared_ptr<const ChartLayout> Layout() { return chartpanefixture::PriceLayout(); }

ChartOrder Record(int number, double price, int created, int ended, int active, int executed, bool cancelled,
                  std::vector<int> fills = {}) {
  ChartOrder o;
  o.orderNumber = number;
  o.price = price;
  o.created = Bar(created);
  o.ended = ended < 0 ? 0 : Bar(ended);
  o.shares = 100;
  o.activeShares = active;
  o.executedShares = executed;
  o.cancelled = cancelled;
  o.side = 'B';
  o.buy = true;
  for (int f : fills) o.executions.push_back(ChartExecution{Bar(f), -1.0, price, 100 / static_cast<int>(fills.size()), true, false});
  return o;
}

std::vector<int> Numbers(const std::vector<ChartOrder>& orders) {
  std::vector<int> out;
  for (const ChartOrder& o : orders) out.push_back(o.orderNumber);
  return out;
}

TEST(ChartOrdersOverlay, TheShowSwitchesAndTheViewsTimeDecideWhichOrdersAreShown) {
  const std::shared_ptr<const ChartLayout> layout = Layout();
  const int64_t now = Bar(29) + kMinute / 2;
  const OrdersView view = OrdersView::Of(layout->panes[0], 1, now);
  // Live, the view reaches a one-minute bar past now.
  EXPECT_EQ(view.endLimit, now + kMinute);
  ChartOrder tagged = Record(5, 10.2, 3, -1, 100, 0, false);
  tagged.typeText = "LMT[TRX]";
  const std::vector<ChartOrder> orders = {
      Record(1, 10.1, 5, -1, 100, 0, false),       // working
      Record(2, 9.9, 8, 10, 0, 100, false, {10}),  // filled
      Record(3, 10.3, 9, 12, 0, 0, true),          // cancelled
      ChartOrder(Record(4, 9.5, 0, 0, 0, 0, true)), tagged};
  std::vector<ChartOrder> endedBefore = orders;
  endedBefore[3].created = Bar(-20);
  endedBefore[3].ended = Bar(-10);  // ended before the first bar in view
  struct Case {
    bool active, executed, cancelled;
    std::vector<int> shown;
  } cases[] = {
      {false, false, false, {}},
      {true, false, false, {1}},
      {false, true, false, {2}},
      {false, false, true, {3}},
      {true, true, true, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    OrdersPlotParam::Spec spec;
    spec.showActive = c.active;
    spec.showExecuted = c.executed;
    spec.showCancelled = c.cancelled;
    EXPECT_EQ(Numbers(ShownOrders(endedBefore, spec, view, now)), c.shown) << c.active << c.executed << c.cancelled;
  }
  // A working order runs 31 days past now; scrolled back, the view ends at the bar after its
  // last one, so an order entered later is not shown.
  OrdersPlotParam::Spec all;
  all.showActive = all.showExecuted = all.showCancelled = true;
  EXPECT_EQ(ShownOrders(orders, all, view, now).front().ended, now + 26'784'000'000'000);
  // An order stamped a little after the local clock, inside now's bar, is shown.
  ChartOrder ahead = Record(6, 10.1, 29, -1, 100, 0, false);
  ahead.created = now + 10 * 10'000'000;
  EXPECT_EQ(Numbers(ShownOrders({ahead}, all, view, now)), (std::vector<int>{6}));
  OffDrawParamPaneRange back = layout->panes[0];
  back.count = 8;
  const OrdersView earlier = OrdersView::Of(back, 1, now);
  EXPECT_EQ(earlier.endLimit, Bar(8));
  EXPECT_EQ(Numbers(ShownOrders(orders, all, earlier, now)), (std::vector<int>{1, 2, 4}));
}

TEST(ChartOrdersOverlay, APriceBandPicksItsOrdersAndLabelsTheFillNearestItsMiddleTime) {
  const std::vector<ChartOrder> shown = {Record(1, 10.0, 2, 25, 0, 100, false, {3, 8, 20}),
                                         Record(2, 10.02, 2, -1, 100, 0, false),
                                         Record(3, 10.0, 1, 20, 0, 100, false, {7, 11}),
                                         Record(4, 10.5, 1, -1, 100, 0, false)};
  PositionSnapshot position{"IBM", 0, 1003, 100, true};
  position.price = 10.03;
  OrderPicks picks;
  const std::vector<ChartOrder> working = PickByPrice(shown, position, 9.95, Bar(9), 10.05, Bar(9), picks);
  // Only working orders move; every order in the band is picked; the position too.
  EXPECT_EQ(Numbers(working), std::vector<int>{2});
  EXPECT_EQ(picks.orders, (std::set<int32_t>{1, 2, 3}));
  EXPECT_TRUE(picks.position);
  // Bar 8 is nearest bar 9 for the first; 7 and 11 are as near for the third: the earlier wins.
  const std::set<std::pair<int32_t, int64_t>> labelled = {{1, Bar(8)}, {3, Bar(7)}};
  EXPECT_EQ(picks.labelledFills, labelled);
  // A pick elsewhere moves the picks but the labels stay.
  EXPECT_TRUE(PickByPrice(shown, position, 10.4, Bar(20), 10.6, Bar(22), picks).size() == 1);
  EXPECT_EQ(picks.orders, std::set<int32_t>{4});
  EXPECT_FALSE(picks.position);
  EXPECT_EQ(picks.labelledFills, labelled);
  // The shown records take the marks.
  OrdersPlotParam::Spec spec;
  spec.showActive = spec.showExecuted = true;
  const int64_t now = Bar(29);
  const std::vector<ChartOrder> marked = ShownOrders(shown, spec, OrdersView::Of(Layout()->panes[0], 1, now), now, picks);
  ASSERT_EQ(marked.size(), 4u);
  EXPECT_TRUE(marked[3].picked);
  EXPECT_FALSE(marked[0].picked);
  EXPECT_TRUE(marked[0].executions[1].labelled);
  EXPECT_FALSE(marked[0].executions[0].labelled);
}

// The account's position as the chart takes it: 100 shares carried in at 48.00 whose cost
// basis is 50.00 a share stand at their position price, 48.00 (the line, label, picks and
// selection), long or short; the selected position's legend entry and tag give the cost basis.
TEST(ChartOrdersOverlay, TheAccountsPositionStandsAtItsPositionPriceAndItsLegendGivesItsCostBasis) {
  for (int32_t shares : {100, -100}) {
    nbaccounts::Position held(nborders::SymData::Make("IBM", {}, nullptr, {}, 10, 10, 100, {}), nullptr);
    held.shares = shares;
    held.lotCostAmount = nborders::BPAmount::ForSymbol("IBM", 50.0 * shares);
    held.lotAmount = nborders::BPAmount::ForSymbol("IBM", 48.0 * shares);  // the lots at the start-of-day mark
    ASSERT_DOUBLE_EQ(held.GetCostBasis(), 50.0);
    ASSERT_DOUBLE_EQ(held.GetPositionPrice(), 48.0);
    nbui::chart::PositionSnapshot position = nbui::chart::PositionSnapshotOf("IBM", held);
    EXPECT_TRUE(nbui::chart::PositionInBand(position, 47.99, 48.01)) << shares;
    EXPECT_FALSE(nbui::chart::PositionInBand(position, 49.99, 50.01)) << shares;
    EXPECT_FALSE(nbui::chart::PositionInBand(position, 0.47, 0.49)) << shares;
    position.selected = true;
    const std::vector<OrderLegendEntry> legend = OrdersLegend({}, {}, position, OrdersPlotParam::Spec{}, 0);
    ASSERT_EQ(legend.size(), 1u) << shares;
    EXPECT_DOUBLE_EQ(legend[0].value, 50.0) << shares;
  }
}

TEST(ChartOrdersOverlay, ThePositionIsInABandByItsAveragePriceAndTheLegendListsItThenTheSelectedOrders) {
  struct Case {
    int32_t shares;
    double cost, a, b;
    bool in;
  } cases[] = {
      {100, 1003, 10.0, 10.05, true},    // 10.03 a share
      {100, 1003, 10.03, 10.1, true},    // on the band's edge
      {-100, -1003, 10.05, 10.0, true},  // short, the band reversed
      {100, 1003, 10.04, 10.1, false},
      {0, 0, -1, 1, false},              // no shares: no position line
  };
  for (const Case& c : cases) {
    PositionSnapshot p{"IBM", 0, c.cost, c.shares, true};
    p.price = c.shares != 0 ? std::abs(c.cost / c.shares) : 0;
    EXPECT_EQ(PositionInBand(p, c.a, c.b), c.in) << c.shares << c.a;
  }

  OrdersPlotParam::Spec spec;
  spec.partBuyColour = 0x00C0C0;
  spec.sellColour = 0x0000FF;
  ChartOrder sell = Record(2, 10.5, 1, -1, 100, 0, false);
  sell.buy = false;
  sell.side = 'S';
  const std::vector<ChartOrder> shown = {Record(1, 10.0, 2, 25, 0, 100, false, {3}), sell};
  PositionSnapshot position{"IBM", 0, 1003.3, 100, true};
  position.price = 10.033;
  auto round = [](double price, bool down, const std::string&) { return (down ? std::floor(price * 100 + 1e-9) : std::ceil(price * 100 - 1e-9)) / 100; };
  // Unselected position: the orders alone, in the order chosen; a drag moves the working one.
  std::vector<OrderLegendEntry> l = OrdersLegend(shown, {2, 1}, position, spec, 0.2, round);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].text, "10.70");
  EXPECT_EQ(l[0].colour, spec.sellColour);
  EXPECT_EQ(l[1].text, "10.00");  // filled: not moved, in the partial colour
  EXPECT_EQ(l[1].colour, spec.partBuyColour);
  // Selected: the position first, grey, its cost basis down to the step for a long one.
  position.selected = true;
  l = OrdersLegend(shown, {1, 2}, position, spec, 0, round);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].colour, 0x808080u);
  EXPECT_DOUBLE_EQ(l[0].value, 10.03);
  EXPECT_EQ(l[1].colour, spec.partBuyColour);
  EXPECT_EQ(l[2].text, "10.50");
  // The tags' texts are prices as the legend writes them: thousands separated.
  const std::vector<ChartOrder> dear = {Record(3, 1234.5, 1, -1, 100, 0, false), Record(4, 12345.6789, 1, -1, 100, 0, false)};
  l = OrdersLegend(dear, {3, 4}, PositionSnapshot{}, spec, 0, nullptr);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].text, "1,234.50");
  EXPECT_EQ(l[1].text, "12,345.6789");
}

class OrdersLayerTest : public ::testing::Test {
 protected:
  void SetUp() override { rt_test::AttachMain(); }
  // Draws the records over a black pane; returns the pixels.
  std::vector<uint32_t> Draw(const OrdersPlotParam::Spec& spec, std::vector<ChartOrder> shown, std::set<int32_t> selected,
                             const NBAChartDraw* host = nullptr) {
    OrdersPlotLayer layer(layout_, spec, std::move(shown), std::move(selected), PositionSnapshot{}, 1, ChartColours{},
                          host);
    nbui::draw::Canvas canvas(layout_->client);
    canvas.GetView().FillRect(layout_->client, 0xFF000000u);
    layer.Draw(canvas);
    const BitsView v = canvas.GetView();
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < 100; ++y)
      for (int32_t x = 0; x < 300; ++x) out.push_back(v.At(x, y));
    return out;
  }
  static uint32_t At(const std::vector<uint32_t>& p, int32_t x, int32_t y) { return p[static_cast<size_t>(y * 300 + x)]; }
  static uint32_t Over(uint32_t colour, uint32_t alpha) {
    return AlphaBlendARGB(ToPremultipliedARGB(colour, alpha), 0xFF000000u);
  }
  // The rows of column x lit in a colour.
  static std::vector<int32_t> Rows(const std::vector<uint32_t>& p, int32_t x, uint32_t colour) {
    std::vector<int32_t> rows;
    for (int32_t y = 0; y < 100; ++y)
      if (At(p, x, y) == colour) rows.push_back(y);
    return rows;
  }
  std::shared_ptr<const ChartLayout> layout_ = Layout();
};

TEST_F(OrdersLayerTest, FilledAndCancelledOrdersSpanTheirLifeAndWorkingOnesStartAtThePanesLeft) {
  OrdersPlotParam::Spec spec;
  spec.partBuyColour = 0x00C0C0;
  spec.showActive = spec.showExecuted = spec.showCancelled = true;
  // 10.5 is row 25, 10 row 50, 9.5 row 75; bars are 10 pixels, bar i from x 10 i (its middle at 5 + 10 i).
  const std::vector<ChartOrder> shown = {Record(1, 10.5, 10, 40000, 100, 0, false),
                                         Record(2, 10.0, 5, 12, 0, 100, false, {12}),
                                         Record(3, 9.5, 15, 20, 0, 0, true)};
  const std::vector<uint32_t> p = Draw(spec, shown, {});
  const uint32_t buy = Over(spec.buyColour, 240), part = Over(spec.partBuyColour, 240);
  // Working: from the left edge to the right; its entry marker points at bar 10's start (x 100).
  EXPECT_EQ(At(p, 2, 25), buy);
  EXPECT_EQ(At(p, 295, 25), buy);
  EXPECT_NE(At(p, 97, 23), 0xFF000000u);  // the triangle above the line
  EXPECT_EQ(At(p, 90, 23), 0xFF000000u);
  // Filled: in the partial colour from bar 5 to bar 12, its fill marker standing on the line.
  EXPECT_NE(At(p, 45, 50), part);
  EXPECT_EQ(At(p, 55, 50), part);
  EXPECT_EQ(At(p, 115, 50), part);
  EXPECT_NE(At(p, 125, 50), part);
  EXPECT_NE(At(p, 122, 48), 0xFF000000u);  // the marker right of the fill at x 120
  EXPECT_EQ(At(p, 118, 48), 0xFF000000u);
  // Cancelled: bar 15 to bar 20 only.
  EXPECT_EQ(At(p, 155, 75), buy);
  EXPECT_NE(At(p, 205, 75), buy);
  // The width at 96 DPI: 2 x 0.875 = 1.75 pixels gives two rows.
  EXPECT_EQ(Rows(p, 155, buy), (std::vector<int32_t>{24, 25, 74, 75}));

  // Selected: opaque and one step wider (2.625 pixels: three rows).
  const std::vector<uint32_t> s = Draw(spec, {shown[2]}, {3});
  EXPECT_EQ(Rows(s, 155, Over(spec.buyColour, 255)), (std::vector<int32_t>{74, 75, 76}));
  const OrdersPlotLayer layer(layout_, spec, {}, {}, PositionSnapshot{}, 1, ChartColours{});
  EXPECT_DOUBLE_EQ(layer.LineWidth(false), 1.75);
  EXPECT_DOUBLE_EQ(layer.LineWidth(true), 2.625);

  // Dotted: dots every 5 x 1.75 = 8.75 pixels from the start at x 150.
  spec.orderStroke = 1;
  const std::vector<uint32_t> d = Draw(spec, {shown[2]}, {});
  std::vector<int32_t> lit;
  for (int32_t x = 145; x < 205; ++x)
    if (At(d, x, 75) == buy) lit.push_back(x);
  EXPECT_EQ(lit, (std::vector<int32_t>{149, 150, 158, 159, 167, 175, 176, 184, 185, 193, 194}));
}

TEST_F(OrdersLayerTest, ALinesThicknessIsItsWidthWhereverItsPriceFallsAndASelectedLineIsWider) {
  // A price anywhere inside a pixel row: an order line of width 2 (1.75 pixels) is two rows
  // thick, selected (2.625 pixels) three; a position line of width 1 (0.875) one row, two
  // selected. The rows stay about the price's y.
  OrdersPlotParam::Spec spec;
  spec.showActive = spec.showPosition = true;
  spec.positionStroke = 0;  // solid, as the orders' lines
  for (int tenth = 0; tenth < 10; ++tenth) {
    const double y = 50 + tenth / 10.0, price = 10 - (y - 50) * 0.02;  // 0.02 a row
    SCOPED_TRACE(y);
    for (bool selected : {false, true}) {
      SCOPED_TRACE(selected);
      const uint32_t colour = Over(spec.buyColour, selected ? 255 : 240);
      const std::vector<int32_t> order =
          Rows(Draw(spec, {Record(1, price, 10, 40000, 100, 0, false)}, selected ? std::set<int32_t>{1} : std::set<int32_t>{}),
               250, colour);
      PositionSnapshot position;
      position.present = true;
      position.shares = 100;
      position.costAmount = price * 100;
      position.price = price;
      position.selected = selected;
      OrdersPlotLayer layer(layout_, spec, {}, {}, position, 1, ChartColours{});
      nbui::draw::Canvas canvas(layout_->client);
      canvas.GetView().FillRect(layout_->client, 0xFF000000u);
      layer.Draw(canvas);
      std::vector<int32_t> line;
      for (int32_t row = 0; row < 100; ++row)
        if (canvas.GetView().At(250, row) == colour) line.push_back(row);
      for (const auto& [rows, expected] : {std::pair{order, selected ? 3u : 2u}, std::pair{line, selected ? 2u : 1u}}) {
        ASSERT_EQ(rows.size(), expected);
        EXPECT_EQ(rows.back() - rows.front() + 1, static_cast<int32_t>(expected));
        EXPECT_LE(std::abs((rows.front() + rows.back() + 1) / 2.0 - y), 0.5);
      }
    }
  }
}

TEST_F(OrdersLayerTest, DraggingSelectedWorkingOrdersShowsAMovedCopyOfTheirLines) {
  rt_test::ManualPort port;
  NBAChartDraw host(nullptr, Strand::Create(port.Port()));
  OrdersPlotParam::Spec spec;
  spec.partBuyColour = 0x00C0C0;
  spec.showActive = spec.showExecuted = true;
  const std::vector<ChartOrder> shown = {Record(1, 10.5, 10, 40000, 100, 0, false),
                                         Record(2, 10.0, 5, 12, 0, 100, false, {12})};
  MouseLoc press;
  press.x = 150;
  press.y = 25;
  press.flags = MouseLoc::kLeftDown | MouseLoc::kHoverOrders;
  MouseLoc drag = press;
  drag.y = 40;
  drag.flags = MouseLoc::kLeftDown | MouseLoc::kDragging;
  host.SetPressLocation(std::make_shared<const MouseLoc>(press));
  host.SetDragLocation(std::make_shared<const MouseLoc>(drag));
  host.SetMouseLocation(std::make_shared<const MouseLoc>(drag));
  const uint32_t selected = Over(spec.buyColour, 255);
  // Both selected: the working order is drawn again 15 pixels lower; the filled one stays.
  const std::vector<uint32_t> p = Draw(spec, shown, {1, 2}, &host);
  EXPECT_EQ(At(p, 200, 25), selected);
  EXPECT_EQ(At(p, 200, 40), selected);
  EXPECT_EQ(Rows(p, 100, Over(spec.partBuyColour, 255)), (std::vector<int32_t>{49, 50, 51}));
  // Not dragging: no copy.
  host.SetMouseLocation(std::make_shared<const MouseLoc>(press));
  EXPECT_NE(At(Draw(spec, shown, {1, 2}, &host), 200, 40), selected);
}

TEST_F(OrdersLayerTest, FillsAreRoundMarkersOfTheScreensSizeAQuarterUpAndLeftOfTheirTimeAndPrice) {
  // Bars are 10 pixels (bar i from x 10 i); 10 is row 50, 10.5 row 25, 9.5 row 75.
  ChartColours colours;
  colours.background = 0;
  colours.foreground = 0xFFFFFF;
  const uint32_t buy = 0x00FF00, sell = 0x0000FF;
  struct Case {
    int32_t radius;
    double border;
  } sizes[] = {{4, 1.414213562373095}, {6, 2.1213203435596424}};  // 96 and 144 DPI
  for (const Case& c : sizes) {
    SCOPED_TRACE(c.radius);
    // m × m pictures, m = 2c + b rounded up + 1 (11 at 96 DPI), the corner at (x − m/4, y − m/4).
    const int32_t m = 2 * c.radius + static_cast<int32_t>(std::ceil(c.border)) + 1, q = m / 4;
    for (bool frame : {false, true}) {
      const std::vector<ExecutionMarker> fills = {
          {Bar(10), 10.0, 100, 'B', false},                // at (100, 50)
          {Bar(20), 10.5, 100, 'S', false},                // at (200, 25)
          {Bar(5), 10.0 + 0.5 * (50 - c.radius) / 25.0, 100, 'B', false},  // a radius below the top: none
          {Bar(25), 10.0 + 0.5 * (49 - c.radius) / 25.0, 100, 'S', false}, // a pixel further in: one
      };
      ExecutionsPlotLayer layer(layout_, fills, buy, sell, 1, colours, frame, c.radius, c.border);
      nbui::draw::Canvas canvas(layout_->client);
      canvas.GetView().FillRect(layout_->client, 0xFF000000u);
      layer.Draw(canvas);
      const BitsView v = canvas.GetView();
      const int32_t left = 100 - q, top = 50 - q, mid = m / 2;
      // Inside: the side's colour 0.6 over the background; its border towards the foreground.
      EXPECT_EQ(v.At(left + mid, top + mid), Over(InterpolateColor(0.4, colours.background, buy), 240));
      EXPECT_EQ(v.At(200 - q + mid, 25 - q + mid), Over(InterpolateColor(0.4, colours.background, sell), 240));
      const uint32_t edge = Over(InterpolateColor(frame ? 1.0 : 0.2, colours.foreground, buy), 240);
      int bordered = 0;
      for (int32_t x = left; x < left + m; ++x) bordered += v.At(x, top + mid) == edge;
      EXPECT_GE(bordered, 2) << "a border on both sides";
      // Round and m × m from its corner: nothing just outside, nothing in the square's corners.
      for (int32_t d : {-1, m}) {
        EXPECT_EQ(v.At(left + d, top + mid), 0xFF000000u) << d;
        EXPECT_EQ(v.At(left + mid, top + d), 0xFF000000u) << d;
      }
      EXPECT_NE(v.At(left, top + mid), 0xFF000000u);
      EXPECT_NE(v.At(left + m - 1, top + mid), 0xFF000000u);
      EXPECT_EQ(v.At(left, top), 0xFF000000u);
      EXPECT_EQ(v.At(left + m - 1, top + m - 1), 0xFF000000u);
      EXPECT_EQ(v.At(50 - q + mid, c.radius - q + mid), 0xFF000000u);  // too near the top
      EXPECT_NE(v.At(250 - q + mid, c.radius + 1 - q + mid), 0xFF000000u);
    }
  }
}

}  // namespace chartordersoverlaytest
