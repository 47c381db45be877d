#pragma once
// The one engine every option order built from legs leaves the client through. A caller makes
// a launcher (always owned by a shared pointer), optionally adds ready callbacks, gives the
// parent terms (which starts the underlier's symbol data request), adds each leg and calls
// Send. The launcher waits up to 15 seconds for every leg's market data and the underlier's
// data, then runs the check and send on the user-interface thread. After Send the process-wide
// keep-alive registry holds it until the call posted by Finalize runs. A launcher is used once.
//
// States: Idle (made) -> Waiting (Send) -> Checking (the check posted) -> Done (Finalize). A
// replacement leaves its first check in Checking and runs again when the replaced order's
// cancellation arrives.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Business/accounts/BPModel.h"
#include "Business/accounts/ConfirmationDetails.h"
#include "runtime/Observer.h"

namespace nbaccounts { class Account; }
namespace nbconfig { class QVConfig; }
namespace nborders { class Order; }
namespace nbaccounts { class SymDataRequest; }
namespace nborders {
class SecurityMasterLink;
struct OptionInfo;
struct SymData;
}  // namespace nborders
namespace nbmarketdata {
class MarketDataHost;
}
namespace nbsecmaster::MarketData {
class Data;
}

namespace nbcomplexorders::AccountEngine {
// Whoever sent an order request: refusals and notices carry an owning reference to it.
class OrderSource {
 public:
  virtual ~OrderSource() = default;
  // An owning reference; std::bad_weak_ptr when no owner is left.
  virtual std::shared_ptr<OrderSource> Lock() = 0;
};
}  // namespace nbcomplexorders::AccountEngine

namespace nbcomplexorders {

// The trading settings and rights the launcher reads, taken once per run.
struct ComplexOrderSettings {
  bool confirmLegData = false;
  bool orderReplaceConfirm = false;
  bool orderConfirm = false;
  bool chainConfirm = true;
  bool optionsConfirm = true;
  bool sellToOpenConfirm = true;
  double warnPriceOpt = -1;
  int32_t actionPriceOpt = 1;
  double warnSpreadOpt = -1;
  int32_t actionSpreadOpt = 0;
  bool shortSaleManagement = false;  // rights "UserRightsShortSaleManagement"
  // The configuration's values; the defaults without one.
  static ComplexOrderSettings Of(nbconfig::QVConfig* config);
};

// What the launcher reaches outside the business core through; tests replace the entries.
struct ComplexOrderHooks {
  // The check and send on the main frame's queue; the launcher's own call without delay when
  // empty.
  std::function<void(std::function<void()> fn)> postCheck;
  static ComplexOrderHooks& Instance();
  void Reset() { *this = ComplexOrderHooks(); }
};

bool IsOptionSymbol(const std::string& symbol);
bool IsIndexSymbol(const std::string& symbol);
// 0 < price < 999999999.
bool IsValidLegPrice(double price);

// One leg: its market data object, side, ratio (contracts or shares per spread) and position
// effect (1 closes, 0 opens).
struct ComplexOrderLeg {
  ComplexOrderLeg() = default;
  // A new market data object for the symbol, subscribed at the maker's host.
  ComplexOrderLeg(nbmarketdata::MarketDataHost& marketData, const std::string& symbol, char side, int32_t ratio,
                  int32_t closing);

  std::shared_ptr<nbsecmaster::MarketData::Data> marketData;
  int32_t side = 'B';
  int32_t ratio = 1;
  int32_t closing = 0;

