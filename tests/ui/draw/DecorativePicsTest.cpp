// The decorative pictures, the cursor picture and the figure helpers: numbers before pixels
// (horns, mark squares, inner sizes, transforms), then the pixels where the figures put them,
// and the cases at the edges of their inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "ui/pictures/CursorPic.h"
#include "ui/draw/DefaultButton.h"
#include "ui/pictures/DecorativePics.h"
#include "ui/pictures/NightTradingPic.h"
#include "ui/draw/NimbrelLogoFigures.h"
#include "ui/pictures/NimbrelLogoPic.h"
#include "ui/draw/NullButton.h"
#include "ui/draw/PathBuilder.h"
#include "ui/pictures/QZWPic.h"
#include "ui/draw/TransformedLayerWriter.h"
#include "ui/draw/UIStyle.h"
#include "ui/draw/layer_base.h"
#include "tests/ui/draw/PngFile.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::RECT;
using plat::SIZE;
using nbui::draw::BitmapBits;
using nbui::draw::IntersectLines;
using nbui::draw::DefaultButton;
using nbui::draw::GetPictureHandleMaker;
using nbui::draw::LogoCommand;
using nbui::draw::LogoFigure;
using nbui::draw::LogoGroup;
using nbui::draw::MakeTriangle;
using nbui::draw::NimbrelLogoFigures;
using nbui::draw::NullButton;
using nbui::draw::PathBuilder;
using nbui::draw::PictureHandleMaker;
using nbui::draw::PointD;
using nbui::draw::SetPictureHandleMaker;
using nbui::draw::StyledPathList;
using nbui::draw::TransformedLayerWriter;
using nbui::draw::layer_base;
using nbui::pictures::BuildNimbrelLogo;
using nbui::pictures::CursorPic;
using nbui::pictures::HighlightPic;
using nbui::pictures::LogoPlacement;
using nbui::pictures::MakeCaptionButtonPic;
using nbui::pictures::NightTradingPic;
using nbui::pictures::NimbrelLogoPic;
using nbui::pictures::NimbrelNPic;
using nbui::pictures::PlaceNimbrelLogo;
using nbui::pictures::QZWPic;
using nbui::pictures::TestingPic;

using nbui::draw::BitsView;
using nbui::draw::ClearUIStyleSettings;
using nbui::draw::SetUIStyle;

