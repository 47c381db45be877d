#pragma once
// Change notices of the configuration root: the batch of changed values (7802), the
// custom commands' change (7801) and the per-value change notice (1000).
#include <map>
#include <set>
#include <string>

#include "runtime/Message.h"

namespace nbconfig {

class ConfigValue;

namespace QVConfigMessages {
constexpr uint32_t kValuesChanged = 7802;
// Pending figures (supervised orders) may have changed; empty.
constexpr uint32_t kPendingChanged = 7805;
struct PendingChanged : nbrt::Message {
  PendingChanged() : nbrt::Message(kPendingChanged) {}
};

struct ValuesChanged : nbrt::Message {
  ValuesChanged() : nbrt::Message(kValuesChanged) {}
  std::set<ConfigValue*> values;
};

// Custom commands changed on the settings page; the page fills the three collections.
constexpr uint32_t kCustomCommandsChanged = 7801;
struct CustomCommandsChanged : nbrt::Message {
  CustomCommandsChanged() : nbrt::Message(kCustomCommandsChanged) {}
  std::set<std::string> first;
  std::set<std::string> second;
  std::map<std::string, std::string> renamed;
};
}  // namespace QVConfigMessages

namespace AppMessages {
constexpr uint32_t kMsgConfigChange = 1000;

struct MsgConfigChange : nbrt::Message {
  explicit MsgConfigChange(ConfigValue* v) : nbrt::Message(kMsgConfigChange), value(v) {}
  ConfigValue* value;
};
}  // namespace AppMessages

// An empty change batch from the calling thread's message memory; null when it gives none.
nbrt::NBPtr::buffer_ptr MakeValuesChanged();

}  // namespace nbconfig
