// A small self-drawn frame rendered with CDC and compared with a checked-in PNG, within the
// window pictures' tolerance: glyph edges may shift, colours may not.
// NB_UPDATE_GOLDENS=1 rewrites the golden file instead of comparing, and fails.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gui/DC.h"
#include "platform/gui/GdiQt.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/support/PictureCompare.h"

using plat::CBitmap;
using plat::CBrush;
using plat::CDC;
using plat::CFont;
using plat::CPen;
using plat::POINT;
using plat::RECT;
using plat::TEXTMETRICW;

namespace {

std::string GoldenPath() { return std::string(NB_GUI_GOLDEN_DIR) + "/frame.png"; }

std::vector<uint32_t> Pixels(const QImage& image) {
  std::vector<uint32_t> pixels;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) pixels.push_back(image.pixel(x, y));
  return pixels;
}

void PaintFrame(CDC& dc, int w, int h) {
  CFont title, body;
  title.CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, L"Arial");
  body.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, L"Courier New");

  // Border and caption band.
  dc.FillSolidRect(0, 0, w, h, RGB(64, 64, 64));
  dc.FillSolidRect(1, 1, w - 2, 20, RGB(24, 48, 96));
  dc.FillSolidRect(1, 21, w - 2, h - 22, RGB(255, 255, 255));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(255, 255, 255));
  dc.SelectObject(&title);
  RECT caption{6, 1, w - 24, 21};
  dc.DrawText("&Quotes - MSFT", &caption, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS);

  // Close button: a rounded box with a cross.
  CPen white(PS_SOLID, 1, RGB(255, 255, 255));
  CBrush red(RGB(200, 40, 40));
  dc.SelectObject(&white);
  dc.SelectObject(&red);
  dc.RoundRect(w - 21, 4, w - 5, 18, 4, 4);
  dc.MoveTo(w - 17, 7);
  dc.LineTo(w - 9, 15);
  dc.MoveTo(w - 10, 7);
  dc.LineTo(w - 18, 15);

  // Three rows of prices, the second selected with a focus rectangle.
  dc.SelectObject(&body);
  TEXTMETRICW tm;
  dc.GetTextMetrics(&tm);
  const char* rows[] = {"BID   412.50", "ASK   412.55", "LAST  412.52"};
  for (int i = 0; i < 3; ++i) {
    RECT row{6, 26 + i * (tm.tmHeight + 2), w - 6, 26 + (i + 1) * (tm.tmHeight + 2)};
    if (i == 1) dc.FillSolidRect(&row, RGB(210, 225, 245));
    dc.SetTextColor(i == 0 ? RGB(0, 128, 0) : i == 1 ? RGB(192, 0, 0) : RGB(0, 0, 0));
    dc.DrawText(rows[i], &row, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    if (i == 1) dc.DrawFocusRect(&row);
  }

  // A status dot and an up arrow.
  CPen none(PS_NULL, 0, 0);
  CBrush green(RGB(0, 170, 0));
  dc.SelectObject(&none);
  dc.SelectObject(&green);
  dc.Ellipse(8, h - 16, 18, h - 6);
  const POINT arrow[] = {{30, h - 6}, {36, h - 16}, {42, h - 6}};
  dc.Polygon(arrow, 3);
  dc.SelectObject(&white);
}

TEST(DCScreenshotTest, SelfDrawnFrameMatchesGolden) {
  EnsureGuiTestApp();
  const int w = 160, h = 100;
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreatePixels(w, h));
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject(&bitmap);
  PaintFrame(dc, w, h);
  dc.DeleteDC();
  const QImage& image = bitmap.Data().image;

  // Update mode never passes: the run that wrote the golden compared nothing.
  if (std::getenv("NB_UPDATE_GOLDENS")) {
    ASSERT_TRUE(image.save(QString::fromStdString(GoldenPath()), "PNG"));
    FAIL() << "golden written: " << GoldenPath();
  }
  QImage golden(QString::fromStdString(GoldenPath()));
  ASSERT_FALSE(golden.isNull()) << GoldenPath();
  golden = golden.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  ASSERT_EQ(golden.size(), image.size());
  EXPECT_EQ(nbtest::ComparePictures(Pixels(image).data(), Pixels(golden).data(), w, h, nbtest::kWindowShotTolerance),
            "");
}

}  // namespace