namespace decorative_pics_test {

// Pixels lie row by row from row 0, with no padding between rows, so the index is y * width + x.
// Nothing checks the range: callers must keep x and y inside the picture and have called Make
// first.
uint32_t At(const BitmapBits& b, int x, int y) { return b.pixels[y * b.GetWidth() + x]; }
// Counts pixels whose alpha byte is not zero, whatever their colour, so a faint antialiased edge
// counts as much as a full pixel. The rectangle is half open: x1 and y1 are the first column and
// row left out.
int Inked(const BitmapBits& b, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += (At(b, x, y) >> 24) != 0;
  return n;
}
// Takes its bounds from the picture itself, so a picture of width or height 0 gives 0 without
// reading a pixel.
int Inked(const BitmapBits& b) { return Inked(b, 0, 0, b.GetWidth(), b.GetHeight()); }

// The writer is tested with a 4 by 4 square because each expected coordinate can then be worked
// out by hand as corner * scale + translation.
TEST(FigureHelpers, CrossingsTransformsAndTheWriter) {
  // Crossing lines meet; parallel ones give no point; a on the second line comes from it.
  PointD x = IntersectLines({0, 0}, {2, 2}, {0, 2}, {2, 0});
  EXPECT_DOUBLE_EQ(x.x, 1);
  EXPECT_DOUBLE_EQ(x.y, 1);
  // Both lines run in direction (1, 1), one unit apart. The test asks only that the two
  // coordinates are not both finite, so infinity and NaN are equally good answers; callers have to
  // check with isfinite.
  x = IntersectLines({0, 0}, {1, 1}, {0, 1}, {1, 2});
  EXPECT_FALSE(std::isfinite(x.x) && std::isfinite(x.y));
  // The second line is the vertical x = 1, and the first starts on it at (1, 0), so the crossing
  // is the first line's own start point. The tolerance leaves room for rounding in the division.
  x = IntersectLines({1, 0}, {3, 5}, {1, -1}, {1, 4});
  EXPECT_NEAR(x.x, 1, 1e-12);
  EXPECT_NEAR(x.y, 0, 1e-12);
  EXPECT_EQ(MakeTriangle({1, 2}, {3, 4}, {5, 6}), (std::vector<PointD>{{1, 2}, {3, 4}, {5, 6}}));

  // One start point and three further points make three edges; ClosePath supplies the fourth, from
  // (0, 4) back to (0, 0). That is why the table expects 4 added edges.
  PathBuilder square;
  square.AddSubpath({{0, 0}});
  square.AddSegments({{4, 0}, {4, 4}, {0, 4}});
  square.ClosePath();
  const struct {
    const char* what;
    PointD scale, translation;
    // Edges the writer should report and also append. A scale that shrinks the shape to a point,
    // or one that is not finite, must add none rather than leave degenerate edges in the layer.
    int32_t added;
    // Where the first edge starts after the transform. The square's first corner is (0, 0), so
    // this equals the translation whatever the scale: (1, 1) for the doubled case.
    float x0, y0;
  } cases[] = {
      {"identity", {1, 1}, {0, 0}, 4, 0, 0},
      {"moved", {1, 1}, {3, -2}, 4, 3, -2},
      {"doubled", {2, 2}, {1, 1}, 4, 1, 1},
      {"collapsed", {0, 0}, {5, 5}, 0, 0, 0},
      {"not finite", {std::numeric_limits<double>::infinity(), 1}, {0, 0}, 0, 0, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    // A fresh layer for each case, so its edge count is what this one call added.
    layer_base layer = layer_base::FromArgb(0xFFFFFFFF);
    TransformedLayerWriter writer(layer, {0, 0}, 0, k.scale, k.translation);
    EXPECT_EQ(writer.AddShape(square), k.added);
    // Stops the test here on a mismatch, because edges[0] is read below.
    ASSERT_EQ(layer.edges.size(), static_cast<size_t>(k.added));
    // The two vectors run in parallel, one style index per edge; a writer that grew only one of
    // them would shift the styles of the edges that follow.
    EXPECT_EQ(layer.styleIndices.size(), layer.edges.size());
    if (k.added == 0) continue;
    EXPECT_FLOAT_EQ(layer.edges[0].x0, k.x0);
    EXPECT_FLOAT_EQ(layer.edges[0].y0, k.y0);
    // The square's first edge runs from (0, 0) to (4, 0), so its transformed length along x is 4 *
    // scale.x: 4 when moved, 8 when doubled. Taking the difference removes the translation.
    EXPECT_FLOAT_EQ(layer.edges[0].x1 - layer.edges[0].x0, 4 * static_cast<float>(k.scale.x));
    // The cut vectors live in the edge's own frame: a uniform scale keeps them.
    EXPECT_FLOAT_EQ(layer.edges[0].startCut.along, square.subpaths[0].edges[0].startCut.along);
    EXPECT_FLOAT_EQ(layer.edges[0].endCut.normal, square.subpaths[0].edges[0].endCut.normal);
  }
  layer_base layer = layer_base::FromArgb(0xFFFFFFFF);
  // A path without sub-paths is valid input: it adds nothing and returns 0.
  EXPECT_EQ(TransformedLayerWriter(layer, {0, 0}, 0, {1, 1}, {0, 0}).AddShape(PathBuilder()), 0);
  EXPECT_TRUE(layer.edges.empty());
}

// The horns are checked as numbers first, then the pixels on either side of the line between them,
// and last the shared pictures that Cached hands out.
TEST(NightTradingPic, HornsFilledOrOutlinedAndOnePicturePerKey) {
  PointD upper, lower;
  // The centre is (10, 10) and the radius 0.2 * 20 = 4. The horns lie opposite each other at that
  // distance, since the root of 0.97² + 3.88² is about 4, on a line leaning slightly to the left
  // at the top.
  NightTradingPic::Horns(20, 20, 0.2, upper, lower);
  EXPECT_NEAR(upper.x, 10 - 0.97, 0.005);
  EXPECT_NEAR(upper.y, 10 - 3.88, 0.005);
  EXPECT_NEAR(lower.x, 10 + 0.97, 0.005);
  EXPECT_NEAR(lower.y, 10 + 3.88, 0.005);
  // A wide picture keeps the moon in its left square.
  NightTradingPic::Horns(60, 20, 0.2, upper, lower);
  // The same x as in the 20 by 20 picture: the centre stays at 10, half the height, and does not
  // move to 30, half the width.
  EXPECT_NEAR(upper.x, 10 - 0.97, 0.005);

  // Compared with whole pixels below, so it has to be opaque: a fully covered pixel then holds
  // exactly this value.
  constexpr uint32_t kColour = 0xFFC0C0C0;
  NightTradingPic filled(kColour, 0.4, true), outline(kColour, 0.4, false);
  filled.Make(40, 40);
  outline.Make(40, 40);
  // The lit body faces left (the bite is on the right of the horns' line).
  EXPECT_EQ(At(filled, 20 - 12, 20), kColour);
  // With size 0.4 on 40 pixels the radius is 16, so a point 12 to the right of the centre is still
  // within the full disc. Only the bite can leave it clear.
  EXPECT_EQ(At(filled, 20 + 12, 20), 0u) << "bitten out";
  EXPECT_EQ(Inked(filled, 30, 0, 40, 40), 0) << "nothing beyond the moon";
  EXPECT_LT(Inked(outline), Inked(filled));
  EXPECT_EQ(At(outline, 20 - 12, 20), 0u) << "an outline leaves the body clear";
  // The same arguments must give the same picture, and changing only the fill flag must give
  // another. If the flag were missing from the key, an outline request could return a filled moon.
  // The picture comes back already made, as its width shows.
  auto a = NightTradingPic::Cached(kColour, 0.3, true, 16, 16);
  EXPECT_EQ(a, NightTradingPic::Cached(kColour, 0.3, true, 16, 16));
  EXPECT_NE(a, NightTradingPic::Cached(kColour, 0.3, false, 16, 16));
  EXPECT_EQ(a->GetWidth(), 16);
}

TEST(NimbrelNPic, TheEmblemOnItsSquareScaledAndCentred) {
  const struct {
    int w, h;
    // The scale is (side - 1) / 32, where side is the smaller dimension: 33 gives 1 and 32 gives
    // 31/32. The offsets centre that square in the longer direction, (64 - 32) / 2 = 16.
    double s, dx, dy;
  } cases[] = {{33, 33, 1, 0, 0}, {64, 32, 31.0 / 32, 16, 0}, {32, 64, 31.0 / 32, 0, 16}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h));
    NimbrelNPic pic;
    pic.Make(k.w, k.h);
    // Maps a point of the 33-pixel design to the pixel that holds it. In the 64x32 picture (19,
    // 10) goes to 16 + 0.96875 * 19 = 34.4 and 9.69, so pixel (34, 9) is read.
    const auto px = [&](double x, double y) {
      return At(pic, static_cast<int>(std::floor(k.dx + k.s * x)), static_cast<int>(std::floor(k.dy + k.s * y)));
    };
    EXPECT_EQ(px(19, 10), NimbrelNPic::kEmblem) << "inside the bar";
    EXPECT_EQ(px(13, 22), NimbrelNPic::kEmblem) << "inside the wedge";
    EXPECT_EQ(px(6, 8), NimbrelNPic::kSquare) << "above the bar";
    EXPECT_EQ(px(26, 26), NimbrelNPic::kSquare) << "right of the wedge";
    // In the 64x32 case this corner is 16 pixels left of the centred square, yet it has the
    // square's colour: the background fills the whole picture, not just the part under the emblem.
    EXPECT_EQ(At(pic, 0, 0), NimbrelNPic::kSquare);
  }
  NimbrelNPic empty;
  // A zero width must leave the pixel pointer null, so code that reads pixels has to check the
  // size or the pointer first.
  empty.Make(0, 10);
  EXPECT_EQ(empty.pixels, nullptr);
}

