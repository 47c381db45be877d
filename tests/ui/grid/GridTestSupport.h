#pragma once
// Test equipment of the grid tests: a text renderer that records what cells draw, and a
// canvas with a cell context around it.
#include <string>
#include <vector>

#include "config/Utf8.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/FixedAdvanceTextRenderer.h"
#include "ui/grid/CellData.h"

namespace gridtest {

struct DrawnText {
  std::string text;
  int32_t x;
  uint32_t align;  // TextFlags::kAlign*: left 0, right 2, centre 6
  COLORREF colour;
  bool operator==(const DrawnText&) const = default;
};

inline std::vector<DrawnText>& TextLog() {
  static std::vector<DrawnText> log;
  return log;
}

class RecordingTextRenderer : public nbui::draw::FixedAdvanceTextRenderer {
 public:
  void TextOut(const nbui::draw::TextSurface& surface, const nbui::draw::TextFont& font, COLORREF colour,
               int32_t x, int32_t y, uint32_t align, const std::u16string& text) override {
    std::string utf8;
    for (char16_t c : text) nbconfig::cfgtext::AppendUtf8(utf8, c);
    TextLog().push_back({utf8, x, align & 6u, colour});
    FixedAdvanceTextRenderer::TextOut(surface, font, colour, x, y, align, text);
  }
};

// A 400 x 20 canvas at the origin whose text drawing is recorded.
class CellCanvas {
 public:
  CellCanvas() {
    nbui::draw::TextRenderer::SetFactory([] { return std::make_unique<RecordingTextRenderer>(); });
    canvas = std::make_unique<nbui::draw::Canvas>(plat::RECT{0, 0, 400, 20});
    ctx.canvas = canvas.get();
    ctx.font = &font;
    ctx.textColor = 0x102030;
  }
  ~CellCanvas() { nbui::draw::TextRenderer::SetFactory(nullptr); }

  std::vector<DrawnText> Draw(const nbui::grid::CellData& cell, plat::RECT rect = {0, 0, 100, 20}) {
    TextLog().clear();
    cell.Draw(ctx, rect);
    return TextLog();
  }

  nbui::draw::TextFont font{"Arial", 10};
  std::unique_ptr<nbui::draw::Canvas> canvas;
  nbui::grid::CellDrawContext ctx;
};

}  // namespace gridtest
