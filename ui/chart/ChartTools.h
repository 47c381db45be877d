#pragma once
// The drawing tools on a chart: a trend line and its variants as pixel segments in the
// chart's geometry, the pick test of a tool against a box, a tool moved by a drag, and the
// layer that draws the style's tools, the tool being drawn and the zoom bands.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"
#include "ui/chart/ChartLayers.h"
#include "ui/chart/NBAChartDraw.h"
#include "ui/chart/studies/DrawingTools.h"
#include "ui/draw/DisplayElement.h"

namespace nbui::draw {
class BitsView;
}  // namespace nbui::draw

namespace nbui::chart {

struct ChartLayout;
struct OffDrawParamPaneRange;

// The view of the canvas inside r (client coordinates), r as clipped to it; false when they
// do not meet.
bool ClippedView(nbui::draw::Canvas& canvas, plat::RECT r, nbui::draw::BitsView& view, plat::RECT& clipped);

struct ToolSegment {
  double x0, y0, x1, y1;
};

// The pane a tool draws in (its own pane, else the price pane); null when the layout has none.
const OffDrawParamPaneRange* ToolPane(const ChartLayout& layout, int32_t pane);

// The segments a tool draws in its pane; empty when the pane is not shown.
std::vector<ToolSegment> ToolSegments(const TrendlinePlotParam::Spec& tool, const ChartLayout& layout,
                                      int32_t periodCode);

// The outline of a drawn ellipse through the anchors' corners (empty when flat).
std::vector<nbui::draw::PointD> EllipsePoints(double x0, double y0, double x1, double y1);

// True when a segment meets the rectangle (edges included).
bool SegmentMeetsRect(const ToolSegment& s, const plat::RECT& r);

// True when the tool meets the box.
bool ToolHit(const TrendlinePlotParam::Spec& tool, const ChartLayout& layout, int32_t periodCode, const plat::RECT& box);

// The tool moved by the time and unit value differences from the press to the drag location;
// null unless both lie in panes of its unit.
std::shared_ptr<TrendlinePlotParam> MovedTool(const TrendlinePlotParam& tool, const MouseLoc& press,
                                              const MouseLoc& drag, const ChartLayout& layout, int32_t periodCode);

// The kinds drawn and dragged as tools: trend lines, regression channels, Fibonacci lines.
bool IsDrawingTool(const PlotParam& study);
// The symbol a tool was drawn on (empty: every symbol); empty for other kinds.
std::string ToolSymbol(const PlotParam& study);

// True when a tool of any drawn kind meets the box: a trend line by its segments, a channel by
// its three lines, Fibonacci lines by the height of a shown level inside the price pane.
bool ToolHit(const PlotParam& tool, const ChartLayout& layout, int32_t periodCode, const plat::RECT& box);

// A tool of any drawn kind moved by a drag: trend lines as above; a channel by whole bars
// (its end at most at the pending bar; unchanged when its start would pass the first bar);
// Fibonacci lines by the price difference, only when both locations are in the price pane.
PlotParam::Ptr MovedDrawingTool(const PlotParam& tool, const MouseLoc& press, const MouseLoc& drag,
                                const ChartLayout& layout, int32_t periodCode);

// The channel as fitted over the price pane's bars (invalid without a fit in view).
chartstudies::ChannelFit ChannelFitIn(const LRCPlotParam& channel, const OffDrawParamPaneRange& pane);
// The channel's middle, upper and lower lines in pixels (empty without a fit).
std::vector<ToolSegment> ChannelSegments(const chartstudies::ChannelFit& fit, const OffDrawParamPaneRange& pane);

// The price pane's rectangle and range as the Fibonacci lines are placed in.
chartstudies::FibonacciPane FibonacciPaneOf(const OffDrawParamPaneRange& pane);

// The tools placed by two points (the preview's): Fibonacci lines from the first price (100 %)
// to the second (0 %), a channel over the bars between the two times; every other field from
// the tool's template when one is given.
std::shared_ptr<FibonacciLinesPlotParam> FibonacciFromPoints(const TrendlinePlotParam::Spec& points,
                                                             const FibonacciLinesPlotParam* tool = nullptr);
std::shared_ptr<LRCPlotParam> ChannelFromPoints(const TrendlinePlotParam::Spec& points,
                                                const LRCPlotParam* tool = nullptr);

// True when a list holds a study with the same text form.
bool ListHolds(const PlotParam::List* list, const PlotParam& study);

// A drag under way as the tools read it: the press and the present locations while the
// pointer drags, else none.
struct ToolDrag {
  std::shared_ptr<const MouseLoc> press, drag;
  static ToolDrag Of(const NBAChartDraw& host);
  bool Active() const { return press && drag; }
  // The bars and the value (in a pane kind's scale) from the press to the present location.
  int32_t Bars() const { return Active() ? drag->barIndex - press->barIndex : 0; }
  double Value(int32_t pane) const;
};

// The two times a drawn tool marks on the time axis, 0 for none. Only while it is selected
// (or being placed): a trend line (not a value band) whose second anchor is at or after the
// first bar in view, a channel whose end is; Fibonacci lines mark none. Dragged by whole bars,
// the starts of the bars the anchors move to (0 past the bars in view; a channel's end at most
// at the pending bar).
std::array<int64_t, 2> ToolAnchorTimes(const PlotParam& tool, const ChartLayout& layout, int32_t periodCode,
                                       bool selected, const ToolDrag& drag);
// The values a selected tool tags on the axis of a pane kind: a trend line's two prices in its
// unit (none for a date band, nor when its second anchor is before the bars in view), with two
// decimals or as volumes in the volume unit; each shown Fibonacci level. A drag moves them by
// its value difference.
std::vector<AxisTag> ToolValueTags(const PlotParam& tool, const ChartLayout& layout, int32_t periodCode,
                                   int32_t paneKind, bool selected, const ToolDrag& drag);
// The time and value tags of the chart symbol's tools as the host has them selected and
// dragged now (the tool being placed counts as selected).
std::vector<AxisTag> ToolTimeTags(const PlotParam::List& tools, std::shared_ptr<const ChartLayout> layout,
                                  int32_t periodCode, const NBAChartDraw& host);
std::vector<AxisTag> ToolValueTagsOn(const PlotParam::List& tools, const ChartLayout& layout, int32_t periodCode,
                                     int32_t paneKind, const NBAChartDraw& host);

// The shading of a drawn tool's filled figures (date and value bands, ellipses, rectangles):
// densest at the top of the gradient, fading to its bottom; a figure's outline in the stroke
// colour, anti-aliased over about 0.7 pixel on either side.
struct GradientFill {
  // baseAlpha: 255 for a selected tool, else 240.
  GradientFill(uint32_t baseAlpha, uint32_t colour, double strokeWidth, int32_t top, int32_t height);
  // The fill of row y (premultiplied).
  nbui::draw::GraphicsUnits::argb_color FillAt(int32_t y) const;

