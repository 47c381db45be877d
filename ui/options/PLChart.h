#pragma once
// One option profit and loss diagram: a copy of the position's curve and of its style turned
// into a pixel layout (axis ranges, transforms, the curve in pixels, labels only where the
// curve has points, thinned against the last label kept), a marker at the underlying's price
// and the readout under the mouse; then drawn as a static bitmap (axes, ticks, the filled
// curve, arrowheads on sloping ends), an overlay bitmap (marker ticks, crosshair, dashed
// readout lines, tints left and right of the price) and the label texts. No threads; the
// owner calls it on its drawing strand.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Business/options/OptionProfitLoss.h"
#include "platform/core/WinTypes.h"
#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/draw/TextMeasurer.h"
#include "ui/draw/TextRenderer.h"

namespace nbui::options {

struct PLVisualParams {
  int32_t width = 0, height = 0;
  COLORREF textColor = 0xFFFFFF, backColor = 0x000000, gridColor = 0xFFFFFF, hoverTextColor = 0xFFFF80,
           frameColor = 0x4B5846, curveColor = 0xCEFFFF, goodColor = 0x64FF64, badColor = 0x32FF32;
  std::string fontFace = "Calibri";
  double fontSize = 10;   // points
  double lineWidth = 2;   // pixels at 96 DPI
  double margin = 10;     // pixels at 96 DPI
  bool showPriceReadout = true;
  bool showLevelReadout = true;

  bool Differs(const PLVisualParams& o) const;
};

// A label: its value, its pixel position (x for prices, y for levels) and its rectangle; a
// label whose top equals its bottom is absent.
struct PLLabel {
  double value = 0;
  double position = 0;
  plat::RECT rect{0, 0, 0, 0};
  bool Present() const { return rect.top != rect.bottom; }
};

// Number texts of the diagram.
namespace PLText {
std::string Measuring(double v);    // 2 to 4 decimals, grouped, "+" before positives
std::string Price(double v);        // 2 decimals, grouped
std::string ProfitLoss(double v);   // 2 decimals, grouped, "+" before positives
// Fixed point with min..max decimals, half up at max, "," groups, a sign only for a value
// that is not zero once rounded.
std::string Format(double v, int minDecimals, int maxDecimals, bool plus);
}  // namespace PLText

class PLChart {
 public:
  using LabelMap = std::map<double, PLLabel, nboptions::FuzzyLess>;
  struct Line {
    double x0, y0, x1, y1;
  };

  PLChart();

  void Update(const nboptions::OptionProfitLoss& data, const PLVisualParams& params, nbui::draw::TextMeasurer& measurer);
  void UpdateOverlay(nbui::draw::TextMeasurer& measurer);
  void ClearOverlay();

  void DrawOptionProfitLossDiagram(nbui::draw::BitmapBits& bitmap) const;
  void DrawOverlay(nbui::draw::BitmapBits& bitmap) const;
  // The label texts into dest, the diagram's top left at origin; only labels whose moved
  // rectangle overlaps clip.
  void DrawLabels(nbui::draw::TextMeasurer& measurer, const nbui::draw::BitsView& dest, plat::POINT origin,
                  plat::RECT clip) const;

  // The fill rule of the curve's layer (public for its test).
  nbui::draw::GraphicsUnits::argb_color FillAt(double x, double y, nbui::draw::GraphicsUnits::argb_color current, bool flagged) const;
  // Pixel of a value, and back.
  std::pair<double, double> Forward(double x, double y) const;
  std::pair<double, double> Inverse(double px, double py) const;

  // Owner-set.
  double markerPrice = 0;
  bool markerPriceSet = false;
  bool hoverActive = false;
  double mouseX = 0, mouseY = 0;

  // State (read by the owner and the tests).
  nboptions::OptionProfitLoss data;
  std::vector<nboptions::OptionProfitLoss::Point> points;
  double xmin = 0, xmax = 0, ymax = 0, ymin = 0, xRange = 0, yRange = 0;
  PLVisualParams params;
  nbui::draw::GraphicsUnits::argb_color axisColor = 0, hoverTickColor = 0, crosshairColor = 0, lineColor = 0, rightTint = 0,
                            leftTint = 0, markerBandColor = 0;
  nbui::draw::TextFont font;
  int32_t labelHeight = 0, widestLabel = 0;
  double yLabelColumn = 0, plotWidth = 0, plotHeight = 0;
  double plotLeft = 0, zeroY = 0, plotRight = 0, plotBottom = 0, plotTop = 0, xLabelTop = 0, yTickLeft = 0;
  int32_t xLabelTopInt = 0, yLabelRight = 0;
  std::vector<std::pair<double, double>> pixelPoints;
  LabelMap masterPriceLabels, masterLevelLabels, shownPriceLabels, shownLevelLabels, hoverPriceLabels,
      hoverLevelLabels;
  double markerValue = 0;
  std::pair<double, double> markerPixel{0, 0};
  PLLabel markerPriceLabel, markerLevelLabel;
  std::vector<Line> readoutLines;
  double crosshairRight = 0, crosshairTop = 0, crosshairBottom = 0;

 private:
  bool HasLayout() const { return !points.empty() && xRange != 0 && yRange != 0; }
  double U() const;
  PLLabel LevelLabel(double value, double py) const;
  PLLabel PriceLabelAt(double value, double px, nbui::draw::TextMeasurer& measurer) const;
  void StartBitmap(nbui::draw::BitmapBits& bitmap) const;
  void PriceTick(const nbui::draw::BitsView& view, double position, nbui::draw::GraphicsUnits::argb_color c) const;
  void LevelTick(const nbui::draw::BitsView& view, double position, nbui::draw::GraphicsUnits::argb_color c) const;
  int32_t LineThickness() const;
};

// Two rectangles overlap (touching edges do not).
bool PLOverlap(const plat::RECT& a, const plat::RECT& b);
// Drops every label that overlaps the last one kept, in ascending value.
void PLThin(PLChart::LabelMap& labels);

}  // namespace nbui::options
