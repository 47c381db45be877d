#include "ui/pictures/QZWPic.h"

#include <algorithm>
#include <vector>

#include "ui/draw/PathBuilder.h"
#include "ui/draw/TransformedPath.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::draw::BitsView;
using nbui::draw::BitmapBits;
using nbui::draw::CubicGroup;
using nbui::draw::PathBuilder;
using nbui::draw::PointD;
using nbui::draw::QuadGroup;
using nbui::draw::StyledPathList;
using nbui::draw::TransformedPath;
using nbui::draw::figure_attributes_function;
using nbui::draw::surround;

namespace nbui::pictures {

namespace {

void AddClosed(PathBuilder& path, const std::vector<PointD>& points) {
  path.AddSubpath({points.front()});
  path.AddSegments(std::vector<PointD>(points.begin() + 1, points.end()));
  path.ClosePath();
}

// The lower-left arrow in the unit square: the tip, the head's leg up the left side, its
// back corner swept towards the tip, the shaft (0.147 wide) out to just short of the centre
// (the band shows between the two shafts) and back, the other back corner and the leg along
// the bottom. The head stays below the band's edge.
const std::vector<PointD>& LowerLeftArrow() {
  static const std::vector<PointD> points{
      {0, 1},
      {0, 0.3382352941176471},
      {0.1414213562373095, 0.5757359312880714},
      {0.2308703640574078, 0.6651849391081698},
      {0.4303499820531251, 0.4657053211124524},
      {0.5342946788875476, 0.5696500179468749},
      {0.3348150608918302, 0.7691296359425922},
      {0.4242640687119285, 0.8585786437626906},
      {0.6617647058823529, 1}};
  return points;
}

// Glyph outlines. Outer outlines run clockwise on the screen, counters the other way, so the
// fill of each outline's inner side leaves the counters open.

// The first line in glyph units: y negative upwards, baseline 0, cap height 18.171875, each
// glyph's left edge at x = 0. A step is a line to end, or a cubic when curve is set.
struct Step {
  PointD end;
  bool curve = false;
  PointD c1{}, c2{};
};
using Outline = std::vector<Step>;  // the first step's end is the start point

Step Ln(double x, double y) { return {{x, y}}; }
Step Cu(double x1, double y1, double x2, double y2, double x, double y) { return {{x, y}, true, {x1, y1}, {x2, y2}}; }

constexpr double kCap = 18.171875;

const std::vector<std::vector<Outline>>& FirstLineGlyphs() {
  constexpr double C = kCap, m = C / 2;
  const std::vector<Outline> d{
      {Ln(0, 0), Ln(0, -C), Ln(8.5, -C), Cu(13.8, -C, 18, -14.2, 18, -m), Cu(18, -4, 13.8, 0, 8.5, 0)},
      {Ln(3.6, -(C - 3.4)), Ln(3.6, -3.4), Ln(8.3, -3.4), Cu(12.1, -3.4, 14.4, -5.8, 14.4, -m),
       Cu(14.4, -12.4, 12.1, -(C - 3.4), 8.3, -(C - 3.4))}};
  const std::vector<Outline> a{
      {Ln(0, 0), Ln(7.3, -C), Ln(11.7, -C), Ln(19, 0), Ln(15.2, 0), Ln(13.51, -4.2), Ln(5.49, -4.2), Ln(3.8, 0)},
      {Ln(9.5, -14.19), Ln(6.85, -7.6), Ln(12.15, -7.6)}};
  const std::vector<Outline> t{{Ln(0, -C), Ln(17, -C), Ln(17, -(C - 3.4)), Ln(10.3, -(C - 3.4)), Ln(10.3, 0),
                                Ln(6.7, 0), Ln(6.7, -(C - 3.4)), Ln(0, -(C - 3.4))}};
  const std::vector<Outline> l{{Ln(0, 0), Ln(0, -C), Ln(3.6, -C), Ln(3.6, -3.4), Ln(14, -3.4), Ln(14, 0)}};
  const std::vector<Outline> i{{Ln(0, 0), Ln(0, -C), Ln(3.6, -C), Ln(3.6, 0)}};
  const std::vector<Outline> n{{Ln(0, 0), Ln(0, -C), Ln(3.8, -C), Ln(14.9, -6.5), Ln(14.9, -C), Ln(18.5, -C),
                                Ln(18.5, 0), Ln(14.7, 0), Ln(3.6, -11.67), Ln(3.6, 0)}};
  const std::vector<Outline> e{{Ln(0, 0), Ln(0, -C), Ln(14, -C), Ln(14, -(C - 3.4)), Ln(3.6, -(C - 3.4)),
                                Ln(3.6, -10.8), Ln(12.5, -10.8), Ln(12.5, -7.4), Ln(3.6, -7.4), Ln(3.6, -3.4),
                                Ln(14, -3.4), Ln(14, 0)}};
  static const std::vector<std::vector<Outline>> glyphs{d, a, t, a, l, i, n, e};
  return glyphs;
}

// The second line in absolute coordinates, glyph by glyph from its left edge: baseline
// 10.07, cap height 9.5. 'H' and 'V' are horizontal and vertical lines to a coordinate
// (H's x from the glyph's left edge), 'L' a line, 'Q' a quadratic (control, end).
struct Cmd {
  char op;
  double a = 0, b = 0, c = 0, d = 0;
};
using Contour = std::vector<Cmd>;  // starts with 'L': the start point

constexpr double kTop = 0.57, kBase = 10.07, kMid = (kTop + kBase) / 2, kS = 1.9;

const std::vector<std::pair<double, std::vector<Contour>>>& SecondLineGlyphs() {
  const double T = kTop, B = kBase, M = kMid, s = kS;
  const std::vector<Contour> i{{{'L', 0, B}, {'V', T}, {'H', s}, {'V', B}}};
  const std::vector<Contour> n{{{'L', 0, B}, {'V', T}, {'H', 2}, {'L', 6.3, B - 3.4}, {'V', T}, {'H', 8.2},
                                {'V', B}, {'H', 6.2}, {'L', 1.9, T + 3.4}, {'V', B}}};
  const std::vector<Contour> t{{{'L', 0, T}, {'H', 7.6}, {'V', T + 1.8}, {'H', 4.75}, {'V', B}, {'H', 2.85},
                                {'V', T + 1.8}, {'H', 0}}};
  const std::vector<Contour> e{{{'L', 0, B}, {'V', T}, {'H', 6.4}, {'V', T + 1.8}, {'H', s}, {'V', M - 0.9},
                                {'H', 5.8}, {'V', M + 0.9}, {'H', s}, {'V', B - 1.8}, {'H', 6.4}, {'V', B}}};
  const std::vector<Contour> r{
      {{'L', 0, B}, {'V', T}, {'H', 4.6}, {'Q', 7.4, T, 7.4, T + 2.7}, {'Q', 7.4, M + 0.6, 5.3, M + 0.8},
       {'L', 7.6, B}, {'H', 5.5}, {'L', 3.4, M + 0.95}, {'H', s}, {'V', B}},
      {{'L', s, T + 1.8}, {'V', M - 0.9}, {'H', 4.5}, {'Q', 5.5, M - 0.9, 5.5, T + 2.65}, {'Q', 5.5, T + 1.8, 4.5, T + 1.8}}};
  const std::vector<Contour> m{{{'L', 0, B}, {'V', T}, {'H', 2.4}, {'L', 4.9, B - 3.5}, {'L', 7.4, T}, {'H', 9.8},
                                {'V', B}, {'H', 7.9}, {'V', T + 3.6}, {'L', 5.6, B - 1.6}, {'H', 4.2},
                                {'L', 1.9, T + 3.6}, {'V', B}}};
  const std::vector<Contour> d{{{'L', 0, B}, {'V', T}, {'H', 3.6}, {'Q', 8, T, 8, M}, {'Q', 8, B, 3.6, B}},
                               {{'L', s, T + 1.8}, {'V', B - 1.8}, {'H', 3.5}, {'Q', 6.1, B - 1.8, 6.1, M},
                                {'Q', 6.1, T + 1.8, 3.5, T + 1.8}}};
  const std::vector<Contour> a{{{'L', 0, B}, {'L', 3.4, T}, {'H', 5.4}, {'L', 8.8, B}, {'H', 6.85},
                                {'L', 6.2, B - 2.1}, {'H', 2.6}, {'L', 1.95, B}},
                               {{'L', 4.4, T + 2.7}, {'L', 3.15, B - 3.8}, {'H', 5.65}}};
  const std::vector<Contour> l{{{'L', 0, B}, {'V', T}, {'H', s}, {'V', B - 1.8}, {'H', 6.2}, {'V', B}}};
  // INTERMEDIAL, spaced to span 0.57 to 103.28.
  static const std::vector<std::pair<double, std::vector<Contour>>> glyphs{
      {0.57, i},   {5.49, n},   {16.71, t},  {27.33, e}, {36.75, r},  {47.37, m},
      {60.19, e},  {69.61, d},  {80.63, i},  {85.55, a}, {97.08, l}};
  return glyphs;
}

// Where each glyph of the first line starts, in glyph units.
constexpr double kFirstLineOffsets[] = {3.2461,   25.25534,   43.2629,    62.245869,
                                        85.28054, 102.962964, 109.640767, 131.474933};

}  // namespace

void AddQZWDiagonalBand(PathBuilder& path) {
  // From the upper left corner along the top, down the band's upper edge to the right side,
  // a notch into the lower right end, the corner, and the same turned about the centre.
  constexpr double a = 0.286764705882353;
  AddClosed(path, {{0, 0}, {a, 0}, {1, 1 - a}, {0.86, 0.86}, {1, 0.93}, {1, 1}, {1 - a, 1}, {0, a}, {0.14, 0.14},
                   {0, 0.07}});
}

void AddQZWArrowLowerLeft(PathBuilder& path) { AddClosed(path, LowerLeftArrow()); }

void AddQZWArrowUpperRight(PathBuilder& path) {
  std::vector<PointD> turned;
  for (PointD p : LowerLeftArrow()) turned.push_back({1 - p.x, 1 - p.y});
  AddClosed(path, turned);
}

StyledPathList BuildQZWFirstLine(GraphicsUnits::argb_color colour) {
  StyledPathList list;
  const auto& glyphs = FirstLineGlyphs();
  for (size_t g = 0; g < glyphs.size(); ++g) {
    PathBuilder& path = list.AddPath(figure_attributes_function::SolidArgb(colour, surround::inside));
    TransformedPath placed(path, {0, 0}, 0, {1, 1}, {kFirstLineOffsets[g], 0});
    for (const Outline& outline : glyphs[g]) {
      placed.AddSubpath({outline.front().end});
      for (size_t k = 1; k < outline.size(); ++k) {
        const Step& s = outline[k];
        if (s.curve)
          placed.CubicTo({{s.c1, s.c2, s.end}});
        else
          placed.AddSegments({s.end});
      }
      placed.ClosePath();
    }
  }
  return list;
}

StyledPathList BuildQZWSecondLine(GraphicsUnits::argb_color colour) {
  StyledPathList list;
  for (const auto& [x, contours] : SecondLineGlyphs()) {
    PathBuilder& path = list.AddPath(figure_attributes_function::SolidArgb(colour, surround::inside));
    for (const Contour& contour : contours) {
      path.AddSubpath({{x + contour.front().a, contour.front().b}});
      for (size_t k = 1; k < contour.size(); ++k) {
        const Cmd& c = contour[k];
        switch (c.op) {
          case 'H': path.HorizontalTo(x + c.a); break;
          case 'V': path.VerticalTo(c.a); break;
          case 'Q': path.QuadTo({{{x + c.a, c.b}, {x + c.c, c.d}}}); break;
          default: path.AddSegments({{x + c.a, c.b}}); break;
        }
      }
      path.ClosePath();
    }
  }
  return list;
}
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
