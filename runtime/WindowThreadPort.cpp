#include "runtime/WindowThreadPort.h"

#include "runtime/ContextPort.h"
#include "runtime/NBThread.h"
#include "runtime/NBWinThread.h"
#include "runtime/Signaler.h"
#include "runtime/Strand.h"
#include "runtime/WindowThread.h"

namespace nbrt {

WindowThreadPort::WindowThreadPort(std::shared_ptr<MemGroup> group) : HasMemGroup(std::move(group)) {}

WindowThreadPort* WindowThreadPort::Create(std::shared_ptr<MemGroup> group, PortService service) {
  void* mem = ::operator new(sizeof(WindowThreadPort), std::align_val_t(64));
  auto* port = new (mem) WindowThreadPort(std::move(group));
  port->deleter_ = [](WindowThreadPort* p) {
    p->~WindowThreadPort();
    ::operator delete(p, std::align_val_t(64));
  };
  port->refs_.store(1);
  switch (service) {
    case PortService::AppThread:
      // The application's thread installs its signaler when it attaches.
      break;
    case PortService::OwnThread:  // the thread makes itself the serving thread
      NBWinThread::Start(port, ThreadKind::Window);
      break;
    case PortService::OwnEventThread:
      NBWinThread::Start(port, ThreadKind::EventWindow);
      break;
    case PortService::EventOnly:
      port->InstallSignaler(new EventSignaler(port, nullptr, false));
      break;
  }
  return port;
}

void WindowThreadPort::InstallSignaler(Signaler* signaler) {
  Signaler* old = signaler_.exchange(signaler, std::memory_order_acq_rel);
  delete old;
  if (signaler && signalled_.load(std::memory_order_seq_cst) != 0) signaler->Signal();
}

NimbrelTrader::N_EventPort* WindowThreadPort::EventPort() const {
  return dynamic_cast<EventSignaler*>(GetSignaler());
}

bool WindowThreadPort::Post(NimbrelTrader::N_Work* work, int value, void* data) {
  // A port that ended refuses, so that a strand's post goes to the default port.
  if (shutDown_.load(std::memory_order_acquire)) return false;
  PortNode* node = NBThread::Current()->Cache()->AllocatePortNode();
  node->value = value;
  node->data = data;
  node->work = work;
  incoming_.Push(node);
  if (signalled_.exchange(1, std::memory_order_acq_rel) == 0) {
    Signaler* s = GetSignaler();
    // A port whose window is gone cannot run the item.
    if (s && !s->Signal()) {
      shutDown_.store(true, std::memory_order_release);
      windowGone_.store(true, std::memory_order_seq_cst);
    }
  }
  // The window went since the check: nothing will run the node here (a wake-up still
  // outstanding went to a window that is gone).
  if (windowGone_.load(std::memory_order_seq_cst)) [[unlikely]]
    return ReclaimAfterShutDown(node);
  return true;
}

void WindowThreadPort::ForwardToDefaultPort(PortNode* n) {
  while (n) {
    PortNode* next = n->next;
    n->next = nullptr;
    if (!ContextPort::DefaultPort()->PostNode(n)) ThreadCallCache::ReturnPortNode(n);
    n = next;
  }
}

bool WindowThreadPort::ReclaimAfterShutDown(PortNode* mine) {
  bool mineBack = false;
  PortNode* others = nullptr;
  for (PortNode* n = incoming_.TakeAllInOrder(); n;) {
    PortNode* next = n->next;
    if (n == mine) {
      mineBack = true;
    } else {
      n->next = others;
      others = n;
    }
    n = next;
  }
  ForwardToDefaultPort(LockFreeStack<PortNode>::Reverse(others));
  if (mineBack) {
    mine->next = nullptr;
    ThreadCallCache::ReturnPortNode(mine);
  }
  return !mineBack;
}

// Mend: what a port that ends still holds runs on the default port, as a refused strand's
// post does; dropped back to their caches, a strand's queued work (its deletions among it)
// would never run and its objects would never be freed.
void WindowThreadPort::MarkShutDown() {
  shutDown_.store(true, std::memory_order_release);
  windowGone_.store(true, std::memory_order_seq_cst);
  // Posters that pushed before the mark see it after their push and take back what they
  // find; what was queued before is taken here.
  PortNode* rest = local_;
  local_ = nullptr;
  ForwardToDefaultPort(rest);
  ForwardToDefaultPort(incoming_.TakeAllInOrder());
}

void WindowThreadPort::Process(NimbrelTrader::N_Thread* thread) {
  Signaler* signaler = GetSignaler();
  if (signaler) signaler->Reset();
  signalled_.store(0, std::memory_order_seq_cst);
  PortNode* node = local_;
  if (!node) node = local_ = incoming_.TakeAllInOrder();
  if (node) {
    local_ = node->next;
    if (!local_) local_ = incoming_.TakeAllInOrder();
    node->next = nullptr;
    node->work->Run(thread, 1, node->value, node->data);
    ThreadCallCache::ReturnPortNode(node);
  }
  if (local_ && signalled_.exchange(1, std::memory_order_acq_rel) == 0 && signaler) signaler->Signal();
}

bool WindowThreadPort::AddRef() {
  int32_t c = refs_.load(std::memory_order_relaxed);
  do {
    if (c == -1) return false;
  } while (!refs_.compare_exchange_weak(c, c + 1, std::memory_order_acq_rel));
  return true;
}

void WindowThreadPort::Release() { ReleaseCounted(); }

int32_t WindowThreadPort::ReleaseCounted() {
  int32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left != 0) return left;
  shutDown_.store(true, std::memory_order_release);
  if (WindowThread* t = servingThread_) {
    // Mend: the own strand is the serving thread's current strand while the thread runs,
    // and code still running there (the call that let the port go, the cache it reclaims)
    // reads it. A thread with a loop of its own lets it go when the loop ends; released
    // here, from this or any other thread, it would be destroyed on the default port under
    // that code.
    if (!dynamic_cast<NBWinThread*>(t)) {
      StrandPtr own = t->TakeOwnStrand();
      if (NBThread::CurrentIfAny() == t && t->CurrentStrand() == own.get()) t->SetCurrentStrand(nullptr);
      own.reset();
    }
    if (Signaler* signaler = GetSignaler()) signaler->Shutdown();
  }
  return 0;
}

void WindowThreadPort::FreePort() {
  auto deleter = std::move(deleter_);
  if (deleter) deleter(this);
}

WindowThreadPort::~WindowThreadPort() {
  auto giveBack = [](PortNode* n) {
    while (n) {
      PortNode* next = n->next;
      n->next = nullptr;
      ThreadCallCache::ReturnPortNode(n);
      n = next;
    }
  };
  giveBack(local_);
  local_ = nullptr;
  giveBack(incoming_.TakeAll());
  delete signaler_.exchange(nullptr);
}

}  // namespace nbrt
