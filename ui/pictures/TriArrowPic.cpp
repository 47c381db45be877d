/*
 * Builds arrow and triangle pictures by working out three corners, closing them into a path and
 * drawing it as a layer. TriArrowPic::Make turns its factors into a head and a shaft segment and
 * hands both to RenderTriangle, while SimpleTriPic::Make goes through AddTriangle, which can also
 * put a triangle among a caller's own layers. The pixels come from Make: GetShared calls it
 * itself, MakeTriArrowPic leaves it to the caller.
 */
#include "ui/pictures/TriArrowPic.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "ui/draw/Edge.h"
#include "ui/draw/PathBuilder.h"
#include "ui/draw/layer_base.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::RECT;
using nbui::draw::BitmapBits;
using nbui::draw::DrawLayers;
using nbui::draw::MakeEdge;
using nbui::draw::PathBuilder;
using nbui::draw::PointD;
using nbui::draw::figure_attributes_function;
using nbui::draw::layer_base;
using nbui::draw::surround;

namespace nbui::pictures {

namespace {

// A null shaftFrom means head only, and shaftTo is then not read. With a shaft, both points must
// be valid; head and shaft are two layers of one colour drawn together.
void RenderTriangle(BitmapBits& pic, GraphicsUnits::argb_color colour, const std::vector<PointD>& corners,
                    const PointD* shaftFrom, const PointD* shaftTo, double shaftWidth) {
  const int32_t w = pic.GetWidth(), h = pic.GetHeight();
  std::vector<layer_base> layers;
  PathBuilder path;
  path.AddSubpath(corners);
  path.ClosePath();
  layers.emplace_back(figure_attributes_function::SolidArgb(colour, surround::inside));
  layers.back().AddShape(path);
  if (shaftFrom != nullptr) {
    layers.push_back(layer_base::FromArgbLine(static_cast<float>(shaftWidth), colour));
    layers.back().AddEdge(MakeEdge(*shaftFrom, *shaftTo, false));
  }
  DrawLayers(layers, pic.GetView(), RECT{0, 0, w, h}, false, true);
}

}  // namespace

void TriArrowPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const double w = W, h = H, v = headFactor, u = shaftFactor;
  // F is the horizontal extent and L the vertical one: 40 x 20 gives 40 and 20 with stretch, 20
  // and 20 without.
  const double F = stretch ? w : std::min(w, h), L = stretch ? h : std::min(w, h);
  const bool shaft = std::fabs(u) > 1e-8;
  std::vector<PointD> tri;
  PointD s0{}, s1{};
  double shaftWidth;
  if (direction == 1 || direction == 3) {
    // A is the head's length, S the shaft's, o the margin that centres the two. For 100 x 100, v =
    // 0.33 and u = 0.4: A = 16.5, S = 33.4, o = 25.05, so the head runs from x = 58.45 to 74.95.
    const double A = v * F * 0.5, S = (F - A) * u, o = (w - (S + A)) / 2, p = w - o;
    const double yt = (halfFlags & 1) ? (h - v * L) / 2 : h / 2, yb = (halfFlags & 2) ? (v * L + h) / 2 : h / 2;
    if (direction == 1) {
      tri = {{o + S, yt}, {p, h / 2}, {o + S, yb}};
      s0 = {o, h / 2};
      s1 = {o + S, h / 2};
    } else {
      tri = {{p - S, yt}, {p - S, yb}, {o, h / 2}};
      s0 = {p - S, h / 2};
      s1 = {p, h / 2};
    }
    shaftWidth = v * L * 0.1875;
  } else {
    const double A = v * L * 0.5, S = (L - A) * u, t = (h - (S + A)) / 2, b = h - t;
    const double xl = (halfFlags & 1) ? (w - v * F) / 2 : w / 2, xr = (halfFlags & 2) ? (v * F + w) / 2 : w / 2;
    if (direction == 2) {
      tri = {{xr, t + S}, {w / 2, b}, {xl, t + S}};
      s0 = {w / 2, t};
      s1 = {w / 2, t + S};
    } else {
      // A direction other than 1, 2 or 3 ends up here and points up.
      tri = {{xr, b - S}, {xl, b - S}, {w / 2, t}};
      s0 = {w / 2, b};
      // t + A equals b - S, so the shaft ends exactly on the head's base.
      s1 = {w / 2, t + A};
    }
    shaftWidth = v * F * 0.1875;
  }
  RenderTriangle(*this, colour, tri, shaft ? &s0 : nullptr, &s1, shaftWidth);
}

