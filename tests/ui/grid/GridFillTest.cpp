// Fill styles from ARGB colours, band backgrounds (shade and term panel templates, the
// slices of a band), DrawLayers' clip and flags, and the grid's account and font helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/ui/draw/PngFile.h"
#include "tests/ui/grid/GridTestRows.h"
#include "tests/ui/grid/GridWindowSupport.h"
#include "ui/draw/BitmapBits.h"
#include "ui/draw/layer_base.h"
#include "ui/grid/ColumnedBackground.h"
#include "ui/grid/GridSmallHelpers.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbaccounts::Account;
using nbui::draw::DrawLayers;
using nbui::draw::PointD;
using nbui::draw::figure_attributes_function;
using nbui::draw::layer_base;
using nbui::draw::surround;

using nbui::grid::ColumnedBackground;
using nbui::grid::ScaleThreeQuarters;
using plat::RECT;
using nbui::draw::AlphaBlendARGB;
using nbui::draw::BitsView;
using nbui::draw::ToPremultipliedARGB;

using GraphicsUnits::argb_color;

namespace {

struct PixelGrid {
  int32_t w, h;
  std::vector<uint32_t> px;
  PixelGrid(int32_t w, int32_t h, uint32_t fill) : w(w), h(h), px(static_cast<size_t>(w) * h, fill) {}
  BitsView View() { return BitsView(px.data(), w, h, RECT{0, 0, w, h}); }
  uint32_t At(int32_t x, int32_t y) const { return px[static_cast<size_t>(y) * w + x]; }
};

// The closed square (l, t)-(r, b) in one layer of the style.
layer_base SquareLayer(figure_attributes_function style, double l, double t, double r, double b) {
  layer_base layer(std::move(style));
  layer.AddClosedStrip({PointD{l, t}, PointD{r, t}, PointD{r, b}, PointD{l, b}});
  return layer;
}

// A 4-pixel chequer of two greys, so that what a fill keeps shows.
PixelGrid ChequerGrid(int32_t w, int32_t h) {
  PixelGrid p(w, h, 0);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) p.px[static_cast<size_t>(y) * w + x] = ((x / 4 + y / 4) % 2) ? 0xFF404040 : 0xFF808080;
  return p;
}

}  // namespace

TEST(GridFillTest, ArgbFillPaintsOneSideOverWhatIsThere) {
  const argb_color red = 0xFFE02020, half = 0x80008000;
  struct Case {
    const char* golden;
    argb_color colour;
    surround side;
    bool blend;
  } const cases[] = {
      {"fill_argb_inside", red, surround::inside, true},
      {"fill_argb_outside", red, surround::outside, true},
      {"fill_argb_half_inside", half, surround::inside, true},
      {"fill_argb_no_background", half, surround::inside, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.golden);
    PixelGrid p = ChequerGrid(16, 16);
    const PixelGrid before = p;
    SquareLayer(figure_attributes_function::SolidArgb(c.colour, c.side), 3.5, 3.5, 11.5, 11.5)
        .Render(p.View(), RECT{0, 0, 16, 16}, c.blend, false);
    EXPECT_EQ(CompareWithGolden(c.golden, CopyView(p.View()), 1), "");
    // Away from the edge band the painted side is the colour over the old pixel (or over
    // nothing), the other side the old pixel (or nothing).
    const auto over = [&](uint32_t old) { return AlphaBlendARGB(c.colour, c.blend ? old : 0); };
    const bool insidePainted = c.side == surround::inside;
    EXPECT_EQ(p.At(7, 7), insidePainted ? over(before.At(7, 7)) : (c.blend ? before.At(7, 7) : 0u));
    EXPECT_EQ(p.At(0, 0), insidePainted ? (c.blend ? before.At(0, 0) : 0u) : over(before.At(0, 0)));
  }
  // Alpha 0 with zero channels leaves every pixel as it was, on either side.
  for (surround side : {surround::inside, surround::outside}) {
    PixelGrid p = ChequerGrid(16, 16);
    const PixelGrid before = p;
    SquareLayer(figure_attributes_function::SolidArgb(0, side), 3.5, 3.5, 11.5, 11.5)
        .Render(p.View(), RECT{0, 0, 16, 16}, true, false);
    EXPECT_EQ(p.px, before.px);
  }
}

