/*
 * Keeps one shared Quote per symbol until the registry is cleared, and chooses how many decimals a
 * price is shown with.
 */
#include "Business/quotes/Quote.h"

#include <cmath>
#include <map>

namespace {
// Touched only on the user-interface thread, where quotes and their positions live.
std::map<std::string, std::shared_ptr<Quote>, std::less<>>& Fixed() {
  static std::map<std::string, std::shared_ptr<Quote>, std::less<>> fixed;
  return fixed;
}
}  // namespace

std::shared_ptr<Quote> Quote::GetFixed(std::string_view symbol, bool create) {
  auto& fixed = Fixed();
  auto it = fixed.find(symbol);
  if (it != fixed.end()) return it->second;
  if (!create || symbol.empty()) return nullptr;
  auto quote = std::make_shared<Quote>(std::string(symbol));
  fixed.emplace(std::string(symbol), quote);
  return quote;
}

// Drops only the registry's references: a quote held elsewhere lives on, and the next GetFixed
// makes a different object.
void Quote::ClearFixed() { Fixed().clear(); }

std::array<int32_t, 2> GetPriceDecimals(double price, std::string_view marketCode) {
  // The sign is ignored: -0.50 gives {2, 4}, while exactly 1.01 gives {2, 2}.
  return {2, std::fabs(price) < 1.01 || marketCode == "O" ? 4 : 2};
}
