/*
 * Paints one row's part of a band background by stretching a small cached picture over a frame
 * that can reach past the row. Paint picks the style, looks up the colours and derives the
 * template size from the row height. It then fetches the template, which is drawn on first use and
 * kept for the life of the process. ShadeBG and TermBack draw the two kinds of template, each with
 * an odd side so that a single middle pixel is left between the borders. Both caches share one
 * mutex, and finished pictures are handed out as shared pointers to const.
 */
#include "ui/grid/ColumnedBackground.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "runtime/DpiPoints.h"
#include "ui/draw/BitmapBits.h"
#include "ui/draw/NineGrid.h"
#include "ui/draw/PathBuilder.h"
#include "ui/draw/layer_base.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::RECT;

using nbui::draw::BitsView;
using nbui::draw::DrawNineGrid;
using nbui::draw::ToPremultipliedARGB;
namespace DpiPoints = nbrt::DpiPoints;
using nbrt::GetScreenDpi;

namespace nbui::grid {

namespace {

using GraphicsUnits::argb_color;
using nbui::draw::BitmapBits;
using nbui::draw::PointD;

// A soft shade: the centre at 80 % opacity fading out towards the corners.
class ShadeBG : public BitmapBits {
 public:
  ShadeBG(COLORREF colour, int width) : colour_(colour), width_(width) {}

  // Pixels whose centre lies in the middle square get the full colour; the others fade with their
  // distance from it. For width 2 the template is 5 by 5 and the square is one pixel. The end of
  // the middle row is 1.5 away with a reach of 2.83, so f is about 0.386 and alpha 125, while a
  // corner pixel gets alpha 71.
  void Make(int32_t w, int32_t h) override {
    BitmapBits::Make(w, h);
    if (pixels == nullptr) return;
    const double s = width_;
    const double x0 = s, y0 = s, x1 = w - s, y1 = h - s;
    const double reach = s * 1.414213562373095;
    const argb_color inside = ToPremultipliedARGB(colour_, 204);
    const BitsView view = GetView();
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        // Mend: measured from x, y the figure (w, w)-(W - w, H - w) sits half a pixel right of
        // and below the template's middle, so a band's left and top edges faded more than its
        // right and bottom ones (width 2: alpha 82 against 161 at the ends of the middle row).
        // Measured from the pixel centres the template is symmetric about its centre pixel.
        const double px = x + 0.5, py = y + 0.5;
        if (px >= x0 && px <= x1 && py >= y0 && py <= y1) {
          view.At(x, y) = inside;
          continue;
        }
        const double dx = px < x0 ? x0 - px : px > x1 ? px - x1 : 0;
        const double dy = py < y0 ? y0 - py : py > y1 ? py - y1 : 0;
        // The test on reach avoids a division by zero when the width is 0. The clamp below keeps
        // alpha from going negative before the cast to unsigned, which would otherwise be
        // undefined.
        const double f = reach > 0 ? std::pow(std::hypot(dx, dy) / reach, 1.5) : 1.0;
        const double alpha = std::max(0.0, (1.0 - f) * 204.0);
        view.At(x, y) = ToPremultipliedARGB(colour_, static_cast<uint32_t>(alpha));
      }
    }
  }

 private:
  COLORREF colour_;
  int width_;
};

// A translucent rounded panel whose left and right sides are outlined in two colours.
class TermBack : public BitmapBits {
 public:
  // The initialisers rely on stroke_ being declared before radius_, because the radius is computed
  // from it. At 96 DPI the stroke is 1, so size 10 gives radius 8; small sizes clamp to 0 and get
  // square corners.
  TermBack(COLORREF left, COLORREF right, COLORREF fill, int size)
      : stroke_(GetScreenDpi() / 96.0),
        radius_(std::max(0.0, size - 2 * stroke_)),
        left_(GraphicsUnits::ToArgb(left)),
        right_(GraphicsUnits::ToArgb(right)),
        fill_(ToPremultipliedARGB(fill, 239)) {}

