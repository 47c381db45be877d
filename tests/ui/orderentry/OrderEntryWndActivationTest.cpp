// The ticket looks the same whether its frame is active or not: moving the activation between
// its frame and another repaints none of it, and a paint after the move draws the same pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "tests/ui/orderentry/OrderEntryWndTestSupport.h"
#include "ui/draw/Canvas.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "tests/support/TestWindowContext.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::DetachedFrameArgs;
using nbui::frame::IWindowManager;
using nbui::frame::Layout;
using nbui::frame::LayoutWatchlistStandIn;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVDetachedFrame;
using nbui::frame::StandInWindowManager;

using plat::RECT;
namespace {

using nbui::orderentry::AsOrderEntryWnd;
using oewtest::TicketFixture;

// Opens a ticket and a watchlist in two detached frames, passes the activation from one to the
// other and back, and checks the ticket's invalidation count and pixels around each move. The
// fixture installs its own window manager for each test, and Painted renders the ticket off
// screen, so pixels can be compared without waiting for a real paint.
class TicketActivationTest : public TicketFixture {
 protected:
  StandInWindowManager manager{nbtest::StandInHosts()};
  TicketActivationTest() { nbtest::UseWindowManager(&manager); }
  ~TicketActivationTest() override {
    // Frames close and pending work drains while the manager is still installed; only then is the
    // pointer to this member cleared, before the member itself is destroyed.
    manager.CloseAll();
    nbtest::PumpPending();
    nbtest::UseWindowManager(nullptr);
  }
  QVDetachedFrame* OpenFrame(std::shared_ptr<Layout> layout, int x) {
    DetachedFrameArgs args;
    args.x = x;
    args.y = 100;
    args.width = 420;
    args.height = 300;
    return manager.CreateDetachedFrame(std::move(layout), 0, args);
  }
  // What the window's paint puts in its client area.
  static std::vector<uint32_t> Painted(QVBaseWnd& w) {
    RECT client{};
    w.CWnd::GetClientRect(&client);
    nbui::draw::Canvas canvas(client);
    w.PaintBackground(canvas.GetView(), client);
    w.PaintContent(canvas);
    w.ForEachElement(canvas);
    std::vector<uint32_t> pixels;
    // Right and bottom are exclusive, so the vector holds width times height pixels, row by row.
    for (int y = client.top; y < client.bottom; ++y)
      for (int x = client.left; x < client.right; ++x) pixels.push_back(canvas.GetView().At(x, y));
    return pixels;
  }
};

TEST_F(TicketActivationTest, MovingTheFramesActivationRepaintsNoneOfTheTicket) {
  auto other = std::make_shared<LayoutWatchlistStandIn>();
  other->windowTypeName = "Watchlist3";
  QVDetachedFrame* ticketFrame = OpenFrame(CreateLayoutForType("Order Entry 4", &config), 20);
  // The first frame spans x 20 to 440, so starting at 500 keeps the two from overlapping.
  QVDetachedFrame* otherFrame = OpenFrame(other, 500);
  ASSERT_NE(ticketFrame, nullptr);
  ASSERT_NE(otherFrame, nullptr);
  QVBaseWnd* ticket = ticketFrame->Hosted();
  ASSERT_NE(AsOrderEntryWnd(ticket), nullptr);
  // The watchlist's frame starts active, so the first pass is a real gain and the second a real
  // loss.
  otherFrame->SetActiveWindow();
  fake.Pump();
  nbtest::PumpPending();

  for (const bool gaining : {true, false}) {
    SCOPED_TRACE(gaining ? "the ticket's frame gains the activation" : "the ticket's frame loses it");
    const std::vector<uint32_t> before = Painted(*ticket);
    plat::WindowLayerFakeBackend::Peer* peer = plat::WindowLayerFakeBackend::PeerOf(*ticket);
    ASSERT_NE(peer, nullptr);
    // Reset after the reference paint, so the count covers the activation alone.
    peer->invalidations = 0;
    (gaining ? ticketFrame : otherFrame)->SetActiveWindow();
    // Without this, an activation that never moved would pass the zero check below.
    ASSERT_EQ(ticketFrame->Impl().active, gaining);
    EXPECT_EQ(peer->invalidations, 0) << "the ticket was invalidated by its frame's activation";
    fake.Pump();
    nbtest::PumpPending();
    // Painted after both pumps, so changes made by queued work show up too.
    EXPECT_TRUE(Painted(*ticket) == before) << "the ticket draws differently after the activation moved";
  }
}

}  // namespace
