#include "Business/marketdata/ECPBook.h"

#include "Business/marketdata/MarketDataMessages.h"

ECPBook::ECPBook(bool publishUpdates, bool allMarkets) : publishUpdates(publishUpdates), allMarkets(allMarkets) {}

ECPBook::~ECPBook() = default;

void ECPBook::SetSymbol(const std::string& newSymbol) {
  if ((!newSymbol.empty() && newSymbol[0] == '.') || newSymbol == symbol) return;
  symbol = newSymbol;
}

void ECPBook::Clear() {
  NBPtr::buffer_ptr message = MakeMsgRspClear();
  if (message) Notify(message);
}

void ECPBook::Forget() {
  if (symbol.empty()) return;
  Clear();
  symbol.clear();
}