TEST(GridFillTest, ShadeAndTermTemplatesFollowTheRowHeight) {
  // The templates are cached for the process: a colour no earlier run of this test used, so
  // that the first paint makes its template.
  static COLORREF runs = 0;
  const COLORREF colour = 0x3060C0 + runs++;
  const size_t before = ColumnedBackground::TemplateCount();
  // A 12-pixel row: shade width 2, a 5 x 5 template shared by rows of equal colour and height.
  ColumnedBackground bg([colour](uint32_t id) { return id == 0x1000003 ? colour : COLORREF(id & 0xFFFFFF); });
  PixelGrid a(40, 12, 0), b(40, 12, 0);
  bg.Paint(1, 4, 0x1000003, 0x1000003, RECT{0, 0, 40, 12}, a.View());
  bg.Paint(1, 4, 0x1000003, 0x1000003, RECT{0, 0, 40, 12}, b.View());
  const auto shade = ColumnedBackground::ShadeTemplate(colour, 2);
  EXPECT_EQ(shade->width, 5);
  EXPECT_EQ(shade->height, 5);
  EXPECT_EQ(ColumnedBackground::TemplateCount(), before + 1);
  EXPECT_EQ(a.px, b.px);
  EXPECT_EQ(shade->GetView().At(2, 2), ToPremultipliedARGB(colour, 204));
  // Symmetric about the centre, fading towards the corners.
  EXPECT_EQ(shade->GetView().At(0, 0), shade->GetView().At(4, 4));
  EXPECT_LT(shade->GetView().At(0, 0) >> 24, shade->GetView().At(1, 1) >> 24);

  // Term rows: height 7 gives size 3 (stroke 1, radius 1); height 3 gives size 1 and a
  // transparent template.
  const auto term = ColumnedBackground::TermTemplate(0x0000FF, 0x00FF00, 0x202020, 3);
  ASSERT_EQ(term->width, 7);
  EXPECT_EQ(CompareWithGolden("band_term_size3", CopyView(term->GetView()), 1), "");
  EXPECT_EQ(term->GetView().At(3, 3), ToPremultipliedARGB(0x202020, 239));
  const auto tiny = ColumnedBackground::TermTemplate(0x0000FF, 0x00FF00, 0x202020, 1);
  ASSERT_EQ(tiny->width, 3);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 3; ++x) EXPECT_EQ(tiny->GetView().At(x, y), 0u);
}

TEST(GridFillTest, BandSlicesMakeOneFramePerBand) {
  ColumnedBackground bg([](uint32_t id) -> COLORREF {
    switch (id) {
      case 0x1000003: return 0x40A0E0;
      case 0x100001B: return 0x302010;
      case 0x1000002: return 0x808080;
      default: return id & 0xFFFFFF;
    }
  });
  for (int style : {1, 2}) {
    SCOPED_TRACE(style);
    PixelGrid p(48, 60, 0xFF000000);
    // Rows of 12: a band of three (kinds 1, 2, 3), a gap, then a band of one (kind 4).
    const int kinds[] = {1, 2, 3, 0, 4};
    for (int i = 0; i < 5; ++i)
      bg.Paint(style, kinds[i], style == 1 ? 0x1000003 : 0x0000FF, 0x00FF00, RECT{2, 12 * i, 46, 12 * i + 12},
               p.View());
    EXPECT_EQ(CompareWithGolden(style == 1 ? "band_shade_kinds" : "band_term_kinds", CopyView(p.View()), 1), "");
    // Kind 0 (the gap row) painted nothing.
    for (int32_t x = 0; x < 48; ++x) EXPECT_EQ(p.At(x, 41), 0xFF000000u) << x;
  }
  PixelGrid p(20, 12, 0);
  bg.Paint(3, 1, 0x1000003, 0x1000003, RECT{0, 0, 20, 12}, p.View());
  bg.Paint(1, 5, 0x1000003, 0x1000003, RECT{0, 0, 20, 12}, p.View());
  EXPECT_TRUE(std::all_of(p.px.begin(), p.px.end(), [](uint32_t v) { return v == 0; }));
}

