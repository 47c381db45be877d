#pragma once
// Messages of the window layer that travel through the observer framework.
#include "platform/core/WinTypes.h"
#include "runtime/Message.h"

namespace nbui::draw::UIMessages {

// Where the window was when it pre-translated a message, read on the window's own thread:
// an observer on another thread takes the window's place from here, never from the window.
struct WindowPlace {
  plat::POINT windowOrigin{0, 0};  // the service window's top left, screen
  plat::POINT clientOrigin{0, 0};  // the top left of the message window's client area, screen
};

// A message a window pre-translated, forwarded by its window service to the services
// observing it (an off-screen renderer gets its window's mouse input this way).
class MsgWindowThreadMessage : public nbrt::Message {
 public:
  static constexpr uint32_t kType = 7700;
  MsgWindowThreadMessage(const plat::MSG& m, const WindowPlace& p) : nbrt::Message(kType), msg(m), place(p) {}
  plat::MSG msg;
  WindowPlace place;
};
// One block of the 256-byte size class (the message, its window's place and 8 bytes of
// alignment room): the 128-byte class holds the message alone.
static_assert(sizeof(MsgWindowThreadMessage) + 8 <= 256);

}  // namespace nbui::draw::UIMessages
