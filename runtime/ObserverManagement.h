/*
 * Each message type hands its own kind number to the Message base and carries its operands as
 * public members, moved in or, for a state pointer, counted.
 */
#pragma once
// The runtime's own messages: observer-set membership changes and posted functions.
#include <functional>
#include <memory>
#include <vector>

#include "runtime/Message.h"
#include "runtime/ObserverSlot.h"

namespace nbrt {

class ObserverQueue;
class ObserverState;

using filter_code_t = int64_t;

namespace ObserverManagement {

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
  // May be null; otherwise the destructor releases whatever is here, so a new pointer needs its
  // own reference.
  ObserverState* state;
};

class MsgAddSlotToQueue : public Message {
 public:
  MsgAddSlotToQueue(ObserverSlot slot, std::shared_ptr<ObserverQueue> queue,
                    std::vector<filter_code_t> filters);
  ObserverSlot slot;
  // Shared ownership: the queue cannot end while this message still holds it.
  std::shared_ptr<ObserverQueue> queue;
  std::vector<filter_code_t> filters;
};

class MsgRemoveSlotFromQueue : public Message {
 public:
  MsgRemoveSlotFromQueue(std::shared_ptr<ObserverQueue> queue, ObserverSlot slot)
      : Message(kRemoveSlotFromQueue), queue(std::move(queue)), slot(std::move(slot)) {}
  std::shared_ptr<ObserverQueue> queue;
  ObserverSlot slot;
};

// The call item of every posted function.
class MsgDoProc : public Message {
 public:
  explicit MsgDoProc(std::function<void()> fn) : Message(kDoProc), fn(std::move(fn)) {}
  // What the function captured lives until the message is destroyed, unless fn is emptied or
  // replaced earlier.
  std::function<void()> fn;
};

}  // namespace ObserverManagement

}  // namespace nbrt
