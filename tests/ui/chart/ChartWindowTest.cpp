// The chart window as a trader drives it, through the fake backend's mouse and keys against
// the simulated servers: the wheel, keys and pages, axis drags, the zoom band, the trend line
// tools, selecting and moving lines, the crosshair, the menu and its commands, the chart
// buttons of a page, "Save to File", typing a symbol, the overlay buttons, the cursors and
// the two-step close.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <thread>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include "platform/gui/KeyState.h"
#include "platform/gui/Menu.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/ui/chart/ChartWindowFixture.h"
#include "platform/gui/CanvasDC.h"
#include "config/QVConfigStyle.h"
#include "ui/chart/ChartCursors.h"
#include "ui/chart/ChartOrders.h"
#include "ui/chart/ChartToolbar.h"
#include "ui/chart/ChartTools.h"
#include "ui/chart/MouseInputLayer.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/Units.h"
#include "ui/draw/ClickText.h"
#include "ui/pictures/ChartToolPics.h"
#include "ui/pictures/ConfigPic.h"
#include "ui/draw/UIStyle.h"
#include "ui/frame/main/IWindowManager.h"
#include "tests/support/TestWindowContext.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::IWindowManager;
using nbui::frame::QVBaseWnd2;
using nbui::frame::SettingsPageList;
using nbui::frame::SettingsWindowEnvironment;

using nbconfig::AChartParam;
using nbconfig::AChartShared;
using nbconfig::AChartStyle;
using nbconfig::AChartTool;
using nbconfig::QVConfigStyle;
using nbconfig::StyleSpec;
using plat::CMenu;
using plat::CWnd;
using plat::MF_BYCOMMAND;
using plat::MF_BYPOSITION;
using plat::MF_DISABLED;
using plat::POINT;
using plat::RECT;
using nbui::draw::AlphaBlendARGB;
using nbui::draw::BitsView;
using nbui::draw::ClickText;
using nbui::draw::DisplayElement;
using nbui::draw::InterpolateColor;
using nbui::draw::IsRectEmpty;
using nbui::draw::SetUIStyle;
using nbui::draw::ToPremultipliedARGB;
using nbui::controls::EditDrop;

using nbui::chart::AChartODParam;
using nbui::chart::AttributePane;
using nbui::chart::BarPeriodSeconds;
using nbui::chart::ChannelFitIn;
using nbui::chart::ChartCursorIndex;
using nbui::chart::ChartExecution;
using nbui::chart::ChartCursorSet;
using nbui::chart::ChartLayout;
using nbui::chart::ChartOrder;
using nbui::chart::CrosshairLayer;
using nbui::chart::ExecutionsPlotLayer;
using nbui::chart::ExecutionsPlotParam;
using nbui::chart::FibonacciLinesPlotParam;
using nbui::chart::HeaderPaneLayer;
using nbui::chart::LRCPlotParam;
using nbui::chart::LegendLayer;
using nbui::chart::MakeMouseLoc;
using nbui::chart::MouseLoc;
using nbui::chart::NBAChartWnd;
using nbui::chart::NBAChartWndImpl;
using nbui::chart::OffDrawParamCrossHairs;
using nbui::chart::OffDrawParamPaneRange;
using nbui::chart::OrdersPlotLayer;
using nbui::chart::OrdersPlotParam;
using nbui::chart::PlotParam;
using nbui::chart::PositionSnapshot;
using nbui::chart::PricePlotParam;
using nbui::chart::NBAChartDraw;
using nbui::chart::RoundToolPrice;
using nbui::chart::RunChartPageCommand;
using nbui::chart::ToolHit;
using nbui::chart::ToolLinesLayer;
using nbui::chart::ToolParam;
using nbui::chart::TrendlinePlotParam;
namespace chartstudies = nbui::chart::chartstudies;

using nbcharts::FloorToBarPeriod;

