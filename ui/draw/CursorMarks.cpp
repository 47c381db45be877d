/*
 * Builds the pointer arrow and the resize, move and cross marks as vector layers appended to the
 * caller's list. The four marks share one route: each gives its strokes as fractions of its
 * square's side to AddMark, which adds a filled layer for arrowheads, if there are any, and then a
 * stroked layer for the lines. The pointer arrow instead finds its outline by intersecting lines.
 */
#include "ui/draw/CursorMarks.h"

#include <cmath>

namespace nbui::draw {

namespace {

constexpr double kSqrt2 = 1.414213562373095;

struct Stroke {
  PointD a, b;
};

void AddMark(std::vector<layer_base>& layers, PointD p, double d, GraphicsUnits::argb_color colour, double leg,
             bool horizontalPair, bool verticalPair, const std::vector<Stroke>& strokes, double strokeWidth) {
  if (horizontalPair || verticalPair) {
    PathBuilder heads(false);
    AddSideArrowheads(heads, p, d, leg, horizontalPair, verticalPair);
    layer_base layer = layer_base::FromArgb(colour);
    layer.AddShape(heads);
    layers.push_back(std::move(layer));
  }
  layer_base lines = layer_base::FromArgbLine(static_cast<float>(strokeWidth), colour);
  for (const Stroke& s : strokes) lines.AddEdge(MakeEdge(s.a, s.b, false), -1);
  layers.push_back(std::move(lines));
}

}  // namespace

void AddSideArrowheads(PathBuilder& path, PointD p, double a, double b, bool horizontalPair, bool verticalPair) {
  // Both legs run at 45 degrees, so a leg of length b spans b / sqrt 2 on each axis. With p at (0,
  // 0), a = 100 and b = 20, the left head runs (14.14, 64.14), (0, 50), (14.14, 35.86).
  const double f = b / kSqrt2;
  const auto head = [&](PointD first, PointD tip, PointD rel) {
    path.AddSubpath({first});
    path.AddSegments({tip});
    path.LinesRelative({rel});
    path.ClosePath();
  };
  if (horizontalPair) {
    head({p.x + f, p.y + a / 2 + f}, {p.x, p.y + a / 2}, {f, -f});
    head({p.x + a - f, p.y + a / 2 - f}, {p.x + a, p.y + a / 2}, {-f, f});
  }
  if (verticalPair) {
    head({p.x + a / 2 - f, p.y + f}, {p.x + a / 2, p.y}, {f, f});
    head({p.x + a / 2 + f, p.y + a - f}, {p.x + a / 2, p.y + a}, {-f, -f});
  }
}

void AddPointerArrow(std::vector<layer_base>& layers, double c) {
  const double a = 0.005 * c;
  const PointD T{a, a};
  const double o = 0.5 * c;
  const PointD R{o / kSqrt2 + a, o / kSqrt2 + a};
  const PointD L{a, o + a};
  const double g = (1 + 1 / kSqrt2) / 2;
  const double h = (1 / kSqrt2) / 2;
  const double len = std::hypot(h, g);
  // k is the unit vector halfway between straight down (towards L) and the 45 degree diagonal
  // (towards R), about (0.383, 0.924); the arrow is symmetric about it.
  const PointD k{h / len, g / len};
  const double s = 19 * 0.03125 * c;
  const PointD P{T.x + s * k.x, T.y + s * k.y};
  const double e = 10 * 0.0078125 * c * 0.5;
  const PointD q{e * k.y, -e * k.x};
  const PointD P1{P.x + q.x, P.y + q.y};
  const PointD P2{P.x - q.x, P.y - q.y};
  // X1 lies on the axis level with R. The lines from R and L to X1 form the back of the head, and
  // X2 and X3 are where the tail's edges cross them.
  const PointD X1 = IntersectLines(T, {T.x + k.x, T.y + k.y}, R, {a, R.y});
  const PointD X2 = IntersectLines(R, X1, {T.x + q.x, T.y + q.y}, P1);
  const PointD X3 = IntersectLines(L, X1, {T.x - q.x, T.y - q.y}, P2);

  PathBuilder path(false);
  path.AddSubpath({T});
  for (const PointD& pt : {R, X2, P1, P2, X3, L}) path.AddSegments({pt});
  path.ClosePath();

  // Black body, white edge.
  layer_base layer(figure_attributes_function::OutlinedArgb(static_cast<float>(0.01 * c), 0xFFFFFFFF, 0xFF000000,
                                                            surround::inside));
  layer.AddShape(path);
  layers.push_back(std::move(layer));
}

void AddHorizontalResizeMark(std::vector<layer_base>& layers, PointD p, double d, GraphicsUnits::argb_color colour) {
  const PointD m{p.x + 0.5 * d, p.y + 0.5 * d};
  // The shafts start 0.1 d in while the heads are 0.14 d deep, so no gap shows. They stop at 0.4
  // d, short of the centre bar, which covers 0.47 d to 0.53 d.
  AddMark(layers, p, d, colour, 0.2 * d, true, false,
          {{{p.x + 0.1 * d, m.y}, {p.x + 0.4 * d, m.y}},
           {{p.x + 0.6 * d, m.y}, {p.x + 0.9 * d, m.y}},
           {{m.x, p.y + 0.2 * d}, {m.x, p.y + 0.8 * d}}},
          0.06 * d);
}

void AddVerticalResizeMark(std::vector<layer_base>& layers, PointD p, double d, GraphicsUnits::argb_color colour) {
  const PointD m{p.x + 0.5 * d, p.y + 0.5 * d};
  AddMark(layers, p, d, colour, 0.2 * d, false, true,
          {{{m.x, p.y + 0.1 * d}, {m.x, p.y + 0.4 * d}},
           {{m.x, p.y + 0.6 * d}, {m.x, p.y + 0.9 * d}},
           {{p.x + 0.2 * d, m.y}, {p.x + 0.8 * d, m.y}}},
          0.06 * d);
}

void AddMoveMark(std::vector<layer_base>& layers, PointD p, double d, GraphicsUnits::argb_color colour) {
  const PointD m{p.x + 0.5 * d, p.y + 0.5 * d};
  // The factor kSqrt2 cancels the division in AddSideArrowheads, making the heads 0.2 d deep,
  // which is where the strokes begin.
  AddMark(layers, p, d, colour, 0.2 * d * kSqrt2, true, true,
          {{{m.x, p.y + 0.2 * d}, {m.x, p.y + 0.8 * d}}, {{p.x + 0.2 * d, m.y}, {p.x + 0.8 * d, m.y}}}, 0.06 * d);
}

void AddCrossMark(std::vector<layer_base>& layers, PointD p, double d, GraphicsUnits::argb_color colour) {
  const PointD m{p.x + 0.5 * d, p.y + 0.5 * d};
  // With no pairs AddMark adds just the line layer, and the zero leg is not used.
  AddMark(layers, p, d, colour, 0, false, false,
          {{{m.x, p.y + 0.125 * d}, {m.x, p.y + 0.875 * d}}, {{p.x + 0.125 * d, m.y}, {p.x + 0.875 * d, m.y}}},
          0.075 * d);
}

}  // namespace nbui::draw
