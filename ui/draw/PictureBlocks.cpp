/*
 * Builds parts of icon pictures as edges and closed strips and adds them to layers. Routines given
 * a vector append layers of their own, while those given one layer add to it. A style applies to
 * the figures added after it, so table and list bars are first gathered by colour and then added
 * behind their style. Bar lengths come from a state the caller passes by reference, so the same
 * starting state and the same order of draws give the same picture. Screen y grows downwards,
 * which makes growing angles turn clockwise.
 */
#include "ui/draw/PictureBlocks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/draw/ArcSegment.h"
#include "ui/draw/Edge.h"

namespace nbui::draw {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr GraphicsUnits::argb_color kGreen = 0xFF32D732, kRed = 0xFFE04040, kLightGrey = 0xFFE2E2E2,
                                    kMidGrey = 0xFF7F7F7F;

// Both directions are rounded to 8 bits: 127 becomes 55 in linear light and 55 returns as 127, but
// channel values 0 to 14 all become 0 and can't be told apart afterwards.
struct GammaTables {
  uint8_t toLinear[256];
  uint8_t fromLinear[256];
  GammaTables() {
    for (int i = 0; i < 256; ++i) {
      toLinear[i] = static_cast<uint8_t>(std::lround(255 * std::pow(i / 255.0, 2.2)));
      fromLinear[i] = static_cast<uint8_t>(std::lround(255 * std::pow(i / 255.0, 1 / 2.2)));
    }
  }
};

// The length of a drawn bar: 25 to 79 percent of the space.
double BarLength(uint32_t draw, double space) { return ((draw % 55) + 25) / 100.0 * space; }

// Where a bar of length len starts in a cell whose bar space starts at x and is d long.
double BarStart(int32_t alignment, double x, double d, double len) {
  // With x = 10, d = 60 and len = 40 the bar starts at 10 when left-aligned, 20 when centred and
  // 30 when right-aligned. Other alignments fall back to x, so callers filter them out themselves.
  return alignment == 1 ? x + (d - len) / 2 : alignment == 2 ? x + d - len : x;
}

// A bar is a single horizontal edge; its thickness is the line width of the style current in the
// layer.
void AddBar(layer_base& layer, double x, double y, double len) {
  layer.AddEdge(MakeEdge({x, y}, {x + len, y}, false));
}

}  // namespace

// Unsigned arithmetic lets the product wrap. Only the 15 result bits are kept as state, so a
// sequence repeats after at most 32768 draws. From state 0 the draws are 38 and 162, which
// BarLength turns into 63 and 77 percent.
uint32_t NextBarDraw(uint32_t& state) {
  state = ((state * 214013u + 2531011u) >> 16) & 0x7FFFu;
  return state;
}

GraphicsUnits::argb_color GammaBlend(double x, GraphicsUnits::argb_color a, GraphicsUnits::argb_color b) {
  // Built once, on the first call, and shared by all later ones.
  static const GammaTables tables;
  GraphicsUnits::argb_color out = 0;
  // The four bytes include alpha, so blending with a = 0 lowers opacity along with the colour
  // channels.
  for (int shift = 0; shift < 32; shift += 8) {
    // Weighting happens in linear light: a channel of 255 blended half and half with 0 gives index
    // 128 and comes back as 186, not 128. With x between 0 and 1 the index stays within the table;
    // outside that range the mask would wrap it.
    const double linear = tables.toLinear[(b >> shift) & 0xFF] * (1 - x) + tables.toLinear[(a >> shift) & 0xFF] * x;
    const auto index = static_cast<uint32_t>(static_cast<int64_t>(linear + 0.5)) & 0xFF;
    out |= static_cast<uint32_t>(tables.fromLinear[index]) << shift;
  }
  return out;
}

