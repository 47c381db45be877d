/*
 * Paints small chart tool pictures (trend lines, price levels, bars, a channel, a list, order
 * markers) from vector layers. Each Make lets BitmapBits::Make prepare the pixels, stops if there
 * are none, computes its shapes from W and H, collects them in a local vector and hands that to
 * RenderTool. Later layers cover earlier ones, so check marks and the delete cross are added last.
 * A layer reference obtained from the vector holds only until the next layer is added, so each
 * layer is completed before another begins.
 */
#include "ui/pictures/ChartToolPics.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "ui/draw/ClickText.h"
#include "ui/draw/Edge.h"
#include "ui/draw/PictureBlocks.h"
#include "ui/draw/PictureDecorations.h"
#include "ui/pictures/TriArrowPic.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::RECT;
using nbui::draw::AddChart;
using nbui::draw::AddCheckMark;
using nbui::draw::AddStripedList;
using nbui::draw::BitmapBits;
using nbui::draw::DrawLayers;
using nbui::draw::Edge;
using nbui::draw::PointD;
using nbui::draw::layer_base;

using nbui::draw::InterpolateColor;
namespace nbui::pictures {

namespace {

RECT ToolAll(int32_t W, int32_t H) { return RECT{0, 0, W, H}; }

// Narrows the coordinates to float and sets just the two end points; the other members of Edge
// keep their defaults.
Edge ToolEdge(PointD a, PointD b) {
  Edge e;
  e.x0 = static_cast<float>(a.x);
  e.y0 = static_cast<float>(a.y);
  e.x1 = static_cast<float>(b.x);
  e.y1 = static_cast<float>(b.y);
  return e;
}

// The returned reference points into the vector. Adding another layer may move the elements, so
// add all edges to it first.
layer_base& ToolStroke(std::vector<layer_base>& layers, double width, rgb_color c) {
  return layers.emplace_back(layer_base::FromRgbLine(static_cast<float>(width), c));
}

void AddToolRect(layer_base& layer, double left, double top, double right, double bottom) {
  layer.AddClosedStrip({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
}

// A polygon of 32 corners, 11.25 degrees apart, starting at the right of the centre. The first
// point is not repeated at the end, so the caller has to close the ring.
std::vector<PointD> ToolCircle(PointD c, double r) {
  std::vector<PointD> points;
  constexpr int kSteps = 32;
  for (int i = 0; i < kSteps; ++i) {
    const double a = 2 * std::numbers::pi * i / kSteps;
    points.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return points;
}

// The centred square of side f x the smaller side.
struct ToolSquare {
  // The members are initialised in the order of their declaration, so s must stay declared before
  // x0 and y0, which use it. W = 40, H = 20 and f = 0.8 give s = 16, x0 = 12, y0 = 2.
  ToolSquare(int32_t W, int32_t H, double f = 0.8) : s(f * std::min(W, H)), x0((W - s) / 2), y0((H - s) / 2) {}
  double s, x0, y0;
};

// The check mark on the lower right, over everything else.
void AddToolCheck(std::vector<layer_base>& layers, int32_t W, int32_t H, double side, rgb_color colour, bool checked) {
  // Returns before a layer is made, so an unchecked picture gets no empty stroke layer.
  if (!checked) return;
  layer_base& layer = ToolStroke(layers, 0.1 * side, colour);
  AddCheckMark(layer, {2.0 * W / 3, 2.0 * H / 3}, 0.5 * side, false);
}

// A segment in a line style: solid, dots every two widths, or dashes of three widths with gaps of two.
void AddToolStyled(layer_base& layer, PointD a, PointD b, int32_t style, double width) {
  const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
  // A zero length would divide by zero below, and a width of zero would keep the loops from
  // advancing. Both cases fall back to one plain edge.
  if (style == 0 || length <= 0 || width <= 0) {
    layer.AddEdge(ToolEdge(a, b));
    return;
  }
  const double ux = dx / length, uy = dy / length;
  auto at = [&](double d) { return PointD{a.x + ux * d, a.y + uy * d}; };
  if (style == 1) {
    // A dot is an edge whose two ends coincide, so its size comes from the layer's stroke width.
    // Length 10 and width 2 give dots at 0, 4 and 8.
    for (double d = 0; d <= length; d += 2 * width) layer.AddEdge(ToolEdge(at(d), at(d)));
  } else {
    // Any style other than 0 and 1 ends up here. The last dash is cut at the end point: length 12
    // and width 1 give 0-3, 5-8 and 10-12.
    for (double d = 0; d < length; d += 5 * width) layer.AddEdge(ToolEdge(at(d), at(std::min(length, d + 3 * width))));
  }
}

void RenderTool(BitmapBits& pic, const std::vector<layer_base>& layers, int32_t W, int32_t H) {
  DrawLayers(layers, pic.GetView(), ToolAll(W, H), false, false);
}

}  // namespace

// Adds two layers: the object's line or outline in the given style, then the anchor handles above
// it. W and H are needed by the kinds that run to the picture's border; an unlisted kind, such as
// 0, is the plain segment between the anchors.
void AddDrawingObjectShape(std::vector<layer_base>& layers, PointD p1, PointD p2, int32_t lineStyle, int32_t kind,
                           rgb_color colour, double lineWidth, double W, double H) {
  layer_base& line = ToolStroke(layers, lineWidth, colour);
  const double dx = p2.x - p1.x, dy = p2.y - p1.y;
  // How far along p1 -> p2 (in units of it) the line reaches the picture's edge, forwards or back.
  auto reach = [&](double sign) {
    // Takes the smaller of the limits for x and y, so the line stops at the first border it meets.
    // In a 100 x 100 picture, p1 = (30, 70) and p2 = (70, 30) give 1.75 forwards, ending at (100,
    // 0), and 0.75 backwards, ending at (0, 100). An axis without movement sets no limit, and
    // coinciding anchors give 0.
    double t = 1e9;
    if (dx * sign > 0) t = std::min(t, ((sign * dx > 0 ? W : 0) - p1.x) / (dx * sign) * 1.0);
    if (dx * sign < 0) t = std::min(t, (0 - p1.x) / (dx * sign));
    if (dy * sign > 0) t = std::min(t, (H - p1.y) / (dy * sign));
    if (dy * sign < 0) t = std::min(t, (0 - p1.y) / (dy * sign));
    return t < 1e9 ? t : 0.0;
  };
  auto along = [&](double t) { return PointD{p1.x + dx * t, p1.y + dy * t}; };
  switch (kind) {
    case 1: AddToolStyled(line, p1, along(reach(1)), lineStyle, lineWidth); break;
    // reach returns a positive distance in both directions, so the backward one is negated before
    // along uses it.
    case 2: AddToolStyled(line, along(-reach(-1)), along(reach(1)), lineStyle, lineWidth); break;
    case 3:
      AddToolStyled(line, {p1.x, 0}, {p1.x, H}, lineStyle, lineWidth);
      AddToolStyled(line, {p2.x, 0}, {p2.x, H}, lineStyle, lineWidth);
      break;
    case 4:
      AddToolStyled(line, {0, p1.y}, {W, p1.y}, lineStyle, lineWidth);
      AddToolStyled(line, {0, p2.y}, {W, p2.y}, lineStyle, lineWidth);
      break;
    // Only the first anchor sets the height of this line; the second one still gets its handle.
    case 5: AddToolStyled(line, {0, p1.y}, {W, p1.y}, lineStyle, lineWidth); break;
    case 6: {
      const PointD c{(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
      const double rx = std::abs(dx) / 2, ry = std::abs(dy) / 2;
      std::vector<PointD> ring;
      for (const PointD& p : ToolCircle({0, 0}, 1)) ring.push_back({c.x + rx * p.x, c.y + ry * p.y});
      // The ellipse fills the box spanned by the anchors. Each of its 32 chords is styled by
      // itself, so a dot or dash pattern starts afresh at every chord.
      for (size_t i = 0; i < ring.size(); ++i) AddToolStyled(line, ring[i], ring[(i + 1) % ring.size()], lineStyle, lineWidth);
      break;
    }
    case 7: {
      const PointD corners[] = {p1, {p2.x, p1.y}, p2, {p1.x, p2.y}};
      for (int i = 0; i < 4; ++i) AddToolStyled(line, corners[i], corners[(i + 1) % 4], lineStyle, lineWidth);
      break;
    }
    default: AddToolStyled(line, p1, p2, lineStyle, lineWidth); break;
  }
  // The handles: small squares on both anchors.
  layer_base& handles = layers.emplace_back(layer_base::FromRgb(colour));
  // Half the side of a handle, which makes each square three line widths across. The line layer
  // must be complete by now, since adding the handles' layer may have moved it.
  const double h = 1.5 * lineWidth;
  for (const PointD& p : {p1, p2}) AddToolRect(handles, p.x - h, p.y - h, p.x + h, p.y + h);
}

void ZoomToolPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const GraphicsUnits::argb_color opaque = GraphicsUnits::ToArgb(colour);
  // Scales a channel by 128 / 255 to go with the alpha of 0x80, which gives the premultiplied form
  // of a half-transparent colour: 255 becomes 128 and 100 becomes 50.
  auto half = [](uint32_t c) { return c * 128 / 255; };
  const GraphicsUnits::argb_color shade = 0x80000000u | half((opaque >> 16) & 0xFF) << 16 |
                                          half((opaque >> 8) & 0xFF) << 8 | half(opaque & 0xFF);
  std::vector<layer_base> layers;
  layer_base& fill = layers.emplace_back(layer_base::FromArgb(shade));
  AddToolRect(fill, 0.2 * W, 0.2 * H, 0.7 * W, 0.5 * H);
  AddToolRect(fill, 0.2 * W, 0.65 * H, 0.7 * W, 0.8 * H);
  layer_base& sides = ToolStroke(layers, 0.05 * W, colour);
  // Strokes only the left and right sides of the two boxes. Their tops and bottoms stay open, and
  // so does the gap between 0.5 H and 0.65 H.
  for (double x : {0.2 * W, 0.7 * W}) {
    sides.AddEdge(ToolEdge({x, 0.5 * H}, {x, 0.2 * H}));
    sides.AddEdge(ToolEdge({x, 0.8 * H}, {x, 0.65 * H}));
  }
  RenderTool(*this, layers, W, H);
}

void StudyToolPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const ToolSquare q(W, H);
  std::vector<layer_base> layers;
  AddChart(layers, {q.x0, q.y0}, q.s, colour, guides ? std::optional<rgb_color>(colour) : std::nullopt, std::nullopt);
  AddToolCheck(layers, W, H, q.s, checkColour, checked);
  RenderTool(*this, layers, W, H);
}

void VolumeToolPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const ToolSquare q(W, H);
  std::vector<layer_base> layers;
  // Both bars stand on the same base at 0.6 of the square; the first is 0.4 and the second 0.6 of
  // its side high.
  AddToolRect(layers.emplace_back(layer_base::FromRgb(firstBar)), q.x0, q.y0 + 0.2 * q.s, q.x0 + 0.25 * q.s,
          q.y0 + 0.6 * q.s);
  AddToolRect(layers.emplace_back(layer_base::FromRgb(secondBar)), q.x0 + 0.5 * q.s, q.y0, q.x0 + 0.75 * q.s,
          q.y0 + 0.6 * q.s);
  AddToolCheck(layers, W, H, q.s, checkColour, checked);
  RenderTool(*this, layers, W, H);
}

void TrendlineToolPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  std::vector<layer_base> layers;
  // Kind 5 draws a level line, so both anchors go to half height. The other kinds get anchors
  // rising from lower left to upper right.
  const bool horizontal = kind == 5;
  AddDrawingObjectShape(layers, {0.3 * W, (horizontal ? 0.5 : 0.7) * H}, {0.7 * W, (horizontal ? 0.5 : 0.3) * H},
                        lineStyle, kind, colour, 0.05 * W, W, H);
  RenderTool(*this, layers, W, H);
}

// Here q is the level's place as a fraction of the side, measured downwards from the corner. Every
// level gets a layer of its own, which lets PivotLinesToolPic give each one another colour.
void FibonacciLineToolPic::AddLevel(std::vector<layer_base>& layers, PointD corner, double side, double q,
                                    double lineWidth, rgb_color c) {
  ToolStroke(layers, lineWidth, c).AddEdge(ToolEdge({corner.x, corner.y + q * side}, {corner.x + side, corner.y + q * side}));
}

void FibonacciLineToolPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const ToolSquare q(W, H);
  // The golden ratio's inverse, about 0.618, so the lines lie at 0, 0.382, 0.618 and 1. In a 100 x
  // 100 picture that is y = 10, 40.6, 59.4 and 90.
  const double golden = 2 / (1 + std::sqrt(5.0));
  std::vector<layer_base> layers;
  for (double level : {0.0, 1 - golden, golden, 1.0}) AddLevel(layers, {q.x0, q.y0}, q.s, level, 0.04 * q.s, colour);
  RenderTool(*this, layers, W, H);
}

void PrevCloseToolPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const ToolSquare q(W, H);
  const double s = q.s, x0 = q.x0, y0 = q.y0;
  std::vector<layer_base> layers;
  AddToolRect(layers.emplace_back(layer_base::FromRgb(colour)), x0, y0 + 0.4 * s, x0 + s / 5, y0 + 0.6 * s);
  // The wicks start at the body's lower and upper edges, at the middle of its width (s / 10 of s /
  // 5). The level line to the right runs at the height of the body's top.
  layer_base& lines = ToolStroke(layers, 0.05 * s, colour);
  lines.AddEdge(ToolEdge({x0 + s / 10, y0 + 0.6 * s}, {x0 + s / 10, y0 + 0.8 * s}));
  lines.AddEdge(ToolEdge({x0 + s / 10, y0 + 0.4 * s}, {x0 + s / 10, y0 + 0.2 * s}));
  lines.AddEdge(ToolEdge({x0 + 2 * s / 5, y0 + 0.4 * s}, {x0 + s, y0 + 0.4 * s}));
  AddToolCheck(layers, W, H, s, checkColour, checked);
  RenderTool(*this, layers, W, H);
}

void PivotLinesToolPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const ToolSquare q(W, H, 0.7);
  std::vector<layer_base> layers;
  auto level = [&](double at, rgb_color c) {
    FibonacciLineToolPic::AddLevel(layers, {q.x0, q.y0}, q.s, at, 0.04 * q.s, c);
  };
  // colours needs five entries. The short form takes entries 1 to 3, so the three inner levels
  // keep their colours in both forms and just move apart, from 0.2 and 0.8 to 0.1 and 0.9.
  if (fiveLevels) {
    const double at[] = {0, 0.2, 0.5, 0.8, 1};
    for (int i = 0; i < 5; ++i) level(at[i], colours[i]);
  } else {
    level(0.1, colours[1]);
    level(0.5, colours[2]);
    level(0.9, colours[3]);
  }
  AddToolCheck(layers, W, H, q.s, checkColour, checked);
  RenderTool(*this, layers, W, H);
}

void LRCToolPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const ToolSquare q(W, H, 0.6);
  const double s = q.s, x0 = q.x0, y0 = q.y0;
  std::vector<layer_base> layers;
  layer_base& edges = ToolStroke(layers, 0.1 * s, colour);
  edges.AddEdge(ToolEdge({x0, y0 + 0.4 * s}, {x0 + s, y0}));
  edges.AddEdge(ToolEdge({x0, y0 + s}, {x0 + s, y0 + 0.6 * s}));
  // Half as thick as the borders and midway between them: (0.4 + 1) / 2 = 0.7 on the left and (0 +
  // 0.6) / 2 = 0.3 on the right. All three lines rise by 0.4 s and are therefore parallel.
  ToolStroke(layers, 0.05 * s, colour).AddEdge(ToolEdge({x0, y0 + 0.7 * s}, {x0 + s, y0 + 0.3 * s}));
  RenderTool(*this, layers, W, H);
}

void ShowSummariesToolPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const ToolSquare q(W, H);
  std::vector<layer_base> layers;
  const GraphicsUnits::argb_color row = GraphicsUnits::ToArgb(rowColour), last = GraphicsUnits::ToArgb(lastRowColour);
  // A local variable set anew on each call, so every Make starts the list from the same value.
  uint32_t seed = 2019;
  AddStripedList(layers, {q.x0, q.y0}, {{0.5, 0}, {0.5, 2}}, {row, row, row, row, last}, seed, q.s, q.s);
  AddToolCheck(layers, W, H, q.s, checkColour, checked);
  RenderTool(*this, layers, W, H);
}

void TradingToolPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const ToolSquare q(W, H);
  const double d = 0.05 * W;
  std::vector<layer_base> layers;
  // Kind 3 is a pair of circles without a line, and lineStyle plays no part in it. The second
  // circle swaps the roles of the two colours.
  if (kind == 3) {
    layers.emplace_back(layer_base::FromRgbOutlined(static_cast<float>(d), b, InterpolateColor(0.4, a, b)))
        .AddClosedStrip(ToolCircle({0.7 * W, 0.3 * H}, 0.2 * q.s));
    layers.emplace_back(layer_base::FromRgbOutlined(static_cast<float>(d), a, InterpolateColor(0.4, b, a)))
        .AddClosedStrip(ToolCircle({0.3 * W, 0.7 * H}, 0.2 * q.s));
  } else {
    const double y = q.y0 + 0.4 * q.s, xl = q.x0, xr = q.x0 + q.s;
    // The patterns are laid out as fractions of the square instead of through AddToolStyled, so
    // they begin and end on its sides at any size: five dots at the quarters, or three dashes with
    // gaps of the same length.
    if (lineStyle == 1) {
      layer_base& dots = ToolStroke(layers, 1.5 * d, a);
      for (double x : {xl, xl + q.s / 4, xl + q.s / 2, xl + 3 * q.s / 4, xr}) dots.AddEdge(ToolEdge({x, y}, {x, y}));
    } else if (lineStyle == 2) {
      layer_base& dashes = ToolStroke(layers, d, a);
      dashes.AddEdge(ToolEdge({xl, y}, {xl + q.s / 5, y}));
      dashes.AddEdge(ToolEdge({xl + 2 * q.s / 5, y}, {xl + 3 * q.s / 5, y}));
      dashes.AddEdge(ToolEdge({xl + 4 * q.s / 5, y}, {xr, y}));
    } else {
      ToolStroke(layers, d, a).AddEdge(ToolEdge({xr, y}, {xl, y}));
    }
    const GraphicsUnits::argb_color marker = GraphicsUnits::ToArgb(a);
    // With W = H = 100, d is 5 and y is 42, so the markers reach from 19.5 down to the line. Kinds
    // other than 0 and 2 show the line alone.
    const double top = y - 2.25 * d - 2.25 * d;  // 4.5 d high about the line 2.25 d above
    if (kind == 0) AddTriangle(layers, 1, 3, 2.5 * d, 4.5 * d, 1.0, marker, 0.45 * (xl + xr), top);
    if (kind == 2) {
      AddTriangle(layers, 3, 1, 2.5 * d, 4.5 * d, 1.0, marker, xl + 0.35 * q.s, top);
      AddTriangle(layers, 3, 1, 2.5 * d, 4.5 * d, 1.0, marker, xr - 1.875 * d, top);
    }
  }
  AddToolCheck(layers, W, H, q.s, checkColour, checked);
  RenderTool(*this, layers, W, H);
}

void DeleteToolPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const ToolSquare q(W, H);
  const double d = 0.05 * W;
  std::vector<layer_base> layers;
  // Picks the object to be deleted; any other kind leaves just the cross.
  if (kind == 0) {
    ToolStroke(layers, d, colour).AddEdge(ToolEdge({0.2 * W, 0.4 * H}, {0.6 * W, 0.4 * H}));
    // The triangle is 0.2 W high and starts 0.1 W above the line, so the line passes through its
    // middle.
    AddTriangle(layers, 1, 3, 0.1 * W, 0.2 * W, 1.0, GraphicsUnits::ToArgb(colour), 0.32 * W, 0.4 * H - 0.1 * W);
  } else if (kind == 1) {
    AddDrawingObjectShape(layers, {0.3 * W, 0.7 * H}, {0.7 * W, 0.3 * H}, 0, 0, colour, d, W, H);
  } else if (kind == 2) {
    AddChart(layers, {q.x0, q.y0}, q.s, colour, std::nullopt, std::nullopt);
  }
  layer_base& cross = ToolStroke(layers, 0.075 * q.s, crossColour);
  // The cross is placed from the lower right corner, so it stays there in pictures that are not
  // square. For 100 x 100 it spans 56 to 90 both ways; for 200 x 100 it spans 156 to 180 across
  // and 56 to 90 down.
  cross.AddEdge(ToolEdge({0.9 * W, 0.9 * H}, {W - 0.55 * q.s, H - 0.55 * q.s}));
  cross.AddEdge(ToolEdge({W - 0.55 * q.s, 0.9 * H}, {0.9 * W, H - 0.55 * q.s}));
  RenderTool(*this, layers, W, H);
}

}  // namespace nbui::pictures