TEST(GridFillTest, DrawLayersNormalisesItsClipAndHonoursItsFlags) {
  const auto layers = [] {
    std::vector<layer_base> list;
    list.push_back(SquareLayer(figure_attributes_function::SolidArgb(0xFF2040C0, surround::inside), 1.5, 1.5, 7.5, 7.5));
    list.push_back(SquareLayer(figure_attributes_function::SolidArgb(0x80C04020, surround::inside), 4.2, 3.3, 9.7, 8.8));
    return list;
  }();
  PixelGrid normal = ChequerGrid(12, 12), reversed = ChequerGrid(12, 12);
  DrawLayers(layers, normal.View(), RECT{0, 0, 10, 10}, true, false);
  DrawLayers(layers, reversed.View(), RECT{10, 10, 0, 0}, true, false);
  EXPECT_EQ(normal.px, reversed.px);
  EXPECT_EQ(CompareWithGolden("draw_layers_two", CopyView(normal.View()), 1), "");

  PixelGrid ss = ChequerGrid(12, 12);
  DrawLayers(layers, ss.View(), RECT{0, 0, 12, 12}, true, true);
  EXPECT_EQ(CompareWithGolden("draw_layers_supersampled", CopyView(ss.View()), 1), "");
  EXPECT_EQ(ss.At(3, 3), 0xFF2040C0u);  // wholly inside the opaque square

  for (bool keep : {false, true}) {
    PixelGrid outside = ChequerGrid(12, 12);
    const PixelGrid before = outside;
    DrawLayers(layers, outside.View(), RECT{20, 20, 30, 30}, keep, false);
    EXPECT_EQ(outside.px, before.px);
    PixelGrid empty = ChequerGrid(12, 12);
    DrawLayers({}, empty.View(), RECT{2, 2, 5, 4}, keep, false);
    for (int32_t y = 0; y < 12; ++y)
      for (int32_t x = 0; x < 12; ++x) {
        const bool clipped = x >= 2 && x < 5 && y >= 2 && y < 4;
        EXPECT_EQ(empty.At(x, y), clipped && !keep ? 0u : before.At(x, y)) << x << "," << y;
      }
  }
}

namespace gridtest {

using GridHelpersTest = GridFixture;

TEST_F(GridHelpersTest, AccountChangesRefreshRowsOnceAndHelpersReadTheirSources) {
  auto& w = Open();
  w.ReplaceRows({MakeTestRow("a", 1), MakeTestRow("b", 2)});
  Settle();
  ASSERT_TRUE(G().changedRows.empty());
  alignas(16) static char accountA[16], accountB[16];
  auto* a = reinterpret_cast<Account*>(accountA);
  w.OnAccountChanged(a, nullptr);
  EXPECT_EQ(G().changedRows.size(), 2u);
  Settle();
  w.OnAccountChanged(a, nullptr);  // already held
  EXPECT_TRUE(G().changedRows.empty());
  w.OnAccountChanged(reinterpret_cast<Account*>(accountB), a);
  EXPECT_EQ(G().changedRows.size(), 2u);
  Settle();

  G().style.FNN.Set("Tahoma");
  EXPECT_EQ(w.GetFontName(), "Tahoma");
  EXPECT_DOUBLE_EQ(ScaleThreeQuarters(12.0), 9.0);
}

}  // namespace gridtest
