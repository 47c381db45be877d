#pragma once
// Option commands act on the option the trader is looking at. An option order command finds
// the focused option window and posts it window command 31709; the window asks the command
// for its definition, builds the order with BuildOrder and sends it (LaunchOrder) or fills
// its ticket. The option cancel commands cancel some of the account's open orders in the
// focused option.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "commands/Command.h"
#include "commands/OL2CommandDef.h"

namespace nbaccounts { class Account; }
namespace nbui::frame { class Group; }
namespace nborders { class Order; }
namespace nbconfig { class QVConfig; }
namespace nbaccounts { struct OrderConfirmerDetails; }
namespace nborders { struct SymData; }

namespace nbcommands {

class CommandManager;
class CommandOptions;

// An option window (options quote window or option chain) as the option commands see it.
class OptionCommandWindow {
 public:
  virtual ~OptionCommandWindow() = default;
  virtual std::string GetOptionSymbol() = 0;
  virtual std::shared_ptr<nbui::frame::Group> GetGroup() = 0;
  // Keeps the command it is to run, replacing any earlier one.
  virtual void KeepOptionCommand(const std::shared_ptr<CommandOptions>& command) = 0;
  // Posts a window command to the window's handle; false when the handle is gone.
  virtual bool PostCommand(uint32_t command) = 0;
  // Takes the settings again (after the option commands changed); nothing by default.
  virtual void ReapplySettings() {}
};

// The option windows as the option commands find them. The options window code implements it;
// the program hands it to the command manager's constructor; a host that leaves an answer out
// does not compile. Called on the user-interface thread.
class OptionWindowHost {
 public:
  // The live options quote windows in registry order.
  virtual std::vector<OptionCommandWindow*> OptionWindows() = 0;
  // The options window the configuration's layout remembers as linked to the active group;
  // null for none.
  virtual OptionCommandWindow* RememberedWindow(nbconfig::QVConfig* config) = 0;

 protected:
  ~OptionWindowHost() = default;
};

class ComplexOrderLauncher;

// The option order terms an option command or the options quote ticket fills (BuildOrder).
// For a stop the first price is the stop price; a stop limit carries its limit in stopPrice.
struct OL2CommandCheck {
  bool valid = false;
  bool buy = true;
  bool market = true;
  bool stop = false;
  int32_t kind = 0;  // 0 limit, 1 market, 2 stop, 3 stop limit
  int32_t quantity = 0;
  int32_t timeInForce = 0;
  double price = 0;
  double stopPrice = 0;
  std::string route;

  bool IsStopLimit() const { return stop && kind == 3; }
  // Sends valid terms as one leg of ratio 1 on the option through a launcher of the kind
  // (1 options quote window, 2 option chain) for the underlier; a stop is typed "X" and a stop
  // limit goes with its limit as the price and its stop as the second price. The launcher
  // keeps itself alive until it finishes; the reference returned may be dropped.
  static std::shared_ptr<ComplexOrderLauncher> Launch(const OL2CommandCheck& terms, int32_t kind,
                                                      const std::string& underlier,
                                                      const std::shared_ptr<const nborders::SymData>& option,
                                                      nbaccounts::Account* account);
};
using OptionOrderSpec = OL2CommandCheck;  // the name the option windows knew it by

// The complex order launcher the option windows send through (the multi-leg order side
// installs it; until then nothing is sent).
class ComplexOrderLauncher {
 public:
  virtual ~ComplexOrderLauncher() = default;
  // price2: the second price (the stop price of a stop limit typed "X").
  virtual void SetParentTerms(char side, int32_t quantity, double price, const std::string& route, int32_t timeInForce,
                              const std::string& instructions, double price2, bool market) = 0;
  virtual void AddMarketData(const std::shared_ptr<const nborders::SymData>& leg, char side, int32_t ratio) = 0;
  virtual void Send() = 0;
  // kind: who sends (0 complex order window, 1 options quote window, 2 option chain, 3 strategy
  // page); underlier: the legs' underlier (empty: the first leg's).
  using Maker = std::function<std::unique_ptr<ComplexOrderLauncher>(nbaccounts::Account* account, int32_t kind,
                                                                    const std::string& underlier)>;
  static Maker& Create();
};

}  // namespace nbcommands

