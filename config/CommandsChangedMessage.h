#pragma once
// The configuration's notice that window commands were registered or removed (7807); empty.
#include <cstdint>

#include "runtime/Message.h"

namespace nbconfig {

namespace QVConfigMessages {
constexpr uint32_t kCommandsChanged = 7807;
struct CommandsChanged : nbrt::Message {
  CommandsChanged() : nbrt::Message(kCommandsChanged) {}
};
}  // namespace QVConfigMessages

}  // namespace nbconfig
