#include "platform/gui/DC.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/gui/GdiQt.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "res/NimbrelRes.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"

using plat::CBitmap;
using plat::CBrush;
using plat::CDC;
using plat::CFont;
using plat::CGdiObject;
using plat::CPaintDC;
using plat::CPen;
using plat::CRect;
using plat::CRgn;
using plat::CSize;
using plat::CWnd;
using plat::DeleteObject;
using plat::GetStockObject;
using plat::LOGFONTW;
using plat::PAINTSTRUCT;
using plat::RECT;
using plat::ScrollWindow;
using plat::TEXTMETRICW;

using nbrt::SetScreenDpiProvider;

namespace {

class DCTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiTestApp();
    font_.CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, L"Arial");
    bitmap_.CreatePixels(200, 80);
    dc_.CreateCompatibleDC(nullptr);
    dc_.SelectObject(&bitmap_);
    dc_.SelectObject(&font_);
    dc_.FillSolidRect(0, 0, 200, 80, RGB(255, 255, 255));
    dc_.SetTextColor(RGB(0, 0, 0));
    dc_.SetBkMode(TRANSPARENT);
  }

  // Bounding box of the pixels that are not white.
  QRect Ink(const QRect& within) const {
    const QImage& im = bitmap_.Data().image;
    QRect box;
    for (int y = within.top(); y <= within.bottom(); ++y)
      for (int x = within.left(); x <= within.right(); ++x)
        if ((im.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) box |= QRect(x, y, 1, 1);
    return box;
  }

  int Width(const char* s) { return dc_.GetTextExtent(s).cx; }

  CFont font_;
  CBitmap bitmap_;
  CDC dc_;
};

TEST_F(DCTest, TextMetricsFollowGdiDefinitions) {
  struct Case {
    const wchar_t* face;
    int height;
    const char* family;
  } cases[] = {{L"Arial", -13, "Liberation Sans"},
               {L"Microsoft Sans Serif", -11, "Liberation Sans"},
               {L"MS Shell Dlg", -11, "Liberation Sans"},
               {L"Courier New", -12, "Liberation Mono"}};
  for (const Case& c : cases) {
    CFont f;
    ASSERT_TRUE(f.CreateFont(c.height, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, c.face));
    EXPECT_EQ(plat::QtFont(f).family().toStdString(), c.family);
    CFont* old = dc_.SelectObject(&f);
    TEXTMETRICW tm;
    ASSERT_TRUE(dc_.GetTextMetrics(&tm));
    SCOPED_TRACE(std::to_string(c.height));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    // A negative height is the em size: what is above it is internal leading.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -c.height);
    EXPECT_GT(tm.tmAveCharWidth, 0);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    EXPECT_EQ(dc_.GetTextExtent("Hello").cy, tm.tmHeight);
    dc_.SelectObject(old);
  }
  // A monospaced face: every character advances by the average width; the pitch bit is
  // clear for fixed pitch (the name of TMPF_FIXED_PITCH is the wrong way round).
  CFont mono;
  mono.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, L"Courier New");
  dc_.SelectObject(&mono);
  TEXTMETRICW tm;
  dc_.GetTextMetrics(&tm);
  EXPECT_EQ(dc_.GetTextExtent("0123456789").cx, 10 * tm.tmAveCharWidth);
  EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
  // A positive height is the cell height (ascent + descent).
  CFont cell;
  cell.CreateFont(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
  dc_.SelectObject(&cell);
  dc_.GetTextMetrics(&tm);
  EXPECT_NEAR(tm.tmHeight, 20, 1);
  EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - plat::QtFont(cell).pixelSize());
}

