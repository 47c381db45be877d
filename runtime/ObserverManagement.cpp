/*
 * Pairs the state reference a message counts when it is built with the release when it is
 * destroyed, and gives an add message at least one filter.
 */
#include "runtime/ObserverManagement.h"

#include "runtime/Observer.h"

namespace nbrt::ObserverManagement {

MsgRemoveAllFromQueue::MsgRemoveAllFromQueue(ObserverState* state)
    : Message(kRemoveAllFromQueue), state(state) {
  if (state) state->AddRef();
}

MsgRemoveAllFromQueue::~MsgRemoveAllFromQueue() {
  if (state) state->Release();
}

MsgAddSlotToQueue::MsgAddSlotToQueue(ObserverSlot slot, std::shared_ptr<ObserverQueue> queue,
                                     std::vector<filter_code_t> filters)
    : Message(kAddSlotToQueue), slot(std::move(slot)), queue(std::move(queue)),
      filters(std::move(filters)) {
  // The member, as the parameter of that name is moved from: {} becomes {-1}, {5, 7} stays.
  if (this->filters.empty()) this->filters.push_back(-1);
}

}  // namespace nbrt::ObserverManagement
