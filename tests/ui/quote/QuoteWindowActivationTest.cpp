// A montage's look follows the active quote window, not its frame's activation: moving the
// activation between its frame and another repaints none of it, and a paint after the move
// draws the same pixels as one before it.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/support/QueuePump.h"
#include "tests/ui/quote/QuoteWindowInFrame.h"
#include "ui/draw/Canvas.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/main/LayoutKinds.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/main/QVDetachedFrame.h"
#include "ui/quote/QVQuoteWnd.h"

using nbui::frame::CreateQuoteLayout;
using nbui::frame::DetachedFrameArgs;
using nbui::frame::Layout;
using nbui::frame::LayoutWatchlistStandIn;
using nbui::frame::QVDetachedFrame;

using plat::RECT;
using nbui::quote::QVQuoteWnd;
namespace {

class QuoteWindowActivationTest : public nbtest::QuoteWindowInFrame {
 protected:
  QVDetachedFrame* Open(std::shared_ptr<Layout> layout, int x) {
    DetachedFrameArgs args;
    args.x = x;
    args.y = 200;
    args.width = 260;
    args.height = 320;
    return frame->CreateDetachedFrame(layout, frame->CurrentPage(), args);
  }
  // Calls the content painter on a canvas of the client area's size and reads it back row by row,
  // so two results are equal only when every pixel agrees in the same order.
  static std::vector<uint32_t> Painted(QVQuoteWnd& w) {
    RECT client{};
    w.CWnd::GetClientRect(&client);
    nbui::draw::Canvas canvas(client);
    w.PaintContent(canvas);
    std::vector<uint32_t> pixels;
    for (int y = client.top; y < client.bottom; ++y)
      for (int x = client.left; x < client.right; ++x) pixels.push_back(canvas.GetView().At(x, y));
    return pixels;
  }
};

TEST_F(QuoteWindowActivationTest, MovingTheFramesActivationRepaintsNoneOfTheMontage) {
  auto other = std::make_shared<LayoutWatchlistStandIn>();
  other->windowTypeName = "Watchlist3";
  QVDetachedFrame* montageFrame = Open(CreateQuoteLayout(true, frame->UserConfig().Get()), 20);
  QVDetachedFrame* otherFrame = Open(other, 400);
  ASSERT_NE(montageFrame, nullptr);
  ASSERT_NE(otherFrame, nullptr);
  auto* montage = dynamic_cast<QVQuoteWnd*>(montageFrame->Hosted());
  ASSERT_NE(montage, nullptr);
  montageFrame->ShowWindow(SW_SHOW);
  otherFrame->ShowWindow(SW_SHOW);
  ASSERT_TRUE(montage->IsWindowVisible());
  // Each way once first: the active quote window settles.
  montageFrame->SetActiveWindow();
  otherFrame->SetActiveWindow();
  nbtest::PumpPending();

  for (const bool gaining : {true, false}) {
    SCOPED_TRACE(gaining ? "the montage's frame gains the activation" : "the montage's frame loses it");
    QVQuoteWnd* activeQuote = QVQuoteWnd::ActiveQuoteWindow();
    // Rendered before the counter is set to zero, so nothing the rendering might invalidate is
    // counted against the move.
    const std::vector<uint32_t> before = Painted(*montage);
    plat::WindowLayerFakeBackend::Peer* peer = plat::WindowLayerFakeBackend::PeerOf(*montage);
    ASSERT_NE(peer, nullptr);
    peer->invalidations = 0;
    (gaining ? montageFrame : otherFrame)->SetActiveWindow();
    nbtest::PumpPending();
    // The move must have taken place and left the active quote window alone; without both, a count
    // of zero below would say nothing about activation.
    ASSERT_EQ(montageFrame->Impl().active, gaining);
    ASSERT_EQ(QVQuoteWnd::ActiveQuoteWindow(), activeQuote);
    EXPECT_EQ(peer->invalidations, 0) << "the montage was invalidated by its frame's activation";
    EXPECT_TRUE(Painted(*montage) == before) << "the montage draws differently after the activation moved";
  }
  // Both frames are closed through the main frame while it still exists, and the pump runs what
  // closing posted before TearDown destroys it.
  frame->CloseFrameOnPage(otherFrame, frame->CurrentPage(), nullptr);
  frame->CloseFrameOnPage(montageFrame, frame->CurrentPage(), nullptr);
  nbtest::PumpPending();
}

}  // namespace
