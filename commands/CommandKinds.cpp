#include "commands/CommandKinds.h"

#include "commands/QVConfigCommands.h"

namespace {
ExecutedPtr ErrorResult(std::string text) {
  auto r = std::make_shared<ExecutedCommand>();
  r->errors.push_back(std::move(text));
  return r;
}
}  // namespace

const std::shared_ptr<CommandNull>& CommandNull::Instance() {
  static const std::shared_ptr<CommandNull> instance = MakeCommand<CommandNull>();
  return instance;
}

std::shared_ptr<Command> CommandNamed::Resolve() const {
  QVConfigCommands* section = QVConfigCommands::current;
  if (!section) return nullptr;
  auto found = section->FindCommand(Name());
  if (!found || found.get() == this || dynamic_cast<CommandNamed*>(found.get())) return nullptr;
  return found;
}

ExecutedPtr CommandNamed::DoExecute(CommandEnvironment& env) {
  auto found = Resolve();
  return found ? found->Run(env) : ErrorResult("Unknown command: " + Name());
}

ExecutedPtr CommandMisc::DoExecute(CommandEnvironment&) {
  if (action_) action_();
  return std::make_shared<ExecutedCommand>();
}

std::function<void(const std::string&)>& CommandLOEMappable::Runner() {
  static std::function<void(const std::string&)> runner;
  return runner;
}

ExecutedPtr CommandLOEMappable::DoExecute(CommandEnvironment&) {
  if (auto& run = Runner()) run(Name());
  return std::make_shared<ExecutedCommand>();
}

void CommandWMessage::Init() {
  Command::Init();
  RegisterParameter("MSG", &message_);
  RegisterParameter("LISTENER", &listener_);
  RegisterParameter("REPEATABLE", &repeatable_);
}

std::function<bool(int32_t, int32_t)>& CommandWMessage::Poster() {
  static std::function<bool(int32_t, int32_t)> poster;
  return poster;
}

ExecutedPtr CommandWMessage::DoExecute(CommandEnvironment&) {
  auto& post = Poster();
  if (!post || !post(listener_.value, message_.value)) return ErrorResult("No target window");
  return std::make_shared<ExecutedCommand>();
}

// Order sending belongs to the trading commands; these kinds are stored, found and bound here.
ExecutedPtr CommandSmart::DoExecute(CommandEnvironment&) { return std::make_shared<ExecutedCommand>(); }
ExecutedPtr CommandSmart07::DoExecute(CommandEnvironment&) { return std::make_shared<ExecutedCommand>(); }
ExecutedPtr CommandCustom::DoExecute(CommandEnvironment&) { return std::make_shared<ExecutedCommand>(); }

void CommandCustom::Init() {
  CommandTradingSimple::Init();
  RegisterParameter("C", &confirm_);
  RegisterParameter("MMPRIM", &primary_);
  RegisterParameter("MM", &route_);
  RegisterParameter("VISIB", &visibility_);
  RegisterParameter("OCS", &size1_);
  RegisterParameter("CCS", &size2_);
  RegisterParameter("OTYPE", &orderTypes_);
}

void CommandCustom::AddOrderType(const std::string& code) {
  std::string tag = "[" + code + "]";
  if (orderTypes_.value.find(tag) == std::string::npos) SetOrderTypes(orderTypes_.value + tag);
}
