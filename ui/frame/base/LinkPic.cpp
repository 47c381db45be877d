/*
 * Builds the picture as a stack of layers chosen by mode, then renders them together. Everything
 * is scaled to the shorter side and centred, so a picture that is not square keeps its
 * proportions.
 */
#include "ui/frame/base/LinkPic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/draw/layer_base.h"

using plat::RECT;
using nbui::draw::AddLineOrLinkMark;
using nbui::draw::BitmapBits;
using nbui::draw::DrawLayers;
using nbui::draw::figure_attributes_function;
using nbui::draw::layer_base;
using nbui::draw::surround;

namespace nbui::frame {

namespace {

// Places one long piece at the centre and two of 0.6 its length on either side along the diagonal:
// with m = 20 and no offset, the centres are (10,10), (6,14) and (14,6).
void AddChain(layer_base& layer, double gx, double gy, double m) {
  const double theta = 7 * M_PI / 4;
  const double L = 0.4 * std::sqrt(2.0) * m;
  AddLineOrLinkMark(layer, {gx + 0.5 * m, gy + 0.5 * m}, L, theta, false);
  AddLineOrLinkMark(layer, {gx + 0.3 * m, gy + 0.7 * m}, 0.6 * L, theta, true);
  AddLineOrLinkMark(layer, {gx + 0.7 * m, gy + 0.3 * m}, 0.6 * L, theta, true);
}

}  // namespace

void LinkPic::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const double m = std::min(W, H);
  const double gx = (W - m) / 2, gy = (H - m) / 2;
  std::vector<layer_base> layers;
  if (mode == 1 || mode == 2) {
    layer_base square(figure_attributes_function::Outlined(static_cast<float>(0.025 * m), frameColour, bodyColour,
                                                           surround::inside));
    const double x1 = W - 1 - gx, y1 = H - 1 - gy;
    square.AddLineStrip({{x1, y1}, {gx, y1}, {gx, gy}, {x1, gy}, {x1, y1}}, true);
    layers.push_back(std::move(square));
  }
  // The rim is twice as wide as the core and is added before it, so the body colour shows as a
  // border around the line.
  if (mode == 0 || mode == 1) {
    layer_base rim(figure_attributes_function::Line(static_cast<float>(0.2 * m), bodyColour));
    AddChain(rim, gx, gy, m);
    layers.push_back(std::move(rim));
  }
  if (mode == 0 || mode == 1 || mode == 3) {
    layer_base core(figure_attributes_function::Line(static_cast<float>(0.1 * m), lineColour));
    AddChain(core, gx, gy, m);
    layers.push_back(std::move(core));
  }
  // A mode outside 0 to 3 adds no layer; the picture is then filled with 0.
  if (layers.empty()) {
    GetView().FillRect(RECT{0, 0, W, H}, 0);
    return;
  }
  DrawLayers(layers, GetView(), RECT{0, 0, W, H}, false, false);
}

}  // namespace nbui::frame
