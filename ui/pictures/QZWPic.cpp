#include "ui/pictures/QZWPic.h"

#include <algorithm>
#include <vector>

#include "ui/pictures/NimbrelLogoPic.h"
#include "ui/draw/PathBuilder.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::draw::BitsView;
using nbui::draw::BitmapBits;
using nbui::draw::PathBuilder;
using nbui::draw::PointD;
using nbui::draw::StyledPathList;
using nbui::draw::figure_attributes_function;
using nbui::draw::surround;

namespace nbui::pictures {

namespace {

void AddClosed(PathBuilder& path, const std::vector<PointD>& points) {
  path.AddSubpath({points.front()});
  path.AddSegments(std::vector<PointD>(points.begin() + 1, points.end()));
  path.ClosePath();
}

// The lower-left arrow in the unit square: the head's legs up the left side and along the
// bottom, its back on the line parallel to the band, the shaft (0.147 wide) to the centre.
const std::vector<PointD>& LowerLeftArrow() {
  static const std::vector<PointD> points{{0, 1},           {0, 0.3382352941176471}, {0.27898, 0.61722},
                                          {0.44802, 0.44802}, {0.55198, 0.55198},   {0.38278, 0.72102},
                                          {0.6617647058823529, 1}};
  return points;
}

StyledPathList Line(const char* word, GraphicsUnits::argb_color colour) {
  StyledPathList list;
  for (const auto& glyph : Lettering(word, 0)) {
    PathBuilder& path = list.AddPath(figure_attributes_function::SolidArgb(colour, surround::inside));
    for (const auto& contour : glyph) AddClosed(path, contour);
  }
  return list;
}

}  // namespace

void AddQZWDiagonalBand(PathBuilder& path) {
  AddClosed(path, {{0, 0}, {0.286764705882353, 0}, {1, 0.713235294117647}, {1, 1}, {0.713235294117647, 1},
                   {0, 0.286764705882353}});
}

void AddQZWArrowLowerLeft(PathBuilder& path) { AddClosed(path, LowerLeftArrow()); }

void AddQZWArrowUpperRight(PathBuilder& path) {
  std::vector<PointD> turned;
  for (PointD p : LowerLeftArrow()) turned.push_back({1 - p.x, 1 - p.y});
  AddClosed(path, turned);
}

StyledPathList BuildQZWFirstLine(GraphicsUnits::argb_color colour) { return Line("DATALINE", colour); }
StyledPathList BuildQZWSecondLine(GraphicsUnits::argb_color colour) { return Line("INTERMEDIAL", colour); }

QZWPic::Box QZWPic::Layout(int32_t w, int32_t h) const {
  constexpr double R = 1.2555555555555555;  // 113 / 90
  const double k = 1 - margin, side = std::min(w, h);
  Box b;
  if (static_cast<double>(w) / h <= R) {
    b.width = side * k;
    b.height = b.width / R;
  } else {
    b.height = side * k;
    b.width = b.height * R;
  }
  b.left = (w - b.width) / 2;
  b.top = (h - b.height) / 2;
  return b;
}

void QZWPic::Make(int32_t w, int32_t h) {
  BitmapBits::Make(w, h);
  if (pixels == nullptr) return;
  const Box b = Layout(w, h);
  const double bottom = b.top + b.height, gs = 0.05 * b.height, gl = 0.07 * b.height;
  StyledPathList mark;
  AddQZWDiagonalBand(mark.AddPath(figure_attributes_function::SolidArgb(firstColor, surround::inside)));
  PathBuilder& arrows = mark.AddPath(figure_attributes_function::SolidArgb(secondColor, surround::inside));
  AddQZWArrowLowerLeft(arrows);
  AddQZWArrowUpperRight(arrows);
  const StyledPathList first = BuildQZWFirstLine(firstColor), second = BuildQZWSecondLine(secondColor);
  const double G = first.ContentHeight() / first.ContentWidth() * b.width;
  const double H = second.ContentHeight() / second.ContentWidth() * b.width;
  const double I = b.height - G - gl - H - gs;
  const BitsView view = GetView();
  if (I > 0) mark.Render(view, {(b.width - I) / 2 + b.left, b.top}, I, false);
  first.Render(view, {b.left, bottom - G - gs - H}, b.width, false);
  second.Render(view, {b.left, bottom - H}, b.width, false);
}

}  // namespace nbui::pictures
