#pragma once
// The pending orders that hold an action behind a confirmation: a supervised order until it
// is started, the cancel of a working order and the cancel of a supervisor. Also the two
// helpers of an order modification shared by the order entry window and the order rows.
#include <memory>
#include <string>
#include <vector>

#include "Business/accounts/PendingOrder.h"
#include "Business/orders/Order.h"

namespace nbaccounts {

class OrderSupervisor;

namespace OrderFactory {

class PendingSupervisor : public PendingOrder {
 public:
  explicit PendingSupervisor(std::shared_ptr<OrderSupervisor> supervisor) : supervisor_(std::move(supervisor)) {}

  void Send() override;
  const ConfirmationList& GetConfirmation() override;
  std::vector<std::string> GetDetailLines() override;
  nborders::BPAmount GetBPRequirement() override;
  std::shared_ptr<OrderDesc> MakeOrderDesc() override;

  const std::shared_ptr<OrderSupervisor>& Supervisor() const { return supervisor_; }
  Account* GetAccount() const override;

 private:
  std::shared_ptr<OrderSupervisor> supervisor_;
};

class PendingCancel : public PendingOrder {
 protected:
  PendingCancel() = default;
};

class PendingOrderCancel : public PendingCancel {
 public:
  PendingOrderCancel(std::shared_ptr<nborders::Order> order, nborders::cancel_type type) : order_(std::move(order)), type_(type) {}

  // Cancels the order through its account while it still has active shares.
  void Send() override;
  const ConfirmationList& GetConfirmation() override;
  // The line of the confirmation rows, written without making them when no one asked for them.
  void LogSending() override;
  std::shared_ptr<nborders::Order> GetOrder() const override { return order_; }
  nborders::cancel_type CancelType() const { return type_; }

 private:
  std::shared_ptr<nborders::Order> order_;
  nborders::cancel_type type_;
};

class PendingSupervisorCancel : public PendingCancel {
 public:
  explicit PendingSupervisorCancel(std::shared_ptr<OrderSupervisor> supervisor)
      : supervisor_(std::move(supervisor)) {}

  void Send() override;
  const ConfirmationList& GetConfirmation() override;

 private:
  std::shared_ptr<OrderSupervisor> supervisor_;
};

std::shared_ptr<PendingSupervisor> MakePendingSupervisor(std::shared_ptr<OrderSupervisor> supervisor);
std::shared_ptr<PendingOrderCancel> MakePendingCancel(std::shared_ptr<nborders::Order> order, nborders::cancel_type type);
std::shared_ptr<PendingSupervisorCancel> MakePendingSupervisorCancel(std::shared_ptr<OrderSupervisor> supervisor);

}  // namespace OrderFactory

class OrderModifier;

// A window or row taking part in one order modification: the order's row first, then the
// modification window. Every operation has a neutral default.
class OrderModifierCallback {
 public:
  virtual ~OrderModifierCallback() = default;
  virtual bool IsOrderDone(OrderModifier&) { return false; }
  virtual bool IsReplaceRefused(OrderModifier&) { return false; }
  virtual bool IsOrderLive(OrderModifier&) { return false; }
  virtual bool StartReplace(OrderModifier&) { return false; }
  // True when a cancel was issued.
  virtual bool CancelForReplace(OrderModifier&) { return false; }
  virtual void OnOrderChanged(OrderModifier&) {}
  virtual void Finish(OrderModifier&, const std::string& text) {}
  virtual std::shared_ptr<nborders::Order> GetOrder(OrderModifier&) { return nullptr; }
};

// The replacement's values as the modification window sends them.
struct OrderInfoValues {
  Account* account = nullptr;
  std::string symbol;
  char side = 'B';
  double price = 0;
  double stopPrice = 0;
  double commissionPerShare = 0;
  double commission = 0;
  int32_t size = 0;
  int32_t displaySize = 0;
  std::string orderType;
  std::string market;
  int32_t timeInForce = 0;
};

// The values of one side of a modification: the working order or its replacement. Prices
// of 0 are market prices; time in force in seconds.
struct OrderModifierValues {
  std::string symbol;
  char side = 'B';
  double price = 0;
  double stopPrice = 0;
  double commissionPerShare = 0;
  double commission = 0;
  int32_t size = 0;
  int32_t visibleSize = 0;
  std::string orderType;
  std::string route;
  int32_t timeInForce = 0;
};

class OrderModifier {
 public:
  std::shared_ptr<OrderModifierValues> current;      // the working order as it stands
  std::shared_ptr<OrderModifierValues> replacement;  // what replaces it
  bool isCancel = false;                             // a cancel, not a replacement
  std::shared_ptr<nborders::Order> order;                      // the order being modified
  std::shared_ptr<OrderInfoValues> newValues;        // written when the replacement starts
  bool abandon = false;                              // "Cancel Order" was pressed
  bool answered = false;                             // cleared when a ticket joins

  // Callbacks are not owned; each removes itself before it goes.
  void AddCallback(OrderModifierCallback* callback) { callbacks_.push_back(callback); }
  void RemoveCallback(OrderModifierCallback* callback) { std::erase(callbacks_, callback); }
  const std::vector<OrderModifierCallback*>& Callbacks() const { return callbacks_; }
  // Finish of every callback, in list order (on a copy of the list: a callback may leave).
  void Finish(const std::string& text);
  // The first order a callback names, in list order; empty when none does.
  std::shared_ptr<nborders::Order> GetOrder();

 private:
  std::vector<OrderModifierCallback*> callbacks_;
};

}  // namespace nbaccounts
