#pragma once
// The smart order command: stored as "SmartOrder1_New2" to "SmartOrder3_New2" and run as
// "Smart1" to "Smart3". It sends no order of its own: its pending order holds a smart order
// supervisor that takes "ECNs" within its limit, the listed symbols' "NYSEMMs" at the inside,
// falls back on SOES when "SOES" is set, keeps its limit at the command's price from the
// "TARG" reference (0 bid, 1 offer, 2 far side, 3 near side) within the allowance "AL", sizes
// no order below "MINSZ" and posts the rest on "PR".
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "commands/CommandTrading.h"

namespace nbcommands {

class CommandSmart : public CommandTradingSimple {
 public:
  explicit CommandSmart(std::string_view name = {});
  // A copy whose allowance lies within -1000 to 1000 (else 0).
  std::shared_ptr<Command> Clone() const override;
  std::string GetType() const override { return "Smart"; }
  void Accept(CommandVisitor& visitor) override { AcceptAs<CommandSmart>(visitor); }
  void Init() override;

  PendingList CreatePendingOrders(CommandEnvironment& env, const std::shared_ptr<nbmarketdata::Quote>& target) override;
  bool AdjustSecondaryPrice(CommandEnvironment& env, double step) override;
  bool UpdateDefaults(CommandEnvironment& env) override;
  bool PreparePopup(OEPopup* popup, CommandEnvironment& env, bool fresh) override;

  // Takes the configuration's quotes section's sets into those still following it (none
  // without a configuration).
  void ReadConfiguredSets(nbconfig::QVConfig* config);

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

 private:
  // A market set that starts from the quotes section and follows it until it is set.
  struct ConfiguredSet : nbconfig::ValueAtomicSet<std::string> {
    ConfiguredSet() : nbconfig::ValueAtomicSet<std::string>(std::set<std::string>{"--JUNK--"}) { value.clear(); }
    void OnChanged(const std::set<std::string>&, bool) override { fromConfiguration = false; }
    void SetText(std::string_view text) override {
      fromConfiguration = false;
      nbconfig::ValueAtomicSet<std::string>::SetText(text);
    }
    bool fromConfiguration = true;
  };
  // Their default is a set no real one equals, so they are always written with the command.
  ConfiguredSet ecns_;
  ConfiguredSet nyseMMs_;
  nbconfig::ValueBool soes_{false};
  nbconfig::ValueDouble allowance_{0.0};
  nbconfig::ValueLong target_{0};
  nbconfig::ValueLong minimumSize_{0};
  nbconfig::ValueString postRoute_{""};
};

// What the smart and super smart commands share.
namespace smartcmd {
// The reference price of a target code: 0 visible bid, 1 visible ask, 2 the far side, 3 the
// own side; another code gives 0.
double ReferencePrice(const nbmarketdata::Quote& quote, bool buy, int32_t target);
// The price base that follows a target code (0 when the code names none).
int32_t BaseForTarget(int32_t target, bool buy);
// The popup's secondary field: the amount with the display digits (at most 4), mode 2.
void ShowAmount(OEPopup* popup, double amount, int32_t digits);
}  // namespace smartcmd

}  // namespace nbcommands
