#pragma once
// Asks a window to perform one of its menu commands: sends "MSG" as a window command to the
// window the listener code "LISTENER" chooses; "REPEATABLE" lets a held key run it again.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "commands/Command.h"
#include "config/ValueAtomic.h"

namespace nbui::frame { class GroupMemberWindow; }

namespace nbcommands {

// The windows a window message reaches outside the run's group, installed by the program
// (the main frame, the quote windows, the grid windows); an empty entry means no window.
struct WindowMessageHooks {
  // Sends the command to the main frame; false when there is none.
  std::function<bool(uint32_t command)> sendToMainFrame;
  // Sends the command to the process-wide current quote window; false when there is none.
  std::function<bool(uint32_t command)> sendToCurrentQuoteWindow;
  // The grid window the main frame last recorded as active, or null.
  std::function<nbui::frame::GroupMemberWindow*()> lastActiveGridWindow;
  // Delivers a window command to a member window, synchronously.
  std::function<void(nbui::frame::GroupMemberWindow* window, uint32_t command)> sendToWindow;
  static WindowMessageHooks& Instance();
};

// A window message delivered.
class ExecutedWMessage : public ExecutedCommand {};

class CommandWMessage : public Command {
 public:
  CommandWMessage() = default;
  CommandWMessage(std::string_view name, uint32_t message, uint32_t listener, bool repeatable)
      : Command(name), message_(message), listener_(listener), repeatable_(repeatable) {}
  CommandWMessage(const CommandWMessage& other)
      : Command(other), message_(other.message_), listener_(other.listener_), repeatable_(other.repeatable_) {}

  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  ExecutedPtr DoExecute(CommandEnvironment& env) override;
  std::string GetType() const override { return "WMessage"; }
  void Accept(CommandVisitor& visitor) override { AcceptAs<CommandWMessage>(visitor); }
  void Init() override;
  bool IsRepeatable() const override { return repeatable_.value; }
  // False for the list-stepping and scrolling numbers, which would flood the trace.
  bool IsTraced() const override { return IsTracedMessage(message_.value); }
  uint32_t GetListener() const override { return listener_.value; }

  int32_t MessageId() const { return static_cast<int32_t>(message_.value); }
  // Sets each value and its default.
  void Set(uint32_t message, uint32_t listener, bool repeatable);

  static bool IsTracedMessage(uint32_t message);

 private:
  nbconfig::ValueUInt message_{0};
  nbconfig::ValueUInt listener_{0};
  nbconfig::ValueBool repeatable_{false};
};

}  // namespace nbcommands
