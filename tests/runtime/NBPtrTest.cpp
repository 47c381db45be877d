/*
 * Checks the counted pointer local_ptr and the buffer_ptr beside it. Most tests follow two numbers
 * on a count_block: the strong count, which decides when the object dies, and the block count,
 * which decides how long the block stays. Tracked objects move a shared counter, so an object's
 * death is seen without touching the object. Pointers carry a feature (local, global or weak), and
 * several tests mix these on one block. The later tests cover deletion through a queue, crossed
 * assignments from several threads, and buffers that count themselves.
 */
#include "runtime/NBPtr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace NBPtr = nbrt::NBPtr;

namespace NBPrimSync = nbrt::NBPrimSync;

namespace {

// The counter belongs to the test and must outlive every Tracked, so tests declare it before their
// pointers. It is atomic because some tests make or destroy objects on other threads.
struct Tracked {
  explicit Tracked(std::atomic<int>* alive, int v = 0) : alive(alive), value(v) { ++*alive; }
  ~Tracked() { --*alive; }
  std::atomic<int>* alive;
  int value;
};

using NBPtr::local_ptr;

TEST(NBPtrTest, CopiesCountAndLastReleaseDestroys) {
  std::atomic<int> alive{0};
  {
    local_ptr<Tracked> a(new Tracked(&alive, 7));
    EXPECT_EQ(a.use_count(), 1);
    // A strong reference counts in both totals, so the two are equal while no weak reference
    // exists.
    EXPECT_EQ(a.block()->BlockCount(), 1);
    local_ptr<Tracked> b(a);
    EXPECT_EQ(a.use_count(), 2);
    EXPECT_EQ(a.block()->BlockCount(), 2);
    EXPECT_EQ(b->value, 7);
    // The move hands b's reference to c, so the count stays 2; a copy would have made it 3.
    local_ptr<Tracked> c(std::move(b));
    EXPECT_FALSE(b);
    EXPECT_EQ(a.use_count(), 2);
    c.reset();
    EXPECT_EQ(a.use_count(), 1);
    EXPECT_EQ(alive, 1);
  }
  EXPECT_EQ(alive, 0);
}

TEST(NBPtrTest, SelfAndSameBlockAssignmentLeaveCountsUntouched) {
  std::atomic<int> alive{0};
  local_ptr<Tracked> a(new Tracked(&alive));
  local_ptr<Tracked> b(a);
  local_ptr<Tracked> g = NBPtr::make_global<Tracked>();
  // g starts empty and now shares a's block. With a, b and g that makes 3 references, the number
  // that must survive the four assignments below.
  g = a;
  ASSERT_EQ(a.use_count(), 3);
  ASSERT_EQ(a.block()->BlockCount(), 3);

  auto& aliasA = a;
  a = aliasA;  // self, local feature
  b = a;       // same block
  auto& aliasG = g;
  g = aliasG;  // self, global feature: would deadlock with exclusive-then-shared locking
  g = b;       // same block through a global feature

  EXPECT_EQ(a.use_count(), 3);
  EXPECT_EQ(a.block()->BlockCount(), 3);
  EXPECT_EQ(g.get(), a.get());
  EXPECT_EQ(alive, 1);
}

TEST(NBPtrTest, WeakReferenceKeepsBlockButNotObject) {
  std::atomic<int> alive{0};
  local_ptr<Tracked> strong(new Tracked(&alive));
  // A raw pointer holds no count. It can still be read after strong.reset() only because weak
  // keeps the block.
  NBPtr::count_block* block = strong.block();
  local_ptr<Tracked> weak = NBPtr::make_weak(strong);
  EXPECT_EQ(weak.feature(), NBPtr::WeakFeature());
  EXPECT_EQ(block->StrongCount(), 1);
  // The weak reference adds to the block count alone: strong stays 1, block goes from 1 to 2.
  EXPECT_EQ(block->BlockCount(), 2);

  {
    local_ptr<Tracked> fromWeak(weak);  // a copy is strong while the object lives
    EXPECT_EQ(fromWeak.feature(), NBPtr::LocalFeature());
    EXPECT_EQ(block->StrongCount(), 2);
  }

  strong.reset();
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(block->StrongCount(), 0);
  EXPECT_EQ(block->BlockCount(), 1);  // the block stays for the weak reference

  local_ptr<Tracked> late(weak);  // dead object: empty copy, never dangling
  EXPECT_FALSE(late);
  EXPECT_EQ(late.block(), nullptr);
  EXPECT_EQ(block->BlockCount(), 1);
}

TEST(NBPtrTest, CopyOfEmptyIsEmptyWithLocalFeature) {
  local_ptr<int> global = NBPtr::make_global<int>();
  local_ptr<int> copy(global);
  EXPECT_FALSE(copy);
  EXPECT_EQ(copy.block(), nullptr);
  EXPECT_EQ(copy.feature(), NBPtr::LocalFeature());
  EXPECT_NE(global.feature(), NBPtr::LocalFeature());
}

TEST(NBPtrTest, DeleterBlockCallsDeleterOnce) {
  int calls = 0;
  int value = 5;
  {
    local_ptr<int> p(&value, [&calls](int* q) {
      ++calls;
      *q = 0;
    });
    // Both pointers share one block, so the deleter waits for the second of them: q goes first,
    // then p, and calls ends at 1.
    local_ptr<int> q(p);
  }
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(value, 0);
}

// A stand-in for the strand's waitless queue: collects the items it is given.
struct CollectingQueue {
  void PostDeferredDelete(NBPrimSync::FastDo* item) { items.Push(&item->link); }
  void RunAll() {
    for (auto* e = items.TakeAllInOrder(); e;) {
      // Read before Do, which may free the item that holds the link.
      auto* next = e->next;
      NBPrimSync::FastDo::FromLink(e)->Do();
      e = next;
    }
  }
  NBPrimSync::NBSimpleSList<NBPrimSync::FastDo> items;
};

TEST(NBPtrTest, QueuedBlockDestroysOnTheQueueNotOnTheReleasingThread) {
  std::atomic<int> alive{0};
  local_ptr<CollectingQueue> queue(new CollectingQueue);
  std::thread::id deletedOn;
  auto deleter = [&deletedOn](Tracked* t) {
    deletedOn = std::this_thread::get_id();
    delete t;
  };
  local_ptr<Tracked> p = NBPtr::make_local_dq(new Tracked(&alive), deleter, queue);
  NBPtr::count_block* block = p.block();
  // The pointer is moved into the lambda, so the last reference is dropped on the new thread. The
  // join makes its effects visible to the checks below.
  std::thread([q = std::move(p)]() mutable { q.reset(); }).join();

  EXPECT_EQ(alive, 1);  // queued, not yet destroyed
  // The queued deletion still needs the block, so it may be read here but no longer after RunAll.
  EXPECT_EQ(block->BlockCount(), 1);
  queue->RunAll();
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(deletedOn, std::this_thread::get_id());

  // Without a queue the deleter runs at once on the releasing thread.
  local_ptr<Tracked> r = NBPtr::make_local_dq(new Tracked(&alive), deleter, local_ptr<CollectingQueue>());
  r.reset();
  EXPECT_EQ(alive, 0);
}

// a = b racing b = a on two shared variables, mixed with self-assignment and readers:
// finishes (no lock-order inversion) and every object is destroyed exactly once.
TEST(NBPtrTest, CrossedAssignmentsOfSharedVariablesDoNotDeadlock) {
  std::atomic<int> alive{0};
  {
    local_ptr<Tracked> a = NBPtr::make_global<Tracked>();
    local_ptr<Tracked> b = NBPtr::make_global<Tracked>();
    a = local_ptr<Tracked>(new Tracked(&alive, 1));
    b = local_ptr<Tracked>(new Tracked(&alive, 2));
    constexpr int kRounds = 20000;
    std::atomic<bool> go{false};
    auto spinUntilGo = [&go] {
      while (!go.load()) std::this_thread::yield();
    };
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
      spinUntilGo();
      for (int i = 0; i < kRounds; ++i) a = b;
    });
    threads.emplace_back([&] {
      spinUntilGo();
      for (int i = 0; i < kRounds; ++i) b = a;
    });
    threads.emplace_back([&] {
      spinUntilGo();
      auto& self = a;
      for (int i = 0; i < kRounds; ++i) {
        a = self;
        // Runs for i = 0, 64, ... 19968, which makes 313 extra objects. The final alive count of 0
        // shows that none was leaked or destroyed twice.
        if (i % 64 == 0) a = local_ptr<Tracked>(new Tracked(&alive, 3));
      }
    });
    threads.emplace_back([&] {
      spinUntilGo();
      for (int i = 0; i < kRounds; ++i) {
        // The copy holds its own reference, so an assignment to b on another thread cannot destroy
        // the object while its value is read.
        local_ptr<Tracked> copy(b);
        if (copy) {
          EXPECT_GE(copy->value, 1);
        }
      }
    });
    go = true;
    for (auto& t : threads) t.join();
    // With the threads joined, only a and b hold references: one object if they share it, two if
    // not.
    EXPECT_GE(alive, 1);
    EXPECT_LE(alive, 2);
  }
  EXPECT_EQ(alive, 0);
}

TEST(NBPtrTest, BufferPointerHoldsAndReleases) {
  struct CountingBuffer final : NBPtr::buffer {
    uint32_t GetType() override { return 0; }
    void* GetData() override { return nullptr; }
    void* GetBegin() override { return nullptr; }
    void* GetEnd() override { return nullptr; }
    bool AddRef() override { return ++refs, true; }
    void Release() override { --refs; }
    void Init(uint32_t, uint32_t, uint32_t, DestroyHook) override {}
    // Starts at 1 for the variable's own hold. The constructor from a raw pointer and the copy
    // each add one, giving 3, and both are given back.
    int refs = 1;
  } buf;
  {
    NBPtr::buffer_ptr p(&buf);
    NBPtr::buffer_ptr q = p;
    EXPECT_EQ(buf.refs, 3);
  }
  EXPECT_EQ(buf.refs, 1);
  NBPtr::ReleaseBuffer(nullptr);
}

}  // namespace
