#pragma once
// The command kinds the commands section makes and finds: the null placeholder, commands
// resolved by name, plain functions, list-order-entry and window-message commands, the smart
// and super smart orders and the custom order command.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "commands/CommandTrading.h"

// A command with its parameters registered.
template <class T, class... A>
std::shared_ptr<T> MakeCommand(A&&... args) {
  auto c = std::make_shared<T>(std::forward<A>(args)...);
  c->Init();
  return c;
}

// The one placeholder command "Null": bound to a key, it leaves the key to the window.
class CommandNull : public Command {
 public:
  CommandNull() { SetName("Null"); }
  static const std::shared_ptr<CommandNull>& Instance();
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  ExecutedPtr DoExecute(CommandEnvironment&) override { return nullptr; }
  std::string GetType() const override { return "Null"; }
  bool IsNull() const override { return true; }
};

// Resolves its name through the current commands section each time it runs.
class CommandNamed : public Command {
 public:
  CommandNamed() = default;
  explicit CommandNamed(std::string name) { SetName(std::move(name)); }
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  ExecutedPtr DoExecute(CommandEnvironment& env) override;
  std::string GetType() const override { return "Named"; }
  // The command the name stands for now, or null while nothing but a named command knows it.
  std::shared_ptr<Command> Resolve() const;
};

// Runs a function.
class CommandMisc : public Command {
 public:
  CommandMisc() = default;
  CommandMisc(std::string name, std::function<void()> action) : action_(std::move(action)) { SetName(std::move(name)); }
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  ExecutedPtr DoExecute(CommandEnvironment&) override;
  std::string GetType() const override { return "MISC"; }

 private:
  std::function<void()> action_;
};

// The mappable command of a list-order-entry definition; the list-order-entry window runs it.
class CommandLOEMappable : public Command {
 public:
  CommandLOEMappable() = default;
  explicit CommandLOEMappable(std::string name) { SetName(std::move(name)); }
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  ExecutedPtr DoExecute(CommandEnvironment&) override;
  std::string GetType() const override { return "LOE"; }
  // Hands the command to the list-order-entry windows; unset, running does nothing.
  static std::function<void(const std::string& name)>& Runner();
};

// Posts a message id to a window picked by the listener kind: "MSG", "LISTENER", "REPEATABLE".
class CommandWMessage : public Command {
 public:
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  ExecutedPtr DoExecute(CommandEnvironment& env) override;
  std::string GetType() const override { return "WMessage"; }
  void Init() override;
  bool IsRepeatable() const override { return repeatable_.value; }
  int32_t GetListener() const override { return listener_.value; }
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

class CommandSmart : public CommandTradingSimple {
 public:
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  ExecutedPtr DoExecute(CommandEnvironment&) override;
  std::string GetType() const override { return "Smart"; }
};

class CommandSmart07 : public CommandTradingSimple {
 public:
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  ExecutedPtr DoExecute(CommandEnvironment&) override;
  std::string GetType() const override { return "Super Smart"; }
};

// A custom order command: confirmation "C", price base "PB", "MMPRIM", route "MM", "VISIB",
// "TIF", sizes "OCS" and "CCS" and the bracketed order-type codes "OTYPE".
class CommandCustom : public CommandTradingSimple {
 public:
  CommandCustom() = default;
  explicit CommandCustom(std::string name) { SetName(std::move(name)); }
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  ExecutedPtr DoExecute(CommandEnvironment&) override;
  std::string GetType() const override { return "Custom"; }
  void Init() override;

  bool PrimaryMarket() const { return primary_.value; }
  void SetPrimaryMarket(bool v) { primary_.Set(v, true); }
  const std::string& Route() const { return route_.value; }
  void SetRoute(std::string v) { route_.Set(std::move(v), true); }
  const std::string& Visibility() const { return visibility_.value; }
  void SetVisibility(std::string v) { visibility_.Set(std::move(v), true); }
  const std::string& OrderTypes() const { return orderTypes_.value; }
  void SetOrderTypes(std::string v) { orderTypes_.Set(std::move(v), true); }
  // Appends "[code]" to "OTYPE" unless it already holds it.
  void AddOrderType(const std::string& code);
  void SetSide(bool buy) { SetBid(buy); }

 private:
  ValueBool primary_{true};
  ValueString route_{""};
  ValueString visibility_{""};
  ValueString orderTypes_{""};
};
