// The option commands' launcher: their one-leg orders go through a complex order launcher made
// once the leg (and with it the underlier) is known.
#include <memory>

#include "Business/complexorders/ComplexOrderLauncher.h"
#include "Business/orders/SymData.h"
#include "commands/CommandOptions.h"

namespace complexorders {

namespace {

// SetParentTerms must be called before the first AddMarketData. It only stores the terms, and they
// are handed over once, when the inner launcher is created; terms set after that stay in these
// fields.
class CommandLauncher : public ::ComplexOrderLauncher {
 public:
  explicit CommandLauncher(Account* account) : account_(account) {}

  void SetParentTerms(char side, int32_t quantity, double price, const std::string& route, int32_t timeInForce,
                      const std::string& instructions, bool market) override {
    side_ = side;
    quantity_ = quantity;
    price_ = price;
    route_ = route;
    timeInForce_ = timeInForce;
    type_ = instructions == "X" ? "[X]" : instructions;
    market_ = market;
  }
  void AddMarketData(const std::shared_ptr<const SymData>& leg, char side, int32_t ratio) override {
    if (!leg) return;
    // The first non-null leg supplies the underlier, its own symbol if it has none. Later legs
    // join the same launcher, and the null last argument means no order is being replaced.
    if (!launcher_) {
      launcher_ = std::make_shared<complexorders::ComplexOrderLauncher>(1, leg->UnderlierOrSelf(), account_, nullptr);
      launcher_->SetParentTerms(side_, quantity_, price_, route_, timeInForce_, type_, 0.0, market_);
    }
    launcher_->AddMarketData(ComplexOrderLeg(leg->symbol, side, ratio, 0));
  }
  void Send() override {
    // With no usable leg there is no launcher, so nothing is sent or reported. After a send that
    // passed its first checks, the registry co-owns the launcher, so this wrapper may be destroyed
    // while data is still awaited.
    if (launcher_) launcher_->Send();
  }

 private:
  Account* account_;
  std::shared_ptr<complexorders::ComplexOrderLauncher> launcher_;
  char side_ = 'B';
  int32_t quantity_ = 0;
  double price_ = 0;
  std::string route_;
  int32_t timeInForce_ = 0;
  std::string type_;
  bool market_ = false;
};

}  // namespace

void InstallComplexOrderLauncher() {
  ::ComplexOrderLauncher::Create() = [](Account* account) -> std::unique_ptr<::ComplexOrderLauncher> {
    if (!account) return nullptr;
    return std::make_unique<CommandLauncher>(account);
  };
}

}  // namespace complexorders
