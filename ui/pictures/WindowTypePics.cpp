/*
 * Draws the window icons from lines, curves and ready-made blocks, and hands them out by name.
 * Each Make first calls the base Make and draws only if that left a pixel buffer; it then derives
 * its measures from the given size, fills one or more layers and renders them over the whole
 * picture. Nothing is kept between calls, so an icon can be made again at another size.
 * MakeWindowTypePic looks a name up in the table behind Makers and returns a new picture that has
 * not been made yet; the caller gives it a size through Make.
 */
#include "ui/pictures/WindowTypePics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <vector>

#include "ui/draw/ArcSegment.h"
#include "ui/draw/BezierCurve.h"
#include "ui/pictures/BoxPics.h"
#include "ui/pictures/DecorativePics.h"
#include "ui/pictures/HaltedSymbolsPic.h"
#include "ui/pictures/LaptopPic.h"
#include "ui/pictures/NightTradingPic.h"
#include "ui/draw/PathBuilder.h"
#include "ui/draw/PictureBlocks.h"
#include "ui/draw/PictureDecorations.h"
#include "ui/pictures/QZWPic.h"
#include "ui/pictures/RankPics.h"
#include "ui/draw/TransformedPath.h"
#include "ui/draw/layer_base.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::RECT;
using nbui::draw::AddBookBlockStack;
using nbui::draw::AddBorderedBox;
using nbui::draw::AddChart;
using nbui::draw::AddCheckMark;
using nbui::draw::AddMarkColumns;
using nbui::draw::AddNeedleDial;
using nbui::draw::AddPathToLayerTransformed;
using nbui::draw::AddPointerArrow;
using nbui::draw::AddRankingStar;
using nbui::draw::AddRingSegments;
using nbui::draw::AddStripedList;
using nbui::draw::AddTextBarTable;
using nbui::draw::ArcSegment;
using nbui::draw::BezierCurve;
using nbui::draw::BitmapBits;
using nbui::draw::ColumnSpec;
using nbui::draw::Destination;
using nbui::draw::DrawLayers;
using nbui::draw::Edge;
using nbui::draw::MakeEdge;
using nbui::draw::Matrix3;
using nbui::draw::PathBuilder;
using nbui::draw::PointD;
using nbui::draw::SegmentCount;
using nbui::draw::TransformedPath;
using nbui::draw::figure_attributes_function;
using nbui::draw::layer_base;
using nbui::draw::surround;

namespace nbui::pictures {

namespace {

constexpr double kPi = std::numbers::pi;
// Opaque colours, alpha in the top byte. The rgb_color literals further down have no alpha and
// hold red in the lowest byte, so the two kinds must not be swapped.
constexpr GraphicsUnits::argb_color kGreen = 0xFF32D732, kRed = 0xFFE04040, kYellow = 0xFFE7D72D,
                                    kLightGrey = 0xFFE2E2E2;

RECT All(int32_t W, int32_t H) { return RECT{0, 0, W, H}; }

// An open edge from a to b (stroked only, not joined to its neighbours).
void AddLine(layer_base& layer, PointD a, PointD b) { layer.AddEdge(MakeEdge(a, b, false)); }

// Adds the edges one by one as they come; nothing closes the figure, so a caller that needs a
// closed outline has to supply its last edge.
void AddEdges(layer_base& layer, const std::vector<Edge>& edges) {
  for (const Edge& e : edges) layer.AddEdge(e);
}

// The quadratic curve from a over control c to b, open.
void AddQuad(layer_base& layer, PointD a, PointD c, PointD b) { AddEdges(layer, BezierCurve({a, c, b}, false).edges); }

// The circular arc about c from angle a0 to a1 (radians, clockwise on screen), open.
void AddArc(layer_base& layer, PointD c, double r, double a0, double a1) {
  AddEdges(layer, ArcSegment(c, r, r, 0, a0, a1, false, false, -1).edges);
}

// A closed polygon filled in the layer's current style.
void AddFilled(layer_base& layer, std::vector<PointD> points) { layer.AddClosedStrip(std::move(points)); }

// The geometry is worked out in double, while the line styles take their width as float; the cast
// is kept in one place.
float Width(double w) { return static_cast<float>(w); }

}  // namespace

// Averages the four bytes one at a time, alpha included, rounding halves up. The largest sum, 255
// + 255 + 1, halves to 255, so no byte spills into the next. 0xFF00FFFF with kRed (0xFFE04040)
// gives 0xFF70A0A0.
GraphicsUnits::argb_color MixHalf(GraphicsUnits::argb_color x, GraphicsUnits::argb_color y) {
  GraphicsUnits::argb_color out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t a = (x >> shift) & 0xFF, b = (y >> shift) & 0xFF;
    out |= ((a + b + 1) / 2) << shift;
  }
  return out;
}

void HTMLPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  // The glyph is s wide and s / 2 high, centred. At 100 x 100: s = 60, x0 = 20, yt = 35, so the
  // left bracket goes (35, 65), (20, 50), (35, 35).
  const double s = 0.6 * std::min(W, H), x0 = (W - s) / 2, yt = (H - s / 2) / 2;
  layer_base layer = layer_base::FromArgbLine(Width(0.09 * s), kLightGrey);
  layer.AddLineStrip({{x0 + s / 4, H - yt}, {x0, H / 2.0}, {x0 + s / 4, yt}}, false);
  layer.AddLineStrip({{W - x0 - s / 4, H - yt}, {W - x0, H / 2.0}, {W - x0 - s / 4, yt}}, false);
  // The slash leans by s / 6 about the middle: from x = 45 at the bottom to x = 55 at the top for
  // a 100 pixel square.
  AddLine(layer, {x0 + 5 * s / 12, H - yt}, {x0 + 7 * s / 12, yt});
  layer.Render(GetView(), All(W, H), false, false);
}

void RNFPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  // d is the width of a head, h its height, k the shaft's thickness; l and b are the top and
  // bottom of both arrows. At 100 x 100: d = 37.5, h = 18.75, c = 40.625, l = 20.31, b = 79.69. As
  // b = l + c + h, the green head's base b - c is also l + h, where its shaft starts.
  const double m = std::min(W, H), d = 0.375 * m, k = 0.1875 * d, h = d / 2, c = (m - h) / 2, l = (H - (c + h)) / 2,
               b = H - l, x1 = 0.3 * W, x2 = 0.7 * W;
  std::vector<layer_base> layers;
  // The reference points into the vector, and the next emplace_back may move the elements. All
  // that belongs to this layer has to be added before the next layer is appended; the same holds
  // for the other icons that keep such references.
  layer_base& heads = layers.emplace_back(layer_base::FromArgb(kGreen));
  AddFilled(heads, {{x1 + d / 2, b - c}, {x1 - d / 2, b - c}, {x1, l}});
  // A new style applies to what is added after it, so the green head has to come first and the red
  // one second. The shafts below follow the same order.
  heads.AddStyle(figure_attributes_function::SolidArgb(kRed, surround::inside));
  AddFilled(heads, {{x2 + d / 2, l + c}, {x2, b}, {x2 - d / 2, l + c}});
  layer_base& shafts = layers.emplace_back(layer_base::FromArgbLine(Width(k), kGreen));
  AddLine(shafts, {x1, l + h}, {x1, b - h / 2});
  shafts.AddStyle(figure_attributes_function::LineArgb(Width(k), kRed, Destination));
  AddLine(shafts, {x2, b - h}, {x2, l + h / 2});
  DrawLayers(layers, GetView(), All(W, H), false, false);
}

void ShortRequestPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  // The same measures as in RNFPic for a single arrow that points down. It is raised by k, the
  // line thickness, to make room for the bar at y = b.
  const double m = std::min(W, H), d = 0.375 * m, k = 0.1875 * d, h = d / 2, c = (m - h) / 2, l = (H - (c + h)) / 2,
               b = H - l, cx = W / 2.0;
  std::vector<layer_base> layers;
  // The tip is k above the bar's centre line and the bar reaches k / 2 upwards, so a gap of k / 2
  // stays between them: about 3.5 pixels at 100 x 100.
  AddFilled(layers.emplace_back(layer_base::FromArgb(kRed)),
            {{(W + d) / 2, l + c - k}, {cx, b - k}, {(W - d) / 2, l + c - k}});
  layer_base& lines = layers.emplace_back(layer_base::FromArgbLine(Width(k), kRed));
  AddLine(lines, {cx, l - k + h / 2}, {cx, b - h - k});
  // The bar's ends stand out by k beyond the head on either side.
  AddLine(lines, {(W - d) / 2 - k, b}, {(W + d) / 2 + k, b});
  DrawLayers(layers, GetView(), All(W, H), false, false);
}

void ChartPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  // The chart takes a centred square of 0.8 times the smaller side: 80 pixels at (10, 10) for 100
  // x 100.
  const double e = 0.8 * std::min(W, H);
  std::vector<layer_base> layers;
  AddChart(layers, {(W - e) / 2, (H - e) / 2}, e, 0xFFFFFF, 0x808080, 0xFFFF00);
  DrawLayers(layers, GetView(), All(W, H), false, false);
}

void AlertsPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  // The bell is laid out on a grid of nine steps f, and xb is its middle, 4.5 steps from the left.
  // At 100 x 100: f = 6.67, g = h = 20, xb = 50.
  const double e = 0.6 * std::min(W, H), f = e / 9, g = (W - e) / 2, h = (H - e) / 2, xb = g + 4.5 * f;
  layer_base layer = layer_base::FromArgbLine(Width(0.075 * e), kYellow);
  // With y growing downwards, angles from pi to 2 pi give the upper half of a circle: first the
  // small knob, then the dome of radius 3 f.
  AddArc(layer, {xb, h}, f / 2, kPi, 2 * kPi);
  AddArc(layer, {xb, h + 3 * f}, 3 * f, kPi, 2 * kPi);
  AddArc(layer, {xb, h + 3 * f}, f / 2, 1.5 * kPi, 2 * kPi);
  // The side ends at g + 1.5 f, which is xb - 3 f, the left end of the dome. The right side
  // mirrors it at g + 7.5 f. Moving the dome alone would open the outline at both joints.
  AddQuad(layer, {g, h + 8 * f}, {g + f, h + 7 * f}, {g + 1.5 * f, h + 3 * f});
  AddLine(layer, {g, h + 8 * f}, {g + 9 * f, h + 8 * f});
  AddQuad(layer, {g + 9 * f, h + 8 * f}, {g + 8 * f, h + 7 * f}, {g + 7.5 * f, h + 3 * f});
  layer.Render(GetView(), All(W, H), false, false);
}

void AccountPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  // o is the outer side, fw the frame's thickness, u half the height of a bead. E works out to a
  // third of the inner height: at 100 x 100, o = 80, fw = 6 and E = 22.67, and three of them fill
  // the inner 68.
  const double o = 0.8 * std::min(W, H), fw = 0.075 * o, u = 0.09 * o, X0 = (W - o) / 2, Y0 = (H - o) / 2,
               X1 = W - X0, Y1 = H - Y0, Xi0 = X0 + fw, Xi1 = X1 - fw, Yi1 = Y1 - fw,
               E = (o - 2 * fw - 0.15 * o) / 3 + 0.05 * o;
  // The rods sit in the middle of their bands and are counted from the bottom: y = 72.67, 50 and
  // 27.33 at 100 x 100.
  const auto rodY = [&](int i) { return Yi1 - i * E - E / 2; };
  std::vector<layer_base> layers;
  layer_base& rods = layers.emplace_back(layer_base::FromRgbLine(Width(0.05 * o), 0x7F7F7F));
  for (int i = 0; i < 3; ++i) AddLine(rods, {Xi0, rodY(i)}, {Xi1, rodY(i)});
  layer_base& frame = layers.emplace_back(layer_base::FromRgb(0x5C7688));
  AddFilled(frame, {{X0, Y0}, {X1, Y0}, {X1, Y1}, {X0, Y1}});
  AddFilled(frame, {{Xi0, Y0 + fw}, {Xi0, Yi1}, {Xi1, Yi1}, {Xi1, Y0 + fw}});  // the other way round: a hole
  layer_base& beads = layers.emplace_back(layer_base::FromRgb(0x37B353));
  // The number of beads at the left end of each rod, bottom rod first; the remaining ones of the
  // three go to the right end.
  const int pushedLeft[3] = {1, 3, 2};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) {
      // A bead's centre, counted inwards from whichever end it sits at. At 100 x 100 (u = 7.2) the
      // bottom rod has one bead at x = 23.2 and two at 76.8 and 66.
      const double x = k < pushedLeft[i] ? Xi0 + u + 1.5 * u * k : Xi1 - u - 1.5 * u * (k - pushedLeft[i]);
      const double y = rodY(i);
      PathBuilder bead;
      bead.AddSubpath({{x, y + u}});
      // A quadratic curve gets only halfway to its control point, so the bead is 2 u high but only
      // u wide. The step of 1.5 u therefore leaves a gap of u / 2 between neighbours.
      bead.QuadTo({{{x - u, y}, {x, y - u}}, {{x + u, y}, {x, y + u}}});
      bead.ClosePath();
      beads.AddShape(bead);
    }
  DrawLayers(layers, GetView(), All(W, H), false, false);
}

void BooksPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  // The drawing fills a box of 1.2 g by g, centred by dx and dy; l is the thickness of a book. At
  // 100 x 100: g = 60, dx = 14, dy = 20, l = 10, a = 36, t = 24, p = 16, v = 72.
  const double g = 0.6 * std::min(W, H), dx = (W - 1.2 * g) / 2, dy = (H - g) / 2, l = g / 6, a = 0.6 * g,
               t = 0.4 * g, p = 0.8 * g / 3, v = 1.2 * g;
  const auto at = [&](double x, double y) { return PointD{x + dx, y + dy}; };
  layer_base layer = layer_base::FromArgbLine(Width(0.075 * g), kLightGrey);
  // The upper cover as a closed diamond; its first point is repeated because the strip is left
  // open.
  layer.AddLineStrip({at(a, 0), at(0, t), at(a, 2 * g / 3), at(v, p), at(a, 0)}, false);
  for (int book = 0; book < 2; ++book) {
    // The second book is the first one moved down by l, so its upper edge is the lower edge of the
    // first and is not drawn again. The front corners at a are g - l and g, which puts the lowest
    // point on the bottom of the box.
    const double top = t + book * l, side = p + book * l;
    AddQuad(layer, at(0, top), at(-l / 4, top + l / 2), at(0, top + l));
    layer.AddLineStrip({at(0, top + l), at(a, g - l + book * l), at(v, side + l)}, false);
    AddQuad(layer, at(v, side + l), at(v - l / 2, side + l / 2), at(v, side));
  }
  layer.Render(GetView(), All(W, H), false, false);
}

void TimeAndSalesPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  // The S lies between xl and xr and between yt and yb; t and u are the heights where its bows
  // turn. At 100 x 100: xl = 36.67, xr = 63.33, yt = 27.5, yb = 72.5, t = 38.75, u = 61.25.
  const double m = std::min(W, H), cx = W / 2.0, cy = H / 2.0, d = (W - m) / 2, v = (H - m) / 2,
               xl = d + 1.1 * m / 3, xr = W - d - 1.1 * m / 3, yt = v + 0.275 * m, yb = H - v - 0.275 * m,
               t = (cy + yt) / 2, u = (cy + yb) / 2;
  std::vector<layer_base> layers;
  // The columns are appended before the sign's layer is created, so the reference to that layer is
  // taken when no more layers will follow.
  if (background) AddMarkColumns(layers, W, H, 0.95);
  layer_base& layer = layers.emplace_back(layer_base::FromRgbLine(Width(0.075 * m), 0x9F9F9F));
  PathBuilder s(true);
  s.AddSubpath({{xr, t}});
  // Six quarter bows from the upper right end to the lower left one, each with its control at a
  // corner of the box around it. The path is not closed, or a line would join the two ends.
  s.QuadTo({{{xr, yt}, {cx, yt}},
            {{xl, yt}, {xl, t}},
            {{xl, cy}, {cx, cy}},
            {{xr, cy}, {xr, u}},
            {{xr, yb}, {cx, yb}},
            {{xl, yb}, {xl, u}}});
  layer.AddShape(s);
  // The upright stands out by 0.0875 m above and below the S.
  AddLine(layer, {cx, v + 0.1875 * m}, {cx, H - v - 0.1875 * m});
  DrawLayers(layers, GetView(), All(W, H), false, false);
}

void OrderImbalancesPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const double m = std::min(W, H), c = m / 5, b = 0.075 * m, cx = W / 2.0;
  struct Pan {
    double x, y;
  };
  // Where the two pans hang: the left one lower at two thirds of the height, the right one at
  // half. Cords, trays and beam are all derived from these points, so moving a pan moves its whole
  // side.
  const Pan pans[2] = {{W / 4.0, 2.0 * H / 3}, {3.0 * W / 4, H / 2.0}};
  std::vector<layer_base> layers;
  layer_base& cords = layers.emplace_back(layer_base::FromRgbLine(Width(0.02 * m), 0x7F7F7F));
  for (const Pan& pan : pans) {
    const double qy = pan.y - c;
    // The cords run from the beam at pan.y - c to pan.y - c / 14, which is the tray's upper edge
    // yt = pan.y - r / 2 with r = c / 7.
    cords.AddLineStrip({{pan.x - c / 2, qy + c - c / 14}, {pan.x, qy}, {pan.x + c / 2, qy + c - c / 14}}, false);
  }
  layer_base& fills = layers.emplace_back(layer_base::FromArgb(kRed));
  for (int i = 0; i < 2; ++i) {
    // The left tray keeps the red the layer was created with; the style is changed before the
    // second tray only.
    if (i == 1) fills.AddStyle(figure_attributes_function::SolidArgb(kGreen, surround::inside));
    const double r = c / 7, yt = pans[i].y - r / 2, px = pans[i].x;
    PathBuilder tray;
    tray.AddSubpath({{px + c / 2, yt}});
    tray.QuadTo({{{px + c / 2, yt + r}, {px + c / 2 - r, yt + r}}});
    tray.AddSegments({{px - c / 2 + r, yt + r}});
    tray.QuadTo({{{px - c / 2, yt + r}, {px - c / 2, yt}}});
    tray.ClosePath();
    fills.AddShape(tray);
  }
  fills.AddStyle(figure_attributes_function::SolidArgb(0xFF8C891F, surround::inside));
  // a is the radius of the foot's round corners, p the width of the post, yb and ys the bottom and
  // top of the foot. At 100 x 100 all of it lies between y = 25 and 84.5, with a = p = 9.
  const double a = 1.2 * b, p = 1.2 * b, yb = 0.8 * H + a / 2, ys = 0.8 * H - a / 2, top = H / 4.0;
  PathBuilder stand;
  stand.AddSubpath({{cx - c, yb}});
  stand.QuadTo({{{cx - c, ys}, {cx - c + a, ys}}});
  stand.AddSegments({{cx - p / 2, ys}, {cx - p / 2, top}});
  stand.QuadTo({{{cx, top - p / 4}, {cx + p / 2, top}}});
  stand.AddSegments({{cx + p / 2, ys}, {cx + c - a, ys}});
  stand.QuadTo({{{cx + c, ys}, {cx + c, yb}}});
  stand.ClosePath();
  fills.AddShape(stand);
  // The beam joins the upper ends of the two pairs of cords. 0x1F898C is the stand's 0xFF8C891F in
  // the other byte order, so post and beam have the same colour.
  AddLine(layers.emplace_back(layer_base::FromRgbLine(Width(b), 0x1F898C)), {W / 4.0, 2.0 * H / 3 - c},
          {3.0 * W / 4, H / 2.0 - c});
  DrawLayers(layers, GetView(), All(W, H), false, false);
}

