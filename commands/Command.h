#pragma once
// The base of every command: a name, a description, the permission that guards it, the
// registry of its persisted parameters (typed values registered under short keys), links
// that refresh parameters from configuration values, the check and follow-up components of
// its run, its text form and the visitor that tells command classes apart.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/CommandEnvironment.h"
#include "commands/ExecutedCommand.h"
#include "config/Value.h"

namespace nbaccounts { class Account; }

namespace nbcommands {

class Command;
class CommandAggregate;
class CommandCancel;
class CommandConfirmable;
class CommandCustom;
class CommandECN;
class CommandEOI;
class CommandMisc;
class CommandNamed;
class CommandOEW;
class CommandOEWKey;
class CommandOptions;
class CommandRoute;
class CommandSmart;
class CommandSmart07;
class CommandStop;
class CommandTier;
class CommandTrading;
class CommandTradingSimple;
class CommandWMessage;

// Where a command manager's runs write their log lines and show their message lines: the
// session's application log and message log in the program (app/ hands them to the manager),
// a recording one in a test. A run reaches it through its manager (Output(env)).
class CommandOutput {
 public:
  virtual void Log(const std::string& category, const std::string& text) = 0;
  virtual void Post(const std::string& text, int category, uint32_t colour) = 0;

 protected:
  ~CommandOutput() = default;
};

// The output of the manager running the run; null outside a run (its lines are dropped).
CommandOutput* Output(const CommandEnvironment& env);

// A check or follow-up step of a run: an empty result passes (pre and check lists) or adds
// nothing (post list).
class CommandComponent {
 public:
  virtual ~CommandComponent() = default;
  virtual ExecutedPtr Run(CommandEnvironment& env) = 0;
};

// A component that does not look at the environment.
class CommandComponentGeneric : public CommandComponent {
 public:
  ExecutedPtr Run(CommandEnvironment&) final { return Run(); }
  virtual ExecutedPtr Run() = 0;
};

// Refuses a command whose permission the run's configuration does not grant.
class PermissionCheckComponent : public CommandComponent {
 public:
  explicit PermissionCheckComponent(const Command* command) : command_(command) {}
  ExecutedPtr Run(CommandEnvironment& env) override;

 private:
  const Command* command_;
};

// One visit per command class. The third and fourth slots are used by no class.
class CommandVisitor {
 public:
  virtual void Visit(const std::shared_ptr<CommandSmart07>& c) = 0;
  virtual void Visit(const std::shared_ptr<CommandStop>& c) = 0;
  virtual void VisitUnused3(const std::shared_ptr<CommandTrading>&) {}
  virtual void VisitUnused4(const std::shared_ptr<Command>&) {}
  virtual void Visit(const std::shared_ptr<CommandTier>& c) = 0;
  virtual void Visit(const std::shared_ptr<CommandOptions>& c) = 0;
  virtual void Visit(const std::shared_ptr<CommandMisc>& c) = 0;
  virtual void Visit(const std::shared_ptr<CommandWMessage>& c) = 0;
  virtual void Visit(const std::shared_ptr<CommandEOI>& c) = 0;
  virtual void Visit(const std::shared_ptr<CommandECN>& c) = 0;
  virtual void Visit(const std::shared_ptr<CommandSmart>& c) = 0;
  virtual void Visit(const std::shared_ptr<CommandOEWKey>& c) = 0;
  virtual void Visit(const std::shared_ptr<CommandOEW>& c) = 0;
  virtual void Visit(const std::shared_ptr<CommandRoute>& c) = 0;
  virtual void Visit(const std::shared_ptr<CommandCustom>& c) = 0;
  virtual void Visit(const std::shared_ptr<CommandTradingSimple>& c) = 0;
  virtual void Visit(const std::shared_ptr<CommandAggregate>& c) = 0;
  virtual void Visit(const std::shared_ptr<CommandCancel>& c) = 0;
  virtual void Visit(const std::shared_ptr<CommandTrading>& c) = 0;
  virtual void Visit(const std::shared_ptr<CommandConfirmable>& c) = 0;
  virtual void Visit(const std::shared_ptr<CommandNamed>& c) = 0;
  virtual void Visit(const std::shared_ptr<Command>& c) = 0;

