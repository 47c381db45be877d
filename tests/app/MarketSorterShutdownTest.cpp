// The program's end: the windows go before the application, and a scanner window's sort
// object, let go on the market sorter's strand, still reaches the sorter there as it goes.
// The application is done with what is queued on that strand before the sorter goes.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "AppTestSupport.h"
#include "Business/Application.h"
#include "Business/LogSession.h"
#include "Business/StartupSettings.h"
#include "Business/sorter/MarketSorter.h"
#include "Business/sorter/SortColumns.h"
#include "Business/sorter/SortObject.h"
#include "runtime/ObserverQueue.h"
#include "runtime/Strand.h"
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbrt::StrandPtr;
using nbbusiness::Application;
using nbbusiness::StartupSettings;

using nbsorter::MakeSortComparator;
using nbsorter::MarketSorter;
using nbsorter::SorterComparatorPtr;
using nbsorter::VexscanSortObject;

namespace {

using namespace apptest;

// Holds a strand until let go (also when the test leaves early).
class StrandHold {
 public:
  explicit StrandHold(const StrandPtr& strand) {
    strand->Post([this] {
      std::unique_lock<std::mutex> lock(mutex_);
      let_.wait(lock, [this] { return go_; });
    });
  }
  ~StrandHold() { LetGo(); }
  void LetGo() {
    std::lock_guard<std::mutex> lock(mutex_);
    go_ = true;
    let_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable let_;
  bool go_ = false;
};

TEST_F(AppFixture, AScannerSortLetGoAsTheProgramEndsIsDoneWithTheSorterBeforeItGoes) {
  StartupSettings settings;
  settings.Load(*store_);
  auto app = std::make_unique<Application>(settings, nbtest::PlainAccountHost(), nbtest::QuietConfigScreen(), DataFolder());
  app->CreateServices();
  MarketSorter* sorter = app->RootMarketSorter();
  ASSERT_NE(sorter, nullptr);
  const StrandPtr strand = app->MarketSortStrand();
  ASSERT_TRUE(strand);
  std::shared_ptr<VexscanSortObject> sort =
      VexscanSortObject::Create({SorterComparatorPtr(MakeSortComparator(1, true, "", nullptr)), nullptr}, 10, 0, strand);
  ASSERT_NE(sort, nullptr);
  sort->AddMarketSummaryElements(sorter);
  // Taken on by the sorter on its strand (the call holds the sort object only weakly).
  std::atomic<bool> taken{false};
  strand->Post([&] { taken = true; });
  ASSERT_TRUE(PumpUntil([&] { return taken.load(); }));

  // Its end waits on the strand behind the hold, as it would behind the sorter's other work.
  auto hold = std::make_unique<StrandHold>(strand);
  sort.reset();
  app->Shutdown("test", false);
  app->GetLogSession().Drain();
  // The application ends on a thread of its own, which posts to the strand from a lane of
  // its own: the hold goes once that post came, or once the end ran through without one.
  const std::size_t lanes = strand->Queue()->LaneCountForTest();
  std::atomic<bool> ended{false};
  std::thread end([&] {
    app.reset();
    ended = true;
  });
  EXPECT_TRUE(PumpUntil([&] { return ended || strand->Queue()->LaneCountForTest() > lanes; }));
  hold->LetGo();
  end.join();
  hold.reset();
}

}  // namespace
