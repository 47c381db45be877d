#pragma once
// What every order command bound to a key, a hot button or a popup adds to the trading base:
// the size for a symbol (from the opening or the closing rule), the time in force, the label,
// the standard shave and the linked shave sources, and the filling of the order popup.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "commands/CommandTrading.h"

namespace nbcommands {

// What a trading command hands to an order ticket.
struct OrderEntryTarget {
  int32_t side = 0;  // 1 bid, -1 offer, 0 none
  double price = 0;
  nbconfig::CommandSize size;
  std::vector<std::string> texts = std::vector<std::string>(1);
};

class CommandTradingSimple : public CommandTrading {
 public:
  using ShaveFunction = std::function<double()>;

  explicit CommandTradingSimple(std::string_view name = {}) : CommandTrading(name) {}
  void Accept(CommandVisitor& visitor) override { AcceptAs<CommandTradingSimple>(visitor); }
  std::string GetType() const override { return "TradingSimple"; }
  void Init() override;
  std::string GetTraceSuffix() const override;

  bool SetStandardShave(bool v) override { return standardShave_.Set(v, true); }
  bool PreparePopup(OEPopup* popup, CommandEnvironment& env, bool fresh) override;
  bool SetShave(double value) override;
  bool RequiresOrders() const override { return true; }
  double CalcShave(CommandEnvironment& env, const std::string& symbol) override;
  double CalcShave2(CommandEnvironment& env, const std::string& symbol) override;

  virtual bool ShowsSizeInPopup() const { return true; }
  virtual bool ShowsPriceInPopup() const { return true; }
  virtual bool ShowsSizeInTitle() const { return true; }
  virtual bool ShowsSymbolInTitle() const { return true; }
  virtual bool CalcOpening(CommandEnvironment& env);
  virtual double CalcStandardShaveAmount(CommandEnvironment&, const std::string&) { return 0.002; }
  virtual int32_t CalcSize(CommandEnvironment& env, const std::string& symbol);
  virtual int32_t CalcTIF(CommandEnvironment& env, const std::string& symbol);
  virtual std::string CalcLabel(CommandEnvironment&) { return IsBuy() ? "BID" : "OFFER"; }

  bool GetOpening(CommandEnvironment& env);
  double GetStandardShaveAmount(CommandEnvironment& env, const std::string& symbol);
  int32_t GetSize(CommandEnvironment& env, const std::string& symbol);
  int32_t GetSize(const std::string& symbol, CommandEnvironment& env) { return GetSize(env, symbol); }
  int32_t GetTIF(CommandEnvironment& env, const std::string& symbol);
  std::string GetLabel(CommandEnvironment& env);

  // Hands side, price base and opening size to an order ticket.
  virtual void FillOrderEntry(OrderEntryTarget& target, CommandEnvironment& env) const;

  bool StandardShave() const { return standardShave_.value; }
  // The shave sources the legacy conversion links in (not persisted).
  std::map<std::string, ShaveFunction> shaveFunctions;
  std::set<const nbconfig::ValueDouble*> linkedShaves;
  std::map<std::string, ShaveFunction> secondaryShaveFunctions;
  std::set<const nbconfig::ValueDouble*> secondaryLinkedShaves;

 protected:
  CommandTradingSimple(const CommandTradingSimple& other);
  // The evaluation of a size rule for the symbol (algorithm of CalcSize with the given rule).
  int32_t EvaluateFor(CommandEnvironment& env, const nbconfig::CommandSize& rule, const std::string& symbol, bool side,
                      uint32_t weight);

  nbconfig::ValueBool standardShave_{false};
};

// Share counts grouped by "," every three digits.
std::string GroupedShares(int64_t shares);

}  // namespace nbcommands
