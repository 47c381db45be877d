#pragma once
// Messages of the window layer that travel through the observer framework.
#include "platform/core/WinTypes.h"
#include "runtime/Message.h"

namespace UIMessages {

// A message a window pre-translated, forwarded by its window service to the services
// observing it (an off-screen renderer gets its window's mouse input this way).
class MsgWindowThreadMessage : public Message {
 public:
  static constexpr uint32_t kType = 7700;
  explicit MsgWindowThreadMessage(const MSG& m) : Message(kType), msg(m) {}
  MSG msg;
};
// One block of the 128-byte size class: the message plus 8 bytes of alignment room.
static_assert(sizeof(MsgWindowThreadMessage) + 8 <= 128);

}  // namespace UIMessages