 protected:
  ~CommandVisitor() = default;
};

// Passes the visit of a class it does not handle to the visit of its base class; the
// visit of Command does nothing. Subclasses implement the classes they tell apart.
class CommandVisitorHierarchical : public CommandVisitor {
 public:
  using CommandVisitor::Visit;
  void Visit(const std::shared_ptr<CommandSmart07>&) override {}
  void Visit(const std::shared_ptr<CommandStop>&) override {}
  void Visit(const std::shared_ptr<CommandTier>& c) override;
  void Visit(const std::shared_ptr<CommandOptions>& c) override;
  void Visit(const std::shared_ptr<CommandMisc>& c) override;
  void Visit(const std::shared_ptr<CommandWMessage>& c) override;
  void Visit(const std::shared_ptr<CommandEOI>& c) override;
  void Visit(const std::shared_ptr<CommandECN>& c) override;
  void Visit(const std::shared_ptr<CommandSmart>&) override {}
  void Visit(const std::shared_ptr<CommandOEWKey>&) override {}
  void Visit(const std::shared_ptr<CommandOEW>&) override {}
  void Visit(const std::shared_ptr<CommandRoute>&) override {}
  void Visit(const std::shared_ptr<CommandCustom>&) override {}
  void Visit(const std::shared_ptr<CommandTradingSimple>& c) override;
  void Visit(const std::shared_ptr<CommandAggregate>&) override {}
  void Visit(const std::shared_ptr<CommandCancel>& c) override;
  void Visit(const std::shared_ptr<CommandTrading>& c) override;
  void Visit(const std::shared_ptr<CommandConfirmable>& c) override;
  void Visit(const std::shared_ptr<CommandNamed>& c) override;
  void Visit(const std::shared_ptr<Command>&) override {}

 protected:
  ~CommandVisitorHierarchical() = default;
};

// Parameter key -> registered value, in ascending byte order of the key. A sorted vector: the
// registry is built once per command object, and every run builds one for its clone.
class ParameterRegistry {
 public:
  using value_type = std::pair<std::string, nbconfig::Value*>;
  using const_iterator = std::vector<value_type>::const_iterator;
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  const_iterator find(std::string_view key) const;
  size_t count(std::string_view key) const { return find(key) == end() ? 0 : 1; }
  // Inserts the pair, or replaces the value of a key already there.
  void Set(std::string_view key, nbconfig::Value* value);
  void Reserve(size_t n) { items_.reserve(n); }
  // The original's keys in order without values, and where each of its registrations went:
  // a copy registering the same keys in the same order sets each value in place without a
  // search.
  void LayOutFrom(const ParameterRegistry& original);

 private:
  using Order = std::vector<uint32_t>;
  // The place in items_ of each registration in turn; null when not known.
  std::shared_ptr<const Order> OrderForCopies() const;
  void Insert(std::string_view key, nbconfig::Value* value);

  std::vector<value_type> items_;
  // Registrations of a copy laid out from its original follow `order_` while they match.
  std::shared_ptr<const Order> order_;
  size_t next_ = 0;
  // Registrations in turn, kept while they do not follow `order_`.
  std::vector<nbconfig::Value*> registered_;
  mutable std::shared_ptr<const Order> copyOrder_;  // made once, under a lock
};

class Command : public std::enable_shared_from_this<Command> {
 public:
  explicit Command(std::string_view name = {}) : name_(name) {}
  Command& operator=(const Command&) = delete;
  virtual ~Command();

  // A copy of the command's own class (see the copy constructor for what it copies).
  virtual std::shared_ptr<Command> Clone() const = 0;
  // The command to run in place of this one: a plain copy unless a class says otherwise.
  virtual std::shared_ptr<Command> CloneAsCommand() const { return Clone(); }
  // The visit of the command's class; throws std::bad_weak_ptr unless owned by a shared
  // pointer.
  virtual void Accept(CommandVisitor& visitor);
  // Non-empty refuses the command.
  virtual ExecutedPtr Validate(CommandEnvironment&) { return nullptr; }
  // The command's own work; empty: done, the run makes the standard result.
  virtual ExecutedPtr DoExecute(CommandEnvironment&) { return nullptr; }
  // A further child of the run's result.
  virtual ExecutedPtr PostExecute(CommandEnvironment&) { return nullptr; }
  // The type name: the factory's key and the first field of the text form.
  virtual std::string GetType() const = 0;
  // Registers the parameters and builds the component lists; overrides call their base's
  // Init first.
  virtual void Init();
  // Copies each linked value into the registered parameter of its key.
  virtual void ApplyStoredParameters();
  // The description, else the name.
  virtual std::string GetDescription() const { return description_.empty() ? name_ : description_; }
  virtual void SetDescription(std::string_view description) { description_ = description; }
  virtual bool IsNull() const { return false; }
  // False: no trace line for a run, no "COMMAND" line in the manager.
  virtual bool IsTraced() const { return true; }
  // Whether a held key may run the command again.
  virtual bool IsRepeatable() const { return false; }
  // Run at once by the keyboard order popup while it holds the keyboard.
  virtual bool RunsInOrderPopup() const { return false; }
  // A second trace line when not empty.
  virtual std::string GetTraceSuffix() const { return {}; }
  // Whether a run's trace lines wait for the post components: the first order they send
  // writes them, ahead of its own lines, once it went (HeldTraceLines).
  virtual bool TraceWaitsForSend() const { return false; }
  // The run's trace lines while they wait; empty once written.
  std::function<void()>& HeldTraceLines() { return heldTrace_; }
  // The listener kind of a window-message command; 9999: no window listener.
  virtual uint32_t GetListener() const { return 9999; }