  uint32_t colour;
  nbui::draw::GraphicsUnits::argb_color strokeColour;  // the colour at alpha 220
  float strokeWidth;
  float inverseHeight;
  int32_t bottom;
  int32_t lowAlpha, highAlpha;  // base alpha x 0.12 and x 0.24
};
// Blends the fill over every pixel of the band inside clip (view coordinates).
void ShadeBand(const nbui::draw::BitsView& view, plat::RECT band, plat::RECT clip, const GradientFill& fill);
// Shades the figure (a closed outline) inside clip: the fill inside, the stroke along the outline.
void ShadeFigure(const nbui::draw::BitsView& view, plat::RECT clip, const chartstudies::Figure& figure, const GradientFill& fill);

// An anchor's handle centred on (x, y) of the view: a square of 2.5 points a side's half in
// the colour, framed a point wide in the colour at three quarters.
void DrawToolHandle(const nbui::draw::BitsView& view, double x, double y, nbui::draw::GraphicsUnits::argb_color colour);

// The style's trend lines of the chart's symbol, the selection marked, the grabbed ones drawn
// again where a drag moves them (handles on the selected ones), then the tool being drawn
// (as selected) and the zoom bands.
class ToolLinesLayer : public nbui::draw::DisplayElement {
 public:
  ToolLinesLayer(std::shared_ptr<const ChartLayout> layout, const NBAChartDraw& host, PlotParam::List tools,
                 int32_t periodCode, ChartColours colours);
  void Draw(nbui::draw::Canvas& canvas) override;

 private:
  // One pass of Fibonacci lines moved by `offset`, at an alpha; selected ones a pixel wider.
  void DrawFibonacci(nbui::draw::Canvas& canvas, const OffDrawParamPaneRange& pane,
                     const FibonacciLinesPlotParam::Spec& spec, double offset, uint32_t alpha, bool selected);
  // A date or value band, an ellipse or a rectangle, shaded (view coordinates, within clip).
  void DrawFilledTool(const nbui::draw::BitsView& view, plat::RECT clip, const OffDrawParamPaneRange& pane,
                      const TrendlinePlotParam::Spec& spec, bool selected, uint32_t alpha, double dx = 0,
                      double dy = 0) const;
  // A channel's three lines (the outer ones dashed), with handles when selected and its copy
  // moved by `dragBars` while dragged.
  void DrawChannel(nbui::draw::Canvas& canvas, const OffDrawParamPaneRange& pane, const LRCPlotParam& channel,
                   bool selected, int32_t dragBars);

  std::shared_ptr<const ChartLayout> layout_;
  const NBAChartDraw& host_;
  PlotParam::List tools_;
  int32_t periodCode_;
  ChartColours colours_;
};

// The crosshair through the pointer (at the bar's centre and price when snapping) and the
// rubber-band box of a box selection.
class CrosshairLayer : public nbui::draw::DisplayElement {
 public:
  CrosshairLayer(std::shared_ptr<const ChartLayout> layout, const NBAChartDraw& host, ChartColours colours,
                 bool snapTime, bool snapPrice);
  void Draw(nbui::draw::Canvas& canvas) override;

 private:
  std::shared_ptr<const ChartLayout> layout_;
  const NBAChartDraw& host_;
  ChartColours colours_;
  bool snapTime_, snapPrice_;
};

}  // namespace nbui::chart
