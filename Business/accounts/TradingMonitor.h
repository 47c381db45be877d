#pragma once
// The account's trading levels: the authorization of every order before it leaves the client,
// the reactions to level changes (cancels of open orders the new levels no longer allow, value
// re-checks, announcements) and the operations through which other code writes levels.
// Lives on the account's thread; reads the trading section's values at call time.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Business/orders/BPAmount.h"
#include "config/ConfigAccountSide.h"

namespace nbmarketdata {
class Quote;
}  // namespace nbmarketdata
namespace nbconfig { class QVConfigTrading; }

namespace nbaccounts {

class Account;
class Position;
class SymDataRequest;

// Level bits: what a trading level permits.
enum TradingLevelBits : int32_t {
  LevelClosing = 1,
  LevelLongOpening = 2,
  LevelShortOpening = 4,
  LevelNewPosition = 8,
  LevelAll = 15,
};

struct TradingCheckResult {
  static constexpr int32_t kRefused = 21;
  int32_t code = 0;  // 0 authorized, 21 refused
  std::string text;
};

// Where announcements go: the main frame's message line, the Messages window and the debug
// log. The window code installs one while the main frame exists; none, nothing is shown.
class TradingFrame {
 public:
  virtual ~TradingFrame() = default;
  virtual void ShowTimedMessage(const std::string& text, int32_t seconds) = 0;
  virtual void PostMessageLine(const std::string& text, uint32_t lineClass) = 0;
  virtual void DebugLog(const std::string& category, const std::string& text) = 0;
};

// Type letters that come from outside the program (order tickets, extension requests,
// hot-button texts) without the bypass letter '!', which only the program's own callers may set.
std::string StripBypassLetter(std::string_view typeLetters);

// The underlier of a position: an option's underlying symbol, else the position's own symbol.
std::string PositionUnderlier(const Position& position);

class TradingMonitor : public nbconfig::ConfigTradingMonitor {
 public:
  // Change kinds of the announce flags.
  enum ChangeKind : int32_t {
    kGlobal = 0, kMarket = 1, kMarketStatus = 2, kSymbol = 3, kSymbolType = 4, kNewPositions = 5,
    kUnderlier = 6, kOption = 7, kMasterGlobal = 8, kMasterMarket = 9, kMasterMarketStatus = 10,
    kMasterSymbol = 11, kMasterUnderlier = 12, kMasterOption = 13,
  };
  using Refusal = TradingCheckResult;
  using LevelMap = std::map<std::string, int32_t>;

  explicit TradingMonitor(Account* account) : account_(account) {}
  ~TradingMonitor() override;

  // The process-wide frame of the announcements (null while no main frame exists).
  static TradingFrame*& Frame();
  // Current time, 100-ns ticks since 1970 UTC; the system clock unless replaced.
  static std::function<int64_t()>& Clock();
  // Whether the configuration service's transport is there and connected; unset, the
  // account's session's configuration service.
  static std::function<bool()>& ConfigConnected();

  static std::string LevelText(int32_t level);
  static std::string OrderKindText(int32_t kind);
  static int32_t LevelBelow(const std::map<int32_t, int32_t>& levels, int32_t key);
  static int32_t LevelBelow(const std::map<double, int32_t>& levels, double key);

  // May this account place this order now? No side effects.
  TradingCheckResult CheckOrder(const std::shared_ptr<Position>& position, const std::shared_ptr<nbmarketdata::Quote>& quote,
                                char side, double price, int32_t quantity, std::string_view typeLetters, double bid,
                                double ask) const;
  // The complex order launcher's check: every leg (its position, no quote, the leg's side and
  // price, the leg ratio times the quantity, the order's type letters, the leg's two prices);
  // the first refusal's text with " (symbol)", or empty when every leg passes.
  std::string CheckLegs(const std::vector<nborders::OrderLeg>& legs, int32_t quantity, std::string_view typeLetters = {}) const;
  // Replaces the whole check (tests of the callers).
  std::function<Refusal(char side, double price, int32_t shares, const std::string& tags)> orderCheck;

