/*
 * Feeds one thread from three sources, posted messages, calls sent by other threads and a quit
 * flag, all kept under the queue's mutex and announced through one eventfd. Producers change the
 * state under the lock, raise signalled_ and write the eventfd after unlocking; the owner blocks
 * in poll, runs sent calls, then takes posted messages, then the quit flag. The eventfd is read
 * back only when all three are empty. A thread-local holder owns the queue, a global map finds it
 * by thread id, and closing it at thread end wakes senders still waiting.
 */
#include "platform/core/ThreadQueue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <chrono>
#include <system_error>
#include <utility>
#include <unordered_map>

using plat::MSG;

namespace plat {

namespace {

std::mutex g_threadsMutex;
// The map is allocated once and not freed, so holders destroyed late in process shutdown still
// find it. Weak pointers keep it from prolonging a queue's life. Callers hold g_threadsMutex.
std::unordered_map<DWORD, std::weak_ptr<ThreadQueue>>& Threads() {
  static auto* map = new std::unordered_map<DWORD, std::weak_ptr<ThreadQueue>>;
  return *map;
}

std::atomic<DWORD> g_nextThreadId{1};

// Holds the thread's queue and closes it when the thread ends.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder() {
    if (!queue) return;
    // Other threads may still hold the queue through ForThread; once it is closed their posts fail
    // and their waiting senders are released.
    queue->Close();
    std::lock_guard lock(g_threadsMutex);
    Threads().erase(queue->ThreadId());
  }
};

thread_local QueueHolder t_holder;

uint64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

DWORD CurrentThreadId() {
  thread_local DWORD id = g_nextThreadId.fetch_add(1);
  return id;
}

struct ThreadQueue::Sent {
  std::function<LRESULT()> fn;
  LRESULT result = 0;
  bool done = false;
  std::mutex m;
  std::condition_variable cv;
};

namespace {
constexpr std::size_t kFirstSlots = 64;
// Kept once a flood has drained; a longer queue gives its slots back when it empties.
constexpr std::size_t kKeptSlots = 4096;
}  // namespace

// The new capacity must be a power of two and no smaller than count_. Messages are unrolled to
// start at slot 0: with 64 slots and head_ 60, the fifth message moves from (60 + 4) & 63 = 0 to
// slot 4.
void ThreadQueue::PostedRing::Reallocate(std::size_t capacity) {
  auto slots = std::make_unique<MSG[]>(capacity);
  for (std::size_t i = 0; i < count_; ++i) slots[i] = slots_[(head_ + i) & (capacity_ - 1)];
  slots_ = std::move(slots);
  capacity_ = capacity;
  head_ = 0;
}

void ThreadQueue::PostedRing::push_back(const MSG& msg) {
  if (count_ == capacity_) Reallocate(capacity_ == 0 ? kFirstSlots : capacity_ * 2);
  slots_[(head_ + count_) & (capacity_ - 1)] = msg;
  ++count_;
}

void ThreadQueue::PostedRing::pop_front() {
  head_ = (head_ + 1) & (capacity_ - 1);
  if (--count_ == 0) {
    head_ = 0;
    // The ring is empty here, so shrinking copies no messages.
    if (capacity_ > kKeptSlots) Reallocate(kKeptSlots);
  }
}

void ThreadQueue::PostedRing::clear() {
  slots_.reset();
  capacity_ = head_ = count_ = 0;
}

ThreadQueue& ThreadQueue::Current() {
  if (!t_holder.queue) {
    t_holder.queue.reset(new ThreadQueue(CurrentThreadId()));
    std::lock_guard lock(g_threadsMutex);
    Threads()[t_holder.queue->ThreadId()] = t_holder.queue;
  }
  return *t_holder.queue;
}

std::shared_ptr<ThreadQueue> ThreadQueue::CurrentIfAny() { return t_holder.queue; }

std::shared_ptr<ThreadQueue> ThreadQueue::ForThread(DWORD threadId) {
  std::lock_guard lock(g_threadsMutex);
  auto it = Threads().find(threadId);
  return it == Threads().end() ? nullptr : it->second.lock();
}

ThreadQueue::ThreadQueue(DWORD threadId) : threadId_(threadId) {
  fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

ThreadQueue::~ThreadQueue() { ::close(fd_); }

bool ThreadQueue::IsOwnerThread() const { return CurrentThreadId() == threadId_; }

bool ThreadQueue::RaiseSignalLocked() {
  if (signalled_) return false;
  signalled_ = true;
  return true;
}

// After the lock is let go: the woken thread does not find the poster still holding it.
void ThreadQueue::WriteSignal() {
  uint64_t one = 1;
  while (::write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
  }
}

// Does nothing while an item still waits, so a watcher of the fd sees it readable until the last
// one is taken.
void ThreadQueue::ClearSignalLocked() {
  if (!signalled_ || !posted_.empty() || !sent_.empty() || quit_) return;
  uint64_t v;
  ssize_t r;
  while ((r = ::read(fd_, &v, sizeof v)) < 0 && errno == EINTR) {
  }
  // Nothing to read: the poster that raised the flag has yet to write, and a later clear
  // takes its write.
  if (r > 0) signalled_ = false;
}

bool ThreadQueue::Post(const MSG& msg) {
  bool write;
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    posted_.push_back(msg);
    if (posted_.back().time == 0) posted_.back().time = static_cast<DWORD>(NowMs());
    // Ten posts before the owner drains cause one write: the first raises the flag and the others
    // find it set.
    write = RaiseSignalLocked();
  }
  if (write) WriteSignal();
  return true;
}

