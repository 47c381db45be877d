// The library's entry point: process attach and detach from its constructor and destructor,
// thread attach from NimbrelHook_AttachThread, thread detach from a per-thread key destructor.
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>

#include "hook/NimbrelHook.h"

extern "C" {
NimbrelHookTlsCallback DllHook_TlsCallback = nullptr;
}

namespace {

// The library's module handle (its load address), stored on the first load.
std::atomic<void*> g_module{nullptr};
pthread_key_t g_threadKey;
std::atomic<bool> g_keyReady{false};

void Notify(unsigned long reason) {
  NimbrelHookTlsCallback cb = __atomic_load_n(&DllHook_TlsCallback, __ATOMIC_ACQUIRE);
  if (cb) cb(g_module.load(std::memory_order_relaxed), reason, nullptr);
}

void OnThreadEnd(void*) { Notify(NIMBREL_HOOK_THREAD_DETACH); }

__attribute__((constructor)) void ProcessAttach() {
  if (!g_module.load(std::memory_order_relaxed)) {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&ProcessAttach), &info)) g_module.store(info.dli_fbase);
  }
  g_keyReady.store(::pthread_key_create(&g_threadKey, &OnThreadEnd) == 0, std::memory_order_release);
  Notify(NIMBREL_HOOK_PROCESS_ATTACH);
}

__attribute__((destructor)) void ProcessDetach() {
  Notify(NIMBREL_HOOK_PROCESS_DETACH);
  // Threads that end after this must not call into an unloaded library.
  if (g_keyReady.exchange(false)) ::pthread_key_delete(g_threadKey);
}

}  // namespace

extern "C" void NimbrelHook_AttachThread(void) {
  if (!g_keyReady.load(std::memory_order_acquire) || ::pthread_getspecific(g_threadKey)) return;
  ::pthread_setspecific(g_threadKey, &g_module);  // any non-null value arms the destructor
  Notify(NIMBREL_HOOK_THREAD_ATTACH);
}
