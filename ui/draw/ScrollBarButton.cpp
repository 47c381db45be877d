#include "ui/draw/ScrollBarButton.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/draw/ArrowGlyph.h"
#include "ui/draw/PathBuilder.h"
#include "ui/draw/UIStyle.h"
#include "ui/draw/layer_base.h"

using plat::RECT;

namespace nbui::draw {

// ---- shaded look

TradScrollBarButton::TradScrollBarButton(uint8_t alphaValue, double cornerRadius, COLORREF fillColour,
                                         COLORREF light, COLORREF dark, double borderWidth, uint8_t gradient)
    : BitmapScrollBarButton(cornerRadius, borderWidth),
      alpha(alphaValue),
      fill(fillColour),
      lightBorder(ToPremultipliedARGB(light, alphaValue)),
      darkBorder(ToPremultipliedARGB(dark, alphaValue)),
      gradientDirection(gradient) {
  SetAlpha(alphaValue);
}

void TradScrollBarButton::SetAlpha(uint8_t value) {
  alpha = value;
  a1 = static_cast<uint8_t>(value * 5 / 100);
  a2 = static_cast<uint8_t>(value * 35 / 100);
  a3 = static_cast<uint8_t>(value * 50 / 100);
  a4 = static_cast<uint8_t>(value * 90 / 100);
}

bool TradScrollBarButton::SetAppearance(uint8_t alphaValue, bool, COLORREF, COLORREF fillColour, COLORREF light,
                                        COLORREF dark) {
  if (alphaValue == alpha && fillColour == fill) return false;
  SetAlpha(alphaValue);
  fill = fillColour;
  lightBorder = ToPremultipliedARGB(light, alphaValue);
  darkBorder = ToPremultipliedARGB(dark, alphaValue);
  return true;
}

bool TradScrollBarButton::SetDirection(uint8_t gradient, uint8_t, uint8_t) {
  if (gradient == gradientDirection) return false;
  gradientDirection = gradient;
  return true;
}

GraphicsUnits::argb_color TradScrollBarButton::GetFillColor(int32_t x, int32_t y) const {
  const int64_t W = width, H = height;
  int64_t e, half;
  switch (gradientDirection) {
    case 0: e = H - 1 - y; half = std::max<int64_t>(1, H / 2); break;
    case 1: e = x; half = std::max<int64_t>(1, W / 2); break;
    case 3: e = W - 1 - x; half = std::max<int64_t>(1, W / 2); break;
    default: e = y; half = std::max<int64_t>(1, H / 2); break;
  }
  int64_t start = a1, end = a2;
  if (e >= half) {
    e -= half;
    start = a3;
    end = a4;
  }
  // Wide products: a picture side up to the buffer's limit cubes past 32 bits.
  const int64_t a = start + (end - start) * e * e * e / (half * half * half);
  return ToPremultipliedARGB(fill, static_cast<uint32_t>(a) & 0xFF);
}

GraphicsUnits::argb_color TradScrollBarButton::GetBorderColor(int32_t x, int32_t y) const {
  const double r = radius;
  const auto R = static_cast<int32_t>(r + 0.5);
  const auto blend = [&](double v) {
    const double t = r > 0 ? std::min(v / r, 1.0) : 1.0;
    return GraphicsUnits::BlendRgbF(static_cast<float>(t), darkBorder, lightBorder);
  };
  if (y >= height - R) return x > r ? darkBorder : blend(x);
  if (x >= width - R) return y >= static_cast<int32_t>(r) ? darkBorder : blend(y);
  return lightBorder;
}

TradScrollBarButtonWithArrow::TradScrollBarButtonWithArrow(uint8_t alphaValue, double cornerRadius,
                                                           COLORREF fillColour, COLORREF light, COLORREF dark,
                                                           double borderWidth, uint8_t gradient, uint8_t arrowDir,
                                                           COLORREF arrow)
    : TradScrollBarButton(alphaValue, cornerRadius, fillColour, light, dark, borderWidth, gradient),
      arrowDirection(arrowDir),
      arrowColour(ToPremultipliedARGB(arrow, alphaValue)) {}

void TradScrollBarButtonWithArrow::Make(int32_t w, int32_t h) {
  RoundRectAbstract::Make(w, h);
  if (pixels == nullptr) return;
  DrawArrowGlyph(GetView(), arrowDirection, arrowColour, 0.45);
}

bool TradScrollBarButtonWithArrow::SetAppearance(uint8_t alphaValue, bool hot, COLORREF arrow, COLORREF fillColour,
                                                 COLORREF light, COLORREF dark) {
  bool changed = TradScrollBarButton::SetAppearance(alphaValue, hot, arrow, fillColour, light, dark);
  const auto a = ToPremultipliedARGB(arrow, alphaValue);
  if (a != arrowColour) {
    arrowColour = a;
    changed = true;
  }
  return changed;
}

bool TradScrollBarButtonWithArrow::SetDirection(uint8_t gradient, uint8_t arrowDir, uint8_t orientation) {
  bool changed = TradScrollBarButton::SetDirection(gradient, arrowDir, orientation);
  if (arrowDir != arrowDirection) {
    arrowDirection = arrowDir;
    changed = true;
  }
  return changed;
}

// ---- flat look

bool SimpleScrollBarButton::SetAppearance(uint8_t alphaValue, bool, COLORREF, COLORREF fillColour, COLORREF,
                                          COLORREF) {
  if (alphaValue == alpha && fillColour == fill) return false;
  alpha = alphaValue;
  fill = fillColour;
  return true;
}

bool SimpleScrollBarButton::SetDirection(uint8_t, uint8_t, uint8_t value) {
  if (value == orientation) return false;
  orientation = value;
  return true;
}

void SimpleScrollBarButton::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const double L = orientation == 1 ? W : H, A = orientation == 1 ? H : W;
  const double M = std::max(L, 0.0);
  const double e = 0.3 * M, f = M - 2 * e, g = 0.02 * M, a = A - 2 * g, rho = 0.5 * M - e;
  if (f <= 0 || a <= 0) {
    GetView().FillRect(RECT{0, 0, W, H}, 0);
    return;
  }
  PathBuilder path;
  if (orientation == 1) {
    path.AddSubpath({{e, g + rho}});
    path.ArcBy(rho, rho, 0, false, true, f, 0);
    path.VerticalBy(a - 2 * rho);
    path.ArcBy(rho, rho, 0, false, true, -f, 0);
  } else {
    path.AddSubpath({{g + rho, H - e}});
    path.ArcBy(rho, rho, 0, false, true, 0, -f);
    path.HorizontalBy(a - 2 * rho);
    path.ArcBy(rho, rho, 0, false, true, 0, f);
  }
  path.ClosePath();
  layer_base layer = layer_base::FromArgb(ToPremultipliedARGB(fill, alpha));
  layer.AddShape(path);
  layer.Render(GetView(), RECT{0, 0, W, H}, false, true);
}

