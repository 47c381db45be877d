// The memory group's maintenance pass on its strand, and the snapshot taken from the
// application thread's group.
#include "runtime/MemGroup.h"
#include "platform/core/Clock.h"
#include "runtime/NBThread.h"
#include "runtime/Strand.h"

bool MemGroup::InitMemGroup(const NBPtr::local_ptr<Strand>& strand) {
  uint32_t expected = 0;
  if (!maintenanceStarted_.compare_exchange_strong(expected, 1)) return false;
  if (!strand) return true;
  std::weak_ptr<MemGroup> weak = self_;
  NBPtr::local_ptr<Strand> target(strand);
  target->Post([weak, target] { DoEfs(weak, target); }, 0);
  return true;
}

namespace {

// Until the next whole multiple of the period on the clock (the one after when that is
// under a tenth of a period away: a pass run a little early): every group's passes fall
// due together and the scheduler wakes once for all of them.
int64_t DelayToNextPass() {
  const int64_t period = MemGroup::kMaintenanceDelay;
  const int64_t now = plat::UtcNowTicks();
  int64_t rest = now % period;
  if (rest < 0) rest += period;
  int64_t delay = period - rest;
  if (delay < period / 10) delay += period;
  return delay;
}

}  // namespace

void MemGroup::DoEfs(const std::weak_ptr<MemGroup>& weak, const NBPtr::local_ptr<Strand>& strand) {
  auto group = weak.lock();
  if (!group) return;
  if (group->IsClosed()) return;
  if (!NBThread::GetStrandPtr()) return;  // no current strand: maintenance stops
  group->RunMaintenance();
  NBPtr::local_ptr<Strand> target(strand);
  target->Post([weak, target] { DoEfs(weak, target); }, DelayToNextPass());
}

NBPtr::buffer* MakeRecordSnapshot(const void* record) {
  NBThread* app = NBThread::ApplicationThread();
  if (!app || !app->Group()) return nullptr;
  return MakeRecordSnapshot(record, *app->Group());
}
