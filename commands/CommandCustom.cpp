#include "commands/CommandCustom.h"

// Order sending belongs to the trading commands; here the command is stored, found and bound.
ExecutedPtr CommandCustom::DoExecute(CommandEnvironment&) { return std::make_shared<ExecutedCommand>(); }

void CommandCustom::Init() {
  CommandTradingSimple::Init();
  RegisterParameter("C", &confirm_);
  RegisterParameter("MMPRIM", &primary_);
  RegisterParameter("MM", &route_);
  RegisterParameter("VISIB", &visibility_);
  RegisterParameter("OCS", &size1_);
  RegisterParameter("CCS", &size2_);
  RegisterParameter("OTYPE", &orderTypes_);
}

void CommandCustom::AddOrderType(const std::string& code) {
  std::string tag = "[" + code + "]";
  if (orderTypes_.value.find(tag) == std::string::npos) SetOrderTypes(orderTypes_.value + tag);
}
