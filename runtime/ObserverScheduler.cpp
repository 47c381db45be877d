#include "runtime/ObserverScheduler.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <condition_variable>
#include <limits>
#include <thread>
#include <utility>

#include "platform/core/Clock.h"
#include "runtime/ContextPort.h"
#include "runtime/NBThread.h"
#include "runtime/Observer.h"
#include "runtime/ObserverQueue.h"
#include "runtime/Strand.h"
#include "runtime/StrandWork.h"
#include "runtime/ThreadCallCache.h"

using nbrt::Strand;
using nbrt::StrandMethod;
using nbrt::StrandPtr;
using nbrt::StrandWork;

using nbrt::ContextPort;
using nbrt::NBThread;
using nbrt::ThreadCallCache;

namespace nbrt {

struct ObserverScheduler::Liveness {
  std::mutex m;
  ObserverScheduler* scheduler;
};

namespace {

// The UTC clock's timer watched by the port's reactor: arming it is one system call on the
// arming thread, so a request from another thread re-arms without waking the strand. It
// follows the clock the deadlines are kept on: a step of that clock makes it ready, and the
// run it brings arms again from the clock as it is then.
class FdTimer final : public ObserverScheduler::Timer {
 public:
  static std::unique_ptr<FdTimer> Create(boost::asio::io_context& ctx) {
    std::unique_ptr<plat::UtcTimer> utc = plat::UtcTimer::Create();
    if (!utc) return nullptr;
    return std::unique_ptr<FdTimer>(new FdTimer(ctx, std::move(utc)));
  }
  ~FdTimer() override {
    {
      std::lock_guard<std::mutex> g(state_->m);
      state_->closed = true;  // a handler under way has finished; later ones leave at once
      state_->done = nullptr;
    }
    descriptor_.release();  // the UTC timer closes its descriptor
  }
  void Arm(int64_t at, int64_t, std::function<void(bool)> done) override {
    {
      std::lock_guard<std::mutex> g(state_->m);
      state_->done = std::move(done);
    }
    utc_->ArmAt(at);
  }
  void Cancel() override {
    utc_->Disarm();
    std::lock_guard<std::mutex> g(state_->m);
    state_->done = nullptr;
  }
  bool ArmsFromAnyThread() const override { return true; }

 private:
  struct State {
    std::mutex m;
    bool closed = false;
    std::function<void(bool)> done;
  };
  FdTimer(boost::asio::io_context& ctx, std::unique_ptr<plat::UtcTimer> utc)
      : utc_(std::move(utc)), descriptor_(ctx, utc_->Fd()), state_(std::make_shared<State>()) {
    Watch();
  }
  // Under state_->m once the timer is made.
  void Watch() {
    descriptor_.async_wait(boost::asio::posix::descriptor_base::wait_read,
                           [this, state = state_](const boost::system::error_code& ec) {
                             std::function<void(bool)> done;
                             {
                               std::lock_guard<std::mutex> g(state->m);
                               if (ec || state->closed) return;
                               if (utc_->Take()) done = state->done;
                               Watch();
                             }
                             if (done) done(true);  // not this: the timer may be gone
                           });
  }

  const std::unique_ptr<plat::UtcTimer> utc_;
  boost::asio::posix::stream_descriptor descriptor_;
  std::shared_ptr<State> state_;
};

class SteadyTimer final : public ObserverScheduler::Timer {
 public:
  explicit SteadyTimer(boost::asio::io_context& ctx) : timer_(ctx) {}
  void Arm(int64_t, int64_t waitNs, std::function<void(bool)> done) override {
    auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    using Limits = std::numeric_limits<int64_t>;
    int64_t expiry;
    if (__builtin_add_overflow(static_cast<int64_t>(now), waitNs, &expiry))
      expiry = waitNs > 0 ? Limits::max() : Limits::min();
    timer_.expires_at(std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(expiry)));
    timer_.async_wait([done = std::move(done)](const boost::system::error_code& ec) { done(!ec); });
  }
  void Cancel() override { timer_.cancel(); }

