#pragma once
// The runtime's own messages: observer-set membership changes and posted functions.
#include <functional>
#include <memory>
#include <vector>

#include "runtime/Message.h"
#include "runtime/ObserverSlot.h"

namespace nbrt {
class ObserverQueue;
}  // namespace nbrt
class ObserverState;

using filter_code_t = int64_t;

namespace nbrt::ObserverManagement {

enum : uint32_t {
  kRemoveAllFromQueue = 1,
  kAddSlotToQueue = 2,
  kRemoveSlotFromQueue = 3,
  kDoProc = 4,
};

class MsgRemoveAllFromQueue : public Message {
 public:
  explicit MsgRemoveAllFromQueue(ObserverState* state);  // takes a state reference
  ~MsgRemoveAllFromQueue();
  ObserverState* state;
};

class MsgAddSlotToQueue : public Message {
 public:
  MsgAddSlotToQueue(nbrt::ObserverSlot slot, std::shared_ptr<nbrt::ObserverQueue> queue,
                    std::vector<filter_code_t> filters);
  nbrt::ObserverSlot slot;
  std::shared_ptr<nbrt::ObserverQueue> queue;
  std::vector<filter_code_t> filters;
};

class MsgRemoveSlotFromQueue : public Message {
 public:
  MsgRemoveSlotFromQueue(std::shared_ptr<nbrt::ObserverQueue> queue, nbrt::ObserverSlot slot)
      : Message(kRemoveSlotFromQueue), queue(std::move(queue)), slot(std::move(slot)) {}
  std::shared_ptr<nbrt::ObserverQueue> queue;
  nbrt::ObserverSlot slot;
};

// The call item of every posted function.
class MsgDoProc : public Message {
 public:
  explicit MsgDoProc(std::function<void()> fn) : Message(kDoProc), fn(std::move(fn)) {}
  std::function<void()> fn;
};

}  // namespace nbrt::ObserverManagement
