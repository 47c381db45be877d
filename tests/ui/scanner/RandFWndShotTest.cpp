// The older risers and fallers window through the Qt backend with a pinned font, against a
// golden image (NB_UPDATE_GOLDENS=1 rewrites it): numbered lines of risers, fallers and most
// actives with their headings, dividers, inside cells and a highlighted riser.
#include <gtest/gtest.h>

#include "tests/support/FreshDrawServices.h"
#include "tests/support/NeedsFacility.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

// The runtime's headers before Qt's, whose keyword macros ("slots") would rewrite them.
#include "Business/quotes/RandFMessages.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/GuiApplication.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/PictureCompare.h"
#include "tests/ui/draw/PngFile.h"
#include "ui/controls/NBScrollBar.h"
#include "ui/frame/groups/Layout.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/scanner/QVRandFWnd.h"

#include "tests/support/PinnedShotFixture.h"
#include "tests/support/QtWindowShot.h"
#include "tests/support/TestWindowContext.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::Layout;
using nbui::frame::QVWnd;
using nbui::frame::SetRandFWndCreator;

using plat::CRect;
using plat::RECT;
using plat::SB_PAGERIGHT;
namespace RandFMessages = nbquotes::RandFMessages;
using nbui::scanner::InstallRandFWnd;
using nbui::scanner::QVRandFWnd;

namespace {

using RandFShotHost = nbtest::HostFrameWnd;

// Each test starts from these settings and a registered window creator. The creator is set through
// a free function rather than held by the fixture, so TearDown has to clear it or it would outlast
// the test.
struct RandFShot : nbtest::PinnedShotFixture {
  void SetUp() override {
    PinnedShotFixture::SetUp();
    // A skip inside the base SetUp returns only from that function, so it has to be tested again
    // here before going on.
    if (Skipped()) return;
    auto& s = config.Settings();
    s.RNFUseFont.value = "Arial,12,B,N,N,0";
    // The maximum both filters entries and sizes the columns: with 100 the inside cell is measured
    // for "100.99 x 100.99". The prices below all stay under it, so none is dropped for being too
    // dear.
    s.RANDF_MaxPrice.value = 100;
    s.RANDF_StocksHilite.value = {"HOT"};
    s.RNFColumnDividers.value = true;
    InstallRandFWnd();
  }
  void TearDown() override {
    SetRandFWndCreator(nullptr);
    PinnedShotFixture::TearDown();
  }
};

// Slots 0 and 1 hold the percent and net change, 6 and 7 the two sides of the inside: a bid of
// 11.20 gives "11.20 x 11.22". Percent is passed positive for fallers too, as the window negates
// it: 5.27 shows as -5.3.
RandFMessages::RnFEntry Mover(const std::string& symbol, double percent, double net, double bid) {
  RandFMessages::RnFEntry e;
  e.symbol = symbol;
  e.price[0] = percent;
  e.price[1] = net;
  e.price[6] = bid;
  e.price[7] = bid + 0.02;
  e.count = 50'000;
  e.market = "NYSE";
  return e;
}

}  // namespace

TEST_F(RandFShot, NumberedLinesOfRisersFallersAndMostActives) {
  RandFShotHost host;
  ASSERT_TRUE(host.CWnd::CreateEx(0, "H", "", WS_POPUP, CRect(0, 0, 760, 150), nullptr, 0));
  std::shared_ptr<Layout> layout = CreateLayoutForType("Risers and Fallers", &config);
  ASSERT_TRUE(layout);
  layout->rect = RECT{0, 0, 760, 150};
  layout->parentWindow = &host;
  // The creator hands over a raw pointer, which made owns from here; w only borrows it.
  std::unique_ptr<QVWnd> made(layout->creator(nbtest::TestContext()));
  auto* w = dynamic_cast<QVRandFWnd*>(made.get());
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->Create(layout));
  RandFMessages::MsgRspRnF movers;
  // Three risers against two fallers leave the faller cells of the third line empty.
  movers.listA = {Mover("HOT", 12.5, 1.25, 11.20), Mover("ABC", 4.2, 0.84, 20.80), Mover("XYZ", 1.1, 0.05, 4.61)};
  movers.listB = {Mover("DN", 5.27, -2.10, 37.75), Mover("LOW", 3.0, -0.30, 9.70)};
  // Handing the reply straight to the window fills the lines without a server.
  w->HandleMessage(&movers);
  RandFMessages::MsgRspMostActiveStock actives;
  // Volumes show in thousands with one decimal, so 1,234,567 reads 1,234.6.
  for (const auto& [symbol, volume, price] :
       {std::tuple{"SPYX", int64_t{12'345'678}, 47.125}, std::tuple{"QQQX", int64_t{1'234'567}, 40.5},
        std::tuple{"HOT", int64_t{999'000}, 11.21}}) {
    RandFMessages::StockActiveEntry a;
    a.symbol = symbol;
    a.volume = volume;
    a.price = price;
    a.market = "ARCA";
    actives.entries.push_back(a);
  }
  w->HandleMessage(&actives);
  host.ShowWindow(SW_SHOW);
  ASSERT_TRUE(rt_test::PumpUntil([&] { return w->IsWindowVisible(); }));
  const PngImage shot = nbtest::GrabWindowShot(host);
  // Written before the comparison, so the picture is there to look at when the golden does not
  // match.
  if (const char* dir = std::getenv("NB_SHOT_DIR")) WritePng(std::string(dir) + "/randf_window.png", shot);
  // An empty result means a match; EXPECT lets the scrolled picture be checked even after a
  // mismatch here.
  EXPECT_EQ(CompareWithGolden("randf_window", shot, nbtest::kWindowShotTolerance), "");

  // Narrower than its columns: the horizontal bar along the bottom, a page scrolled.
  host.MoveWindow(0, 0, 420, 150, TRUE);
  w->MoveWindow(0, 0, 420, 150, TRUE);
  ASSERT_TRUE(rt_test::PumpUntil([&] { return w->HorizontalBarShown(); }));
  // SendMessage returns after the scroll is handled, so the offset can be read at once.
  w->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0), reinterpret_cast<LPARAM>(w->HorizontalBar()->GetSafeHwnd()));
  // The offset is zero at the first pixel and goes negative as the columns move left.
  ASSERT_LT(w->HorizontalOffset(), 0);
  const PngImage scrolled = nbtest::GrabWindowShot(host);
  if (const char* dir = std::getenv("NB_SHOT_DIR")) WritePng(std::string(dir) + "/randf_window_scrolled.png", scrolled);
  EXPECT_EQ(CompareWithGolden("randf_window_scrolled", scrolled, nbtest::kWindowShotTolerance), "");
  // The window goes while its parent host still exists, and only then is its object freed, leaving
  // w dangling.
  w->DestroyWindow();
  made.reset();
}