TEST_F(DCTest, DrawTextCalcRectTable) {
  TEXTMETRICW tm;
  dc_.GetTextMetrics(&tm);
  const int h = tm.tmHeight;
  const int wOneTwo = Width("one two");
  struct Case {
    const char* text;
    UINT format;
    int width;  // of the given rectangle
    int expectRight;
    int expectHeight;
  } cases[] = {
      {"Hello", DT_SINGLELINE, 150, Width("Hello"), h},
      {"&File", DT_SINGLELINE, 150, Width("File"), h},
      {"&File", DT_SINGLELINE | DT_NOPREFIX, 150, Width("&File"), h},
      {"A&&B", DT_SINGLELINE, 150, Width("A&B"), h},
      {"Save&", DT_SINGLELINE, 150, Width("Save"), h},
      {"one\ntwo", 0, 150, std::max(Width("one"), Width("two")), 2 * h},
      {"one\r\ntwo\nthree", 0, 150, Width("three"), 3 * h},
      {"one two three", DT_WORDBREAK, wOneTwo + 1, wOneTwo, 2 * h},
      {"one two three", DT_WORDBREAK, 150, Width("one two three"), h},
      {"one two three", 0, wOneTwo, Width("one two three"), h},
      {"averyveryverylongword x", DT_WORDBREAK, 20, Width("averyveryverylongword"), 2 * h},
      {"", DT_SINGLELINE, 150, 0, 0},
      {"a\tb", DT_SINGLELINE | DT_EXPANDTABS, 150, 8 * tm.tmAveCharWidth + Width("b"), h},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RECT r{10, 5, 10 + c.width, 60};
    const int height = dc_.DrawText(c.text, &r, c.format | DT_CALCRECT);
    EXPECT_EQ(height, c.expectHeight);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.right, 10 + c.expectRight);
    EXPECT_EQ(r.bottom, 5 + c.expectHeight);
  }
  // An ellipsis keeps the text inside the rectangle.
  RECT r{0, 0, 60, 40};
  dc_.DrawText("A rather long caption text", &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_CALCRECT);
  EXPECT_LE(r.right, 60);
  EXPECT_GT(r.right, 30);
}

