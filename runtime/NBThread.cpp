#include "runtime/NBThread.h"

#include <atomic>

#include "hook/NimbrelHook.h"
#include "platform/core/WindowRegistry.h"
#include "runtime/AppRuntime.h"
#include "runtime/MemGroup.h"
#include "runtime/Strand.h"
#include "runtime/ThreadBlockCache.h"
#include "runtime/ThreadCallCache.h"

using nbrt::AppRuntime;

namespace nbrt {

namespace {

std::atomic<NBThread*> applicationThread{nullptr};
// By kind: threads of other kinds (a window thread, a port worker) end on their own time.
std::atomic<int> liveObjects[5] = {};

// The hot key of the hook library posts its command through the program's own queues.
int PostHookMessage(void* window, unsigned int message, uintptr_t wParam, intptr_t lParam) {
  return ::PostMessage(static_cast<HWND>(window), message, wParam, lParam) ? 1 : 0;
}

}  // namespace

NBThread::NBThread(ThreadKind kind, std::shared_ptr<MemGroup> group)
    : kind_(kind), group_(std::move(group)) {
  liveObjects[static_cast<int>(kind_)].fetch_add(1);
}

int NBThread::LiveObjects(ThreadKind kind) { return liveObjects[static_cast<int>(kind)].load(); }

NBThread::~NBThread() {
  ThreadBlockCache::Destroy(blocks_);
  maintenance_.reset();
  if (cache_) cache_->Release();
  liveObjects[static_cast<int>(kind_)].fetch_sub(1);
}

NimbrelTrader::N_Strand* NBThread::GetStrand() { return currentStrand_; }

void NBThread::Initialize() {
  // From the Main thread on, the hook library reports the end of every attached thread. An
  // adopted thread arms the report too when no Main thread has yet, or its object would
  // outlive it.
  if (kind_ == ThreadKind::Main) {
    __atomic_store_n(&DllHook_TlsCallback, &NBThread::OnThreadDetach, __ATOMIC_RELEASE);
    __atomic_store_n(&DllHook_PostMessage, &PostHookMessage, __ATOMIC_RELEASE);
  } else if (kind_ == ThreadKind::Adopted) {
    DetachCallback none = nullptr;
    __atomic_compare_exchange_n(&DllHook_TlsCallback, &none, &NBThread::OnThreadDetach, false, __ATOMIC_ACQ_REL,
                                __ATOMIC_ACQUIRE);
  }
  // A thread the runtime adopted before it attached as what it is (a Main thread used
  // first, then attached): its adopted object ends here, as it would at the thread's end.
  if (NBThread* adopted = tlsThread_; adopted && adopted != this && adopted->kind_ == ThreadKind::Adopted) {
    adopted->DetachFromThread();
    delete adopted;
  }
  tlsThread_ = this;
  NimbrelHook_AttachThread();
  threadId_ = ::GetCurrentThreadId();
  ThreadCallCache* cache = ThreadCallCache::Create();
  if (cache_) cache_->Release();
  cache_ = cache;
  if (!blocks_) blocks_ = ThreadBlockCache::Create();
  // Lets go of what calls that finished on other threads still hold, even while this
  // thread is idle: run by the memory group's maintenance pass, which the cache pokes
  // when it parked.
  if (group_) cache->SetWake(group_->Wake());
  cache->AddRef();
  maintenance_ = NBPtr::local_ptr<std::function<bool()>>(
      new std::function<bool()>([cache] { return !cache->ReleaseReturnedReferences(); }),
      [cache](std::function<bool()>* f) {
        delete f;
        cache->Release();
      });
  if (group_) group_->RegisterMaintenance(maintenance_);
  currentStrand_ = nullptr;
  // GDI batching has no counterpart here.
}

void NBThread::DetachFromThread() {
  if (cache_) cache_->DrainAll();
  // After the call nodes: their items may be blocks that go back through this cache.
  ThreadBlockCache::Destroy(blocks_);
  blocks_ = nullptr;
  if (tlsThread_ == this) tlsThread_ = nullptr;
}

NBThread* NBThread::AdoptCurrent() {
  NBThread* app = applicationThread.load(std::memory_order_acquire);
  auto* t = new NBThread(ThreadKind::Adopted, app ? app->Group() : AppRuntime::AppGroup());
  t->Initialize();
  return t;
}

NBPtr::local_ptr<Strand> NBThread::GetStrandPtr() {
  NBThread* t = tlsThread_;
  if (!t || !t->currentStrand_) return {};
  return t->currentStrand_->Self();
}

void NBThread::OnThreadDetach(void*, unsigned long reason, void*) {
  if (reason != kThreadDetach) return;
  NBThread* t = tlsThread_;
  if (!t || t->kind_ != ThreadKind::Adopted) return;
  t->DetachFromThread();
  delete t;
}

NBThread::DetachCallback* NBThread::DetachCallbackSlot() { return &DllHook_TlsCallback; }

NBThread* NBThread::ApplicationThread() { return applicationThread.load(std::memory_order_acquire); }

void NBThread::SetApplicationThread(NBThread* thread) {
  applicationThread.store(thread, std::memory_order_release);
}

}  // namespace nbrt
