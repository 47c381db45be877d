#pragma once
// Text elements: a text at a point, a text laid out in a rectangle (alignment from
// DrawText-style flags, optional background), and the same with a shadow.
#include <optional>
#include <string>
#include <string_view>

#include "ui/draw/DisplayElement.h"
#include "ui/draw/TextRenderer.h"

namespace nbui::draw {

class DEText : public DisplayElement {
 public:
  DEText(std::string_view text, plat::POINT position, const TextFont* font, COLORREF colour);
  void Draw(Canvas& canvas) override;
  void SetTextOffset(int32_t dx, int32_t dy) { textOffset = plat::POINT{dx, dy}; }

  std::string text;
  const TextFont* font;
  COLORREF colour;
  plat::POINT textOffset{};
};

class DETextInRect : public DEText {
 public:
  DETextInRect(std::string_view text, plat::RECT r, const TextFont* font, COLORREF colour, int32_t flags,
               std::optional<COLORREF> background = std::nullopt);
  void Draw(Canvas& canvas) override;

  // Text layout from the flags: vertical mode and horizontal alignment of the measurer.
  static int32_t VerticalMode(int32_t flags);
  static int32_t HorizontalAlignment(int32_t flags);

  int32_t flags;
  std::optional<COLORREF> background;

 protected:
  void DrawTextPart(Canvas& canvas, COLORREF colour, plat::POINT shift);
};

class DEShadowTextInRect : public DETextInRect {
 public:
  DEShadowTextInRect(const char* text, plat::POINT topLeft, plat::POINT bottomRight, int32_t shadowOffset, COLORREF colour,
                     COLORREF shadowColour, int32_t flags, const COLORREF* background,
                     const TextFont* font);
  void Draw(Canvas& canvas) override;

  COLORREF shadowColour;
  int32_t shadowOffset;
};

// A text element placed by a rectangle in points (converted to device pixels).
std::shared_ptr<DETextInRect> MakeTextInRectPoints(double left, double top, double right, double bottom,
                                                   const TextFont* font, COLORREF colour,
                                                   int32_t flags);

}  // namespace nbui::draw
