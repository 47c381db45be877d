#pragma once
// The smart order: takes liquidity at the best prices across level 2 and the ECN book up to
// a limit that keeps its distance ("through") from a target price and follows the target
// within an allowance. A repeating ECN order iterator does the work; the smart order runs
// and reprices it, reads its figures and ends when nothing more can be done. With a post
// route the shares left after the first sweep are posted there as an ordinary order.
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "Business/accounts/OrderSupervisor.h"

namespace nbaccounts {

class RepeatingEcnOrderIterator;

class Trigger : public OrderSupervisor {
 public:
  Trigger(std::shared_ptr<nbmarketdata::Quote> quote, std::string symbol, Account* account, bool buy, double through,
          double targetPrice, double allowance, int32_t shares, int64_t timeInForce, int32_t soesAllowed,
          const std::set<std::string>& ecns, const std::set<std::string>& nyseMarketMakers, int32_t minimumSize,
          int32_t targetKind, std::string postRoute);
  ~Trigger() override;

  // 0 visible bid, 1 visible ask, 2 far side, 3 near side; else 0.
  static double GetTargetPrice(const nbmarketdata::Quote& quote, bool buy, int32_t kind);

  int GetActiveShares() const override;
  int GetExecutedShares() const override;
  int GetOriginalShares() const override;
  int GetPendingShares() const override;
  double GetAveragePrice() const override;
  double GetPrice() const override { return limit_; }
  std::string GetTypeName() const override { return "Smart Order"; }
  bool IsBuy() const override { return buy_; }
  std::string GetMarket() const override { return "SMRT"; }
  std::string GetTypeTag() const override { return "t"; }
  bool IsDone() const override;
  bool SentOrders() const override;
  void CancelWorkingOrders() override;
  bool DescribeField(int i, std::string& label, std::string& value) const override;
  void Finish() override;

  // Follows the target within the allowance; true when the limit moved.
  bool UpdatePrice();
  // Reprices and runs a pass (not while closing).
  bool Reprice();
  // Watches the best price of the other side; a move lifts the SOES exclusions.
  void WatchInside();

  double Through() const { return through_; }
  double Limit() const { return limit_; }
  double FirstLimit() const { return firstLimit_; }
  int32_t RejectReason() const { return rejectReason_; }
  // The house market makers not among the allowed markets: not counted in the inside.
  const std::set<std::string>& ExcludedFromInside() const { return excludedFromInside_; }
  const std::shared_ptr<RepeatingEcnOrderIterator>& Iterator() const { return figures_; }

 protected:
  void OnMarketEvent(const nbrt::Message* message) override;
  bool OnMarketStatus(char status) override;
  bool OnSymbolState(char state) override;
  bool OnStart() override;
  void OnConnectionLost() override;

 private:
  void OnOrderChange(const nbrt::Message* message);
  // Closes, or once closing finishes again (the last change of a closing order).
  void End();

  bool buy_ = true;
  double through_ = 0;
  double firstTarget_ = 0;
  double firstLimit_ = 0;
  double allowance_ = 0;
  double lastTarget_ = 0;
  double limit_ = 0;
  double lastInsidePrice_ = 0;
  int32_t lastInsideSize_ = 0;
  std::set<std::string> excludedFromInside_;
  std::shared_ptr<RepeatingEcnOrderIterator> working_;
  std::shared_ptr<RepeatingEcnOrderIterator> figures_;
  std::string postRoute_;
  int32_t targetKind_ = 0;
  bool firstPassRun_ = false;
  int32_t rejectReason_ = 0;
};

}  // namespace nbaccounts
