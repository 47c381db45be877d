#pragma once
// A client-side order that the executor never sees as such (stop, smart, super smart): it
// watches its quote, its account and the market status and sends and cancels ordinary
// orders through the account. The base keeps identity and bookkeeping, turns quote and
// market messages into calls of the kind's hooks, and runs the lifecycle from launch to
// removal with the registry (SupervisorRegistry.h). User-interface thread only.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "Business/accounts/SupervisorRegistry.h"
#include "runtime/ObserverSet.h"
#include "runtime/Observer.h"

namespace nbmarketdata {
class Quote;
}  // namespace nbmarketdata

namespace nbaccounts {

class Account;

class OrderSupervisor : public nbrt::Observer, public std::enable_shared_from_this<OrderSupervisor> {
 public:
  // The quote may be null: the supervisor then makes an empty one and gives it the symbol
  // at start. The reference takes the account's next client order number.
  OrderSupervisor(std::shared_ptr<nbmarketdata::Quote> quote, std::string symbol, Account* account, int64_t timeInForce);
  ~OrderSupervisor() override;

  // Observer: the type name, and the quote's symbol when a quote is held.
  std::string GetName() const override;
  void HandleMessage(const nbrt::Message* message) override;

  virtual int GetActiveShares() const { return GetOriginalShares() - GetExecutedShares(); }
  virtual int GetExecutedShares() const = 0;
  virtual int GetOriginalShares() const = 0;
  virtual int GetPendingShares() const = 0;
  virtual double GetAveragePrice() const = 0;
  virtual double GetPrice() const = 0;
  virtual std::string GetTypeName() const = 0;
  virtual bool IsBuy() const = 0;
  virtual std::string GetMarket() const { return {}; }
  virtual std::string GetContra() const { return {}; }
  virtual std::string GetTypeTag() const { return {}; }
  virtual std::pair<double, double> GetProfitLoss() const { return {0, 0}; }
  // The profit and loss with the fee taken from its first value when that is not zero.
  virtual std::pair<double, double> GetNetProfitLoss() const;
  virtual int GetAddedLiquidity() const { return 0; }
  virtual int GetRemovedLiquidity() const { return 0; }
  // No child order is still working.
  virtual bool IsDone() const { return true; }
  // Whether the supervisor sent any order (a start without any has created no orders).
  virtual bool SentOrders() const { return GetExecutedShares() > 0 || !IsDone(); }
  virtual void CancelWorkingOrders() = 0;
  // Label and value of state field i; false past the last. The base has fields 0 to 7.
  virtual bool DescribeField(int i, std::string& label, std::string& value) const;
  virtual bool IsAdjustable() const { return false; }
  virtual void IncrementPrice(bool up) {}
  virtual void AdjustPrice(double price) {}
  virtual bool NeedsTradingCheck() const { return true; }
  // The closing step: unregisters when done, else refreshes the row and stays.
  virtual void Finish();
  virtual double GetFee() const;

  // Checks, logs and registers the supervisor (once, by the confirmed pending supervisor).
  virtual void Launch();
  // The registry's start: false when there is nothing to supervise.
  virtual bool Start();
  // The user's cancel and the shutdown's.
  virtual void Cancel();
  // Leaves every observer set and lets go of the quote.
  void Detach();
  // The figures changed: the orders window row is refreshed.
  void NotifyChanged();
  // The reference and text, then the state fields in lines of at most 100 characters.
  void LogState(const std::string& text);
  // "BUYING 1,000 SHARES IBM AT 10.5" (side, shares, symbol and price of the announcements).
  std::string DescribeOrder() const;
  // Sets closing and, when it was clear, calls Finish.
  void Close();

  std::string symbol;
  int64_t timeInForce = -1;  // seconds; 0 one pass; 1..28799 limited; else none
  bool live = false;
  std::shared_ptr<nbmarketdata::Quote> quote;
  Account* account = nullptr;
  int64_t created = 0;  // 100-ns ticks
  int32_t reference = 0;
  char symbolState = 'N';
  char marketState = ' ';
  bool closing = false;

  // Whether the time in force puts the supervisor in the registry's timed set.
  bool IsTimed() const { return timeInForce >= 1 && timeInForce <= 28799; }

 protected:
  // The interface-only form (tests that stand in for a kind).
  OrderSupervisor() = default;

  // The executor's rejections that end a working supervisor: 1 short not permissioned,
  // 2 the risk check; 0 for any other note. The state line goes to the log.
  int32_t EndingRejection(const std::string& note);

  // Every message that HandleMessage does not consume.
  virtual void OnMarketEvent(const nbrt::Message* message) {}
  // The market status letter changed; false ends the handling of the message.
  virtual bool OnMarketStatus(char status) { return true; }
  // The symbol state letter changed; false ends the handling of the message.
  virtual bool OnSymbolState(char state) { return true; }
  // The first pass, when quote data is there; false ends the supervisor at once.
  virtual bool OnStart() { return true; }
  // The first level 1 snapshot after a connection loss, or the first one at all when the
  // quote had none at start (the first pass then runs here: see HandleMessage).
  virtual void OnQuoteRestored() {}
  virtual void OnConnectionLost() {}

  // Set once OnStart has run (at start, or on the first snapshot when the quote was empty).
  bool started_ = false;

 private:
  nbrt::attachment quoteAttachment_, accountAttachment_, appAttachment_;
};

}  // namespace nbaccounts