 private:
  boost::asio::steady_timer timer_;
};

std::mutex appMutex;
std::mutex replaceMutex;
NBPtr::local_ptr<ObserverScheduler>* appScheduler = nullptr;
std::atomic<ObserverScheduler*> appRaw{nullptr};

// Calls in the application's scheduler, counted by the epoch they entered in. A replacement
// moves the epoch on and waits for the calls of the one it left: calls that enter later
// count in the new epoch and find the new scheduler, so a flood of them cannot hold it up.
std::atomic<uint32_t> appEpoch{0};
std::atomic<uint32_t> appUsers[2];

class AppUse {
 public:
  AppUse() {
    for (;;) {
      slot_ = appEpoch.load(std::memory_order_seq_cst) & 1;
      appUsers[slot_].fetch_add(1, std::memory_order_seq_cst);
      if ((appEpoch.load(std::memory_order_seq_cst) & 1) == slot_) return;
      appUsers[slot_].fetch_sub(1, std::memory_order_release);
    }
  }
  ~AppUse() { appUsers[slot_].fetch_sub(1, std::memory_order_release); }
  AppUse(const AppUse&) = delete;
  AppUse& operator=(const AppUse&) = delete;

 private:
  uint32_t slot_;
};

}  // namespace

ObserverScheduler::Request::Request(Request&& o) noexcept
    : time(o.time), item(std::exchange(o.item, nullptr)), state(std::exchange(o.state, nullptr)),
      slot(std::move(o.slot)) {}

ObserverScheduler::Request& ObserverScheduler::Request::operator=(Request&& o) noexcept {
  if (this != &o) {
    this->~Request();
    new (this) Request(std::move(o));
  }
  return *this;
}

ObserverScheduler::Request::~Request() {
  if (item) item->Release();
  if (state) state->Release();
}

ObserverScheduler::ObserverScheduler(Strand* strand, std::unique_ptr<Timer> timer)
    : StrandMethod(strand), timer_(std::move(timer)), alive_(std::make_shared<Liveness>()) {
  alive_->scheduler = this;
  requests_.reserve(256);
  taken_.reserve(256);
}

ObserverScheduler::~ObserverScheduler() {
  {
    std::lock_guard<std::mutex> g(alive_->m);
    alive_->scheduler = nullptr;
  }
  if (timer_) timer_->Cancel();
}

NBPtr::local_ptr<ObserverScheduler> ObserverScheduler::Create(Strand* strand, std::unique_ptr<Timer> timer) {
  auto* s = new ObserverScheduler(strand, std::move(timer));
  StrandWork* work = s->Work();
  work->AddMethod(s, [](StrandMethod* m) { delete static_cast<ObserverScheduler*>(m); });
  return NBPtr::local_ptr<ObserverScheduler>(s, [work](ObserverScheduler* p) { work->RemoveMethod(p); });
}

std::unique_ptr<ObserverScheduler::Timer> ObserverScheduler::WallClockTimer(ContextPort* port) {
  return FdTimer::Create(port->Context());
}

NBPtr::local_ptr<ObserverScheduler> ObserverScheduler::Create() {
  const StrandPtr& strand = Strand::DefaultStrand();
  ContextPort* port = ContextPort::DefaultPort();
  std::unique_ptr<Timer> timer = WallClockTimer(port);
  if (!timer) timer = std::make_unique<SteadyTimer>(port->Context());
  return Create(strand.get(), std::move(timer));
}

ObserverScheduler* ObserverScheduler::Application() {
  if (ObserverScheduler* s = appRaw.load(std::memory_order_acquire)) return s;
  std::lock_guard<std::mutex> g(appMutex);
  if (!appScheduler) appScheduler = new NBPtr::local_ptr<ObserverScheduler>();
  if (!*appScheduler) {
    *appScheduler = Create();
    appRaw.store(appScheduler->get(), std::memory_order_release);
  }
  return appScheduler->get();
}

void ObserverScheduler::SetApplication(NBPtr::local_ptr<ObserverScheduler> scheduler) {
  // One replacement at a time; the pointer's own lock is not held while calls drain, as a
  // call may be creating the scheduler under it.
  std::lock_guard<std::mutex> one(replaceMutex);
  NBPtr::local_ptr<ObserverScheduler> replaced;
  {
    std::lock_guard<std::mutex> g(appMutex);
    if (!appScheduler) appScheduler = new NBPtr::local_ptr<ObserverScheduler>();
    replaced = std::exchange(*appScheduler, std::move(scheduler));
    appRaw.store(appScheduler->get(), std::memory_order_seq_cst);
  }
  const uint32_t left = appEpoch.fetch_add(1, std::memory_order_seq_cst) & 1;
  while (appUsers[left].load(std::memory_order_acquire) != 0) std::this_thread::yield();
  replaced.reset();
}

