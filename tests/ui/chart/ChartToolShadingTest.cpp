// The drawing of tools: the shading of filled figures (the gradient's alphas by selection,
// bands fading from their top, an ellipse and a rectangle with their anti-aliased outlines
// as golden images), and a selected line's handles and the copy a drag moves.
#include <gtest/gtest.h>

#include "runtime/AppRuntime.h"
#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/ui/chart/PricePaneFixture.h"
#include "tests/ui/draw/PngFile.h"
#include "ui/chart/ChartLayout.h"
#include "ui/chart/ChartToolbar.h"
#include "ui/chart/ChartTools.h"
#include "ui/draw/BitsView.h"
#include "ui/draw/Canvas.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::RECT;

using nbui::draw::AlphaBlendARGB;
using nbui::draw::BitsView;
using nbui::draw::ToPremultipliedARGB;
using nbrt::Strand;
using nbui::chart::ChartColours;
using nbui::chart::ChartLayout;
using nbui::chart::ChartXMapping;
using nbui::chart::EllipsePoints;
using nbui::chart::FibonacciLinesPlotParam;
using nbui::chart::GradientFill;
using nbui::chart::MouseLoc;
using nbui::chart::NBAChartDraw;
using nbui::chart::PlotParam;
using nbui::chart::ShadeBand;
using nbui::chart::ShadeFigure;
using nbui::chart::ToolLinesLayer;
using nbui::chart::TrendlinePlotParam;
namespace chartstudies = nbui::chart::chartstudies;

