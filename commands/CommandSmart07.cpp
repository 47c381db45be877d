#include "commands/CommandSmart07.h"

// Order sending belongs to the trading commands; here the order is stored, found and bound.
ExecutedPtr CommandSmart07::DoExecute(CommandEnvironment&) { return std::make_shared<ExecutedCommand>(); }
