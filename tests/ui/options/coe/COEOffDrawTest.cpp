// The complex order diagram's renderer on a strand the test drives by hand: unchanged
// updates post nothing, the static diagram is redrawn only after a change or a resize, the
// marker keeps the last non-zero price, and pointer moves to the same point make no frame.
#include "ui/options/coe/COEOffDraw.h"

#include <gtest/gtest.h>

#include <memory>

#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/FixedServiceWindow.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/FixedAdvanceTextRenderer.h"
#include "ui/draw/WindowServiceHost.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using plat::POINT;
using plat::RECT;

using nbrt::Strand;
using nbrt::StrandPtr;
using nbui::options::COEOffDraw;
using nbui::options::MakeCOEOffDraw;
using nbui::options::OffDrawParamDestRect;
using nbui::options::PLVisualParams;

using nbrt::SetScreenDpiProvider;

using nboptions::OptionProfitLoss;

namespace {

// Stands in for the window that the renderer draws to. It counts Invalidate calls instead of
// painting, and the fixture's Frame() reads that count to tell whether a drain produced a frame.
class TestHost : public nbui::draw::WindowService {
 public:
  // The base constructor takes the address of `window` before any non-static member of this class
  // exists, so `window` is a static member, shared by the hosts of all tests.
  explicit TestHost(const StrandPtr& windowStrand) : WindowService(&window, nullptr, windowStrand->Queue()) {}
  static inline nbtest::FixedServiceWindow window{0x10, 400, 300};
  int invalidations = 0;
  void Invalidate(POINT, POINT) override { ++invalidations; }
  RECT GetClientRect() override { return RECT{0, 0, 400, 300}; }
};

// Each call builds a new object with equal contents, so a test can pass the same position under a
// different pointer. The leg quantities 100, -200 and 100 sum to zero.
OptionProfitLoss Butterfly() {
  OptionProfitLoss p;
  p.legs = {{'C', 95, 100}, {'C', 100, -200}, {'C', 105, 100}};
  p.cost = 150;
  p.price = 100;
  return p;
}

// Two strands run on two manual ports. Drawing work runs only when a test drains `port`, so a test
// can look at the posted job count before the work runs and at the chart after it.
class COEOffDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt_test::AttachMain();
    // A fixed 96 DPI and a fixed-advance text renderer keep the layout independent of the
    // machine's screen and fonts.
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    nbui::draw::TextRenderer::SetFactory(
        [] { return std::make_unique<nbui::draw::FixedAdvanceTextRenderer>(); });
    port = std::make_unique<rt_test::ManualPort>();
    windowPort = std::make_unique<rt_test::ManualPort>();
    strand = Strand::Create(port->Port());
    windowStrand = Strand::Create(windowPort->Port());
    host = std::make_unique<TestHost>(windowStrand);
    renderer = MakeCOEOffDraw(host.get(), windowStrand, strand);
    renderer->SetClientRect(RECT{0, 0, 400, 300});
    // Runs whatever the construction and the first client rectangle queued, so that a test's first
    // Frame() reports only the test's own updates.
    port->Drain();
    params = Params(400, 200);
  }
  void TearDown() override {
    // The renderer goes first because it was given a raw pointer to the host. The drain then runs
    // jobs still queued while the host is alive, and the ports outlive the strands created on
    // them.
    renderer.reset();
    port->Drain();
    host.reset();
    strand.reset();
    windowStrand.reset();
    port.reset();
    windowPort.reset();
  }
  // Returns a new object on every call, so two calls with the same size differ by pointer but not
  // by value.
  static std::shared_ptr<const PLVisualParams> Params(int w, int h) {
    auto p = std::make_shared<PLVisualParams>();
    p->width = w;
    p->height = h;
    p->backColor = 0x102030;
    return p;
  }
  // Takes a height, not a bottom edge: Band(100, 400, 200) is the rectangle 0, 100, 400, 300.
  static std::shared_ptr<const OffDrawParamDestRect> Band(int top, int w, int h) {
    return std::make_shared<const OffDrawParamDestRect>(OffDrawParamDestRect{0, top, w, top + h});
  }
  // Runs the strand until it is idle; answers whether a frame was drawn.
  bool Frame() {
    // Compares counts, so several invalidations in one drain still answer as one frame.
    const int before = host->invalidations;
    port->Drain();
    return host->invalidations != before;
  }
  uint32_t Painted(int x, int y) {
    nbui::draw::Canvas dc(RECT{0, 0, 400, 300});
    // Cleared to 0 first, so a nonzero pixel read back must come from Paint.
    dc.GetView().FillRect(RECT{0, 0, 400, 300}, 0);
    renderer->Paint(dc);
    return dc.GetView().At(x, y);
  }

  std::unique_ptr<rt_test::ManualPort> port, windowPort;
  StrandPtr strand, windowStrand;
  std::unique_ptr<TestHost> host;
  std::shared_ptr<COEOffDraw> renderer;
  std::shared_ptr<const PLVisualParams> params;
  std::shared_ptr<const OptionProfitLoss> data = std::make_shared<const OptionProfitLoss>(Butterfly());
};

