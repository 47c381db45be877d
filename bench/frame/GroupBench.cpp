// Window groups: one symbol change of a group of 50 members followed by 5 groups of 10
// members each (propagation, the posted applications and the members' handlers), all on the
// calling thread. The baseline posts and runs the same 100 calls straight through the
// observers' queue in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestGroups.h"
#include "runtime/AppRuntime.h"
#include "tests/support/QueuePump.h"
#include "ui/frame/groups/Group.h"

using nbui::frame::Group;
using nbui::frame::GroupManager;
using nbui::frame::GroupMember;

using nbrt::AppRuntime;
namespace {

class CountingMember : public GroupMember {
 public:
  void OnGroupSymbol() override { ++applied; }
  int applied = 0;
};

struct Linked {
  std::vector<std::shared_ptr<Group>> groups;
  std::vector<std::unique_ptr<CountingMember>> members;
  Linked() {
    AppRuntime::AttachMainThread();
    auto& manager = nbtest::TestGroups();
    manager.Reset();
    manager.trace = nullptr;
    groups.push_back(manager.NewGroup());
    for (int f = 0; f < 5; ++f) {
      groups.push_back(manager.NewGroup());
      groups.front()->AddFollower(groups.back());
    }
    for (size_t g = 0; g < groups.size(); ++g)
      for (int i = 0; i < (g == 0 ? 50 : 10); ++i) {
        members.push_back(std::make_unique<CountingMember>());
        members.back()->SetGroup(groups[g]);
      }
    nbtest::PumpPending();
  }
};

void BM_GroupSymbolChange(benchmark::State& state) {
  Linked linked;
  const std::string symbols[2] = {"IBM", "MSFT"};
  size_t i = 0;
  for (auto _ : state) {
    linked.groups.front()->SetSymbol(symbols[i++ & 1], 0, "", nullptr);
    nbtest::PumpPending();
  }
  state.counters["members"] = static_cast<double>(linked.members.size());
}
BENCHMARK(BM_GroupSymbolChange);

void BM_Baseline100PostedCalls(benchmark::State& state) {
  Linked linked;
  for (auto _ : state) {
    for (auto& m : linked.members) {
      CountingMember* p = m.get();
      m->MemberObserver().Post([p] { p->OnGroupSymbol(); });
    }
    nbtest::PumpPending();
  }
}
BENCHMARK(BM_Baseline100PostedCalls);

}  // namespace