namespace chartwindowtest {

using namespace charttest;

// A toolbar button's tool caption: the tip of a button with a picture, else its text.
std::string CaptionOf(ClickText& b) { return b.image ? b.ToolTipIdentiy::text : b.Label(); }

class ChartWindowTest : public ChartWindowFixture {
 protected:
  AChartParam View(NBAChartWnd& w) { return w.Impl().chartParam.Get(); }
  uint32_t Flags(NBAChartWnd& w) { return w.Impl().drawHost->GetMouseLocation()->flags; }
  std::vector<std::string> Lines(NBAChartWnd& w) {
    std::vector<std::string> out;
    for (const std::string& s : w.Impl().chartStyle.Get().studies)
      if (s.rfind("tl_", 0) == 0) out.push_back(s);
    return out;
  }
  TrendlinePlotParam::Spec Line(const std::string& text) { return TrendlinePlotParam(text).Read(); }
  int64_t BarTime(NBAChartWnd& w, int32_t bar) {
    const OffDrawParamPaneRange& p = *Geometry(w).Pane(1);
    return p.series->Element(static_cast<size_t>(p.first + bar)).time;
  }
  // A filled buy of 100 at the price, made at bar 10 and ended at bar 60, with fills of the
  // shares given at the bars given.
  ChartOrder FilledBuy(NBAChartWnd& w, double price, std::initializer_list<std::pair<int32_t, int32_t>> fills) {
    ChartOrder order;
    order.orderNumber = 7;
    order.price = order.averagePrice = price;
    order.created = BarTime(w, 10);
    order.ended = BarTime(w, 60);
    order.shares = order.executedShares = 100;
    order.side = 'B';
    order.buy = true;
    for (auto [bar, shares] : fills)
      order.executions.push_back(ChartExecution{BarTime(w, bar), -1.0, price, shares, true, false});
    return order;
  }
  // The middle of a shown bar's period, where snapped clicks put a tool's times.
  int64_t BarMiddle(NBAChartWnd& w, int32_t bar) {
    const int32_t period = w.Impl().chartParam.Get().period;
    return FloorToBarPeriod(period, BarTime(w, bar)) + BarPeriodSeconds(period) * 10'000'000 / 2;
  }
  // A segment from bar a to bar b at the prices given, drawn with two clicks.
  void DrawSegment(NBAChartWnd& w, int32_t a, double pa, int32_t b, double pb) {
    w.StartTrendlineKind(0);
    ClickAt(BarPoint(w, a, pa));
    ClickAt(BarPoint(w, b, pb));
    Settle();
  }
  // Two segments: bars 10 to 30 at 80 % of the price pane's height, bars 50 to 70 at 20 %.
  std::pair<double, double> DrawTwoLines(NBAChartWnd& w) {
    const OffDrawParamPaneRange& p = *Geometry(w).Pane(1);
    const double high = p.bottom + (p.top - p.bottom) * 0.8, low = p.bottom + (p.top - p.bottom) * 0.2;
    DrawSegment(w, 10, high, 30, high);
    DrawSegment(w, 50, low, 70, low);
    return {high, low};
  }
  void Key(UINT vk, bool down) {
    if (down)
      fake_.KeyDown(vk);
    else
      fake_.KeyUp(vk);
  }
  double MidPrice(NBAChartWnd& w) {
    const OffDrawParamPaneRange& p = *Geometry(w).Pane(1);
    return (p.top + p.bottom) / 2;
  }
};

TEST_F(ChartWindowTest, TheWheelKeysAndPagesChangeTheView) {
  NBAChartWnd& w = OpenWithBars();
  NBAChartWndImpl& m = w.Impl();
  const POINT over = BarPoint(w, 45, MidPrice(w));
  MoveTo(over);
  struct Case {
    const char* what;
    std::function<void()> act;
    uint64_t count, offset;
  } cases[] = {
      {"a notch away adds 90 / 15", [&] { fake_.ScrollWheel(120); }, 96, 0},
      {"a notch towards removes 90 / 16", [&] { fake_.ScrollWheel(-120); }, 85, 0},
      {"Shift scrolls back 90 / 40", [&] { Key(VK_SHIFT, true); fake_.ScrollWheel(120); Key(VK_SHIFT, false); }, 90, 2},
      {"Shift towards the newest stops at 0",
       [&] { Key(VK_SHIFT, true); fake_.ScrollWheel(-120); Key(VK_SHIFT, false); }, 90, 0},
      {"Page Up scrolls 90 * 3 / 4 back", [&] { w.SendMessage(WM_COMMAND, NBAChartWnd::kPageUp, 0); }, 90, 67},
      {"left adds 90 / 15", [&] { w.SendMessage(WM_COMMAND, NBAChartWnd::kLeft, 0); }, 96, 0},
      {"right removes 90 / 20", [&] { w.SendMessage(WM_COMMAND, NBAChartWnd::kRight, 0); }, 86, 0},
      {"Shift left scrolls one bar",
       [&] { Key(VK_SHIFT, true); w.SendMessage(WM_COMMAND, NBAChartWnd::kLeft, 0); Key(VK_SHIFT, false); }, 90, 1},
      {"line up and down do nothing", [&] { w.SendMessage(WM_COMMAND, 30341, 0); w.SendMessage(WM_COMMAND, 30342, 0); },
       90, 0},
  };
  for (const Case& c : cases) {
    w.SetViewRange(90, 0);
    Settle();
    c.act();
    Settle();
    EXPECT_EQ(View(w).barCount, c.count) << c.what;
    EXPECT_EQ(View(w).barOffset, c.offset) << c.what;
  }
  w.SetViewRange(90, 67);
  w.SendMessage(WM_COMMAND, NBAChartWnd::kPageDown, 0);
  EXPECT_EQ(View(w).barOffset, 0u);

  // Alt zooms the price axis by 0.1 a notch, never below 0.05; Ctrl shifts it by 0.05.
  Key(VK_MENU, true);
  fake_.ScrollWheel(120);
  EXPECT_DOUBLE_EQ(m.DrawParam()->priceScale, 1.15);
  for (int i = 0; i < 20; ++i) fake_.ScrollWheel(-120);
  EXPECT_DOUBLE_EQ(m.DrawParam()->priceScale, 0.05);
  Key(VK_MENU, false);
  Key(VK_CONTROL, true);
  fake_.ScrollWheel(120);
  Key(VK_CONTROL, false);
  EXPECT_DOUBLE_EQ(m.DrawParam()->priceOffset, 0.05);
  // A scaled chart shows the reset button; its click restores 1.05 and 0.
  Settle();
  ASSERT_TRUE(m.scaleResetButton);
  m.scaleResetButton->onClick(m.scaleResetButton.get());
  Settle();
  EXPECT_DOUBLE_EQ(m.DrawParam()->priceScale, 1.05);
  EXPECT_DOUBLE_EQ(m.DrawParam()->priceOffset, 0);
  EXPECT_FALSE(m.scaleResetButton);
}

TEST_F(ChartWindowTest, ScrollingPastTheOldestBarClampsWithoutANewRequestAndTheNewestBarsButtonReturns) {
  NBAChartWnd& w = OpenWithBars();
  NBAChartWndImpl& m = w.Impl();
  auto record = m.RawData("IBM");
  ASSERT_TRUE(record->history->historyExhausted);  // two years asked for 14,400 days
  const uint64_t available = record->combined->bars.size() + 1;
  const size_t asks = Asks().size();
  w.SetViewRange(90, static_cast<int64_t>(available));
  Settle();
  EXPECT_EQ(View(w).barCount, 90u);
  EXPECT_EQ(View(w).barOffset, available - 90);
  EXPECT_EQ(Asks().size(), asks);
  EXPECT_EQ(m.RawData("IBM"), record);  // the bars stay
  // No view shows fewer than one bar.
  w.SetViewRange(0, 0);
  EXPECT_EQ(View(w).barCount, 1u);
  // Scrolled back, the newest-bars button shows; it returns to offset 0 with the same count.
  w.SetViewRange(50, 30);
  Settle();
  ASSERT_TRUE(m.scrollBackButton);
  m.scrollBackButton->onClick(m.scrollBackButton.get());
  Settle();
  EXPECT_EQ(View(w).barCount, 50u);
  EXPECT_EQ(View(w).barOffset, 0u);
  EXPECT_FALSE(m.scrollBackButton);
}

TEST_F(ChartWindowTest, AxisDragsZoomAndScrollAndAControlDragLeftKeepsOneBar) {
  NBAChartWnd& w = OpenWithBars();
  NBAChartWndImpl& m = w.Impl();
  const ChartLayout& g = Geometry(w);
  const RECT axis = g.valueAxes.front().rect;
  const POINT onAxis{(axis.left + axis.right) / 2, (axis.top + axis.bottom) / 2};
  const int32_t h = g.Pane(1)->rect.bottom - g.Pane(1)->rect.top;
  // Price axis: down by a tenth of the pane zooms out by 2 * 1.05 / 10.
  Press(onAxis);
  EXPECT_TRUE(Flags(w) & MouseLoc::kDragPriceAxis);
  MoveTo(POINT{onAxis.x, onAxis.y + h / 10});
  EXPECT_NEAR(m.DrawParam()->priceScale, 1.05 + (h / 10) * 2 * 1.05 / h, 1e-9);
  MoveTo(POINT{onAxis.x, g.Pane(1)->rect.top});  // far up: never below 0.05
  EXPECT_NEAR(m.DrawParam()->priceScale, std::max(0.05, 1.05 + (g.Pane(1)->rect.top - onAxis.y) * 2 * 1.05 / h), 1e-9);
  Release(POINT{onAxis.x, g.Pane(1)->rect.top});
  EXPECT_EQ(Flags(w) & (MouseLoc::kDragPriceAxis | MouseLoc::kLeftDown), 0u);
  m.ResetVerticalScale();
  Settle();

  // Time axis: three bar widths right scroll three bars back.
  const OffDrawParamPaneRange& price = *Geometry(w).Pane(1);
  const int32_t barWidth = price.plotWidth / price.count;
  const RECT time = Geometry(w).timeAxis.rect;
  const POINT onTime{(time.left + time.right) / 2, (time.top + time.bottom) / 2};
  Press(onTime);
  EXPECT_TRUE(Flags(w) & MouseLoc::kDragTimeAxis);
  MoveTo(POINT{onTime.x + 3 * barWidth, onTime.y});
  EXPECT_EQ(View(w).barOffset, 3u);
  EXPECT_EQ(View(w).barCount, 90u);
  Release(POINT{onTime.x + 3 * barWidth, onTime.y});
  // With Ctrl a drag to the left takes bars away, down to one: the whole axis is more than
  // the ten bars shown.
  w.SetViewRange(10, 0);
  Settle();
  Key(VK_CONTROL, true);
  Press(POINT{time.right - 1, onTime.y});
  MoveTo(POINT{time.left + 1, onTime.y});
  Key(VK_CONTROL, false);
  Release(POINT{time.left + 1, onTime.y});
  EXPECT_EQ(View(w).barCount, 1u);
  EXPECT_EQ(View(w).barOffset, 0u);
}

TEST_F(ChartWindowTest, AZoomBandFromBarTenToBarThirtyShowsThoseTwentyOneBars) {
  NBAChartWnd& w = OpenWithBars();
  const int64_t t30 = BarTime(w, 30);
  w.StartZoom();
  EXPECT_TRUE(Flags(w) & MouseLoc::kZoomFirst);
  ClickAt(BarPoint(w, 10, MidPrice(w)));
  EXPECT_TRUE(Flags(w) & MouseLoc::kZoomSecond);
  ClickAt(BarPoint(w, 30, MidPrice(w)));
  Settle();
  EXPECT_EQ(View(w).barCount, 21u);
  EXPECT_EQ(View(w).barOffset, 59u);
  EXPECT_FALSE(View(w).daysBack);
  EXPECT_EQ(Flags(w) & MouseLoc::kToolMask, 0u);
  // Bar 30 is the newest bar shown.
  const OffDrawParamPaneRange& p = *Geometry(w).Pane(1);
  EXPECT_EQ(p.series->Element(static_cast<size_t>(p.first + p.count - 1)).time, t30);
}

// The pointer's time: its bar's period start and the share of the period it is into the bar.
TEST_F(ChartWindowTest, ThePointersTimeIsItsBarsStartAndItsShareOfThePeriod) {
  NBAChartWnd& w = OpenWithBars();
  const OffDrawParamCrossHairs cross = w.Impl().drawHost->GetCrossHairs();
  const OffDrawParamPaneRange& p = *Geometry(w).Pane(1);
  const double slot = static_cast<double>(p.plotWidth) / p.count;
  const int64_t day = 864'000'000'000;
  // The last slot shows the bar in progress, which has not started: the last bar with a time.
  for (int32_t bar : {0, 10, p.count - 2}) {
    const int32_t left = p.rect.left + static_cast<int32_t>(std::ceil(bar * slot));
    const MouseLoc loc = MakeMouseLoc(0, POINT{left, p.ValueToY(MidPrice(w))}, 1, 1, cross);
    const int64_t start = FloorToBarPeriod(8, BarTime(w, bar));
    EXPECT_GE(loc.time, start) << bar;
    EXPECT_LT(loc.time, start + day / 2) << bar;
    EXPECT_EQ(loc.barIndex, bar);
  }
}

TEST_F(ChartWindowTest, TrendLinesTakeTwoClicksAHorizontalLineOneAndEscapeCancels) {
  NBAChartWnd& w = OpenWithBars();
  const double price = MidPrice(w);
  DrawSegment(w, 20, price, 40, price);
  ASSERT_EQ(Lines(w).size(), 1u);
  TrendlinePlotParam::Spec line = Line(Lines(w)[0]);
  EXPECT_EQ(line.kind, 0);
  EXPECT_EQ(line.firstTime, BarMiddle(w, 20));  // snapped to the bars' middles
  EXPECT_EQ(line.secondTime, BarMiddle(w, 40));
  EXPECT_EQ(line.symbol, "IBM");
  EXPECT_EQ(line.pane, 1);
  EXPECT_EQ(line.colour, w.Impl().chartStyle.Get().foreground);
  EXPECT_EQ(Flags(w) & MouseLoc::kToolMask, 0u);

  w.StartTrendlineKind(5);
  ClickAt(BarPoint(w, 60, price));
  ASSERT_EQ(Lines(w).size(), 2u);
  line = Line(Lines(w)[1]);
  EXPECT_EQ(line.kind, 5);
  EXPECT_EQ(line.secondTime - line.firstTime, 3650LL * 864'000'000'000LL);

  w.StartTrendlineKind(1);
  EXPECT_TRUE(Flags(w) & MouseLoc::kTrendlineFirst);
  w.SetFocus();
  fake_.KeyDown(VK_ESCAPE);
  fake_.KeyUp(VK_ESCAPE);
  Settle();
  EXPECT_EQ(Flags(w) & MouseLoc::kToolMask, 0u);
  ClickAt(BarPoint(w, 70, price));
  EXPECT_EQ(Lines(w).size(), 2u);

  // Alt and a press start a line at once; it ends at the release.
  Key(VK_MENU, true);
  Press(BarPoint(w, 10, price));
  Key(VK_MENU, false);
  EXPECT_TRUE(Flags(w) & MouseLoc::kTrendlineSecond);
  Release(BarPoint(w, 15, price));
  ASSERT_EQ(Lines(w).size(), 3u);
  EXPECT_EQ(Line(Lines(w)[2]).firstTime, BarMiddle(w, 10));
  EXPECT_EQ(Line(Lines(w)[2]).secondTime, BarMiddle(w, 15));

  // The lines are drawn in their colour.
  RECT client{};
  w.CWnd::GetClientRect(&client);
  nbui::draw::Canvas canvas(client);
  w.PaintContent(canvas);
  if (const char* dir = std::getenv("NB_SHOT_DIR")) WritePng(std::string(dir) + "/chart_lines.png", CopyView(canvas.GetView()));
  EXPECT_GT(ColourCount(canvas, line.colour), 100);
}

// A tool started between a press and its release (a toolbar button's press that reached the
// chart while its strips were made again) takes no first point from that release: the next
// two clicks draw the line, and a horizontal line waits for its own click.
TEST_F(ChartWindowTest, AToolStartedDuringAPressTakesItsPointsFromTheClicksAfterIt) {
  for (int32_t kind : {1, 5}) {
    SCOPED_TRACE(kind);
    NBAChartWnd& w = OpenWithBars();
    const double price = MidPrice(w);
    const size_t before = Lines(w).size();
    Press(BarPoint(w, 5, price));
    w.StartTrendlineKind(kind);
    Release(BarPoint(w, 5, price));
    EXPECT_TRUE(Flags(w) & MouseLoc::kTrendlineFirst) << "the release took a point";
    EXPECT_EQ(Lines(w).size(), before);
    ClickAt(BarPoint(w, 20, price));
    if (kind != 5) ClickAt(BarPoint(w, 40, price));
    Settle();
    ASSERT_EQ(Lines(w).size(), before + 1);
    if (kind != 5) {
      EXPECT_EQ(Line(Lines(w).back()).firstTime, BarMiddle(w, 20));
      EXPECT_EQ(Line(Lines(w).back()).secondTime, BarMiddle(w, 40));
    }
    EXPECT_EQ(Flags(w) & MouseLoc::kToolMask, 0u);
  }
}

TEST_F(ChartWindowTest, LinesAreHoveredClickedBoxSelectedMovedAndDeleted) {
  NBAChartWnd& w = OpenWithBars();
  NBAChartWndImpl& m = w.Impl();
  const OffDrawParamPaneRange p = *Geometry(w).Pane(1);  // a copy: later layouts replace the geometry
  const auto [high, low] = DrawTwoLines(w);
  ASSERT_EQ(Lines(w).size(), 2u);
  const std::string first = Lines(w)[0];
  // Over the first line: hovered; a click selects it alone.
  MoveTo(BarPoint(w, 20, high));
  EXPECT_TRUE(Flags(w) & MouseLoc::kHoverTools);
  ASSERT_EQ(m.drawHost->GetHoveredTools()->size(), 1u);
  EXPECT_EQ((*m.drawHost->GetHoveredTools())[0]->Text(), first);
  ClickAt(BarPoint(w, 20, high));
  ASSERT_EQ(m.drawHost->GetSelectedTools()->size(), 1u);
  EXPECT_EQ(w.CountSelection().lineCount, 1);
  // Grabbed and moved five bars right: both times move by the pointer's time difference.
  const TrendlinePlotParam::Spec before = Line(first);
  Press(BarPoint(w, 20, high));
  ASSERT_TRUE(m.drawHost->GetPressLocation());
  const int64_t pressTime = m.drawHost->GetPressLocation()->time;
  MoveTo(BarPoint(w, 25, high));
  EXPECT_TRUE(Flags(w) & MouseLoc::kDragging);
  const int64_t dropTime = m.drawHost->GetMouseLocation()->time;
  Release(BarPoint(w, 25, high));
  Settle();
  ASSERT_EQ(Lines(w).size(), 2u);
  EXPECT_GT(dropTime, pressTime);
  EXPECT_EQ(Line(Lines(w)[0]).firstTime, before.firstTime + (dropTime - pressTime));
  EXPECT_EQ(Line(Lines(w)[0]).secondTime, before.secondTime + (dropTime - pressTime));
  // A box over both selects both; the menu offers to delete the selected lines.
  Press(BarPoint(w, 5, p.top - (p.top - p.bottom) * 0.05));
  EXPECT_TRUE(Flags(w) & MouseLoc::kDragBox);
  Release(BarPoint(w, 80, p.bottom + (p.top - p.bottom) * 0.05));
  Settle();
  EXPECT_EQ(m.drawHost->GetSelectedTools()->size(), 2u);
  EXPECT_EQ(w.CountSelection().lineCount, 2);
  CMenu menu;
  menu.CreatePopupMenu();
  w.AppendSettingsMenu(menu, 0, POINT{0, 0});
  std::string text;
  menu.GetMenuString(NBAChartWnd::kDeleteSelectedLines, text, MF_BYCOMMAND);
  EXPECT_EQ(text, "Delete Selected Lines");
  EXPECT_FALSE(menu.GetMenuState(NBAChartWnd::kDeleteSelectedLines, MF_BYCOMMAND) & MF_DISABLED);
  EXPECT_TRUE(menu.GetMenuState(NBAChartWnd::kConfigure, MF_BYCOMMAND) == 0);
  menu.GetMenuString(NBAChartWnd::kDeleteSelectedStudies, text, MF_BYCOMMAND);
  EXPECT_EQ(text, "Delete Selected Study");
  EXPECT_TRUE(menu.GetMenuState(NBAChartWnd::kDeleteSelectedStudies, MF_BYCOMMAND) & MF_DISABLED);
  w.SendMessage(WM_COMMAND, NBAChartWnd::kDeleteSelectedLines, 0);
  Settle();
  EXPECT_TRUE(Lines(w).empty());
}

TEST_F(ChartWindowTest, FibonacciLinesAndChannelsArePlacedByTwoClicksPickedMovedAndWheeled) {
  NBAChartWnd& w = OpenWithBars();
  NBAChartWndImpl& m = w.Impl();
  auto studies = [&](const char* key) {
    std::vector<std::string> out;
    for (const std::string& s : m.chartStyle.Get().studies)
      if (s.rfind(key, 0) == 0) out.push_back(s);
    return out;
  };
  const OffDrawParamPaneRange p = *Geometry(w).Pane(1);
  const double high = p.bottom + (p.top - p.bottom) * 0.8, low = p.bottom + (p.top - p.bottom) * 0.3;

  // Fibonacci lines: 100 % at the first click's price, 0 % at the second's.
  w.SendMessage(WM_COMMAND, NBAChartWnd::kFibonacci, 0);
  EXPECT_TRUE(Flags(w) & MouseLoc::kFibFirst);
  ClickAt(BarPoint(w, 20, high));
  EXPECT_TRUE(Flags(w) & MouseLoc::kFibSecond);
  ClickAt(BarPoint(w, 40, low));
  Settle();
  ASSERT_EQ(studies("fl_").size(), 1u);
  EXPECT_EQ(Flags(w) & MouseLoc::kToolMask, 0u);
  const FibonacciLinesPlotParam::Spec fib = FibonacciLinesPlotParam(studies("fl_")[0]).Read();
  EXPECT_GT(fib.startPrice, fib.endPrice);  // the clicks' prices, snapped to their bars
  EXPECT_EQ(fib.symbol, "IBM");

  // The regression channel over the bars between the two clicks' times.
  w.SendMessage(WM_COMMAND, NBAChartWnd::kRegressionChannel, 0);
  EXPECT_TRUE(Flags(w) & MouseLoc::kChannelFirst);
  ClickAt(BarPoint(w, 50, low));
  ClickAt(BarPoint(w, 80, low));
  Settle();
  ASSERT_EQ(studies("lrc_").size(), 1u);
  LRCPlotParam channel(studies("lrc_")[0]);
  EXPECT_EQ(channel.Read().firstTime, BarMiddle(w, 50));
  EXPECT_EQ(channel.Read().secondTime, BarMiddle(w, 80));

  RECT client{};
  w.CWnd::GetClientRect(&client);
  {
    nbui::draw::Canvas canvas(client);
    w.PaintContent(canvas);
    if (const char* dir = std::getenv("NB_SHOT_DIR"))
      WritePng(std::string(dir) + "/chart_fibonacci_channel.png", CopyView(canvas.GetView()));
  }

  // A click at the height of the 61.8 % line picks the Fibonacci lines anywhere across the pane;
  // dragged up, both prices move by the drag's price distance.
  // The channel widens the price pane to its outer lines: a pixel's value as the pane is now.
  const OffDrawParamPaneRange q = *Geometry(w).Pane(1);
  const double pixel = (q.top - q.bottom) / (q.rect.bottom - q.rect.top);
  const double level = fib.endPrice + (fib.startPrice - fib.endPrice) * 0.6180339887498949;
  ClickAt(BarPoint(w, 85, level));
  ASSERT_EQ(m.drawHost->GetSelectedTools()->size(), 1u);
  EXPECT_EQ((*m.drawHost->GetSelectedTools())[0]->GetKind(), &FibonacciLinesPlotParam::kTag);
  const POINT from = BarPoint(w, 85, level);
  Press(from);
  MoveTo(POINT{from.x, from.y - 10});
  Release(POINT{from.x, from.y - 20});
  Settle();
  ASSERT_EQ(studies("fl_").size(), 1u);
  const FibonacciLinesPlotParam::Spec moved = FibonacciLinesPlotParam(studies("fl_")[0]).Read();
  EXPECT_NEAR(moved.startPrice - fib.startPrice, 20 * pixel, 2 * pixel);
  EXPECT_NEAR(moved.endPrice - fib.endPrice, 20 * pixel, 2 * pixel);
  ClickAt(BarPoint(w, 5, q.bottom + (q.top - q.bottom) * 0.02));  // below every line: nothing picked
  Settle();
  EXPECT_TRUE(m.drawHost->GetSelectedTools()->empty());

  // The channel picked on its middle line, widened by the wheel and moved five bars left.
  const OffDrawParamPaneRange& now = *Geometry(w).Pane(1);
  const chartstudies::ChannelFit fit = ChannelFitIn(channel, now);
  ASSERT_TRUE(fit.valid);
  const POINT mid = BarPoint(w, 65, fit.ValueAt(now.first + 65));
  {
    const RECT box{mid.x - 4, mid.y - 4, mid.x + 4, mid.y + 4};
    EXPECT_TRUE(ToolHit(channel, Geometry(w), View(w).period, box)) << fit.start << " " << fit.end << " " << now.first;
  }
  ClickAt(mid);
  // (the Fibonacci lines span the pane: one of their levels may be picked with it)
  const auto picked = m.drawHost->GetSelectedTools();
  ASSERT_TRUE(std::any_of(picked->begin(), picked->end(),
                          [](const PlotParam::Ptr& t) { return t->GetKind() == &LRCPlotParam::kTag; }));
  fake_.ScrollWheel(120);
  Settle();
  ASSERT_EQ(studies("lrc_").size(), 1u);
  EXPECT_DOUBLE_EQ(LRCPlotParam(studies("lrc_")[0]).Read().deviations, 2.1);
  channel = LRCPlotParam(studies("lrc_")[0]);
  ClickAt(mid);
  Press(mid);
  MoveTo(BarPoint(w, 63, fit.ValueAt(now.first + 65)));
  Release(BarPoint(w, 60, fit.ValueAt(now.first + 65)));
  Settle();
  ASSERT_EQ(studies("lrc_").size(), 1u);
  EXPECT_EQ(LRCPlotParam(studies("lrc_")[0]).Read().firstTime, BarTime(w, 45));
  EXPECT_EQ(LRCPlotParam(studies("lrc_")[0]).Read().secondTime, BarTime(w, 75));
}

// A tool keeps everything of its own template but the points: a toolbar tool's channel of 3
// deviations places one of 3, widened by the wheel while it is being placed, and Fibonacci
// lines keep their tool's levels. A new set of Fibonacci lines first takes the symbol's old
// ones away (not another symbol's).
TEST_F(ChartWindowTest, ToolsKeepTheirTemplatesTheWheelWidensAChannelBeingPlacedAndFibonacciLinesReplaceTheSymbols) {
  NBAChartWnd& w = OpenWithBars();
  NBAChartWndImpl& m = w.Impl();
  auto studies = [&](const char* key) {
    std::vector<std::string> out;
    for (const std::string& s : m.chartStyle.Get().studies)
      if (s.rfind(key, 0) == 0) out.push_back(s);
    return out;
  };
  const OffDrawParamPaneRange p = *Geometry(w).Pane(1);
  const double high = p.bottom + (p.top - p.bottom) * 0.8, low = p.bottom + (p.top - p.bottom) * 0.3;

  LRCPlotParam::Spec channel;
  channel.deviations = 3;
  channel.colour = 0x2040F0;
  channel.width = 2;
  w.StartRegressionChannelTool(*LRCPlotParam::Make(channel));
  ClickAt(BarPoint(w, 50, low));
  ASSERT_TRUE(Flags(w) & MouseLoc::kChannelSecond);
  MoveTo(BarPoint(w, 80, low));
  fake_.ScrollWheel(120);
  Settle();
  ClickAt(BarPoint(w, 80, low));
  Settle();
  ASSERT_EQ(studies("lrc_").size(), 1u);
  const LRCPlotParam::Spec placed = LRCPlotParam(studies("lrc_")[0]).Read();
  EXPECT_DOUBLE_EQ(placed.deviations, 3.1);
  EXPECT_EQ(placed.colour, 0x2040F0u);
  EXPECT_EQ(placed.width, 2);

  FibonacciLinesPlotParam::Spec old;
  old.startPrice = high;
  old.endPrice = low;
  old.symbol = "IBM";
  FibonacciLinesPlotParam::Spec other = old;
  other.symbol = "MSFT";
  AChartStyle style = m.chartStyle.Get();
  style.studies.push_back(FibonacciLinesPlotParam::Make(old)->Text());
  style.studies.push_back(FibonacciLinesPlotParam::Make(other)->Text());
  m.chartStyle.Set(style, true);
  Settle();
  const std::string otherText = FibonacciLinesPlotParam::Make(other)->Text();
  FibonacciLinesPlotParam::Spec tool;
  tool.colour = 0x10E0E0;
  tool.levels[0] = {2, true};
  tool.levels[1] = {2, true};
  w.StartFibonacciTool(*FibonacciLinesPlotParam::Make(tool));
  Settle();
  EXPECT_EQ(studies("fl_"), std::vector<std::string>{otherText}) << "the symbol's old lines go at once";
  ClickAt(BarPoint(w, 20, high));
  ClickAt(BarPoint(w, 40, low));
  Settle();
  ASSERT_EQ(studies("fl_").size(), 2u);
  EXPECT_EQ(studies("fl_")[0], otherText);
  const FibonacciLinesPlotParam::Spec fib = FibonacciLinesPlotParam(studies("fl_")[1]).Read();
  EXPECT_EQ(fib.symbol, "IBM");
  EXPECT_EQ(fib.levels, tool.levels);
  EXPECT_EQ(fib.colour, 0x10E0E0u);
  EXPECT_GT(fib.startPrice, fib.endPrice);

  // The menu's command starts from the last tool's template in the layout's foreground
  // colour, and replaces those lines too.
  w.SendMessage(WM_COMMAND, NBAChartWnd::kFibonacci, 0);
  Settle();
  EXPECT_EQ(studies("fl_"), std::vector<std::string>{otherText});
  ClickAt(BarPoint(w, 20, high));
  ClickAt(BarPoint(w, 40, low));
  Settle();
  ASSERT_EQ(studies("fl_").size(), 2u);
  const FibonacciLinesPlotParam::Spec again = FibonacciLinesPlotParam(studies("fl_")[1]).Read();
  EXPECT_EQ(again.levels, tool.levels);
  EXPECT_EQ(again.colour, m.chartStyle.Get().foreground);
}

TEST_F(ChartWindowTest, TheToolbarStartsWithItsDefaultToolsAndEachButtonDoesItsCommand) {
  NBAChartWnd& w = OpenWithBars();
  NBAChartWndImpl& m = w.Impl();
  m.showToolbar.Set(true, true);
  w.RefreshSequence();
  Settle();
  auto button = [&](const std::string& caption) -> std::shared_ptr<ClickText> {
    for (const auto& b : m.DrawParam()->toolButtons)
      if (CaptionOf(*b) == caption) return b;
    return nullptr;
  };
  std::vector<std::string> captions;
  for (const auto& b : m.DrawParam()->toolButtons) captions.push_back(CaptionOf(*b));
  EXPECT_EQ(captions, (std::vector<std::string>{"Solid ray", "Dashed segment", "Dotted extended",
                                                "Delete Selected Lines", "SMA 30", "Show Volume", "Show Summaries"}));
  auto press = [&](const std::string& caption) {
    std::shared_ptr<ClickText> b = button(caption);
    ASSERT_TRUE(b) << caption;
    const RECT r = b->Rect();
    ClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Settle();
  };
  auto has = [&](const char* key) {
    for (const std::string& s : m.chartStyle.Get().studies)
      if (s.rfind(key, 0) == 0) return true;
    return false;
  };
  {
    RECT client{};
    w.CWnd::GetClientRect(&client);
    nbui::draw::Canvas canvas(client);
    w.PaintContent(canvas);
    if (const char* dir = std::getenv("NB_SHOT_DIR")) WritePng(std::string(dir) + "/chart_toolbar.png", CopyView(canvas.GetView()));
  }
  // A button with a picture shows the picture alone and tells its caption in a tip while
  // the pointer rests on it; one without shows its caption and has none.
  {
    const nbui::draw::ToolTipServiceImpl* tips = m.ToolTips();
    ASSERT_TRUE(tips);
    int pictured = 0;
    for (const auto& b : m.DrawParam()->toolButtons) {
      SCOPED_TRACE(CaptionOf(*b));
      EXPECT_EQ(b->tooltipService == tips, b->image != nullptr);
      if (b->image) EXPECT_EQ(b->Label(), "");
      if (b->image) EXPECT_FALSE(b->ToolTipIdentiy::text.empty());
      pictured += b->image ? 1 : 0;
    }
    EXPECT_GT(pictured, 0);
    std::shared_ptr<ClickText> volume = button("Show Volume");
    ASSERT_TRUE(volume && volume->image);
    const RECT r = volume->Rect();
    MoveTo(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    ASSERT_EQ(tips->Current(), static_cast<const nbui::draw::ToolTipIdentiy*>(volume.get()));
    EXPECT_EQ(tips->Box().text, "Show Volume");
    MoveTo(BarPoint(w, 45, MidPrice(w)));
    EXPECT_EQ(tips->Current(), nullptr);
  }
  // The volume button takes the volume study away and brings it back in the price's colours.
  ASSERT_TRUE(has("vl"));
  press("Show Volume");
  EXPECT_FALSE(has("vl"));
  press("Show Volume");
  EXPECT_TRUE(has("vl_5_"));
  // The average's button adds and removes it.
  press("SMA 30");
  EXPECT_TRUE(has("sma_30_"));
  press("SMA 30");
  EXPECT_FALSE(has("sma_30_"));
  // At 626 pixels each button lies inside the strip, none over another, and the panes start
  // below the strip.
  {
    const ChartLayout& g = Geometry(w);
    const auto& buttons = m.DrawParam()->toolButtons;
    for (size_t i = 0; i < buttons.size(); ++i) {
      const RECT r = buttons[i]->Rect();
      EXPECT_TRUE(r.left >= g.toolStrip.left && r.right <= g.toolStrip.right && r.top >= g.toolStrip.top &&
                  r.bottom <= g.toolStrip.bottom)
          << CaptionOf(*buttons[i]);
      for (size_t k = 0; k < i; ++k) {
        const RECT o = buttons[k]->Rect();
        const bool over = r.left < o.right && o.left < r.right && r.top < o.bottom && o.top < r.bottom;
        EXPECT_FALSE(over) << CaptionOf(*buttons[i]) << " over " << CaptionOf(*buttons[k]);
      }
    }
    EXPECT_GE(g.PlotRect().top, g.toolStrip.bottom);
  }
  // The summaries button inverts the summary switch.
  // While shown, the header lists the price bar's values and every study's in place of the
  // level-1 figures.
  const bool summary = m.showSummary.Get();
  auto listed = [&] {
    std::vector<std::string> labels;
    for (const auto& item : HeaderPaneLayer::Summaries(*m.drawHost, 0xFFFFFF)) labels.push_back(item.label);
    return labels;
  };
  press("Show Summaries");
  EXPECT_NE(m.showSummary.Get(), summary);
  if (m.showSummary.Get()) {
    const std::vector<std::string> labels = listed();
    ASSERT_GE(labels.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(labels.begin() + 1, labels.begin() + 5),
              (std::vector<std::string>{"Op", "Hi", "Lo", "Cl"}));
    // In the price study's line colour, not the colour handed in.
    const PricePlotParam* price = nullptr;
    for (const PlotParam::Ptr& study : m.DrawParam()->studies)
      if (!price) price = dynamic_cast<const PricePlotParam*>(study.get());
    ASSERT_TRUE(price);
    const auto items = HeaderPaneLayer::Summaries(*m.drawHost, 0x123456);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(items[i].colour, price->LineColour()) << i;
  }
  press("Show Summaries");
  EXPECT_EQ(m.showSummary.Get(), summary);
  if (!m.showSummary.Get() && !(Flags(w) & MouseLoc::kCrosshair)) {
    EXPECT_TRUE(listed().empty());
  }
  // A line button arms its tool with its look; two clicks draw it; the delete button deletes
  // the selected lines.
  press("Dashed segment");
  EXPECT_TRUE(Flags(w) & MouseLoc::kTrendlineFirst);
  const double price = MidPrice(w);
  ClickAt(BarPoint(w, 20, price));
  ClickAt(BarPoint(w, 40, price));
  Settle();
  ASSERT_EQ(Lines(w).size(), 1u);
  EXPECT_EQ(Line(Lines(w)[0]).stroke, 2);
  EXPECT_EQ(Line(Lines(w)[0]).kind, 0);
  EXPECT_EQ(Line(Lines(w)[0]).symbol, "IBM");
  ClickAt(BarPoint(w, 30, price));
  ASSERT_EQ(m.drawHost->GetSelectedTools()->size(), 1u);
  press("Delete Selected Lines");
  EXPECT_TRUE(Lines(w).empty());
}

// A selection or hover change (the pointer's first move over the chart is one) refreshes the
// chart, which makes its strips again; a click on a toolbar button around that refresh still
// starts the button's tool.
// The strips' layer draws each button's face: a tool's only under the pointer (hot, then
// pressed), the selected entry's always, another entry's only under the pointer.
TEST_F(ChartWindowTest, StripButtonsShowTheirFaceUnderThePointerAndTheSelectedEntryAlways) {
  for (int32_t style : {1, 3}) {
    SCOPED_TRACE(style);
    SetUIStyle(style);
    NBAChartWnd& w = OpenWithBars();
    NBAChartWndImpl& m = w.Impl();
    m.showToolbar.Set(true, true);
    m.showButtons.Set(true, true);
    w.RefreshSequence();
    Settle();
    const auto param = m.DrawParam();
    ASSERT_FALSE(param->toolButtons.empty());
    ASSERT_GE(param->paramButtons.size(), 2u);
    const uint32_t background = GraphicsUnits::ToArgb(m.chartStyle.Get().background) & 0xFFFFFFu;
    // A point inside the button's face left of its label and picture.
    auto shade = [&](const ClickText& b, const char* shot = nullptr) {
      RECT client{};
      w.CWnd::GetClientRect(&client);
      nbui::draw::Canvas canvas(client);
      w.PaintContent(canvas);
      if (const char* dir = std::getenv("NB_SHOT_DIR"); dir && shot)
        WritePng(std::string(dir) + "/" + shot + std::to_string(style) + ".png", CopyView(canvas.GetView()));
      const RECT r = b.Rect();
      return canvas.GetView().At(r.left + 2, (r.top + r.bottom) / 2) & 0xFFFFFFu;
    };
    const ClickText& tool = *param->toolButtons.front();
    const RECT t = tool.Rect();
    const POINT onTool{(t.left + t.right) / 2, (t.top + t.bottom) / 2};
    EXPECT_EQ(shade(tool), background);
    MoveTo(onTool);
    const uint32_t hot = shade(tool, "chart_tool_hot_");
    EXPECT_NE(hot, background);
    fake_.PressButton();
    Settle();
    const uint32_t pressed = shade(tool);
    EXPECT_NE(pressed, background);
    EXPECT_NE(pressed, hot);
    fake_.ReleaseButton();
    m.HandleEscape();
    MoveTo(POINT{0, 0});
    EXPECT_EQ(shade(tool), background);

    const auto selected = std::find_if(param->paramButtons.begin(), param->paramButtons.end(),
                                       [&](const auto& b) { return b->Label() == m.SelectedName(); });
    ASSERT_NE(selected, param->paramButtons.end());
    const auto other = selected == param->paramButtons.begin() ? selected + 1 : param->paramButtons.begin();
    EXPECT_NE(shade(**selected), background);
    EXPECT_EQ(shade(**other), background);
    const RECT o = (*other)->Rect();
    MoveTo(POINT{(o.left + o.right) / 2, (o.top + o.bottom) / 2});
    EXPECT_NE(shade(**other, "chart_entry_hot_"), background);
    Close(w);
  }
  SetUIStyle(1);
}

TEST_F(ChartWindowTest, AToolbarClickAroundARefreshStillStartsItsTool) {
  NBAChartWnd& w = OpenWithBars();
  NBAChartWndImpl& m = w.Impl();
  m.showToolbar.Set(true, true);
  w.RefreshSequence();
  Settle();
  const auto ray = std::find_if(m.DrawParam()->toolButtons.begin(), m.DrawParam()->toolButtons.end(),
                                [](const auto& b) { return CaptionOf(*b) == "Solid ray"; });
  ASSERT_NE(ray, m.DrawParam()->toolButtons.end());
  const RECT r = (*ray)->Rect();
  const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  // The refresh runs on the window's thread; the drawing strand lays the strips out after it.
  auto refreshOnly = [&] {
    m.drawHost->onSelectionChanged();
    nettest::PumpPending();
    fake_.Pump();
  };
  struct Case {
    const char* name;
    std::function<void()> click;
  };
  const Case cases[] = {
      {"refreshed between the press and the release",
       [&] {
         Press(at);
         m.drawHost->onSelectionChanged();
         Settle();
         Release(at);
       }},
      {"refreshed, the strips not yet laid out again",
       [&] {
         refreshOnly();
         fake_.MoveMouse(at);
         fake_.PressButton();
         fake_.ReleaseButton();
         nettest::PumpPending();
         fake_.Pump();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m.HandleEscape();
    Settle();
    ASSERT_FALSE(Flags(w) & MouseLoc::kTrendlineFirst);
    c.click();
    Settle();
    EXPECT_TRUE(Flags(w) & MouseLoc::kTrendlineFirst);
  }
}

TEST_F(ChartWindowTest, ASelectedStudysLegendLineEndsInAnEditButtonThatOpensItsSettings) {
  NBAChartWnd& w = OpenWithBars();
  NBAChartWndImpl& m = w.Impl();
  std::vector<std::string> pages;
  std::string editing;
  SettingsWindowEnvironment::Instance().runDialog = [&](QVBaseWnd2&, const SettingsPageList&, const std::string& page) {
    pages.push_back(page);
    editing = m.studyToEdit;
  };
  PlotParam::FromString("sma_20")->ToggleInChart(m);
  w.RefreshSequence();
  ASSERT_TRUE(Until([&] { return StudySeries(m).size() == 1 && StudySeries(m)[0]->Size() > 0; }));
  Settle();
  const std::string sma = m.chartStyle.Get().studies.back();
  // The legend is off in this style: nothing is listed and there is no button.
  EXPECT_TRUE(Geometry(w).legendButtons.empty());
  // A click on the average's line selects it; its legend line shows, with the button.
  const OffDrawParamPaneRange p = *Geometry(w).Pane(1);
  const chartstudies::Plotable& series = *StudySeries(m)[0];
  const POINT onLine{p.BarToX(p.first + 60), p.ValueToY(series.LineValueAt(0, 60))};
  ClickAt(onLine);
  ASSERT_EQ(m.drawHost->GetSelectedTools()->size(), 1u);
  EXPECT_EQ((*m.drawHost->GetSelectedTools())[0]->Text(), sma);
  EXPECT_EQ(w.CountSelection().studyCount, 1);
  ASSERT_TRUE(Until([&] { return Geometry(w).legendButtons.size() == 1 && m.LegendButtons().size() == 1; }));
  const RECT r = Geometry(w).legendButtons[0];
  const RECT placed = m.LegendButtons()[0]->Rect();
  EXPECT_TRUE(placed.left == r.left && placed.top == r.top && placed.right == r.right && placed.bottom == r.bottom);
  EXPECT_TRUE(r.left > p.rect.left && r.right <= p.rect.left + p.plotWidth && r.top >= p.rect.top);
  // Made away from the pointer, it is not hovered; the pointer over it hovers it. Its picture
  // is in the foreground colour at alpha 240, its faces empty.
  const std::shared_ptr<ClickText> button = m.LegendButtons()[0];
  EXPECT_FALSE(button->hover);
  ASSERT_TRUE(button->image && button->normalPicture && button->hotPicture);
  EXPECT_EQ(static_cast<nbui::pictures::ConfigPic&>(*button->image).colour,
            ToPremultipliedARGB(m.chartStyle.Get().foreground, 240));
  MoveTo(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  EXPECT_TRUE(button->hover);
  {
    RECT client{};
    w.CWnd::GetClientRect(&client);
    nbui::draw::Canvas canvas(client);
    w.PaintContent(canvas);
    if (const char* dir = std::getenv("NB_SHOT_DIR")) WritePng(std::string(dir) + "/chart_legend.png", CopyView(canvas.GetView()));
    // The picture shows in the button's square.
    const uint32_t ink = AlphaBlendARGB(LegendLayer::ButtonColour(m.chartStyle.Get().foreground),
                                        GraphicsUnits::ToArgb(m.chartStyle.Get().background));
    const uint32_t paper = GraphicsUnits::ToArgb(m.chartStyle.Get().background);
    int inked = 0, touched = 0;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) {
        inked += canvas.GetView().At(x, y) == ink ? 1 : 0;
        touched += canvas.GetView().At(x, y) != paper ? 1 : 0;
      }
    EXPECT_GT(inked, 0);
    EXPECT_GT(touched, 20);
  }
  // While objects are dragged the button does nothing.
  {
    MouseLoc dragging = *m.drawHost->GetMouseLocation();
    const std::shared_ptr<const MouseLoc> before = m.drawHost->GetMouseLocation();
    dragging.flags |= MouseLoc::kDragging;
    m.drawHost->SetMouseLocation(std::make_shared<const MouseLoc>(dragging));
    EXPECT_FALSE(m.LegendButtons()[0]->onClick(m.LegendButtons()[0].get()));
    m.drawHost->SetMouseLocation(before);
    EXPECT_TRUE(pages.empty());
  }
  // A click on it opens the studies' page at the average and leaves the selection alone.
  ClickAt(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  ASSERT_TRUE(Until([&] { return !pages.empty(); }));
  EXPECT_EQ(pages, std::vector<std::string>{"Studies"});
  EXPECT_EQ(editing, sma) << "while the settings are open";
  EXPECT_EQ(m.studyToEdit, "") << "emptied after";
  EXPECT_EQ(m.drawHost->GetSelectedTools()->size(), 1u);
  // A click away deselects it: the line and its button go.
  ClickAt(POINT{p.BarToX(p.first + 60), p.rect.bottom - 3});
  EXPECT_TRUE(m.drawHost->GetSelectedTools()->empty());
  EXPECT_TRUE(Until([&] { return Geometry(w).legendButtons.empty() && m.LegendButtons().empty(); }));
  SettingsWindowEnvironment::Instance().runDialog = nullptr;
}

// The legend is drawn under the bars while no tool is selected, and above them (with what is
// dragged over it) while one is.
TEST_F(ChartWindowTest, TheLegendLiesUnderTheBarsUntilSomethingIsSelected) {
  NBAChartWnd& w = OpenWithBars();
  NBAChartWndImpl& m = w.Impl();
  AChartStyle style = m.chartStyle.Get();
  style.showlegend = true;
  m.chartStyle.Set(style, true);
  PlotParam::FromString("sma_20")->ToggleInChart(m);
  w.RefreshSequence();
  ASSERT_TRUE(Until([&] { return StudySeries(m).size() == 1 && StudySeries(m)[0]->Size() > 0; }));
  Settle();
  // The places of the legend and of the first bar series in the drawing order.
  auto places = [&] {
    std::pair<int, int> at{-1, -1};
    const auto& layers = m.drawHost->Layers();
    for (size_t i = 0; i < layers.size(); ++i) {
      if (at.first < 0 && dynamic_cast<const nbui::chart::LegendLayer*>(layers[i].get())) at.first = static_cast<int>(i);
      if (at.second < 0 && dynamic_cast<const nbui::chart::SimplePlotLayer*>(layers[i].get())) at.second = static_cast<int>(i);
    }
    return at;
  };
  auto [legend, bars] = places();
  ASSERT_GE(legend, 0);
  ASSERT_GE(bars, 0);
  EXPECT_LT(legend, bars);
  const OffDrawParamPaneRange p = *Geometry(w).Pane(1);
  const chartstudies::Plotable& series = *StudySeries(m)[0];
  ClickAt(POINT{p.BarToX(p.first + 60), p.ValueToY(series.LineValueAt(0, 60))});
  ASSERT_EQ(m.drawHost->GetSelectedTools()->size(), 1u);
  ASSERT_TRUE(Until([&] { return places().first > places().second; }));
}

TEST_F(ChartWindowTest, AClickOnThePositionsLineSelectsItAndAClickElsewhereDoesNot) {
  NBAChartWnd& w = OpenWithBars(1, 90);
  NBAChartWndImpl& m = w.Impl();
  const OffDrawParamPaneRange p = *Geometry(w).Pane(1);
  const double price = p.YToValue((p.rect.top + p.rect.bottom) / 2);
  m.ordersData = PositionSnapshot{"IBM", 0, price * 100, 100, true};
  m.ordersData.price = price;
  m.RebuildLayers();
  Settle();
  ASSERT_TRUE(Until([&] { return m.drawHost->GetShownPosition().present; }));
  EXPECT_FALSE(m.drawHost->GetShownPosition().selected);
  const int32_t y = Geometry(w).Pane(1)->ValueToY(price);
  const int32_t x = p.BarToX(p.first + p.count / 2);
  ClickAt(POINT{x, y + 2});
  ASSERT_TRUE(Until([&] { return m.drawHost->GetShownPosition().selected; }));
  ClickAt(POINT{x, y - 40});
  EXPECT_TRUE(Until([&] { return !m.drawHost->GetShownPosition().selected; }));
}

// A chart asks for at least 14400 bars; intraday bars are asked for in days, so a chart
// counted in days back asks for the days those bars take, not for 14400 days.
TEST_F(ChartWindowTest, TheLeastRequestIsFourteenThousandFourHundredBarsInDaysForIntradayCharts) {
  const struct {
    int32_t period;
    uint64_t count;
    bool days;
    char letter;
  } cases[] = {{8, 90, false, 'D'}, {1, 2, true, '1'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.letter);
    OpenWithBars(c.period, c.count, c.days);
    auto& histories = cache_->Impl().histories;
    auto it = histories.find({"IBM", c.letter, 0, 0});
    ASSERT_NE(it, histories.end());
    const uint64_t asked = it->second->maxCount;
    const uint64_t perUnit = static_cast<uint64_t>(nbcharts::BarsPerDay(c.period));
    EXPECT_GE(asked * perUnit, 14400u);
    EXPECT_LT(asked * perUnit, 14400u + perUnit) << asked;
  }
}

TEST_F(ChartWindowTest, AFillLabelledByAPickStaysOverPicksUntilTheRecordsAreCopiedInAgain) {
  NBAChartWnd& w = OpenWithBars(1, 90);
  NBAChartWndImpl& m = w.Impl();
  const double price = RoundToolPrice(MidPrice(w));
  AChartStyle style = m.chartStyle.Get();
  OrdersPlotParam::Spec overlay;
  overlay.showExecuted = true;
  style.ordersParam = OrdersPlotParam::Make(overlay)->Text();
  m.chartStyle.Set(style, true);
  // A filled buy with fills at bars 20 and 60.
  ChartOrder order = FilledBuy(w, price, {{20, 50}, {60, 50}});
  m.orders = {order};
  w.RefreshSequence();
  Settle();
  ASSERT_TRUE(Until([&] { return m.drawHost->GetShownOrders().size() == 1; }));
  using Labels = std::set<std::pair<int32_t, int64_t>>;
  // Each pick labels the fill nearest it; the earlier label stays.
  ClickAt(BarPoint(w, 22, price));
  ASSERT_TRUE(Until([&] { return m.drawHost->GetOrderPicks().labelledFills == Labels{{7, BarTime(w, 20)}}; }));
  ClickAt(BarPoint(w, 58, price));
  ASSERT_TRUE(Until([&] {
    return m.drawHost->GetOrderPicks().labelledFills == Labels{{7, BarTime(w, 20)}, {7, BarTime(w, 60)}};
  }));
  // A change of the order hands its records in afresh: no fill is labelled any more.
  m.drawHost->PostDraw([&m, order] { m.ApplyOrderChange(order); });
  EXPECT_TRUE(Until([&] { return m.drawHost->GetOrderPicks().labelledFills.empty(); }));
  Settle();
  const std::vector<ChartOrder> shown = m.drawHost->GetShownOrders();
  ASSERT_EQ(shown.size(), 1u);
  for (const ChartExecution& f : shown[0].executions) EXPECT_FALSE(f.labelled);
}

TEST_F(ChartWindowTest, AWorkingOrdersLineUnderALineToolIsWhatThePointerHoversAndAClickSelects) {
  NBAChartWnd& w = OpenWithBars(1, 90);
  NBAChartWndImpl& m = w.Impl();
  const double price = RoundToolPrice(MidPrice(w));
  // A line tool from bar 10 to bar 70 and a working buy at its price.
  char text[160];
  std::snprintf(text, sizeof text, "tl_%lld_%.6f_%lld_%.6f_0_0_255_1_IBM_1", static_cast<long long>(BarTime(w, 10)),
                price, static_cast<long long>(BarTime(w, 70)), price);
  AChartStyle style = m.chartStyle.Get();
  style.studies.push_back(text);
  OrdersPlotParam::Spec overlay;
  overlay.showActive = true;
  style.ordersParam = OrdersPlotParam::Make(overlay)->Text();
  m.chartStyle.Set(style, true);
  ChartOrder order;
  order.orderNumber = 7;
  order.price = price;
  order.created = BarTime(w, 5);
  order.shares = order.activeShares = 100;
  order.side = 'B';
  order.buy = true;
  m.orders = {order};
  w.RefreshSequence();
  Settle();
  ASSERT_TRUE(Until([&] { return m.drawHost->GetShownOrders().size() == 1; }));
  // Over both: the order is hovered (its cursor), not the tool; a click selects the order.
  MoveTo(BarPoint(w, 40, price));
  ASSERT_EQ(m.drawHost->GetHoveredTools()->size(), 1u);
  EXPECT_EQ(Flags(w) & MouseLoc::kHoverMask, MouseLoc::kHoverOrders) << std::hex << Flags(w);
  EXPECT_EQ(ChartCursorIndex(Flags(w)), 5);
  ClickAt(BarPoint(w, 40, price));
  EXPECT_EQ(m.drawHost->GetSelectedOrders(), std::set<int32_t>{7});
  // Without the order, the tool.
  MoveTo(BarPoint(w, 85, price));
  m.orders.clear();
  w.RefreshSequence();
  Settle();
  ASSERT_TRUE(Until([&] { return m.drawHost->GetShownOrders().empty(); }));
  MoveTo(BarPoint(w, 40, price));
  EXPECT_EQ(Flags(w) & MouseLoc::kHoverMask, MouseLoc::kHoverTools) << std::hex << Flags(w);
}

// Working buys over an intraday chart, the overlay showing active orders; each is given by
// its number and its price.
class ChartOrderDragTest : public ChartWindowTest {
 protected:
  // Working buys over the intraday chart, each by its number and price, with the overlay
  // showing active orders; and line tools.
  void SetOrders(NBAChartWnd& w, const std::vector<std::pair<int32_t, double>>& orders,
                 const std::vector<std::string>& tools = {}) {
    NBAChartWndImpl& m = w.Impl();
    AChartStyle style = m.chartStyle.Get();
    for (const std::string& t : tools) style.studies.push_back(t);
    OrdersPlotParam::Spec overlay;
    overlay.showActive = true;
    style.ordersParam = OrdersPlotParam::Make(overlay)->Text();
    m.chartStyle.Set(style, true);
    m.orders.clear();
    for (const auto& [number, price] : orders) {
      ChartOrder order;
      order.orderNumber = number;
      order.price = price;
      order.created = BarTime(w, 5);
      order.shares = order.activeShares = 100;
      order.side = 'B';
      order.buy = true;
      m.orders.push_back(order);
    }
    w.RefreshSequence();
    Settle();
    EXPECT_TRUE(Until([&] { return m.drawHost->GetShownOrders().size() == orders.size(); }));
    Settle();
  }
  // The price drawn dy pixels below a price.
  double Below(NBAChartWnd& w, double price, int32_t dy) {
    const OffDrawParamPaneRange& p = *Geometry(w).Pane(1);
    return p.YToValue(p.ValueToY(price) + dy);
  }
  // A press, a move past the drag threshold in two steps and a release.
  void Drag(POINT from, POINT to, const std::function<void()>& whileDragging = {}) {
    Press(from);
    MoveTo(POINT{from.x + (to.x - from.x) / 2, from.y + (to.y - from.y) / 2});
    MoveTo(to);
    if (whileDragging) whileDragging();
    Release(to);
  }
};

// Two order lines within the pick tolerance of a press: the grab takes the nearer one only,
// so one drag never moves an order the pointer was not on.
TEST_F(ChartOrderDragTest, APressBetweenTwoCloseLinesGrabsTheNearerOrderOnly) {
  NBAChartWnd& w = OpenWithBars(1, 90);
  NBAChartWndImpl& m = w.Impl();
  ASSERT_LT(3, NBAChartDraw::PickTolerance());
  const double price = MidPrice(w);
  const double close = Below(w, price, 3);
  SetOrders(w, {{11, price}, {12, close}});
  const OffDrawParamPaneRange p = *Geometry(w).Pane(1);
  const POINT onLower{p.BarToX(p.first + 40), p.ValueToY(close)};
  MoveTo(onLower);
  EXPECT_EQ(m.drawHost->GetHoveredOrders(), std::set<int32_t>{12});
  std::set<int32_t> dragged;
  Drag(onLower, POINT{onLower.x, onLower.y + 12}, [&] { dragged = m.drawHost->GetDragOrders(); });
  EXPECT_EQ(dragged, std::set<int32_t>{12});
  EXPECT_EQ(m.drawHost->GetSelectedOrders(), std::set<int32_t>{12});
}

// A box drawn over two order lines selects both at its release; a press on one of them and a
// drag moves both; a click on one then selects it alone.
TEST_F(ChartOrderDragTest, ABoxSelectsTheOrdersItTouchesAndAGrabOfOneOfThemDragsThemAll) {
  NBAChartWnd& w = OpenWithBars(1, 90);
  NBAChartWndImpl& m = w.Impl();
  const double upper = MidPrice(w);
  const double lower = Below(w, upper, 40);
  SetOrders(w, {{21, upper}, {22, lower}});
  const OffDrawParamPaneRange p = *Geometry(w).Pane(1);
  const int32_t x = p.BarToX(p.first + 40);
  const int32_t yUpper = p.ValueToY(upper), yLower = p.ValueToY(lower);
  // From above the upper line to below the lower one.
  const auto box = [&] {
    Drag(POINT{x - 30, yUpper - 20}, POINT{x + 30, yLower + 20});
    return Until([&] { return m.drawHost->GetSelectedOrders() == std::set<int32_t>({21, 22}); });
  };
  ASSERT_TRUE(box()) << m.drawHost->GetSelectedOrders().size();
  ClickAt(POINT{x, yUpper});
  EXPECT_EQ(m.drawHost->GetSelectedOrders(), std::set<int32_t>{21});
  ASSERT_TRUE(box());
  std::set<int32_t> dragged;
  Drag(POINT{x, yLower}, POINT{x, yLower + 15}, [&] { dragged = m.drawHost->GetDragOrders(); });
  EXPECT_EQ(dragged, (std::set<int32_t>{21, 22}));
}

// A box starts afresh with Ctrl held as without it: the orders chosen before are let go and
// the box ends choosing only what it touched; a Ctrl click on empty space chooses nothing.
TEST_F(ChartOrderDragTest, ABoxStartedWithCtrlHeldChoosesOnlyWhatItTouches) {
  NBAChartWnd& w = OpenWithBars(1, 90);
  NBAChartWndImpl& m = w.Impl();
  const double upper = MidPrice(w);
  const double lower = Below(w, upper, 40);
  SetOrders(w, {{31, upper}, {32, lower}});
  const OffDrawParamPaneRange p = *Geometry(w).Pane(1);
  const int32_t x = p.BarToX(p.first + 40);
  const int32_t yUpper = p.ValueToY(upper), yLower = p.ValueToY(lower);
  Drag(POINT{x - 30, yUpper - 20}, POINT{x + 30, yLower + 20});
  ASSERT_TRUE(Until([&] { return m.drawHost->GetSelectedOrders() == std::set<int32_t>({31, 32}); }));
  fake_.KeyDown(VK_CONTROL);
  Drag(POINT{x - 30, yUpper - 20}, POINT{x + 30, yUpper + 20});
  const bool upperOnly = Until([&] { return m.drawHost->GetSelectedOrders() == std::set<int32_t>{31}; });
  const std::set<int32_t> afterBox = m.drawHost->GetSelectedOrders();
  // A grab of an order not chosen drags it alone.
  std::set<int32_t> dragged;
  Drag(POINT{x, yLower}, POINT{x, yLower + 20}, [&] { dragged = m.drawHost->GetDragOrders(); });
  ClickAt(POINT{x, (yUpper + yLower) / 2});
  const bool none = Until([&] { return m.drawHost->GetSelectedOrders().empty(); });
  fake_.KeyUp(VK_CONTROL);
  EXPECT_TRUE(upperOnly) << afterBox.size();
  EXPECT_EQ(dragged, std::set<int32_t>{32});
  EXPECT_TRUE(none) << m.drawHost->GetSelectedOrders().size();
}

// An order line over a line tool, both chosen by one click: a drag of the order moves the
// tool as well.
TEST_F(ChartOrderDragTest, AChosenToolDragsAlongWithTheChosenOrderItLiesUnder) {
  NBAChartWnd& w = OpenWithBars(1, 90);
  NBAChartWndImpl& m = w.Impl();
  const double price = RoundToolPrice(MidPrice(w));
  char text[160];
  std::snprintf(text, sizeof text, "tl_%lld_%.6f_%lld_%.6f_0_0_255_1_IBM_1", static_cast<long long>(BarTime(w, 10)),
                price, static_cast<long long>(BarTime(w, 70)), price);
  SetOrders(w, {{7, price}}, {text});
  ASSERT_EQ(Lines(w), std::vector<std::string>{text});
  const POINT on = BarPoint(w, 40, price);
  MoveTo(on);
  ClickAt(on);
  ASSERT_EQ(m.drawHost->GetSelectedOrders(), std::set<int32_t>{7});
  ASSERT_EQ(m.drawHost->GetSelectedTools()->size(), 1u);
  std::set<int32_t> dragged;
  Drag(on, POINT{on.x, on.y + 20}, [&] { dragged = m.drawHost->GetDragOrders(); });
  EXPECT_EQ(dragged, std::set<int32_t>{7});
  ASSERT_TRUE(Until([&] { return Lines(w).size() == 1 && Lines(w)[0] != text; }));
}

// The overlay's legend values stand on the price axis in callouts: the selected position's
// cost basis in grey on the price step, each selected order's price in its side's colour;
// while the selected working orders are dragged, at their moved prices.
TEST_F(ChartOrderDragTest, TheSelectedPositionAndOrdersTagTheirPricesOnThePriceAxisAndADragMovesThem) {
  NBAChartWnd& w = OpenWithBars(1, 90);
  NBAChartWndImpl& m = w.Impl();
  const double upper = std::round(MidPrice(w) * 100) / 100;
  const double lower = Below(w, upper, 40);
  const double held = Below(w, upper, 80);
  SetOrders(w, {{21, upper}, {22, lower}});
  m.ordersData = PositionSnapshot{"IBM", 0, held * 100 + 0.3, 100, true};
  m.ordersData.price = held + 0.003;
  m.RebuildLayers();
  Settle();
  ASSERT_TRUE(Until([&] { return m.drawHost->GetShownPosition().present; }));
  const AChartStyle style = m.chartStyle.Get();
  const OrdersPlotParam::Spec spec;
  auto body = [&](uint32_t colour) {
    return GraphicsUnits::BlendRgbF(6.0f / 7.0f, ToPremultipliedARGB(colour, 255), ToPremultipliedARGB(style.text, 255));
  };
  auto paint = [&] {
    RECT client{};
    w.CWnd::GetClientRect(&client);
    auto canvas = std::make_unique<nbui::draw::Canvas>(client);
    w.PaintContent(*canvas);
    return canvas;
  };
  // Callout pixels of a colour along the price axis's row of a value.
  auto tag = [&](const nbui::draw::Canvas& c, double value, uint32_t colour) {
    const OffDrawParamPaneRange& axis = Geometry(w).valueAxes[0];
    const int32_t y = axis.ValueToY(value);
    int n = 0;
    for (int32_t x = axis.rect.left; x < axis.rect.right; ++x) n += c.GetView().At(x, y) == body(colour);
    return n;
  };
  const OffDrawParamPaneRange p = *Geometry(w).Pane(1);
  const int32_t wide = (Geometry(w).valueAxes[0].rect.right - Geometry(w).valueAxes[0].rect.left) / 4;
  const int32_t x = p.BarToX(p.first + 40);
  const double basis = std::floor(held * 100 + 0.3 + 1e-9) / 100;  // a long position's, down to the cent
  {
    const auto canvas = paint();
    EXPECT_EQ(tag(*canvas, upper, spec.buyColour) + tag(*canvas, lower, spec.buyColour), 0);
    EXPECT_EQ(tag(*canvas, basis, 0x808080), 0);
  }
  ClickAt(POINT{x, p.ValueToY(held)});
  ASSERT_TRUE(Until([&] { return m.drawHost->GetShownPosition().selected; }));
  {
    const auto canvas = paint();
    EXPECT_GT(tag(*canvas, basis, 0x808080), wide);
    EXPECT_EQ(tag(*canvas, upper, spec.buyColour), 0);
  }
  // A box over both order lines selects them.
  const int32_t yUpper = p.ValueToY(upper), yLower = p.ValueToY(lower);
  Drag(POINT{x - 30, yUpper - 20}, POINT{x + 30, yLower + 20});
  ASSERT_TRUE(Until([&] { return m.drawHost->GetSelectedOrders() == std::set<int32_t>({21, 22}); }));
  {
    const auto canvas = paint();
    EXPECT_GT(tag(*canvas, upper, spec.buyColour), wide);
    EXPECT_GT(tag(*canvas, lower, spec.buyColour), wide);
  }
  // Grabbed and held 20 pixels lower: both tags go with the lines.
  Press(POINT{x, yLower});
  MoveTo(POINT{x, yLower + 10});
  MoveTo(POINT{x, yLower + 20});
  ASSERT_EQ(m.drawHost->GetDragOrders(), (std::set<int32_t>{21, 22}));
  {
    const auto canvas = paint();
    const double by = p.YToValue(yLower + 20) - p.YToValue(yLower);
    auto cent = [](double v) { return std::floor(v * 100 + 1e-9) / 100; };  // a buy's price, down to the step
    EXPECT_EQ(tag(*canvas, upper, spec.buyColour), 0);
    EXPECT_GT(tag(*canvas, cent(upper + by), spec.buyColour), wide);
    EXPECT_GT(tag(*canvas, cent(lower + by), spec.buyColour), wide);
  }
  Release(POINT{x, yLower + 20});
}

TEST_F(ChartWindowTest, InTheInfoBoxModeTheSummariesFloatInABoxThatDragsAndTheHeaderKeepsItsFigures) {
  NBAChartWnd& w = OpenWithBars();
  NBAChartWndImpl& m = w.Impl();
  AChartShared shared = Settings().AChartShared.value;
  shared.summariesInInfoBox = true;
  Settings().AChartShared.Set(shared, true);
  m.summaryBoxX.Set(0.5, true);
  m.summaryBoxY.Set(0.25, true);
  m.showSummary.Set(true, true);
  m.ApplyConfigurations();
  ASSERT_TRUE(Until([&] {
    const std::shared_ptr<const AChartODParam> p = m.drawHost->GetCrossHairs().param;
    return p && p->shared.summariesInInfoBox && p->showSummary && p->summaryBoxX == 0.5;
  }));
  Settle();
  nbui::draw::TextMeasurer measurer(RECT{});
  const auto items = HeaderPaneLayer::Summaries(*m.drawHost, 0xFFFFFF);
  ASSERT_GE(items.size(), 5u);
  const RECT box = HeaderPaneLayer::SummaryBox(*m.drawHost, items, measurer);
  ASSERT_FALSE(IsRectEmpty(box));
  // At half the free width and a quarter of the free height below the symbol entry; a line an entry.
  const ChartLayout& g = Geometry(w);
  const int32_t entryW = g.symbolBox.right - g.symbolBox.left, entryH = g.symbolBox.bottom - g.symbolBox.top;
  EXPECT_EQ(box.left, g.client.left + static_cast<int32_t>(std::lround((g.client.right - g.client.left - entryW) * 0.5)));
  EXPECT_EQ(box.top, g.client.top + entryH +
                         static_cast<int32_t>(std::lround((g.client.bottom - g.client.top - entryH) * 0.25)));
  EXPECT_EQ((box.bottom - box.top) % static_cast<int32_t>(items.size()), 0);
  RECT client{};
  w.CWnd::GetClientRect(&client);
  nbui::draw::Canvas canvas(client);
  w.PaintContent(canvas);
  if (const char* dir = std::getenv("NB_SHOT_DIR")) WritePng(std::string(dir) + "/chart_summary_box.png", CopyView(canvas.GetView()));
  const AChartStyle& style = m.chartStyle.Get();
  const uint32_t fill = GraphicsUnits::ToArgb(GraphicsUnits::BlendRgb(6.0 / 7, style.background, style.text));
  const uint32_t frame = GraphicsUnits::ToArgb(GraphicsUnits::BlendRgb(0.75, style.background, style.text));
  EXPECT_EQ(canvas.GetView().At(box.left, (box.top + box.bottom) / 2), frame);
  int filled = 0;
  for (int32_t x = box.left + 1; x < box.right - 1; ++x) filled += canvas.GetView().At(x, box.top + 1) == fill ? 1 : 0;
  EXPECT_GT(filled, (box.right - box.left) / 2);
  // New level-1 figures draw the box again with the header.
  m.Level1CopyAndSignal();
  Settle();
  {
    const std::vector<RECT> tiles = m.drawHost->TileRects();
    ASSERT_FALSE(tiles.empty());
    const RECT drawn = tiles.back();
    EXPECT_TRUE(drawn.left <= box.left && drawn.top <= box.top && drawn.right >= box.right && drawn.bottom >= box.bottom);
    EXPECT_LE(drawn.top, g.headerStrip.top);
  }
  // Hovered, then dragged 40 right and 30 down: its place follows, as fractions of the room.
  const POINT grab{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  MoveTo(grab);
  EXPECT_TRUE(Flags(w) & MouseLoc::kHoverSummaryBox);
  Press(grab);
  EXPECT_TRUE(Flags(w) & MouseLoc::kDragSummaryBox);
  MoveTo(POINT{grab.x + 20, grab.y + 15});
  MoveTo(POINT{grab.x + 40, grab.y + 30});
  Release(POINT{grab.x + 40, grab.y + 30});
  const auto [x, y] = HeaderPaneLayer::DragBox(g, POINT{box.left, box.top}, grab, POINT{grab.x + 40, grab.y + 30});
  EXPECT_DOUBLE_EQ(m.summaryBoxX.Get(), x);
  EXPECT_DOUBLE_EQ(m.summaryBoxY.Get(), y);
  EXPECT_GT(x, 0.5);
  ASSERT_TRUE(Until([&] {
    const RECT moved = HeaderPaneLayer::SummaryBox(*m.drawHost, HeaderPaneLayer::Summaries(*m.drawHost, 0xFFFFFF), measurer);
    return moved.left == box.left + 40 && moved.top == box.top + 30;
  }));
  // Dragged far past the corner: held inside the room.
  EXPECT_EQ(HeaderPaneLayer::DragBox(g, POINT{box.left, box.top}, grab, POINT{grab.x + 5000, grab.y + 5000}).first, 1.0);
  EXPECT_LT(HeaderPaneLayer::DragBox(g, POINT{box.left, box.top}, grab, POINT{grab.x + 5000, grab.y + 5000}).second, 1.0);
  EXPECT_EQ(HeaderPaneLayer::DragBox(g, POINT{box.left, box.top}, grab, POINT{grab.x - 5000, grab.y - 5000}),
            (std::pair<double, double>{0.0, 0.0}));
  // Off: no box, the summaries go back into the header.
  shared.summariesInInfoBox = false;
  Settings().AChartShared.Set(shared, true);
  ASSERT_TRUE(Until([&] { return !m.drawHost->GetCrossHairs().param->shared.summariesInInfoBox; }));
  EXPECT_TRUE(IsRectEmpty(HeaderPaneLayer::SummaryBox(*m.drawHost, items, measurer)));
}

TEST_F(ChartWindowTest, MovingFromOneToolToAnotherChangesTheHoverAndRefreshes) {
  NBAChartWnd& w = OpenWithBars();
  NBAChartWndImpl& m = w.Impl();
  const auto [high, low] = DrawTwoLines(w);
  const OffDrawParamCrossHairs cross = m.drawHost->GetCrossHairs();
  auto at = [&](POINT pt) { return std::make_shared<const MouseLoc>(MakeMouseLoc(0, pt, 1, 1, cross)); };
  int refreshes = 0;
  m.drawHost->onSelectionChanged = [&] { ++refreshes; };
  m.drawHost->SelectAndDrag(at(BarPoint(w, 20, high)), nullptr, nullptr);
  ASSERT_EQ(m.drawHost->GetHoveredTools()->size(), 1u);
  refreshes = 0;
  // One hovered tool to another: the same number, other members.
  EXPECT_TRUE(m.drawHost->SelectAndDrag(at(BarPoint(w, 60, low)), nullptr, nullptr));
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ((*m.drawHost->GetHoveredTools())[0]->Text(), Lines(w)[1]);
  // The same tool again: no refresh.
  EXPECT_FALSE(m.drawHost->SelectAndDrag(at(BarPoint(w, 61, low)), nullptr, nullptr));
  EXPECT_EQ(refreshes, 1);
}

TEST_F(ChartWindowTest, ThePointerBelongsToThePaneItIsIn) {
  NBAChartWnd& w = OpenWithBars();
  const ChartLayout& g = Geometry(w);
  const OffDrawParamPaneRange* volume = g.Pane(3);
  ASSERT_TRUE(volume);
  // Just under the price pane, nearer its bottom edge than the volume pane's: the volume pane.
  EXPECT_EQ(AttributePane(volume->rect.top + 2, g), 3);
  EXPECT_EQ(AttributePane(g.Pane(1)->rect.bottom - 2, g), 1);
  EXPECT_EQ(AttributePane(g.Pane(1)->rect.top + 5, g), 1);
  // Outside the panes: the nearest edge.
  EXPECT_EQ(AttributePane(g.timeAxis.rect.bottom, g), 3);
}

TEST_F(ChartWindowTest, TheCrosshairTogglesOnADoubleClickOrAPress) {
  NBAChartWnd& w = OpenWithBars();
  const POINT at = BarPoint(w, 45, MidPrice(w));
  ClickAt(at);
  EXPECT_FALSE(Flags(w) & MouseLoc::kCrosshair);  // double-click crosshairs by default
  fake_.Advance(1000);                            // the next press starts a click of its own
  MoveTo(at);
  fake_.DoubleClick();
  Settle();
  EXPECT_TRUE(Flags(w) & MouseLoc::kCrosshair);
  RECT client{};
  w.CWnd::GetClientRect(&client);
  nbui::draw::Canvas canvas(client);
  w.PaintContent(canvas);
  // The vertical line runs the plot's height at the bar's centre.
  const BitsView v = canvas.GetView();
  const uint32_t fg = GraphicsUnits::ToArgb(w.Impl().chartStyle.Get().foreground);
  const RECT plot = Geometry(w).PlotRect();
  int onLine = 0;
  for (int32_t y = plot.top; y < plot.bottom; ++y) onLine += v.At(at.x, y) == fg;
  EXPECT_GT(onLine, (plot.bottom - plot.top) * 3 / 4);
  fake_.Advance(1000);
  fake_.DoubleClick();
  Settle();
  EXPECT_FALSE(Flags(w) & MouseLoc::kCrosshair);

  // Without double-click crosshairs a press toggles them.
  AChartShared shared = Settings().AChartShared.value;
  shared.doubleClickCrosshairs = false;
  Settings().AChartShared.Set(shared, true);
  Settle();
  fake_.Advance(1000);
  ClickAt(at);
  EXPECT_TRUE(Flags(w) & MouseLoc::kCrosshair);
  fake_.Advance(1000);
  ClickAt(at);
  EXPECT_FALSE(Flags(w) & MouseLoc::kCrosshair);
}

TEST_F(ChartWindowTest, ALineKeptInTheEarlierTextIsDrawnPickedMovedAndDeleted) {
  NBAChartWnd& w = OpenWithBars();
  NBAChartWndImpl& m = w.Impl();
  const double price = RoundToolPrice(MidPrice(w));
  char text[160];
  std::snprintf(text, sizeof text, "tl_%lld_%.6f_%lld_%.6f_0_0_255_1_IBM_1", static_cast<long long>(BarTime(w, 30)),
                price, static_cast<long long>(BarTime(w, 60)), price);
  AChartStyle style = m.chartStyle.Get();
  style.studies.push_back(text);
  m.chartStyle.Set(style, true);
  w.RefreshSequence();
  Settle();
  // Its anchors stand on the bars' middles; a click there picks it.
  const POINT on = BarPoint(w, 30, price);
  ClickAt(on);
  ASSERT_EQ(m.drawHost->GetSelectedTools()->size(), 1u);
  EXPECT_EQ(TrendlinePlotParam((*m.drawHost->GetSelectedTools())[0]->Text()).Read().firstTime, BarTime(w, 30));
  // Dragged three bars right, it is written anew in today's text, moved by the pointer's time.
  Press(BarPoint(w, 45, price));
  ASSERT_TRUE(m.drawHost->GetPressLocation());
  const int64_t pressTime = m.drawHost->GetPressLocation()->time;
  MoveTo(BarPoint(w, 48, price));
  const int64_t dropTime = m.drawHost->GetMouseLocation()->time;
  Release(BarPoint(w, 48, price));
  Settle();
  ASSERT_EQ(Lines(w).size(), 1u);
  EXPECT_NE(Lines(w)[0], text);
  EXPECT_EQ(TrendlinePlotParam(Lines(w)[0]).Read().firstTime, BarTime(w, 30) + (dropTime - pressTime));
  // Kept in the earlier text again, Delete Selected Lines takes it away.
  style = m.chartStyle.Get();
  style.studies.back() = text;
  m.chartStyle.Set(style, true);
  w.RefreshSequence();
  Settle();
  ClickAt(on);
  ASSERT_EQ(m.drawHost->GetSelectedTools()->size(), 1u);
  w.DeleteSelectedLines();
  Settle();
  EXPECT_TRUE(Lines(w).empty());
}

TEST_F(ChartWindowTest, TheWheelOverASelectedAverageMovesItsPeriodUnlessShiftIsHeld) {
  NBAChartWnd& w = OpenWithBars();
  NBAChartWndImpl& m = w.Impl();
  PlotParam::FromString("sma_20")->ToggleInChart(m);
  w.RefreshSequence();
  ASSERT_TRUE(Until([&] { return StudySeries(m).size() == 1 && StudySeries(m)[0]->Size() > 0; }));
  Settle();
  auto average = [&] {
    for (const std::string& s : m.chartStyle.Get().studies)
      if (s.rfind("sma_", 0) == 0) return s;
    return std::string();
  };
  auto period = [](const std::string& text) {
    chartstudies::SeriesParams p;
    return PlotParam::FromString(text)->SeriesOf(p, 8) ? static_cast<int64_t>(p.period) : -1;
  };
  const OffDrawParamPaneRange p = *Geometry(w).Pane(1);
  const chartstudies::Plotable& series = *StudySeries(m)[0];
  const POINT onLine{p.BarToX(p.first + 60), p.ValueToY(series.LineValueAt(0, 60))};
  ClickAt(onLine);
  ASSERT_EQ(m.drawHost->GetSelectedTools()->size(), 1u);
  // Two notches up: SMA 22, still selected, its series made again.
  fake_.ScrollWheel(240);
  Settle();
  EXPECT_EQ(period(average()), 22);
  ASSERT_EQ(m.drawHost->GetSelectedTools()->size(), 1u);
  EXPECT_EQ((*m.drawHost->GetSelectedTools())[0]->Text(), average());
  ASSERT_TRUE(Until([&] { return StudySeries(m).size() == 1 && StudySeries(m)[0]->Params().period == 22; }));
  // With Shift held the wheel changes nothing; a notch down then gives SMA 21.
  fake_.KeyDown(VK_SHIFT);
  fake_.ScrollWheel(-120);
  fake_.KeyUp(VK_SHIFT);
  Settle();
  EXPECT_EQ(period(average()), 22);
  fake_.ScrollWheel(-120);
  Settle();
  EXPECT_EQ(period(average()), 21);
  EXPECT_EQ(m.chartStyle.Get().studies.size(), 3u) << "price, volume and the one average";
  // A click away from it selects nothing; the wheel then zooms the chart again.
  ClickAt(POINT{p.BarToX(p.first + 10), p.rect.bottom - 3});
  Settle();
  ASSERT_TRUE(m.drawHost->GetSelectedTools() && m.drawHost->GetSelectedTools()->empty());
  w.SetViewRange(90, 0);
  Settle();
  fake_.ScrollWheel(120);
  Settle();
  EXPECT_EQ(View(w).barCount, 96u) << "a notch away adds 90 / 15";
  EXPECT_EQ(period(average()), 21);
}

TEST_F(ChartWindowTest, TheAxesShowTheCrosshairsPlaceTheStudiesValuesAndTheToolsTimesInBoxes) {
  NBAChartWnd& w = OpenWithBars();
  NBAChartWndImpl& m = w.Impl();
  PlotParam::FromString("sma_20")->ToggleInChart(m);
  // A trend line from bar 30 to bar 60 in red.
  {
    const OffDrawParamPaneRange& p = *Geometry(w).Pane(1);
    TrendlinePlotParam::Spec spec;
    spec.firstTime = p.series->Element(static_cast<size_t>(p.first + 30)).time;
    spec.secondTime = p.series->Element(static_cast<size_t>(p.first + 60)).time;
    spec.firstPrice = spec.secondPrice = MidPrice(w);
    spec.colour = 0x0000FF;
    spec.symbol = "IBM";
    AChartStyle style = m.chartStyle.Get();
    style.studies.push_back(TrendlinePlotParam::Make(spec)->Text());
    m.chartStyle.Set(style, true);
  }
  w.RefreshSequence();
  ASSERT_TRUE(Until([&] { return StudySeries(m).size() == 1 && StudySeries(m)[0]->Size() > 0; }));
  Settle();
  const AChartStyle style = m.chartStyle.Get();
  const uint32_t callout = GraphicsUnits::BlendRgbF(6.0f / 7.0f, ToPremultipliedARGB(style.background, 255),
                                                    ToPremultipliedARGB(style.text, 255));
  auto paint = [&] {
    RECT client{};
    w.CWnd::GetClientRect(&client);
    auto canvas = std::make_unique<nbui::draw::Canvas>(client);
    w.PaintContent(*canvas);
    return canvas;
  };
  // Pixels of the colour along a row from x0 to x1.
  auto run = [](const nbui::draw::Canvas& c, int32_t y, int32_t x0, int32_t x1, uint32_t colour) {
    int n = 0;
    for (int32_t x = x0; x < x1; ++x) n += c.GetView().At(x, y) == colour;
    return n;
  };
  const POINT at = BarPoint(w, 45, MidPrice(w));
  MoveTo(at);
  fake_.DoubleClick();
  Settle();
  ASSERT_TRUE(Flags(w) & MouseLoc::kCrosshair);
  {
    const auto canvas = paint();
    if (const char* dir = std::getenv("NB_SHOT_DIR")) WritePng(std::string(dir) + "/chart_axis_boxes.png", CopyView(canvas->GetView()));
    const ChartLayout& g = Geometry(w);
    const OffDrawParamPaneRange& axis = g.valueAxes[0];
    const MouseLoc loc = *m.drawHost->GetMouseLocation();
    const int32_t row = m.DrawParam()->shared.snapToPrice ? loc.snapY : loc.y;
    // The price under the crosshair: a callout's body (a seventh of the text colour in the
    // background) across the axis at its row, pointing at the pane.
    EXPECT_GT(run(*canvas, row, axis.rect.left, axis.rect.right, callout), (axis.rect.right - axis.rect.left) / 4);
    // The bar's time at the pointer: the callout's body under it on the time axis.
    const RECT& strip = g.timeAxis.rect;
    EXPECT_GT(run(*canvas, strip.bottom - 3, at.x - 10, at.x + 10, callout), 15);
    // A tag's callout body: a seventh of the text colour in the tag's colour.
    auto tagBody = [&](uint32_t colour) {
      return GraphicsUnits::BlendRgbF(6.0f / 7.0f, ToPremultipliedARGB(colour, 255),
                                      ToPremultipliedARGB(style.text, 255));
    };
    // The average's newest value in a callout of its colour at its row.
    const chartstudies::Plotable& sma = *StudySeries(m)[0];
    const int32_t y = axis.ValueToY(sma.CurrentValue(0));
    EXPECT_GT(run(*canvas, y, axis.rect.left, axis.rect.right, tagBody(sma.LineColor(0))),
              (axis.rect.right - axis.rect.left) / 4);
    // The line's two times in red callouts, at the strip's full width x bar position / bars.
    const int32_t stripWidth = strip.right - strip.left;
    for (int32_t bar : {30, 60}) {
      const int32_t x = strip.left + static_cast<int32_t>(std::lround(static_cast<double>(stripWidth) * bar / g.timeAxis.count));
      EXPECT_GT(run(*canvas, strip.bottom - 3, x - 5, x + 5, tagBody(0x0000FF)), 5) << bar;
    }
  }
  // Without the crosshair the boxes go; the study's and the line's tags stay.
  fake_.Advance(1000);
  fake_.DoubleClick();
  Settle();
  ASSERT_FALSE(Flags(w) & MouseLoc::kCrosshair);
  {
    const auto canvas = paint();
    const ChartLayout& g = Geometry(w);
    EXPECT_LT(run(*canvas, g.timeAxis.rect.bottom - 3, at.x - 10, at.x + 10, callout), 5);
  }
}

// A line tags its two times on the time axis and its two prices on the price axis only while
// it is selected; while it is dragged the time tags stand at the starts of the bars its
// anchors move to and the price tags at the moved prices.
TEST_F(ChartWindowTest, ASelectedLineTagsItsTimesAndPricesAndADragMovesTheTags) {
  NBAChartWnd& w = OpenWithBars();
  NBAChartWndImpl& m = w.Impl();
  const double price = RoundToolPrice(MidPrice(w));
  {
    TrendlinePlotParam::Spec spec;
    spec.kind = 0;
    spec.firstTime = BarTime(w, 30);
    spec.secondTime = BarTime(w, 60);
    spec.firstPrice = spec.secondPrice = price;
    spec.colour = 0x0000FF;
    spec.symbol = "IBM";
    AChartStyle style = m.chartStyle.Get();
    style.studies.push_back(TrendlinePlotParam::Make(spec)->Text());
    m.chartStyle.Set(style, true);
  }
  w.RefreshSequence();
  Settle();
  ASSERT_EQ(Lines(w).size(), 1u);
  const AChartStyle style = m.chartStyle.Get();
  const uint32_t body = GraphicsUnits::BlendRgbF(6.0f / 7.0f, ToPremultipliedARGB(0x0000FF, 255),
                                                 ToPremultipliedARGB(style.text, 255));
  auto paint = [&] {
    RECT client{};
    w.CWnd::GetClientRect(&client);
    auto canvas = std::make_unique<nbui::draw::Canvas>(client);
    w.PaintContent(*canvas);
    return canvas;
  };
  // The red callout pixels under bar b on the time axis and along a row of the price axis.
  auto timeTag = [&](const nbui::draw::Canvas& c, int32_t bar) {
    const ChartLayout& g = Geometry(w);
    const RECT& strip = g.timeAxis.rect;
    const int32_t x = strip.left + static_cast<int32_t>(std::lround(static_cast<double>(strip.right - strip.left) * bar /
                                                                    g.timeAxis.count));
    int n = 0;
    for (int32_t i = x - 5; i < x + 5; ++i) n += c.GetView().At(i, strip.bottom - 3) == body;
    return n;
  };
  auto valueTag = [&](const nbui::draw::Canvas& c, double value) {
    const OffDrawParamPaneRange& axis = Geometry(w).valueAxes[0];
    const int32_t y = axis.ValueToY(value);
    int n = 0;
    for (int32_t i = axis.rect.left; i < axis.rect.right; ++i) n += c.GetView().At(i, y) == body;
    return n;
  };
  const int32_t axisWidth = Geometry(w).valueAxes[0].rect.right - Geometry(w).valueAxes[0].rect.left;
  {
    const auto canvas = paint();
    EXPECT_EQ(timeTag(*canvas, 30) + timeTag(*canvas, 60), 0);
    EXPECT_EQ(valueTag(*canvas, price), 0);
  }
  const POINT on = BarPoint(w, 45, price);
  MoveTo(on);
  ClickAt(on);
  ASSERT_EQ(m.drawHost->GetSelectedTools()->size(), 1u);
  {
    const auto canvas = paint();
    EXPECT_GT(timeTag(*canvas, 30), 5);
    EXPECT_GT(timeTag(*canvas, 60), 5);
    EXPECT_GT(valueTag(*canvas, price), axisWidth / 4);
  }
  // Ten bars right and 30 pixels up, the button still down.
  const POINT to = BarPoint(w, 55, price);
  Press(on);
  MoveTo(POINT{(on.x + to.x) / 2, on.y - 15});
  MoveTo(POINT{to.x, on.y - 30});
  ASSERT_TRUE(Flags(w) & MouseLoc::kDragging);
  {
    const auto canvas = paint();
    const OffDrawParamPaneRange& pane = *Geometry(w).Pane(1);
    const double moved = price + (pane.YToValue(on.y - 30) - pane.YToValue(on.y));
    EXPECT_EQ(timeTag(*canvas, 30) + timeTag(*canvas, 60), 0);
    EXPECT_GT(timeTag(*canvas, 40), 5);
    EXPECT_GT(timeTag(*canvas, 70), 5);
    EXPECT_EQ(valueTag(*canvas, price), 0);
    EXPECT_GT(valueTag(*canvas, moved), axisWidth / 4);
  }
  Release(POINT{to.x, on.y - 30});
}

TEST_F(ChartWindowTest, TheMenuListsTwentyStylesAndTheLineCommandsKeepOtherSymbolsLines) {
  QVConfigStyle& styles = *config_.Style();
  for (int i = 0; i < 25; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "Style %02d", i);
    styles.StoreStyle(name, StyleSpec());
  }
  NBAChartWnd& w = OpenWithBars();
  CMenu menu;
  menu.CreatePopupMenu();
  w.AppendSettingsMenu(menu, 0, POINT{0, 0});
  CMenu* style = nullptr;
  for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
    std::string text;
    menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
    if (text == "Style") style = menu.GetSubMenu(i);
  }
  ASSERT_TRUE(style);
  const std::set<std::string> names = styles.GetStyleNames();
  ASSERT_GE(names.size(), 25u);
  ASSERT_EQ(style->GetMenuItemCount(), 22);  // "Edit Styles", a separator, 20 names
  EXPECT_EQ(style->GetMenuItemID(2), NBAChartWnd::kFirstStyle);
  EXPECT_EQ(style->GetMenuItemID(21), NBAChartWnd::kLastStyle);
  std::string text;
  style->GetMenuString(21, text, MF_BYPOSITION);
  EXPECT_EQ(text, *std::next(names.begin(), 19));
  // With nothing grabbed, "Configure" is off.
  EXPECT_TRUE(menu.GetMenuState(NBAChartWnd::kConfigure, MF_BYCOMMAND) & MF_DISABLED);

  // "Delete Last" takes the last line without a symbol or of this symbol; "Delete All"
  // takes this symbol's lines only.
  AChartStyle s = w.Impl().chartStyle.Get();
  auto line = [](const std::string& symbol, int64_t t) {
    TrendlinePlotParam::Spec spec;
    spec.firstTime = t;
    spec.symbol = symbol;
    return TrendlinePlotParam::Make(spec)->Text();
  };
  const std::string ibm = line("IBM", 1), msft = line("MSFT", 2), none = line("", 3);
  s.studies.insert(s.studies.end(), {ibm, msft, none});
  w.Impl().chartStyle.Set(s, true);
  w.SendMessage(WM_COMMAND, NBAChartWnd::kDeleteLast, 0);
  EXPECT_EQ(Lines(w), (std::vector<std::string>{ibm, msft}));
  s = w.Impl().chartStyle.Get();
  s.studies.push_back(none);
  w.Impl().chartStyle.Set(s, true);
  w.SendMessage(WM_COMMAND, NBAChartWnd::kDeleteAll, 0);
  EXPECT_EQ(Lines(w), (std::vector<std::string>{msft, none}));
  // A style from the menu replaces the chart's style.
  w.SendMessage(WM_COMMAND, NBAChartWnd::kFirstStyle, 0);
  EXPECT_TRUE(Lines(w).empty());
}

TEST_F(ChartWindowTest, ThePagesChartStepsThroughTheButtonsAndWraps) {
  NBAChartWnd& w = OpenWithBars();
  const int page = nbtest::TestWindowManager().CurrentPage();
  EXPECT_EQ(NBAChartWnd::FindChartForPage(page), &w);
  std::vector<std::string> seen;
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(RunChartPageCommand(NBAChartWnd::kChartButtonNext, page));
    Settle();
    seen.push_back(w.Impl().paramName);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"52 Week", "90 Day", "Intraday", "2 Hours", "52 Week"}));
  EXPECT_TRUE(RunChartPageCommand(NBAChartWnd::kChartButtonPrev, page));
  EXPECT_EQ(w.Impl().paramName, "2 Hours");
  EXPECT_EQ(View(w).period, 2);
  EXPECT_FALSE(RunChartPageCommand(30000, page));
  // A closed chart leaves the registry.
  Close(w);
  EXPECT_EQ(NBAChartWnd::FindChartForPage(page), nullptr);
  EXPECT_TRUE(RunChartPageCommand(NBAChartWnd::kChartButtonNext, page));  // nothing to step
}

TEST_F(ChartWindowTest, SaveToFileWritesEachSetOfBarsUnderItsName) {
  NBAChartWnd& w = OpenWithBars();
  std::ostringstream out;
  w.WriteText(out);
  const std::string text = out.str();
  EXPECT_EQ(text.rfind("Time\tOpen\tHigh\tLow\tClose\tVolume\n\nIBM Historical Chart\n", 0), 0u);
  const size_t merged = text.find("\n\nIBM Merged Chart\n");
  ASSERT_NE(merged, std::string::npos);
  EXPECT_EQ(text.find("Intraday Chart"), std::string::npos);  // a daily chart has none
  auto record = w.Impl().RawData("IBM");
  std::ostringstream rows;
  record->combined->WriteText(rows);
  EXPECT_EQ(text.substr(merged + 19), rows.str() + "\n");
}

TEST_F(ChartWindowTest, TypingALetterOverTheChartStartsASymbolAndADigitDoesNot) {
  NBAChartWnd& w = OpenWithBars();
  NBAChartWndImpl& m = w.Impl();
  ASSERT_TRUE(m.symbolEdit);
  w.SetFocus();
  fake_.KeyDown('5', u"5");
  fake_.KeyUp('5');
  Settle();
  EXPECT_FALSE(m.symbolEdit->Impl().editing);
  fake_.KeyDown('M', u"m");
  fake_.KeyUp('M');
  Settle();
  ASSERT_TRUE(m.symbolEdit->Impl().editing);
  std::string typed;
  m.symbolEdit->Impl().edit->GetWindowText(typed);
  EXPECT_EQ(typed, "M");
}

TEST_F(ChartWindowTest, TheSymbolEntrysTextIsMixedWithTheChartsBackground) {
  NBAChartWnd& w = OpenWithBars();
  NBAChartWndImpl& m = w.Impl();
  ASSERT_TRUE(m.symbolEdit);
  const std::shared_ptr<EditDrop> before = m.symbolEdit;
  AChartStyle s = m.chartStyle.Get();
  s.background = RGB(255, 255, 255);
  s.text = RGB(0, 0, 160);
  s.foreground = RGB(200, 0, 0);
  m.chartStyle.Set(s, true);
  m.refreshTask->Schedule();
  const COLORREF text = InterpolateColor(0.9, m.showHeader.Get() ? s.text : s.foreground, s.background);
  const COLORREF fill = InterpolateColor(0.4, s.foreground, s.background);
  // The new style makes the entry again in its colours.
  ASSERT_TRUE(Until([&] { return m.symbolEdit && m.symbolEdit != before && m.symbolEdit->Impl().editLayout; }));
  EXPECT_EQ(m.symbolEdit->Impl().editLayout->background, fill);
  EXPECT_EQ(m.symbolEdit->Impl().editLayout->textColour, text);
  // The edit that typing opens shows the same colours.
  w.SetFocus();
  fake_.KeyDown('M', u"m");
  fake_.KeyUp('M');
  ASSERT_TRUE(Until([&] { return m.symbolEdit->Impl().editing && m.symbolEdit->Impl().edit->layout; }));
  EXPECT_EQ(m.symbolEdit->Impl().edit->layout->textColour, text);
  EXPECT_EQ(m.symbolEdit->Impl().edit->layout->background, fill);
}

TEST_F(ChartWindowTest, CursorsFollowTheFlagWord) {
  struct Case {
    uint32_t flags;
    int32_t index;
  } cases[] = {
      {0, 0},
      {MouseLoc::kDragPriceAxis, 2},
      {MouseLoc::kDragTimeAxis, 1},
      {MouseLoc::kHoverPriceAxis, 5},
      {MouseLoc::kHoverTimeAxis, 4},
      {MouseLoc::kDragging, 3},
      {MouseLoc::kGrabPending, 6},
      {MouseLoc::kHoverTools, 6},
      {MouseLoc::kTrendlineFirst, 7},
      {MouseLoc::kHoverOrders, 5},
      {MouseLoc::kHoverOrders | MouseLoc::kDragging, 2},
      {MouseLoc::kDragSummaryBox, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(ChartCursorIndex(c.flags), c.index) << std::hex << c.flags;
  // Cursors come from the pictures through the window layer, as the program installs it.
  struct Restore {
    nbui::draw::PictureHandleMaker saved = nbui::draw::GetPictureHandleMaker();
    ~Restore() { nbui::draw::SetPictureHandleMaker(saved); }
  } restore;
  nbui::draw::SetPictureHandleMaker(plat::PictureHandles());
  const std::array<HCURSOR, 8> set = ChartCursorSet(0xC8FFC8);
  for (size_t i = 0; i < set.size(); ++i) {
    ASSERT_TRUE(set[i]) << i;
    const plat::PixelCursorImage* image = plat::PixelCursorOf(set[i]);
    ASSERT_TRUE(image);
    int ink = 0;
    for (uint32_t px : image->pixels) ink += (px >> 24) != 0;
    EXPECT_GT(ink, 20) << i;
    for (size_t j = 0; j < i; ++j) EXPECT_NE(set[i], set[j]);
  }
  EXPECT_EQ(ChartCursorSet(0xC8FFC8), set);  // kept
  // The chart takes the cursor of its pointer.
  NBAChartWnd& w = OpenWithBars();
  const RECT axis = Geometry(w).valueAxes.front().rect;
  MoveTo(POINT{(axis.left + axis.right) / 2, (axis.top + axis.bottom) / 2});
  EXPECT_TRUE(Flags(w) & MouseLoc::kHoverPriceAxis);
  EXPECT_EQ(w.Impl().cursor, w.Impl().cursors[5]);
}

struct DeletingParent : nbui::frame::IThreadedWindowParent {
  void OnThreadedWindowStopped() override {
    ++calls;
    window.reset();  // the frame destroys the window at once
  }
  std::unique_ptr<NBAChartWnd> window;
  int calls = 0;
};

TEST_F(ChartWindowTest, TheWindowGoesOnlyAfterItsQueuedDrawingWork) {
  NBAChartWnd& w = OpenWithBars();
  DeletingParent parent;
  parent.window = std::move(windows_.back());
  windows_.pop_back();
  int ran = 0;
  for (int i = 0; i < 3; ++i) w.Impl().drawHost->PostDraw([&ran] { ++ran; });
  w.DestroyWindowThreaded(&parent);
  w.DestroyWindowThreaded(&parent);  // closing already: nothing more
  nettest::PumpPending();
  fake_.Pump();
  EXPECT_EQ(parent.calls, 0);  // the strand has not run yet
  EXPECT_EQ(ran, 0);
  Settle();
  EXPECT_EQ(ran, 3);
  EXPECT_EQ(parent.calls, 1);
  EXPECT_FALSE(parent.window);
}

// The overlays over the bars (tool lines, orders, fills, crosshair) die on the drawing strand,
// as every other layer of the chart, whichever thread lets go of them last.
TEST_F(ChartWindowTest, TheOverlayLayersDieOnTheDrawingStrandWhicheverThreadDropsThemLast) {
  NBAChartWnd& w = OpenWithBars(1, 90);
  NBAChartWndImpl& m = w.Impl();
  const double price = RoundToolPrice(MidPrice(w));
  AChartStyle style = m.chartStyle.Get();
  OrdersPlotParam::Spec overlay;
  overlay.showExecuted = true;
  style.ordersParam = OrdersPlotParam::Make(overlay)->Text();
  style.studies.push_back(ExecutionsPlotParam().Text());
  m.chartStyle.Set(style, true);
  ChartOrder order = FilledBuy(w, price, {{20, 100}});
  m.orders = {order};
  w.RefreshSequence();
  ASSERT_TRUE(Until([&] { return m.drawHost->GetShownOrders().size() == 1; }));
  Settle();
  // The layers as drawn, kept here past the next rebuild: then these copies are the last.
  std::vector<std::shared_ptr<DisplayElement>> held = m.drawHost->Layers();
  const std::weak_ptr<const ChartLayout> geometry = m.drawHost->layout;
  ASSERT_FALSE(geometry.expired());
  m.RebuildLayers();
  ASSERT_TRUE(Until([&] { return m.drawHost->layout != geometry.lock(); }));
  Settle();
  // Each overlay holds the geometry it was made with: it lets go of it when it dies.
  const struct {
    const char* name;
    bool (*is)(const DisplayElement*);
  } overlays[] = {
      {"tool lines", [](const DisplayElement* e) { return dynamic_cast<const ToolLinesLayer*>(e) != nullptr; }},
      {"orders", [](const DisplayElement* e) { return dynamic_cast<const OrdersPlotLayer*>(e) != nullptr; }},
      {"fills", [](const DisplayElement* e) { return dynamic_cast<const ExecutionsPlotLayer*>(e) != nullptr; }},
      {"crosshair", [](const DisplayElement* e) { return dynamic_cast<const CrosshairLayer*>(e) != nullptr; }},
  };
  for (const auto& o : overlays) {
    SCOPED_TRACE(o.name);
    auto at = std::find_if(held.begin(), held.end(), [&](const auto& l) { return l && o.is(l.get()); });
    ASSERT_NE(at, held.end());
    const long before = geometry.use_count();
    std::thread([layer = std::move(*at)]() mutable { layer.reset(); }).join();
    EXPECT_EQ(geometry.use_count(), before) << "destroyed on the thread that let go";
    drawPort_.Drain();
    EXPECT_EQ(geometry.use_count(), before - 1) << "destroyed when the strand ran";
  }
}

namespace {

// While it lives, presses keys in the next popup menu that opens, once its event loop runs.
class PopupPicker {
 public:
  explicit PopupPicker(std::vector<int> keys) {
    QObject::connect(&timer_, &QTimer::timeout, [this, keys = std::move(keys)] {
      QWidget* popup = QApplication::activePopupWidget();
      if (!popup) return;
      timer_.stop();
      for (int k : keys) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(popup, &press);
      }
    });
    timer_.start(0);
  }

 private:
  QTimer timer_;
};

std::vector<std::pair<UINT, std::string>> MenuItems(CMenu& menu) {
  std::vector<std::pair<UINT, std::string>> out;
  for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
    std::string text;
    menu.GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
    out.emplace_back(menu.GetMenuItemID(i), text);
  }
  return out;
}

}  // namespace

TEST_F(ChartWindowTest, AStripButtonsRightClickMenuEditsOrDeletesItsToolOrButton) {
  EnsureGuiTestApp();
  NBAChartWnd& w = OpenWithBars();
  NBAChartWndImpl& m = w.Impl();
  m.showToolbar.Set(true, true);
  m.showButtons.Set(true, true);
  w.RefreshSequence();
  Settle();
  {
    CMenu tool, button;
    tool.CreatePopupMenu();
    button.CreatePopupMenu();
    NBAChartWnd::BuildStripMenu(tool, true);
    NBAChartWnd::BuildStripMenu(button, false);
    EXPECT_EQ(MenuItems(tool), (std::vector<std::pair<UINT, std::string>>{{30050, "Edit Toolbar"},
                                                                           {30049, "Delete Tool"}}));
    EXPECT_EQ(MenuItems(button), (std::vector<std::pair<UINT, std::string>>{
                                     {30005, "Edit Button"}, {30006, "Delete Button"}, {30004, "New Button"}}));
  }
  auto toolTexts = [&] {
    std::vector<std::string> out;
    for (auto& [key, value] : Settings().AChartTools.Entries()) {
      EXPECT_EQ(key, static_cast<int32_t>(out.size()));  // the positions stay contiguous
      const AChartTool tool = value->Get();
      out.push_back(tool.tool ? tool.tool->Text() : std::string());
    }
    return out;
  };
  const std::vector<std::string> before = toolTexts();
  ASSERT_EQ(before.size(), 7u);
  std::vector<std::string> pages;
  SettingsWindowEnvironment::Instance().runDialog = [&](QVBaseWnd2&, const SettingsPageList&, const std::string& page) {
    pages.push_back(page);
  };
  auto rightPress = [&](const std::shared_ptr<ClickText>& b, std::vector<int> keys) {
    ASSERT_TRUE(b);
    const RECT r = b->Rect();
    MoveTo(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    {
      PopupPicker pick(std::move(keys));
      fake_.PressButton(MK_RBUTTON);
      Settle();
    }
    // The release over the strip opens the window's own menu: it is closed unused.
    PopupPicker close({Qt::Key_Escape});
    fake_.ReleaseButton(MK_RBUTTON);
    Settle();
  };
  // "Delete Tool" on the third tool: the later tools move up one place each.
  rightPress(m.DrawParam()->toolButtons.at(2), {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
  std::vector<std::string> expected = before;
  expected.erase(expected.begin() + 2);
  EXPECT_EQ(toolTexts(), expected);
  EXPECT_TRUE(m.toolToEdit.empty());
  ASSERT_TRUE(Until([&] { return m.DrawParam()->toolButtons.size() == 6; }));
  // "Edit Toolbar" opens the Tools page.
  rightPress(m.DrawParam()->toolButtons.at(0), {Qt::Key_Down, Qt::Key_Return});
  EXPECT_EQ(pages, std::vector<std::string>{"Tools"});
  EXPECT_EQ(toolTexts(), expected);
  // "Delete Button" on a chart button takes its entry away; "Edit Button" opens the chart
  // parameters at the button.
  const std::shared_ptr<ClickText> second = m.DrawParam()->paramButtons.at(1);
  const std::string name = second->Label();
  ASSERT_TRUE(Settings().AChartParams.Find(name));
  std::string edited;
  SettingsWindowEnvironment::Instance().runDialog = [&](QVBaseWnd2&, const SettingsPageList&, const std::string& page) {
    pages.push_back(page);
    edited = m.buttonToEdit;
  };
  rightPress(m.DrawParam()->paramButtons.at(0), {Qt::Key_Down, Qt::Key_Return});
  EXPECT_EQ(pages.back(), "Chart Parameters");
  EXPECT_EQ(edited, m.DrawParam()->paramButtons.at(0)->Label());
  rightPress(second, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
  EXPECT_FALSE(Settings().AChartParams.Find(name));
  EXPECT_TRUE(m.buttonToEdit.empty());
  SettingsWindowEnvironment::Instance().runDialog = nullptr;
}

TEST_F(ChartWindowTest, DeleteToolClosesTheGapAndConfigureOpensTheLastGrabbedStudy) {
  NBAChartWnd& w = OpenWithBars();
  NBAChartWndImpl& m = w.Impl();
  auto& tools = Settings().AChartTools;
  std::vector<std::string> texts;
  for (auto& [key, value] : tools.Entries()) texts.push_back(value->Get().tool->Text());
  ASSERT_EQ(texts.size(), 7u);
  // Five tools: deleting the one at position 2 leaves positions 0 to 3.
  tools.Remove(6);
  tools.Remove(5);
  m.toolToEdit = texts[2];
  w.SendMessage(WM_COMMAND, NBAChartWnd::kDeleteTool, 0);
  std::vector<std::pair<int32_t, std::string>> now;
  for (auto& [key, value] : tools.Entries()) now.emplace_back(key, value->Get().tool->Text());
  EXPECT_EQ(now, (std::vector<std::pair<int32_t, std::string>>{{0, texts[0]}, {1, texts[1]}, {2, texts[3]},
                                                               {3, texts[4]}}));
  EXPECT_TRUE(m.toolToEdit.empty());
  // A text that names no tool changes nothing.
  m.toolToEdit = "no such tool";
  w.SendMessage(WM_COMMAND, NBAChartWnd::kDeleteTool, 0);
  EXPECT_EQ(tools.Size(), 4u);
  EXPECT_TRUE(m.toolToEdit.empty());

  std::vector<std::pair<std::string, std::string>> opened;
  SettingsWindowEnvironment::Instance().runDialog = [&](QVBaseWnd2&, const SettingsPageList&, const std::string& page) {
    opened.emplace_back(page, m.studyToEdit);
  };
  // Nothing grabbed: the Studies page as it opens.
  w.SendMessage(WM_COMMAND, NBAChartWnd::kConfigure, 0);
  // A grabbed average: the page at it.
  PlotParam::FromString("sma_20")->ToggleInChart(m);
  w.RefreshSequence();
  ASSERT_TRUE(Until([&] { return StudySeries(m).size() == 1 && StudySeries(m)[0]->Size() > 0; }));
  Settle();
  const std::string sma = m.chartStyle.Get().studies.back();
  const OffDrawParamPaneRange p = *Geometry(w).Pane(1);
  const chartstudies::Plotable& series = *StudySeries(m)[0];
  ClickAt(POINT{p.BarToX(p.first + 60), p.ValueToY(series.LineValueAt(0, 60))});
  ASSERT_EQ(w.CountSelection().studyCount, 1);
  w.SendMessage(WM_COMMAND, NBAChartWnd::kConfigure, 0);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], (std::pair<std::string, std::string>{"Studies", ""}));
  EXPECT_EQ(opened[1], (std::pair<std::string, std::string>{"Studies", sma}));
  EXPECT_TRUE(m.studyToEdit.empty());
  SettingsWindowEnvironment::Instance().runDialog = nullptr;
}

// A style handed to the window through its style slot, as the style pages and the named
// styles do, is applied by itself: the symbol entry is made again in the new colours and the
// bars of a comparison study in the style are asked for.
TEST_F(ChartWindowTest, AStyleWrittenIntoTheWindowRemakesTheSymbolEntryAndAsksForItsStudiesBars) {
  NBAChartWnd& w = OpenWithBars();
  NBAChartWndImpl& m = w.Impl();
  ASSERT_TRUE(m.symbolEdit);
  const std::shared_ptr<EditDrop> before = m.symbolEdit;
  AChartStyle s = m.chartStyle.Get();
  s.background = RGB(255, 255, 255);
  s.foreground = RGB(200, 0, 0);
  s.studies.push_back("cc_.SPX_2_16744703_1_0");
  const StyleSpec spec = StyleSpec::FromChartStyle(s);
  w.WriteStyle(&spec);
  const COLORREF fill = InterpolateColor(0.4, s.foreground, s.background);
  ASSERT_TRUE(Until([&] {
    return m.symbolEdit && m.symbolEdit != before && m.symbolEdit->Impl().editLayout &&
           m.symbolEdit->Impl().editLayout->background == fill;
  }));
  ASSERT_TRUE(Until([&] {
    auto r = m.RawData(".SPX");
    return r && r->combined;
  }));
  StyleSpec read;
  w.ReadStyle(&read);
  EXPECT_EQ(read.chart.background, s.background);
  EXPECT_EQ(read.chart.GetStudiesString(), s.GetStudiesString());
}

TEST_F(ChartWindowTest, AResizeKeepsTheCornerButtonsAtTheRightEdge) {
  // Every command on the toolbar: in a narrow window its buttons take more than one row.
  int32_t key = 20;
  for (const char* tool : {"cancel_order", "delete_selected_lines", "delete_selected_studies", "show_summaries",
                           "show_volume", "show_active_orders", "show_executed_orders", "show_cancelled_orders",
                           "show_executions", "show_position", "configure", "zoom"})
    Settings().AChartTools.Put(key++, AChartTool{ToolParam::MakeChartTool(tool)});
  NBAChartWnd& w = OpenWithBars();
  NBAChartWndImpl& m = w.Impl();
  m.showToolbar.Set(true, true);
  w.CWnd::SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, 200, 325, SWP_NOZORDER | SWP_NOMOVE);
  w.RefreshSequence();
  ASSERT_TRUE(Until([&] {
    const RECT& tools = Geometry(w).toolStrip;
    return tools.bottom - tools.top > 3 * m.DrawParam()->textFont.height;
  }));
  Settle();
  // Scrolled back and zoomed: both corner buttons show.
  w.SetViewRange(static_cast<int64_t>(m.chartParam.Get().barCount), 10);
  auto copy = std::make_shared<AChartODParam>(*m.DrawParam());
  copy->priceScale = 2;
  m.SetDrawParam(std::move(copy));
  m.Level1CopyAndSignal();
  Settle();
  ASSERT_TRUE(m.scrollBackButton && m.scaleResetButton);
  const RECT back = m.scrollBackButton->Rect(), scale = m.scaleResetButton->Rect();
  RECT client{};
  w.CWnd::GetClientRect(&client);
  // Four thirds of the main text's height high, 2/5 of that wide, a point below the tool pane.
  {
    const int32_t h = 4 * m.DrawParam()->textFont.height / 3;
    const RECT& tools = Geometry(w).toolStrip;
    ASSERT_GT(tools.bottom - tools.top, 0);
    for (const auto& [r, quarters] : {std::pair{back, 1}, std::pair{scale, 3}}) {
      EXPECT_EQ(r.bottom - r.top, h) << quarters;
      EXPECT_EQ(r.top, tools.bottom - tools.top + nbui::controls::PointsToPixels(1)) << quarters;
      EXPECT_EQ(r.right, client.right - quarters * (h / 4)) << quarters;
      EXPECT_EQ(r.right - r.left, 2 * h / 5) << quarters;
    }
  }
  w.CWnd::SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, client.right - client.left + 120, client.bottom - client.top + 30,
                       SWP_NOZORDER | SWP_NOMOVE);
  Settle();
  RECT wider{};
  w.CWnd::GetClientRect(&wider);
  ASSERT_EQ(wider.right, client.right + 120);
  for (const auto& [button, was, quarters] :
       {std::tuple{m.scrollBackButton.get(), back, 1}, std::tuple{m.scaleResetButton.get(), scale, 3}}) {
    ASSERT_TRUE(button);
    const RECT r = button->Rect();
    const int32_t h = was.bottom - was.top;
    EXPECT_EQ(r.right, wider.right - quarters * (h / 4));
    EXPECT_EQ(r.right - r.left, was.right - was.left);
    EXPECT_EQ(r.top, was.top);
    EXPECT_EQ(r.bottom, was.bottom);
  }
}

TEST_F(ChartWindowTest, TheDeleteStudiesButtonLightsUpWhileAStudyIsGrabbed) {
  Settings().AChartTools.Put(7, AChartTool{ToolParam::MakeChartTool("delete_selected_studies")});
  NBAChartWnd& w = OpenWithBars();
  NBAChartWndImpl& m = w.Impl();
  m.showToolbar.Set(true, true);
  PlotParam::FromString("sma_20")->ToggleInChart(m);
  w.RefreshSequence();
  ASSERT_TRUE(Until([&] { return StudySeries(m).size() == 1 && StudySeries(m)[0]->Size() > 0; }));
  Settle();
  auto cross = [&]() -> uint32_t {
    for (const auto& b : m.DrawParam()->toolButtons)
      if (CaptionOf(*b) == "Delete Selected Studies" && b->image)
        return dynamic_cast<const nbui::pictures::DeleteToolPic&>(*b->image).crossColour;
    ADD_FAILURE() << "no Delete Selected Studies button";
    return 0;
  };
  const AChartStyle& style = m.chartStyle.Get();
  EXPECT_EQ(cross(), InterpolateColor(0.5, style.text, style.background));
  const OffDrawParamPaneRange p = *Geometry(w).Pane(1);
  const chartstudies::Plotable& series = *StudySeries(m)[0];
  ClickAt(POINT{p.BarToX(p.first + 60), p.ValueToY(series.LineValueAt(0, 60))});
  ASSERT_EQ(w.CountSelection().studyCount, 1);
  ASSERT_TRUE(Until([&] { return cross() == m.chartStyle.Get().text; }));
}

}  // namespace chartwindowtest
