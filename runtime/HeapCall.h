#pragma once
// A later call on a strand whose item comes from the heap, not from the running thread's
// memory group. For calls that file themselves again on a port of several threads sharing
// a group: an item from the group would take from its pools through whichever thread ran
// the call, and the group's maintenance would never find them quiet.
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/core/Clock.h"
#include "runtime/Message.h"
#include "runtime/Observer.h"
#include "runtime/ObserverManagement.h"
#include "runtime/Strand.h"

namespace nbrt {

// Runs fn on the strand at the time `at`, which lies delay ticks from now (a delay of 0 or
// less posts as usual).
inline void PostFromHeapAt(Strand& strand, std::function<void()> fn, int64_t delay, int64_t at) {
  Observer* observer = strand.OwnObserver();
  if (delay <= 0 || !observer) {
    strand.Post(std::move(fn), delay);
    return;
  }
  using message_detail::HeapBlock;
  NimbrelTrader::N_Buffer* item = message_detail::PlaceIn<ObserverManagement::MsgDoProc>(
      HeapBlock::Create(sizeof(ObserverManagement::MsgDoProc) + 8), std::move(fn));
  if (item) observer->ScheduleAt(observer->Slot(), item, at);
}

// Runs fn on the strand delay ticks from now.
inline void PostLaterFromHeap(Strand& strand, std::function<void()> fn, int64_t delay) {
  PostFromHeapAt(strand, std::move(fn), delay, plat::UtcNowTicks() + delay);
}

}  // namespace nbrt
