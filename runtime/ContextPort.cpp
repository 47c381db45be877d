#include "runtime/ContextPort.h"

#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <mutex>
#include <optional>
#include <new>
#include <thread>
#include <utility>

#include "platform/core/Clock.h"
#include "runtime/AppRuntime.h"
#include "runtime/CpuPause.h"
#include "runtime/NBThread.h"
#include "runtime/ThreadCallCache.h"

using nbrt::AppRuntime;

namespace nbrt {

namespace {

// Places the I/O context's operation for one post inside the port node that carries it.
template <class T>
struct NodeAllocator {
  using value_type = T;
  PortNode* node;
  explicit NodeAllocator(PortNode* n) noexcept : node(n) {}
  template <class U>
  NodeAllocator(const NodeAllocator<U>& o) noexcept : node(o.node) {}
  T* allocate(std::size_t n) {
    std::size_t bytes = n * sizeof(T);
    if (bytes <= sizeof(node->op)) return reinterpret_cast<T*>(node->op);
    return static_cast<T*>(::operator new(bytes));
  }
  void deallocate(T* p, std::size_t) noexcept {
    if (static_cast<void*>(p) != static_cast<void*>(node->op)) ::operator delete(p);
  }
  template <class U>
  bool operator==(const NodeAllocator<U>& o) const noexcept { return node == o.node; }
  template <class U>
  bool operator!=(const NodeAllocator<U>& o) const noexcept { return node != o.node; }
};

// Holds its node until it runs; a call the context drops unrun (posted as the port's last
// worker ended, then destroyed with the context) gives the node back to its cache.
struct PortCall {
  PortNode* node;
  explicit PortCall(PortNode* n) noexcept : node(n) {}
  PortCall(PortCall&& o) noexcept : node(std::exchange(o.node, nullptr)) {}
  PortCall(const PortCall&) = delete;
  PortCall& operator=(const PortCall&) = delete;
  PortCall& operator=(PortCall&&) = delete;
  ~PortCall() {
    if (node) ThreadCallCache::ReturnPortNode(node);
  }
  using allocator_type = NodeAllocator<void>;
  allocator_type get_allocator() const noexcept { return allocator_type(node); }
  void operator()() {
    PortNode* n = std::exchange(node, nullptr);
    n->work->Run(NBThread::Current(), 1, n->value, n->data);
    ThreadCallCache::ReturnPortNode(n);
  }
};

std::atomic<ContextPort::SleepHook> sleepHook{nullptr};

inline void SleepHookCall(ContextPort* port, ContextPort::SleepStep step) {
  if (auto hook = sleepHook.load(std::memory_order_acquire)) hook(port, step);
}

std::atomic<ContextPort::EndHook> endHook{nullptr};

inline void EndHookCall(ContextPort* port, ContextPort::EndStep step) {
  if (auto hook = endHook.load(std::memory_order_acquire)) [[unlikely]] hook(port, step);
}

// A node of its caller's own may be queued again, or go, while its work runs.
inline void RunPortNode(NBThread* thread, PortNode* n) {
  const bool cached = n->owner != nullptr;
  n->work->Run(thread, 1, n->value, n->data);
  if (cached) ThreadCallCache::ReturnPortNode(n);
}

}  // namespace

struct ContextPort::Asio {
  explicit Asio(int threads) : ctx(threads), guard(boost::asio::make_work_guard(ctx)) {}
  boost::asio::io_context ctx;
  std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> guard;
};

void ContextPort::SetSleepHookForTest(SleepHook hook) { sleepHook.store(hook, std::memory_order_release); }
void ContextPort::SetEndHookForTest(EndHook hook) { endHook.store(hook, std::memory_order_release); }

ContextPort::ContextPort(std::shared_ptr<MemGroup> group, int threads)
    : HasMemGroup(std::move(group)),
      running_(threads),
      asio_(std::make_unique<Asio>(threads)),
      ctx_(asio_->ctx),
      threadCount_(threads),
      shared_(threads > 1) {
  for (int i = 1; i < threads; ++i) HoldMemory();  // one hold per worker until it has ended
}

ContextPort::~ContextPort() = default;

boost::asio::io_context& ContextPort::Context() { return ctx_; }

ContextPort* ContextPort::Create(std::shared_ptr<MemGroup> group, int threads) {
  int n = threads < 1 ? 1 : threads;
  void* mem = ::operator new(sizeof(ContextPort), std::align_val_t(64));
  auto* port = new (mem) ContextPort(std::move(group), n);
  port->deleter_ = [](ContextPort* p) {
    p->~ContextPort();
    ::operator delete(p, std::align_val_t(64));
  };
  for (int i = 0; i < n; ++i) std::thread([port] { port->WorkerMain(); }).detach();
  return port;
}

ContextPort* ContextPort::DefaultPort() {
  static std::mutex m;
  static ContextPort* port = nullptr;
  std::lock_guard<std::mutex> g(m);
  if (!port) {
    NBThread* app = NBThread::ApplicationThread();
    port = Create(app ? app->Group() : AppRuntime::AppGroup(), 1);
  }
  return port;
}

void ContextPort::WorkerMain() {
  auto* thread = new NBThread(ThreadKind::PortWorker, Group());
  thread->Initialize();
  thread->SetPort(this);
  WorkerLoop();
  thread->DetachFromThread();
  delete thread;
  ContextPort* self = this;
  ReleaseMemory();
  EndHookCall(self, EndStep::WorkerLeft);
}

PortNode* ContextPort::PopLocked() {
  while (popLock_.exchange(true, std::memory_order_acquire)) CpuPause();
  PortNode* n = queue_.Pop();
  popLock_.store(false, std::memory_order_release);
  return n;
}

PortNode* ContextPort::PopQueued() {
  if (!shared_) return queue_.Pop();
  if (popLock_.exchange(true, std::memory_order_acquire)) return nullptr;  // another worker pops
  PortNode* n = queue_.Pop();
  popLock_.store(false, std::memory_order_release);
  return n;
}

int ContextPort::RunQueued(int max) {
  NBThread* thread = NBThread::Current();
  int ran = 0;
  while (ran < max) {
    PortNode* n = PopQueued();
    if (!n) break;
    // More is queued while this worker may be held by the item: a sleeper takes it.
    if (shared_ && !queue_.Idle()) WakeIfSleeping();
    RunPortNode(thread, n);
    ++ran;
  }
  return ran;
}

void ContextPort::WorkerLoop() {
  // Queued items a batch at a time, the context's own handlers (timers, sockets) between
  // batches. When both are idle the worker watches the queue a while, then counts itself
  // among the sleepers and blocks in the context; a poster that finds more sleepers than
  // wake-ups on their way posts one. A wake-up a polling worker runs is not lost: that
  // worker takes the queue, and wakes a sleeper whenever it leaves items behind. The watch
  // adapts: a port posted to at short gaps stays awake, an idle one soon sleeps.
  int64_t watch = kWatchMinTicks;
  bool yielding = false;  // sleeping at once: the poster needs this worker's CPU
  int sleepsSinceProbe = 0;
  for (;;) {
    const int ran = RunQueued(kQueuedBatch);
    const std::size_t polled = ctx_.poll();
    if (ctx_.stopped()) break;
    if (ran || polled) continue;
    const int64_t watchStart = plat::SteadyNowTicks();
    int64_t watched = 0;
    bool arrived = false;
    bool preempted = false;
    for (int i = 1; !arrived && watch > 0; ++i) {
      CpuPause();
      arrived = !queue_.Idle();
      if (arrived) break;
      if ((i & (kClockEvery - 1)) == 0) {
        const int64_t now = plat::SteadyNowTicks() - watchStart;
        // The worker lost its CPU while watching (a loaded machine): it sleeps now, since a
        // woken thread gets a CPU sooner than one that keeps spinning.
        preempted = now - watched > kPreemptedTicks;
        watched = now;
        if (preempted || watched >= watch) break;
      }
      // Timers and sockets keep their pace while the worker watches.
      if ((i & (kPollEvery - 1)) == 0) arrived = ctx_.poll() != 0;
    }
    if (arrived) {
      if (yielding) {
        yielding = false;  // the probe's watch caught the item
        watch = kWatchMaxTicks;
      } else if (watched > watch / 2) {
        watch = std::min(watch * 2, kWatchMaxTicks);
      }
      continue;
    }
    // Both sides sequentially consistent: the count raised here and the queue read next,
    // the poster's push and its read of the count; one of the two sees the other.
    SleepHookCall(this, SleepStep::BeforeFlag);
    sleepers_.fetch_add(1, std::memory_order_seq_cst);
    if (!queue_.Idle()) {
      sleepers_.fetch_sub(1, std::memory_order_relaxed);
      continue;
    }
    SleepHookCall(this, SleepStep::BeforeBlock);
    const int64_t sleepStart = plat::SteadyNowTicks();
    ctx_.run_one();
    sleepers_.fetch_sub(1, std::memory_order_relaxed);
    if (ctx_.stopped()) break;
    const int64_t slept = plat::SteadyNowTicks() - sleepStart;
    if (slept < kQuickArrivalTicks && watch >= kWatchMaxTicks) {
      // Nothing came while the longest watch held the CPU, and something came as soon as
      // it was let go.
      yielding = true;
      sleepsSinceProbe = 0;
      watch = 0;
      continue;
    }
    if (yielding) {
      if (slept < kQuickArrivalTicks) {
        watch = ++sleepsSinceProbe % kProbeEvery == 0 ? kWatchMaxTicks : 0;
        continue;
      }
      yielding = false;  // a quiet spell: watch as before
      watch = kWatchMinTicks;
    }
    // A gap the longest watch would have bridged lengthens the watch; a longer one shortens
    // it, since watching through it would burn the CPU and still end in a sleep. Below the
    // shortest watch it stops: a port woken at long gaps (a timer's) sleeps at once.
    const int64_t gap = watch + slept;
    if (gap < kWatchMaxTicks)
      watch = std::clamp(watch * 2, kWatchMinTicks, kWatchMaxTicks);
    else
      watch = watch / 2 >= kWatchMinTicks ? watch / 2 : 0;
  }
  // The last reference went: what was posted before it still runs, with whatever it posts.
  for (;;) {
    if (RunQueued(kQueuedBatch)) continue;
    if (queue_.Idle()) break;
    CpuPause();  // a push is still linking, or another worker pops
  }
  // From here posts are refused. One that found the port open and queued only now is seen
  // here (both sides sequentially consistent) or by its poster, who takes the queue over;
  // both pop under the pop lock.
  running_.fetch_sub(1, std::memory_order_seq_cst);
  NBThread* thread = NBThread::Current();
  for (;;) {
    if (PortNode* n = PopLocked()) {
      RunPortNode(thread, n);
      continue;
    }
    if (queue_.Idle()) break;
    CpuPause();
  }
  EndHookCall(this, EndStep::WorkerEnded);
}

void ContextPort::FreePort() {
  EndHookCall(this, EndStep::Freed);
  auto deleter = std::move(deleter_);
  deleter(this);
}

bool ContextPort::Post(NimbrelTrader::N_Work* work, int value, void* data) {
  if (running_.load(std::memory_order_acquire) != threadCount_) return false;
  EndHookCall(this, EndStep::PostChecked);
  PortNode* node = NBThread::Current()->Cache()->AllocatePortNode();
  node->value = value;
  node->data = data;
  node->work = work;
  if (Enqueue(node)) return true;
  ThreadCallCache::ReturnPortNode(node);
  return false;
}

bool ContextPort::PostNode(PortNode* node) {
  if (running_.load(std::memory_order_acquire) != threadCount_) return false;
  EndHookCall(this, EndStep::PostChecked);
  return Enqueue(node);
}

bool ContextPort::Enqueue(PortNode* node) {
  queue_.Push(node);
  EndHookCall(this, EndStep::Queued);
  WakeIfSleeping();
  // A worker that ended after the check before the push may have left without the node.
  if (running_.load(std::memory_order_seq_cst) == threadCount_) [[likely]] return true;
  return ReclaimAfterEnd(node);
}

bool ContextPort::ReclaimAfterEnd(PortNode* mine) {
  // Every node still queued was posted by someone who found the port open: none is
  // dropped. The poster's own comes back refused, the others run on the default port.
  bool mineBack = false;
  for (;;) {
    if (PortNode* n = PopLocked()) {
      if (n == mine)
        mineBack = true;
      else
        DefaultPort()->PostNode(n);
      continue;
    }
    if (queue_.Idle()) break;
    CpuPause();  // a push is still linking, or a worker pops
  }
  return !mineBack;
}

void ContextPort::WakeIfSleeping() {
  const int32_t sleeping = sleepers_.load(std::memory_order_seq_cst);
  if (sleeping == 0) return;
  int32_t coming = wakes_.load(std::memory_order_seq_cst);
  while (coming < sleeping) {
    if (wakes_.compare_exchange_weak(coming, coming + 1, std::memory_order_seq_cst)) {
      PortNode* wake = NBThread::Current()->Cache()->AllocatePortNode();
      wake->work = &wake_;
      boost::asio::post(ctx_, PortCall(wake));
      return;
    }
  }
}

void ContextPort::WakeWork::Run(NimbrelTrader::N_Thread*, int, int, void*) {
  port_->wakes_.fetch_sub(1, std::memory_order_seq_cst);
}

bool ContextPort::AddRef() {
  int32_t c = refs_.load(std::memory_order_relaxed);
  do {
    if (c == -1) return false;
  } while (!refs_.compare_exchange_weak(c, c + 1, std::memory_order_acq_rel));
  return true;
}

void ContextPort::Release() {
  if (refs_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  // Once the guard goes the workers may end, and the last hold frees the port with its
  // context: a worker polling may see the context out of work and end while this thread is
  // still inside the context stopping it. The call holds the port until it is done with it
  // (the workers still hold theirs here, so the count is above zero).
  HoldMemory();
  asio_->guard.reset();
  EndHookCall(this, EndStep::Released);
  ReleaseMemory();
}

}  // namespace nbrt
