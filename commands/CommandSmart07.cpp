#include "commands/CommandSmart07.h"

#include "commands/SupervisorMakers.h"

// The supervisors' library makes and launches the supervisor.
ExecutedPtr CommandSmart07::DoExecute(CommandEnvironment& env) {
  auto& maker = SupervisorMakers::Instance().smart07;
  return maker ? maker(*this, env) : SupervisorMakers::Unavailable();
}