// The constructor flag chooses between two different drawings. Each is sampled at points well
// inside its figures, so antialiased edges do not disturb the exact colour comparisons.
TEST(TestingPic, ArcFiguresByVariant) {
  TestingPic shapes(true), paths(false);
  shapes.Make(405, 405);
  paths.Make(400, 400);
  // Each shape lies between its arc and the corner (a + 45, b): inked just left of and below
  // the corner; the large clockwise one beyond it too, where the small one leaves it clear.
  for (PointD p : {PointD{120, 85}, PointD{270, 85}, PointD{120, 235}, PointD{290, 235}})
    EXPECT_EQ(At(shapes, static_cast<int>(p.x), static_cast<int>(p.y)), 0xFF00FF00u) << p.x << "," << p.y;
  // Twenty pixels to the right of the first sample, past the corner of that small shape, so the
  // fill must have ended. The next two points lie between the shapes and near the picture's edge.
  EXPECT_EQ(At(shapes, 140, 90), 0u);
  EXPECT_EQ(At(shapes, 170, 170), 0u);
  EXPECT_EQ(At(shapes, 5, 5), 0u);
  // The three-quarter disc is red inside its blue edge, the quarter disc yellow.
  EXPECT_EQ(At(paths, static_cast<int>(300 * 0.5) + 10, static_cast<int>(200 * 0.5) + 10), 0xFFFF0000u);
  // Pixel (130, 75). The sample points are written as design coordinates times 0.5, which keeps
  // them recognisable beside the figure's own numbers.
  EXPECT_EQ(At(paths, static_cast<int>(260 * 0.5), static_cast<int>(150 * 0.5)), 0xFFFFFF00u);
  EXPECT_GT(Inked(paths, 0, 250, 400, 400), 0) << "the zig-zag";
}

// The picture keeps a second, square picture in inner, whose side is the smaller of width and
// height. The steps share one object and run in order, because the test is about what changes from
// one size to the next.
TEST(HighlightPic, TheInnerSquareFollowsTheSmallerSide) {
  HighlightPic pic(0x00FF8000);
  // Before Make there is nothing to draw, and the view is empty as well; Apply has to report that
  // with false instead of reading pixels.
  EXPECT_FALSE(pic.Apply(BitsView(), 0, 0, RECT{0, 0, 1, 1}));
  const struct {
    int w, h, inner;
  } steps[] = {{40, 10, 10}, {80, 10, 10}, {40, 20, 20}, {0, 20, 0}};
  for (const auto& k : steps) {
    SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h));
    // Must be read before Make, or the comparison below would compare the new pointer with itself.
    const uint32_t* before = pic.inner.pixels;
    pic.Make(k.w, k.h);
    EXPECT_EQ(pic.GetWidth(), k.w);
    EXPECT_EQ(pic.GetHeight(), k.h);
    EXPECT_EQ(pic.inner.GetWidth(), k.inner);
    EXPECT_EQ(pic.inner.GetHeight(), k.inner);
    // From 40x10 to 80x10 the smaller side stays 10, so the inner picture must keep its buffer
    // although the outer one grows. In the other steps the side changes, so nothing is said about
    // the pointer.
    if (k.w == 80) EXPECT_EQ(pic.inner.pixels, before) << "not remade";
  }
  // The last step left the picture with width 0; making it again shows that it recovers from an
  // empty size.
  pic.Make(60, 30);
  std::vector<uint32_t> target(80 * 40, 0);
  // The view borrows the vector's memory, so target has to stay alive and must not be resized
  // while the view is in use.
  const BitsView view(target.data(), 80, 40, RECT{0, 0, 80, 40});
  ASSERT_TRUE(pic.Apply(view, 10, 5, RECT{0, 0, 60, 30}));
  int inside = 0, outside = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x) {
      // Placed at (10, 5) with size 60x30, the picture covers columns 10 to 69 and rows 5 to 34.
      // One changed pixel beyond that means Apply writes outside its rectangle.
      const bool in = x >= 10 && x < 70 && y >= 5 && y < 35;
      (in ? inside : outside) += target[y * 80 + x] != 0;
    }
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
}

