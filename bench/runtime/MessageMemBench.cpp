// Pooled message blocks against malloc/free, measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "runtime/AppRuntime.h"
#include "runtime/MemGroup.h"
#include "runtime/NBThread.h"

using nbrt::NBThread;
using nbrt::AppRuntime;

using nbrt::MemGroup;
using nbrt::SizedMessageMemBase;
using nbrt::SizedMsgAllocatorBase;

namespace {

MemGroup& Group() {
  static std::shared_ptr<MemGroup> g = MemGroup::Create("bench");
  return *g;
}

// One block out and back: allocate, one holder, the holder lets go.
void BM_MessageMem_AllocFree(benchmark::State& state) {
  SizedMsgAllocatorBase& pool = Group().GetSizedAllocatorBase(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    SizedMessageMemBase* b = pool.Allocate();
    b->AddRef();
    benchmark::DoNotOptimize(b->GetData());
    b->Release();
  }
}

void BM_Malloc_AllocFree(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    void* p = std::malloc(n);
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
}

// 64 blocks out, then all back.
void BM_MessageMem_Burst64(benchmark::State& state) {
  SizedMsgAllocatorBase& pool = Group().GetSizedAllocatorBase(static_cast<size_t>(state.range(0)));
  SizedMessageMemBase* held[64];
  for (auto _ : state) {
    for (auto*& b : held) {
      b = pool.Allocate();
      b->AddRef();
    }
    benchmark::DoNotOptimize(held);
    for (auto* b : held) b->Release();
  }
  state.SetItemsProcessed(state.iterations() * 64);
}

void BM_Malloc_Burst64(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  void* held[64];
  for (auto _ : state) {
    for (auto*& p : held) p = std::malloc(n);
    benchmark::DoNotOptimize(held);
    for (auto* p : held) std::free(p);
  }
  state.SetItemsProcessed(state.iterations() * 64);
}

// Through the memory group, as messages are built: small blocks come from the calling
// thread's block cache.
void BM_MessageMem_GroupAllocFree(benchmark::State& state) {
  if (state.threads() == 1)
    AppRuntime::AttachMainThread();  // the process's first thread, as in the program
  else
    NBThread::Current();  // other threads are adopted, and released when they end
  MemGroup& g = Group();
  const auto n = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    SizedMessageMemBase* b = g.AllocateBlock(n);
    b->AddRef();
    benchmark::DoNotOptimize(b->GetData());
    b->Release();
  }
}

BENCHMARK(BM_MessageMem_AllocFree)->Arg(64)->Arg(256)->Arg(4096)->Arg(65536);
BENCHMARK(BM_MessageMem_GroupAllocFree)->Arg(64)->Arg(256)->Arg(4096)->Arg(65536);
BENCHMARK(BM_Malloc_AllocFree)->Arg(64)->Arg(256)->Arg(4096)->Arg(65536);
BENCHMARK(BM_MessageMem_AllocFree)->Arg(256)->Threads(4);
BENCHMARK(BM_MessageMem_GroupAllocFree)->Arg(256)->Threads(4);
BENCHMARK(BM_Malloc_AllocFree)->Arg(256)->Threads(4);
BENCHMARK(BM_MessageMem_Burst64)->Arg(256)->Arg(65536);
BENCHMARK(BM_Malloc_Burst64)->Arg(256)->Arg(65536);

}  // namespace
