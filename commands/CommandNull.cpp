/*
 * Hands out one shared placeholder command, built on the first call.
 */
#include "commands/CommandNull.h"

namespace nbcommands {

const std::shared_ptr<CommandNull>& CommandNull::Instance() {
  static const std::shared_ptr<CommandNull> instance = MakeCommand<CommandNull>();
  return instance;
}

}  // namespace nbcommands