// Kind 0 gives a button that draws nothing, kinds 1 to 3 a picture whose class depends on the
// style, and other kinds a null pointer, which callers must be ready for.
TEST(MakeCaptionButtonPic, ThePictureOfEachKindByStyle) {
  const GraphicsUnits::rgb_color colours[2] = {0x00FF8000, 0x000080FF};
  for (int32_t style : {2, 3}) {
    SCOPED_TRACE(style);
    SetUIStyle(style);
    EXPECT_NE(dynamic_cast<NullButton*>(MakeCaptionButtonPic(0, colours).get()), nullptr);
    for (int32_t kind : {4, 7, -1}) EXPECT_EQ(MakeCaptionButtonPic(kind, colours), nullptr) << kind;
    for (int32_t kind = 1; kind <= 3; ++kind) {
      SCOPED_TRACE(kind);
      // Holds the picture for the whole block: the raw pointers from dynamic_cast below only
      // borrow it.
      const std::shared_ptr<BitmapBits> pic = MakeCaptionButtonPic(kind, colours);
      if (style >= 3) {
        const auto* h = dynamic_cast<HighlightPic*>(pic.get());
        ASSERT_NE(h, nullptr);
        // In this look the kind chooses the colour: kind 2 takes the first and kinds 1 and 3 the
        // second.
        EXPECT_EQ(h->inner.colour, kind == 2 ? colours[0] : colours[1]);
      } else {
        const auto* b = dynamic_cast<DefaultButton*>(pic.get());
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->colour, colours[0]);
        // In this look the colour is the same for each kind and only the opacity differs. Entry 0
        // is filler so that the kind can be the index, as the loop starts at 1.
        constexpr uint8_t kAlphas[4] = {0, 115, 165, 100};
        EXPECT_EQ(b->alpha, kAlphas[kind]);
      }
    }
  }
  // The style is state shared by the whole test program, so it is cleared before other tests draw.
  ClearUIStyleSettings();
}

// Layout is checked as pure numbers over several shapes and margins; only then are pixels compared
// with the box it returns.
TEST(QZWPic, TheBoxKeeps113To90CentredAndTheRestStaysClear) {
  QZWPic pic;
  const struct {
    int w, h;
    double margin, left, top, width, height;
  } cases[] = {
      {100, 100, 0.15, 7.5, (100 - 85 / 1.2555555555555555) / 2, 85, 85 / 1.2555555555555555},
      {300, 100, 0.15, (300 - 85 * 1.2555555555555555) / 2, 7.5, 85 * 1.2555555555555555, 85},
      {100, 200, 0, 0, (200 - 100 / 1.2555555555555555) / 2, 100, 100 / 1.2555555555555555},  // full width
      {400, 100, 0, (400 - 125.55555555555556) / 2, 0, 125.55555555555556, 100},                // full height
      {110, 100, 0, 0, 0, 0, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h));
    pic.margin = k.margin;
    // The margin is a share of the smaller side, split between both edges. For 300x100 and 0.15
    // that leaves a height of 85, a top of 7.5 and a width of 85 * 1.2556 = 106.7, centred at left
    // = 96.6.
    const QZWPic::Box b = pic.Layout(k.w, k.h);
    // Width 0 in the table marks the in-between shape. For 110x100 without margin the box is 100
    // wide and 100 / 1.2556 = 79.6 high, so 5 remains at each side and about 10.2 above and below.
    if (k.width == 0) {
      // Between square and 113 : 90 the box is h wide and touches neither pair of edges.
      EXPECT_NEAR(b.width, k.h, 1e-9);
      EXPECT_GT(b.left, 0);
      EXPECT_GT(b.top, 0);
      continue;
    }
    EXPECT_NEAR(b.left, k.left, 1e-9);
    EXPECT_NEAR(b.top, k.top, 1e-9);
    EXPECT_NEAR(b.width, k.width, 1e-9);
    EXPECT_NEAR(b.height, k.height, 1e-9);
  }
  pic.margin = 0.15;
  pic.Make(300, 100);
  // Fills the buffer with opaque white and makes the picture again at the same size. A pixel that
  // Make fails to clear would stay white and be counted as ink outside the box.
  for (int i = 0; i < 300 * 100; ++i) pic.pixels[i] = 0xFFFFFFFF;
  pic.Make(300, 100);
  const QZWPic::Box b = pic.Layout(300, 100);
  // The box starts at 96.6, so columns 0 to 94 are checked; the spare column leaves room for an
  // antialiased edge.
  EXPECT_EQ(Inked(pic, 0, 0, static_cast<int>(b.left) - 1, 100), 0) << "left of the box";
  EXPECT_EQ(Inked(pic, 0, 0, 300, static_cast<int>(b.top) - 1), 0) << "above the box";
  // Keeps a completely blank picture from passing the two checks for clear space above.
  EXPECT_GT(Inked(pic), 500);
  // The mark's band and arrows, and both lines, are in their colours.
  int first = 0, second = 0;
  // Compares exact values, so only fully covered pixels count; blended edge pixels match neither
  // colour.
  for (int i = 0; i < 300 * 100; ++i) {
    first += pic.pixels[i] == pic.firstColor;
    second += pic.pixels[i] == pic.secondColor;
  }
  EXPECT_GT(first, 100);
  EXPECT_GT(second, 100);
}

// The corners of a closed figure built as one sub-path of straight edges.
std::vector<PointD> Corners(void (*add)(PathBuilder&)) {
  // Only the start of each edge is taken: its end is the start of the next, so a closed outline
  // yields each corner once. If the figure is not exactly one sub-path the result is empty, and
  // the callers' size checks fail before any index is used.
  PathBuilder path;
  add(path);
  std::vector<PointD> out;
  if (path.subpaths.size() != 1) return out;
  for (const auto& e : path.subpaths[0].edges) out.push_back({e.x0, e.y0});
  return out;
}

void ExpectPoint(PointD p, double x, double y) {
  EXPECT_NEAR(p.x, x, 1e-6);
  EXPECT_NEAR(p.y, y, 1e-6);
}

