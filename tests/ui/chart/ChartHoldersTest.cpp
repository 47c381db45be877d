// The chart's counted holders: layers die on the strand they were made for, whichever thread
// lets go of them last; replacing makers and plain counted parameters.
#include "ui/chart/ChartHolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "runtime/Strand.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "ui/chart/ChartLayout.h"
#include "ui/draw/FillLayer.h"

namespace chartholderstest {

// A fill layer that tells where it died.
struct WatchedLayer : FillLayer {
  WatchedLayer(std::atomic<int>* alive, std::thread::id* diedOn) : FillLayer(0), alive(alive), diedOn(diedOn) {
    ++*alive;
  }
  ~WatchedLayer() override {
    *diedOn = std::this_thread::get_id();
    --*alive;
  }
  std::atomic<int>* alive;
  std::thread::id* diedOn;
};

TEST(ChartHolders, LayersDieOnTheirStrandAndPlainObjectsAtOnce) {
  rt_test::ManualPort port;
  StrandPtr strand = Strand::Create(port.Port());
  port.Drain();
  std::atomic<int> alive{0};
  std::thread::id diedOn;

  // Made for the strand, dropped last on another thread: queued, destroyed when the strand runs.
  NBPtr::local_ptr<FillLayer> holder;
  MakeFillLayer(holder, new WatchedLayer(&alive, &diedOn), strand->Waitless());
  NBPtr::count_block* block = holder.block();
  std::shared_ptr<FillLayer> shared = chartholders::Share(holder);
  holder.reset();
  std::thread([s = std::move(shared)]() mutable { s.reset(); }).join();
  EXPECT_EQ(alive, 1) << "not on the releasing thread";
  EXPECT_EQ(block->BlockCount(), 1) << "the block waits for the strand";
  port.Drain();
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(diedOn, std::this_thread::get_id());

  // Without a queue the layer dies at once where it is let go.
  MakeFillLayer(holder, new WatchedLayer(&alive, &diedOn), {});
  std::thread([&] { holder.reset(); }).join();
  EXPECT_EQ(alive, 0);
  EXPECT_NE(diedOn, std::this_thread::get_id());

  // A copy held across a replacement keeps the old layer; replacing with none releases it.
  MakeFillLayer(holder, new WatchedLayer(&alive, &diedOn), {});
  NBPtr::local_ptr<FillLayer> copy = holder;
  MakeFillLayer(holder, new WatchedLayer(&alive, &diedOn), {});
  EXPECT_EQ(alive, 2);
  copy.reset();
  EXPECT_EQ(alive, 1);
  MakeFillLayer(holder, nullptr, {});
  EXPECT_EQ(alive, 0);
  EXPECT_FALSE(holder);
  EXPECT_EQ(holder.block(), nullptr) << "no block for no object";

  // Plain makers.
  NBPtr::local_ptr<OffDrawParamPaneRange> pane;
  MakeOffDrawParamPaneRange(pane, new OffDrawParamPaneRange);
  EXPECT_EQ(pane.use_count(), 1);
  EXPECT_FALSE(MakeMouseLoc(nullptr));
}

}  // namespace chartholderstest