  // ConfigTradingMonitor: binding and the change handlers.
  void BindSettings(nbconfig::QVConfigTrading* trading, bool ownAccount) override;
  void OnNewPositionsChanged() override;
  void OnGlobalLevelChanged() override;
  void OnMasterGlobalLevelChanged() override;
  void OnMarketLevelsChanged() override;
  void OnMasterMarketLevelsChanged() override;
  void OnMarketStatusLevelsChanged() override;
  void OnMasterMarketStatusLevelsChanged() override;
  void OnSymbolTypeLevelsChanged() override;
  void ChangedSymbolLevels() override;
  void OnMasterSymbolLevelsChanged() override;
  void OnUnderlierLevelsChanged() override;
  void OnMasterUnderlierLevelsChanged() override;
  void OnOptionLevelsChanged() override;
  void OnMasterOptionLevelsChanged() override;
  void OnNonMarginableLevelChanged() override;
  void OnOrderSizeLevelsChanged() override;
  void OnTimeLevelsChanged() override;
  void OnPriceLevelsChanged() override;
  void OnPositionSizeLimitsChanged() override;
  void CheckPositionValues() override;
  void CheckUnderlierValues() override;
  void CheckOrderValues() override;

  // Cancels of open orders the levels no longer allow (live account only).
  void CancelRefusedByGlobal();
  void CancelRefusedBySymbolType();
  void CancelRefusedBySymbol();
  void CancelRefusedByUnderlier();
  void CancelRefusedByOption();
  // On gaining write access and after every execution: the three cancels, then the
  // position value re-check.
  void ReapplyLevels();
  // Compatibility name of the account's calls.
  void Reevaluate() { ReapplyLevels(); }

  // Writing levels from other code.
  bool RestrictSymbolToClosing(const std::string& symbol);
  // The duplicate-order guard's call.
  void RestrictSymbol(const std::string& symbol);
  bool SetSymbolLevels(const LevelMap& levels);
  bool SetUnderlierLevels(const LevelMap& levels);
  bool SetOptionLevels(const LevelMap& levels);

  void AnnounceLevelChange(int32_t kind, const std::string& text);
  void AnnounceChange(const std::string& text) const;
  void SetAnnounceFlag(int32_t kind, bool value) { announce_[kind] = value; }
  // Absent: -1; else 0 or 1.
  int32_t AnnounceFlag(int32_t kind) const;

  nbconfig::QVConfigTrading* Settings() const { return trading_; }
  Account* GetAccount() const { return account_; }
  // Initial state arrived and this device holds the write access.
  bool IsLive() const;
  const std::set<std::string>& Restricted() const { return restricted_; }
  int32_t evaluations = 0;  // re-applications so far

 private:
  bool WriteLevels(const LevelMap& levels, int32_t kind, int32_t which);
  void CancelByMap(const LevelMap& map, bool byUnderlier, bool optionsOnly, int32_t reason);
  template <class K>
  std::string ChangedList(const std::map<K, int32_t>& now, std::map<K, int32_t>& last) const;
  // The configuration session is there and connected.
  bool ConfigSessionUp() const;

  Account* account_;
  nbconfig::QVConfigTrading* trading_ = nullptr;
  std::map<int32_t, bool> announce_;
  std::vector<std::shared_ptr<SymDataRequest>> symbolRequests_;
  bool symbolRequestsMade_ = false;
  std::set<std::string> restricted_;

 public:
  // The last values seen by the handlers, once for the process (the accounts' thread only):
  // a change one account has announced is not announced again for the next.
  struct Remembered {
    bool newPositions = false;
    int32_t global = -1, masterGlobal = -1, nonMarginable = -1;
    std::map<std::string, int32_t> market, masterMarket, symbolType, symbol, masterSymbol, underlier,
        masterUnderlier, option, masterOption, positionSize;
    std::map<char32_t, int32_t> marketStatus, masterMarketStatus;
    std::map<int32_t, int32_t> orderSize, time;
    std::map<double, int32_t> price;
  };
  static Remembered& LastSeen() {
    static Remembered last;
    return last;
  }

 private:
  Remembered& last_ = LastSeen();
};

}  // namespace nbaccounts

#include "Business/accounts/RiskMonitor.h"