std::shared_ptr<TriArrowPic> MakeTriArrowPic(int32_t colour, bool stretch, uint8_t direction, double headFactor,
                                             double shaftFactor) {
  return std::make_shared<TriArrowPic>(static_cast<GraphicsUnits::argb_color>(colour), direction, 3, headFactor,
                                       shaftFactor, stretch);
}

const std::shared_ptr<TriArrowPic>& TriArrowPic::GetShared(GraphicsUnits::rgb_color colour, int32_t size,
                                                           uint8_t direction) {
  static std::map<std::tuple<GraphicsUnits::rgb_color, int32_t, uint8_t>, std::shared_ptr<TriArrowPic>> cache;
  // operator[] inserts a null entry on a first request, which the test below then fills. Map nodes
  // do not move, so the returned reference stays valid as the cache grows.
  auto& slot = cache[{colour, size, direction}];
  if (!slot) {
    slot = std::make_shared<TriArrowPic>(GraphicsUnits::ToArgb(colour), direction, 3, 0.33, 0.4, true);
    slot->Make(size, size);
  }
  return slot;
}

void AddTriangle(std::vector<layer_base>& layers, int32_t direction, int32_t halfFlags, double w, double h,
                 double c, GraphicsUnits::argb_color colour, double x0, double y0) {
  layers.emplace_back(figure_attributes_function::SolidArgb(colour, surround::inside));
  // Equal margins on both sides: w = 100, c = 0.6 and x0 = 0 give 20, 50 and 80. A half that is
  // left out puts its corner on the middle line.
  const double xa = x0 + w * (1 - c) / 2, xm = x0 + w / 2, xb = x0 + w * (1 + c) / 2;
  const double ya = y0 + h * (1 - c) / 2, ym = y0 + h / 2, yb = y0 + h * (1 + c) / 2;
  std::vector<PointD> tri;
  if (direction == 0 || direction == 2) {
    const double left = (halfFlags & 1) ? xa : xm, right = (halfFlags & 2) ? xb : xm;
    if (direction == 0)
      tri = {{right, yb}, {left, yb}, {xm, ya}};
    else
      tri = {{right, ya}, {xm, yb}, {left, ya}};
  } else if (direction == 1 || direction == 3) {
    const double top = (halfFlags & 1) ? ya : ym, bottom = (halfFlags & 2) ? yb : ym;
    if (direction == 1)
      tri = {{xa, top}, {xb, ym}, {xa, bottom}};
    else
      tri = {{xb, top}, {xb, bottom}, {xa, ym}};
  } else {
    return;
  }
  PathBuilder path;
  path.AddSubpath({tri[0]});
  path.AddSegments({tri[1], tri[2]});
  path.ClosePath();
  layers.back().AddShape(path);
}

void SimpleTriPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  std::vector<layer_base> layers;
  AddTriangle(layers, direction, halfFlags, W, H, sizeFactor, colour, 0, 0);
  DrawLayers(layers, GetView(), RECT{0, 0, W, H}, false, true);
}

const std::shared_ptr<BitmapBits>& GetEmptyPicture() {
  static const std::shared_ptr<BitmapBits> empty = std::make_shared<BitmapBits>();
  return empty;
}

}  // namespace nbui::pictures