void ThreadQueue::PostQuit(int exitCode) {
  bool write;
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    quitCode_ = exitCode;
    write = RaiseSignalLocked();
  }
  if (write) WriteSignal();
}

void ThreadQueue::Close() {
  std::deque<std::shared_ptr<Sent>> orphans;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    posted_.clear();
    // Taken out under the lock and completed after it, so the queue mutex and a call's mutex are
    // not held together.
    orphans.swap(sent_);
  }
  for (auto& s : orphans) {  // release senders waiting on a thread that is gone
    std::lock_guard l(s->m);
    s->done = true;
    s->cv.notify_all();
  }
}

int ThreadQueue::DispatchSent() {
  int n = 0;
  for (;;) {
    std::shared_ptr<Sent> s;
    {
      std::lock_guard lock(mutex_);
      if (sent_.empty()) {
        ClearSignalLocked();
        return n;
      }
      s = sent_.front();
      sent_.pop_front();
      ClearSignalLocked();
    }
    // Runs with no lock held, so the call may post to this same queue without deadlock.
    LRESULT r = s->fn();
    std::lock_guard l(s->m);
    s->result = r;
    s->done = true;
    s->cv.notify_all();
    ++n;
  }
}

bool ThreadQueue::Peek(MSG& msg, UINT removeFlags) {
  DispatchSent();
  std::lock_guard lock(mutex_);
  if (!posted_.empty()) {
    msg = posted_.front();
    if (removeFlags & PM_REMOVE) {
      posted_.pop_front();
      ClearSignalLocked();
    }
    return true;
  }
  // Quit is a flag, not a queued message, so it surfaces after the posted ones even if they were
  // posted later; a second PostQuit before then just replaces the code.
  if (quit_) {
    msg = MSG{};
    msg.message = WM_QUIT;
    msg.wParam = static_cast<WPARAM>(quitCode_);
    if (removeFlags & PM_REMOVE) {
      quit_ = false;
      ClearSignalLocked();
    }
    return true;
  }
  return false;
}

bool ThreadQueue::WaitForInput(int64_t timeoutMs) {
  pollfd p{fd_, POLLIN, 0};
  uint64_t deadline = timeoutMs < 0 ? 0 : NowMs() + static_cast<uint64_t>(timeoutMs);
  for (;;) {
    int wait = -1;
    if (timeoutMs >= 0) {
      uint64_t now = NowMs();
      uint64_t left = deadline > now ? deadline - now : 0;
      wait = left > INT_MAX ? INT_MAX : static_cast<int>(left);
    }
    int r = ::poll(&p, 1, wait);
    if (r < 0 && errno == EINTR) continue;  // a signal: wait out the rest
    // Covers a wait cut to INT_MAX as well as a poll that ends early; a timeout of 0 is already
    // past its deadline and returns.
    if (r == 0 && timeoutMs >= 0 && NowMs() < deadline) continue;
    return r > 0;
  }
}

bool ThreadQueue::Get(MSG& msg) {
  for (;;) {
    if (Peek(msg, PM_REMOVE)) return msg.message != WM_QUIT;
    WaitForInput(-1);
  }
}

LRESULT ThreadQueue::SendCall(const std::function<LRESULT()>& fn) {
  // Queueing to oneself would wait forever, since this thread is the one that drains sent_.
  if (IsOwnerThread()) return fn();
  auto s = std::make_shared<Sent>();
  s->fn = fn;
  bool write;
  {
    std::lock_guard lock(mutex_);
    if (closed_) return 0;
    sent_.push_back(s);
    write = RaiseSignalLocked();
  }
  if (write) WriteSignal();
  auto self = CurrentIfAny();
  std::unique_lock l(s->m);
  while (!s->done) {
    if (self) {  // keep serving calls sent to us, as a waiting Windows thread does
      l.unlock();
      self->DispatchSent();
      l.lock();
      // A call sent to us does not notify this condition variable, hence the 1 ms limit: two
      // threads sending to each other both get served.
      s->cv.wait_for(l, std::chrono::milliseconds(1));
    } else {
      s->cv.wait(l);
    }
  }
  return s->result;
}

namespace {
std::atomic<ForeignEventPump> g_foreignPump{nullptr};
}  // namespace

void SetForeignEventPump(ForeignEventPump pump) { g_foreignPump.store(pump, std::memory_order_release); }

bool PumpForeignEvents(int waitMs) {
  ForeignEventPump pump = g_foreignPump.load(std::memory_order_acquire);
  return pump && pump(waitMs);
}

}  // namespace plat
