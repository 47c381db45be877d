#pragma once
// The chart toolbar's buttons: one of twelve chart commands, or a study or drawing-tool
// template that adds or removes its study (or starts its tool) on the chart. A button is kept
// as its text and made again from it; the chart installs the maker for the stored settings.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "config/ConfigRecords.h"
#include "ui/chart/PlotParam.h"

namespace nbconfig { struct AChartStyle; }
namespace nbui::draw {
class BitmapBits;
}

namespace nbui::chart {

class NBAChartWnd;

class ToolParam : public nbconfig::ChartToolShape {
 public:
  // What the button is stored as.
  virtual std::string GetText() const = 0;
  virtual std::string GetCaption() const = 0;
  // What a press does.
  virtual void Apply(NBAChartWnd& window) const = 0;

  std::string Text() const override { return GetText(); }

  // The button a text names: a command text exactly, else a study text; empty for neither.
  static std::shared_ptr<ToolParam> MakeChartTool(std::string_view text);
};

class BasicTool : public ToolParam {
 public:
  enum Code : int32_t {
    kCancelOrder = 0, kDeleteSelectedLines, kDeleteSelectedStudies, kShowSummaries, kShowVolume, kShowActiveOrders,
    kShowExecutedOrders, kShowCancelledOrders, kShowExecutions, kShowPosition, kConfigure, kZoom, kCodes
  };
  explicit BasicTool(int32_t code) : code(code) {}
  int32_t Kind() const override { return 1; }
  std::string GetText() const override;
  std::string GetCaption() const override;
  void Apply(NBAChartWnd& window) const override;

  int32_t code;
};

// A toolbar button's label for a study: a trend line by its stroke, unit and style ("Solid price
// ray"), a channel by its deviations ("LRC 2.5"), "Fib Line", any other study by its name.
std::string GetToolName(const PlotParam& study);

class StudyTool : public ToolParam {
 public:
  // A drawing tool's template loses its place (times, prices, symbol and unit): it keeps its look.
  explicit StudyTool(PlotParam::Ptr study);
  int32_t Kind() const override { return 2; }
  std::string GetText() const override { return study->Text(); }
  std::string GetCaption() const override { return GetToolName(*study); }
  // Studies are added or removed; drawing tools start on the chart with the template's look.
  void Apply(NBAChartWnd& window) const override;

  PlotParam::Ptr study;
};

// Makes the stored toolbar settings read their tools with MakeChartTool (once per process).
void InstallChartToolFactory();

// The toolbar a chart starts with: a ray, a dashed segment, a dotted extended line in the
// style's first three colours, "delete_selected_lines", a 30-bar average, "show_volume" and
// "show_summaries"; stored tools that are none of these follow them.
std::vector<std::shared_ptr<ToolParam>> DefaultChartTools(uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3);

// Whether a button's study or switch is on for the chart: a study in the style's studies, the
// volume, the summaries box, an orders overlay switch, the executions.
bool ToolIsOn(const ToolParam& tool, const nbconfig::AChartStyle& style, bool showSummary);

// What the command buttons' pictures show of their chart: its style's colours, the orders
// overlay's colours and strokes, the volume's colours, and whether orders, lines and studies
// are selected (the delete buttons are dimmed without).
struct ToolColours {
  uint32_t text = 0xFFFFFF, background = 0, foreground = 0xC8FFC8, up = 0x64E164, down = 0x3232FF;
  uint32_t buy = 0x64E164, sell = 0x3232FF, partBuy = 0x64E164, partSell = 0x3232FF;
  int32_t orderStroke = 0, positionStroke = 1;
  uint32_t volumeUp = 0x64E164, volumeDown = 0x3232FF;
  bool ordersSelected = false, linesSelected = false, studiesSelected = false;
  static ToolColours Of(const nbconfig::AChartStyle& style, bool orders, bool lines, bool studies);
  std::string Key() const;
};

// The colour a button's picture is checked in while its study or switch is on: the style's
// foreground for the commands, its good colour for the studies.
uint32_t ToolCheckColour(const ToolParam& tool, const nbconfig::AChartStyle& style);

// The picture of a button made at side x side pixels: a miniature of its study or tool in its
// colours, checked while on; shared by every chart that asks for the same one and never drawn
// again.
std::shared_ptr<nbui::draw::BitmapBits> ToolPicture(const ToolParam& tool, bool on, uint32_t checkColour,
                                                               int32_t side, const ToolColours& colours = {});

}  // namespace nbui::chart
