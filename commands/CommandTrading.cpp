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

int32_t CommandTradingSimple::GetSize(const std::string&, CommandEnvironment&) const {
  const CommandSize& size = Size1();
  if (size.amount <= 0 || size.amount > 2147483647.0) return 0;
  if (size.kind == 2) return static_cast<int32_t>(size.amount);
  if (size.kind == 1 && size.amount <= 21474836.0) return static_cast<int32_t>(size.amount * 100);
  return 0;
}