TEST_F(DCTest, DrawTextPlacesAndUnderlinesPrefix) {
  TEXTMETRICW tm;
  dc_.GetTextMetrics(&tm);
  const QRect all(0, 0, 200, 80);

  // Centred and vertically centred in a single line: the return value reaches the text's bottom.
  RECT r{20, 10, 180, 60};
  const int result = dc_.DrawText("Mid", &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  const int top = 10 + (50 - tm.tmHeight) / 2;
  EXPECT_EQ(result, top - 10 + tm.tmHeight);
  QRect ink = Ink(all);
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_NEAR(ink.center().x(), 100, 2);
  EXPECT_GE(ink.top(), top);
  EXPECT_LE(ink.bottom(), top + tm.tmHeight);

  // Right aligned: the ink ends at the rectangle's right edge.
  dc_.FillSolidRect(0, 0, 200, 80, RGB(255, 255, 255));
  RECT right{0, 0, 150, 20};
  dc_.DrawText("Wide", &right, DT_SINGLELINE | DT_RIGHT);
  ink = Ink(all);
  EXPECT_LE(ink.right(), 149);
  EXPECT_GE(ink.right(), 146);

  // The prefixed character is underlined below the baseline; DT_HIDEPREFIX draws no line.
  const int wW = Width("W");
  auto underlineRow = [&](UINT extra) {
    dc_.FillSolidRect(0, 0, 200, 80, RGB(255, 255, 255));
    RECT line{0, 0, 200, 30};
    dc_.DrawText("&Wide", &line, DT_SINGLELINE | extra);
    const QImage& im = bitmap_.Data().image;
    int best = 0;
    for (int y = tm.tmAscent + 1; y < tm.tmHeight; ++y) {
      int run = 0;
      for (int x = 0; x < wW; ++x) run += (im.pixel(x, y) & 0xFFFFFF) == 0 ? 1 : 0;
      best = std::max(best, run);
    }
    return best;
  };
  EXPECT_EQ(underlineRow(0), wW);
  EXPECT_LT(underlineRow(DT_HIDEPREFIX), wW / 2);

  // Clipped to the rectangle unless DT_NOCLIP.
  dc_.FillSolidRect(0, 0, 200, 80, RGB(255, 255, 255));
  RECT small{0, 0, 12, 30};
  dc_.DrawText("Clipped text", &small, DT_SINGLELINE);
  EXPECT_LE(Ink(all).right(), 11);
  RECT noclip{0, 0, 12, 30};
  dc_.DrawText("Clipped text", &noclip, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(Ink(all).right(), 30);
}

// DrawText leaves out its clip when everything it draws lies inside the rectangle: the
// picture must be the unclipped one cut to the rectangle (and to the DC's own clip),
// whichever side the text leaves by, and text widths must follow a font made anew.
TEST_F(DCTest, DrawTextClipsExactlyToItsRectangle) {
  struct Case {
    const char* text;
    RECT r;
    UINT format;
    bool opaque;
  } cases[] = {
      {"412.55", {10, 10, 120, 28}, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX, false},  // fits
      {"412.55", {10, 10, 120, 28}, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX, true},
      {"A long right-aligned cell text", {60, 10, 110, 28}, DT_SINGLELINE | DT_RIGHT, false},  // leaves left
      {"A long left-aligned cell text", {10, 10, 60, 28}, DT_SINGLELINE, true},                // leaves right
      {"Tall", {10, 10, 80, 16}, DT_SINGLELINE | DT_VCENTER, false},                          // leaves top and bottom
      {"Two lines of\nwrapped text", {10, 10, 150, 30}, DT_WORDBREAK, false},                // second line leaves bottom
      {"&Prefix", {10, 10, 150, 40}, DT_SINGLELINE, false},
  };
  const QImage& im = bitmap_.Data().image;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    dc_.SetBkMode(c.opaque ? OPAQUE : TRANSPARENT);
    dc_.SetBkColor(RGB(255, 200, 0));
    dc_.FillSolidRect(0, 0, 200, 80, RGB(255, 255, 255));
    RECT free = c.r;
    dc_.DrawText(c.text, &free, c.format | DT_NOCLIP);
    const QImage unclipped = im.copy();
    dc_.FillSolidRect(0, 0, 200, 80, RGB(255, 255, 255));
    RECT r = c.r;
    dc_.DrawText(c.text, &r, c.format);
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 200; ++x) {
        const bool in = x >= c.r.left && x < c.r.right && y >= c.r.top && y < c.r.bottom;
        ASSERT_EQ(im.pixel(x, y), in ? unclipped.pixel(x, y) : 0xFFFFFFFFu) << x << "," << y;
      }
  }
  dc_.SetBkMode(TRANSPARENT);

  // The DC's own clip still holds when the text fits its rectangle.
  dc_.FillSolidRect(0, 0, 200, 80, RGB(255, 255, 255));
  dc_.IntersectClipRect(0, 0, 100, 80);
  RECT cell{10, 10, 190, 30};
  dc_.DrawText("412.55", &cell, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  EXPECT_TRUE(Ink(QRect(0, 0, 200, 80)).isEmpty());
  dc_.SelectClipRgn(nullptr);

  // Widths are remembered per font: the same object made again at another size measures anew.
  RECT calc{0, 0, 200, 80};
  dc_.DrawText("412.55", &calc, DT_SINGLELINE | DT_CALCRECT);
  const LONG small = calc.right;
  dc_.SelectObject(static_cast<CFont*>(CGdiObject::FromHandle(GetStockObject(DEFAULT_GUI_FONT))));
  font_.DeleteObject();
  font_.CreateFont(-26, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, L"Arial");
  dc_.SelectObject(&font_);
  calc = RECT{0, 0, 200, 80};
  dc_.DrawText("412.55", &calc, DT_SINGLELINE | DT_CALCRECT);
  EXPECT_GT(calc.right, small * 3 / 2);
}

// A plain line is shaped once for its width and all its drawings, pass after pass, and each
// drawing has the pixels of the painter's own drawing of the text where the DC places it.
TEST_F(DCTest, ATextMeasuredAndDrawnAgainIsShapedOnceAndDrawsAsThePainterDoes) {
  CFont bold, underlinedItalic, mono;
  bold.CreateFont(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, L"Arial");
  underlinedItalic.CreateFont(-17, 0, 0, 0, FW_NORMAL, 1, 1, 0, ANSI_CHARSET, 0, 0, 0, 0, L"Times New Roman");
  mono.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, L"Courier New");
  enum Way { kTextOutLeft, kTextOutRight, kTextOutBaseline, kCellRight, kCellCentre, kShifted };
  struct Case {
    CFont* font;
    const wchar_t* text;
    Way way;
    uint64_t shapings = 1;  // for its width and both its drawings
  };
  // Each text ends in a mark of this test and run, so that none was met before on this thread.
  const Case cases[] = {
      {&font_, L"412.55 \u00b71", kCellRight},
      {&bold, L"MSFT +1.25% \u00b72", kTextOutRight},
      {&underlinedItalic, L"Wij fi ffl AV To \u00b73", kTextOutLeft},
      {&mono, L"0.0001 \u00b74 ", kTextOutBaseline},
      {&font_, L"\u00e9t\u00e9 12 \u20ac \u00b75", kCellCentre},
      // A text that begins right to left is drawn as the painter lays it out, each time.
      {&font_, L"\u05e9\u05dc\u05d5\u05dd 12 \u00b76", kTextOutLeft, 3},
      {&bold, L"  a  b \u00b77", kShifted},
      // An underline under glyphs of two fonts, drawn as one line by the painter.
      {&underlinedItalic, L"Go \u05e9\u05dc\u05d5\u05dd \u00b79", kTextOutLeft, 3},
  };
  static int run = 0;
  const std::wstring mark = std::to_wstring(++run);
  QImage& im = bitmap_.Data().image;
  for (const Case& c : cases) {
    const std::wstring text = c.text + mark;
    const QString q = QString::fromStdWString(text);
    SCOPED_TRACE(q.toStdString());
    dc_.SelectObject(c.font);
    const TEXTMETRICW& tm = plat::FontMetrics(*c.font);
    const uint64_t before = plat::TextShapingsOnThisThread();
    const int width = dc_.GetTextExtent(text).cx;
    EXPECT_EQ(width, std::lround(QFontMetricsF(plat::QtFont(*c.font)).horizontalAdvance(q)));
    const RECT cell{20, 10, 180, 40};
    int left = 0, baseline = 0;
    switch (c.way) {
      case kTextOutLeft: left = 30, baseline = 20 + tm.tmAscent; break;
      case kTextOutRight: left = 190 - width, baseline = 20 + tm.tmAscent; break;
      case kTextOutBaseline: left = 30, baseline = 40; break;
      case kCellRight: left = cell.right - width, baseline = cell.top + (30 - tm.tmHeight) / 2 + tm.tmAscent; break;
      case kCellCentre: left = cell.left + (160 - width) / 2, baseline = cell.top + tm.tmAscent; break;
      case kShifted: left = 30 + 7, baseline = 20 + 5 + tm.tmAscent; break;
    }
    QImage own(im.size(), im.format());
    own.fill(Qt::white);
    {
      QPainter painter(&own);
      painter.setFont(plat::QtFont(*c.font));
      painter.setPen(QColor(0, 0, 0x80));
      painter.drawText(QPointF(left, baseline), q);
    }
    dc_.SetTextColor(RGB(0, 0, 0x80));
    for (int round = 0; round < 2; ++round) {
      dc_.FillSolidRect(0, 0, 200, 80, RGB(255, 255, 255));
      RECT r = cell;
      switch (c.way) {
        case kTextOutLeft: dc_.TextOut(30, 20, text); break;
        case kTextOutRight:
          dc_.SetTextAlign(TA_RIGHT | TA_TOP);
          dc_.TextOut(190, 20, text);
          break;
        case kTextOutBaseline:
          dc_.SetTextAlign(TA_LEFT | TA_BASELINE);
          dc_.TextOut(30, 40, text);
          break;
        case kCellRight: dc_.DrawText(text, &r, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX); break;
        case kCellCentre: dc_.DrawText(text, &r, DT_CENTER | DT_NOPREFIX); break;
        case kShifted:
          dc_.SetViewportOrg(7, 5);
          dc_.TextOut(30, 20, text);
          dc_.SetViewportOrg(0, 0);
          break;
      }
      dc_.SetTextAlign(TA_LEFT | TA_TOP);
      EXPECT_EQ(im, own) << "round " << round;
    }
    EXPECT_EQ(plat::TextShapingsOnThisThread() - before, c.shapings);
  }

  // The same text in another font, and the same font object made again at another size, draw
  // in their own font; an empty text shapes nothing.
  const std::wstring text = L"412.55 \u00b78" + mark;
  const auto drawn = [&](CFont& f) {
    dc_.SelectObject(&f);
    dc_.FillSolidRect(0, 0, 200, 80, RGB(255, 255, 255));
    dc_.TextOut(5, 5, text);
    return im.copy();
  };
  const auto painted = [&](const CFont& f) {
    QImage own(im.size(), im.format());
    own.fill(Qt::white);
    QPainter painter(&own);
    painter.setFont(plat::QtFont(f));
    painter.setPen(QColor(0, 0, 0x80));
    painter.drawText(QPointF(5, 5 + plat::FontMetrics(f).tmAscent), QString::fromStdWString(text));
    return own;
  };
  EXPECT_EQ(drawn(font_), painted(font_));
  EXPECT_EQ(drawn(bold), painted(bold));
  dc_.SelectObject(&mono);
  font_.DeleteObject();
  font_.CreateFont(-26, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, L"Arial");
  EXPECT_EQ(drawn(font_), painted(font_));
  const uint64_t before = plat::TextShapingsOnThisThread();
  RECT r{0, 0, 100, 40};
  dc_.DrawText(std::wstring_view(), &r, DT_SINGLELINE);
  dc_.TextOut(5, 5, std::wstring_view());
  EXPECT_EQ(dc_.GetTextExtent(std::wstring_view()).cx, 0);
  EXPECT_EQ(plat::TextShapingsOnThisThread(), before);
  dc_.SelectObject(&font_);
}

