// Device-context costs on a 32-bit premultiplied image (offscreen Qt): text layout and
// drawing as the grid and quote windows do it per cell, text extents, blits and alpha
// blends of off-screen tiles, and a list box repaint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gui/DC.h"
#include "platform/gui/GdiQt.h"
#include "platform/gui/ListBox.h"
#include "platform/gui/QtTextMeasurer.h"
#include "platform/gui/WindowInput.h"

#include <QPainter>

using plat::CBitmap;
using plat::CDC;
using plat::CFont;
using plat::CListBox;
using plat::CRect;
using plat::CWnd;
using plat::LBS_NOINTEGRALHEIGHT;
using plat::QtTextMeasurer;
using plat::RECT;
using plat::SIZE;
using plat::TEXTMETRICW;

namespace {

struct Surface {
  CBitmap bitmap;
  CDC dc;
  CFont font;
  Surface(int w, int h) {
    bitmap.CreatePixels(w, h);
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&bitmap);
    font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, L"Arial");
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
  }
};

void BM_DrawTextCell(benchmark::State& state) {
  Surface s(200, 40);
  RECT r{0, 0, 120, 18};
  for (auto _ : state) benchmark::DoNotOptimize(s.dc.DrawText("412.55", &r, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX));
}
BENCHMARK(BM_DrawTextCell);

// The bound for the cell: Qt's painter drawing the same text in the same font at the
// position DrawText works out, on the same kind of image, with no clip or layout of its own.
void BM_QPainterDrawTextCell(benchmark::State& state) {
  Surface s(200, 40);
  QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  painter.setFont(plat::QtFont(s.font));
  painter.setPen(QColor(0, 0, 0));
  const QString text = QStringLiteral("412.55");
  const TEXTMETRICW& tm = plat::FontMetrics(s.font);
  const int width = static_cast<int>(std::lround(plat::QtFontMetrics(s.font).horizontalAdvance(text)));
  const QPointF at(120 - width, (18 - tm.tmHeight) / 2 + tm.tmAscent);
  for (auto _ : state) painter.drawText(at, text);
}
BENCHMARK(BM_QPainterDrawTextCell);

// One canvas's texts through the platform renderer, as a window's paint draws them: a renderer
// made for the canvas, then forty price cells in one font on its text surface.
void BM_PlatformRendererFortyCells(benchmark::State& state) {
  std::vector<uint32_t> pixels(400 * 300);
  const nbui::draw::TextSurface surface{pixels.data(), 400, 300};
  const nbui::draw::TextFont font{"Arial", 12};
  const std::u16string text = u"412.55";
  for (auto _ : state) {
    QtTextMeasurer renderer;
    for (int i = 0; i < 40; ++i)
      renderer.DrawText(surface, font, RGB(0, 0, 0), RECT{(i % 3) * 130, (i / 3) * 20, (i % 3) * 130 + 120, (i / 3) * 20 + 18},
                        nbui::draw::TextFlags::kSingleLine | nbui::draw::TextFlags::kVCenter |
                            nbui::draw::TextFlags::kRight | nbui::draw::TextFlags::kNoPrefix,
                        text);
  }
}
BENCHMARK(BM_PlatformRendererFortyCells)->Unit(benchmark::kMicrosecond);

// A pass of ten windows' cells and tiles through the platform renderer: 1,500 price texts in
// two fonts, each measured to be placed and then drawn, pass after pass (the texts of a pass
// come back in the next one). Per pass.
void BM_PlatformRendererPassOf1500Prices(benchmark::State& state) {
  std::vector<uint32_t> pixels(200 * 20);
  const nbui::draw::TextSurface surface{pixels.data(), 200, 20};
  const nbui::draw::TextFont fonts[] = {{"Arial", 12}, {"Arial", 13, 700}};
  std::vector<std::u16string> texts;
  for (int i = 0; i < 1500; ++i) {
    const std::string p = "43," + std::to_string(100 + i / 100) + "." + std::to_string(100 + i % 100).substr(1);
    texts.emplace_back(p.begin(), p.end());
  }
  QtTextMeasurer renderer;
  for (auto _ : state) {
    for (size_t i = 0; i < texts.size(); ++i) {
      const auto& font = fonts[i % 2];
      const SIZE extent = renderer.GetTextExtent(texts[i], font);
      renderer.TextOut(surface, font, RGB(0, 0, 0), 198 - extent.cx, 2, nbui::draw::TextFlags::kAlignLeft, texts[i]);
    }
  }
}
BENCHMARK(BM_PlatformRendererPassOf1500Prices)->Unit(benchmark::kMicrosecond);

