#pragma once
// A client-side order that the executor never sees as such (stop, smart, super smart): it
// watches its quote, its account and the market status and sends and cancels ordinary
// orders through the account. The interface that pending supervisors, cancels and the
// orders window read; the kinds and the base behaviour come with the supervisors.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "runtime/Observer.h"

class Account;
class Quote;

class OrderSupervisor : public Observer, public std::enable_shared_from_this<OrderSupervisor> {
 public:
  ~OrderSupervisor() override = default;

  // Observer.
  std::string GetName() const override = 0;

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
  virtual bool IsDone() const { return true; }
  virtual void CancelWorkingOrders() = 0;
  // Label and value of state field i; false past the last.
  virtual bool DescribeField(int i, std::string& label, std::string& value) const = 0;
  virtual bool NeedsTradingCheck() const { return true; }

  // Checks, logs and registers the supervisor (once, by the confirmed pending supervisor).
  virtual void Launch() = 0;
  // The user's cancel and the shutdown's.
  virtual void Cancel() = 0;

  std::string symbol;
  int64_t timeInForce = -1;  // seconds; 0 one pass; 1..28799 limited; else none
  bool live = false;
  std::shared_ptr<Quote> quote;
  Account* account = nullptr;
  int64_t created = 0;  // 100-ns ticks
  int32_t reference = 0;
  char symbolState = 'N';
  char marketState = ' ';
  bool closing = false;

 protected:
  OrderSupervisor() = default;
};

// The working supervisors (kept by the main frame while they work); the account's filtered
// cancels walk it.
class SupervisorRegistry {
 public:
  static std::set<std::shared_ptr<OrderSupervisor>>& Working();
};
