#pragma once
// A renderer that needs no fonts: every character is one cell of a fixed advance, and a
// visible character is drawn as a solid box. Metrics follow from the font height alone, so
// pictures with text stay exact on every machine.
#include "ui/draw/TextRenderer.h"

namespace nbui::draw {

class FixedAdvanceTextRenderer : public TextRenderer {
 public:
  // Cell geometry for a font: advance = max(1, (height + 1) / 2), ascent = height * 4 / 5.
  static int32_t Advance(const TextFont& font);

  TextMetrics GetTextMetrics(const TextFont& font) override;
  plat::SIZE GetTextExtent(const std::u16string& text, const TextFont& font) override;
  void TextOut(const TextSurface& surface, const TextFont& font, COLORREF colour, int32_t x, int32_t y,
               uint32_t align, const std::u16string& text) override;
  void DrawText(const TextSurface& surface, const TextFont& font, COLORREF colour, const plat::RECT& rect,
                uint32_t format, const std::u16string& text) override;

 private:
  void DrawLine(const TextSurface& surface, const TextFont& font, uint32_t argb, int32_t left, int32_t top,
                const std::u16string& line);
};

}  // namespace nbui::draw