// Prices not met before, as quotes bring them, measured and drawn through the platform renderer:
// figures alone (laid out from the font's kept glyphs), and the same with a letter after them
// (shaped). Per text.
void NewPrices(benchmark::State& state, const std::u16string& tail) {
  std::vector<uint32_t> pixels(200 * 20);
  const nbui::draw::TextSurface surface{pixels.data(), 200, 20};
  const nbui::draw::TextFont font{"Arial", 12};
  QtTextMeasurer renderer;
  uint64_t n = 1'000'000'000ull * (tail.empty() ? 1 : 2);
  for (auto _ : state) {
    const std::string p = std::to_string(++n);
    const std::u16string text = std::u16string(p.begin(), p.begin() + 5) + u"." + std::u16string(p.begin() + 5, p.end()) + tail;
    const SIZE extent = renderer.GetTextExtent(text, font);
    renderer.TextOut(surface, font, RGB(0, 0, 0), 198 - extent.cx, 2, nbui::draw::TextFlags::kAlignLeft, text);
  }
}
void BM_PlatformRendererNewFigures(benchmark::State& state) { NewPrices(state, u""); }
BENCHMARK(BM_PlatformRendererNewFigures);
void BM_PlatformRendererNewPricesWithALetter(benchmark::State& state) { NewPrices(state, u"x"); }
BENCHMARK(BM_PlatformRendererNewPricesWithALetter);

// A cell as the grid windows draw it through a device context: measured, then drawn right
// aligned with TextOut.
void BM_TextOutMeasuredCell(benchmark::State& state) {
  Surface s(200, 40);
  s.dc.SetTextAlign(TA_RIGHT | TA_TOP);
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.dc.GetTextExtent("412.55"));
    s.dc.TextOut(120, 2, "412.55");
  }
}
BENCHMARK(BM_TextOutMeasuredCell);

void BM_DrawTextWordBreakEllipsis(benchmark::State& state) {
  Surface s(300, 200);
  const char* text = "Breaking: the exchange reports a trading halt in the symbol pending news, resumption expected";
  RECT r{0, 0, 280, 60};
  for (auto _ : state) benchmark::DoNotOptimize(s.dc.DrawText(text, &r, DT_WORDBREAK | DT_END_ELLIPSIS));
}
BENCHMARK(BM_DrawTextWordBreakEllipsis);

void BM_GetTextExtent(benchmark::State& state) {
  Surface s(10, 10);
  for (auto _ : state) benchmark::DoNotOptimize(s.dc.GetTextExtent("Time && Sales"));
}
BENCHMARK(BM_GetTextExtent);

void BM_BitBlt256(benchmark::State& state) {
  Surface dst(512, 512), src(256, 256);
  src.dc.FillSolidRect(0, 0, 256, 256, RGB(10, 20, 30));
  for (auto _ : state) dst.dc.BitBlt(100, 100, 256, 256, &src.dc, 0, 0, SRCCOPY);
}
BENCHMARK(BM_BitBlt256);

void BM_ListBoxRepaint40Rows(benchmark::State& state) {
  CWnd parent;
  parent.CreateEx(0, "P", "", WS_POPUP, CRect(0, 0, 300, 700), nullptr, 0);
  CListBox list;
  list.Create(WS_CHILD | LBS_NOINTEGRALHEIGHT, CRect(0, 0, 300, 700), &parent, 1);
  for (int i = 0; i < 200; ++i) list.AddString(("SYM" + std::to_string(i) + "\t100\t12.34").c_str());
  list.SetCurSel(5);
  // As a paint event does it: a painter over the window's surface.
  QImage surface(300, 700, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&surface);
  plat::PaintSurface paint;
  paint.painter = &painter;
  paint.rcPaint = RECT{0, 0, 300, 700};
  for (auto _ : state) plat::WindowInput::Paint(list, paint);
  list.DestroyWindow();
  parent.DestroyWindow();
}
BENCHMARK(BM_ListBoxRepaint40Rows);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int qargc = 1;
  char name[] = "gdi_bench";
  char* qargv[] = {name, nullptr};
  QApplication app(qargc, qargv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
