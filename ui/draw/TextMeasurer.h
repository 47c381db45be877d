#pragma once
// Measures texts and draws them into pixel views, through the process's TextRenderer and a
// private buffer the size of the area the measurer covers. Opaque drawing (DrawText) draws
// over a copy of the destination and copies the changed pixels back opaque; blended
// drawing (DrawTextFlags) draws white on transparent and uses the result as coverage of
// the colour, which works on transparent layers.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/WinTypes.h"
#include "ui/draw/BitmapBits.h"
#include "ui/draw/BitsView.h"
#include "ui/draw/GraphicsUnits.h"
#include "ui/draw/TextRenderer.h"

namespace nbui::draw {

// Alignment codes. Horizontal: 1 centred, 2 right, other left. Vertical: 1 centred on one
// line, 2 bottom, 3 word-wrapped from the top, 4 lines from the top unwrapped, other top.
class TextMeasurer {
 public:
  // rect: the area covered, in the coordinates of the views drawn into. A rectangle
  // without area measures but never draws.
  explicit TextMeasurer(plat::RECT rect);
  ~TextMeasurer();
  TextMeasurer(TextMeasurer&&) noexcept;
  TextMeasurer& operator=(TextMeasurer&&) noexcept;

  TextMetrics GetTextMetrics(const TextFont* font);
  plat::SIZE GetTextExtent(const char* text, size_t length, const TextFont* font);
  plat::SIZE GetTextExtent(std::string_view text, const TextFont* font) { return GetTextExtent(text.data(), text.size(), font); }

  void RenderText(const nbui::draw::BitsView& dest, std::string_view text, const TextFont* font, COLORREF colour,
                  const plat::RECT& target, int32_t horizontal, int32_t vertical);
  // Opaque drawing of the current text.
  void DrawText(const nbui::draw::BitsView& dest, const TextFont* font, COLORREF colour, const plat::RECT& target, int32_t horizontal,
                int32_t vertical);
  // Blended drawing of the current text; colour is 0xAARRGGBB, its alpha scales the text.
  void DrawTextFlags(const nbui::draw::BitsView& dest, const TextFont* font, GraphicsUnits::argb_color colour,
                     const plat::RECT& target, int32_t horizontal, int32_t vertical);

  void SetText(std::string_view utf8);
  const std::u16string& Text() const;
  const plat::RECT& Rect() const;
  void EnsureSurface();

 private:
  struct State;
  void FirstUse();
  bool ClipTarget(const nbui::draw::BitsView& dest, const plat::RECT& target, plat::RECT& clip) const;
  void Output(const TextFont& font, COLORREF colour, const plat::RECT& target, int32_t horizontal, int32_t vertical,
              bool formatted);
  std::unique_ptr<State> state_;
};

}  // namespace nbui::draw