bool SimpleScrollBarButtonWithArrow::SetAppearance(uint8_t alphaValue, bool hotValue, COLORREF, COLORREF fillColour,
                                                   COLORREF, COLORREF) {
  const uint8_t h = hotValue ? 1 : 0;
  if (h == hot && alphaValue == alpha && fillColour == colour) return false;
  hot = h;
  alpha = alphaValue;
  colour = fillColour;
  return true;
}

bool SimpleScrollBarButtonWithArrow::SetDirection(uint8_t, uint8_t arrowDir, uint8_t) {
  if (arrowDir == arrowDirection) return false;
  arrowDirection = arrowDir;
  return true;
}

void SimpleScrollBarButtonWithArrow::Make(int32_t W, int32_t H) {
  BitmapBits::Make(W, H);
  if (pixels == nullptr) return;
  const double d = W - 1, c = H - 1, cx = d / 2, cy = c / 2, s = 0.3 * std::min(c, d);
  constexpr double pi = std::numbers::pi;
  const double theta = arrowDirection == 0 ? 3 * pi / 2 : arrowDirection == 2 ? pi / 2 : arrowDirection == 3 ? pi : 0;
  const auto corner = [&](double phi) { return PointD{cx + s * std::cos(phi), cy + s * std::sin(phi)}; };
  const PointD tip = corner(theta), second = corner(theta + 2 * pi / 3), third = corner(theta + 4 * pi / 3);
  PathBuilder path;
  if (!hot) {
    path.AddSubpath({tip, second, third});
    path.ClosePath();
  } else {
    const double h = 0.1 * d, m = d - 2 * h, o = c - 2 * h, F = 0.2 * m;
    path.AddSubpath({{h, h + F}});
    path.ArcBy(F, F, 0, false, true, F, -F);
    path.HorizontalBy(m - 2 * F);
    path.ArcBy(F, F, 0, false, true, F, F);
    path.VerticalBy(o - 2 * F);
    path.ArcBy(F, F, 0, false, true, -F, F);
    path.HorizontalBy(-(m - 2 * F));
    path.ArcBy(F, F, 0, false, true, -F, -F);
    path.ClosePath();
    path.AddSubpath({tip, third, second});
    path.ClosePath();
  }
  layer_base layer = layer_base::FromArgb(ToPremultipliedARGB(colour, alpha));
  layer.AddShape(path);
  layer.Render(GetView(), RECT{0, 0, W, H}, false, true);
}

// ---- factories

std::shared_ptr<ScrollBarButton> MakeScrollBarButton(uint8_t alpha, double cornerRadius, COLORREF fill,
                                                     COLORREF light, COLORREF dark, double borderWidth) {
  if (GetUIStyle() < 3)
    return std::make_shared<TradScrollBarButton>(alpha, cornerRadius, fill, light, dark, borderWidth, 2);
  return std::make_shared<SimpleScrollBarButton>(fill, alpha);
}

std::shared_ptr<ScrollBarButton> MakeScrollBarButtonWithArrow(uint8_t alpha, COLORREF fill, COLORREF light,
                                                              COLORREF dark, COLORREF arrow, double cornerRadius,
                                                              double borderWidth) {
  if (GetUIStyle() < 3)
    return std::make_shared<TradScrollBarButtonWithArrow>(alpha, cornerRadius, fill, light, dark, borderWidth, 2, 2,
                                                          arrow);
  return std::make_shared<SimpleScrollBarButtonWithArrow>(fill, alpha);
}

}  // namespace nbui::draw
