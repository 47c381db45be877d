#include "Business/accounts/Position.h"

#include <algorithm>

Position::Position(std::shared_ptr<const SymData> data, Account* owner)
    : sellQueue("sell", owner),
      sellStopQueue("sell-stop", owner),
      buyQueue("buy", owner),
      buyStopQueue("buy-stop", owner),
      lots(data, owner),
      overnightLots(data, owner),
      symbol(data ? data->symbol : std::string()),
      symData(std::move(data)),
      account(owner) {
  isTestSymbol = IsTestSymbol(symbol);
}

std::string Position::MarketOfListing(std::string_view quoteSymbol, std::string_view code) {
  if (!quoteSymbol.empty() && quoteSymbol[0] == '!') return "OPTIONS";
  if (code.size() != 1) return {};
  switch (code[0]) {
    case 'Q': case 'S': case 'T': case 'U': case 'u': return "NASDAQ";
    case 'N': return "NYSE";
    case 'A': return "AMEX";
    case 'O': return "OTCBB";
    default: return {};
  }
}

void Position::SetLast(double price, int32_t size, int64_t time, std::string_view marketCenter) {
  if (time == 0 || time >= lastTime) {
    if (price != 0) last = price;
    if (time != 0) lastTime = time;
    if (size != 0) lastSize = size;
  }
  if (marketCenter == "NYSE" && price != 0) nyseLast = price;
}

void Position::SetLastFillPrice(double price) {
  lastFillPrice = price;
  if (price != 0) {
    high = std::max(high, price);
    low = low == 0 ? price : std::min(low, price);
  }
}

void Position::SetHighLowClose(double h, double l, double c, double cAux) {
  if (lastFillPrice != 0) {
    high = high == 0 ? h : std::max(h, high);
    low = low == 0 ? l : std::min(l, low);
  } else {
    high = h;
    low = l;
  }
  close = c;
  closeAux = cAux;
}

bool Position::MustQueueOrder(bool optionClose, bool stop) const {
  if (optionClose) return std::max(-shares, 0) < (stop ? buyStopQueue : buyQueue).queuedShares;
  return std::max(shares, 0) < (stop ? sellStopQueue : sellQueue).queuedShares;
}

bool Position::IsEmpty() const {
  return optionFillShares == 0 && pendingOptionShares == 0 && activeOrders.empty() && shares == 0 &&
         phantomShares == 0 && tradedShares == 0 && overnightPL == 0.0;
}

int Position::GetStateGlyph() const {
  int base = 6;
  if (symData && symData->option) {
    char type = symData->option->putCall;
    if (type == 'C') base = 'J';
    else if (type == 'P') base = 'j';
    else return 0;
  }
  return shares > 0 ? base - 1 : shares < 0 ? base : base - 2;
}
