#pragma once
// Cancels working orders and supervised orders: a mode picks the candidates, a list of filters
// removes some, an action may keep only one. It sends nothing itself: its pending orders are
// one cancel request per chosen order or supervisor, which the trading pipeline confirms and
// sends.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "commands/CommandTrading.h"

namespace nbui::frame { class GroupMember; }
namespace nborders { class Order; }
namespace nbaccounts { class OrderSupervisor; }

namespace nbcommands {

class CommandManager;

// What the cancel command reaches of the windows: the symbols of the selected rows of a
// member's columned window (mode 5). Installed by the program; empty finds no rows.
struct CancelCommandHooks {
  std::function<std::vector<std::string>(nbui::frame::GroupMember* member)> selectedRowSymbols;
  static CancelCommandHooks& Instance();
};

class CommandCancel : public CommandTrading {
 public:
  using OrderSet = std::set<std::shared_ptr<nborders::Order>>;
  using SupervisorSet = std::set<std::shared_ptr<nbaccounts::OrderSupervisor>>;

  // The window command every orders window gets in mode 6 (cancel its own selection).
  static constexpr uint32_t kCancelSelectionCommand = 30161;

  // The kind is the cancel reason the requests carry (general for the factory's commands).
  explicit CommandCancel(std::string_view name = {}, int32_t cancelKind = 6) : CommandTrading(name) {
    explicitTargets_.kind = cancelKind;
  }
  CommandCancel(const CommandCancel& other) = default;

  void Init() override;
  void Accept(CommandVisitor& visitor) override { AcceptAs<CommandCancel>(visitor); }
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  std::string GetType() const override { return "Cancel"; }

  bool RequiresTarget() const override { return mode_.value == 1; }
  bool NeedsOrderConfirmation(CommandEnvironment& env) override;
  // Cancel requests carry no warning rows.
  bool PendingOrdersMayWarn() const override { return false; }
  PendingList CreatePendingOrders(CommandEnvironment& env, const std::shared_ptr<nbmarketdata::Quote>& target) override;

  // Stores the mode; true when it changed.
  bool SetMode(int32_t mode) { return mode_.Set(mode, true); }
  void AddFilter(int32_t code, const std::string& argument);
  void SetAction(int32_t action) { action_.Set(action, true); }

  int32_t Mode() const { return mode_.value; }
  int32_t Action() const { return action_.value; }
  const std::vector<int32_t>& Filters() const { return filters_.value; }
  const std::vector<std::string>& FilterArgs() const { return filterArgs_.value; }
  int32_t CancelKind() const { return explicitTargets_.kind; }
  const OrderSet& ExplicitOrders() const { return explicitTargets_.orders; }
  const SupervisorSet& ExplicitSupervisors() const { return explicitTargets_.supervisors; }
  void SetExplicitTargets(OrderSet orders, SupervisorSet supervisors) {
    explicitTargets_.orders = std::move(orders);
    explicitTargets_.supervisors = std::move(supervisors);
  }

  // Whether filter `code` with its argument keeps the order or the supervisor (the NYSE and
  // ECN filters ask the manager's security master and quote data).
  static bool FilterKeeps(const CommandManager* manager, int32_t code, const std::string& argument,
                          const nborders::Order& order);
  static bool FilterKeeps(const CommandManager* manager, int32_t code, const std::string& argument,
                          const nbaccounts::OrderSupervisor& supervisor);

 private:
  struct Targets {
    int32_t kind = 6;
    OrderSet orders;
    SupervisorSet supervisors;
  };

  void Collect(CommandEnvironment& env, const std::shared_ptr<nbmarketdata::Quote>& target, OrderSet& orders,
               SupervisorSet& supervisors) const;
  void ApplyFilters(const CommandManager* manager, OrderSet& orders, SupervisorSet& supervisors) const;
  void ApplyAction(OrderSet& orders, SupervisorSet& supervisors) const;

  nbconfig::ValueLong mode_{0};
  nbconfig::ValueAtomicList<int32_t> filters_{{}};
  nbconfig::ValueAtomicList<std::string> filterArgs_{{}};
  nbconfig::ValueLong action_{0};
  Targets explicitTargets_;
};

// A mode 3 cancel of exactly these orders and supervisors.
std::shared_ptr<CommandCancel> MakeForOrders(CommandCancel::OrderSet orders, CommandCancel::SupervisorSet supervisors,
                                             int32_t cancelKind);
std::shared_ptr<CommandCancel> MakeForOrder(std::shared_ptr<nborders::Order> order, int32_t cancelKind);
// Kind 23: a supervised order cancelled from the orders window.
std::shared_ptr<CommandCancel> MakeForSupervisor(std::shared_ptr<nbaccounts::OrderSupervisor> supervisor);

}  // namespace nbcommands