void AddLineOrLinkMark(layer_base& layer, PointD c, double length, double theta, bool straight) {
  const PointD u{std::cos(theta), std::sin(theta)};
  if (straight) {
    layer.AddLineStrip({{c.x - length / 2 * u.x, c.y - length / 2 * u.y}, {c.x + length / 2 * u.x, c.y + length / 2 * u.y}},
                       false);
    return;
  }
  // Two half circles of radius L/4, centred L/4 either side of c, make the outline L long and L/2
  // wide. For L = 40 the centres lie 10 from c and the caps reach 20.
  const double rho = length / 4;
  const PointD c1{c.x - rho * u.x, c.y - rho * u.y};
  const PointD c2{c.x + rho * u.x, c.y + rho * u.y};
  // The offset of length rho at right angles to u. It points at angle theta - 90 degrees, where
  // the caps begin or end, so the two straight sides meet the arcs exactly.
  const PointD n{rho * std::sin(theta), -rho * std::cos(theta)};
  const double half = kPi / 2;
  // Each cap covers the half turn facing away from the other centre; the inner halves are left out
  // so that the outline stays a single oval.
  for (const Edge& e : ArcSegment(c1, rho, rho, 0, theta + half, theta + 3 * half, false, false, -1).edges) layer.AddEdge(e);
  for (const Edge& e : ArcSegment(c2, rho, rho, 0, theta + 3 * half, theta + 3 * half + kPi, false, false, -1).edges)
    layer.AddEdge(e);
  layer.AddLineStrip({{c1.x + n.x, c1.y + n.y}, {c2.x + n.x, c2.y + n.y}}, false);
  layer.AddLineStrip({{c1.x - n.x, c1.y - n.y}, {c2.x - n.x, c2.y - n.y}}, false);
}

// The style has to be added before the strip that uses it, and it stays current for whatever the
// caller adds to the layer next.
void AddBorderedBox(layer_base& layer, double a, double h, double bw, PointD p, GraphicsUnits::rgb_color border,
                    GraphicsUnits::rgb_color interior) {
  layer.AddStyle(figure_attributes_function::Outlined(static_cast<float>(bw), border, interior, surround::inside));
  layer.AddClosedStrip({{p.x, p.y}, {p.x + a, p.y}, {p.x + a, p.y + h}, {p.x, p.y + h}});
}

void AddMarkColumns(std::vector<layer_base>& layers, double W, double H, double fade) {
  // For a picture of 100 x 100, e is 80, the line width 3.6, the step l 20, and the columns stand
  // at x = 30 and 70. Mark centres run from y = 0 to 100 and each mark is 30 long, so neighbours
  // overlap by 10 and the chains run past the top and bottom edges.
  const double e = 0.8 * std::min(W, H), f = 0.045 * e, hx = (W - e) / 2, hy = (H - e) / 2, l = e / 4;
  const auto style = [&](GraphicsUnits::argb_color c) {
    return figure_attributes_function::LineArgb(static_cast<float>(f), GammaBlend(fade, 0, c), Destination);
  };
  layer_base& layer = layers.emplace_back(style(kGreen));
  for (int column = 0; column < 2; ++column) {
    // The green column uses the style the layer was created with; only the red one needs another.
    if (column == 1) layer.AddStyle(style(kRed));
    const double x = hx + (column == 0 ? e / 4 : 3 * e / 4);
    // The last argument makes the columns alternate in opposite phase: even marks are straight in
    // the green column, odd ones in the red.
    for (int i = 0; i < 6; ++i)
      AddLineOrLinkMark(layer, {x, hy + (i - 0.5) * l}, 1.5 * l, 1.5 * kPi, (i % 2 == 0) == (column == 0));
  }
}

void AddTextBarTable(std::vector<layer_base>& layers, PointD o, const std::array<ColumnSpec, 3>& columns, int32_t rows,
                     uint32_t& state, double A, double B) {
  // d is both the outer margin and the bar thickness. For A = 200, B = 100 and 5 rows, d is 15,
  // the usable width 170, the cell padding 8.5 and the row height 14. The lower limit of 1 keeps
  // zero rows from dividing by zero.
  const double d = 0.075 * std::max(A, B), c = A - 2 * d, e = 0.05 * c, f = (B - 2 * d) / std::max(rows, 1);
  const float w = static_cast<float>(d);
  struct Bar {
    double x, y, len;
  };
  std::vector<Bar> green, red, grey;
  layer_base& layer = layers.emplace_back(figure_attributes_function::LineArgb(w, kMidGrey, Destination));
  for (int32_t r = 0; r < rows; ++r) {
    const double y = o.y + d + f * (r + 0.5);
    double start = o.x + d;
    for (const ColumnSpec& col : columns) {
      const double width = c * col.fraction, space = width - 2 * e;
      // Header bars fill their cells and take no draw, so the state first moves in row 1.
      if (r == 0) {
        AddBar(layer, start + e, y, width - 2 * e);
      } else {
        // The length is drawn before the alignment is looked at, and a right-aligned cell then
        // takes a second draw for its colour. Changing the order or number of draws changes every
        // bar after it.
        const double len = BarLength(NextBarDraw(state), space);
        const double x = BarStart(col.alignment, start + e, space, len);
        if (col.alignment == 2)
          (NextBarDraw(state) % 2 == 1 ? red : green).push_back({x, y, len});
        else if (col.alignment == 0 || col.alignment == 1)
          grey.push_back({x, y, len});
      }
      start += width;
    }
  }
  const std::pair<const std::vector<Bar>*, GraphicsUnits::argb_color> groups[] = {
      {&green, kGreen}, {&red, kRed}, {&grey, kLightGrey}};
  for (const auto& [bars, colour] : groups) {
    if (bars->empty()) continue;
    layer.AddStyle(figure_attributes_function::LineArgb(w, colour, Destination));
    for (const Bar& b : *bars) AddBar(layer, b.x, b.y, b.len);
  }
}