TEST_F(DCTest, OpaqueBackgroundFillsTextCell) {
  dc_.SetBkMode(OPAQUE);
  dc_.SetBkColor(RGB(255, 0, 0));
  dc_.TextOut(10, 10, "ab");
  const CSize ext = dc_.GetTextExtent("ab");
  EXPECT_EQ(dc_.GetPixel(10, 10), RGB(255, 0, 0));
  EXPECT_EQ(dc_.GetPixel(10 + ext.cx - 1, 10 + ext.cy - 1), RGB(255, 0, 0));
  EXPECT_EQ(dc_.GetPixel(10 + ext.cx, 10), RGB(255, 255, 255));
  EXPECT_EQ(dc_.GetPixel(10, 10 + ext.cy), RGB(255, 255, 255));
}

TEST_F(DCTest, ShapesCoverGdiPixels) {
  CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
  CBrush brush(RGB(0, 255, 0));
  dc_.SelectObject(&pen);
  dc_.SelectObject(&brush);
  dc_.Rectangle(10, 10, 20, 16);  // outline on 10..19 x 10..15
  EXPECT_EQ(dc_.GetPixel(10, 10), RGB(0, 0, 255));
  EXPECT_EQ(dc_.GetPixel(19, 15), RGB(0, 0, 255));
  EXPECT_EQ(dc_.GetPixel(20, 15), RGB(255, 255, 255));
  EXPECT_EQ(dc_.GetPixel(19, 16), RGB(255, 255, 255));
  EXPECT_EQ(dc_.GetPixel(15, 12), RGB(0, 255, 0));

  // Lines leave out their last point.
  dc_.MoveTo(30, 30);
  dc_.LineTo(40, 30);
  EXPECT_EQ(dc_.GetPixel(30, 30), RGB(0, 0, 255));
  EXPECT_EQ(dc_.GetPixel(39, 30), RGB(0, 0, 255));
  EXPECT_EQ(dc_.GetPixel(40, 30), RGB(255, 255, 255));
  dc_.LineTo(40, 20);
  EXPECT_EQ(dc_.GetPixel(40, 21), RGB(0, 0, 255));
  EXPECT_EQ(dc_.GetPixel(40, 20), RGB(255, 255, 255));

  // FillRect covers [left, right) x [top, bottom); the viewport origin moves everything.
  dc_.SetViewportOrg(100, 0);
  RECT r{0, 40, 5, 45};
  dc_.FillRect(&r, &brush);
  dc_.SetViewportOrg(0, 0);
  EXPECT_EQ(dc_.GetPixel(100, 40), RGB(0, 255, 0));
  EXPECT_EQ(dc_.GetPixel(104, 44), RGB(0, 255, 0));
  EXPECT_EQ(dc_.GetPixel(105, 44), RGB(255, 255, 255));

  // A focus rectangle drawn twice leaves nothing behind.
  const QImage before = bitmap_.Data().image.copy();
  RECT f{50, 50, 61, 58};
  dc_.DrawFocusRect(&f);
  EXPECT_NE(bitmap_.Data().image, before);
  dc_.DrawFocusRect(&f);
  EXPECT_EQ(bitmap_.Data().image, before);
}