void MostActivePic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  // Widths follow W and heights follow H, so the bars stretch with the picture while the lens
  // stays round with a radius taken from W. R is the lens radius plus half the rim's thickness:
  // 0.25 W + 0.025 W.
  const double r = 0.25 * W, yb = H - H / 8.0, unit = H / 8.0, R = 0.275 * W;
  const PointD c{W / 2.0, H / 2.0};
  std::vector<layer_base> layers;
  PathBuilder lens;
  lens.AddSubpath({{c.x + r, c.y}});
  // Two half turns make the disc, as an arc given by its end points cannot describe a full turn.
  lens.ArcTo({r, r, 0, false, true, {c.x - r, c.y}});
  lens.ArcTo({r, r, 0, false, true, {c.x + r, c.y}});
  lens.ClosePath();
  layers.emplace_back(layer_base::FromRgb(0xFFFFFF)).AddShape(lens);
  // Left edge as a fraction of the width, height in eighths of the picture, colour. The bars are
  // 0.1 W wide and 0.15 W apart; at 100 x 100 the first covers x = 15 to 25 and y = 50 to 87.5.
  const struct {
    double x;
    int k;
    GraphicsUnits::argb_color colour;
  } bars[] = {{0.15, 3, 0xFF398BCA}, {0.30, 2, 0xFF217C5F}, {0.45, 3, 0xFFB98B30}, {0.60, 4, 0xFF8B5F6C},
              {0.75, 5, 0xFF6EA053}};
  for (const auto& bar : bars) {
    const double x = bar.x * W, top = yb - bar.k * unit;
    AddFilled(layers.emplace_back(layer_base::FromArgb(bar.colour)),
              {{x, top}, {x + W / 10.0, top}, {x + W / 10.0, yb}, {x, yb}});
  }
  // The rim as loose arcs: only its band is drawn, the lens stays white.
  layer_base& rim = layers.emplace_back(layer_base::FromRgbOutlined(Width(W / 20.0), 0x111111, 0x111111));
  AddArc(rim, c, r, 0, kPi);
  AddArc(rim, c, r, kPi, 2 * kPi);
  const auto polar = [&](double rho, double alpha) { return PointD{c.x + rho * std::cos(alpha), c.y + rho * std::sin(alpha)}; };
  // The handle starts at the rim's outer edge and goes out to 2 R. Angles of 0.875 to 1.025
  // radians, about 50 to 59 degrees, point to the lower right because y grows downwards.
  AddFilled(layers.emplace_back(layer_base::FromRgb(0x111111)),
            {polar(R, 1.025), polar(R, 0.875), polar(2 * R, 0.875), polar(2 * R, 1.025)});
  DrawLayers(layers, GetView(), All(W, H), false, false);
}

void VexscanPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  // d is the length of the bolt and k its breadth before the turn; s3 is the sine of 60 degrees.
  const double d = 0.9 * std::min(W, H), k = 0.2 * d, j = 0.13 * d, s3 = 0.8660254;
  PathBuilder bolt;
  TransformedPath mapped(bolt, {-0.5 * d, -0.1 * d}, 2 * kPi / 3, {1, 1}, {W / 2.0 - j / 2, W / 2.0});
  // The middle points are moved by (-j / 2, -s3 j), a step of length j that a turn of +120 degrees
  // carries to (j, 0). This is what offsets the two halves of the bolt sideways, and j / 2 is
  // taken off the final position in return.
  mapped.AddSubpath({{0, 0},
                     {0.4 * d, 0.1888 * k},
                     {0.4 * d - 0.5 * j, 0.1888 * k - s3 * j},
                     {d - 0.5 * j, 0.472 * k - s3 * j},
                     {0.56575 * d - 0.5 * j, 0.7096 * k - s3 * j},
                     {0.56575 * d, 0.7096 * k},
                     {0.035 * d, k}});
  mapped.CubicTo({{{0.074 * d, 0.713 * k}, {0.02485 * d, 0.106 * k}, {0, 0}}});
  mapped.ClosePath();
  layer_base layer = layer_base::FromArgb(kYellow);
  layer.AddShape(bolt);
  layer.Render(GetView(), All(W, H), false, false);
}

void CATopBot10SentimentPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  // gx and yb are the left and bottom of the centred square. At 100 x 100 the stars sit at (25,
  // 70), (50, 30) and (75, 60), the middle one highest.
  const double m = std::min(W, H), gx = (W - m) / 2, yb = H - (H - m) / 2;
  const GraphicsUnits::argb_color k = top ? kGreen : kRed;
  std::vector<layer_base> layers;
  AddRankingStar(layers, {gx + 0.25 * m, yb - 0.3 * m}, m / 6, 0.5, k);
  // The values for the two variants mirror each other about one half: 0.5, 1, 0.6 with top set and
  // 0.5, 0, 0.4 without.
  AddRankingStar(layers, {gx + 0.5 * m, yb - 0.7 * m}, m / 6, top ? 1 : 0, k);
  AddRankingStar(layers, {gx + 0.75 * m, yb - 0.4 * m}, m / 6, top ? 0.6 : 0.4, k);
  DrawLayers(layers, GetView(), All(W, H), false, false);
}

void CAIntradaySentimentPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const double s = 0.8 * std::min(W, H), e = (W - s) / 2, f = 0.65 * s;
  std::vector<layer_base> layers;
  AddChart(layers, {e, e}, s, 0xFFFFFF, 0x808080, 0xFFFF00);
  // The stars take the base colours mixed half and half with cyan: 0xFF70A0A0 from the red and
  // 0xFF19EB99 from the green.
  AddRankingStar(layers, {e + 0.2 * f, e + 0.4 * f}, 0.2 * f, 0, MixHalf(0xFF00FFFF, kRed));
  AddRankingStar(layers, {e + 0.8 * f, e + 0.2 * f}, 0.2 * f, 1, MixHalf(0xFF00FFFF, kGreen));
  DrawLayers(layers, GetView(), All(W, H), false, false);
}

void CASentimentTopicsPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const double m = std::min(W, H), e = 0.2 * m;
  PathBuilder bubble;
  // The body spans 0.2 m to 0.8 m across and 0.2 m to 0.6 m down. Its ends are made of two
  // quadratic bows each, with the controls at the corners of that box, so only the middle parts of
  // the top and bottom are straight.
  bubble.AddSubpath({{0.4 * m, 0.2 * m}, {0.6 * m, 0.2 * m}});
  bubble.QuadTo({{{0.6 * m + e, 0.2 * m}, {0.8 * m, 0.4 * m}}, {{0.8 * m, 0.4 * m + e}, {0.6 * m, 0.6 * m}}});
  // The tail leaves the lower edge at 0.56 m, goes down to (0.35 m, 0.8 m) and comes back at 0.44
  // m, all within one outline, so no line crosses its root.
  bubble.AddSegments({{0.56 * m, 0.6 * m}, {0.35 * m, 0.8 * m}, {0.44 * m, 0.6 * m}, {0.4 * m, 0.6 * m}});
  bubble.QuadTo({{{0.4 * m - e, 0.6 * m}, {0.2 * m, 0.4 * m}}, {{0.2 * m, 0.4 * m - e}, {0.4 * m, 0.2 * m}}});
  bubble.ClosePath();
  layer_base layer = layer_base::FromRgbLine(Width(0.05 * m), 0x00B9EF);
  layer.AddShape(bubble);
  layer.Render(GetView(), All(W, H), false, false);
}

