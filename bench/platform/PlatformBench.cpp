// Platform stand-ins on the paths the program uses often: posting to a window of another
// thread, reading a registry value, and the keyboard hook procedure for a key that is not
// the hot key.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "hook/NimbrelHook.h"
#include "platform/core/Clock.h"
#include "platform/core/Event.h"
#include "platform/core/RegistryStore.h"
#include "platform/core/ThreadQueue.h"
#include "platform/core/WindowRegistry.h"

using plat::MSG;

namespace {

struct Counter : plat::MessageTarget {
  std::atomic<int64_t> seen{0};
  LRESULT WindowProc(HWND, UINT, WPARAM, LPARAM) override {
    seen.fetch_add(1, std::memory_order_relaxed);
    return 0;
  }
};

// A message window of the target, owned by a thread of its own whose message loop serves it
// until Quit.
struct OtherThreadWindow {
  std::atomic<HWND> window{nullptr};
  std::thread owner;

  explicit OtherThreadWindow(plat::MessageTarget* target) {
    plat::Event ready(true, false);
    owner = std::thread([this, target, &ready] {
      window = CreateMessageWindow(target);
      ready.Set();
      MSG m;
      while (GetMessage(&m)) DispatchMessage(&m);
      DestroyWindow(window);
    });
    ready.Wait();
  }
  void Quit() {
    PostThreadMessage(plat::WindowRegistry::OwnerThreadId(window), WM_QUIT, 0, 0);
    owner.join();
  }
};

// Posts from this thread to a window served by another thread's message loop; the
// figure is the time per post with the consumer draining concurrently.
void BM_PostToOtherThread(benchmark::State& state) {
  Counter target;
  OtherThreadWindow other(&target);
  const std::atomic<HWND>& window = other.window;
  int64_t posted = 0;
  for (auto _ : state) {
    PostMessage(window, WM_USER, 0, 0);
    ++posted;
  }
  while (target.seen.load() < posted) plat::YieldThread();
  other.Quit();
  state.SetItemsProcessed(posted);
}
BENCHMARK(BM_PostToOtherThread);

// A SendMessage round trip to another thread.
void BM_SendToOtherThread(benchmark::State& state) {
  Counter target;
  OtherThreadWindow other(&target);
  const std::atomic<HWND>& window = other.window;
  for (auto _ : state) benchmark::DoNotOptimize(SendMessage(window, WM_USER, 0, 0));
  other.Quit();
}
BENCHMARK(BM_SendToOtherThread);

void BM_RegistryGetDword(benchmark::State& state) {
  auto file = std::filesystem::temp_directory_path() / ("nbbench-registry-" + std::to_string(::getpid()));
  {
    plat::RegistryStore store(file);
    char key[64], name[16];
    for (int i = 0; i < 50; ++i) {
      std::snprintf(key, sizeof key, "Software\\Nimbrel\\Key%d", i % 5);
      std::snprintf(name, sizeof name, "v%d", i);
      store.SetDword(key, name, static_cast<uint32_t>(i));
    }
    for (auto _ : state) benchmark::DoNotOptimize(store.GetDword("software\\nimbrel\\key3", "V33"));
  }
  std::filesystem::remove(file);
  std::filesystem::remove(file.string() + ".lock");
}
BENCHMARK(BM_RegistryGetDword);

void BM_HookProcOtherKey(benchmark::State& state) {
  XQJKBHook_SetKeyboardHook(nullptr, 0x7B, 0, 0, 0, 30000);
  uintptr_t vk = 0x41;
  for (auto _ : state) {
    benchmark::DoNotOptimize(XQJKBHook_KeyboardHookProc(0, vk, 1));
    vk = vk == 0x5A ? 0x41 : vk + 1;
  }
  XQJKBHook_RemoveKeyboardHook();
}
BENCHMARK(BM_HookProcOtherKey);

}  // namespace

BENCHMARK_MAIN();