  // A fresh environment with only the caller's context keys, then Execute.
  ExecutedPtr Run(const CommandEnvironment& callerEnvironment);
  // The pipeline: pre components, Validate, check components, DoExecute, trace line,
  // post components and PostExecute.
  ExecutedPtr Execute(CommandEnvironment& env);

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Description() const { return description_; }
  // The log category of the command: the description, else the name, else "COMMAND?".
  std::string GetTraceName() const;
  uint32_t GetPermission() const { return permission_; }
  void SetPermission(uint32_t permission) { permission_ = permission; }
  // The account the order entry window bound the command to (not copied).
  nbaccounts::Account* GetAccount() const { return account_; }
  void SetAccount(nbaccounts::Account* account) { account_ = account; }
  bool IsInitialised() const { return registered_.load(std::memory_order_acquire) || initialised_; }

  // The type name, ":", then "key:value," for each parameter that differs from its default,
  // in key order, keys and values escaped for ",", ":" and "|".
  std::string ToText() const;
  // Sets the parameters of a whole text form (the type name before the first ":" is not
  // looked at); unknown and empty keys are skipped.
  void ApplyParameterText(std::string_view text);
  // Links a parameter to a value that outlives the command and its clones.
  void SetStoredParameter(const std::string& key, const nbconfig::Value* value);

  // The registered value of a key, or null.
  nbconfig::Value* Parameter(const std::string& key) const;
  const ParameterRegistry& Parameters() const;
  const std::map<std::string, const nbconfig::Value*>& StoredParameters() const { return storedParameters_; }
  const std::vector<std::unique_ptr<CommandComponent>>& PreComponents() const { return preComponents_; }
  const std::vector<std::unique_ptr<CommandComponent>>& CheckComponents() const { return checkComponents_; }
  const std::vector<std::unique_ptr<CommandComponent>>& PostComponents() const { return postComponents_; }

 protected:
  // Copies permission, name, description and the stored-parameter links; the copy registers
  // its own parameters and builds its own components when first initialised (room for as
  // many as the original has is made at once: an original made without registering
  // registers on its first copy).
  Command(const Command& other);

  void RegisterParameter(std::string_view key, nbconfig::Value* value) { parameters_.Set(key, value); }
  void AddPreComponent(std::unique_ptr<CommandComponent> c) { preComponents_.push_back(std::move(c)); }
  void AddCheckComponent(std::unique_ptr<CommandComponent> c) { checkComponents_.push_back(std::move(c)); }
  void AddPostComponent(std::unique_ptr<CommandComponent> c) { postComponents_.push_back(std::move(c)); }

  // The visit of a class with its own slot.
  template <class T>
  void AcceptAs(CommandVisitor& visitor) {
    visitor.Visit(std::static_pointer_cast<T>(shared_from_this()));
  }

  // A copy of a command class.
  template <class T>
  static std::shared_ptr<Command> CloneOf(const T& self) {
    return std::make_shared<T>(self);
  }

  // Init once per object. An original made without Init (a catalogue command) registers on
  // its first use, which may come from several threads; a copy, owned by whoever made it,
  // registers without taking the lock.
  void EnsureInit() const;

 private:
  void Register() const;

  uint32_t permission_ = 0;
  std::string name_;
  std::string description_;
  bool initialised_ = false;
  bool copy_ = false;
  mutable std::atomic<bool> registered_{false};  // EnsureInit done
  ParameterRegistry parameters_;
  std::map<std::string, const nbconfig::Value*> storedParameters_;
  std::vector<std::unique_ptr<CommandComponent>> preComponents_;
  std::vector<std::unique_ptr<CommandComponent>> checkComponents_;
  std::vector<std::unique_ptr<CommandComponent>> postComponents_;
  nbaccounts::Account* account_ = nullptr;
  std::function<void()> heldTrace_;

  void WriteTraceLines(CommandOutput* output);
};

// The text form of a command; the empty text for none.
std::string ToText(const std::shared_ptr<Command>& command);

// A command with its parameters registered.
template <class T, class... A>
std::shared_ptr<T> MakeCommand(A&&... args) {
  auto c = std::make_shared<T>(std::forward<A>(args)...);
  c->Init();
  return c;
}

// A command that registers its parameters on first use or first copy.
template <class T, class... A>
std::shared_ptr<T> MakeCommandUnregistered(A&&... args) {
  return std::make_shared<T>(std::forward<A>(args)...);
}

}  // namespace nbcommands
