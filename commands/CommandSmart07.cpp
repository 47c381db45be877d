#include "commands/CommandSmart07.h"

#include "commands/SupervisorMakers.h"

CommandSmart07::CommandSmart07() {
  tif_.value = tif_.defaultValue = 28800;
  confirmsItself_ = true;
}

void CommandSmart07::Init() {
  CommandTradingSimple::Init();
  RegisterParameter("C", &confirm_);
  RegisterParameter("THROUGH", &through_);
  RegisterParameter("PreferredMarkets", &preferred_);
  RegisterParameter("ML", &marketableLimit_);
  RegisterParameter("TARG", &target_);
  RegisterParameter("OSPRAY", &overspray_);
  RegisterParameter("PR", &postRoute_);
  RegisterParameter("INDTIF", &individualTif_);
  RegisterParameter("THDIST", &throughDistance_);
}

// The supervisors' library makes and launches the supervisor.
ExecutedPtr CommandSmart07::DoExecute(CommandEnvironment& env) {
  auto& maker = SupervisorMakers::Instance().smart07;
  return maker ? maker(*this, env) : SupervisorMakers::Unavailable();
}
