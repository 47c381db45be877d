// The scanner's ranking headless: 10,000 summaries in one sort object sorted by the
// 5-minute % change (descending, symbol tie-break as the window builds it), a filter that
// passes about half (last prices up to 50 excluded), a window of 50 lines. Measured: one
// level 1 update as it reaches the summary's element (the message through the summary's
// observer set and the incremental reposition); a strand pass after a burst of 100 updates
// (the publication of the window's differences); a full stable re-sort for a new operator.
// Aim: the strand under 30 % of a core at 10,000 updates a second (30 µs per update), a full
// re-sort under 20 ms. Times are CPU time of the one thread.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Business/extensions/ApiSort.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/sorter/SortObject.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "platform/core/ThreadQueue.h"
#include "platform/core/WindowRegistry.h"
#include "runtime/AppRuntime.h"
#include "runtime/NBThread.h"
#include "tests/support/FakeConfigHosts.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;
namespace message_detail = nbrt::message_detail;

using nbrt::Message;
using nbrt::Observer;
using nbrt::ObserverSet;

using nbconfig::QVConfig;

using plat::MSG;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbrt::NBThread;
using nbrt::AppRuntime;

using nbsecmaster::Summary;

using nbextensions::ApiMsgSortUpdate;
using nbextensions::ApiSortObject;
using nbextensions::ApiSortOperator;

using nbsorter::MakeSortComparator;
using nbsorter::SC_CombinedComparitor;
using nbsorter::SorterComparatorPtr;
using nbsorter::VexscanFilter;
using nbsorter::VexscanSortObject;
using nbsorter::VexscanSortOperator;

namespace {

void Drain() {
  MSG msg;
  while (PeekMessage(&msg, PM_REMOVE)) DispatchMessage(&msg);
}

struct Universe {
  static constexpr int kSymbols = 10000;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  std::vector<std::unique_ptr<Summary>> summaries;
  std::shared_ptr<VexscanSortObject> sort;
  std::mt19937 random{5};
  std::uniform_real_distribution<double> price{1, 100};
  NBPtr::buffer_ptr update = QuoteMessages::MsgRspL1Update::New(nullptr);

  Universe() {
    QVConfig::current = &config;
    config.Rights().MarketPerm.value = {"NASDAQ", "NYSE", "AMEX"};
    sort = VexscanSortObject::Create(Operator(), 50, 0);
    for (int i = 0; i < kSymbols; ++i) {
      auto s = std::make_unique<Summary>("S" + std::to_string(i));
      s->volume = 1000;
      s->windows[4].close = price(random);
      s->last = price(random);
      sort->AddSummary(s.get());
      summaries.push_back(std::move(s));
    }
    Drain();
  }
  VexscanSortOperator Operator() {
    auto combined = std::make_shared<SC_CombinedComparitor>();
    combined->Add(SorterComparatorPtr(MakeSortComparator(48, false, "5", nullptr)));
    combined->Add(SorterComparatorPtr(MakeSortComparator(1, false, "", nullptr)));
    auto filter = std::make_shared<VexscanFilter>(&config.Rights());
    filter->excludedLast.Insert(0.0, 50.0);
    return {combined, filter};
  }
  void Change() {
    Summary& s = *summaries[random() % summaries.size()];
    s.last = price(random);
    NBPtr::buffer_ptr item = update;
    s.Notify(item);
  }
};

Universe& Shared() {
  static Universe* u = [] {
    AppRuntime::AttachMainThread();
    return new Universe();
  }();
  return *u;
}

void BM_UpdateReposition(benchmark::State& state) {
  Universe& u = Shared();
  for (auto _ : state) u.Change();
  Drain();
  state.counters["passing"] = u.sort->PassCount();
}
BENCHMARK(BM_UpdateReposition)->MeasureProcessCPUTime()->UseRealTime()->Iterations(3000);

void BM_PassAfter100Updates(benchmark::State& state) {
  Universe& u = Shared();
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 100; ++i) u.Change();
    state.ResumeTiming();
    Drain();  // the publication
  }
}
BENCHMARK(BM_PassAfter100Updates)->MeasureProcessCPUTime()->UseRealTime()->Iterations(30);

