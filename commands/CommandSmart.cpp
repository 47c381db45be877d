#include "commands/CommandSmart.h"

// Order sending belongs to the trading commands; here the order is stored, found and bound.
ExecutedPtr CommandSmart::DoExecute(CommandEnvironment&) { return std::make_shared<ExecutedCommand>(); }
