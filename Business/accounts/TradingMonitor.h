#pragma once
// The account's trading levels and risk rules, least forms: the order check and the
// duplicate guard's symbol restriction.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

class Account;
class Position;
class Quote;

// Per-account trading levels: the order check of the trading-levels subsystem comes with it;
// here the duplicate guard's symbol restriction.
class TradingMonitor {
 public:
  explicit TradingMonitor(Account* account) : account_(account) {}
  // The symbol at level 1 in the account's per-symbol trading permission, written back.
  void RestrictSymbol(const std::string& symbol);
  void Reevaluate() { ++evaluations; }
  // A prospective order against the trading levels: {0, ""} when allowed, else the refusal's
  // code and text. The trading-levels subsystem brings the checks; a test may set one.
  struct Refusal {
    int32_t code = 0;
    std::string text;
  };
  Refusal CheckOrder(const std::shared_ptr<Position>& position, const std::shared_ptr<Quote>& quote, char side,
                     double price, int32_t shares, const std::string& tags, double bid, double ask) const;
  std::function<Refusal(char side, double price, int32_t shares, const std::string& tags)> orderCheck;
  const std::set<std::string>& Restricted() const { return restricted_; }
  int32_t evaluations = 0;

 private:
  Account* account_;
  std::set<std::string> restricted_;
};

// Per-account risk rules; re-evaluated on position changes (none: every position).
class RiskMonitor {
 public:
  explicit RiskMonitor(Account* account) : account_(account) {}
  void OnPositionChange(const Position* position) { ++evaluations; }
  void StopTimer() {}
  int32_t evaluations = 0;

 private:
  Account* account_;
};
