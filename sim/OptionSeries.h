#pragma once
// Listed options on a handful of the market's stocks: weekly and monthly expiries, strikes
// around the opening price, each underlier with a seeded volatility. Quotes and greeks are
// priced from the underlier's price by Black-Scholes. Immutable after construction.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace nbsim {

struct OptionContract {
  std::string symbol, underlier;
  char right = 'C';  // 'C' call, 'P' put
  double strike = 0;
  int32_t expiry = 0;  // YYYYMMDD
  int32_t days = 0;    // calendar days from today to expiry
  bool weekly = false;
};

struct OptionQuote {
  double bid = 0, ask = 0, theoretical = 0;
  int32_t bidSize = 0, askSize = 0;
  // delta, gamma, theta (a day), vega (a point of volatility), rho (a point of rate), volatility
  std::array<double, 6> greeks{};
  // The greeks in the order the greeks messages carry them: delta, volatility, gamma, vega,
  // rho, theta (the wire then swaps vega and rho).
  std::array<double, 6> MessageOrder() const {
    return {greeks[0], greeks[5], greeks[1], greeks[3], greeks[4], greeks[2]};
  }
};

class OptionSeries {
 public:
  static constexpr double kRate = 0.05;
  // underliers: symbol and opening price; today: days since 1970-01-01 (UTC).
  OptionSeries(uint64_t seed, const std::vector<std::pair<std::string, double>>& underliers, int64_t today);

  bool IsUnderlier(const std::string& symbol) const { return chains_.count(symbol) != 0; }
  // By its symbol, the strike with four decimals or without trailing zeros.
  const OptionContract* Find(const std::string& option) const;
  // An option symbol with its strike in four decimals ("!AAA/261218C12.5" gives
  // "!AAA/261218C12.5000"), the form the series lists; any other text as it is.
  static std::string Canonical(const std::string& symbol);
  // The underlier's options in chain order (expiry, strike, call before put); empty if none.
  std::vector<std::string> Chain(const std::string& underlier) const;
  double Volatility(const std::string& underlier) const;
  OptionQuote Price(const OptionContract& option, double spot) const;

  // Black-Scholes value of a European option; greeks as in OptionQuote (volatility left 0).
  static double BlackScholes(bool call, double spot, double strike, double years, double rate, double vol,
                             std::array<double, 6>* greeks = nullptr);

 private:
  std::map<std::string, std::vector<OptionContract>> chains_;
  std::map<std::string, std::pair<std::string, size_t>> where_;
  std::map<std::string, double> vols_;
};

}  // namespace nbsim