void AddStripedList(std::vector<layer_base>& layers, PointD o, const std::vector<ColumnSpec>& columns,
                    const std::vector<GraphicsUnits::argb_color>& rowColours, uint32_t& state, double A, double B) {
  if (rowColours.empty()) return;
  const double c = 0.075 * std::max(A, B), a = A - 2 * c, rowHeight = (B - 2 * c) / rowColours.size(), m = 0.05 * a;
  const float w = static_cast<float>(c);
  struct Bar {
    double x, y, len;
  };
  std::vector<std::pair<GraphicsUnits::argb_color, std::vector<Bar>>> byColour;
  for (size_t r = 0; r < rowColours.size(); ++r) {
    // Rows with equal colours share one group, in order of first appearance: colours A, B, A give
    // two groups and so two styles.
    auto it = std::find_if(byColour.begin(), byColour.end(), [&](const auto& g) { return g.first == rowColours[r]; });
    if (it == byColour.end()) it = byColour.insert(byColour.end(), {rowColours[r], {}});
    const double y = o.y + c + rowHeight * (r + 0.5);
    double start = o.x + c;
    for (const ColumnSpec& col : columns) {
      const double space = a * col.fraction - 2 * m, len = BarLength(NextBarDraw(state), space);
      if (col.alignment >= 0 && col.alignment <= 2)
        it->second.push_back({BarStart(col.alignment, start + m, space, len), y, len});
      start += a * col.fraction;
    }
  }
  // The front group exists because an empty colour list has already returned. Its colour is the
  // layer's initial style, which is why the loop adds styles only from the second group on.
  layer_base& layer = layers.emplace_back(figure_attributes_function::LineArgb(w, byColour.front().first, Destination));
  for (size_t g = 0; g < byColour.size(); ++g) {
    if (g > 0) layer.AddStyle(figure_attributes_function::LineArgb(w, byColour[g].first, Destination));
    for (const Bar& b : byColour[g].second) AddBar(layer, b.x, b.y, b.len);
  }
}

void AddCheckMark(layer_base& layer, PointD c, double x, bool fillForm) {
  // k is half the side of a square whose diagonal is x, so for x = 100 the mark reaches about 35
  // from c to each side.
  const double k = x * 0.5 * 0.7071067811865475;
  const PointD left{c.x - k, c.y + 0.2 * k}, bottom{c.x - 0.2 * k, c.y + k}, top{c.x + k, c.y - k};
  for (const auto& [from, to] : {std::pair{left, bottom}, std::pair{bottom, top}}) {
    Edge e = MakeEdge(from, to, false);
    if (fillForm) {
      e.startCut = {1, -0.001f};
      e.endCut = {-1, -0.001f};
    }
    layer.AddEdge(e);
  }
}

// The outline is symmetric about the 60 degree line: corners at distance a at 30 and 90 degrees,
// with a notch at 0.7a between them. For a = 20 the tail runs along that line from 14 to 24.
void AddPointerArrow(std::vector<layer_base>& layers, double a, double lw, PointD q, GraphicsUnits::argb_color colour) {
  const auto at = [&](double r, double degrees) {
    const double t = degrees * kPi / 180;
    return PointD{q.x + r * std::cos(t), q.y + r * std::sin(t)};
  };
  const float w = static_cast<float>(lw);
  layers.emplace_back(figure_attributes_function::OutlinedArgb(w, colour, colour, surround::inside))
      .AddClosedStrip({q, at(a, 30), at(0.7 * a, 60), {q.x, q.y + a}});
  layer_base& tail = layers.emplace_back(figure_attributes_function::OutlinedArgb(w, colour, 0, surround::inside));
  tail.AddEdge(MakeEdge(at(0.7 * a, 60), at(1.2 * a, 60), false));
}

