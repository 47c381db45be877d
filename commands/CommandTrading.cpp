#include "commands/CommandTrading.h"

void CommandTrading::Init() {
  CommandConfirmable::Init();
  RegisterParameter("BID", &bid_);
  RegisterParameter("PB", &priceBase_);
  RegisterParameter("TIF", &tif_);
}

void CommandTradingSimple::Init() {
  CommandTrading::Init();
  RegisterParameter("STSHV", &standardShave_);
}

void CommandTradingSimple::FillOrderEntry(OrderEntryTarget& target, CommandEnvironment&) const {
  target.side = GetBid() ? 1 : -1;
  target.price = PriceBase();
  target.size = Size1();
}