namespace charttoolshadingtest {

struct Picture {
  PngImage image;
  Picture(int32_t w, int32_t h) {
    image.width = w;
    image.height = h;
    image.pixels.assign(static_cast<size_t>(w * h), 0xFF000000u);
  }
  BitsView View() { return BitsView(image.pixels.data(), image.width, image.height, RECT{0, 0, image.width, image.height}); }
  uint32_t At(int32_t x, int32_t y) const { return image.pixels[static_cast<size_t>(y * image.width + x)]; }
};

TEST(ChartToolShading, TheGradientIsDensestAtItsTopAndSelectionRaisesIt) {
  const GradientFill resting(240, 0x00FFFF, 0, 0, 100), selected(255, 0x00FFFF, 0, 0, 100);
  EXPECT_EQ(resting.lowAlpha, 28);
  EXPECT_EQ(resting.highAlpha, 57);
  EXPECT_EQ(selected.lowAlpha, 30);
  EXPECT_EQ(selected.highAlpha, 61);
  EXPECT_EQ(resting.FillAt(0), ToPremultipliedARGB(0x00FFFF, 57));
  EXPECT_EQ(resting.FillAt(100), ToPremultipliedARGB(0x00FFFF, 28));
  // A band: every pixel of a row alike, fading downwards; nothing outside it or the clip.
  Picture p(60, 100);
  ShadeBand(p.View(), RECT{10, 0, 40, 100}, RECT{0, 0, 30, 100}, resting);
  EXPECT_EQ(p.At(10, 20), p.At(29, 20));
  EXPECT_EQ(p.At(30, 20), 0xFF000000u);
  EXPECT_EQ(p.At(9, 20), 0xFF000000u);
  EXPECT_GT(GraphicsUnits::Green(p.At(15, 5)), GraphicsUnits::Green(p.At(15, 95)));
}

TEST(ChartToolShading, EllipsesAndRectanglesAreShadedInsideTheirOutlines) {
  Picture ellipse(80, 60), rectangle(80, 60);
  const std::vector<nbui::draw::PointD> ring = EllipsePoints(20, 15, 60, 45);
  ASSERT_FALSE(ring.empty());
  ShadeFigure(ellipse.View(), RECT{0, 0, 80, 60}, chartstudies::ClosedFigure(ring),
              GradientFill(240, 0xFFFF00, 1.75, 9, 42));
  ShadeFigure(rectangle.View(), RECT{0, 0, 80, 60},
              chartstudies::ClosedFigure({{15, 10}, {65, 10}, {65, 50}, {15, 50}}),
              GradientFill(255, 0x00FFFF, 2.625, 10, 40));
  // Inside the fill, on the outline the stroke colour, outside untouched.
  EXPECT_EQ(rectangle.At(40, 30), AlphaBlendARGB(GradientFill(255, 0x00FFFF, 2.625, 10, 40).FillAt(30), 0xFF000000u));
  EXPECT_EQ(rectangle.At(40, 10), AlphaBlendARGB(ToPremultipliedARGB(0x00FFFF, 220), 0xFF000000u));
  EXPECT_EQ(rectangle.At(5, 30), 0xFF000000u);
  EXPECT_EQ(ellipse.At(2, 2), 0xFF000000u);
  EXPECT_EQ(CompareWithGolden("tool_shading_ellipse", ellipse.image, 0), "");
  EXPECT_EQ(CompareWithGolden("tool_shading_rectangle", rectangle.image, 0), "");
}

using chartpanefixture::kMinute;
using chartpanefixture::kStart;
using chartpanefixture::PriceLayout;

TEST(ChartToolLines, ASelectedLineShowsItsHandlesAndADraggedOneItsCopyBesideIt) {
  rt_test::AttachMain();
  rt_test::ManualPort port;
  NBAChartDraw host(nullptr, Strand::Create(port.Port()));
  const std::shared_ptr<const ChartLayout> layout = PriceLayout();
  TrendlinePlotParam::Spec spec;
  spec.kind = 0;
  spec.firstTime = kStart + 5 * kMinute;
  spec.firstPrice = 10.5;
  spec.secondTime = kStart + 20 * kMinute;
  spec.secondPrice = 9.5;
  spec.colour = 0x00FFFF;
  const PlotParam::Ptr line = TrendlinePlotParam::Make(spec);
  const ChartXMapping mapping(layout->panes[0], 1);
  const int32_t ax = static_cast<int32_t>(std::lround(mapping.XOfTime(spec.firstTime))), ay = 25;
  const int32_t bx = static_cast<int32_t>(std::lround(mapping.XOfTime(spec.secondTime))), by = 75;
  auto draw = [&] {
    ToolLinesLayer layer(layout, host, {line}, 1, ChartColours{});
    Picture p(300, 100);
    nbui::draw::Canvas canvas(layout->client);
    canvas.GetView().FillRect(layout->client, 0xFF000000u);
    layer.Draw(canvas);
    const BitsView v = canvas.GetView();
    for (int32_t y = 0; y < 100; ++y)
      for (int32_t x = 0; x < 300; ++x) p.image.pixels[static_cast<size_t>(y * 300 + x)] = v.At(x, y);
    return p;
  };
  const uint32_t opaque = ToPremultipliedARGB(spec.colour, 255);
  const uint32_t frame = AlphaBlendARGB(GraphicsUnits::BlendRgb(0.75, opaque, 0), 0xFF000000u);
  // Resting: no handle; the pixel two right of an anchor stays dark.
  const Picture resting = draw();
  EXPECT_EQ(resting.At(ax + 2, ay - 2), 0xFF000000u);
  // Selected: a square of the colour at each anchor, framed in its darker shade.
  host.SetSelectedTools(std::make_shared<const PlotParam::List>(PlotParam::List{line}));
  const Picture selected = draw();
  for (const auto& [x, y] : {std::pair{ax, ay}, std::pair{bx, by}}) {
    EXPECT_EQ(selected.At(x + 2, y - 2), opaque) << x;
    EXPECT_EQ(selected.At(x - 1, y + 1), opaque) << x;
    EXPECT_EQ(selected.At(x - 4, y - 4), frame) << x;
    EXPECT_EQ(selected.At(x - 5, y), 0xFF000000u) << x;
  }
  // Dragged 5 right and 5 down: the line stays and its copy with handles shows beside it.
  MouseLoc press;
  press.x = (ax + bx) / 2;
  press.y = 50;
  press.flags = MouseLoc::kLeftDown;
  MouseLoc drag = press;
  drag.x += 5;
  drag.y += 5;
  drag.flags = MouseLoc::kLeftDown | MouseLoc::kDragging;
  host.SetPressLocation(std::make_shared<const MouseLoc>(press));
  host.SetDragLocation(std::make_shared<const MouseLoc>(drag));
  host.SetMouseLocation(std::make_shared<const MouseLoc>(drag));
  const Picture dragged = draw();
  EXPECT_EQ(dragged.At(ax + 2, ay - 2), opaque);
  EXPECT_EQ(dragged.At(ax + 7, ay + 3), opaque);
  EXPECT_EQ(dragged.At(bx + 7, by + 3), opaque);
  int32_t lit = 0, litCopy = 0;
  for (int32_t y = 0; y < 100; ++y) {
    lit += selected.At(press.x, y) != 0xFF000000u ? 1 : 0;
    litCopy += dragged.At(press.x, y) != 0xFF000000u ? 1 : 0;
  }
  EXPECT_GT(litCopy, lit);  // the column through the line's middle crosses the copy too
}

// Dotted and dashed lines step by 4 x their width from the line's start: a dash over every
// other step, a dot of the pen's width at every other step.
TEST(ChartToolLines, DotsAndDashesStepByFourTimesTheWidth) {
  rt_test::AttachMain();
  rt_test::ManualPort port;
  NBAChartDraw host(nullptr, Strand::Create(port.Port()));
  const std::shared_ptr<const ChartLayout> layout = PriceLayout();
  const ChartXMapping mapping(layout->panes[0], 1);
  auto row = [&](int32_t stroke, int32_t width) {
    TrendlinePlotParam::Spec spec;
    spec.kind = 0;
    spec.firstTime = kStart + 2 * kMinute;
    spec.secondTime = kStart + 27 * kMinute;
    spec.firstPrice = spec.secondPrice = 10;  // row 50
    spec.stroke = stroke;
    spec.width = width;
    spec.colour = 0x00FFFF;
    ToolLinesLayer layer(layout, host, {TrendlinePlotParam::Make(spec)}, 1, ChartColours{});
    nbui::draw::Canvas canvas(layout->client);
    canvas.GetView().FillRect(layout->client, 0xFF000000u);
    layer.Draw(canvas);
    std::string lit;
    const int32_t x0 = static_cast<int32_t>(std::lround(mapping.XOfTime(spec.firstTime)));
    for (int32_t x = x0; x < x0 + 32; ++x) lit += canvas.GetView().At(x, 50) != 0xFF000000u ? '#' : '.';
    return lit;
  };
  EXPECT_EQ(row(2, 1), "####....####....####....####....");
  EXPECT_EQ(row(1, 1), "#.......#.......#.......#.......");
  EXPECT_EQ(row(2, 2), "########........########........");
  EXPECT_EQ(row(1, 2), "#..............##..............#");  // dots centred on every other step
}

// A Fibonacci level's pen is the line width x 0.875 scaled pixels (one such unit wider while
// selected), a dotted level's twice that, its dots 4 pens apart from the pane's right.
TEST(ChartToolLines, FibonacciLevelsArePensOfTheScreensScale) {
  rt_test::AttachMain();
  rt_test::ManualPort port;
  nbrt::SetScreenDpiProvider([] { return std::make_pair(192, 192); });
  NBAChartDraw host(nullptr, Strand::Create(port.Port()));
  const std::shared_ptr<const ChartLayout> layout = PriceLayout();
  FibonacciLinesPlotParam::Spec spec;
  spec.startPrice = 10.5;  // 100 % at row 25
  spec.endPrice = 9.5;     // 0 % at row 75
  spec.colour = 0x00FFFF;
  const PlotParam::Ptr fib = FibonacciLinesPlotParam::Make(spec);
  auto draw = [&] {
    ToolLinesLayer layer(layout, host, {fib}, 1, ChartColours{});
    auto canvas = std::make_unique<nbui::draw::Canvas>(layout->client);
    canvas->GetView().FillRect(layout->client, 0xFF000000u);
    layer.Draw(*canvas);
    return canvas;
  };
  auto litRows = [](const nbui::draw::Canvas& c, int32_t x, int32_t from, int32_t to) {
    int32_t n = 0;
    for (int32_t y = from; y < to; ++y) n += c.GetView().At(x, y) != 0xFF000000u ? 1 : 0;
    return n;
  };
  const auto resting = draw();
  EXPECT_EQ(litRows(*resting, 250, 20, 31), 2);  // 1.75 pixels at 192 dots per inch
  // 78.6 % (dotted): 3.5-pixel dots, 7 pixels a step, every other step from the right.
  const int32_t dotted = 75 - static_cast<int32_t>(std::lround(0.786 * 50));
  std::string run;
  for (int32_t x = 272; x < 300; ++x) run += resting->GetView().At(x, dotted) != 0xFF000000u ? '#' : '.';
  EXPECT_EQ(run, "##..........####..........##");
  host.SetSelectedTools(std::make_shared<const PlotParam::List>(PlotParam::List{fib}));
  const auto selected = draw();
  EXPECT_EQ(litRows(*selected, 250, 20, 31), 4);  // 3.5 pixels
  nbrt::SetScreenDpiProvider(nullptr);
}

// Tool pens are (width x 0.875 + 0.875 while selected) points of the screen's scale; a
// regression channel's three lines are all solid.
TEST(ChartToolLines, TrendlineAndChannelPensArePointsOfTheScreensScaleAndTheChannelIsSolid) {
  using chartpanefixture::Bar;
  rt_test::AttachMain();
  rt_test::ManualPort port;
  NBAChartDraw host(nullptr, Strand::Create(port.Port()));
  // Closes alternate 9.8 and 10.2 around a flat fit at 10 (row 50).
  auto layout = std::make_shared<ChartLayout>(*PriceLayout());
  auto chart = std::make_shared<nbcharts::HistChartMessages::MsgHistChart>("IBM");
  for (int i = 0; i < 29; ++i)
    chart->bars.push_back(nbcharts::HistChartMessages::ChartPoint(Bar(i), 100, 10, 10.2, 9.8, i % 2 ? 10.2 : 9.8));
  chart->currentBar = nbcharts::HistChartMessages::ChartPoint(Bar(29), 100, 10, 10.2, 9.8, 10);
  layout->panes[0].series = chart;
  TrendlinePlotParam::Spec line;
  line.kind = 0;
  line.firstTime = Bar(5);
  line.secondTime = Bar(25);
  line.firstPrice = line.secondPrice = 10.5;  // row 25
  nbui::chart::LRCPlotParam::Spec band;
  band.firstTime = Bar(2);
  band.secondTime = Bar(27);
  const PlotParam::Ptr trend = TrendlinePlotParam::Make(line);
  const PlotParam::Ptr channel = nbui::chart::LRCPlotParam::Make(band);
  auto draw = [&](const PlotParam::Ptr& tool) {
    ToolLinesLayer layer(layout, host, {tool}, 1, ChartColours{});
    auto canvas = std::make_unique<nbui::draw::Canvas>(layout->client);
    canvas->GetView().FillRect(layout->client, 0xFF000000u);
    layer.Draw(*canvas);
    return canvas;
  };
  auto litRows = [](const nbui::draw::Canvas& c, int32_t x, int32_t from, int32_t to) {
    int32_t n = 0;
    for (int32_t y = from; y < to; ++y) n += c.GetView().At(x, y) != 0xFF000000u ? 1 : 0;
    return n;
  };
  struct Case {
    int dpi;
    bool selected;
    int32_t rows;
  } cases[] = {{96, false, 1}, {96, true, 2}, {192, false, 2}, {192, true, 4}};  // 0.875, 1.75, 1.75, 3.5
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dpi << " " << c.selected);
    nbrt::SetScreenDpiProvider([dpi = c.dpi] { return std::make_pair(dpi, dpi); });
    for (const PlotParam::Ptr& tool : {trend, channel}) {
      host.SetSelectedTools(std::make_shared<const PlotParam::List>(c.selected ? PlotParam::List{tool} : PlotParam::List{}));
      const auto shown = draw(tool);
      EXPECT_EQ(litRows(*shown, 150, tool == trend ? 20 : 45, tool == trend ? 31 : 56), c.rows);
      if (tool != channel) continue;
      // Every column of the channel crosses its upper and its lower line.
      for (int32_t x = 40; x < 250; ++x) {
        EXPECT_GE(litRows(*shown, x, 0, 45), 1) << x;
        EXPECT_GE(litRows(*shown, x, 56, 100), 1) << x;
      }
    }
  }
  nbrt::SetScreenDpiProvider(nullptr);
}