void AddBookBlockStack(std::vector<layer_base>& layers, PointD o, double s, int32_t palette) {
  static constexpr GraphicsUnits::rgb_color kPalettes[3][4] = {{0x37B353, 0x29D9DA, 0x3023D7, 0xD48B11},
                                                               {0xD6816A, 0x4B8F4D, 0x29D9DA, 0x17A0FE},
                                                               {0x00FF00, 0xFFFF00, 0x00FFFF, 0xFFFFFF}};
  // Block heights in sixths of the side, by palette, column and colour. Each column adds up to 6
  // and so fills the square; keep that sum when changing a row.
  static constexpr int kCounts[3][2][4] = {{{3, 1, 2, 0}, {2, 3, 0, 1}},
                                           {{3, 1, 2, 0}, {2, 3, 0, 1}},
                                           {{1, 2, 1, 2}, {1, 1, 3, 1}}};
  if (palette < 0 || palette > 2) return;
  // The margin must stay below s / 12, or a block one unit high would turn inside out. With s =
  // 120 such a block is 20 high less 9 at each end, leaving 2.
  const double m = 0.075 * s, u = s / 6;
  const float w = static_cast<float>(m);
  layer_base* layer = nullptr;
  // Height already used in each column, carried across the colours because the outer loop goes by
  // colour, not by column.
  double sums[2] = {0, 0};
  for (int i = 0; i < 4; ++i) {
    const auto style = figure_attributes_function::Outlined(w, kPalettes[palette][i], kPalettes[palette][i],
                                                            surround::inside);
    if (layer == nullptr)
      layer = &layers.emplace_back(style);
    else
      layer->AddStyle(style);
    for (int column = 0; column < 2; ++column) {
      const int n = kCounts[palette][column][i];
      if (n == 0) continue;
      const double left = o.x + column * s / 2 + m, right = o.x + (column + 1) * s / 2 - m;
      const double top = o.y + sums[column] * u + m, bottom = o.y + (sums[column] + n) * u - m;
      layer->AddClosedStrip({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
      sums[column] += n;
    }
  }
}

void AddRingSegments(std::vector<layer_base>& layers, PointD c, double a, double b, double start, double sweep,
                     const std::vector<RingSegment>& segments) {
  // Summed as double, so large 32-bit weights can't overflow.
  double total = 0;
  for (const RingSegment& seg : segments) total += seg.weight;
  if (segments.empty() || total <= 0) return;
  double from = start;
  for (const RingSegment& seg : segments) {
    // Weights 1 and 3 over a full turn give 90 and 270 degrees. Each segment starts at the very
    // angle where the last one ended.
    const double to = from + seg.weight / total * sweep;
    std::vector<PointD> points;
    const auto arc = [&](double r, double a0, double a1) {
      const int n = std::max(1, SegmentCount(r, r, std::fabs(a1 - a0)));
      for (int i = 0; i <= n; ++i) {
        const double t = a0 + (a1 - a0) * i / n;
        points.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t)});
      }
    };
    // The outer arc runs forwards and the inner one back, so the strip goes round the segment
    // without crossing itself; the joins between them are the radial sides.
    arc(a, from, to);
    arc(b, to, from);
    layers.emplace_back(layer_base::FromArgb(seg.colour)).AddClosedStrip(std::move(points));
    from = to;
  }
}

void AddNeedleDial(std::vector<layer_base>& layers, PointD c, double a, double b, double theta) {
  const auto at = [&](double r, double t) { return PointD{c.x + r * std::cos(t), c.y + r * std::sin(t)}; };
  std::vector<PointD> hub;
  const int n = std::max(8, SegmentCount(a, a, 2 * kPi));
  // Stops before the full turn, as closing the strip joins the last point to the first.
  for (int i = 0; i < n; ++i) hub.push_back(at(a, 2 * kPi * i / n));
  layers.emplace_back(layer_base::FromRgb(0xFFFFFF)).AddClosedStrip(std::move(hub));
  // Added after the hub so that it lies on top. The other three corners sit on the hub's rim, two
  // beside the centre and one behind it.
  layers.emplace_back(layer_base::FromRgb(0xEEEEEE))
      .AddClosedStrip({at(b, theta), at(a, theta + kPi / 2), at(a, theta - kPi), at(a, theta - kPi / 2)});
}

}  // namespace nbui::draw
