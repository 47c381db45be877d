#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "commands/Command.h"
#include "config/ValueAtomic.h"

// Posts a message id to a window picked by the listener kind: "MSG", "LISTENER", "REPEATABLE".
class CommandWMessage : public Command {
 public:
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  ExecutedPtr DoExecute(CommandEnvironment& env) override;
  std::string GetType() const override { return "WMessage"; }
  void Accept(CommandVisitor& visitor) override { AcceptAs<CommandWMessage>(visitor); }
  void Init() override;
  bool IsRepeatable() const override { return repeatable_.value; }
  uint32_t GetListener() const override { return static_cast<uint32_t>(listener_.value); }
  int32_t MessageId() const { return message_.value; }
  void Set(int32_t messageId, int32_t listener, bool repeatable) {
    message_.value = messageId;
    listener_.value = listener;
    repeatable_.value = repeatable;
  }
  // Posts the id to the listener's window; false when there is no such window.
  static std::function<bool(int32_t listener, int32_t messageId)>& Poster();

 private:
  ValueLong message_{0};
  ValueLong listener_{0};
  ValueBool repeatable_{false};
};