void BM_FullResort(benchmark::State& state) {
  Universe& u = Shared();
  for (auto _ : state) {
    u.sort->UpdateSort(u.Operator(), 50, 0);
    Drain();
  }
}
BENCHMARK(BM_FullResort)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// An extension's sort of 8,000 of its own elements (a price each, the highest first, about
// half passing), a window of 50 rows, on the bench thread's strand: one element changed by the
// extension and repositioned; the window update after 100 changes (one message, whatever
// changed). Aim: one update per scheduling.
struct ExtensionRows {
  static constexpr int kElements = 8000;
  struct Row {
    uint64_t key;
    double price;
  };
  class ByPrice final : public NimbrelTrader::N_SortOperator {
   public:
    bool N_Filter(const void* v) override { return static_cast<const Row*>(v)->price > 50; }
    bool N_Less(const void* a, const void* b) override {
      return static_cast<const Row*>(a)->price > static_cast<const Row*>(b)->price;
    }
  };
  class Updates final : public Observer {
   public:
    void HandleMessage(const Message* m) override { count += dynamic_cast<const ApiMsgSortUpdate*>(m) != nullptr; }
    int count = 0;
  };
  ByPrice byPrice;
  Updates updates;
  std::shared_ptr<ApiSortObject> sort;
  std::vector<Row*> rows;
  std::mt19937 random{7};
  std::uniform_real_distribution<double> price{1, 100};

  ExtensionRows() {
    byPrice.count = message_detail::AllocateBlock(8, nullptr);
    byPrice.count->Init(Message::kRawBufferType, 0, 8, nullptr);
    byPrice.count->AddRef();
    auto op = std::make_shared<ApiSortOperator>();
    op->SetOperator(&byPrice);
    op->elementSize = sizeof(Row);
    op->elementAlignment = alignof(Row);
    op->construct = [](void* element, NimbrelTrader::N_Sort*, uint64_t key) { new (element) Row{key, 0}; };
    sort = ApiSortObject::Create(op, 50, 0, NBThread::GetStrandPtr(), nullptr);
    sort->Attach(&updates, {ObserverSet::kAll});
    for (int i = 0; i < kElements; ++i) sort->N_AddElement(i);
    Drain();
    NimbrelTrader::N_SortIndexIteratorBase* it = sort->N_Begin()->N_Clone();
    for (; !it->N_Equals(sort->N_End()); it->N_Next()) rows.push_back(static_cast<Row*>(it->N_Get()));
    it->N_Release();
    for (Row* r : rows) Change(r);
    Drain();
  }
  void Change(Row* r) {
    r->price = price(random);
    sort->N_ElementChanged(r);
  }
  void ChangeOne() { Change(rows[random() % rows.size()]); }
};

ExtensionRows& SharedRows() {
  static ExtensionRows* rows = [] {
    Shared();  // the runtime attached
    return new ExtensionRows();
  }();
  return *rows;
}

void BM_ExtensionElementChanged(benchmark::State& state) {
  ExtensionRows& r = SharedRows();
  for (auto _ : state) r.ChangeOne();
  Drain();
}
BENCHMARK(BM_ExtensionElementChanged)->MeasureProcessCPUTime()->UseRealTime()->Iterations(20000);

void BM_ExtensionWindowAfter100Changes(benchmark::State& state) {
  ExtensionRows& r = SharedRows();
  const int before = r.updates.count;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 100; ++i) r.ChangeOne();
    state.ResumeTiming();
    Drain();
  }
  state.counters["updates per pass"] = static_cast<double>(r.updates.count - before) / state.iterations();
}
BENCHMARK(BM_ExtensionWindowAfter100Changes)->MeasureProcessCPUTime()->UseRealTime()->Iterations(300);

// Baseline: std::stable_sort of 10,000 doubles' indexes, the least a full re-sort can cost.
void BM_BaselineStableSortOfDoubles(benchmark::State& state) {
  std::mt19937 random(3);
  std::uniform_real_distribution<double> d(0, 100);
  std::vector<double> v(Universe::kSymbols);
  for (double& x : v) x = d(random);
  std::vector<int> idx(v.size());
  for (auto _ : state) {
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
    std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return v[a] > v[b]; });
    benchmark::DoNotOptimize(idx.data());
  }
}
BENCHMARK(BM_BaselineStableSortOfDoubles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
