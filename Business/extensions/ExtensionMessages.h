#pragma once
// Messages between an extension's loader and application object and its runner window
// (6000-6008). The window observes the loader; what the extension itself sees of them comes
// through their extension views.
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/Message.h"
#include "runtime/NBPtr.h"
#include "runtime/NimbrelTrader.h"

namespace nbextensions {

class NBExtension;

namespace ExtensionMessages {

enum : uint32_t {
  kAddMessage = 6000,
  kStopExtension = 6001,
  kSymbolChanged = 6002,
  kExtChangeSymbol = 6003,
  kExtAttachAppNotifier = 6004,
  kExtDetachAppNotifier = 6005,
  kShortLimitChange = 6006,
  kExtensionInit = 6007,
  kExtStopped = 6008,
};

// The colour identifiers of log lines: host and account lines, and the default.
constexpr uint32_t kHostColour = 0x100000F;
constexpr uint32_t kDefaultColour = 0x1000018;

// One log line: time in 100-ns ticks since 1970, taken when the message is made.
struct MsgAddMessage : nbrt::Message {
  MsgAddMessage(std::string category, std::string line, uint32_t colour = kDefaultColour);
  int64_t time;
  std::string category;
  uint32_t colour;
};

struct MsgStopExtension : nbrt::Message {
  MsgStopExtension() : nbrt::Message(kStopExtension) {}
};

class MsgSymbolChanged final : public nbrt::Message, public nbrt::NimbrelTrader::N_MsgSymbolChanged {
 public:
  explicit MsgSymbolChanged(std::string symbol) : nbrt::Message(kSymbolChanged) { text = std::move(symbol); }
  const nbrt::NimbrelTrader::N_Message* ExtensionView() const override { return this; }
  uint32_t GetMessageType() const override { return type; }
  const char* GetSymbol() const override { return text.c_str(); }
};

struct MsgExtChangeSymbol : nbrt::Message {
  explicit MsgExtChangeSymbol(std::string symbol) : nbrt::Message(kExtChangeSymbol) { text = std::move(symbol); }
};

struct MsgExtAttachAppNotifier : nbrt::Message {
  MsgExtAttachAppNotifier() : nbrt::Message(kExtAttachAppNotifier) {}
};

struct MsgExtDetachAppNotifier : nbrt::Message {
  MsgExtDetachAppNotifier() : nbrt::Message(kExtDetachAppNotifier) {}
};

// A short-locate limit of the symbol (text): -1 when removed; initial 1 for the list sent
// after the start, 0 for a change.
class MsgShortLimitChange final : public nbrt::Message, public nbrt::NimbrelTrader::N_MsgShortLimitChange {
 public:
  MsgShortLimitChange(std::string symbol, int32_t limit, int32_t initial)
      : nbrt::Message(kShortLimitChange), limit(limit), initial(initial) {
    text = std::move(symbol);
  }
  const nbrt::NimbrelTrader::N_Message* ExtensionView() const override { return this; }
  uint32_t GetMessageType() const override { return type; }
  const char* GetSymbol() const override { return text.c_str(); }
  int32_t GetLimit() const override { return limit; }
  int32_t GetInitialFlag() const override { return initial; }
  int32_t limit;
  int32_t initial;
};

struct MsgExtensionInit : nbrt::Message {
  MsgExtensionInit() : nbrt::Message(kExtensionInit) {}
};

struct MsgExtStopped : nbrt::Message {
  explicit MsgExtStopped(std::shared_ptr<NBExtension> extension)
      : nbrt::Message(kExtStopped), extension(std::move(extension)) {}
  std::shared_ptr<NBExtension> extension;
};

// Builds one of the above in a block of the calling thread's memory group (empty when none
// could be had).
template <class M, class... Args>
nbrt::NBPtr::buffer_ptr Make(Args&&... args) {
  return nbrt::NBPtr::buffer_ptr::Adopt(nbrt::BuildMessage<M>(std::forward<Args>(args)...));
}

// The message held by a block, when it is an M.
template <class M>
const M* As(const nbrt::Message* m) {
  return dynamic_cast<const M*>(m);
}

}  // namespace ExtensionMessages

}  // namespace nbextensions
