/*
 * Checks how a system thread gets its NBThread object and how it loses it. A thread either
 * attaches an object itself, as Main and the port worker do, or is given an adopted one on its
 * first call to Current. The tests compare the number of live adopted objects around a thread's
 * life to show that the object went with its thread. They share one callback slot, which one test
 * empties and fills again.
 */
#include "runtime/NBThread.h"

#include <gtest/gtest.h>

#include <thread>

#include "RuntimeTestSupport.h"
#include "runtime/MemGroup.h"
#include "runtime/ThreadCallCache.h"

using nbrt::NBThread;
using nbrt::ThreadKind;
using nbrt::WindowThread;
using nbrt::AppRuntime;

using nbrt::MemGroup;

namespace {

TEST(NBThreadTest, MainThreadAttachesOnceWithItsOwnStrand) {
  WindowThread* main = rt_test::AttachMain();
  // A repeated attach must return the same object, since other tests call AttachMain again in the
  // same process.
  EXPECT_EQ(rt_test::AttachMain(), main);
  EXPECT_EQ(NBThread::Current(), main);
  EXPECT_EQ(main->Kind(), ThreadKind::Main);
  EXPECT_EQ(NBThread::ApplicationThread(), main);
  EXPECT_EQ(main->Group(), AppRuntime::AppGroup());
  ASSERT_NE(main->CurrentStrand(), nullptr);
  EXPECT_EQ(main->CurrentStrand()->GetPort(), AppRuntime::AppPort());
  EXPECT_EQ(main->GetThreadId(), GetCurrentThreadId());
  EXPECT_EQ(*NBThread::DetachCallbackSlot(), &NBThread::OnThreadDetach);
}

TEST(NBThreadTest, ForeignThreadIsAdoptedOnFirstContactAndReleasedAtItsEnd) {
  rt_test::AttachMain();
  // The count covers the whole process, so later checks compare with this number and not with
  // zero.
  const int before = NBThread::LiveObjects(ThreadKind::Adopted);
  NBThread* seen[2] = {};
  ThreadKind kind = ThreadKind::Window;
  std::shared_ptr<MemGroup> group;
  std::thread t([&] {
    seen[0] = NBThread::Current();
    seen[1] = NBThread::Current();
    kind = seen[0]->Kind();
    group = seen[0]->Group();
    EXPECT_EQ(NBThread::LiveObjects(ThreadKind::Adopted), before + 1);
  });
  t.join();
  // Only the addresses are compared; the object they named went with the thread.
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(kind, ThreadKind::Adopted);
  EXPECT_EQ(group, AppRuntime::AppGroup()) << "adopted threads use the application thread's group";
  EXPECT_EQ(NBThread::LiveObjects(ThreadKind::Adopted), before) << "drained and freed when the thread ended";
}

TEST(NBThreadTest, AdoptedThreadIsReleasedAtItsEndWhenNoMainThreadArmedTheReport) {
  // As in a process whose Main thread has not attached yet.
  NBThread::DetachCallback saved = __atomic_exchange_n(NBThread::DetachCallbackSlot(), nullptr, __ATOMIC_ACQ_REL);
  const int before = NBThread::LiveObjects(ThreadKind::Adopted);
  std::thread t([] { NBThread::Current(); });
  t.join();
  EXPECT_EQ(NBThread::LiveObjects(ThreadKind::Adopted), before) << "freed when the thread ended";
  // The slot was emptied above, so adopting the thread has itself put the callback in.
  EXPECT_EQ(*NBThread::DetachCallbackSlot(), &NBThread::OnThreadDetach);
  // If the slot was already null before the test, the callback just installed is left in place.
  if (saved) __atomic_store_n(NBThread::DetachCallbackSlot(), saved, __ATOMIC_RELEASE);
}

TEST(NBThreadTest, AThreadAdoptedBeforeItAttachesLetsItsAdoptedObjectGoThen) {
  rt_test::AttachMain();
  const int before = NBThread::LiveObjects(ThreadKind::Adopted);
  int adoptedWhileAttached = -1;
  NBThread* current = nullptr;
  std::thread t([&] {
    NBThread::Current();  // first contact: adopted
    NBThread worker(ThreadKind::PortWorker, AppRuntime::AppGroup());
    worker.Initialize();
    // Initialize must already have dropped the adopted object, so this reads before and not before
    // + 1.
    adoptedWhileAttached = NBThread::LiveObjects(ThreadKind::Adopted);
    current = NBThread::Current();
    EXPECT_EQ(current, &worker);
    // worker lives on this thread's stack, so it is detached before the lambda ends and destroys
    // it.
    worker.DetachFromThread();
  });
  t.join();
  EXPECT_EQ(adoptedWhileAttached, before) << "the adopted object was not left behind";
  EXPECT_EQ(NBThread::LiveObjects(ThreadKind::Adopted), before);
}

TEST(NBThreadTest, DetachNotificationsForOtherReasonsOrKindsChangeNothing) {
  rt_test::AttachMain();
  NBThread* self = NBThread::Current();
  NBThread::OnThreadDetach(nullptr, 1, nullptr);
  NBThread::OnThreadDetach(nullptr, 2, nullptr);
  NBThread::OnThreadDetach(nullptr, NBThread::kThreadDetach, nullptr);  // Main is not adopted
  EXPECT_EQ(NBThread::CurrentIfAny(), self);
}

}  // namespace