  std::string Symbol() const;
  const nborders::OptionInfo* Option() const;
  bool IsReady() const;
  double BidPrice() const;
  double AskPrice() const;
  double LastPrice() const;
  // The option's premium multiple; 1 without option data.
  double PremiumMultiple() const;
  // The option's description (with the master's contract type names) with option data, else
  // the symbol.
  std::string DisplaySymbol(const nborders::SecurityMasterLink* master) const;
  // "Buy 2 <display symbol>" ("nullleg" for ratio 0), the market data parts with legData.
  std::string Text(bool legData, const nborders::SecurityMasterLink* master) const;
};

class ComplexOrderLauncher : public nbrt::Observer,
                             public AccountEngine::OrderSource,
                             public std::enable_shared_from_this<ComplexOrderLauncher> {
 public:
  enum State : int32_t { Idle = 0, Waiting = 1, Checking = 2, Done = 3 };
  static constexpr int64_t kTimeoutTicks = 150000000;  // 15 s

  // kind: 0 complex order entry window, 1 options quote window, 2 option chain, 3 strategy page.
  ComplexOrderLauncher(int32_t kind, std::string underlier, nbaccounts::Account* account, std::shared_ptr<nborders::Order> replacedOrder);
  ~ComplexOrderLauncher() override;

  // Observer.
  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override;
  // OrderSource.
  std::shared_ptr<AccountEngine::OrderSource> Lock() override;

  void SetParentTerms(char side, int32_t quantity, double price, const std::string& route, int32_t timeInForce,
                      const std::string& type, double price2, bool isMarket);
  void AddMarketData(const ComplexOrderLeg& leg);
  void Send();
  void AddReadyCallback(std::function<void(bool)> callback) { readyCallbacks.push_back(std::move(callback)); }
  void NotifyReady();

  double NetPrice(bool natural) const;
  double NetDelta() const;
  double NetGamma() const;
  double NetTheta() const;
  double NetVega() const;
  std::string TraceText() const;
  // The trader's settings, read at each use from the configuration the account's services
  // give; the defaults without an account.
  ComplexOrderSettings Settings() const;
  std::string TraceText(bool legData) const;

  void ReportError(const std::string& text);
  void ReportErrorWithTrace(const std::string& text);
  void Finalize();

  // The check and send step, on the user-interface thread.
  void CheckAndSend();
  // The buying-power and option-level check on a what-if model; sets bpRequired.
  bool CheckBuyingPower(int32_t quantity, const std::vector<nbaccounts::ModelOrderLeg>& legs, int32_t sequence, bool log);

  // Process-wide keep-alive registry (user-interface thread).
  static size_t RegistrySize();
  static bool IsRegistered(const ComplexOrderLauncher* launcher);

  // Fields (the confirmation and tests read them).
  std::set<std::string> pending, ready, bad;
  std::vector<std::function<void(bool)>> readyCallbacks;
  int32_t state = Idle;
  int32_t kind = 0;
  std::string underlier;
  std::shared_ptr<const nborders::SymData> underlierData;
  std::shared_ptr<nbaccounts::SymDataRequest> symDataRequest;
  int32_t sharesPerContract = 100;
  double premiumMultiple = 100.0;
  std::vector<ComplexOrderLeg> legs;
  char side = 'B';
  int32_t quantity = 0;
  double price = 0;
  double price2 = 0;
  std::string route;
  std::string type;
  int32_t timeInForce = 0;
  bool isMarket = false;
  double bpRequired = 0;
  nbaccounts::Account* account = nullptr;
  std::shared_ptr<nborders::Order> replacedOrder;
  bool replacedCancelled = false;
  // The complex order the check made and sent. Its requests go to the link alone, so the
  // account's observers hear of it only through the order's change notice.
  std::weak_ptr<nborders::Order> sentOrder;

 private:
  void OnUnderlierData(const std::shared_ptr<const nborders::SymData>& data);
  void SendCheck();
  void OnTimeout();
  void OnOrderChange(const nbrt::Message* message);
  void OnLegData(const std::string& symbol);
  void PostToUI(std::function<void()> fn, int64_t delay);
  ComplexOrderLeg* FindLeg(const std::string& symbol);
  bool Replaceable() const;
  void Notify(const std::string& text);
  void CheckOneLeg(const ComplexOrderSettings& settings);
  void CheckLegs(const ComplexOrderSettings& settings);
  // The confirmation of the first pass; false when the order is refused.
  bool Confirm(const ComplexOrderSettings& settings, bool sellToOpen);
  void WaitForCancel();
  // The replaced order's working share of the symbol on the side.
  void TakeOutReplaced(const std::string& symbol, int32_t& pendingBuy, int32_t& pendingSell) const;
  void FormatBlocked(const std::string& code, const ComplexOrderLeg& leg);

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool attachedToAccount_ = false;
  // The what-if model of the last check of a new order, merged into the account's once sent.
  std::shared_ptr<nbaccounts::BPModel> fork_;
};

// The confirmation of a launcher's order: one titled block appended to the list; tradeLimit
// and limitText tell which configured limits forbid it.
void BuildConfirmation(const ComplexOrderLauncher& launcher, const ComplexOrderSettings& settings,
                       nbaccounts::ConfirmationList& list, bool& tradeLimit, std::string& limitText);

}  // namespace nbcomplexorders
