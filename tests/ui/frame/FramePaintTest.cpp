/*
 * Checks the frame painting code from the choice of a border set, through the pictures built for
 * it, to the painted pixels, the region to blit and the shape a window receives. Results are
 * compared with literal sizes and sample pixels, and in two tests with golden images. The UI
 * style, the caption colours and the DPI provider are shared by the tests, so the fixture sets
 * style and colours before each one and drops the provider and style settings after it. Sizes
 * depend on the DPI, so a test that expects numbers must set it before it asks for a width,
 * picture or region.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../draw/PngFile.h"
#include "platform/gui/DC.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "platform/gui/Wnd.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/UIStyle.h"
#include "ui/pictures/WindowBorderPic.h"
#include "ui/frame/base/CaptionColors.h"
#include "ui/frame/main/DetachedFramePaint.h"
#include "ui/frame/main/FrameShape.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
namespace PrimMath = nbui::draw::PrimMath;
using nbui::frame::BorderColoursOf;
namespace BorderPictures = nbui::frame::BorderPictures;
using nbui::frame::BorderSet;
using nbui::frame::BorderSetColours;
using nbui::frame::BorderSlices;
using nbui::frame::BorderSlicesOf;
using nbui::frame::CaptionColorSlots;
using nbui::frame::CaptionColors;
using nbui::frame::CaptionPaintState;
using nbui::frame::ChooseBorderSet;
using nbui::frame::FrameBorderWidth;
using nbui::frame::FrameScale;
namespace FrameShape = nbui::frame::FrameShape;
using nbui::frame::IsThinSet;
using nbui::frame::PaintCaption;
using nbui::frame::PaintFrameBorder;

using plat::CWnd;
using plat::RECT;
using nbui::draw::BitsView;
using nbui::draw::ClearUIStyleSettings;
using nbui::draw::SetUIStyle;
using nbrt::SetScreenDpiProvider;

using PrimMath::intervals::range_region;

namespace {

// Distinct, fixed colours for every colour id.
COLORREF PaintTheme(COLORREF id) { return ((id & 0xFF) * 0x9E3779B1u >> 8) & 0xFFFFFF; }

class FramePaintTest : public ::testing::Test {
 protected:
  // The colours are reloaded as well as the style because tests below replace both, and TearDown
  // does not put the caption colours back. The style given to Reload matches the one just set.
  void SetUp() override {
    SetUIStyle(1);
    CaptionColors::Reload(PaintTheme, 1);
  }
  void TearDown() override {
    SetScreenDpiProvider(nullptr);
    ClearUIStyleSettings();
  }
  // The lambda captures dpi by value because the provider is called long after this function has
  // returned.
  static void SetDpi(int dpi) {
    SetScreenDpiProvider([dpi] { return std::pair<int, int>{dpi, dpi}; });
  }
};

// The host area of a frame as the frame lays it out: inside the border, below the caption.
RECT HostOf(RECT R, bool thin, bool captioned) {
  // Both measures follow the current DPI, so SetDpi has to come first. At 96 DPI a thick,
  // captioned frame of 120 by 80 has B = 4 and C = 12, which gives the host {4, 16, 116, 76}.
  const int32_t B = FrameBorderWidth(thin), C = captioned ? FrameScale(12) : 0;
  return RECT{R.left + B, R.top + B + C, R.right - B, R.bottom - B};
}

}  // namespace

TEST_F(FramePaintTest, BorderSetByStyleActivationAndTint) {
  const CaptionColorSlots& s = CaptionColors::Slots();
  struct Case {
    bool thin, active;
    int32_t tint;
    BorderSet set;
    BorderSetColours colours;
  } const cases[] = {
      {true, false, 1, BorderSet::A, {0.15, s.tint1Base, s.tint1Partner, s.tint1Light, s.tint1Dark}},
      {false, false, 0, BorderSet::B, {0.15, s.thickBase, s.frameBackground, s.thickLight, s.thickDark}},
      {false, false, 2, BorderSet::B, {0.15, s.thickBase, s.frameBackground, s.thickLight, s.thickDark}},
      {true, true, 1, BorderSet::C, {0.6, s.tint1Base, s.tint1Partner, s.tint1Light, s.tint1Dark}},
      {true, true, 2, BorderSet::D, {0.6, s.tint2Base, s.tint2Partner, s.tint2Light, s.tint2Dark}},
      {true, true, 0, BorderSet::E, {0.6, s.neutralBase, s.neutralPartner, s.neutralLight, s.neutralDark}},
      {true, true, 7, BorderSet::E, {0.6, s.neutralBase, s.neutralPartner, s.neutralLight, s.neutralDark}},
      {true, false, 2, BorderSet::F, {0.15, s.tint2Base, s.tint2Partner, s.tint2Light, s.tint2Dark}},
      {true, false, 0, BorderSet::G, {0.15, s.neutralBase, s.neutralPartner, s.neutralLight, s.neutralDark}},
      {false, true, 1, BorderSet::H, {0.6, s.thickBase, s.frameBackground, s.thickLight, s.thickDark}},
  };
  for (const Case& c : cases) {
    const BorderSet set = ChooseBorderSet(c.thin, c.active, c.tint);
    EXPECT_EQ(set, c.set) << c.thin << c.active << c.tint;
    EXPECT_EQ(BorderColoursOf(set, s), c.colours) << static_cast<int>(c.set);
    EXPECT_EQ(IsThinSet(set), c.thin);
  }
}

TEST_F(FramePaintTest, BorderPicturesFollowTheDpiAndAColourReload) {
  struct Case {
    int dpi;
    BorderSet set;
    int32_t width, height;
  } const cases[] = {
      {96, BorderSet::B, 9, 69},    // B = 4: 2B + 1 by 64 + B + 1
      {96, BorderSet::A, 5, 67},    // B = 2
      {144, BorderSet::H, 13, 103}, // B = 6, scale(64) = 96
  };
  for (const Case& c : cases) {
    // The DPI changes between calls to Get, so a picture kept from 96 DPI must not be returned at
    // 144. The expected caption height is 12 scaled: 96 / 8 = 12 and 144 / 8 = 18.
    SetDpi(c.dpi);
    const auto& p = BorderPictures::Get(c.set, true);
    EXPECT_EQ(p.width, c.width) << c.dpi;
    EXPECT_EQ(p.height, c.height) << c.dpi;
    EXPECT_DOUBLE_EQ(p.captionHeight, c.dpi / 8.0);
    EXPECT_DOUBLE_EQ(BorderPictures::Get(c.set, false).captionHeight, 0);
  }
  // The loop leaves 144 DPI behind; both reads below need the same DPI so that only the colours
  // differ.
  SetDpi(96);
  const uint32_t before = BorderPictures::Get(BorderSet::B, false).GetView().At(0, 20);
  // The XOR flips all 24 colour bits, so each id gets a different colour than before. The second
  // Get must then deliver a repainted picture; one kept from before the reload would still hold
  // the old pixel.
  CaptionColors::Reload([](COLORREF id) { return PaintTheme(id) ^ 0x00FFFFFF; }, 1);
  EXPECT_NE(BorderPictures::Get(BorderSet::B, false).GetView().At(0, 20), before);
}

TEST_F(FramePaintTest, WindowRegionByFrameSizeAndState) {
  SetDpi(96);
  struct Case {
    const char* name;
    RECT R;
    bool flat, thin;
    RECT bounds;
  } const cases[] = {
      {"narrower than 2B", {0, 0, 7, 40}, false, false, {0, 0, 7, 40}},
      {"lower than 2B", {0, 0, 40, 3}, false, true, {0, 0, 40, 3}},
      {"maximised flat cuts the margins", {0, 0, 300, 200}, true, false, {8, 8, 292, 192}},
      {"normal", {0, 0, 300, 200}, false, false, {0, 0, 300, 200}},
      {"thin", {0, 0, 300, 200}, false, true, {0, 0, 300, 200}},
  };
  for (const Case& c : cases) {
    // At 96 DPI a thick frame has 2B = 8 and a thin one 2B = 4, so a width of 7 and a height of 3
    // fall below the limit and still keep their full bounds. The flat case loses 8 on each side:
    // 300 - 8 = 292 and 200 - 8 = 192.
    const range_region r = FrameShape::WindowRegion(c.R, c.flat, c.thin);
    const RECT b = r.Bounds();
    EXPECT_TRUE(b.left == c.bounds.left && b.top == c.bounds.top && b.right == c.bounds.right &&
                b.bottom == c.bounds.bottom)
        << c.name;
    // Bounds alone would also match a hollow region, so the centre is tested too.
    EXPECT_TRUE(r.Contains((c.bounds.left + c.bounds.right) / 2, (c.bounds.top + c.bounds.bottom) / 2)) << c.name;
  }
  // Each style's corners come from its own picture: a corner pixel is in the region exactly
  // when that picture's pixel is opaque.
  for (const bool thin : {false, true}) {
    const auto& pic = BorderPictures::Get(thin ? BorderSet::A : BorderSet::B, false);
    const range_region r = FrameShape::WindowRegion(RECT{0, 0, 300, 200}, false, thin);
    EXPECT_EQ(r.Contains(0, 0), pic.GetView().At(0, 0) != 0) << thin;
    // Right and bottom are exclusive, so (299, 199) is the last pixel of a 300 by 200 frame and
    // corresponds to the last pixel of the picture.
    EXPECT_EQ(r.Contains(299, 199), pic.GetView().At(pic.width - 1, pic.height - 1) != 0) << thin;
    // The corner cut must stay within the border, or it would reach into the host area.
    EXPECT_TRUE(FrameShape::CornerTopLeft(thin).Bounds().right <= FrameBorderWidth(thin));
  }
}

TEST_F(FramePaintTest, BorderPicturesGolden) {
  SetDpi(96);
  // The eight captioned pictures side by side, then the eight without the caption band.
  constexpr int32_t kCell = 10, kHeight = 69;
  // A cell is 10 wide and the widest picture at 96 DPI is 2 * 4 + 1 = 9, so neighbours never
  // touch; 69 is the tallest, 64 + 4 + 1. Shorter and narrower pictures leave zero pixels around
  // them, which are part of the golden image.
  std::vector<uint32_t> px(16 * kCell * kHeight, 0);
  const BitsView out(px.data(), 16 * kCell, kHeight, RECT{0, 0, 16 * kCell, kHeight});
  for (int i = 0; i < 16; ++i) {
    // The cast relies on the eight sets having the values 0 to 7. Cell 10, for example, shows set
    // 2 without its caption band.
    const auto& p = BorderPictures::Get(static_cast<BorderSet>(i % 8), i < 8);
    out.CopyFrom(i * kCell, 0, p.GetView(), RECT{0, 0, p.width, p.height});
  }
  EXPECT_EQ(CompareWithGolden("frame_border_pictures", CopyView(out), 1), "");
}

TEST_F(FramePaintTest, FrameWithoutTitleGolden) {
  struct Case {
    int dpi;
    bool active, thin;
    const char* golden;
  } const cases[] = {
      {96, true, false, "frame_untitled_96"},
      {144, true, false, "frame_untitled_144"},
      {96, false, true, "frame_untitled_thin_96"},
  };
  for (const Case& c : cases) {
    SetDpi(c.dpi);
    // Multiplying before dividing keeps the integer result exact: 200 * 144 / 96 = 300 and 120 *
    // 144 / 96 = 180.
    const RECT R{0, 0, 200 * c.dpi / 96, 120 * c.dpi / 96};
    CaptionPaintState st;
    st.window = R;
    st.host = HostOf(R, c.thin, true);
    st.active = c.active;
    st.thin = c.thin;
    st.hasHosted = true;
    st.hostedRect = st.host;
    st.hostedBackground = 0x203040;
    st.buttonsLeft = st.host.right - FrameScale(60);
    nbui::draw::Canvas canvas(R);
    // The canvas is cleared first so that the golden image does not depend on what a new canvas
    // contains.
    canvas.GetView().FillRect(R, 0);
    PaintCaption(canvas, st);
    EXPECT_EQ(CompareWithGolden(c.golden, CopyView(canvas.GetView()), 1), "") << c.golden;
    // The hosted window's rectangle is never blitted over; the border is.
    EXPECT_FALSE(canvas.Region().Contains(st.host.left + 5, st.host.top + 5)) << c.golden;
    EXPECT_TRUE(canvas.Region().Contains(0, R.bottom / 2)) << c.golden;
    // One pixel above the host lies in the caption, so the caption has to be in the blit region
    // along with the border.
    EXPECT_TRUE(canvas.Region().Contains(R.right / 2, st.host.top - 1)) << c.golden;
  }
}

TEST_F(FramePaintTest, WithoutAHostedWindowOnlyTheBorderIsBlitted) {
  SetDpi(96);
  const RECT R{0, 0, 120, 80};
  CaptionPaintState st;
  st.window = R;
  st.host = HostOf(R, false, true);
  nbui::draw::Canvas canvas(R);
  PaintCaption(canvas, st);
  // The host is {4, 16, 116, 76}, so (60, 40) lies inside it. The pixel is opaque black on the
  // canvas yet absent from the region: canvas content and what gets blitted are separate things.
  EXPECT_EQ(canvas.GetView().At(60, 40), 0xFF000000u);
  EXPECT_FALSE(canvas.Region().Contains(60, 40));
  EXPECT_EQ(canvas.Region().Bounds().right, 120);
}

TEST_F(FramePaintTest, InnerLinesOnlyBelowUIStyleThree) {
  SetDpi(96);
  const RECT R{0, 0, 100, 100};
  const int32_t B = FrameBorderWidth(false);
  const BorderSlices s = BorderSlicesOf(BorderSet::H, 0);
  const int32_t leftLine = s.left.rect.right - s.left.rect.left - 1;  // column of the left inner line
  for (const int32_t style : {1, 3}) {
    SetUIStyle(style);
    // Style and colours are switched together, and the line colour is read from the slots only
    // after this reload.
    CaptionColors::Reload(PaintTheme, style);
    std::vector<uint32_t> px(100 * 100, 0);
    const BitsView view(px.data(), 100, 100, R);
    const range_region painted = PaintFrameBorder(BorderSet::H, view, R, R, false, 0, B);
    const uint32_t lineColour = GraphicsUnits::ToArgb(CaptionColors::Slots().innerLineA);
    // The comparison works both ways: the line must be there for style 1 and must be missing for
    // style 3. The column belongs to the painted region in either case.
    EXPECT_EQ(view.At(leftLine, 50) == lineColour, style < 3) << style;
    EXPECT_TRUE(painted.Contains(leftLine, 50));
    EXPECT_FALSE(painted.Contains(50, 50));
  }
}

TEST_F(FramePaintTest, MaximisedFlatPaintsOnlyTheCaptionStripInsideTheMargins) {
  SetDpi(96);
  const RECT R{0, 0, 100, 100};
  const int32_t B = FrameBorderWidth(false), C = FrameScale(12);
  std::vector<uint32_t> px(100 * 100, 0);
  const BitsView view(px.data(), 100, 100, R);
  // The fourth argument limits painting to the rows above 15, which is where the expected bottom
  // comes from. The other three edges come from the margins of 8: left 8, top 8 and right 100 - 8
  // = 92.
  const range_region painted = PaintFrameBorder(BorderSet::H, view, R, RECT{0, 0, 100, 15}, true, C, B);
  const RECT b = painted.Bounds();
  EXPECT_TRUE(b.left == 8 && b.top == 8 && b.right == 92 && b.bottom == 15);  // the strip, clipped
  EXPECT_EQ(view.At(5, 10), 0u);
  EXPECT_EQ(view.At(50, 50), 0u);
  EXPECT_NE(view.At(50, 10), 0u);
}

TEST_F(FramePaintTest, WindowShapeReachesTheWindowAsTheRegionsCells) {
  SetDpi(96);
  plat::InstallDeviceContextHooks();
  plat::WindowLayerFakeBackend fake;
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 200}, nullptr, 0));
  struct Case {
    RECT R;
    bool flat, thin;
  } const cases[] = {{{0, 0, 300, 200}, false, false}, {{0, 0, 300, 200}, true, false}, {{0, 0, 5, 200}, false, true}};
  for (const Case& c : cases) {
    // The same window takes all three shapes in turn, so each mask has to replace the last one.
    // The window itself stays 300 by 200, which shows that the shape follows the rectangle passed
    // in. Width 5 is 2B + 1 for a thin frame, just past the limit of 4.
    FrameShape::UpdateWindowShape(frame, c.R, c.flat, c.thin);
    const auto* peer = plat::WindowLayerFakeBackend::PeerOf(frame);
    ASSERT_TRUE(peer->hasMask);
    const range_region want = FrameShape::WindowRegion(c.R, c.flat, c.thin);
    // Turning the mask's rectangles back into bands allows a comparison band by band with the
    // wanted region.
    const range_region got = range_region::FromRects(peer->mask);
    // This has to be an ASSERT, since the loop indexes want.bands by the size of got.bands.
    ASSERT_EQ(got.bands.size(), want.bands.size());
    for (size_t i = 0; i < got.bands.size(); ++i) {
      EXPECT_EQ(got.bands[i].top, want.bands[i].top);
      EXPECT_EQ(got.bands[i].bottom, want.bands[i].bottom);
      EXPECT_EQ(got.bands[i].spans, want.bands[i].spans);
    }
  }
  frame.DestroyWindow();
}
