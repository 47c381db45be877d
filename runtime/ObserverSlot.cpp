#include "runtime/ObserverSlot.h"

#include <new>
#include <stdexcept>
#include <utility>

#include "runtime/MemGroup.h"
#include "runtime/Message.h"
#include "runtime/NBThread.h"
#include "runtime/Observer.h"
#include "runtime/ObserverManagement.h"
#include "runtime/ThreadCallCache.h"

using nbrt::LockFreeStack;
using nbrt::ObserverCallNode;
using nbrt::ThreadCallCache;

namespace nbrt {

ObserverSlot ObserverSlot::Make(ObserverState* state) {
  // The handle's block comes from the calling thread's memory group (a thread without one,
  // like its messages, uses the heap); the handle keeps the group to give the block back.
  std::shared_ptr<MemGroup> group = NBThread::Current()->Group();
  ObserverSlot s;
  if (group) {
    void* mem = group->Arena()->Allocate(sizeof(Handle));
    if (!mem) throw std::bad_alloc();
    s.h_ = new (mem) Handle();
    s.h_->group = std::move(group);
  } else {
    s.h_ = new Handle();
  }
  s.h_->state.store(state, std::memory_order_relaxed);
  s.h_->count.store(1, std::memory_order_relaxed);
  s.h_->held = state;
  if (state) {
    state->AddRef();
    state->Hold();
  }
  return s;
}

ObserverSlot ObserverSlot::MakeOwn(ObserverState* state) {
  ObserverSlot s = Make(state);
  s.h_->creditable = true;
  return s;
}

bool ObserverSlot::AddCount(Handle* h, int32_t n) {
  int32_t c = h->count.load(std::memory_order_relaxed);
  do {
    if (c == -1) return false;
  } while (!h->count.compare_exchange_weak(c, c + n, std::memory_order_relaxed, std::memory_order_relaxed));
  return true;
}

ObserverSlot::ObserverSlot(const ObserverSlot& other) : h_(other.h_) {
  if (h_ && !AddCount(h_, 1)) h_ = nullptr;
}

ObserverSlot& ObserverSlot::operator=(const ObserverSlot& other) {
  if (h_ != other.h_) {
    ObserverSlot copy(other);
    std::swap(h_, copy.h_);
  }
  return *this;
}

ObserverSlot& ObserverSlot::operator=(ObserverSlot&& other) noexcept {
  if (this != &other) {
    Reset();
    h_ = other.h_;
    other.h_ = nullptr;
  }
  return *this;
}

void ObserverSlot::Reset() {
  Handle* h = h_;
  if (!h) return;
  h_ = nullptr;
  Drop(h, 1);
}

void ObserverSlot::Drop(Handle* h, int32_t n) {
  if (h->count.fetch_sub(n, std::memory_order_acq_rel) != n) return;
  h->count.store(-1, std::memory_order_relaxed);  // dying: a copy made now is null
  if (ObserverState* s = h->state.exchange(nullptr, std::memory_order_acq_rel)) s->Release();
  if (h->held) h->held->Unhold();
  if (std::shared_ptr<MemGroup> group = std::move(h->group)) {
    h->~Handle();
    group->Arena()->Free(h);
  } else {
    delete h;
  }
}

void ObserverSlot::ReleaseBatch::Flush() {
  if (!h_) return;
  Handle* h = h_;
  const int32_t n = n_;
  h_ = nullptr;
  n_ = 0;
  Drop(h, n);
}

void ObserverSlot::Credit::CopyUncredited(ObserverSlot& to, const ObserverSlot& from) {
  Handle* h = from.h_;
  if (!h) return;
  if (!h->creditable) {
    // A handle nobody detaches lives as long as its references: never held in advance.
    if (AddCount(h, 1)) to.h_ = h;
    return;
  }
  if (h != h_) {
    Drop();
    if (!AddCount(h, kBatch)) return;
    h_ = h;
    n_ = kBatch;
  } else if (n_ == 0) {
    if (!AddCount(h, kBatch)) return;
    n_ = kBatch;
  }
  --n_;
  to.h_ = h;
}

void ObserverSlot::Credit::Drop() {
  Handle* h = h_;
  const int32_t n = n_;
  h_ = nullptr;
  n_ = 0;
  if (h && n) ObserverSlot::Drop(h, n);
}

ObserverState* ObserverSlot::AcquireState() const {
  // The handle holds the state's memory, but a destruction on another thread may detach
  // it and let the last reference go between the read and ours: only a live count grows.
  ObserverState* s = State();
  return s && s->TryAddRef() ? s : nullptr;
}

int32_t ObserverSlot::CountForTest() const { return h_ ? h_->count.load() : 0; }

void ObserverSlot::SetCountForTest(int32_t count) const {
  if (h_) h_->count.store(count);
}

void ObserverSlot::Detach() const {
  if (!h_) return;
  if (ObserverState* s = h_->state.exchange(nullptr, std::memory_order_acq_rel)) s->Release();
}

namespace {

void RunItem(ObserverState* st, NimbrelTrader::N_Buffer* item, uint32_t type) {
  Observer* o = st->observer;
  if (!o) return;
  if (type >= Message::kRawBufferType) {
    o->HandleBuffer(item);
    return;
  }
  const Message* m = Message::FromItem(item);
  if (m->type == ObserverManagement::kDoProc)
    static_cast<const ObserverManagement::MsgDoProc*>(m)->fn();
  else
    o->HandleMessage(m);
}

thread_local char tDispatchMarker;

// Ends a dispatch even when a call throws.
struct DispatchScope {
  ObserverState* st;
  bool own;  // the dispatch took its own hold
  ~DispatchScope() {
    st->dispatching.store(nullptr, std::memory_order_release);
    if (own) st->Unhold();
  }
};

// Marks the dispatch, then sees whether destruction began meanwhile (see ObserverState).
bool BeginDispatch(ObserverState* st) {
  st->dispatching.store(ObserverSlot::ThreadMarker(), std::memory_order_seq_cst);
  if (st->observer.load(std::memory_order_seq_cst)) return true;
  st->dispatching.store(nullptr, std::memory_order_release);
  return false;
}

// Takes the dispatch's own hold when it has none from the caller, then begins the dispatch;
// false, the own hold given back, when the observer is going.
inline bool HoldAndBeginDispatch(ObserverState* st, bool own) {
  if (own) st->Hold();
  if (BeginDispatch(st)) return true;
  if (own) st->Unhold();
  return false;
}

}  // namespace

namespace {

[[gnu::noinline]] void RunDeferred(ObserverState* st) {
  while (ObserverCallNode* list = st->pending) {
    st->pending = nullptr;
    list = LockFreeStack<ObserverCallNode>::Reverse(list);
    while (list) {
      ObserverCallNode* node = list;
      list = node->next;
      node->next = nullptr;
      // A call whose slot was let go of meanwhile is dropped like a queued one.
      if (node->slot.State()) {
        if (node->item)
          RunItem(st, node->item, node->item->GetType());
        else if (st->observer)
          node->fn();
      }
      ThreadCallCache::ReturnCallNode(node);
    }
  }
}

// Calls deferred while a call of the observer ran: mostly none.
inline void RunPending(ObserverState* st) {
  if (st->pending) [[unlikely]] RunDeferred(st);
}

// Queues a call behind the running one of the same observer.
void Defer(ObserverState* st, const ObserverSlot& slot, NimbrelTrader::N_Buffer* item,
           std::function<void()>* fn) {
  ObserverCallNode* node = ThreadCallCache::Current()->AllocateCallNode();
  node->slot = slot;
  node->item = item;
  if (fn) node->fn = std::move(*fn);
  node->next = st->pending;
  st->pending = node;
}

}  // namespace

const void* ObserverSlot::ThreadMarker() { return &tDispatchMarker; }

void ObserverSlot::RunHold::Unmark() {
  if (!marked_) return;
  marked_ = false;
  st_->dispatching.store(nullptr, std::memory_order_release);
}

void ObserverSlot::RunHold::Reset() {
  Unmark();
  if (ObserverState* st = std::exchange(st_, nullptr)) st->Unhold();
}

void ObserverSlot::DeliverQueued(NimbrelTrader::N_Buffer* item, std::function<void()>& fn,
                                 RunHold& hold) const {
  ObserverState* st = State();
  if (!st) {
    hold.Unmark();  // a detached slot: its observer's destruction may be waiting on the mark
    return;
  }
  if (st != hold.st_) {
    hold.Reset();
    st->Hold();  // the node's handle holds the memory meanwhile, whatever another thread does
    hold.st_ = st;
  }
  if (!hold.marked_) {
    if (st->dispatching.load(std::memory_order_relaxed)) {
      // Never a call inside another call of the same observer: run it after this one.
      if (item && !item->AddRef()) return;
      Defer(st, *this, item, item ? nullptr : &fn);
      return;
    }
    // Marked, then the observer read (BeginDispatch); while the mark stays, every later
    // read of the observer is ordered after it the same way.
    st->dispatching.store(ThreadMarker(), std::memory_order_seq_cst);
    hold.marked_ = true;
  }
  if (!st->observer.load(std::memory_order_seq_cst)) {
    hold.Unmark();  // destruction began: the call is dropped and the destruction goes on
    return;
  }
  if (item)
    RunItem(st, item, item->GetType());
  else
    fn();
  RunPending(st);
}

void ObserverSlot::Deliver(NimbrelTrader::N_Buffer* item, int64_t type, ObserverState* held) const {
  ObserverState* st = State();
  if (!st) return;
  if (st->dispatching.load(std::memory_order_relaxed)) {
    // Never a call inside another call of the same observer: run it after this one.
    if (!item->AddRef()) return;
    Defer(st, *this, item, nullptr);
    return;
  }
  uint32_t t = type == -1 ? item->GetType() : static_cast<uint32_t>(type);
  // The dispatch's hold (or the caller's): the state outlives every slot let go meanwhile.
  const bool own = st != held;
  if (!HoldAndBeginDispatch(st, own)) return;
  DispatchScope scope{st, own};
  RunItem(st, item, t);
  RunPending(st);
}

void ObserverSlot::DeliverFunction(std::function<void()>& fn, ObserverState* held) const {
  ObserverState* st = State();
  if (!st) return;
  if (st->dispatching.load(std::memory_order_relaxed)) {
    Defer(st, *this, nullptr, &fn);
    return;
  }
  if (!st->observer.load(std::memory_order_relaxed)) return;
  const bool own = st != held;
  if (!HoldAndBeginDispatch(st, own)) return;
  DispatchScope scope{st, own};
  fn();
  RunPending(st);
}

}  // namespace nbrt
