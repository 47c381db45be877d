// The memory group's maintenance pass on its strand, and the snapshot taken from the
// application thread's group.
#include "runtime/MemGroup.h"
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

void MemGroup::DoEfs(const std::weak_ptr<MemGroup>& weak, const NBPtr::local_ptr<Strand>& strand) {
  auto group = weak.lock();
  if (!group) return;
  if (group->IsClosed()) return;
  if (!NBThread::GetStrandPtr()) return;  // no current strand: maintenance stops
  group->RunMaintenance();
  NBPtr::local_ptr<Strand> target(strand);
  target->Post([weak, target] { DoEfs(weak, target); }, kMaintenanceDelay);
}

NBPtr::buffer* MakeRecordSnapshot(const void* record) {
  NBThread* app = NBThread::ApplicationThread();
  if (!app || !app->Group()) return nullptr;
  return MakeRecordSnapshot(record, *app->Group());
}