// A dragged trendline moves by the time and the value between the press and the drop, only
// when both lie in panes of its unit.
TEST(ChartToolShading, ADraggedTrendlineMovesByTheTimeAndValueDifferenceWithinItsUnitsPanes) {
  using chartpanefixture::Bar;
  using chartpanefixture::kMinute;
  const std::shared_ptr<const ChartLayout> layout = chartpanefixture::PriceLayout();
  TrendlinePlotParam::Spec spec;
  spec.firstTime = Bar(5);
  spec.secondTime = Bar(10) + kMinute / 4;
  spec.firstPrice = 10.0;
  spec.secondPrice = 10.2;
  spec.pane = 1;
  const auto tool = TrendlinePlotParam::Make(spec);
  struct Case {
    int32_t pressPane, dropPane;
    int64_t dt;
    double dv;
    bool moved;
  } cases[] = {
      {1, 1, 3 * kMinute / 2, 0.25, true},        // a bar and a half later
      {1, 1, -kMinute / 3, -0.1, true},           // within a bar, earlier
      {1, 1, 3 * 24 * 60 * kMinute, 0.0, true},   // over days no bars cover
      {1, 3, kMinute, 0.1, false},                // dropped in the volume pane
      {3, 1, kMinute, 0.1, false},                // pressed outside a price pane
  };
  for (const Case& c : cases) {
    MouseLoc press, drop;
    press.pane = c.pressPane;
    drop.pane = c.dropPane;
    press.time = Bar(3);
    drop.time = Bar(3) + c.dt;
    press.barPos = 3;
    drop.barPos = 3 + static_cast<double>(c.dt) / kMinute;
    press.paneValue[1] = 10.1;
    drop.paneValue[1] = 10.1 + c.dv;
    const auto moved = nbui::chart::MovedTool(*tool, press, drop, *layout, 1);
    SCOPED_TRACE(c.dt);
    if (!c.moved) {
      EXPECT_EQ(moved, nullptr);
      continue;
    }
    ASSERT_NE(moved, nullptr);
    const TrendlinePlotParam::Spec out = moved->Read();
    EXPECT_EQ(out.firstTime, spec.firstTime + c.dt);
    EXPECT_EQ(out.secondTime, spec.secondTime + c.dt);
    EXPECT_NEAR(out.firstPrice, 10.0 + c.dv, 1e-9);
    EXPECT_NEAR(out.secondPrice, 10.2 + c.dv, 1e-9);
  }
}

}  // namespace charttoolshadingtest