  void Make(int32_t w, int32_t h) override {
    BitmapBits::Make(w, h);
    if (pixels == nullptr) return;
    const BitsView view = GetView();
    const double r = radius_, st = stroke_, e = r + st;
    // F and G are the straight runs left between the corners. With size 10 at 96 DPI, w is 21 and
    // e is 9, so F is 20 - 18 = 2. Without a positive run there is no valid outline, and the
    // template is left fully transparent.
    const double F = w - 1 - 2 * e, G = h - 1 - 2 * e;
    if (F <= 0 || G <= 0) {
      view.FillRect(RECT{0, 0, w, h}, 0);
      return;
    }
    const double right = w - 1 - st, bottom = h - 1 - st;
    // Corner arcs run clockwise on screen (y down).
    const auto arc = [r](nbui::draw::PathBuilder& p, PointD end) {
      // With radius 0 the two ends of a corner coincide, so a plain segment takes the place of a
      // degenerate arc.
      if (r > 0) {
        p.ArcTo(nbui::draw::ArcParams{r, r, 0, false, true, end});
      } else {
        p.AddSegments({end});
      }
    };
    using nbui::draw::figure_attributes_function;
    using nbui::draw::layer_base;
    using nbui::draw::surround;

    nbui::draw::PathBuilder panel;
    panel.AddSubpath({PointD{e, st}, PointD{e + F, st}});
    arc(panel, PointD{right, e});
    panel.AddSegments({PointD{right, e + G}});
    arc(panel, PointD{e + F, bottom});
    panel.AddSegments({PointD{e, bottom}});
    arc(panel, PointD{st, e + G});
    panel.AddSegments({PointD{st, e}});
    arc(panel, PointD{e, st});
    panel.ClosePath();

    // Each side path includes both of its corner arcs and stops where the top and bottom edges
    // begin, so those edges get the fill but no line.
    nbui::draw::PathBuilder leftSide(true);
    leftSide.AddSubpath({PointD{e, bottom}});
    arc(leftSide, PointD{st, e + G});
    leftSide.AddSegments({PointD{st, e}});
    arc(leftSide, PointD{e, st});

    nbui::draw::PathBuilder rightSide(true);
    rightSide.AddSubpath({PointD{e + F, st}});
    arc(rightSide, PointD{right, e});
    rightSide.AddSegments({PointD{right, e + G}});
    arc(rightSide, PointD{e + F, bottom});

    std::vector<layer_base> layers;
    layers.emplace_back(figure_attributes_function::SolidArgb(fill_, surround::inside));
    layers.back().AddShape(panel);
    layers.emplace_back(figure_attributes_function::LineArgb(static_cast<float>(st), left_,
                                                             nbui::draw::Destination));
    layers.back().AddShape(leftSide);
    layers.emplace_back(figure_attributes_function::LineArgb(static_cast<float>(st), right_,
                                                             nbui::draw::Destination));
    layers.back().AddShape(rightSide);
    nbui::draw::DrawLayers(layers, view, RECT{0, 0, w, h}, false, false);
  }

 private:
  double stroke_;
  double radius_;
  argb_color left_, right_, fill_;
};

// 64-bit FNV-1a of each field, the field hashes combined.
uint64_t Fnv1a(uint64_t value) {
  uint64_t h = 14695981039346656037ull;
  for (int i = 0; i < 8; ++i) {
    h ^= (value >> (8 * i)) & 0xFF;
    h *= 1099511628211ull;
  }
  return h;
}

// Mixing the shifted running value into each step makes the result depend on field order, so
// swapping the left and right colours normally gives another hash.
size_t CombineFields(std::initializer_list<uint64_t> fields) {
  uint64_t h = 0;
  for (uint64_t f : fields) h ^= Fnv1a(f) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
  return static_cast<size_t>(h);
}

struct ShadeKey {
  COLORREF colour;
  int width;
  bool operator==(const ShadeKey&) const = default;
};
struct TermKey {
  COLORREF left, right, fill;
  int size;
  bool operator==(const TermKey&) const = default;
};
struct KeyHash {
  size_t operator()(const ShadeKey& k) const { return CombineFields({k.colour, static_cast<uint32_t>(k.width)}); }
  size_t operator()(const TermKey& k) const {
    return CombineFields({k.left, k.right, k.fill, static_cast<uint32_t>(k.size)});
  }
};

