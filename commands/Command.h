#pragma once
// The command framework's base: a named command with persisted parameters (plain typed values
// registered by key), the environment a command runs in with its caches, and the result of a run.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/Value.h"

class Command;
class CommandAggregate;

// The result of one run: error texts and messages.
class ExecutedCommand {
 public:
  virtual ~ExecutedCommand() = default;
  virtual std::vector<std::string> ErrorTexts() const { return errors; }
  virtual std::vector<std::string> Messages() const { return messages; }
  std::vector<std::string> errors;
  std::vector<std::string> messages;
};
using ExecutedPtr = std::shared_ptr<ExecutedCommand>;

// What a command runs against: its context (copied into nested runs) and caches of computed
// values by key and by key and symbol.
class CommandEnvironment {
 public:
  struct Context {
    int32_t group = 0;
    int32_t groupMember = 0;
    std::string quote;
    std::vector<std::string> quotes;
    std::string account;
  };
  Context context;

  void CopyContext(const CommandEnvironment& from) { context = from.context; }

  // Cached values: the stored value when it has the right type, else the provider's result,
  // stored under the key. The provider is required.
  double GetDouble(const std::string& key, const std::function<double(CommandEnvironment&)>& provider);
  std::string GetText(const std::string& key, const std::string& symbol,
                      const std::function<std::string(CommandEnvironment&, const std::string&)>& provider);
  char GetChar(const std::string& key, const std::string& symbol,
               const std::function<char(CommandEnvironment&, const std::string&)>& provider);

  template <class T>
  T* Find(const std::string& key) {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : std::any_cast<T>(&it->second);
  }
  template <class T>
  T& Store(const std::string& key, T value) {
    return *std::any_cast<T>(&(values_[key] = std::move(value)));
  }

 private:
  std::map<std::string, std::any> values_;
  std::map<std::pair<std::string, std::string>, std::any> symbolValues_;
};

class CommandVisitor {
 public:
  virtual ~CommandVisitor() = default;
  virtual void VisitCommand(Command& command) {}
  virtual void VisitAggregate(CommandAggregate& command);
};

class Command {
 public:
  Command() = default;
  virtual ~Command() = default;
  Command& operator=(const Command&) = delete;

  virtual std::shared_ptr<Command> Clone() const = 0;
  // The command to run in place of this one (a plain copy unless a class says otherwise).
  virtual std::shared_ptr<Command> CloneAsCommand() const { return Clone(); }
  virtual void Accept(CommandVisitor& visitor) { visitor.VisitCommand(*this); }
  virtual ExecutedPtr DoExecute(CommandEnvironment& env) = 0;
  virtual std::string GetType() const = 0;
  // Registers the persisted parameters, base classes first.
  virtual void Init() {}

  ExecutedPtr Run(CommandEnvironment& env) { return DoExecute(env); }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // The text a command is listed and found by.
  const std::string& DisplayText() const { return name_; }

  Value* Parameter(const std::string& key) const;
  const std::vector<std::pair<std::string, Value*>>& Parameters() const { return parameters_; }

 protected:
  // A copy holds the same values; its parameters are registered again by its own Init.
  Command(const Command& other) : name_(other.name_) {}
  void RegisterParameter(std::string key, Value* value) { parameters_.emplace_back(std::move(key), value); }

  // A copy of a command class with its parameters registered.
  template <class T>
  static std::shared_ptr<Command> CloneOf(const T& self) {
    auto copy = std::make_shared<T>(self);
    copy->Init();
    return copy;
  }

 private:
  std::string name_;
  std::vector<std::pair<std::string, Value*>> parameters_;
};
