#pragma once
// What the moving market tells the executor that trades in it, on the stepping thread and
// outside the market's lock: the walk's prints (which fill resting orders and trigger stops),
// trading that stops and starts again (a halt and its resume, the close and the next open),
// and an underlier's options quoted anew (resting option orders meet their new books).
#include <cstdint>
#include <string>

namespace nbsim {

class MarketListener {
 public:
  virtual ~MarketListener() = default;
  virtual void OnPrint(const std::string& symbol, bool buyerTook, double price, int32_t shares) = 0;
  // symbol empty: the whole market (its closed hours begin or end).
  virtual void OnTrading(const std::string& symbol, bool trading) = 0;
  virtual void OnOptionQuotes(const std::string& underlier) = 0;
};

}  // namespace nbsim