TEST_F(DCTest, ClipRegionIsInDeviceCoordinates) {
  CRgn rgn;
  rgn.CreateRectRgn(0, 0, 50, 50);
  dc_.SelectClipRgn(&rgn);
  dc_.SetViewportOrg(40, 0);
  dc_.FillSolidRect(0, 0, 30, 10, RGB(0, 0, 0));  // device 40..69, clipped at 50
  EXPECT_EQ(dc_.GetPixel(9, 5), RGB(0, 0, 0));     // device 49
  EXPECT_EQ(dc_.GetPixel(10, 5), RGB(255, 255, 255));
  RECT box;
  EXPECT_EQ(dc_.GetClipBox(&box), SIMPLEREGION);
  EXPECT_EQ(box.left, -40);
  EXPECT_EQ(box.right, 10);

  const int saved = dc_.SaveDC();
  dc_.ExcludeClipRect(0, 0, 5, 5);
  EXPECT_EQ(dc_.GetClipBox(&box), COMPLEXREGION);
  dc_.RestoreDC(saved);
  EXPECT_EQ(dc_.GetClipBox(&box), SIMPLEREGION);
}

TEST_F(DCTest, BlitsFromWrappedPixels) {
  // An outside premultiplied buffer, wrapped without copying.
  std::vector<uint32_t> pixels(4 * 4, 0x80000080u);  // half-transparent blue, premultiplied
  CBitmap wrapped;
  ASSERT_TRUE(wrapped.WrapPixels(pixels.data(), 4, 4, 16));
  EXPECT_EQ(wrapped.Bits(), pixels.data());
  CDC src;
  src.CreateCompatibleDC(&dc_);
  src.SelectObject(&wrapped);

  // Drawing into the wrapped bitmap writes the outside buffer.
  src.SetPixel(0, 0, RGB(255, 0, 0));
  EXPECT_EQ(pixels[0], 0xFFFF0000u);

  ASSERT_TRUE(dc_.BitBlt(0, 0, 4, 4, &src, 0, 0, SRCCOPY));
  EXPECT_EQ(bitmap_.Data().image.pixel(1, 1), 0x80000080u);  // copied as is, alpha included

  ASSERT_TRUE(dc_.StretchBlt(20, 0, 8, 8, &src, 0, 0, 4, 4, SRCCOPY));
  EXPECT_EQ(bitmap_.Data().image.pixel(21, 1), 0xFFFF0000u);
  EXPECT_EQ(bitmap_.Data().image.pixel(27, 7), 0x80000080u);
}

