#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/MpscQueue.h"

using nbrt::MpscQueue;

namespace {

struct MpscTestNode {
  MpscTestNode* next = nullptr;
  char name = '?';
};

// Runs the test's step at the moment Pop is about to put the stub back.
struct MpscStubHooks {
  static inline std::function<void()> beforeStub;
  template <class Queue>
  static void BeforeStubPush(Queue&) {
    if (auto step = std::exchange(beforeStub, nullptr)) step();
  }
};

using HookedQueue = MpscQueue<MpscTestNode, MpscStubHooks>;

std::string DrainNames(HookedQueue& q) {
  std::string out;
  while (MpscTestNode* n = q.Pop()) out += n->name;
  return out;
}

// A push that lands between Pop's last look at the tail and the stub going back: whether
// it stops before linking or completes, the consumer never reports idle while it is out of
// reach, and drains every node in push order once it is linked, later pushes included.
TEST(MpscQueueTest, PushRacingTheStubIsDrainedInOrder) {
  struct Case {
    const char* label;
    bool linkBeforeStub;  // the racing push completes before the stub goes back
    bool laterPush;       // one more push while the racing one is still unlinked
  };
  const Case cases[] = {
      {"stopped halfway", false, false},
      {"stopped halfway, then another push", false, true},
      {"completed", true, false},
      {"completed, then another push", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    HookedQueue q;
    MpscTestNode a{nullptr, 'A'}, b{nullptr, 'B'}, cnode{nullptr, 'C'};
    q.Push(&a);
    MpscTestNode* prev = nullptr;
    MpscStubHooks::beforeStub = [&] {
      prev = q.StartPush(&b);
      if (c.linkBeforeStub) HookedQueue::FinishPush(prev, &b);
    };
    std::string got;
    if (MpscTestNode* n = q.Pop()) got += n->name;
    EXPECT_EQ(MpscStubHooks::beforeStub, nullptr) << "the race was not reached";
    if (!c.linkBeforeStub) {
      EXPECT_EQ(got, "");
      EXPECT_FALSE(q.Idle());
      if (c.laterPush) q.Push(&cnode);
      EXPECT_EQ(q.Pop(), nullptr);
      EXPECT_FALSE(q.Idle());
      HookedQueue::FinishPush(prev, &b);
    } else if (c.laterPush) {
      q.Push(&cnode);
    }
    got += DrainNames(q);
    EXPECT_EQ(got, c.laterPush ? "ABC" : "AB");
    EXPECT_TRUE(q.Idle());
    EXPECT_EQ(q.Newest(), nullptr);
    // Still a working queue after the race.
    q.Push(&a);
    EXPECT_FALSE(q.Idle());
    EXPECT_EQ(q.Newest(), &a);
    EXPECT_EQ(DrainNames(q), "A");
    EXPECT_TRUE(q.Idle());
  }
}

// Only the push that finds the queue asleep is told to wake the consumer, and the consumer
// sleeps only once it has taken every node, including one pushed as the stub went back.
TEST(MpscQueueTest, OnlyThePushThatFindsTheQueueAsleepWakesIt) {
  HookedQueue q(true);
  MpscTestNode a{nullptr, 'a'}, b{nullptr, 'b'}, c{nullptr, 'c'};
  EXPECT_TRUE(q.Asleep());
  EXPECT_TRUE(q.Idle());
  EXPECT_EQ(q.Newest(), nullptr);
  EXPECT_TRUE(q.PushWakes(&a));
  EXPECT_FALSE(q.PushWakes(&b));
  EXPECT_FALSE(q.TrySleep()) << "asleep with nodes queued";
  EXPECT_EQ(q.Newest(), &b);
  MpscStubHooks::beforeStub = [&] { EXPECT_FALSE(q.PushWakes(&c)); };
  EXPECT_EQ(DrainNames(q), "abc");
  EXPECT_TRUE(q.TrySleep());
  EXPECT_TRUE(q.Asleep());
  a.next = nullptr;
  EXPECT_TRUE(q.PushWakes(&a)) << "the next push after the sleep wakes it again";
  EXPECT_EQ(DrainNames(q), "a");
}

}  // namespace
