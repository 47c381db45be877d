#pragma once
// The drawing tools on a chart: a trend line and its variants as pixel segments in the
// chart's geometry, the pick test of a tool against a box, a tool moved by a drag, and the
// layer that draws the style's tools, the tool being drawn and the zoom bands.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/WinTypes.h"
#include "ui/chart/ChartLayers.h"
#include "ui/chart/NBAChartDraw.h"
#include "ui/draw/DisplayElement.h"

struct ChartLayout;
struct OffDrawParamPaneRange;

struct ToolSegment {
  double x0, y0, x1, y1;
};

// The pane a tool draws in (its own pane, else the price pane); null when the layout has none.
const OffDrawParamPaneRange* ToolPane(const ChartLayout& layout, int32_t pane);

// The segments a tool draws in its pane; empty when the pane is not shown.
std::vector<ToolSegment> ToolSegments(const TrendlinePlotParam::Spec& tool, const ChartLayout& layout,
                                      int32_t periodCode);

// True when a segment meets the rectangle (edges included).
bool SegmentMeetsRect(const ToolSegment& s, const RECT& r);

// True when the tool meets the box.
bool ToolHit(const TrendlinePlotParam::Spec& tool, const ChartLayout& layout, int32_t periodCode, const RECT& box);

// The tool moved by the distance from the press to the drag location: whole bars in time,
// the pane's value difference in value.
std::shared_ptr<TrendlinePlotParam> MovedTool(const TrendlinePlotParam& tool, const MouseLoc& press,
                                              const MouseLoc& drag, const ChartLayout& layout, int32_t periodCode);

// True when a list holds a study with the same text form.
bool ListHolds(const PlotParam::List* list, const PlotParam& study);

// The style's trend lines of the chart's symbol, the selection marked, the grabbed ones drawn
// where a drag moves them, then the tool being drawn and the zoom bands.
class ToolLinesLayer : public DisplayElement {
 public:
  ToolLinesLayer(std::shared_ptr<const ChartLayout> layout, const NBAChartDraw& host, PlotParam::List tools,
                 int32_t periodCode, ChartColours colours);
  void Draw(OffDrawGraphics::Canvas& canvas) override;

 private:
  std::shared_ptr<const ChartLayout> layout_;
  const NBAChartDraw& host_;
  PlotParam::List tools_;
  int32_t periodCode_;
  ChartColours colours_;
};

// The crosshair through the pointer (at the bar's centre and price when snapping) and the
// rubber-band box of a box selection.
class CrosshairLayer : public DisplayElement {
 public:
  CrosshairLayer(std::shared_ptr<const ChartLayout> layout, const NBAChartDraw& host, ChartColours colours,
                 bool snapTime, bool snapPrice);
  void Draw(OffDrawGraphics::Canvas& canvas) override;

 private:
  std::shared_ptr<const ChartLayout> layout_;
  const NBAChartDraw& host_;
  ChartColours colours_;
  bool snapTime_, snapPrice_;
};
