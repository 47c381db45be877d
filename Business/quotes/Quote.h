#pragma once
// The least of the market data model's per-symbol quote that positions read: the inside,
// the last trade, the day range, the option fallback pairs, the greeks, the marking and
// inside-update flags and the observer set; fixed quotes are kept in a process-wide registry
// of the user-interface thread. The market data model replaces it with its own.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/Observable.h"

struct SymData;

class Quote : public Observable {
 public:
  explicit Quote(std::string symbol) : symbol(std::move(symbol)) {}

  // The symbol's fixed quote; made (and kept) when create is set and the symbol is not empty.
  static std::shared_ptr<Quote> GetFixed(std::string_view symbol, bool create);
  // Forgets every fixed quote (tests and shutdown).
  static void ClearFixed();

  std::string symbol;          // an option's begins with '!'
  std::string listingMarket;   // one-letter listing market code
  std::shared_ptr<const SymData> symData;
  double bid = 0, ask = 0;
  double last = 0;
  int32_t lastSize = 0;
  int64_t lastTime = 0;
  double high = 0, low = 0, close = 0, closeAux = 0;
  std::array<double, 2> fallbackPrices{};
  std::array<double, 2> optionBidAsk{};        // first option bid/ask pair
  std::array<double, 2> secondOptionBidAsk{};  // second pair
  double delta = 0, gamma = 0, vega = 0, rho = 0, theta = 0;
  bool markingFlag = false;   // mark from last and close instead of the inside
  bool insideUpdate = false;  // level 1 updates carry the inside
  // Read by the order confirmations.
  std::string companyName;
  int64_t volume = 0;
};

// Display decimals of a price: {2, 4} below 1.01 or for the OTC market code "O", else {2, 2}.
std::array<int32_t, 2> GetPriceDecimals(double price, std::string_view marketCode);