TEST_F(COEOffDrawTest, EqualValuesAndAMovedBandPostNothingAndLeaveTheStaticDiagram) {
  renderer->UpdateDiagData(Band(100, 400, 200), params, data, 100);
  EXPECT_TRUE(Frame());
  EXPECT_EQ(renderer->StaticRedraws(), 1);
  EXPECT_EQ(renderer->StaticLayer()->y, 100);
  // Equal copies, and the band moved without changing its size.
  renderer->UpdateDiagData(Band(100, 400, 200), Params(400, 200), std::make_shared<const OptionProfitLoss>(Butterfly()),
                           100);
  renderer->UpdateDiagData(Band(60, 400, 200), params, data, 100);
  // Three updates were made and only the first posted a job. This is checked before draining, so
  // it counts posts, not frames.
  EXPECT_EQ(renderer->PostedJobs(), 1);
  EXPECT_FALSE(Frame());
  // Still 100, not 60: a move without a size change does not reach the static layer.
  EXPECT_EQ(renderer->StaticLayer()->y, 100);
  // The background layer takes the style's colour; the diagram is painted from the tiles.
  EXPECT_EQ(renderer->Background()->colour, COLORREF{0x102030});
  // The point lies two pixels inside the band's top left corner at (0, 100). The mask leaves alpha
  // out of the comparison.
  EXPECT_EQ(Painted(2, 102) & 0xFFFFFFu, GraphicsUnits::ToArgb(0x102030) & 0xFFFFFFu);
}

TEST_F(COEOffDrawTest, TheStaticDiagramIsRedrawnOnlyAfterAChangeOrAResize) {
  struct Step {
    const char* what;
    std::shared_ptr<const OffDrawParamDestRect> band;
    std::shared_ptr<const PLVisualParams> params;
    std::shared_ptr<const OptionProfitLoss> data;
    double price;
    // The running total since the renderer was made, not the redraws of this step. The steps
    // therefore depend on their order, each one differing from the state the previous one left.
    int redraws;
  };
  auto other = std::make_shared<OptionProfitLoss>(Butterfly());
  other->cost = 120;
  const Step steps[] = {
      {"first", Band(100, 400, 200), params, data, 100, 1},
      {"price only", Band(100, 400, 200), params, data, 101, 1},
      {"resize", Band(100, 400, 180), Params(400, 180), data, 101, 2},
      {"taller band, same params", Band(100, 400, 190), Params(400, 180), data, 101, 3},
      {"new cost", Band(100, 400, 190), Params(400, 180), other, 101, 4},
      {"new colour", Band(100, 400, 190),
       [] {
         auto p = std::make_shared<PLVisualParams>(*Params(400, 180));
         p->curveColor = 0x123456;
         return std::shared_ptr<const PLVisualParams>(p);
       }(),
       other, 101, 5},
  };
  for (const Step& s : steps) {
    renderer->UpdateDiagData(s.band, s.params, s.data, s.price);
    EXPECT_TRUE(Frame()) << s.what;
    EXPECT_EQ(renderer->StaticRedraws(), s.redraws) << s.what;
  }
  // A pointer move draws a frame, but not the static diagram.
  renderer->UpdateMouse({200, 50});
  EXPECT_TRUE(Frame());
  EXPECT_EQ(renderer->StaticRedraws(), 5);
}

TEST_F(COEOffDrawTest, TheMarkerStartsAtZeroThenKeepsTheLastNonZeroPrice) {
  // Pairs of the price sent and the marker expected. The third sends 0 and still expects 98.5 from
  // the second.
  const std::pair<double, double> steps[] = {{0, 0}, {98.5, 98.5}, {0, 98.5}, {102, 102}};
  for (const auto& [price, marker] : steps) {
    renderer->UpdateDiagData(Band(100, 400, 200), params, data, price);
    Frame();
    EXPECT_TRUE(renderer->Chart().markerPriceSet) << price;
    EXPECT_EQ(renderer->Chart().markerPrice, marker) << price;
  }
  // At price 0 the marker stands left of the plot: no marker labels.
  auto fresh = MakeCOEOffDraw(host.get(), windowStrand, strand);
  // A new renderer is needed here, since the fixture's one already holds 102 and would keep it at
  // price 0.
  fresh->UpdateDiagData(Band(100, 400, 200), params, data, 0);
  port->Drain();
  EXPECT_FALSE(fresh->Chart().markerPriceLabel.Present());
  EXPECT_FALSE(fresh->Chart().markerLevelLabel.Present());
  fresh->UpdateDiagData(Band(100, 400, 200), params, data, 101.5);
  port->Drain();
  EXPECT_TRUE(fresh->Chart().markerPriceLabel.Present() || fresh->Chart().markerLevelLabel.Present());
}

TEST_F(COEOffDrawTest, SamePointMovesMakeNoFrameAndLeavingClearsTheHover) {
  renderer->UpdateDiagData(Band(100, 400, 200), params, data, 100);
  Frame();
  renderer->UpdateMouse({150, 80});
  EXPECT_TRUE(Frame());
  EXPECT_TRUE(renderer->Chart().hoverActive);
  // Taken after the hover's frame, as the baseline for both checks below: the repeated point adds
  // no job, and the two ClearMouse calls add one between them.
  const int jobs = renderer->PostedJobs();
  renderer->UpdateMouse({150, 80});
  EXPECT_EQ(renderer->PostedJobs(), jobs);
  EXPECT_FALSE(Frame());
  renderer->ClearMouse();
  renderer->ClearMouse();  // only once while not hovering
  EXPECT_EQ(renderer->PostedJobs(), jobs + 1);
  EXPECT_TRUE(Frame());
  EXPECT_FALSE(renderer->Chart().hoverActive);
  EXPECT_TRUE(renderer->Chart().hoverPriceLabels.empty());
  EXPECT_TRUE(renderer->Chart().readoutLines.empty());
  // The same point again after leaving is a new hover.
  renderer->UpdateMouse({150, 80});
  EXPECT_TRUE(Frame());
  EXPECT_TRUE(renderer->Chart().hoverActive);
}

}  // namespace
