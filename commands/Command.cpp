#include "commands/Command.h"

#include <algorithm>
#include <mutex>

#include "Business/Application.h"
#include "Business/alerts/MessagesCache.h"
#include "commands/CommandCancel.h"
#include "commands/CommandECN.h"
#include "commands/CommandManager.h"
#include "commands/CommandEOI.h"
#include "commands/CommandMisc.h"
#include "commands/CommandOptions.h"
#include "commands/CommandNamed.h"
#include "commands/CommandText.h"
#include "commands/CommandTier.h"
#include "commands/CommandTrading.h"
#include "commands/CommandWMessage.h"
#include "commands/QVPermissions.h"
#include "config/QVConfig.h"

using nborders::Order;

using nbconfig::QVConfig;
using nbconfig::Value;
using nbbusiness::AppLog;

namespace nbcommands {

CommandOutput* Output(const CommandEnvironment& env) {
  CommandManager* manager = env.Manager();
  return manager ? &manager->Output() : nullptr;
}

ExecutedPtr PermissionCheckComponent::Run(CommandEnvironment& env) {
  // Bit 24 marks commands of the test mode; it takes no part in the test.
  int32_t permission = static_cast<int32_t>(command_->GetPermission() & ~0x1000000u);
  if (permission == 0 || QVPermissions::IsPermitted(env.GetConfig(), permission)) return nullptr;
  return std::make_shared<NoPermissionError>();
}

// Classes forward to the slot of their base class.
void CommandVisitorHierarchical::Visit(const std::shared_ptr<CommandMisc>& c) {
  Visit(std::static_pointer_cast<Command>(c));
}
void CommandVisitorHierarchical::Visit(const std::shared_ptr<CommandWMessage>& c) {
  Visit(std::static_pointer_cast<Command>(c));
}
void CommandVisitorHierarchical::Visit(const std::shared_ptr<CommandTradingSimple>& c) {
  Visit(std::static_pointer_cast<CommandTrading>(c));
}
void CommandVisitorHierarchical::Visit(const std::shared_ptr<CommandTrading>& c) {
  Visit(std::static_pointer_cast<CommandConfirmable>(c));
}
void CommandVisitorHierarchical::Visit(const std::shared_ptr<CommandConfirmable>& c) {
  Visit(std::static_pointer_cast<Command>(c));
}
void CommandVisitorHierarchical::Visit(const std::shared_ptr<CommandNamed>& c) {
  Visit(std::static_pointer_cast<Command>(c));
}
// Cancel, option and other commands.
void CommandVisitorHierarchical::Visit(const std::shared_ptr<CommandCancel>& c) {
  Visit(std::static_pointer_cast<CommandTrading>(c));
}
void CommandVisitorHierarchical::Visit(const std::shared_ptr<CommandOptions>& c) {
  Visit(std::static_pointer_cast<Command>(c));
}
void CommandVisitorHierarchical::Visit(const std::shared_ptr<CommandTier>& c) {
  Visit(std::static_pointer_cast<Command>(c));
}
void CommandVisitorHierarchical::Visit(const std::shared_ptr<CommandEOI>& c) {
  Visit(std::static_pointer_cast<CommandTradingSimple>(c));
}
void CommandVisitorHierarchical::Visit(const std::shared_ptr<CommandECN>& c) {
  Visit(std::static_pointer_cast<CommandTradingSimple>(c));
}

Command::~Command() = default;

void Command::Accept(CommandVisitor& visitor) { visitor.Visit(shared_from_this()); }

void Command::Init() {
  AddCheckComponent(std::make_unique<PermissionCheckComponent>(this));
  initialised_ = true;
}

void Command::EnsureInit() const {
  if (registered_.load(std::memory_order_acquire)) return;
  if (copy_) {
    Register();
    return;
  }
  static std::recursive_mutex first;  // Init may use other originals
  std::lock_guard<std::recursive_mutex> g(first);
  if (!registered_.load(std::memory_order_relaxed)) Register();
}

void Command::Register() const {
  auto* self = const_cast<Command*>(this);
  if (initialised_) {
    registered_.store(true, std::memory_order_release);
    return;
  }
  // Registration only fills the registry and component lists of this object.
  self->Init();
  self->initialised_ = true;
  // The keys a copy took from its original that its own registration did not set go.
  const auto& registered = self->parameters_;
  if (std::any_of(registered.begin(), registered.end(), [](const auto& item) { return !item.second; })) {
    ParameterRegistry kept;
    kept.Reserve(registered.size());
    for (const auto& [key, value] : registered)
      if (value) kept.Set(key, value);
    self->parameters_ = std::move(kept);
  }
  registered_.store(true, std::memory_order_release);
}

void Command::ApplyStoredParameters() {
  for (const auto& [key, linked] : storedParameters_) {
    auto it = parameters_.find(key);
    if (it != parameters_.end() && it->second && linked) it->second->AssignFrom(*linked);
  }
}

void Command::SetStoredParameter(const std::string& key, const Value* value) { storedParameters_[key] = value; }

Value* Command::Parameter(const std::string& key) const {
  EnsureInit();
  auto it = parameters_.find(key);
  return it == parameters_.end() ? nullptr : it->second;
}

ParameterRegistry::const_iterator ParameterRegistry::find(std::string_view key) const {
  auto it = std::lower_bound(items_.begin(), items_.end(), key,
                             [](const value_type& item, std::string_view k) { return item.first < k; });
  return it != items_.end() && it->first == key ? it : items_.end();
}

void ParameterRegistry::Set(std::string_view key, Value* value) {
  if (order_) {
    if (next_ < order_->size()) {
      value_type& item = items_[(*order_)[next_]];
      if (!item.second && item.first == key) {
        item.second = value;
        ++next_;
        return;
      }
    }
    // Registered otherwise than the original: from here on as a registry of its own.
    for (size_t i = 0; i < next_; ++i) registered_.push_back(items_[(*order_)[i]].second);
    order_.reset();
  }
  registered_.push_back(value);
  copyOrder_.reset();
  Insert(key, value);
}

void ParameterRegistry::Insert(std::string_view key, Value* value) {
  // Keys in ascending order (a copy taking its original's) go on the end without a search.
  if (items_.empty() || items_.back().first < key) {
    items_.emplace_back(std::string(key), value);
    return;
  }
  auto it = std::lower_bound(items_.begin(), items_.end(), key,
                             [](const value_type& item, std::string_view k) { return item.first < k; });
  if (it != items_.end() && it->first == key)
    it->second = value;
  else
    items_.emplace(it, std::string(key), value);
}

std::shared_ptr<const ParameterRegistry::Order> ParameterRegistry::OrderForCopies() const {
  if (order_) return next_ == order_->size() ? order_ : nullptr;
  // A catalogue original may be copied on several threads at once.
  static std::mutex kept;
  std::lock_guard<std::mutex> lock(kept);
  if (copyOrder_) return copyOrder_;
  // Every key registered once, each with a value of its own: the places are exact.
  if (registered_.size() != items_.size()) return nullptr;
  auto order = std::make_shared<Order>();
  order->reserve(registered_.size());
  std::vector<bool> taken(items_.size());
  for (Value* value : registered_) {
    if (!value) return nullptr;
    size_t at = 0;
    while (at < items_.size() && items_[at].second != value) ++at;
    if (at == items_.size() || taken[at]) return nullptr;
    taken[at] = true;
    order->push_back(static_cast<uint32_t>(at));
  }
  copyOrder_ = std::move(order);
  return copyOrder_;
}

void ParameterRegistry::LayOutFrom(const ParameterRegistry& original) {
  items_.reserve(original.items_.size());
  for (const auto& [key, value] : original.items_) Insert(key, nullptr);
  order_ = original.OrderForCopies();
  next_ = 0;
}

Command::Command(const Command& other)
    : std::enable_shared_from_this<Command>(),
      permission_(other.permission_),
      name_(other.name_),
      description_(other.description_),
      copy_(true),
      storedParameters_(other.storedParameters_) {
  other.EnsureInit();
  // The original's keys, in order, without values: registering then sets each value in place
  // instead of inserting its key in the middle of the list.
  parameters_.LayOutFrom(other.parameters_);
  preComponents_.reserve(other.preComponents_.size());
  checkComponents_.reserve(other.checkComponents_.size());
  postComponents_.reserve(other.postComponents_.size());
}

const ParameterRegistry& Command::Parameters() const {
  EnsureInit();
  return parameters_;
}

std::string Command::GetTraceName() const {
  std::string name = GetDescription();
  if (name.empty()) name = name_;
  return name.empty() ? std::string("COMMAND?") : name;
}

std::string Command::ToText() const {
  EnsureInit();
  std::string out = GetType();
  out += ':';
  for (const auto& [key, value] : parameters_) {
    if (!value || !value->IsNonDefault()) continue;
    out += cmdtext::Escape(key, cmdtext::kItemGuard);
    out += ':';
    out += cmdtext::Escape(value->ToText(), cmdtext::kItemGuard);
    out += ',';
  }
  return out;
}

std::string ToText(const std::shared_ptr<Command>& command) { return command ? command->ToText() : std::string(); }

void Command::ApplyParameterText(std::string_view text) {
  EnsureInit();
  size_t colon = text.find(':');
  if (colon == std::string_view::npos) return;
  std::string_view rest = text.substr(colon + 1);
  // Escaped items hold no "," of their own, so splitting by bytes splits by characters.
  size_t start = 0;
  while (start < rest.size()) {
    size_t comma = rest.find(',', start);
    std::string_view item = rest.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    size_t cut = item.find(':');
    std::string key = cmdtext::Unescape(item.substr(0, cut));
    if (!key.empty()) {
      auto it = parameters_.find(key);
      if (it != parameters_.end())
        it->second->LoadText(cmdtext::Unescape(cut == std::string_view::npos ? std::string_view() : item.substr(cut + 1)));
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
}

ExecutedPtr Command::Run(const CommandEnvironment& callerEnvironment) {
  CommandEnvironment env;
  env.CopyContext(callerEnvironment);
  env.CopyOriginalTypes(callerEnvironment);
  return Execute(env);
}

ExecutedPtr Command::Execute(CommandEnvironment& env) {
  EnsureInit();
  ApplyStoredParameters();
  storedParameters_.clear();
  auto finish = [this](ExecutedPtr result) {
    result->description = GetDescription();
    return result;
  };
  for (const auto& component : preComponents_)
    if (ExecutedPtr r = component->Run(env)) return finish(std::move(r));
  if (ExecutedPtr r = Validate(env)) return finish(std::move(r));
  for (const auto& component : checkComponents_)
    if (ExecutedPtr r = component->Run(env)) return finish(std::move(r));
  if (ExecutedPtr r = DoExecute(env)) return finish(std::move(r));

  if (IsTraced()) {
    if (TraceWaitsForSend())
      heldTrace_ = [this, output = Output(env)] { WriteTraceLines(output); };
    else
      WriteTraceLines(Output(env));
  }

  auto result = std::make_shared<ExecutedCommand>();
  result->description = GetDescription();
  for (const auto& component : postComponents_)
    if (ExecutedPtr r = component->Run(env)) result->children.push_back(std::move(r));
  if (heldTrace_) {
    std::function<void()> write = std::move(heldTrace_);
    heldTrace_ = nullptr;
    write();
  }
  if (ExecutedPtr r = PostExecute(env)) result->children.push_back(std::move(r));
  return result;
}

void Command::WriteTraceLines(CommandOutput* output) {
  if (!output) return;
  {
    std::string description = GetDescription();
    std::string line = name_;
    if (description != name_) {
      line += '/';
      line += description;
    }
    line += ':';
    for (const auto& [key, value] : parameters_) {
      if (!value) continue;
      line += key;
      line += '=';
      line += value->ToText();
      line += ' ';
    }
    std::string category = GetTraceName();
    output->Log(category, line);
    if (std::string suffix = GetTraceSuffix(); !suffix.empty()) output->Log(category, suffix);
  }
}

}  // namespace nbcommands