namespace {

// The first numbers are shares of the table's width and add up to 1, as they do in the other
// column sets here.
constexpr std::array<ColumnSpec, 3> kListColumns{{{0.3, 0}, {0.4, 1}, {0.3, 2}}};

// The centred square of side 0.8 m most icons draw in.
struct CommonSquare {
  CommonSquare(int32_t W, int32_t H) : s(0.8 * std::min(W, H)), x0((W - s) / 2), y0((H - s) / 2) {}
  // Members are initialised in the order of declaration, and x0 and y0 are computed from s, so s
  // has to stay first. For 100 x 60: s = 48, x0 = 26, y0 = 6.
  double s, x0, y0;
};

// Draws a table of six rows in the centred square. It expects the picture to have its pixels
// already; the callers test that after the base Make. The seed is a fixed number for each icon.
void DrawTable(BitmapBits& pic, int32_t W, int32_t H, const std::array<ColumnSpec, 3>& columns, uint32_t seed) {
  const double e = 0.8 * std::min(W, H);
  std::vector<layer_base> layers;
  AddTextBarTable(layers, {(W - e) / 2, (H - e) / 2}, columns, 6, seed, e, e);
  DrawLayers(layers, pic.GetView(), All(W, H), false, false);
}

// The number of rows is the number of colours given, so a caller adds a row by adding a colour. As
// with DrawTable, the pixels must exist before the call.
void DrawStripedList(BitmapBits& pic, int32_t W, int32_t H, const std::vector<ColumnSpec>& columns,
                     const std::vector<GraphicsUnits::argb_color>& rows, uint32_t seed) {
  const CommonSquare q(W, H);
  std::vector<layer_base> layers;
  AddStripedList(layers, {q.x0, q.y0}, columns, rows, seed, q.s, q.s);
  DrawLayers(layers, pic.GetView(), All(W, H), false, false);
}

}  // namespace

void ColumnedPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels != nullptr) DrawTable(*this, W, H, kListColumns, 3796);
}

void NewsPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels != nullptr) DrawTable(*this, W, H, {{{0.25, 0}, {0.25, 0}, {0.5, 0}}}, 55675);
}

void ChainPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  std::vector<layer_base> layers;
  // The columns are the whole icon here and get 0 as their last argument; the icons that put them
  // behind something else pass 0.95.
  AddMarkColumns(layers, W, H, 0);
  DrawLayers(layers, GetView(), All(W, H), false, false);
}

void L2Pic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const CommonSquare q(W, H);
  std::vector<layer_base> layers;
  AddBookBlockStack(layers, {q.x0, q.y0}, q.s, palette);
  DrawLayers(layers, GetView(), All(W, H), false, false);
}

void NewGroupPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  // Three blocks of side e, one above and two below, with the same gap g at the edges and between
  // them. At 100 x 100: e = 40 and g = 6.67, the upper block at (30, 6.67) and the lower ones at
  // (6.67, 53.33) and (53.33, 53.33).
  const double m = std::min(W, H), gx = (W - m) / 2, gy = (H - m) / 2, e = 0.4 * m, g = (m - 2 * e) / 3;
  std::vector<layer_base> layers;
  AddBookBlockStack(layers, {gx + (m - e) / 2, gy + g}, e, 0);
  AddChart(layers, {gx + g, gy + 2 * g + e}, e, 0xFFFFFF, 0x808080, 0xFFFF00);
  // The same seed and columns as in ColumnedPic, for a table half as large.
  uint32_t seed = 3796;
  AddTextBarTable(layers, {gx + 2 * g + e, gy + 2 * g + e}, kListColumns, 6, seed, e, e);
  DrawLayers(layers, GetView(), All(W, H), false, false);
}

void TickerAlertPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  DrawStripedList(*this, W, H, {{0.3, 0}, {0.2, 1}, {0.2, 1}, {0.3, 2}},
                  {kGreen, kGreen, kRed, kGreen, kRed, kRed}, 42057);
}

void MessagesPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  DrawStripedList(*this, W, H, {{0.3, 0}, {0.7, 0}},
                  {0xFFFFFF00, 0xFFFFFF00, 0xFFFFFF00, 0xFF00FFFF, 0xFFB4B4B4, 0xFF00FFFF}, 21918);
}

void OrderEntryPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  // A mode outside 0 to 3 leaves the picture as the base Make set it up, with nothing drawn.
  if (pixels == nullptr || mode < 0 || mode > 3) return;
  const CommonSquare q(W, H);
  const double s = q.s, l = 0.075 * s, bw = 0.0375 * s;
  // In rgb_color red is the lowest byte: 0x4040E0 is the same red as kRed, 0xFFE04040.
  constexpr GraphicsUnits::rgb_color red = 0x4040E0, grey = 0xC8C8C8, green = 0x32D732;
  std::vector<layer_base> layers;
  if (mode == 3) AddMarkColumns(layers, W, H, 0.95);
  if (mode == 2) {
    uint32_t seed = 21126;
    AddTextBarTable(layers, {q.x0, q.y0 + s / 4}, kListColumns, 5, seed, s, 0.75 * s);
  }
  // The key helper below holds this reference, so tables and columns have to be appended before
  // this point and no layer may be added while keys are still being placed.
  layer_base& keys = layers.emplace_back(figure_attributes_function());
  const auto key = [&](double x, double y, double w, double h, GraphicsUnits::rgb_color colour) {
    AddBorderedBox(keys, w, h, bw, {q.x0 + x, q.y0 + y}, colour, 0x7F7F7F);
  };
  if (mode == 0 || mode == 3) {
    // Three keys of width v, three gaps g and a right margin l add up to s. With s = 80: v =
    // 17.33, g = 7.33, l = 6, and the keys start at 7.33, 32 and 56.67.
    const double v = 0.65 * s / 3, g = (s - 3 * v - l) / 3;
    const double xs[3] = {g, g + v + g, g + 2 * (v + g)};
    if (mode == 0) {
      // Two rows of height v / 2 with a gap g take v + g, and y centres them: 27.67 for s = 80.
      const double y = (s - v - g) / 2;
      for (double x : xs) key(x, y, v, v / 2, grey);
      const GraphicsUnits::rgb_color second[3] = {red, grey, green};
      for (int i = 0; i < 3; ++i) key(xs[i], y + v / 2 + g, v, v / 2, second[i]);
    } else {
      // Three rows and two gaps take 3 v / 2 + 2 g; for s = 80 they start at 19.67.
      const double y = (s - 3 * v / 2 - 2 * g) / 2;
      const GraphicsUnits::rgb_color row[3] = {red, grey, green};
      for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 3; ++i) key(xs[i], y + r * (v / 2 + g), v, v / 2, row[i]);
    }
  } else if (mode == 1) {
    // Two short keys in the first row and two long ones below, the long ones as wide as the pair
    // with its gap (t). With s = 80: v = 26, t = 59.33, x = 10.33, and the rows start at 13.17,
    // 33.5 and 53.83.
    const double v = 0.65 * s / 2, g = (s - 2 * v - l) / 3, t = 2 * v + g, x = (s - t) / 2,
                 y1 = (s - 3 * v / 2 - 2 * g) / 2, y2 = y1 + v / 2 + g, y3 = y2 + v / 2 + g;
    key(x, y1, v, v / 2, red);
    key(x + v + g, y1, v, v / 2, green);
    key(x, y2, t, v / 2, grey);
    key(x, y3, t, v / 2, grey);
  } else {
    // Here t is the width of a key and v the gap, the other way round from the modes above. Three
    // keys and four gaps fill s: 3 x 17.33 + 4 x 7 = 80. The row belongs to the quarter left free
    // above the table.
    const double t = 0.65 * s / 3, v = (s - 3 * t) / 4, y = (s / 4 - t / 2) / 2 + l;
    key(v, y, t, t / 2, red);
    key(2 * v + t, y, t, t / 2, grey);
    key(3 * v + 2 * t, y, t, t / 2, green);
  }
  DrawLayers(layers, GetView(), All(W, H), false, false);
}

void HotButtonsPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  // Two buttons of bw by bh with 0.15 e between them, centred as one block. At 100 x 100: 48 x 24
  // each, at x = 26, the upper from y = 21.5 and the lower from y = 54.5.
  const double e = 0.6 * std::min(W, H), bw = 0.8 * e, bh = 0.4 * e, x0 = (W - bw) / 2,
               y0 = (H - (0.15 * e + 2 * bh)) / 2, y1 = y0 + bh + 0.15 * e, lw = 0.075 * e;
  std::vector<layer_base> layers;
  layer_base& buttons = layers.emplace_back(figure_attributes_function());
  AddBorderedBox(buttons, bw, bh, lw, {x0, y0}, 0x32D732, 0x7F7F7F);
  AddBorderedBox(buttons, bw, bh, lw, {x0, y1}, 0x4040E0, 0x7F7F7F);
  // The arrow goes in as a further layer, so both buttons must be complete by now: the buttons
  // reference may not survive it. Its tip position is given within the upper button, at 0.6 of its
  // width and height.
  AddPointerArrow(layers, 0.3 * e, lw, {x0 + 0.6 * bw, y0 + 0.6 * bh}, kLightGrey);
  DrawLayers(layers, GetView(), All(W, H), false, false);
}

void FundamentalsPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  std::vector<layer_base> layers;
  // The ring starts at twelve o'clock (1.5 pi) and makes a full turn. The numbers are relative
  // sizes that add up to 96545, so 16105 stands for about 60 degrees; they need not add up to a
  // round total.
  AddRingSegments(layers, {W / 2.0, H / 2.0}, 0.4 * W, 0.2 * W, 1.5 * kPi, 2 * kPi,
                  {{0xFF53B337, 16105}, {0xFFA57965, 19862}, {0xFFDAD929, 32131}, {0xFFF36D1A, 6660},
                   {0xFF118BD4, 21787}});
  DrawLayers(layers, GetView(), All(W, H), false, false);
}

void CASentimentOdometerPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const double m = std::min(W, H);
  // The dial counts as 0.4 m high and is centred as such, with its hub on the lower edge: (50, 70)
  // at 100 x 100.
  const PointD c{W / 2.0, H - (H - 0.4 * m) / 2};
  constexpr GraphicsUnits::argb_color low = 0xFFC01717, mid = 0xFF747474, high = 0xFF3FDE19;
  std::vector<layer_base> layers;
  // Five equal parts over the upper half turn, from left to right; the second and fourth are the
  // averages of their neighbours, so the colour changes in even steps.
  AddRingSegments(layers, c, 0.4 * m, 0.25 * m, kPi, kPi,
                  {{low, 1}, {MixHalf(mid, low), 1}, {mid, 1}, {MixHalf(mid, high), 1}, {high, 1}});
  // 0 points left, 0.5 up and 1 right: 0.6 gives 1.6 pi, or 288 degrees, a little to the right of
  // upright. The value is not limited here, so one outside 0 to 1 turns the needle below the dial.
  AddNeedleDial(layers, c, m / 25, 0.45 * m, kPi + value * kPi);
  DrawLayers(layers, GetView(), All(W, H), false, false);
}

void PositionsPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  // right is the fold between the pages. span is chosen so that a wave starting at right - w ends
  // at x0 + 1.5 w, where the left edge is drawn. At 100 x 100: w = 5, right = 71, span = 38.5, and
  // the wave ends at 27.5.
  const double u = 0.6 * std::min(W, H), w = u / 12, x0 = (W - u) / 2, y0 = (H - u) / 2, right = x0 + 0.85 * u,
               top = y0 + u / 6 - w, bottom = y0 + u - 1.5 * w, span = 0.85 * u - 2.5 * w;
  // The wave from start: leftwards (or mirrored, rightwards) over span, parameters t0 to t0 + dt.
  const auto wave = [&](PointD start, bool mirrored, double t0, double dt) {
    // The control points lie at negative x, so a positive factor draws to the left and a negative
    // one to the right. Heights scale with u in both cases.
    const double sx = mirrored ? -span : span;
    std::vector<PointD> points;
    for (const PointD& p : {PointD{0, 0}, PointD{-0.2, -0.15}, PointD{-0.5, 0.04}, PointD{-1, 0}})
      points.push_back({start.x + p.x * sx, start.y + p.y * u});
    return BezierCurve(points, false, -1, t0, dt).edges;
  };
  layer_base layer = layer_base::FromRgbLine(Width(0.075 * u), 0xE2E2E2);
  AddLine(layer, {right, y0 + u / 6}, {right, y0 + u - 2.5 * w});
  for (double y : {top, bottom}) {
    AddEdges(layer, wave({right - w, y}, false, 0, 1));
    // Only the first quarter of the curve's parameter is used on the right, so that page is cut
    // off shortly after the fold.
    AddEdges(layer, wave({right + w, y}, true, 0, 0.25));
  }
  AddLine(layer, {x0 + 1.5 * w, bottom}, {x0 + 1.5 * w, top});
  layer.AddLineStrip({{right - w, y0 + u}, {x0, y0 + u}, {x0, y0 + u / 6}, {x0 + 1.5 * w, y0 + u / 6}}, false);
  AddLine(layer, {right + w, y0 + u}, {right + w + span / 4, y0 + u});
  AddQuad(layer, {right - w, y0 + u}, {right, y0 + 1.075 * u}, {right + w, y0 + u});
  // From here on lines have half the thickness. The style has to change after the page outlines
  // are in, as it applies to later edges only.
  layer.AddStyle(figure_attributes_function::Line(Width(0.0375 * u), 0xE2E2E2));
  // The text lines repeat the upper wave further down but take only its middle half, parameters
  // 0.25 to 0.75, so they stay clear of both page edges.
  for (double dy : {2.5 * w, 4 * w, 7 * w}) AddEdges(layer, wave({right - w, top + dy}, false, 0.25, 0.5));
  layer.Render(GetView(), All(W, H), false, false);
}

void CAEarningsWatcherPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const double m = std::min(W, H), G = 0.7 * m, l = 0.381966 * G, t = 0.763932 * l, o = 0.236068 * G,
               u = 0.145898 * G, a = 0.1 * (G - o);
  PathBuilder path;
  TransformedPath turned(path, {-G / 2, -l / 2}, 5 * kPi / 4, {1, 1}, {G / 2 + 0.15 * m, l / 2 + 0.15 * m});
  // The outline is symmetric about x = G / 2 in its own coordinates and is turned by 225 degrees
  // as it enters the path. It ends on its starting point.
  turned.AddSubpath({{G / 2, 0}});
  turned.CubicTo({{{G, 0}, {G, t}, {G, t}},
                  {{G, l}, {G - o, l}, {G - o, t}},
                  {{G - o, 1.2 * u}, {G - o - a, u}, {G / 2, u}},
                  {{o + a, u}, {o, 1.2 * u}, {o, t}},
                  {{o, l}, {0, l}, {0, t}},
                  {{0, t}, {0, 0}, {G / 2, 0}}});
  turned.ClosePath();
  // Three arcs of a quarter turn each about (G / 2, l). They go into the same path before its
  // bounds are taken, so they count when the figure is placed.
  for (double r : {u, 2 * u, 3 * u})
    turned.AddArcEdges(ArcSegment({G / 2, l}, r, r, 0, kPi / 4, 3 * kPi / 4, false, false, -1));
  // Placed by the outline's pixel bounds: its left at 0.15 m, its bottom at H - 0.15 m.
  const RECT bounds = path.GetBounds();
  // The third and sixth entries are the shifts in x and y. With m = 100 and bounds.left = 10 the
  // figure moves by 5, which puts its left at 15.
  const Matrix3 shift{1, 0, 0.15 * m - bounds.left, 0, 1, H - 0.15 * m - bounds.bottom, 0, 0, 1};
  layer_base layer = layer_base::FromRgbOutlined(Width(0.05 * m), 0x32D732, 0x32D732);
  AddPathToLayerTransformed(layer, shift, path);
  layer.Render(GetView(), All(W, H), false, false);
}

void CAAccurateAccountsPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  // The unit square is scaled to m and set against the right and bottom edges; at() maps fractions
  // of it to pixels.
  const double m = std::min(W, H), ox = W - m, oy = H - m;
  const GraphicsUnits::argb_color k = longAccounts ? kGreen : kRed;
  const auto at = [&](double x, double y) { return PointD{ox + x * m, oy + y * m}; };
  const auto circle = [&](PointD c, double r) {
    std::vector<PointD> points;
    // At least twelve corners, so that a small circle still looks round. The first point is not
    // repeated at the end.
    const int n = std::max(12, SegmentCount(r, r, 2 * kPi));
    for (int i = 0; i < n; ++i) points.push_back({c.x + r * std::cos(2 * kPi * i / n), c.y + r * std::sin(2 * kPi * i / n)});
    return points;
  };
  std::vector<layer_base> layers;
  layer_base& person = layers.emplace_back(layer_base::FromArgbLine(Width(0.02 * m), k));
  std::vector<PointD> head = circle(at(0.5, 1.0 / 3), 0.1375 * m);
  // An open strip needs its first point again to close the head. The badge below goes through
  // AddClosedStrip and does without it.
  head.push_back(head.front());
  person.AddLineStrip(head, false);
  AddQuad(person, at(0.36, 0.4875), at(0.25, 0.5325), at(0.25, 0.5775));
  // Both shoulder lines end inside the badge's disc: (0.61125, 0.7875) is 0.07 from its centre and
  // (0.75, 0.7425) about 0.08, against a radius of 0.1525. Shrinking or moving the badge can bare
  // these ends.
  person.AddLineStrip({at(0.25, 0.5775), at(0.25, 0.7875), at(0.61125, 0.7875)}, false);
  person.AddLineStrip({at(0.75, 0.7425), at(0.75, 0.5775)}, false);
  AddQuad(person, at(0.75, 0.5775), at(0.75, 0.5325), at(0.64, 0.4875));
  layer_base& badge =
      layers.emplace_back(figure_attributes_function::OutlinedArgb(Width(0.03 * m), 0, k, surround::inside));
  badge.AddClosedStrip(circle(at(0.68125, 0.7875), 0.1525 * m));
  AddCheckMark(badge, at(0.68125, 0.7875), 0.165 * m, true);
  DrawLayers(layers, GetView(), All(W, H), false, false);
}

// The two browser-window icons share their colour and their square: side 0.7 m at 0.15 m
// from the top-left corner.
constexpr GraphicsUnits::argb_color kBrowserCyan = 0xFF00CCFF;

void VerolithPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const double m0 = std::min(W, H), g = 0.15 * m0, s = m0 - 2 * g;
  PathBuilder path;
  // The coordinates are in units of which 59 make up the icon's width, so the scale is s / 59:
  // about 1.19 at 100 x 100, with the origin at (15, 15).
  TransformedPath ring(path, {0, 0}, 0, {s / 59, s / 59}, {g, g});
  ring.AddSubpath({{58.9707, 0}, {29.5878, 0}});
  ring.CubicTo({{{29.5878, 0}, {29.5878, 0}, {29.5585, 0}},
                {{13.8428, 0}, {1.99008, 11.9223}, {1.99008, 27.7492}},
                {{1.99008, 35.0814}, {4.56548, 41.579}, {8.86756, 46.4672}}});
  ring.AddSegments({{0, 55.4983}, {29.5878, 55.4983}});
  ring.CubicTo({{{45.3328, 55.4983}, {57.1855, 43.4866}, {57.1855, 27.7492}},
                {{57.1855, 20.3573}, {54.5809, 13.8001}, {50.2202, 8.94173}}});
  ring.AddSegments({{59, 0}, {58.9707, 0}});
  ring.ClosePath();
  // The inner contour runs clockwise on screen, the outer one counter-clockwise. The opposite
  // directions make it a hole, so a change to either must keep its direction.
  ring.AddSubpath({{29.5293, 43.8741}});
  ring.CubicTo({{{20.8958, 43.8741}, {14.3695, 36.9293}, {14.3695, 27.7492}},
                {{14.3695, 18.569}, {20.8958, 11.6242}, {29.5293, 11.6242}},
                {{38.1627, 11.6242}, {44.7768, 18.569}, {44.7768, 27.7492}},
                {{44.7768, 36.9293}, {38.2505, 43.8741}, {29.5293, 43.8741}}});
  ring.ClosePath();
  layer_base layer(figure_attributes_function::SolidArgb(kBrowserCyan, surround::outside));
  layer.AddShape(path);
  layer.Render(GetView(), All(W, H), false, false);
}

void AIChatPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const double m0 = std::min(W, H), g = 0.15 * m0, s = m0 - 2 * g;
  PathBuilder path;
  // The bubble is given in fractions of s and moved down by 0.1 s, as it is only 0.8 high with its
  // tail: it then fills 0.1 s to 0.9 s.
  TransformedPath bubble(path, {0, 0}, 0, {s, s}, {g, g + 0.1 * s});
  bubble.AddSubpath({{0, 0.1}});
  bubble.CubicTo({{{0.025, 0.025}, {0.025, 0.025}, {0.1, 0}}});
  bubble.AddSegments({{0.9, 0}});
  bubble.CubicTo({{{0.975, 0.025}, {0.975, 0.025}, {1, 0.1}}});
  bubble.AddSegments({{1, 0.55}});
  bubble.CubicTo({{{0.975, 0.625}, {0.975, 0.625}, {0.9, 0.65}}});
  bubble.AddSegments({{0.7, 0.65}, {0.28, 0.8}, {0.32, 0.65}, {0.1, 0.65}});
  bubble.CubicTo({{{0.025, 0.625}, {0.025, 0.625}, {0, 0.55}}});
  bubble.ClosePath();
  // The bolt goes into the same path as two closed pieces that run against the bubble's direction,
  // so they are cut out of it. At 0.48 s they cover 0.21 s to 0.69 s in height, within the
  // bubble's body.
  TransformedPath bolt(path, {0, 0}, 0, {0.48 * s, 0.48 * s}, {g + 0.32 * s, g + 0.21 * s});
  bolt.AddSubpath({{0.138, 0}, {0, 0.662}, {0.305, 0.662}, {0.374, 0.331}, {0.443, 0}});
  bolt.ClosePath();
  bolt.AddSubpath({{0.305, 0.662}, {0.235, 1.0}, {1.076, 0.662}});
  bolt.ClosePath();
  layer_base layer = layer_base::FromArgb(kBrowserCyan);
  layer.AddShape(path);
  layer.Render(GetView(), All(W, H), false, true);
}

