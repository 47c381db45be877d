// The chart's counted holders: layers die on the strand they were made for, whichever thread
// lets go of them last; replacing makers.
#include "ui/chart/ChartHolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "runtime/Strand.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "ui/chart/ChartLayers.h"
#include "ui/chart/ChartLayout.h"
#include "ui/chart/MouseInputLayer.h"
#include "ui/draw/DEText.h"
#include "ui/draw/FillLayer.h"

namespace NBPtr = nbrt::NBPtr;

using plat::POINT;
using plat::RECT;

using nbui::draw::DESummary;
using nbui::draw::FillLayer;
using nbrt::Strand;
using nbrt::StrandPtr;
using nbui::chart::LegendEntry;
using nbui::chart::MakeFillLayer;
using nbui::chart::MakeLegendLayer;
using nbui::chart::MakeMouseInputLayer;
using nbui::chart::MouseInputLayer;
using nbui::chart::NBAChartDraw;
using nbui::chart::NullPlotParam;
namespace chartholders = nbui::chart::chartholders;

namespace chartholderstest {

// Counts the watched objects alive and tells on which thread the last one died.
struct Watch {
  std::atomic<int> alive{0};
  std::thread::id diedOn;
};

template <class Base>
struct Watched : Base {
  template <class... Args>
  explicit Watched(Watch& watch, Args&&... args) : Base(std::forward<Args>(args)...), watch(watch) {
    ++watch.alive;
  }
  ~Watched() override {
    watch.diedOn = std::this_thread::get_id();
    --watch.alive;
  }
  Watch& watch;
};

TEST(ChartHolders, LayersDieOnTheirStrandAndPlainObjectsAtOnce) {
  rt_test::ManualPort port;
  StrandPtr strand = Strand::Create(port.Port());
  port.Drain();
  Watch w;

  // Made for the strand, dropped last on another thread: queued, destroyed when the strand runs.
  NBPtr::local_ptr<FillLayer> holder;
  MakeFillLayer(holder, new Watched<FillLayer>(w, 0), strand->Waitless());
  NBPtr::count_block* block = holder.block();
  std::shared_ptr<FillLayer> shared = chartholders::Share(holder);
  holder.reset();
  std::thread([s = std::move(shared)]() mutable { s.reset(); }).join();
  EXPECT_EQ(w.alive, 1) << "not on the releasing thread";
  EXPECT_EQ(block->BlockCount(), 1) << "the block waits for the strand";
  port.Drain();
  EXPECT_EQ(w.alive, 0);
  EXPECT_EQ(w.diedOn, std::this_thread::get_id());

  // Without a queue the layer dies at once where it is let go.
  MakeFillLayer(holder, new Watched<FillLayer>(w, 0), {});
  std::thread([&] { holder.reset(); }).join();
  EXPECT_EQ(w.alive, 0);
  EXPECT_NE(w.diedOn, std::this_thread::get_id());

  // A copy held across a replacement keeps the old layer; replacing with none releases it.
  MakeFillLayer(holder, new Watched<FillLayer>(w, 0), {});
  NBPtr::local_ptr<FillLayer> copy = holder;
  MakeFillLayer(holder, new Watched<FillLayer>(w, 0), {});
  EXPECT_EQ(w.alive, 2);
  copy.reset();
  EXPECT_EQ(w.alive, 1);
  MakeFillLayer(holder, nullptr, {});
  EXPECT_EQ(w.alive, 0);
  EXPECT_FALSE(holder);
  EXPECT_EQ(holder.block(), nullptr) << "no block for no object";
}

// Every replacing maker: none makes no block, an object replaces the old one (released at once
// when nothing else holds it), none again releases it.
template <class T, class Make>
void CheckReplacing(const char* name, Make make, T* (*fresh)() = [] { return new T{}; }) {
  SCOPED_TRACE(name);
  NBPtr::local_ptr<T> holder;
  make(holder, static_cast<T*>(nullptr));
  EXPECT_FALSE(holder);
  EXPECT_EQ(holder.block(), nullptr);
  make(holder, fresh());
  ASSERT_TRUE(holder);
  NBPtr::local_ptr<T> weak = NBPtr::make_weak(holder);
  make(holder, fresh());
  EXPECT_FALSE(NBPtr::local_ptr<T>(weak)) << "the replaced object is released";
  weak = NBPtr::make_weak(holder);
  make(holder, static_cast<T*>(nullptr));
  EXPECT_FALSE(holder);
  EXPECT_FALSE(NBPtr::local_ptr<T>(weak)) << "replacing with none releases the old object";
}

TEST(ChartHolders, ReplacingMakersTakeNoneAndReleaseWhatTheyReplace) {
  CheckReplacing<FillLayer>(
      "fill", [](auto& h, auto* o) { MakeFillLayer(h, o, {}); }, [] { return new FillLayer(0); });
  EXPECT_FALSE(MakeMouseInputLayer(nullptr, {}));
  EXPECT_FALSE(MakeLegendLayer(nullptr, {}));
}

// The mouse layer holds itself while open: the chart's references can all go; closing lets go of
// the self reference and the layer dies on the strand.
TEST(ChartHolders, TheMouseLayerLivesUntilClosedThenDiesOnItsStrand) {
  rt_test::ManualPort port;
  StrandPtr strand = Strand::Create(port.Port());
  NBAChartDraw host(nullptr, strand);
  port.Drain();
  Watch w;

  NBPtr::local_ptr<MouseInputLayer> made =
      MakeMouseInputLayer(new Watched<MouseInputLayer>(w, host, [] { return nullptr; }, [] {}), strand->Waitless());
  EXPECT_EQ(made.use_count(), 2) << "the returned pointer and the layer's own";
  std::shared_ptr<MouseInputLayer> shared = chartholders::Share(made);
  MouseInputLayer* layer = made.get();
  made.reset();
  std::thread([s = std::move(shared)]() mutable { s.reset(); }).join();
  port.Drain();
  EXPECT_EQ(w.alive, 1) << "still open";

  std::thread([layer] { layer->Close(); }).join();
  EXPECT_EQ(w.alive, 1);
  port.Drain();
  EXPECT_EQ(w.alive, 0);
  EXPECT_EQ(w.diedOn, std::this_thread::get_id());

  // Closed while the chart still holds it: it goes with the chart's last reference.
  made = MakeMouseInputLayer(new Watched<MouseInputLayer>(w, host, [] { return nullptr; }, [] {}), {});
  made->Close();
  made->Close();
  EXPECT_EQ(made.use_count(), 1);
  made.reset();
  EXPECT_EQ(w.alive, 0);
}

// A legend line copies whole; a move leaves the source without its caption and series.
TEST(ChartHolders, ALegendEntryCopiesAndMoves) {
  LegendEntry entry{{DESummary("1.5", POINT{}, nullptr, 0, 0, 0, 0)},
                    DESummary("SMA 20", POINT{}, nullptr, 0, 0, 0, 0),
                    nullptr,
                    nullptr};
  entry.param = std::make_shared<NullPlotParam>("x");
  LegendEntry copy = entry;
  EXPECT_EQ(copy.title.text, "SMA 20");
  EXPECT_EQ(copy.values.at(0).text, "1.5");
  EXPECT_EQ(entry.param.use_count(), 2);
  LegendEntry moved = std::move(entry);
  EXPECT_EQ(moved.title.text, "SMA 20");
  EXPECT_TRUE(entry.title.text.empty());
  EXPECT_FALSE(entry.param);
  EXPECT_EQ(moved.param.use_count(), 2);
}

}  // namespace chartholderstest
