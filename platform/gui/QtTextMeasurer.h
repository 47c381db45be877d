#pragma once
// The platform text renderer: glyphs shaped and drawn by the GUI toolkit's painter on an
// image that wraps the engine's buffer (no copy), metrics from its font metrics. Usable off
// the user-interface thread (image painting only). The program installs it at start:
//   nbui::draw::TextRenderer::SetFactory([] { return std::make_unique<QtTextMeasurer>(); });
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/gui/GdiObjects.h"
#include "platform/gui/WinGdi.h"
#include "ui/draw/TextRenderer.h"

namespace plat {

class QtTextMeasurer : public nbui::draw::TextRenderer {
 public:
  QtTextMeasurer();
  ~QtTextMeasurer() override;

  // The GDI font for an engine font; heights are em sizes in pixels.
  static LOGFONTW LogFontOf(const nbui::draw::TextFont& font);
  // How many texts the renderers of this thread shaped to measure or draw them.
  static uint64_t ShapingsOnThisThread();
  // How many texts this thread's renderers keep shaped, never more than kMostKnownTexts.
  static size_t KnownTextsOnThisThread();
  static constexpr size_t kMostKnownTexts = 1536;

  nbui::draw::TextMetrics GetTextMetrics(const nbui::draw::TextFont& font) override;
  SIZE GetTextExtent(const std::u16string& text, const nbui::draw::TextFont& font) override;
  void TextOut(const nbui::draw::TextSurface& surface, const nbui::draw::TextFont& font, COLORREF colour,
               int32_t x, int32_t y, uint32_t align, const std::u16string& text) override;
  void DrawText(const nbui::draw::TextSurface& surface, const nbui::draw::TextFont& font, COLORREF colour,
                const RECT& rect, uint32_t format, const std::u16string& text) override;
  // Boxes stand on whole pixels and glyphs are placed from the box's corner.
  bool DrawsAlikeAnywhere() const override { return true; }

 private:
  struct Fonts;
  struct Target;
  // A painter on the surface, kept open while the texts go to the same one.
  class QPainter& PainterOn(const nbui::draw::TextSurface& surface);
  std::unique_ptr<Fonts> fonts_;
  std::unique_ptr<Target> target_;
};

}  // namespace plat