// The half turn about (0.5, 0.5) sends (x, y) to (1 - x, 1 - y). Checking that relation catches a
// mistyped coordinate that a few fixed points would miss.
TEST(QZWPic, TheBandAndTheArrowsKeepTheirPointsAndTurnAboutTheCentre) {
  // The band: ten points from (0, 0) to (1, 1), the first edge along the top, half-turn symmetric.
  const std::vector<PointD> band = Corners(nbui::pictures::AddQZWDiagonalBand);
  ASSERT_EQ(band.size(), 10u);
  ExpectPoint(band[0], 0, 0);
  ExpectPoint(band[1], 0.286764705882353, 0);
  ExpectPoint(band[5], 1, 1);
  int reflex = 0;
  for (size_t i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    // Opposite corners are five places apart: band[1] at (0.287, 0) must have band[6] at (0.713,
    // 1). Five comparisons therefore cover all ten points.
    if (i < 5) ExpectPoint(band[i + 5], 1 - band[i].x, 1 - band[i].y);
    EXPECT_TRUE(band[i].x >= -1e-6 && band[i].x <= 1 + 1e-6 && band[i].y >= -1e-6 && band[i].y <= 1 + 1e-6);
    // A notch turns against the outline's run.
    const PointD a = band[(i + 9) % 10], b = band[i], c = band[(i + 1) % 10];
    // The cross product of the edges into and out of b gives the direction of the turn. The
    // outline starts rightwards along the top with y pointing down, so ordinary corners are
    // positive and notches negative; the small threshold ignores rounding on straight runs.
    reflex += (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) < -1e-9;
  }
  EXPECT_GE(reflex, 2) << "a notch at each end";

  // The lower-left arrow: nine points, the tip at (0, 1), the legs up the left side and along
  // the bottom; the shaft 0.147 wide. The upper-right arrow is its half turn, point by point.
  const std::vector<PointD> lower = Corners(nbui::pictures::AddQZWArrowLowerLeft);
  const std::vector<PointD> upper = Corners(nbui::pictures::AddQZWArrowUpperRight);
  ASSERT_EQ(lower.size(), 9u);
  ASSERT_EQ(upper.size(), 9u);
  ExpectPoint(lower[0], 0, 1);
  ExpectPoint(lower[1], 0, 0.3382352941176471);
  ExpectPoint(lower[8], 0.6617647058823529, 1);
  // For example lower[1] at (0, 0.338) must match upper[1] at (1, 0.662). The order of the points
  // has to agree too, not just the set.
  for (size_t i = 0; i < 9; ++i) ExpectPoint(upper[i], 1 - lower[i].x, 1 - lower[i].y);
  const PointD s0 = lower[3], s1 = lower[4], o = lower[5];
  const double along = std::hypot(s1.x - s0.x, s1.y - s0.y);
  // The distance of o from the line through s0 and s1: the cross product's size is the area of a
  // parallelogram on that side, and dividing by the side's length leaves its height, the shaft's
  // width.
  EXPECT_NEAR(std::fabs((s1.x - s0.x) * (o.y - s0.y) - (s1.y - s0.y) * (o.x - s0.x)) / along, 0.147, 1e-4);
}

TEST(QZWPic, TheFirstLineSitsAtItsGlyphOffsetsAndTheSecondSpansItsRange) {
  // One glyph a styled path; our first-line glyphs start at their own x = 0, so each one's left
  // edge is its translation. Capitals stand on the baseline up to the cap height.
  const double offsets[] = {3.2461, 25.25534, 43.2629, 62.245869, 85.28054, 102.962964, 109.640767, 131.474933};
  const StyledPathList first = nbui::pictures::BuildQZWFirstLine(0xFF165783u);
  ASSERT_EQ(first.paths.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const PathBuilder& g = first.paths[i].path;
    EXPECT_NEAR(g.minX, offsets[i], 1e-4);
    // The baseline is y = 0 and y grows downwards, so the letters reach up into negative values
    // and their lowest point is 0.
    EXPECT_NEAR(g.maxY, 0, 1e-4);
    EXPECT_TRUE(g.minY <= -18.171875 + 1e-4 && g.minY >= -18.40625 - 1e-4) << g.minY;
  }
  const StyledPathList second = nbui::pictures::BuildQZWSecondLine(0xFF939598u);
  ASSERT_EQ(second.paths.size(), 11u);
  // The limits start far outside any glyph, so the first one replaces both. The line's real extent
  // is known only after all eleven are merged, while each glyph is checked against the range on
  // its own.
  double minX = 1e9, maxX = -1e9;
  for (const auto& p : second.paths) {
    minX = std::min(minX, p.path.minX);
    maxX = std::max(maxX, p.path.maxX);
    EXPECT_GE(p.path.minY, 0.57 - 1e-4);
    EXPECT_LE(p.path.maxY, 103.28 + 1e-4);
  }
  EXPECT_NEAR(minX, 0.57, 1e-4);
  EXPECT_NEAR(maxX, 103.28, 1e-4);
}

