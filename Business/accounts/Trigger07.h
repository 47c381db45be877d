#pragma once
// The super smart order: sweeps the other side's level 2 up to a bound that follows the best
// takeable quote, sends to the candidates by price and then by the trader's preferred
// markets with "overspray" shares added, never twice to a level where it already works,
// and posts the shares left on a route once nothing more can be taken. Every quote change
// schedules one more pass.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Business/accounts/OrderRequest.h"
#include "Business/accounts/OrderSupervisor.h"

namespace nbmarketdata {
class MMQuote;
}  // namespace nbmarketdata

namespace nborders {
class Order;
}  // namespace nborders

namespace nbaccounts {

class Trigger07 : public OrderSupervisor {
 public:
  struct Candidate {
    std::string market;
    double price = 0;
    int32_t shares = 0;
    bool ecn = false;
  };
  // The candidates of one pass: better price first, then lower preference rank; an entry
  // equal to one already planned in both is left out.
  class PassPlan {
   public:
    std::map<std::string, int> ranks;
    bool buy = true;
    std::vector<Candidate> candidates;
    int Rank(const std::string& market) const;
    void Add(const Candidate& c);
    void Clear() { candidates.clear(); }
  };

  Trigger07(std::shared_ptr<nbmarketdata::Quote> quote, std::string symbol, Account* account, bool buy, int32_t targetKind,
            const std::vector<std::string>& preferredMarkets, std::string postRoute, double throughDistance,
            double marketableLimit, int32_t oversprayShares, int32_t individualTif, int64_t totalTif,
            double startPrice, int32_t shares);
  ~Trigger07() override;

  // The command's markets, then the trading settings' preferred markets, each followed by
  // the other codes of its market, each code once.
  static std::vector<std::string> BuildPreferredMarkets(const std::vector<std::string>& markets);

  int GetActiveShares() const override { return working_ ? shares_ - executed_ : 0; }
  int GetExecutedShares() const override { return executed_; }
  int GetOriginalShares() const override { return shares_; }
  int GetPendingShares() const override { return pending_; }
  double GetAveragePrice() const override { return average_; }
  double GetPrice() const override { return limitPrice_; }
  std::string GetTypeName() const override { return "Super Smart Order"; }
  bool IsBuy() const override { return buy_; }
  std::string GetMarket() const override { return "SSMT"; }
  std::string GetTypeTag() const override { return "u"; }
  // A one-pass order stays until the orders of its only pass are done.
  bool IsDone() const override { return timeInForce != 0 || pending_ == 0; }
  bool SentOrders() const override { return !orders_.empty(); }
  void CancelWorkingOrders() override;
  bool DescribeField(int i, std::string& label, std::string& value) const override;
  void Finish() override;

  bool IsExcluded(const std::string& market, double price, bool ecn) const;
  void ScheduleIterate();
  void RunPass();
  // The order's changes since last seen; false when it is not one of this order's.
  bool UpdateOrder(const std::shared_ptr<nborders::Order>& order);
  std::string Describe() const;

  bool Working() const { return working_; }
  int32_t Remaining() const { return remaining_; }
  const PassPlan& Plan() const { return plan_; }
  double PassLimit() const { return passLimit_; }
  const std::vector<std::string>& PreferredMarkets() const { return preferred_; }
  int32_t RejectReason() const { return rejectReason_; }
  // The account's sending road unless set (tests record the orders).
  std::function<SendResults(const OrderRequest&)> sender;

 protected:
  void OnMarketEvent(const nbrt::Message* message) override;
  bool OnMarketStatus(char status) override;
  bool OnStart() override;
  void OnConnectionLost() override;

 private:
  struct Entry {
    std::shared_ptr<nborders::Order> order;
    int32_t sent = 0, active = 0, executed = 0, returned = 0;
    double amount = 0;
    double price = 0;
    std::string market;
  };
  using Exclusions = std::map<std::string, std::map<double, std::vector<std::shared_ptr<nborders::Order>>>>;

  bool SendTo(const std::string& market, double price, int32_t shares);
  void End();
  void ClearEcnExclusionAt(const std::string& market, double price);
  void ClearEcnExclusions(const std::string& market);
  void ClearMMExclusion(const std::string& market);
  void ClearMMExclusions();
  bool Counts(const nbmarketdata::MMQuote& entry) const;
  void Log(const std::string& category, const std::string& text) const;

  double startPrice_ = 0;
  double throughDistance_ = 0;
  double marketableLimit_ = 0;
  int32_t shares_ = 0;
  int32_t individualTif_ = 0;
  bool buy_ = true;
  std::string postRoute_;
  std::vector<std::string> preferred_;
  int32_t targetKind_ = 0;
  int32_t overspray_ = 0;
  double limitPrice_ = 0;
  double inside_ = 0;
  double passLimit_ = 0;
  bool working_ = false;
  double effectiveThrough_ = 0;
  double average_ = 0;
  int32_t remaining_ = 0;
  int32_t pending_ = 0;
  int32_t executed_ = 0;
  bool passScheduled_ = false;
  bool firstPassRun_ = false;
  int32_t rejectReason_ = 0;
  std::map<nborders::Order*, Entry> orders_;
  Exclusions ecnExclusions_;
  Exclusions mmExclusions_;
  PassPlan plan_;
};

}  // namespace nbaccounts
