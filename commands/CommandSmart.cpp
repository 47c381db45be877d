#include "commands/CommandSmart.h"

#include "commands/SupervisorMakers.h"

CommandSmart::CommandSmart() { tif_.value = tif_.defaultValue = 28800; }

void CommandSmart::Init() {
  CommandTradingSimple::Init();
  RegisterParameter("C", &confirm_);
  RegisterParameter("THROUGH", &through_);
  RegisterParameter("ECNs", &ecns_);
  RegisterParameter("NYSEMMs", &nyseMMs_);
  RegisterParameter("SOES", &soes_);
  RegisterParameter("AL", &allowance_);
  RegisterParameter("TARG", &target_);
  RegisterParameter("MINSZ", &minimumSize_);
  RegisterParameter("PR", &postRoute_);
}

std::shared_ptr<Command> CommandSmart::Clone() const {
  auto copy = std::static_pointer_cast<CommandSmart>(CloneOf(*this));
  if (!(copy->Allowance() >= -1000 && copy->Allowance() <= 1000)) copy->allowance_.Set(0, false);
  return copy;
}

// The supervisors' library makes and launches the supervisor.
ExecutedPtr CommandSmart::DoExecute(CommandEnvironment& env) {
  auto& maker = SupervisorMakers::Instance().smart;
  return maker ? maker(*this, env) : SupervisorMakers::Unavailable();
}
