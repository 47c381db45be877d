#pragma once
// A port served by a fixed pool of worker threads running one I/O context. Items run on
// any worker, concurrently and in no set order; strands serialise what must be. A port
// with one worker takes items on a queue of its own and goes through the context only to
// wake a sleeping worker, so a post to a busy port takes no lock.
#include <atomic>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <functional>
#include <memory>
#include <optional>

#include "runtime/HasMemGroup.h"
#include "runtime/MpscQueue.h"
#include "runtime/NimbrelTraderThreading.h"
#include "runtime/ThreadCallCache.h"

class ContextPort final : public NimbrelTrader::N_Port,
                          public NimbrelTrader::N_Buffer,
                          public HasMemGroup {
 public:
  static constexpr uint32_t kBufferType = 0x800001;

  // One buffer reference for the caller; 0 threads means 1.
  static ContextPort* Create(std::shared_ptr<MemGroup> group, int threads);
  // The process-wide port with one worker, on the application thread's memory group.
  static ContextPort* DefaultPort();

  // Any thread; never runs the item inline. The value and data reach N_Work::Run.
  // False once a worker has ended.
  bool Post(NimbrelTrader::N_Work* work, int value, void* data) override;

  uint32_t GetType() override { return kBufferType; }
  void* GetData() override { return nullptr; }
  void* GetBegin() override { return this; }
  void* GetEnd() override { return this; }
  bool AddRef() override;
  // The last reference lets the workers finish what was posted, then the port goes.
  void Release() override;
  void Init(uint32_t, uint32_t, uint32_t, DestroyHook) override {}

  boost::asio::io_context& Context() { return ctx_; }

  // Tests: called on a one-worker port's worker as it goes to sleep, before it raises its
  // flag and again once raised, just before it blocks. Null: none.
  enum class SleepStep { BeforeFlag, BeforeBlock };
  using SleepHook = void (*)(ContextPort*, SleepStep);
  static void SetSleepHookForTest(SleepHook hook);
  int ThreadCount() const { return threadCount_; }

 private:
  ContextPort(std::shared_ptr<MemGroup> group, int threads);
  ~ContextPort() override = default;
  void WorkerMain();
  void WorkerLoop();
  // One-worker ports: the worker's loop, and up to `max` queued items run.
  void DirectWorkerLoop();
  int RunQueued(int max);
  void FreePort() override;

  static constexpr int kSpinBeforeBlocking = 2000;
  static constexpr int kQueuedBatch = 64;  // queued items between two polls of the context
  // A one-worker port's watch before it sleeps, in pauses: doubled while posts keep coming
  // late in the watch or soon after the worker fell asleep, halved after a long sleep.
  static constexpr int kSpinMax = 8 * kSpinBeforeBlocking;
  static constexpr int64_t kShortSleepTicks = 5000;  // 500 us, in 100 ns ticks
  static constexpr int kPollEvery = 512;  // pauses between polls of the context while watching

  alignas(64) std::atomic<uint64_t> postSeq_{0};
  alignas(64) std::atomic<int32_t> refs_{1};
  std::atomic<int32_t> running_;
  std::function<void(ContextPort*)> deleter_;
  boost::asio::io_context ctx_;
  std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> guard_;
  int threadCount_;
  const bool direct_;  // one worker: items travel on queue_
  alignas(64) std::atomic<bool> sleeping_{false};  // the worker may be blocked in the context
  alignas(64) MpscQueue<PortNode> queue_;
};
