#pragma once
// The exchange book of a quote: the market subscriptions of its symbol and the ladders
// built from them. The quote observes it.
#include <set>
#include <string>

#include "runtime/Observable.h"

class ECPBook : public Observable {
 public:
  ECPBook(bool publishUpdates, bool allMarkets);
  ~ECPBook() override;

  // Moves the book to a symbol; index symbols and the current symbol are ignored.
  void SetSymbol(const std::string& symbol);
  // Empties the book and tells its observers (MsgRspClear).
  void Clear();
  // Clears and forgets the symbol.
  void Forget();
  const std::string& Symbol() const { return symbol; }

  std::string symbol;
  bool publishUpdates = false;
  bool allMarkets = false;
};