namespace nbcomplexorders {
// Makes the option commands send through the multi-leg order launcher
// (Business/complexorders), one launcher per order once the underlier is known.
void InstallComplexOrderLauncher();
}  // namespace nbcomplexorders

namespace nbcommands {

// A finished run of an option command.
class ExecutedOptions : public ExecutedCommand {};

class CommandOptions : public Command {
 public:
  static constexpr uint32_t kLaunchCommand = 31709;
  static constexpr const char* kNoSymbolText = "No option symbol currently selected.";

  // The function runs with the manager running the command.
  using Function = std::function<void(CommandManager& manager)>;
  explicit CommandOptions(std::string_view name = {}, Function function = {});
  CommandOptions(const CommandOptions& other);

  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  void Accept(CommandVisitor& visitor) override { AcceptAs<CommandOptions>(visitor); }
  std::string GetType() const override { return "Options"; }
  ExecutedPtr DoExecute(CommandEnvironment& env) override;

  // The definition stored under the command's name, else the default one.
  OL2CommandDef GetDefinition() const;
  // Finds the focused option window and its symbol among the manager's groups and option
  // windows.
  void GetFocusedOptionSymbol(CommandManager& manager);
  // The account's open orders in the symbol, in the account's order.
  void CollectOrders(nbaccounts::Account* account);
  static std::shared_ptr<nbaccounts::OrderConfirmerDetails> BuildCancelConfirmation(const nborders::Order& order);

  // The window the next option command acts on, set by an options window just before it runs a
  // command of its own hot buttons; that command takes it, once.
  static void SetPendingTarget(OptionCommandWindow* window);
  static OptionCommandWindow* PendingTarget();
  // A window going away stops being the pending target.
  static void ForgetPendingTarget(OptionCommandWindow* window);

  // The function of every option order command.
  static void LaunchOptionCommand(CommandManager& manager, const std::string& name);
  // The one command every option cancel runs on.
  static CommandOptions& SharedCancelCommand();
  // The option cancel commands: kinds 0 to 7 (buys, sells, newest, oldest, best bid, best
  // offer, all, all but good-till-cancelled), on the selected account, else the default one
  // (a caller may name the account).
  static void RunOptionCancel(CommandManager& manager, int32_t kind, nbaccounts::Account* account = nullptr);
  // The order terms of a definition; an unnamed definition or a missing inside is refused, on
  // the debug log and the output's Messages window (the session's manager's; none: not shown).
  static OptionOrderSpec BuildOrder(const OL2CommandDef& d, OptionOrderSpec s, nbaccounts::Account* account, double bid, double ask,
                                    double last, double previousClose, const std::shared_ptr<const nborders::SymData>& security,
                                    CommandOutput* refusals);
  // Sends a valid order through the complex order launcher (as the options quote window, for
  // the option's underlier); leg: the caller's, else the option.
  static void LaunchOrder(const OptionOrderSpec& s, const std::shared_ptr<const nborders::SymData>& security, nbaccounts::Account* account,
                          const std::shared_ptr<const nborders::SymData>& leg = nullptr);
  // The name of a price base code ("ask" for any other).
  static const char* PriceBaseName(int32_t code);

  const std::string& Symbol() const { return symbol_; }
  OptionCommandWindow* Window() const { return window_; }
  const std::vector<std::shared_ptr<nborders::Order>>& Orders() const { return orders_; }
  const std::vector<std::shared_ptr<nborders::Order>>& ToCancel() const { return toCancel_; }
  const std::vector<std::shared_ptr<nbaccounts::OrderConfirmerDetails>>& Confirmations() const { return confirmations_; }

 private:
  std::vector<std::shared_ptr<nborders::Order>> orders_;
  std::string symbol_;
  std::vector<std::shared_ptr<nborders::Order>> toCancel_;
  size_t cancelCount_ = 0;
  std::vector<std::shared_ptr<nbaccounts::OrderConfirmerDetails>> confirmations_;
  OptionCommandWindow* window_ = nullptr;
  size_t orderCount_ = 0;
  Function function_;
};

}  // namespace nbcommands
