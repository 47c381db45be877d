#pragma once
// The options strategy page ("Verolith"): an outside web page in a browser window that talks
// to the program only through the page bridge. The page places orders (checked and sent by a
// strategy-page launcher, always confirmed by the user), asks for and subscribes to strategy
// market data, follows and sets the group's symbol, receives the web tokens, the order choices,
// account changes and positions to close. Tokens and order events pass only while the page is
// on the configured address's origin. User-interface thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Business/complexorders/ComplexOrderLauncher.h"
#include "common/EngineValue.h"
#include "runtime/ObserverSet.h"
#include "ui/browser/BrowserBaseWnd.h"

namespace nbsecmaster::MarketData {
class Data;
}
namespace nbui::controls {
class FormLayout;
}

namespace nbui::options {

class NBVerolithWnd;

namespace verolith {
// The page's order choices.
const std::vector<std::pair<std::string, int32_t>>& TimeInForceTable();  // in byte order of the texts
const std::vector<std::pair<std::string, int32_t>>& OrderTypeTable();    // Limit, Market, Stop, Stop Limit
// The page's legs as launcher legs; empty when any leg lacks a symbol, a side or a ratio.
std::vector<nbcomplexorders::ComplexOrderLeg> ParseLegs(const nbcommon::EngineListPtr& legs, const std::string& underlier,
                                                      std::string& errors, nbmarketdata::MarketDataHost& marketData);
// The option symbol "!" root "/" YYMMDD C|P strike (at most four decimals).
std::string OptionSymbol(const std::string& root, const std::string& expiry, char callPut, double strike);
bool CompareLegs(const nbcomplexorders::ComplexOrderLeg& a, const nbcomplexorders::ComplexOrderLeg& b);
// Net greeks, natural bid and ask, mid and per-leg values of a launcher into a payload.
void FillStrategyValues(const nbcomplexorders::ComplexOrderLauncher& launcher, const nbcommon::EngineValuePtr& payload);
// Pieces of a text split at ','; empty pieces stay, a trailing comma adds none.
std::vector<std::string> SplitCommas(const std::string& text);
// The page's address: "{symbol}" percent-encoded (a blank when none), "{mode}".
std::string PageAddress(const std::string& addressTemplate, const std::string& symbol, bool dark);
// The "test" hook's dialog: the form's background, a picture and the text in Calibri 12 pt.
std::shared_ptr<nbui::controls::FormLayout> TestHookForm(const std::string& text);
}  // namespace verolith

// Positions handed over to be closed: the closing legs reduced by their common divisor.
struct ClosingOp {
  ClosingOp(std::string underlier, std::vector<std::string> optionSymbols, std::vector<int32_t> quantities,
            bool hasEquity, int32_t equityQuantity);
  std::shared_ptr<nbcomplexorders::ComplexOrderLauncher> MakeLauncher(nbaccounts::Account* account,
                                                                      nbmarketdata::MarketDataHost& marketData) const;

  std::string underlier;
  std::vector<std::string> optionSymbols;
  std::vector<int32_t> ratios;
  bool hasEquity = false;
  int32_t equityRatio = 0;
  int32_t quantity = 1;
};
// The close request of a launcher's legs; none (and the reasons in messages) when invalid.
nbcommon::EngineValuePtr BuildCloseRequest(const nbcomplexorders::ComplexOrderLauncher* launcher, std::string& messages);

// One strategy the page subscribed to: updates at most every 200 ms.
class StrategySubscription : public nbrt::Observer {
 public:
  static constexpr int64_t kThrottle = 2'000'000;
  static std::shared_ptr<StrategySubscription> Create(const std::string& id, const nbcommon::EngineValuePtr& payload,
                                                      NBVerolithWnd& window);
  StrategySubscription(std::string id, std::shared_ptr<nbcomplexorders::ComplexOrderLauncher> launcher,
                       NBVerolithWnd& owner, nbcommon::EngineValuePtr request);
  ~StrategySubscription() override;
  void Start();
  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "OptStrat_" + id; }
  nbcommon::EngineValuePtr BuildData() const;

