#include "commands/CommandStop.h"

#include "commands/CommandNamed.h"
#include "commands/SupervisorMakers.h"

SupervisorMakers& SupervisorMakers::Instance() {
  static SupervisorMakers makers;
  return makers;
}

ExecutedPtr SupervisorMakers::Unavailable() {
  return std::make_shared<ExecutedCommandSimple>("Order supervisors are not available");
}

CommandStop::CommandStop() {
  tif_.value = tif_.defaultValue = 28800;
  confirm_.value = confirm_.defaultValue = true;
  confirmsItself_ = true;
}

void CommandStop::Init() {
  CommandTradingSimple::Init();
  RegisterParameter("C", &confirm_);
  RegisterParameter("THROUGH", &through_);
  RegisterParameter("SUBCOMM", &subCommand_);
  RegisterParameter("TRLAMT", &trail_);
  RegisterParameter("FLTRAMT", &filter_);
  RegisterParameter("STOPTYPE", &stopType_);
}

std::shared_ptr<Command> CommandStop::ResolveSubCommand() const {
  if (subCommand_.value.empty() || subCommand_.value == Name()) return nullptr;
  auto found = CommandNamed(subCommand_.value).Resolve();
  if (dynamic_cast<CommandStop*>(found.get())) return nullptr;  // a stop never runs a stop
  return found;
}

ExecutedPtr CommandStop::DoExecute(CommandEnvironment& env) {
  auto& maker = SupervisorMakers::Instance().stop;
  return maker ? maker(*this, env) : SupervisorMakers::Unavailable();
}
