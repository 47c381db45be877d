#pragma once
// The command framework's base: a named command with persisted parameters (plain typed values
// registered by key), the environment a command runs in with its caches, and the result of a run.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/Value.h"

class Account;
class Command;
class CommandAggregate;
class Quote;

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

  void CopyContext(const CommandEnvironment& from) {
    context = from.context;
    quoteObject_ = from.quoteObject_;
    accountObject_ = from.accountObject_;
  }

  // The quote and account objects a command runs against (a supervisor's own, when it runs
  // one); the context names them as well.
  void SetQuoteAndAccount(std::shared_ptr<Quote> quote, Account* account, std::string symbol = {}) {
    quoteObject_ = std::move(quote);
    accountObject_ = account;
    if (!symbol.empty()) context.quote = std::move(symbol);
  }
  const std::shared_ptr<Quote>& QuoteObject() const { return quoteObject_; }
  Account* AccountObject() const { return accountObject_; }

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
  std::shared_ptr<Quote> quoteObject_;
  Account* accountObject_ = nullptr;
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
  // True only for the placeholder CommandNull.
  virtual bool IsNull() const { return false; }
  // Whether a held key may run the command again.
  virtual bool IsRepeatable() const { return false; }
  // The listener kind of a window-message command; 9999 for every other command.
  virtual int32_t GetListener() const { return 9999; }

  ExecutedPtr Run(CommandEnvironment& env) { return DoExecute(env); }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // The text a command is listed and found by: the description, else the name.
  const std::string& GetDescription() const { return description_.empty() ? name_ : description_; }
  const std::string& DisplayText() const { return GetDescription(); }
  // The name a command's messages are logged under: the description, else the name.
  const std::string& GetTraceName() const { return GetDescription(); }
  void SetDescription(std::string description) { description_ = std::move(description); }
  // The value QVPermissions::IsPermitted tests.
  int32_t GetPermission() const { return permission_; }
  void SetPermission(int32_t permission) { permission_ = permission; }

  // The definition text: the type tag, ":", then "key:value," for every parameter that differs
  // from its default, in key order, with the backslash, ",", ":" and "|" escaped.
  std::string ToText() const;
  // Applies the parameter part of a definition text (what follows the type tag's ":"): items
  // with an empty or unknown key are skipped.
  void ReadParameters(std::string_view text);

  Value* Parameter(const std::string& key) const;
  const std::vector<std::pair<std::string, Value*>>& Parameters() const { return parameters_; }

 protected:
  // A copy holds the same values; its parameters are registered again by its own Init.
  Command(const Command& other)
      : name_(other.name_), description_(other.description_), permission_(other.permission_) {}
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
  std::string description_;
  int32_t permission_ = 0;
  std::vector<std::pair<std::string, Value*>> parameters_;
};

// A command with its parameters registered.
template <class T, class... A>
std::shared_ptr<T> MakeCommand(A&&... args) {
  auto c = std::make_shared<T>(std::forward<A>(args)...);
  c->Init();
  return c;
}
