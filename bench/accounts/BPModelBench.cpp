// The buying-power model: the order-check path on an account of 50 underliers with 10 legs
// each (p50 and p99 per check), an accepted order's commit on accounts of 10 to 10,000
// underliers, re-pairing 100 legs of one underlier, re-pairing 5,000 entries.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "Business/accounts/BPModel.h"
#include "Business/orders/Execution.h"
#include "Business/orders/SymData.h"

using nbaccounts::BPModel;
using nbaccounts::UnderlierFigures;
using nborders::Execution;
using nborders::OptionInfo;
using nborders::RootInfo;
using nborders::SymData;
namespace bpm = nbaccounts::bpm;

using nbconfig::BPCalcParameters;
namespace {

struct Underlier {
  std::shared_ptr<const SymData> stock;
  std::vector<std::shared_ptr<const SymData>> options;
};

std::shared_ptr<const SymData> Option(const std::shared_ptr<const SymData>& stock, char putCall, double strike,
                                      int64_t expiry) {
  auto root = std::make_shared<RootInfo>();
  root->root = root->underlying = stock->symbol;
  auto info = std::make_shared<OptionInfo>();
  info->root = root;
  info->strike = strike;
  info->type = info->putCall = putCall;
  info->expiry = expiry;
  auto d = std::make_shared<SymData>();
  d->symbol = "!" + stock->symbol + " " + std::to_string(expiry) + putCall + std::to_string(static_cast<int>(strike));
  d->option = info;
  d->underlier = stock;
  d->refPrice = 100;
  d->marginPercent = 30;
  return d;
}

Underlier MakeUnderlier(int i, int optionCount) {
  Underlier u;
  auto s = std::make_shared<SymData>();
  s->symbol = "U" + std::to_string(i);
  s->marginPercent = 30;
  u.stock = s;
  for (int k = 0; k < optionCount; ++k)
    u.options.push_back(Option(u.stock, k % 2 ? 'P' : 'C', 90 + 5 * (k % 5), 1 + k % 3));
  return u;
}

// Stock of 100 shares and `legs - 1` option lots (long and short in turn) per underlier.
std::shared_ptr<BPModel> MakeModel(const std::vector<Underlier>& book, int legs, int32_t level = 6) {
  auto p = std::make_shared<BPCalcParameters>();
  p->leverage = 2;
  p->optionRightsLevel = level;
  p->autoHedge = 0;
  p->marginAccount = 1;
  auto model = BPModel::Make(nullptr, p, 0);
  for (const Underlier& u : book) {
    model->AddFill(Execution::FromValues(0, 100 * (legs / 10 + 1), 100, false, u.stock, nullptr, Execution::NextSequence()));
    for (int k = 0; k + 1 < legs; ++k)
      model->AddFill(Execution::FromValues(0, k % 2 ? -1 : 1, 2 + k % 4, false, u.options[k % u.options.size()], nullptr,
                                           Execution::NextSequence()));
  }
  model->RehedgeAll();
  return model;
}

void Percentiles(benchmark::State& state, std::vector<double>& ns) {
  if (ns.empty()) return;
  std::sort(ns.begin(), ns.end());
  state.counters["p50_us"] = ns[ns.size() / 2] / 1000.0;
  state.counters["p99_us"] = ns[std::min(ns.size() - 1, ns.size() * 99 / 100)] / 1000.0;
}

// Fork, AddOrder, FindUnderlier and ExceedsOptionLevel for one short call.
void BM_OrderCheck(benchmark::State& state) {
  std::vector<Underlier> book;
  for (int i = 0; i < 50; ++i) book.push_back(MakeUnderlier(i, 9));
  auto model = MakeModel(book, 10);
  std::vector<double> ns;
  ns.reserve(1 << 16);
  int32_t order = 1;
  size_t i = 0;
  for (auto _ : state) {
    const Underlier& u = book[i++ % book.size()];
    auto start = std::chrono::steady_clock::now();
    auto fork = model->Fork();
    fork->AddOrder(false, 1, order++, u.options[0], 2, 2, 2);
    const UnderlierFigures& f = fork->FindUnderlier(u.stock->symbol);
    bool exceeds = fork->ExceedsOptionLevel(u.stock->symbol);
    benchmark::DoNotOptimize(f.requirement);
    benchmark::DoNotOptimize(exceeds);
    benchmark::DoNotOptimize(fork->TotalRequirement());
    ns.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
  }
  Percentiles(state, ns);
}
BENCHMARK(BM_OrderCheck);

// An accepted order of one stock on an account of 10 / 1,000 / 10,000 underliers (a stock lot
// each): the fork with the order added and committed into the account's model, the order
// taken out again outside the figures. The commit's totals are what grows with the account.
void BM_CommitOrder(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<Underlier> book;
  for (int i = 0; i < n; ++i) book.push_back(MakeUnderlier(i, 0));
  auto model = MakeModel(book, 1);
  int32_t order = 1;
  size_t i = 0;
  for (auto _ : state) {
    const Underlier& u = book[i++ % book.size()];
    auto fork = model->Fork();
    fork->AddOrder(true, 100, order, u.stock, 100, 100, 100);
    fork->Commit();
    benchmark::DoNotOptimize(model->TotalRequirement());
    state.PauseTiming();
    model->RemoveOrder(order++);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CommitOrder)->Arg(10)->Arg(1000)->Arg(10000);

// Baseline: the same ten legs priced singly, no model.
void BM_TenLegsPricedSingly(benchmark::State& state) {
  Underlier u = MakeUnderlier(0, 9);
  BPCalcParameters p;
  std::vector<bpm::ModelLeg> legs;
  for (int k = 0; k < 9; ++k)
    legs.push_back({Execution::FromValues(0, k % 2 ? -1 : 1, 2, false, u.options[k], nullptr, 0), 100, bpm::kHeld, 0});
  for (auto _ : state) {
    double sum = 0;
    for (const auto& leg : legs) sum += bpm::OptionLegRequirement(leg, p).requirement;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_TenLegsPricedSingly);

void BM_MakeMultiHedge100Legs(benchmark::State& state) {
  std::vector<Underlier> book{MakeUnderlier(0, 20)};
  auto model = MakeModel(book, 100);
  for (auto _ : state) model->RehedgeUnderlier("U0");
  state.counters["entries"] = [&] {
    double n = 0;
    model->ForEachModelExec([&](const bpm::ModelExec&) { ++n; });
    return n;
  }();
}
BENCHMARK(BM_MakeMultiHedge100Legs)->Unit(benchmark::kMicrosecond);

void BM_RehedgeAll5000Entries(benchmark::State& state) {
  std::vector<Underlier> book;
  for (int i = 0; i < 500; ++i) book.push_back(MakeUnderlier(i, 9));
  auto model = MakeModel(book, 10);
  for (auto _ : state) model->RehedgeAll();
  double n = 0;
  model->ForEachModelExec([&](const bpm::ModelExec&) { ++n; });
  state.counters["entries"] = n;
}
BENCHMARK(BM_RehedgeAll5000Entries)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
