#pragma once
// The pictures of the program's scroll bar: two arrow buttons and a thumb, in the shaded
// look (UI styles below 3) or the flat look (3 and up). The bar sizes, restyles and draws
// them through ScrollBarButton without knowing the look. Directions: 0 up, 1 right, 2 down,
// 3 left. Colours are COLORREFs.
#include <cstdint>
#include <memory>

#include "ui/draw/BitmapBits.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/draw/RoundRect.h"

namespace nbui::draw {

class ScrollBarButton {
 public:
  virtual ~ScrollBarButton() = default;
  virtual void Make(int32_t width, int32_t height) = 0;
  virtual bool Apply(const nbui::draw::BitsView& target, int32_t x, int32_t y, plat::RECT src) const = 0;
  // The state-dependent look; true when the picture must be made again.
  virtual bool SetAppearance(uint8_t alpha, bool hot, COLORREF arrow, COLORREF fill, COLORREF light, COLORREF dark) = 0;
  // The geometry; true when the picture must be made again.
  virtual bool SetDirection(uint8_t gradientDirection, uint8_t arrowDirection, uint8_t orientation) = 0;
  virtual const BitmapBits& Picture() const = 0;
};

// A button that is its own picture: a bitmap of the kind Bits.
template <class Bits>
class BitmapScrollBarButton : public Bits, public ScrollBarButton {
 public:
  using Bits::Bits;
  bool Apply(const nbui::draw::BitsView& target, int32_t x, int32_t y, plat::RECT src) const override {
    return this->BitmapBits::Apply(target, x, y, src);
  }
  const BitmapBits& Picture() const override { return *this; }
};

// Glassy rounded rectangle: a faint then a dense half along the gradient direction, a bevel
// light at the top and left and dark at the bottom and right.
class TradScrollBarButton : public BitmapScrollBarButton<RoundRectAbstract> {
 public:
  TradScrollBarButton(uint8_t alpha, double cornerRadius, COLORREF fill, COLORREF light, COLORREF dark,
                      double borderWidth, uint8_t gradientDirection);
  void Make(int32_t width, int32_t height) override { RoundRectAbstract::Make(width, height); }
  bool SetAppearance(uint8_t alpha, bool hot, COLORREF arrow, COLORREF fill, COLORREF light, COLORREF dark) override;
  bool SetDirection(uint8_t gradientDirection, uint8_t arrowDirection, uint8_t orientation) override;

  GraphicsUnits::argb_color GetFillColor(int32_t x, int32_t y) const override;
  GraphicsUnits::argb_color GetBorderColor(int32_t x, int32_t y) const override;

  uint32_t alpha;
  uint8_t a1 = 0, a2 = 0, a3 = 0, a4 = 0;
  COLORREF fill;
  GraphicsUnits::argb_color lightBorder;
  GraphicsUnits::argb_color darkBorder;
  uint8_t gradientDirection;

 protected:
  void SetAlpha(uint8_t value);
};

class TradScrollBarButtonWithArrow : public TradScrollBarButton {
 public:
  TradScrollBarButtonWithArrow(uint8_t alpha, double cornerRadius, COLORREF fill, COLORREF light, COLORREF dark,
                               double borderWidth, uint8_t gradientDirection, uint8_t arrowDirection,
                               COLORREF arrow);
  void Make(int32_t width, int32_t height) override;
  bool SetAppearance(uint8_t alpha, bool hot, COLORREF arrow, COLORREF fill, COLORREF light, COLORREF dark) override;
  bool SetDirection(uint8_t gradientDirection, uint8_t arrowDirection, uint8_t orientation) override;

  uint8_t arrowDirection;
  GraphicsUnits::argb_color arrowColour;
};

// Flat pill across the middle of the bar.
class SimpleScrollBarButton : public BitmapScrollBarButton<BitmapBits> {
 public:
  SimpleScrollBarButton(COLORREF fill, uint8_t alpha) : fill(fill), alpha(alpha) {}
  void Make(int32_t width, int32_t height) override;
  bool SetAppearance(uint8_t alpha, bool hot, COLORREF arrow, COLORREF fill, COLORREF light, COLORREF dark) override;
  bool SetDirection(uint8_t gradientDirection, uint8_t arrowDirection, uint8_t orientation) override;

  COLORREF fill;
  uint8_t alpha;
  uint8_t orientation = 0;  // 1 for a vertical bar
};

// Flat triangle; while hot, a rounded square with the triangle cut out.
class SimpleScrollBarButtonWithArrow : public BitmapScrollBarButton<BitmapBits> {
 public:
  SimpleScrollBarButtonWithArrow(COLORREF colour, uint8_t alpha) : colour(colour), alpha(alpha) {}
  void Make(int32_t width, int32_t height) override;
  bool SetAppearance(uint8_t alpha, bool hot, COLORREF arrow, COLORREF fill, COLORREF light, COLORREF dark) override;
  bool SetDirection(uint8_t gradientDirection, uint8_t arrowDirection, uint8_t orientation) override;

  COLORREF colour;
  uint8_t arrowDirection = 2;
  uint8_t alpha;
  uint8_t hot = 0;
};

// The thumb and an arrow button in the look of the current UI style.
std::shared_ptr<ScrollBarButton> MakeScrollBarButton(uint8_t alpha, double cornerRadius, COLORREF fill,
                                                     COLORREF light, COLORREF dark, double borderWidth);
std::shared_ptr<ScrollBarButton> MakeScrollBarButtonWithArrow(uint8_t alpha, COLORREF fill, COLORREF light,
                                                              COLORREF dark, COLORREF arrow, double cornerRadius,
                                                              double borderWidth);

}  // namespace nbui::draw
