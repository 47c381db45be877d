// The option commands' launcher: their one-leg orders go through a complex order launcher made
// once the underlier is known (given, else the first leg's).
#include <memory>
#include <string>

#include "Business/accounts/Account.h"
#include "Business/complexorders/ComplexOrderLauncher.h"
#include "Business/orders/SymData.h"
#include "commands/CommandOptions.h"

using nbaccounts::Account;
using nborders::SymData;

namespace nbcomplexorders {

namespace {

// Keeps the order's terms until the first leg arrives, because the inner launcher needs its
// underlier when it is built. The order of calls is SetParentTerms, then AddMarketData for each
// leg, then Send. The account is held as a plain pointer and must outlive this object.
class CommandLauncher : public nbcommands::ComplexOrderLauncher {
 public:
  CommandLauncher(Account* account, int32_t kind, std::string underlier)
      : account_(account), kind_(kind), underlier_(std::move(underlier)) {}

  void SetParentTerms(char side, int32_t quantity, double price, const std::string& route, int32_t timeInForce,
                      const std::string& instructions, double price2, bool market) override {
    // Only stored here. Terms set after the first leg never reach the inner launcher, which has
    // already been given its copy.
    side_ = side;
    quantity_ = quantity;
    price_ = price;
    route_ = route;
    timeInForce_ = timeInForce;
    // Only the exact text "X" is changed, to "[X]"; other instructions pass as they are.
    type_ = instructions == "X" ? "[X]" : instructions;
    price2_ = price2;
    market_ = market;
  }
  void AddMarketData(const std::shared_ptr<const SymData>& leg, char side, int32_t ratio) override {
    // A null leg is dropped and does not trigger building the launcher, so the first real leg
    // supplies the underlier.
    if (!leg) return;
    // Built once: with no underlier given, the first leg's fixes it for all later legs.
    if (!launcher_) {
      launcher_ = std::make_shared<nbcomplexorders::ComplexOrderLauncher>(
          kind_, underlier_.empty() ? leg->UnderlierOrSelf() : underlier_, account_, nullptr);
      launcher_->SetParentTerms(side_, quantity_, price_, route_, timeInForce_, type_, price2_, market_);
    }
    launcher_->AddMarketData(ComplexOrderLeg(account_->Services().MarketData(), leg->symbol, side, ratio, 0));
  }
  void Send() override {
    // With no leg added there is no inner launcher, and nothing is sent or reported.
    if (launcher_) launcher_->Send();
  }

 private:
  Account* account_;
  int32_t kind_;
  std::string underlier_;
  std::shared_ptr<nbcomplexorders::ComplexOrderLauncher> launcher_;
  char side_ = 'B';
  int32_t quantity_ = 0;
  double price_ = 0;
  std::string route_;
  int32_t timeInForce_ = 0;
  std::string type_;
  double price2_ = 0;
  bool market_ = false;
};

}  // namespace

void InstallComplexOrderLauncher() {
  // Assigns the factory into the slot Create() returns, replacing what it held. A null account
  // yields a null launcher, so callers must test the result.
  nbcommands::ComplexOrderLauncher::Create() = [](Account* account, int32_t kind,
                                                  const std::string& underlier) -> std::unique_ptr<nbcommands::ComplexOrderLauncher> {
    if (!account) return nullptr;
    return std::make_unique<CommandLauncher>(account, kind, underlier);
  };
}

}  // namespace nbcomplexorders