// The one mutex guards both maps. Nothing is ever erased, so the caches grow with the number of
// distinct colour and size combinations.
struct TemplateCaches {
  std::mutex mutex;
  std::unordered_map<ShadeKey, std::shared_ptr<const BitmapBits>, KeyHash> shades;
  std::unordered_map<TermKey, std::shared_ptr<const BitmapBits>, KeyHash> terms;
  static TemplateCaches& Instance() {
    static TemplateCaches caches;
    return caches;
  }
};

}  // namespace

std::shared_ptr<const BitmapBits> ColumnedBackground::ShadeTemplate(COLORREF colour, int width) {
  auto& c = TemplateCaches::Instance();
  std::lock_guard lock(c.mutex);
  // The lookup inserts an empty slot, which is filled while the lock is still held, so threads
  // asking for the same key share one picture. If making it throws, the slot stays empty and the
  // next call tries again.
  auto& slot = c.shades[ShadeKey{colour, width}];
  if (!slot) {
    auto t = std::make_shared<ShadeBG>(colour, width);
    t->Make(2 * width + 1, 2 * width + 1);
    slot = std::move(t);
  }
  return slot;
}

std::shared_ptr<const BitmapBits> ColumnedBackground::TermTemplate(COLORREF left, COLORREF right, COLORREF fill,
                                                                   int size) {
  auto& c = TemplateCaches::Instance();
  std::lock_guard lock(c.mutex);
  auto& slot = c.terms[TermKey{left, right, fill, size}];
  if (!slot) {
    auto t = std::make_shared<TermBack>(left, right, fill, size);
    t->Make(2 * size + 1, 2 * size + 1);
    slot = std::move(t);
  }
  return slot;
}

size_t ColumnedBackground::TemplateCount() {
  auto& c = TemplateCaches::Instance();
  std::lock_guard lock(c.mutex);
  return c.shades.size() + c.terms.size();
}

void ColumnedBackground::Paint(int style, int kind, uint32_t colourA, uint32_t colourB, const RECT& row,
                               const BitsView& view) const {
  if ((style != 1 && style != 2) || kind < 1 || kind > 4) return;
  const int height = row.bottom - row.top;
  if (height <= 0 || row.right <= row.left) return;
  std::shared_ptr<const BitmapBits> picture;
  int h = 0;
  if (style == 1) {
    // A shade border takes a sixth of the row height and a term border half of it: a 24 pixel row
    // gives h = 4 and a 9 by 9 template, or h = 12 and a 25 by 25 one.
    h = height / 6;
    picture = ShadeTemplate(lookup_(colourA), h);
  } else {
    h = height / 2;
    picture = TermTemplate(lookup_(colourA), lookup_(colourB), lookup_(kTermFillColour), h);
  }
  // The frame is pushed past the row wherever the band continues, so the borders on that side fall
  // outside the row. For a shade row from 0 to 24 with h = 4, the first row uses 0 to 32, a middle
  // one -4 to 28 and the last -8 to 24. The three frames are equally high, so the row pieces
  // match.
  RECT target = row;
  switch (kind) {
    case 1: target.bottom += 2 * h; break;
    case 2:
      target.top -= h;
      target.bottom += h;
      break;
    case 3: target.top -= 2 * h; break;
    default: break;
  }
  DrawNineGrid(view, row, target, picture->GetView());
  // The separator belongs to rows that have another row of the band below them, so the last row
  // and a lone one get none. It is inset at both ends to stay off the side outlines.
  if (style == 2 && (kind == 1 || kind == 2)) {
    const int two = DpiPoints::ToPixelsCached(2), one = DpiPoints::ToPixelsCached(1);
    view.FillRect(RECT{row.left + two, row.bottom - one, row.right - two, row.bottom},
                  GraphicsUnits::ToArgb(lookup_(kSeparatorColour)));
  }
}

}  // namespace nbui::grid
