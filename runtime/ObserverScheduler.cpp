#include "runtime/ObserverScheduler.h"

#include <boost/asio/io_context.hpp>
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

struct ObserverScheduler::Liveness {
  std::mutex m;
  ObserverScheduler* scheduler;
};

namespace {

class SteadyTimer final : public ObserverScheduler::Timer {
 public:
  explicit SteadyTimer(boost::asio::io_context& ctx) : timer_(ctx) {}
  void Arm(int64_t waitNs, std::function<void(bool)> done) override {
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

NBPtr::local_ptr<ObserverScheduler> ObserverScheduler::Create() {
  const StrandPtr& strand = Strand::DefaultStrand();
  return Create(strand.get(), std::make_unique<SteadyTimer>(ContextPort::DefaultPort()->Context()));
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
  {
    std::lock_guard<std::mutex> g(mutex_);
    requests_.push_back(std::move(r));
  }
  Wake();
}

void ObserverScheduler::Run(NBThread* thread) {
  const int64_t now = plat::UtcNowTicks();
  {
    std::lock_guard<std::mutex> g(mutex_);
    taken_.swap(requests_);
  }
  for (Request& r : taken_) {
    if (r.time == CancelAllTime) {
      for (auto it = timerMap_.begin(); it != timerMap_.end();)
        it = it->second.state == r.state ? timerMap_.erase(it) : std::next(it);
      continue;
    }
    if (!r.slot) continue;
    if (r.time <= now)
      due_.push_back(std::move(r));
    else
      timerMap_.emplace(r.time, std::move(r));  // equal times keep their order
  }
  taken_.clear();
  while (!timerMap_.empty() && timerMap_.begin()->first <= now) {
    due_.push_back(std::move(timerMap_.begin()->second));
    timerMap_.erase(timerMap_.begin());
  }
  if (!timerMap_.empty() && timer_) {
    const int64_t t = timerMap_.begin()->first;
    const int64_t n = plat::UtcNowTicks();
    int64_t waitNs;
    if (__builtin_mul_overflow((t - n) / 10, int64_t{1000}, &waitNs))
      waitNs = std::numeric_limits<int64_t>::max();
    std::shared_ptr<Liveness> alive = alive_;
    timer_->Arm(waitNs, [alive](bool expired) {
      if (!expired) return;
      std::lock_guard<std::mutex> g(alive->m);
      if (alive->scheduler) alive->scheduler->OnTimer(true);
    });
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
