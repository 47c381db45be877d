// The memory group's maintenance pass on a strand, every 5 s on a hand-driven clock.
#include <gtest/gtest.h>

#include <memory>

#include "RuntimeTestSupport.h"
#include "platform/core/Clock.h"
#include "runtime/MemGroup.h"
#include "runtime/ObserverScheduler.h"
#include "tests/support/ManualSchedulerTimer.h"

namespace {

constexpr int64_t kGroupSecond = plat::kTicksPerSecond;

using PassTimer = nbtest::ManualSchedulerTimer;

struct MemGroupMaintenanceTest : ::testing::Test {
  void SetUp() override {
    rt_test::AttachMain();
    plat::SetUtcClock(&clock);
    schedStrand = Strand::Create(schedPort.Port());
    strand = Strand::Create(port.Port());
    ObserverScheduler::SetApplication(ObserverScheduler::Create(schedStrand.get(), std::make_unique<PassTimer>(&timer)));
    Settle();
  }
  void TearDown() override {
    ObserverScheduler::SetApplication(NBPtr::local_ptr<ObserverScheduler>());
    strand.reset();
    schedStrand.reset();
    Settle();
    plat::SetUtcClock(nullptr);
  }
  void Settle() {
    while (schedPort.Drain() + port.Drain() > 0) {
    }
  }
  void Advance(int64_t ticks) {
    clock.Advance(ticks);
    timer->Fire();
    Settle();
  }

  plat::ManualUtcClock clock{1'700'000'000 * kGroupSecond};
  PassTimer* timer = nullptr;
  rt_test::ManualPort schedPort;
  rt_test::ManualPort port;
  StrandPtr schedStrand;
  StrandPtr strand;
};

TEST_F(MemGroupMaintenanceTest, PassRunsOnTheStrandEveryFiveSecondsUntilClosed) {
  auto group = MemGroup::Create("passes");
  int passes = 0;
  DWORD ranOn = 0;
  MemGroup::CallbackHandle cb(new MemGroup::Callback([&] {
    ++passes;
    ranOn = GetCurrentThreadId();
  }));
  group->RegisterMaintenance(cb);

  EXPECT_TRUE(group->InitMemGroup(strand));
  EXPECT_FALSE(group->InitMemGroup(strand)) << "started once";
  EXPECT_EQ(passes, 0) << "posted, not run inline";
  Settle();
  EXPECT_EQ(passes, 1);
  EXPECT_EQ(ranOn, GetCurrentThreadId());

  Advance(4 * kGroupSecond);
  EXPECT_EQ(passes, 1);
  Advance(1 * kGroupSecond);
  EXPECT_EQ(passes, 2);

  group->Close();
  Advance(5 * kGroupSecond);
  Advance(5 * kGroupSecond);
  EXPECT_EQ(passes, 2) << "a closed group has no more passes";
}

TEST_F(MemGroupMaintenanceTest, GroupsStartedApartHaveTheirPassesOnTheSameDeadline) {
  auto first = MemGroup::Create("first");
  auto second = MemGroup::Create("second");
  int firstPasses = 0, secondPasses = 0;
  MemGroup::CallbackHandle a(new MemGroup::Callback([&] { ++firstPasses; }));
  MemGroup::CallbackHandle b(new MemGroup::Callback([&] { ++secondPasses; }));
  first->RegisterMaintenance(a);
  second->RegisterMaintenance(b);

  clock.Advance(1 * kGroupSecond);
  ASSERT_TRUE(first->InitMemGroup(strand));
  Settle();
  EXPECT_EQ(timer->lastWaitNs, 4'000'000'000) << "the next whole five seconds";
  clock.Advance(2 * kGroupSecond);
  ASSERT_TRUE(second->InitMemGroup(strand));
  EXPECT_EQ(port.Drain(), 1) << "its first pass at once";
  EXPECT_EQ(schedPort.Drain(), 0) << "its next pass waits for the deadline armed for the first";
  EXPECT_EQ(firstPasses, 1);
  EXPECT_EQ(secondPasses, 1);

  Advance(2 * kGroupSecond);
  EXPECT_EQ(firstPasses, 2);
  EXPECT_EQ(secondPasses, 2);
  EXPECT_EQ(timer->lastWaitNs, 5'000'000'000);
  first->Close();
  second->Close();
}

TEST_F(MemGroupMaintenanceTest, PassesStopWhenTheGroupIsGone) {
  auto group = MemGroup::Create("gone");
  auto seen = std::make_shared<int>(0);
  MemGroup::CallbackHandle cb(new MemGroup::Callback([seen] { ++*seen; }));
  group->RegisterMaintenance(cb);
  ASSERT_TRUE(group->InitMemGroup(strand));
  Settle();
  EXPECT_EQ(*seen, 1);
  group.reset();
  Advance(5 * kGroupSecond);
  Advance(5 * kGroupSecond);
  EXPECT_EQ(*seen, 1);
}

}  // namespace

namespace {

TEST(RecordSnapshotTest, ComesFromTheApplicationThreadsGroup) {
  rt_test::AttachMain();
  struct Record {
    void* vtable;
    void* owner;
    unsigned char data[464];
  } rec{};
  rec.data[463] = 0x5A;
  NBPtr::buffer* snap = MakeRecordSnapshot(&rec);
  ASSERT_NE(snap, nullptr);
  auto* block = static_cast<SizedMessageMemBase*>(snap);
  EXPECT_EQ(block->Pool().get(), NBThread::ApplicationThread()->Group()->GetSizedAllocatorBase(512).pool.get());
  EXPECT_EQ(static_cast<unsigned char*>(snap->GetData())[463], 0x5A);
  EXPECT_EQ(snap->GetType(), 0x7000000u);
  NBPtr::ReleaseBuffer(snap);
}

}  // namespace