TEST(QZWPic, MarkLargeGapFirstLineSmallGapSecondLineDownToTheBottom) {
  QZWPic pic;
  for (const auto& [w, h] : {std::pair{600, 500}, std::pair{900, 400}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    pic.Make(w, h);
    const QZWPic::Box b = pic.Layout(w, h);
    const StyledPathList first = nbui::pictures::BuildQZWFirstLine(pic.firstColor);
    const StyledPathList second = nbui::pictures::BuildQZWSecondLine(pic.secondColor);
    // Both text lines are scaled to the full width of the box, so their heights follow from their
    // own proportions: height / width of the content times the box width.
    const double G = first.ContentHeight() / first.ContentWidth() * b.width;
    const double H = second.ContentHeight() / second.ContentWidth() * b.width;
    const double gs = 0.05 * b.height, gl = 0.07 * b.height;
    // The mark gets whatever height remains once both lines and both gaps are taken away. The
    // positions below are therefore counted up from the bottom, and a change to either gap moves
    // the first line and resizes the mark.
    const double I = b.height - G - gl - H - gs, bottom = b.top + b.height;
    // The inked rows form three runs: the mark, the first line, the second line.
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < h; ++y) {
      if (Inked(pic, 0, y, w, y + 1) == 0) continue;
      // A row opens a new run unless the row just above it was inked. Inked rows 10, 11, 12 and 20
      // would give (10, 12) and (20, 20).
      if (runs.empty() || runs.back().second != y - 1) runs.push_back({y, y});
      runs.back().second = y;
    }
    ASSERT_EQ(runs.size(), 3u);
    const double expected[3][2] = {
        {b.top, b.top + I}, {bottom - H - gs - G, bottom - H - gs}, {bottom - H, bottom}};
    for (size_t r = 0; r < 3; ++r) {
      SCOPED_TRACE(r);
      EXPECT_NEAR(runs[r].first, expected[r][0], 2);
      // The run stores its last inked row, while the expected value is the edge below it, hence
      // the + 1.
      EXPECT_NEAR(runs[r].second + 1, expected[r][1], 2);
    }
    // Looser than the checks above, because a gap lies between two measured edges and collects the
    // rounding of both.
    EXPECT_NEAR(runs[1].first - (runs[0].second + 1), gl, 3);
    EXPECT_NEAR(runs[2].first - (runs[1].second + 1), gs, 3);
  }
}

// The cursor picture's handle through a recording maker.
struct MadeCursor {
  int32_t cx = 0, cy = 0, hotX = -1, hotY = -1;
};
// The replacement functions below capture nothing, so they record their calls in these globals;
// SetUp resets the list and the counter for each test.
std::vector<MadeCursor> g_made;
int g_destroyed = 0;
// Only its address is used, as a bitmap handle that is not null.
int g_token = 0;

// Replaces the shared handle maker with one that records calls, so the cursor tests need no system
// handles. The previous maker is kept and put back after each test.
class CursorPicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before SetPictureHandleMaker, or TearDown would restore the recorder itself.
    saved_ = GetPictureHandleMaker();
    g_made.clear();
    g_destroyed = 0;
    PictureHandleMaker m;
    m.wrapPixels = [](uint32_t*, int32_t, int32_t) { return reinterpret_cast<HBITMAP>(&g_token); };
    // The returned handle is the number of cursors made so far, counted after the new entry is
    // added, so the first is 1 and not null. Clearing g_made restarts the numbering.
    m.makeCursor = [](HBITMAP, int32_t cx, int32_t cy, int32_t x, int32_t y) {
      g_made.push_back({cx, cy, x, y});
      return reinterpret_cast<HCURSOR>(static_cast<intptr_t>(g_made.size()));
    };
    m.deleteBitmap = [](HBITMAP) {};
    // A fixed size, so the hot spots expected below do not depend on the machine's cursor
    // settings.
    m.cursorSize = [] { return SIZE{32, 32}; };
    m.destroyCursor = [](HCURSOR) { ++g_destroyed; };
    SetPictureHandleMaker(m);
  }
  void TearDown() override { SetPictureHandleMaker(saved_); }
  PictureHandleMaker saved_;
};

TEST_F(CursorPicTest, MarkSquaresHotSpotsAndAKeptHandle) {
  double origin = 0, side = 0;
  // One origin serves both axes: here the mark spans 6 to 6 + 14 = 20 across and down. With a
  // pointer, as checked last, it moves to the lower right quarter, from 16 to 32.
  CursorPic::MarkSquare(32, 24, false, origin, side);
  EXPECT_DOUBLE_EQ(origin, 6);
  EXPECT_DOUBLE_EQ(side, 14);
  CursorPic::MarkSquare(32, 32, false, origin, side);
  EXPECT_DOUBLE_EQ(origin, 32 - 22.4);
  CursorPic::MarkSquare(32, 32, true, origin, side);
  EXPECT_DOUBLE_EQ(origin, 16);
  EXPECT_DOUBLE_EQ(side, 16);

  const struct {
    int32_t kind;
    bool pointer;
    // The hot spot is the same on both axes: 0 at the pointer's tip, or 32 / 2 = 16, the centre,
    // when the mark stands alone.
    int32_t hotX;
  } cases[] = {{4, true, 0}, {0, false, 16}, {2, true, 0}, {3, false, 16}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.kind * 10 + k.pointer);
    // The count is per case, so entries of the previous cursor must go first.
    g_made.clear();
    {
      // Lives in its own block so that its destructor has run before the count of destroyed
      // cursors is checked.
      CursorPic pic(0xFF204080, k.kind, k.pointer);
      const HCURSOR first = pic.GetCursor();
      ASSERT_NE(first, nullptr);
      // The second call must return the kept handle; otherwise repeated requests would each create
      // another cursor.
      EXPECT_EQ(pic.GetCursor(), first);
      ASSERT_EQ(g_made.size(), 1u) << "made once";
      EXPECT_EQ(g_made[0].cx, 32);
      EXPECT_EQ(g_made[0].hotX, k.hotX);
      EXPECT_EQ(g_made[0].hotY, k.hotX);
      EXPECT_GT(Inked(pic), 20);
      // The pointer's tip is at the hot spot; a mark alone leaves the upper left clear.
      EXPECT_EQ(Inked(pic, 0, 0, 4, 4) > 0, k.pointer);
    }
    // The picture owns its cursor and destroys it once. Zero here would mean a leaked handle, two
    // a double release.
    EXPECT_EQ(g_destroyed, 1);
    g_destroyed = 0;
  }
}

