#pragma once
// A port served by a fixed pool of worker threads running one I/O context. Items run on
// any worker, concurrently and in no set order; strands serialise what must be. Items
// travel on a queue of the port's own; the context carries its timers and sockets and
// wakes a sleeping worker, so a post to a busy port takes no lock.
#include <atomic>
#include <functional>
#include <memory>

#include "runtime/HasMemGroup.h"
#include "runtime/MpscQueue.h"
#include "runtime/NimbrelTraderThreading.h"
#include "runtime/ThreadCallCache.h"

namespace boost::asio {
class io_context;
}

namespace nbrt {

class ContextPort final : public NimbrelTrader::N_Port,
                          public NimbrelTrader::N_Buffer,
                          public nbrt::HasMemGroup {
 public:
  static constexpr uint32_t kBufferType = 0x800001;

  // One buffer reference for the caller; 0 threads means 1.
  static ContextPort* Create(std::shared_ptr<nbrt::MemGroup> group, int threads);
  // The process-wide port with one worker, on the application thread's memory group.
  static ContextPort* DefaultPort();

  // Any thread; never runs the item inline. The value and data reach N_Work::Run.
  // False once a worker has ended: the item is not queued and never runs. A post that
  // races the last worker's end is either run or refused, never left queued.
  bool Post(NimbrelTrader::N_Work* work, int value, void* data) override;
  // Any thread: as Post, with a node the caller owns (owner null: no cache takes it back).
  // A node is queued at most once at a time; the port lets go of it before its work runs.
  // False: the caller has its node back.
  bool PostNode(PortNode* node);

  uint32_t GetType() override { return kBufferType; }
  void* GetData() override { return nullptr; }
  void* GetBegin() override { return this; }
  void* GetEnd() override { return this; }
  bool AddRef() override;
  // The last reference lets the workers finish what was posted, then the port goes (freed by
  // the last worker to end, or by this call when they all ended before it returned).
  void Release() override;
  void Init(uint32_t, uint32_t, uint32_t, DestroyHook) override {}

  // Its timers and sockets run on the workers (include <boost/asio/io_context.hpp> to use it).
  boost::asio::io_context& Context();

  // Tests: called on a worker as it goes to sleep, before it raises its flag and again once
  // raised, just before it blocks. Null: none.
  enum class SleepStep { BeforeFlag, BeforeBlock };
  using SleepHook = void (*)(ContextPort*, SleepStep);
  static void SetSleepHookForTest(SleepHook hook);
  // Tests: called on a poster once it found the port open, before it queues the item, and
  // once it queued it, before it wakes a worker; on a worker once it has announced its end
  // and taken what was queued; on the thread that frees the port, before it does; and on a
  // worker as it leaves, past its last touch of the port (which may be gone: the pointer
  // only names it); on the thread of the last release as it lets go of its hold, the last
  // touch of that call. Null: none.
  enum class EndStep { PostChecked, Queued, WorkerEnded, Freed, WorkerLeft, Released };
  using EndHook = void (*)(ContextPort*, EndStep);
  static void SetEndHookForTest(EndHook hook);
  int ThreadCount() const { return threadCount_; }

 private:
  ContextPort(std::shared_ptr<nbrt::MemGroup> group, int threads);
  ~ContextPort() override;
  void WorkerMain();
  void WorkerLoop();
  // Up to `max` queued items run; with several workers each item is taken under the pop
  // lock.
  int RunQueued(int max);
  PortNode* PopQueued();
  // Queues the node; false when the port ended meanwhile and the node came back unrun.
  bool Enqueue(PortNode* node);
  // After a worker has ended: pops under the pop lock until the queue is idle; nodes other
  // than `mine` go to the default port. True when `mine` was not among them.
  bool ReclaimAfterEnd(PortNode* mine);
  // Pop lock held (spinning): one node or null.
  PortNode* PopLocked();
  // Posts a wake-up to the context when more workers sleep than wake-ups are on their way.
  void WakeIfSleeping();
  void FreePort() override;

  static constexpr int kQueuedBatch = 64;  // queued items between two polls of the context
  // A worker's watch for new items before it sleeps, in 100 ns ticks: doubled while items
  // come late in the watch or after a sleep that the longest watch would have bridged,
  // halved after a longer one, and none once halving goes below the floor (the next short
  // gap starts it at the floor again). The ceiling bounds the CPU an idle-ish port burns.
  static constexpr int64_t kWatchMinTicks = 400;   // 40 us
  static constexpr int64_t kWatchMaxTicks = 1600;  // 160 us
  static constexpr int kClockEvery = 64;  // pauses between reads of the clock while watching
  // Longer than kClockEvery pauses ever take on a CPU of its own: the worker was preempted.
  static constexpr int64_t kPreemptedTicks = 300;  // 30 us
  static constexpr int kPollEvery = 512;  // pauses between polls of the context while watching
  // An item that came this soon after the longest watch saw nothing and the worker slept:
  // its poster was waiting for the worker's CPU, which the watch held (both on one core).
  // The worker then sleeps without watching, and watches again every kProbeEvery sleeps to
  // see whether watching pays once more.
  static constexpr int64_t kQuickArrivalTicks = 300;  // 30 us
  static constexpr int kProbeEvery = 64;

  // The wake-up posted to the context; whoever runs it, a sleeper or a worker polling,
  // counts it as arrived.
  class WakeWork final : public NimbrelTrader::N_Work {
   public:
    explicit WakeWork(ContextPort* port) : port_(port) {}
    void Run(NimbrelTrader::N_Thread*, int, int, void*) override;

   private:
    ContextPort* port_;
  };

  alignas(64) std::atomic<int32_t> refs_{1};
  std::atomic<int32_t> running_;
  std::function<void(ContextPort*)> deleter_;
  // The I/O context and the guard that keeps its workers running until the last reference.
  struct Asio;
  const std::unique_ptr<Asio> asio_;
  boost::asio::io_context& ctx_;
  int threadCount_;
  const bool shared_;  // several workers pop queue_, under popLock_
  WakeWork wake_{this};
  // Workers that may be blocked in the context, and wake-ups posted and not yet run.
  alignas(64) std::atomic<int32_t> sleepers_{0};
  std::atomic<int32_t> wakes_{0};
  alignas(64) std::atomic<bool> popLock_{false};
  alignas(64) MpscQueue<PortNode> queue_;
};

}  // namespace nbrt