void ObserverScheduler::ScheduleOnApplication(int64_t time, const ObserverSlot& slot, NimbrelTrader::N_Buffer* item) {
  AppUse use;
  ObserverScheduler* s = appRaw.load(std::memory_order_seq_cst);
  (s ? s : Application())->Schedule(time, slot, item);
}

void ObserverScheduler::Schedule(int64_t time, const ObserverSlot& slot, NimbrelTrader::N_Buffer* item) {
  ObserverState* state = slot.AcquireState();
  if (!state) {
    if (item) item->Release();
    return;
  }
  Request r;
  r.time = time;
  r.item = item;
  r.state = state;
  r.slot = slot;
  bool wake = false;
  {
    std::lock_guard<std::mutex> g(mutex_);
    requests_.push_back(std::move(r));
    if (wakeAlways_) {
      wake = true;
    } else if (armedAt_ <= plat::UtcNowTicks()) {
      wake = true;  // the armed time has passed without a run: this one takes the request
    } else if (time < armedAt_) {
      const int64_t now = plat::UtcNowTicks();
      if (time > now && timer_ && timer_->ArmsFromAnyThread())
        ArmLocked(time, now);
      else
        wake = true;
    }
  }
  if (wake) Wake();
}

void ObserverScheduler::ArmLocked(int64_t time, int64_t now) {
  armedAt_ = time;
  int64_t waitNs;
  if (__builtin_mul_overflow((time - now) / 10, int64_t{1000}, &waitNs)) waitNs = std::numeric_limits<int64_t>::max();
  std::shared_ptr<Liveness> alive = alive_;
  timer_->Arm(time, waitNs, [alive](bool expired) {
    if (!expired) return;
    std::lock_guard<std::mutex> g(alive->m);
    if (alive->scheduler) alive->scheduler->OnTimer(true);
  });
}

void ObserverScheduler::Run(NBThread* thread) {
  const int64_t now = plat::UtcNowTicks();
  {
    std::lock_guard<std::mutex> g(mutex_);
    taken_.swap(requests_);
    wakeAlways_ = true;  // until this run has armed for what it keeps
  }
  for (Request& r : taken_) {
    if (r.time == CancelAllTime) {
      for (auto it = timerMap_.begin(); it != timerMap_.end();)
        it = it->second.state == r.state ? timerMap_.erase(it) : std::next(it);
      continue;
    }
    if (!r.slot) continue;
    // Due ones too: a request may have waited for this run past its time, and goes out in
    // time order with those already waiting; equal times keep their order.
    timerMap_.emplace(r.time, std::move(r));
  }
  taken_.clear();
  while (!timerMap_.empty() && timerMap_.begin()->first <= now) {
    due_.push_back(std::move(timerMap_.begin()->second));
    timerMap_.erase(timerMap_.begin());
  }
  if (timer_) {
    std::lock_guard<std::mutex> g(mutex_);
    if (!timerMap_.empty())
      ArmLocked(timerMap_.begin()->first, plat::UtcNowTicks());
    else
      armedAt_ = std::numeric_limits<int64_t>::max();
    wakeAlways_ = false;
  }
  ThreadCallCache* cache = thread ? thread->Cache() : nullptr;
  for (Request& r : due_) {
    const std::shared_ptr<ObserverQueue>& q = r.state->queue;
    if (q && q->Post(r.slot, r.item, cache)) r.item = nullptr;
  }
  due_.clear();
}

void ObserverScheduler::WaitForRuns() {
  Strand* strand = work_->GetStrand();
  NBThread* thread = NBThread::CurrentIfAny();
  if (!strand || (thread && thread->CurrentStrand() == strand)) return;
  // Runs on a strand follow one another: a call posted now runs after the run under way.
  struct Done {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
  };
  auto done = std::make_shared<Done>();
  strand->Post([done] {
    std::lock_guard<std::mutex> g(done->m);
    done->done = true;
    done->cv.notify_all();
  });
  std::unique_lock<std::mutex> g(done->m);
  done->cv.wait(g, [&] { return done->done; });
}

void ObserverScheduler::OnTimer(bool expired) {
  if (expired) Wake();
}

}  // namespace nbrt
