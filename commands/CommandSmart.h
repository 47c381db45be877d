#pragma once
// The smart order command: stored as "SmartOrder1_New2" to "SmartOrder3_New2" and run as
// "Smart1" to "Smart3". Its smart order takes "ECNs" at any price within the limit, the
// listed symbols' "NYSEMMs" at the inside, falls back on SOES when "SOES" is set, keeps its
// limit "THROUGH" from the "TARG" price (0 bid, 1 offer, 2 far side, 3 near side) within
// the allowance "AL", sizes no order below "MINSZ" and posts the rest on "PR".
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "commands/CommandTrading.h"

class CommandSmart : public CommandTradingSimple {
 public:
  CommandSmart();
  // A copy whose allowance lies within -1000 to 1000 (else 0).
  std::shared_ptr<Command> Clone() const override;
  ExecutedPtr DoExecute(CommandEnvironment&) override;
  std::string GetType() const override { return "Smart"; }
  void Accept(CommandVisitor& visitor) override { AcceptAs<CommandSmart>(visitor); }
  void Init() override;

  const std::set<std::string>& Ecns() const { return ecns_.value; }
  bool SetEcns(std::set<std::string> v) { return ecns_.Set(std::move(v), true); }
  const std::set<std::string>& NyseMarketMakers() const { return nyseMMs_.value; }
  bool SetNyseMarketMakers(std::set<std::string> v) { return nyseMMs_.Set(std::move(v), true); }
  bool Soes() const { return soes_.value; }
  bool SetSoes(bool v) { return soes_.Set(v, true); }
  double Allowance() const { return allowance_.value; }
  bool SetAllowance(double v) { return allowance_.Set(v, true); }
  int32_t TargetKind() const { return target_.value; }
  bool SetTargetKind(int32_t v) { return target_.Set(v, true); }
  int32_t MinimumSize() const { return minimumSize_.value; }
  bool SetMinimumSize(int32_t v) { return minimumSize_.Set(v, true); }
  const std::string& PostRoute() const { return postRoute_.value; }
  bool SetPostRoute(std::string v) { return postRoute_.Set(std::move(v), true); }
  double Through() const { return through_.value; }
  bool SetThrough(double v) { return through_.Set(v, true); }

 private:
  // A market set that starts from the quotes section and follows it until it is set.
  struct ConfiguredSet : ValueAtomicSet<std::string> {
    ConfiguredSet() : ValueAtomicSet<std::string>(std::set<std::string>{"--JUNK--"}) { value.clear(); }
    void OnChanged(const std::set<std::string>&, bool) override { fromConfiguration = false; }
    void SetText(std::string_view text) override {
      fromConfiguration = false;
      ValueAtomicSet<std::string>::SetText(text);
    }
    bool fromConfiguration = true;
  };
  // Takes the quotes section's sets into those still following it.
  void ReadConfiguredSets();

  // Their default is a set no real one equals, so they are always written with the command.
  ConfiguredSet ecns_;
  ConfiguredSet nyseMMs_;
  ValueBool soes_{false};
  ValueDouble allowance_{0.0};
  ValueLong target_{0};
  ValueLong minimumSize_{0};
  ValueString postRoute_{""};
  ValueDouble through_{0.0};
};