// Drawing strands measure and draw with shared fonts on their own images.
TEST_F(DCTest, SharedFontDrawsFromTwoThreads) {
  CFont shared;
  shared.CreateFont(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
  QImage results[2];
  auto work = [&shared](QImage* out) {
    CBitmap bmp;
    bmp.CreatePixels(120, 30);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&bmp);
    dc.SelectObject(&shared);
    for (int i = 0; i < 40; ++i) {
      dc.FillSolidRect(0, 0, 120, 30, RGB(255, 255, 255));
      RECT r{0, 0, 120, 30};
      dc.DrawText("MSFT 412.55", &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
    dc.DeleteDC();
    *out = bmp.Data().image.copy();
  };
  std::thread a(work, &results[0]), b(work, &results[1]);
  a.join();
  b.join();
  EXPECT_EQ(results[0], results[1]);
  EXPECT_FALSE(results[0].isNull());
}

TEST_F(DCTest, SelectedBitmapsOutliveNothing) {
  CDC first, second;
  first.CreateCompatibleDC(nullptr);
  second.CreateCompatibleDC(nullptr);
  {
    CBitmap shortLived;
    shortLived.CreatePixels(10, 10);
    first.SelectObject(&shortLived);
    EXPECT_FALSE(shortLived.DeleteObject());  // as GDI: still selected
    first.FillSolidRect(0, 0, 5, 5, RGB(1, 2, 3));
    EXPECT_EQ(first.GetPixel(1, 1), RGB(1, 2, 3));
  }  // destroyed while selected: the DC lets it go instead of drawing into freed pixels
  EXPECT_EQ(first.GetCurrentBitmap()->GetBitmapDimension(), CSize(1, 1));
  first.FillSolidRect(0, 0, 5, 5, RGB(0, 0, 0));

  CBitmap shared;
  shared.CreatePixels(4, 4);
  first.SelectObject(&shared);
  second.SelectObject(&shared);  // one DC draws into a bitmap at a time
  EXPECT_NE(first.GetCurrentBitmap(), &shared);
  second.SetPixel(0, 0, RGB(9, 9, 9));
  EXPECT_EQ(second.GetPixel(0, 0), RGB(9, 9, 9));
}

// Two small resource bitmaps: 24-bit BGR rows and 4-bit palette indices.
const uint8_t kBgr[] = {0, 0, 255, 0, 255, 0, 0, 0,   // red, green (row padded to 8)
                        255, 0, 0, 255, 255, 255, 0, 0};  // blue, white
const uint8_t kNibbles[] = {0x10, 0, 0, 0, 0x01, 0, 0, 0};  // 1 0 / 0 1
const uint32_t kPalette[] = {0x000000, 0xFFCC00};
const NimbrelResBitmap kResources[] = {{301, nullptr, 2, 2, 24, 8, kBgr, 0, nullptr},
                                       {302, nullptr, 2, 2, 4, 4, kNibbles, 2, kPalette}};
const NimbrelResBitmap* FindTestBitmap(int32_t id) {
  for (const NimbrelResBitmap& b : kResources)
    if (b.id == id) return &b;
  return nullptr;
}

TEST_F(DCTest, ResourceBitmapsLoadOpaque) {
  plat::SetBitmapResourceFinder(&FindTestBitmap);
  CBitmap rgb, pal, missing;
  ASSERT_TRUE(rgb.LoadBitmap(301));
  ASSERT_TRUE(pal.LoadBitmap(302));
  EXPECT_FALSE(missing.LoadBitmap(999));
  const QImage& a = rgb.Data().image;
  EXPECT_EQ(a.pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(a.pixel(1, 0), 0xFF00FF00u);
  EXPECT_EQ(a.pixel(0, 1), 0xFF0000FFu);
  const QImage& b = pal.Data().image;
  EXPECT_EQ(b.pixel(0, 0), 0xFFFFCC00u);
  EXPECT_EQ(b.pixel(1, 0), 0xFF000000u);
  EXPECT_EQ(b.pixel(1, 1), 0xFFFFCC00u);
  plat::SetBitmapResourceFinder(nullptr);
}

TEST_F(DCTest, DpiFollowsTheScreen) {
  SetScreenDpiProvider([] { return std::pair<int, int>{120, 144}; });
  EXPECT_EQ(dc_.GetDeviceCaps(LOGPIXELSY), 144);  // the larger of the two, for both axes
  EXPECT_EQ(dc_.GetDeviceCaps(LOGPIXELSX), 144);
  CFont pointFont;
  pointFont.CreatePointFont(100, L"Arial", &dc_);
  LOGFONTW lf;
  pointFont.GetLogFont(&lf);
  EXPECT_EQ(lf.lfHeight, -20);  // 10 points at 144 DPI
  SetScreenDpiProvider(nullptr);
  EXPECT_EQ(CDC::ScreenLogPixels(), 96);
}

TEST_F(DCTest, ScrollWindowMovesChildrenAndInvalidates) {
  plat::WindowLayerFakeBackend fake;
  CWnd parent, child;
  ASSERT_TRUE(parent.CreateEx(0, "P", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
  ASSERT_TRUE(child.CreateEx(0, "C", "", WS_CHILD | WS_VISIBLE, CRect(10, 40, 30, 50), &parent, 1));
  const int before = plat::WindowLayerFakeBackend::PeerOf(parent)->invalidations;
  ScrollWindow(parent.m_hWnd, 0, -20, nullptr, nullptr);
  EXPECT_EQ(child.GetPlacementRect(), CRect(10, 20, 30, 30));
  EXPECT_GT(plat::WindowLayerFakeBackend::PeerOf(parent)->invalidations, before);
  const RECT part{0, 0, 50, 50};
  ScrollWindow(parent.m_hWnd, 0, -20, &part, nullptr);  // with a rectangle children stay
  EXPECT_EQ(child.GetPlacementRect(), CRect(10, 20, 30, 30));
  child.DestroyWindow();
  parent.DestroyWindow();
}

// Paints through CPaintDC and BeginPaint, noting the scratch pixels each paint was given.
class ScratchPainter : public CWnd {
 public:
  struct Seen {
    const void* bits;
    QSize size;
    QRgb first;
  };
  std::vector<Seen> seen;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_PAINT) return CWnd::WindowProc(message, wParam, lParam);
    CPaintDC dc(this);
    Note(dc);
    if (dc.m_ps.dc) Note(*dc.m_ps.dc);  // the one BeginPaint made
    PAINTSTRUCT ps;  // another while these are in use
    if (CDC* inner = BeginPaint(&ps)) Note(*inner);
    EndPaint(&ps);
    return 0;
  }

 private:
  void Note(CDC& dc) {
    CBitmap* b = dc.GetCurrentBitmap();
    const QImage& image = b->Data().image;
    seen.push_back({image.constBits(), image.size(), image.pixel(0, 0)});
    dc.FillSolidRect(0, 0, 4, 4, RGB(200, 0, 0));
  }
};

TEST_F(DCTest, PaintsWithoutAPainterDrawIntoKeptScratchPixelsClearedAndOfTheClientSize) {
  plat::WindowLayerFakeBackend fake;
  ScratchPainter w;
  ASSERT_TRUE(w.CreateEx(0, "S", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 120, 90), nullptr, 0));
  fake.Paint(w);
  fake.Paint(w);
  w.MoveWindow(0, 0, 150, 60);
  fake.Paint(w);
  ASSERT_EQ(w.seen.size(), 9u);
  const auto& s = w.seen;
  const auto bitsOf = [&](size_t paint) {
    return std::set<const void*>{s[paint * 3].bits, s[paint * 3 + 1].bits, s[paint * 3 + 2].bits};
  };
  EXPECT_EQ(bitsOf(0).size(), 3u);  // paints within a paint each have their own
  EXPECT_EQ(bitsOf(1), bitsOf(0));  // the next paint of the size takes them again
  for (size_t i = 0; i < s.size(); ++i) {
    EXPECT_EQ(s[i].first, 0u) << "paint " << i << " starts transparent";
    EXPECT_EQ(s[i].size, i < 6 ? QSize(120, 90) : QSize(150, 60)) << i;
  }
  w.DestroyWindow();
}

// Halves round away from zero for every combination of signs (font heights are negative).
TEST(MulDivTest, RoundsHalfAwayFromZeroWhateverTheSigns) {
  struct Row {
    int number, numerator, denominator, expected;
  } rows[] = {
      {21, 72, 96, 16},  {-21, 72, 96, -16}, {21, -72, 96, -16}, {21, 72, -96, -16}, {-21, 72, -96, 16},
      {1, 1, 2, 1},      {-1, 1, 2, -1},     {10, 1, 4, 3},      {-10, 1, 4, -3},    {0, 5, -3, 0},
      {7, 3, 0, -1},
  };
  for (const Row& r : rows)
    EXPECT_EQ(MulDiv(r.number, r.numerator, r.denominator), r.expected) << r.number << " " << r.numerator << " " << r.denominator;
}

}  // namespace
