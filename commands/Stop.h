#pragma once
// A client-side stop or trailing stop: it holds a trading command of its own and runs it
// through the command manager once a last-setting print reaches the stop level. It sends
// no order itself.
#include <cstdint>
#include <memory>
#include <string>

#include "Business/accounts/OrderSupervisor.h"

namespace nbcommands {

class Command;
class CommandConfirmable;
class CommandManager;
class CommandTrading;
class CommandTradingSimple;
class Stop;

struct StopState {
  int32_t shares = 0;
  double reference = 0;  // last price when made; 0: the first print sets it
  double stopPrice = 0;
  double trailAmount = 0;
  double trailingLevel = 0;  // 0 until the first print
  double extreme = 0;
  double filterAmount = 0;  // 0 or less: no filter
  double previousPrice = 0;
  std::shared_ptr<Command> command;
  std::shared_ptr<CommandConfirmable> confirmable;
  std::shared_ptr<CommandTrading> trading;
  std::shared_ptr<CommandTradingSimple> simple;
  Stop* owner = nullptr;
  bool fired = false;
  bool buy = true;
  bool trailing = false;
  bool filtered = false;  // one jump held back already; never cleared

  void DropCommand();
};

class Stop : public nbaccounts::OrderSupervisor {
 public:
  // The command is cloned; its confirmation is switched off and its sizes fixed to the
  // shares it computes now, so that it runs as made. The runner is the manager whose run made
  // the stop (it outlives the stop): it runs the command when the stop fires (null: none runs).
  Stop(std::shared_ptr<nbmarketdata::Quote> quote, nbaccounts::Account* account, double stopPrice, double trailAmount, double filterAmount,
       const std::shared_ptr<Command>& command, int64_t timeInForce, bool trailing, CommandManager* runner);

  int GetActiveShares() const override { return GetPendingShares(); }
  int GetExecutedShares() const override { return state_.fired ? state_.shares : 0; }
  int GetOriginalShares() const override { return state_.shares; }
  int GetPendingShares() const override { return state_.command ? state_.shares : 0; }
  double GetAveragePrice() const override { return 0; }
  double GetPrice() const override;
  std::string GetTypeName() const override { return "Stop"; }
  bool IsBuy() const override { return state_.buy; }
  std::string GetMarket() const override { return "STOP"; }
  std::string GetTypeTag() const override { return "s"; }
  void CancelWorkingOrders() override;
  bool NeedsTradingCheck() const override { return false; }  // the command checks its own order
  void Finish() override;
  void HandleMessage(const nbrt::Message* message) override;

  // A print at x: true when it reaches the stop level (and the filter lets it through).
  bool CheckTrigger(double x);
  // Runs the command once, under "Stop", then closes.
  void Fire();
  // Every open orders window redraws the trailing level.
  void NotifyOpenOrderWnds();

  const StopState& State() const { return state_; }
  bool trailing = false;

 private:
  bool Filter(double x, bool rising);
  StopState state_;
  CommandManager* runner_;
};

}  // namespace nbcommands
