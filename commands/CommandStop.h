#pragma once
// The stop command: its pending order holds a client-side stop supervisor that runs the sub
// command (by name) once a print reaches the stop level: the command's price ("STOPTYPE"
// "R") or a level trailing the last price by "TRLAMT" ("T"); a print "FLTRAMT" or more away
// from the previous one waits for a second print.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "commands/CommandTrading.h"

namespace nbcommands {

class CommandStop : public CommandTradingSimple {
 public:
  // Confirmed, priced from the visible bid, stop type "R", filter 9.99 (values, not defaults).
  explicit CommandStop(std::string_view name = {});
  CommandStop(const CommandStop& other) = default;
  std::shared_ptr<Command> Clone() const override { return CloneOf(*this); }
  std::string GetType() const override { return "Stop"; }
  void Accept(CommandVisitor& visitor) override { AcceptAs<CommandStop>(visitor); }
  void Init() override;

  bool UsesPriceBase() const override { return stopType_.value == "R"; }
  bool CalcSide(CommandEnvironment& env, const std::string& symbol) override;
  PendingList CreatePendingOrders(CommandEnvironment& env, const std::shared_ptr<nbmarketdata::Quote>& target) override;
  bool PreparePopup(OEPopup* popup, CommandEnvironment& env, bool fresh) override;
  bool SetTrailAmount(double v) override { return trail_.Set(v, true); }
  double GetTrailAmount() const override { return trail_.value; }

  virtual double GetFilterAmount() { return filter_.value; }
  // The configured command named by "SUBCOMM"; empty when none (or when it is a stop).
  virtual std::shared_ptr<Command> CalcToExec(CommandEnvironment& env);
  // The run's "TOEXEC" entry, else CalcToExec, stored there.
  std::shared_ptr<Command> GetToExec(CommandEnvironment& env);

  const std::string& SubCommand() const { return subCommand_.value; }
  bool SetSubCommand(std::string name) { return subCommand_.Set(std::move(name), true); }
  double TrailAmount() const { return trail_.value; }
  double FilterAmount() const { return filter_.value; }
  bool SetFilterAmount(double v) { return filter_.Set(v, true); }
  const std::string& StopType() const { return stopType_.value; }
  bool SetStopType(std::string v) { return stopType_.Set(std::move(v), true); }
  // A fixed stop ("R"); otherwise the stop trails.
  bool IsFixed() const { return stopType_.value == "R"; }
  // The command the sub-command name stands for in the current commands section.
  std::shared_ptr<Command> ResolveSubCommand() const;

 private:
  nbconfig::ValueString subCommand_{""};
  nbconfig::ValueDouble trail_{0.0};
  nbconfig::ValueDouble filter_{0.0};
  nbconfig::ValueString stopType_{""};
};

}  // namespace nbcommands