TEST_F(CursorPicTest, UncoveredPixelsAreClearedAlsoInAReusedBuffer) {
  // Kind 4 without a pointer draws nothing at all, so after the second Make any ink is left over
  // from the white fill.
  CursorPic none(0xFF204080, 4, false);
  none.Make(32, 32);
  for (int i = 0; i < 32 * 32; ++i) none.pixels[i] = 0xFFFFFFFF;
  none.Make(32, 32);
  EXPECT_EQ(Inked(none), 0);
  CursorPic mark(0xFF204080, 0, false);
  mark.Make(32, 24);
  for (int i = 0; i < 32 * 24; ++i) mark.pixels[i] = 0xFFFFFFFF;
  mark.Make(32, 24);
  // The mark spans (6, 6) to (20, 20): nothing right of or below it.
  EXPECT_GT(Inked(mark, 6, 6, 20, 20), 0);
  // The mark ends at 20, and checking from column 21 leaves one pixel for a soft edge.
  EXPECT_EQ(Inked(mark, 21, 0, 32, 24), 0);
  EXPECT_EQ(Inked(mark, 0, 21, 32, 24), 0);
}

// Regenerated by running with NB_UPDATE_GOLDENS=1; equal within 2 per channel.
TEST(DecorativePicsGolden, AtSmallAndLargeSizes) {
  const struct {
    const char* name;
    std::shared_ptr<BitmapBits> picture;
    int w, h;
  } cases[] = {
      {"nimbrel_n_16", std::make_shared<NimbrelNPic>(), 16, 16},
      {"nimbrel_n_64x32", std::make_shared<NimbrelNPic>(), 64, 32},
      {"testing_pic_0_64", std::make_shared<TestingPic>(false), 64, 64},
      {"testing_pic_1_64", std::make_shared<TestingPic>(true), 64, 64},
      {"night_filled_32", std::make_shared<NightTradingPic>(0xFFC0C0C0u, 0.3, true), 32, 32},
      {"night_outline_32", std::make_shared<NightTradingPic>(0xFFC0C0C0u, 0.3, false), 32, 32},
      {"cursor_move_pointer_32", std::make_shared<CursorPic>(0xFF204080u, 2, true), 32, 32},
      {"cursor_resize_32x24", std::make_shared<CursorPic>(0xFF204080u, 0, false), 32, 24},
      {"cursor_cross_32", std::make_shared<CursorPic>(0xFF204080u, 3, false), 32, 32},
      {"cursor_pointer_32", std::make_shared<CursorPic>(0xFF204080u, 4, true), 32, 32},
      {"cursor_resize_v_32", std::make_shared<CursorPic>(0xFF204080u, 1, false), 32, 32},
      {"cursor_move_32", std::make_shared<CursorPic>(0xFF204080u, 2, false), 32, 32},
      {"cursor_resize_h_pointer_32", std::make_shared<CursorPic>(0xFF204080u, 0, true), 32, 32},
      {"cursor_resize_v_pointer_32", std::make_shared<CursorPic>(0xFF204080u, 1, true), 32, 32},
      {"qzw_300x100", std::make_shared<QZWPic>(), 300, 100},
  };
  // The table holds pictures of several classes through their common base, so one loop can make
  // and compare them all. The entries are const, but Make changes the picture they point to, not
  // the pointer.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    k.picture->Make(k.w, k.h);
    EXPECT_EQ(CompareWithGolden(k.name, CopyView(k.picture->GetView()), 2), "");
  }
}

}  // namespace decorative_pics_test