namespace {
// Converts the derived pointer to the base one. Without it a lambda's return type would be the
// derived pointer, and it would not convert to Maker.
std::shared_ptr<BitmapBits> Made(std::shared_ptr<BitmapBits> p) { return p; }
// For the classes that can be built without arguments.
template <class Pic>
std::shared_ptr<BitmapBits> Plain() {
  return std::make_shared<Pic>();
}

using Maker = std::shared_ptr<BitmapBits> (*)();

// Built on the first call and then shared. A key is plain text, parentheses, commas and spaces
// included; nothing parses the arguments, so each supported combination needs its own entry with
// the values written out again in the maker.
const std::map<std::string, Maker>& Makers() {
  static const std::map<std::string, Maker> makers{
      {"HTMLPic", Plain<HTMLPic>},
      {"RNFPic", Plain<RNFPic>},
      {"ShortRequestPic", Plain<ShortRequestPic>},
      {"ChartPic", Plain<ChartPic>},
      {"AlertsPic", Plain<AlertsPic>},
      {"AccountPic", Plain<AccountPic>},
      {"BooksPic", Plain<BooksPic>},
      {"TimeAndSalesPic", Plain<TimeAndSalesPic>},
      {"TimeAndSalesPic(true)", [] { return Made(std::make_shared<TimeAndSalesPic>(true)); }},
      {"ColumnedPic", Plain<ColumnedPic>},
      {"NewsPic", Plain<NewsPic>},
      {"ChainPic", Plain<ChainPic>},
      {"NewGroupPic", Plain<NewGroupPic>},
      {"TickerAlertPic", Plain<TickerAlertPic>},
      {"MessagesPic", Plain<MessagesPic>},
      {"HotButtonsPic", Plain<HotButtonsPic>},
      {"FundamentalsPic", Plain<FundamentalsPic>},
      {"L2Pic", [] { return Made(std::make_shared<L2Pic>(0)); }},
      {"L2Pic(0)", [] { return Made(std::make_shared<L2Pic>(0)); }},
      {"L2Pic(1)", [] { return Made(std::make_shared<L2Pic>(1)); }},
      {"L2Pic(2)", [] { return Made(std::make_shared<L2Pic>(2)); }},
      {"OrderEntryPic(0)", [] { return Made(std::make_shared<OrderEntryPic>(0)); }},
      {"OrderEntryPic(1)", [] { return Made(std::make_shared<OrderEntryPic>(1)); }},
      {"OrderEntryPic(2)", [] { return Made(std::make_shared<OrderEntryPic>(2)); }},
      {"OrderEntryPic(3)", [] { return Made(std::make_shared<OrderEntryPic>(3)); }},
      {"CAAccurateAccountsPic(true)", [] { return Made(std::make_shared<CAAccurateAccountsPic>(true)); }},
      {"CAAccurateAccountsPic(false)", [] { return Made(std::make_shared<CAAccurateAccountsPic>(false)); }},
      {"PositionsPic", Plain<PositionsPic>},
      {"CAEarningsWatcherPic", Plain<CAEarningsWatcherPic>},
      {"CASentimentOdometerPic", [] { return Made(std::make_shared<CASentimentOdometerPic>(0.6)); }},
      {"OrderImbalancesPic", Plain<OrderImbalancesPic>},
      {"MostActivePic", Plain<MostActivePic>},
      {"VexscanPic", Plain<VexscanPic>},
      {"CAIntradaySentimentPic", Plain<CAIntradaySentimentPic>},
      {"CASentimentTopicsPic", Plain<CASentimentTopicsPic>},
      {"CATopBot10SentimentPic(true)", [] { return Made(std::make_shared<CATopBot10SentimentPic>(true)); }},
      {"CATopBot10SentimentPic(false)", [] { return Made(std::make_shared<CATopBot10SentimentPic>(false)); }},
      {"VerolithPic", Plain<VerolithPic>},
      {"AIChatPic", Plain<AIChatPic>},
      {"GrayBoxPic", Plain<GrayBoxPic>},
      {"BlockTradesPic", Plain<BlockTradesPic>},
      {"NimbrelNPic", Plain<NimbrelNPic>},
      {"QZWPic", Plain<QZWPic>},
      {"TestingPic(0)", [] { return Made(std::make_shared<TestingPic>(false)); }},
      {"TestingPic(1)", [] { return Made(std::make_shared<TestingPic>(true)); }},
      {"NightTradingPic(true)", [] { return Made(std::make_shared<NightTradingPic>(0xFFE6E6E6u, 0.3, true)); }},
      {"NightTradingPic(false)", [] { return Made(std::make_shared<NightTradingPic>(0xFFE6E6E6u, 0.3, false)); }},
      {"IndicatorPic", [] { return Made(std::make_shared<IndicatorPic>(0xFF777777)); }},
      {"RankDailyPic(0.6)", [] { return Made(std::make_shared<RankDailyPic>(0.6)); }},
      {"RankHighestPic(3, 0, 2)", [] { return Made(std::make_shared<RankHighestPic>(3, 0, 2)); }},
      {"RankHighestPic(3, 1, 1)", [] { return Made(std::make_shared<RankHighestPic>(3, 1, 1)); }},
      {"RankAnalystPic(0.75)", [] { return Made(std::make_shared<RankAnalystPic>(0.75)); }},
      {"RankAnalystPic(0.75, true, true)", [] { return Made(std::make_shared<RankAnalystPic>(0.75, 1, 1)); }},
      {"HaltedSymbolsPic", [] { return Made(std::make_shared<HaltedSymbolsPic>(0xE2E2E2, 0x4040E0, 0)); }},
      {"HaltedSymbolsPic(0x000000, 0x808080, 1)",
       [] { return Made(std::make_shared<HaltedSymbolsPic>(0x000000, 0x808080, 1)); }},
  };
  return makers;
}

}  // namespace

// The name must match a key exactly; "L2Pic(3)" is not in the table and gives null, so callers
// have to test the result. Each successful call creates a separate picture.
std::shared_ptr<BitmapBits> MakeWindowTypePic(const std::string& name) {
  const auto it = Makers().find(name);
  return it != Makers().end() ? it->second() : nullptr;
}

// The names come in the map's ascending order, not in the order they are listed above, and
// MakeWindowTypePic knows each of them.
std::vector<std::string> WindowTypePicNames() {
  std::vector<std::string> names;
  for (const auto& entry : Makers()) names.push_back(entry.first);
  return names;
}

}  // namespace nbui::pictures