// A trend line's style, width and stroke are kept as stored, signed; a style code outside the
// eight is drawn as the segment between its anchors and its tool name has no style word.
TEST(ChartToolLines, StyleWidthAndStrokeCodesAreKeptAndAnotherStyleIsASegment) {
  const std::shared_ptr<const ChartLayout> layout = chartpanefixture::PriceLayout();
  struct Case {
    const char* text;
    int32_t kind, width, stroke;
    const char* name;
  } cases[] = {
      {"tl_63900000000_10.50_63900000600_9.25_9_255_12_IBM_1_4", 9, 12, 4, "Price"},
      {"tl_63900000000_10.50_63900000600_9.25_-1_255_0_IBM_1_-2", -1, 0, -2, "Price"},
      {"tl_63900000000_10.50_63900000600_9.25_0_255_2_IBM_1_2", 0, 2, 2, "Dashed price segment"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TrendlinePlotParam line(c.text);
    const TrendlinePlotParam::Spec spec = line.Read();
    EXPECT_EQ(spec.kind, c.kind);
    EXPECT_EQ(spec.width, c.width);
    EXPECT_EQ(spec.stroke, c.stroke);
    EXPECT_EQ(nbui::chart::GetToolName(line), c.name);
    const std::vector<nbui::chart::ToolSegment> drawn = nbui::chart::ToolSegments(spec, *layout, 1);
    ASSERT_EQ(drawn.size(), 1u);
    const ChartXMapping mapping(layout->panes[0], 1);
    EXPECT_DOUBLE_EQ(drawn[0].x0, mapping.XOfTime(spec.firstTime));
    EXPECT_DOUBLE_EQ(drawn[0].x1, mapping.XOfTime(spec.secondTime));
    EXPECT_DOUBLE_EQ(drawn[0].y0, layout->panes[0].ValueToYExact(10.5));
  }
}
