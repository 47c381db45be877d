#pragma once
// Everything a chart draws from, in one snapshot: the symbol, copies of the chart's style,
// parameters and shared settings, its two strips of buttons with their fonts, the price
// scale and offset, the show switches and the summary box position, the style's studies as
// parameter objects, and a generation number from a process-wide counter. Made complete on
// the window thread and never changed once published; the drawing strand reads it through
// counted copies.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/ConfigRecords.h"
#include "config/StyleText.h"
#include "ui/chart/PlotParam.h"

#include "platform/core/WinTypes.h"
#include "ui/draw/TextRenderer.h"

namespace nbui::draw {
class ClickText;
}  // namespace nbui::draw
namespace nbui::pictures {
class TriArrowPic;
}

namespace nbui::chart {

struct AChartODParam {
  static constexpr double kDefaultPriceScale = 1.05;
  using Buttons = std::vector<std::shared_ptr<nbui::draw::ClickText>>;

  AChartODParam(std::string symbol, const nbconfig::AChartStyle& style, const nbconfig::AChartParam& params, const nbconfig::AChartShared& shared,
                Buttons toolButtons, Buttons paramButtons, double priceScale, double priceOffset, bool showToolbar,
                bool showHeader, bool showButtons, bool showSummary, double summaryBoxX, double summaryBoxY);
  // Every field but the generation, which is the next of the counter.
  AChartODParam(const AChartODParam& other);
  AChartODParam& operator=(const AChartODParam&) = delete;

  std::string symbol;
  nbconfig::AChartStyle style;
  nbconfig::AChartParam params;
  nbconfig::AChartShared shared;
  Buttons toolButtons, paramButtons;
  // The fonts the buttons draw with (they point at these).
  std::shared_ptr<const nbui::draw::TextFont> toolbarFont, buttonFont;
  PlotParam::List studies;  // the style's studies, read
  std::shared_ptr<const OrdersPlotParam> orders;
  double priceScale = kDefaultPriceScale;
  double priceOffset = 0;
  bool showToolbar = false, showHeader = false, showButtons = false, showSummary = false;
  double summaryBoxX = 0, summaryBoxY = 0;
  std::string selectedName;  // the chart-parameter button the chart's parameters match

  // The style's three fonts as measured when the record is made: the labels' (axes, legend,
  // Fibonacci levels), the header's text and the symbol's.
  struct MeasuredFont {
    nbui::draw::TextFont font;
    int32_t height = 0, averageWidth = 0;
  };
  MeasuredFont labelFont, textFont, symbolFont;
  int32_t valueLabelWidth = 0;  // the price axis column: a sample label and two characters
  int32_t labelRowHeight = 0;   // the time axis row
  plat::SIZE margin{};                // two points wide, one high
  // The header's tick arrows, as tall as its text: up in the good colour, down in the bad.
  std::shared_ptr<nbui::pictures::TriArrowPic> upArrow, downArrow;
  void Measure();

  int64_t generation = 0;
};

}  // namespace nbui::chart