  std::string id;
  std::shared_ptr<nbcomplexorders::ComplexOrderLauncher> launcher;
  NBVerolithWnd* owner;
  nbcommon::EngineValuePtr request;
  bool updatePending = false;
  bool active = false;

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class NBVerolithWndImpl : public nbrt::Observer {
 public:
  static constexpr size_t kMaxSubscriptions = 64;
  explicit NBVerolithWndImpl(NBVerolithWnd& window);
  ~NBVerolithWndImpl() override;
  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "VerolithWndImpl"; }

  void LoadPage();
  void SetUnderlier(const std::string& symbol, bool permitted);
  void InitAuth();
  void SendUIData();
  void SendEvent(const std::string& name, const nbcommon::EngineValuePtr& payload, bool log);
  void OnPageMessage(const nbcommon::EngineListPtr& list);
  void HandleEvent(const std::string& name, const nbcommon::EngineValuePtr& payload);
  void SignalUnderlierData();
  void SendUnderlierData();
  // The page is told its order went: "Order Requested".
  void OrderRequested();
  void TrySendClosingOp();
  void SendClosingOp(const ClosingOp& op);
  void OnClosingLauncherReady(bool ok);
  std::string UnderlierSymbol() const;
  // A line of the application log, through the window's host.
  void Log(const std::string& category, const std::string& text) const;

  std::optional<nbrt::attachment> accountAttachment;
  std::optional<ClosingOp> pendingClose;
  std::shared_ptr<nbcomplexorders::ComplexOrderLauncher> closingLauncher;
  std::shared_ptr<frame::Layout> layout;
  std::shared_ptr<nbsecmaster::MarketData::Data> underlierData;
  std::shared_ptr<std::function<void(const std::string&, bool)>> symbolCallback;
  NBVerolithWnd& window;
  std::string accessToken, refreshToken;
  std::shared_ptr<nbcomplexorders::ComplexOrderLauncher> strategyLauncher, orderLauncher;
  std::unordered_map<std::string, std::shared_ptr<StrategySubscription>> subscriptions;
  bool handlerAdded = false;
  bool underlierSignalPending = false;
  std::string lastUnderlierSymbol;
  std::string pageReadySymbol;
  double lastLast = 0, lastPrevClose = 0, lastVolume = 0;

 private:
  void OpenOrder(const nbcommon::EngineValuePtr& payload);
  void GetMarketData(const nbcommon::EngineValuePtr& payload);
  void Subscribe(const nbcommon::EngineValuePtr& payload);
  void Unsubscribe(const nbcommon::EngineValuePtr& payload);
  void StockInput(const nbcommon::EngineValuePtr& payload);
  void SymbolReady(const nbcommon::EngineValuePtr& payload);
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class NBVerolithWnd : public nbui::browser::BrowserBaseWnd {
 public:
  static const char* const kBridgeScript;
  explicit NBVerolithWnd(const nbui::frame::WindowContext& context);
  ~NBVerolithWnd() override;

  bool Create(std::shared_ptr<frame::Layout> layout) override;
  void OnGroupSymbol() override;
  void OnAccountChanged(nbaccounts::Account* now, nbaccounts::Account* old) override;
  void HandleMessage(const nbrt::Message* message) override;
  frame::SettingsPageList CreateSettingsForm() override;
  void SetAuthTokens(const std::string& access, const std::string& refresh);
  // The account fields of the page's events.
  nbcommon::EngineValuePtr AccountPayload() const;

  std::unique_ptr<NBVerolithWndImpl> impl;

 protected:
  void OnInitialized() override;
  void OnReady() override;
};

// Opens one strategy page window when none is open, at the frame's corner plus (200, 300), in a
// frame of the manager.
void OpenVerolithWindow(frame::IWindowManager& manager);
frame::QVWnd* NewNBVerolithWnd(nbui::frame::WindowContext& context);
void InstallVerolithWindow();

}  // namespace nbui::options
