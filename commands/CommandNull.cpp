#include "commands/CommandNull.h"

const std::shared_ptr<CommandNull>& CommandNull::Instance() {
  static const std::shared_ptr<CommandNull> instance = MakeCommand<CommandNull>();
  return instance;
}
