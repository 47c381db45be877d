#pragma once
// The stop, smart and super smart commands make order supervisors, which live above the
// commands library: the supervisors' library installs these makers at start.
#include <functional>

#include "commands/Command.h"

class CommandSmart;
class CommandSmart07;
class CommandStop;

struct SupervisorMakers {
  std::function<ExecutedPtr(CommandStop&, CommandEnvironment&)> stop;
  std::function<ExecutedPtr(CommandSmart&, CommandEnvironment&)> smart;
  std::function<ExecutedPtr(CommandSmart07&, CommandEnvironment&)> smart07;

  static SupervisorMakers& Instance();
  // The result of a command whose maker is not installed.
  static ExecutedPtr Unavailable();
};
