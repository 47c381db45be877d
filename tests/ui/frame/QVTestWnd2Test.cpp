/*
 * Checks the helpers that format the test window's texts and compute its mouse angles and cell
 * sizes, and the renderer that draws its gallery of pictures. The helper tests call free functions
 * and a small ring directly, with tables or short sequences of input. The gallery tests share a
 * fixture in which work posted to the drawing strand waits until the test drains its port, so the
 * test decides when a posted change takes effect. Layout and style tests set the picture layer
 * directly and read its cells back. Pointer moves and the painted image go through the renderer
 * and need a drain before their result is read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "../draw/PngFile.h"
#include "runtime/DpiPoints.h"
#include "ui/draw/DEODBitmap.h"
#include "ui/frame/base/PlaceholderPic.h"
#include "ui/pictures/DecorativePics.h"
#include "ui/pictures/NightTradingPic.h"
#include "ui/pictures/NimbrelLogoPic.h"
#include "ui/pictures/QZWPic.h"
#include "ui/pictures/RankPics.h"
#include "ui/controls/QuestionMarkPic.h"
#include "ui/controls/FormStyle.h"
#include "ui/draw/Canvas.h"
#include "runtime/TimeZoneInfo.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/FixedServiceWindow.h"
#include "ui/draw/WindowServiceHost.h"
#include "ui/frame/main/QVTestWnd2OffDraw.h"
#include "ui/frame/main/QVTestWnd2Texts.h"

using nbui::frame::ElapsedNumberFormat;
using nbui::frame::FormatElapsedNanos;
using nbui::frame::GalleryCellSize;
using nbui::frame::IntervalRing;
using nbui::frame::MouseAnglesFor;
using nbui::frame::PlaceholderPic;
using nbui::frame::QVTestWnd2OffDraw;
using nbui::frame::TickTimeText;

using plat::POINT;
using plat::RECT;
using nbui::draw::DEODBitmap;
using nbui::controls::ResolveColor;

using nbrt::Strand;
using nbrt::StrandPtr;

using nbrt::DaysFromCivil;
using nbrt::UtcTimeZone;
using nbrt::kTicksPerDay;

namespace {

constexpr double kPi = std::numbers::pi;

// Stands in for the window behind the renderer. Repaint requests do nothing, because the tests
// read the layers or call Paint themselves. The client stays 800 by 600 whatever rectangle a test
// hands to the layer or the renderer.
class GalleryHost : public nbui::draw::WindowService {
 public:
  explicit GalleryHost(const StrandPtr& s) : WindowService(&window, nullptr, s->Queue()) {}
  // Static, so it does not depend on the host's construction order: the constructor passes its
  // address to the base class, which is built before any ordinary member would be.
  static inline nbtest::FixedServiceWindow window{0x20, 800, 600};
  void Invalidate(POINT, POINT) override {}
  RECT GetClientRect() override { return RECT{0, 0, 800, 600}; }
};

// A renderer on a drawing strand the test drains by hand, its layers set up.
class GalleryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt_test::AttachMain();
    drawPort = std::make_unique<rt_test::ManualPort>();
    windowPort = std::make_unique<rt_test::ManualPort>();
    drawStrand = Strand::Create(drawPort->Port());
    windowStrand = Strand::Create(windowPort->Port());
    host = std::make_unique<GalleryHost>(windowStrand);
    renderer = std::make_unique<QVTestWnd2OffDraw>(host.get(), windowStrand, drawStrand);
    // PostDraw only queues the call. The layers exist once the drain below has run it, so the
    // picture layer is fetched after that.
    renderer->PostDraw([this] { renderer->SetupLayers(); });
    drawPort->Drain();
    pic = renderer->GetPicLayer();
  }
  void TearDown() override {
    // The order matters: the layer and the renderer go first, then the drain runs what is still
    // queued on the drawing strand, and the host goes last because the renderer was given a raw
    // pointer to it.
    pic.reset();
    renderer.reset();
    drawPort->Drain();
    host.reset();
  }
  // Each call makes a new object, so two calls with the same background give styles that are equal
  // in value but not in address.
  static std::shared_ptr<const QVTestWnd2OffDraw::StyleParam> Style(uint32_t background = 0) {
    auto p = std::make_shared<QVTestWnd2OffDraw::StyleParam>();
    p->uiStyle = 1;
    p->style.chart.background = background;
    return p;
  }
  static std::shared_ptr<const RECT> Rect(RECT r) { return std::make_shared<const RECT>(r); }

  // Members are destroyed in reverse order, so the strands go before the ports they were created
  // from, and the renderer goes before its host.
  std::unique_ptr<rt_test::ManualPort> drawPort, windowPort;
  StrandPtr drawStrand, windowStrand;
  std::unique_ptr<GalleryHost> host;
  std::unique_ptr<QVTestWnd2OffDraw> renderer;
  std::shared_ptr<QVTestWnd2OffDraw::PicLayer> pic;
};

}  // namespace

// The unit changes only above a limit, not at it: 1000000 ns is still 1000 microseconds, and one
// nanosecond more gives milliseconds. With the format's flag set, padding zeros stay, as in 2.50.
TEST(TestWindowTexts, FormatElapsedNanosPicksTheUnitByMagnitude) {
  struct Case {
    int64_t nanos;
    ElapsedNumberFormat format;
    const char* text;
  } const cases[] = {
      {1500, {}, "1.5 microseconds"},
      {1000000, {}, "1000 microseconds"},
      {1000001, {6, false}, "1.000001 milliseconds"},
      {1000000000, {}, "1000 milliseconds"},
      {2000000001, {}, "2 seconds"},
      {2500000000, {2, true}, "2.50 seconds"},
      {-3000, {}, "-3 microseconds"},
  };
  for (const Case& c : cases) {
    std::string out = "t=";
    // The result counts only the characters appended, not the whole string: for 1500 ns it is 16,
    // while the string with its prefix holds 18.
    EXPECT_EQ(FormatElapsedNanos(out, c.nanos, c.format), std::string(c.text).size()) << c.text;
    EXPECT_EQ(out, std::string("t=") + c.text);
  }
}

// A tick is 100 ns, so 71234 ticks are 7.1234 ms and show as 007. The last tick of the day has
// 999.9999 ms; rounding up would carry it into the next day.
TEST(TestWindowTexts, TickTextHasLeadingZerosAndTruncatedMilliseconds) {
  const int64_t day = DaysFromCivil(2026, 3, 2) * kTicksPerDay;
  const int64_t at = day + ((9 * 60 + 5) * 60 + 3) * 10000000LL + 71234;  // 09:05:03.0071234
  EXPECT_EQ(TickTimeText(at, UtcTimeZone()), "09:05:03.007");
  EXPECT_EQ(TickTimeText(day + kTicksPerDay - 1, UtcTimeZone()), "23:59:59.999");
}

TEST(TestWindowTexts, IntervalRingShowsTheLargestOfTheLastFifty) {
  IntervalRing ring;
  std::vector<std::optional<int64_t>> shown;
  // Record gives a value only when the shown maximum changes: 50 and 70 each raise it, and the two
  // later 50s leave it at 70.
  for (int64_t ms : {50, 70, 50, 50}) shown.push_back(ring.Record(ms));
  EXPECT_EQ(shown, (std::vector<std::optional<int64_t>>{50, 70, std::nullopt, std::nullopt}));
  // The 70 sits in the second slot: it stays shown through 49 more intervals and leaves with the 50th.
  for (int i = 0; i < 47; ++i) EXPECT_EQ(ring.Record(50), std::nullopt) << i;
  // This is the 52nd record. The 51st wrapped round to the first slot, and this one overwrites the
  // 70 in the second, so the maximum falls to 50 and is reported.
  EXPECT_EQ(ring.Record(50), std::optional<int64_t>(50));
  EXPECT_EQ(ring.Shown(), 50);
  IntervalRing negative;  // slots not yet written count as 0
  EXPECT_EQ(negative.Record(-5), std::nullopt);
}

// Across the width the angle runs from -pi to pi, and down the height from pi to -pi. At x 150 of
// 200 it is -pi + 2 * pi * 150 / 200, which is pi / 2.
TEST(TestWindowTexts, MouseAnglesAtEdgesAndCentreLines) {
  const RECT client{0, 0, 200, 100};
  struct Case {
    POINT p;
    bool some;
    double vertical, horizontal;
  } const cases[] = {
      {{0, 50}, false, 0, 0},            // on the left edge
      {{100, 0}, false, 0, 0},           // on the top edge
      {{200, 50}, false, 0, 0},          // outside on the right
      {{100, 50}, true, 0, 0},           // centre lines give exactly 0
      {{1, 1}, true, kPi - 2 * kPi / 100, -kPi + 2 * kPi / 200},
      {{150, 99}, true, -kPi + 2 * kPi / 100, kPi / 2},
  };
  for (const Case& c : cases) {
    const auto a = MouseAnglesFor(client, c.p);
    // This must be an ASSERT: it ends the test before an empty result could be dereferenced below.
    ASSERT_EQ(a.has_value(), c.some) << c.p.x << "," << c.p.y;
    if (!a) continue;
    EXPECT_DOUBLE_EQ(a->vertical, c.vertical);
    EXPECT_DOUBLE_EQ(a->horizontal, c.horizontal);
  }
  EXPECT_FALSE(MouseAnglesFor(RECT{0, 0, 0, 10}, POINT{1, 1}));
}

// The cases fit (height - 150) / 5 held between 12 and 1000: 215 gives 65 / 5 = 13, and 1000 gives
// 850 / 5 = 170.
TEST(TestWindowTexts, GalleryCellSizeFloorAndCap) {
  struct Case {
    int32_t height, side;
  } const cases[] = {{0, 12}, {210, 12}, {215, 13}, {1000, 170}, {100000, 1000}};
  for (const Case& c : cases) EXPECT_EQ(GalleryCellSize(c.height), c.side) << c.height;
}

TEST_F(GalleryTest, StyleBuildsSixtySevenCellsInColumnsOfFive) {
  pic->SetClientRect(Rect({0, 0, 800, 600}));
  pic->SetStyle(Style());
  ASSERT_EQ(pic->cells.size(), 67u);
  // Five cells of 90 with four gaps of 10, starting at 110, end exactly at 600, the client's
  // height.
  const int32_t s = GalleryCellSize(600);  // 90
  const RECT first = pic->cells[0].back()->Rect(), sixth = pic->cells[5].back()->Rect();
  EXPECT_EQ(first.left, 10);
  EXPECT_EQ(first.top, 110);
  EXPECT_EQ(first.right - first.left, s);
  // Cell 5 opens the second column, one cell and one gap to the right: 10 + 90 + 10 = 110.
  EXPECT_EQ(sixth.left, 10 + s + 10);
  EXPECT_EQ(sixth.top, first.top);
  EXPECT_EQ(pic->cells[1].back()->Rect().top, 110 + s + 10);
  EXPECT_EQ(pic->cells[15].back(), pic->grayBoxElement);
  // Every element of a cell shares its square.
  EXPECT_EQ(pic->cells[0].front()->Rect().left, first.left);
  // The logo's width scales with the cell side in whole numbers: 200 * 90 / 57 gives 315.
  EXPECT_EQ(pic->logoElement->Rect().right - pic->logoElement->Rect().left, 200 * s / 57);
}

TEST_F(GalleryTest, EqualStyleRebuildsNothingAndSameHeightRelaysNothing) {
  pic->SetClientRect(Rect({0, 0, 800, 600}));
  pic->SetStyle(Style());
  const auto element = pic->cells[20].back();
  pic->SetStyle(Style());
  EXPECT_EQ(pic->cells[20].back(), element);
  // A changed background alone makes the style unequal, and the cells are then built anew.
  pic->SetStyle(Style(0x102030));
  EXPECT_NE(pic->cells[20].back(), element);

  const auto moved = pic->cells[3].back();
  // The element is moved by hand to a place no layout would give it, so its position tells whether
  // a layout has run since.
  moved->Place(RECT{1, 1, 2, 2});
  pic->SetClientRect(Rect({40, 0, 300, 600}));  // same height: no new layout
  EXPECT_EQ(moved->Rect().left, 1);
  pic->SetClientRect(Rect({0, 0, 800, 700}));
  EXPECT_EQ(moved->Rect().left, 10);
}

TEST_F(GalleryTest, TheControlsDrawTheSignsOtherMissingPicturesAreNamedPlaceholders) {
  // A cell's last element carries its picture. The cast to DEODBitmap is unchecked, so this suits
  // only cells that end in one. The pointers taken from the result last only as long as the cell
  // keeps its picture.
  const auto pictureOf = [](const QVTestWnd2OffDraw::PicLayer::Cell& cell) {
    return static_cast<DEODBitmap&>(*cell.back()).picture;
  };
  pic->SetClientRect(Rect({0, 0, 800, 600}));
  pic->SetStyle(Style());
  // The controls' signs from the first style on.
  const auto* first = dynamic_cast<nbui::controls::ExclamationMarkPic*>(pictureOf(pic->cells[8]).get());
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->triangle);

  // A different background forces a rebuild, so the checks below see newly made pictures, and the
  // pointer taken from the first build must not be used any more.
  pic->SetStyle(Style(0x010203));
  ASSERT_EQ(pic->cells.size(), 67u);
  const auto* warning = dynamic_cast<nbui::controls::ExclamationMarkPic*>(pictureOf(pic->cells[8]).get());
  ASSERT_NE(warning, nullptr);
  EXPECT_TRUE(warning->triangle);
  EXPECT_EQ(warning->colour, ResolveColor(0x100000A));
  EXPECT_EQ(warning->fill, ResolveColor(0x100000F));
  const auto* notice = dynamic_cast<nbui::controls::ExclamationMarkPic*>(pictureOf(pic->cells[9]).get());
  ASSERT_NE(notice, nullptr);
  EXPECT_FALSE(notice->triangle);
  EXPECT_FALSE(notice->fill.has_value());
  EXPECT_NE(dynamic_cast<nbui::controls::QuestionMarkPic*>(pictureOf(pic->cells[10]).get()), nullptr);
  const auto* rank = dynamic_cast<nbui::pictures::RankDailyPic*>(pictureOf(pic->cells[12]).get());
  ASSERT_NE(rank, nullptr);
  EXPECT_EQ(rank->fraction, 0.6);
  EXPECT_NE(dynamic_cast<nbui::pictures::NimbrelNPic*>(pictureOf(pic->cells[45]).get()), nullptr);
  const auto* testing = dynamic_cast<nbui::pictures::TestingPic*>(pictureOf(pic->cells[61]).get());
  ASSERT_NE(testing, nullptr);
  EXPECT_FALSE(testing->variant);
  // The overnight marks take the style's theme colour 0x1000007 and the factor 0.4.
  for (size_t i : {63u, 64u}) {
    const auto* moon = dynamic_cast<nbui::pictures::NightTradingPic*>(pictureOf(pic->cells[i]).get());
    ASSERT_NE(moon, nullptr) << i;
    EXPECT_EQ(moon->filled, i == 63u);
    EXPECT_EQ(moon->factor, 0.4);
    // The top byte of the style's colour is masked off before the conversion, so the comparison
    // rests on the low 24 bits.
    EXPECT_EQ(moon->colour, nbui::draw::GraphicsUnits::ToArgb(Style(0x010203)->style.GetColor(0x1000007) & 0xFFFFFF));
  }
  EXPECT_NE(dynamic_cast<nbui::pictures::QZWPic*>(pictureOf(pic->cells[46]).get()), nullptr);
  // Every picture of the gallery is drawn: no named stand-in is left, the logo included.
  for (size_t i = 0; i < pic->cells.size(); ++i)
    EXPECT_EQ(dynamic_cast<PlaceholderPic*>(pictureOf(pic->cells[i]).get()), nullptr) << i;
  EXPECT_NE(dynamic_cast<nbui::pictures::NimbrelLogoPic*>(pic->logoElement->picture.get()), nullptr);
}

// The rectangle alone creates no cells; they and the logo wait for the first style.
TEST_F(GalleryTest, NoStyleYetPlacesNothing) {
  pic->SetClientRect(Rect({0, 0, 800, 600}));
  EXPECT_TRUE(pic->cells.empty());
  EXPECT_EQ(pic->logoElement, nullptr);
}

TEST_F(GalleryTest, PointerMovesWhileAnUpdateIsPendingAreDropped) {
  pic->SetClientRect(Rect({0, 0, 800, 600}));
  pic->SetStyle(Style());
  const auto move = [&](double v, double h) {
    renderer->SignalMouseMove(std::make_shared<const QVTestWnd2OffDraw::MouseParam>(
        QVTestWnd2OffDraw::MouseParam{v, h}));
  };
  move(0.5, -0.5);
  move(1.0, 1.0);  // dropped: the first is still pending
  drawPort->Drain();
  ASSERT_NE(pic->mouse, nullptr);
  EXPECT_EQ(pic->mouse->vertical, 0.5);
  nbui::pictures::GrayBoxPic turned;
  // The expected rotation comes from a separate picture turned by the same method, so the two can
  // be compared exactly.
  turned.SetRotation(0.5, -0.5);
  EXPECT_EQ(pic->grayBoxPicture->rotation, turned.rotation);
  move(1.0, 1.0);  // applied: posted again after the first was applied
  drawPort->Drain();
  turned.SetRotation(1.0, 1.0);
  EXPECT_EQ(pic->grayBoxPicture->rotation, turned.rotation);
  // The mark must be back at zero after the drain, or later moves would be dropped as well.
  EXPECT_EQ(pic->mousePending.load(), 0);
}

TEST_F(GalleryTest, PaintedGalleryGolden) {
  const RECT client{0, 0, 400, 300};
  renderer->SetClientRect(client);
  // The lambda holds the local rectangle by reference, which works because the drain on the next
  // line runs it while the rectangle still exists.
  renderer->PostDraw([&] { renderer->ApplyDisplay(Style(0x202020), Rect(client)); });
  drawPort->Drain();
  nbui::draw::Canvas canvas(client);
  // Filling first gives a known value to pixels that Paint may leave untouched, so the comparison
  // does not depend on old buffer contents.
  canvas.GetView().FillRect(client, 0);
  renderer->Paint(canvas);
  EXPECT_EQ(renderer->GetBGLayer()->colour, 0x202020u);
  EXPECT_EQ(CompareWithGolden("test_window_gallery", CopyView(canvas.GetView()), 1), "");
}
