#include "commands/CommandSmart.h"

#include "commands/SupervisorMakers.h"

// The supervisors' library makes and launches the supervisor.
ExecutedPtr CommandSmart::DoExecute(CommandEnvironment& env) {
  auto& maker = SupervisorMakers::Instance().smart;
  return maker ? maker(*this, env) : SupervisorMakers::Unavailable();
}