namespace logo_pic_test {

using decorative_pics_test::At;
using decorative_pics_test::Inked;

// Sizes are checked on the unscaled figures, then placement is checked separately with a fixed
// ratio of width to height.
TEST(NimbrelLogo, UnionBoxesPlacementAndMargins) {
  const struct {
    bool twoLine, second;
    double w, h;
    size_t figures;
  } boxes[] = {{true, false, 200.51, 43.22, 9}, {true, true, 200.51, 56.15, 15},
               {false, false, 157.96, 34.05, 9}, {false, true, 244.8, 34.05, 15}};
  for (const auto& k : boxes) {
    SCOPED_TRACE(std::to_string(k.twoLine) + std::to_string(k.second));
    // The second word adds 6 figures to the 9 of the main mark. In the two-line design it adds
    // height, 43.22 to 56.15, at the same width; in the one-line design it adds width, 157.96 to
    // 244.8, at the same height.
    const StyledPathList list = BuildNimbrelLogo(k.twoLine, k.second, 0xFF0000FFu, 0xFFFF0000u);
    EXPECT_NEAR(list.ContentWidth(), k.w, 0.01);
    EXPECT_NEAR(list.ContentHeight(), k.h, 0.01);
    ASSERT_EQ(list.paths.size(), k.figures);
    // Second word first (under the word mark in the two-line design), the emblem last, at the left.
    if (k.twoLine && k.second) EXPECT_GT(list.paths.front().path.minY, 39.2);
    EXPECT_LT(list.paths.back().path.minX, 0.01);
  }
  const double a = 200.51 / 56.15;
  const struct {
    int w, h;
    bool all;
    double x, y, width;
  } places[] = {
      {600, 60, false, (600 - (60 - 6) * a) / 2, 3, (60 - 6) * a},     // wide: full height less 5 per cent
      {100, 400, false, 5, (400 - 90 / a) / 2, 90},                    // tall: full width less 5 per cent
      {600, 60, true, (600 - (60 - 18) * a) / 2, 9, (60 - 18) * a},    // all three flags: 15 per cent
      {100, 400, true, 15, (400 - 70 / a) / 2, 70},
  };
  for (const auto& k : places) {
    SCOPED_TRACE(std::to_string(k.w) + "x" + std::to_string(k.h) + (k.all ? " all" : ""));
    // The margin on each edge is 5 per cent of the smaller side, or 15 with all flags set. For
    // 600x60 it is 3, so the logo is 54 high, 54 * 3.571 = 192.8 wide and starts at x = 203.6. For
    // 100x400 it is 5, and the width of 90 gives a height of 25.2 and y = 187.4.
    const LogoPlacement p = PlaceNimbrelLogo(k.w, k.h, a, k.all);
    EXPECT_NEAR(p.x, k.x, 1e-9);
    EXPECT_NEAR(p.y, k.y, 1e-9);
    EXPECT_NEAR(p.width, k.width, 1e-9);
  }
}

TEST(NimbrelLogo, TheFigureTableRunsPathCommandsWithTheirFillSides) {
  std::map<LogoGroup, std::vector<const LogoFigure*>> groups;
  std::set<char> kinds;
  for (const LogoFigure& f : NimbrelLogoFigures()) {
    // Keeps pointers into the table that are read after this loop, so they rely on the table
    // outliving it.
    groups[f.group].push_back(&f);
    ASSERT_FALSE(f.commands.empty());
    EXPECT_EQ(f.commands.front().op, 'M');
    EXPECT_EQ(f.commands.back().op, 'z');
    for (const LogoCommand& c : f.commands) kinds.insert(c.op);
  }
  // An exact set: an operation that is new to the table fails here as well as one that disappears
  // from it.
  EXPECT_EQ(kinds, (std::set<char>{'M', 'L', 'l', 'h', 'c', 's', 'm', 'z'}));
  for (LogoGroup g : {LogoGroup::kSecondWordTwoLine, LogoGroup::kSecondWordOneLine}) {
    // Looking up a missing group creates an empty one, which this size check then reports.
    ASSERT_EQ(groups[g].size(), 6u);
    for (const LogoFigure* f : groups[g]) EXPECT_TRUE(!f->emblem && f->surround == 0);
  }
  for (LogoGroup g : {LogoGroup::kWordMarkTwoLine, LogoGroup::kWordMarkOneLine}) {
    const std::vector<const LogoFigure*>& figures = groups[g];
    ASSERT_EQ(figures.size(), 9u);
    // Of the first seven figures, only the third is filled on the other side; a wrong flag would
    // colour the area around its outline instead of the figure.
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(figures[i]->surround, i == 2 ? 1 : 0) << i;
    // The emblem last: the bar as five points, the wedge as three, each closed, filled on the other side.
    const size_t points[] = {10, 6};
    for (size_t i = 0; i < 2; ++i) {
      const LogoFigure& e = *figures[7 + i];
      EXPECT_TRUE(e.emblem && e.surround == 1);
      ASSERT_EQ(e.commands.size(), 2u);
      // Values are x and y in turn, so 10 make five points and 6 make three. The whole outline
      // sits in the first command, and the second only closes it.
      EXPECT_EQ(e.commands[0].values.size(), points[i]);
    }
  }
}

TEST(NimbrelLogo, BackgroundFrameAndFiguresInTheirColours) {
  constexpr uint32_t kBack = 0xFF000000u, kWord = 0xFFFFFFFFu, kEmblem = 0xFFE7D72Du, kFrame = 0xFF7F93A8u;
  NimbrelLogoPic framed(true, true, true, kBack, kWord, kEmblem, kFrame);
  framed.Make(300, 120);
  EXPECT_EQ(At(framed, 150, 0), kFrame) << "the frame line along the top";
  EXPECT_EQ(At(framed, 0, 60), kFrame);
  // The margin is 0.15 * 120 = 18. The logo is then 264 wide and about 74 high, starting near y =
  // 23, so this pixel lies inside the frame but just above the figures.
  EXPECT_EQ(At(framed, 20, 20), kBack) << "inside the 15 per cent margin";
  int word = 0, emblem = 0;
  for (int i = 0; i < 300 * 120; ++i) {
    // Only exact matches count, so these are fully covered pixels; the limits are low enough to
    // tolerate small changes at the edges.
    word += framed.pixels[i] == kWord;
    emblem += framed.pixels[i] == kEmblem;
  }
  EXPECT_GT(word, 300);
  EXPECT_GT(emblem, 40);
  // A transparent background leaves everything but the figures clear; no size, no pixels.
  NimbrelLogoPic caption(false, true, false, 0, 0xFF20184Bu, kEmblem, kFrame);
  caption.Make(300, 60);
  // Opposite corners are read because a background or a frame would colour both. The frame colour
  // is passed here too, but must have no effect while the frame is off.
  EXPECT_EQ(At(caption, 0, 0), 0u);
  EXPECT_EQ(At(caption, 299, 59), 0u);
  EXPECT_GT(Inked(caption), 300);
  NimbrelLogoPic empty(false, true, false, 0, kWord, kEmblem, kFrame);
  empty.Make(0, 60);
  EXPECT_EQ(empty.pixels, nullptr);
}

TEST(NimbrelLogo, Golden) {
  struct {
    const char* name;
    NimbrelLogoPic picture;
    int w, h;
  } cases[] = {
      {"logo_caption_300x60", {false, true, false, 0, 0xFF20184Bu, 0xFFE7D72Du, 0xFF7F93A8u}, 300, 60},
      {"logo_banner_600x120", {true, true, true, 0xFF000000u, 0xFFFFFFFFu, 0xFFE7D72Du, 0xFF7F93A8u}, 600, 120},
      {"logo_small_140x36", {true, false, false, 0xFF000000u, 0xFFD2D1D7u, 0xFFE7D72Du, 0xFF7F93A8u}, 140, 36},
  };
  // Taken by non-const reference: the table holds the pictures by value, and Make has to change
  // the one that is compared on the next line.
  for (auto& k : cases) {
    SCOPED_TRACE(k.name);
    k.picture.Make(k.w, k.h);
    EXPECT_EQ(CompareWithGolden(k.name, CopyView(k.picture.GetView()), 2), "");
  }
}

}  // namespace logo_pic_test
