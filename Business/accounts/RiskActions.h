#pragma once
// Risk actions: what a risk rule does when its comparison holds. Triggers record proposals in
// results the risk monitor keeps for one evaluation and applies once after all rules ran.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Business/accounts/RiskSources.h"
#include "common/NbAdt.h"

namespace nbaccounts {

class Account;
class Position;
class RiskMonitor;

// ---- results ------------------------------------------------------------------------------------

class RiskActionResult : public nbcommon::nb_adt::algebra<RiskActionResult> {
 public:
  explicit RiskActionResult(Account* account) : account(account) {}
  virtual ~RiskActionResult() = default;
  // Once per evaluation; whether it changed something. The base changes nothing.
  virtual bool Apply() { return true; }

  bool hasEvent = false;
  Account* account;
  std::string eventText;
  std::string userMessage;
};

class DoTradingLevelAction : public RiskActionResult,
                             public nbcommon::nb_adt::algebra_case<RiskActionResult, DoTradingLevelAction> {
 public:
  explicit DoTradingLevelAction(Account* account);
  bool Apply() override;
  int32_t proposedLevel = 0;
  bool hasProposal = false;
  int32_t currentLevel = 15;
};

// The results whose levels are keyed (market, symbol type, symbol, underlier, option).
class DoMapLevelAction : public RiskActionResult {
 public:
  // Records a proposal (AND with earlier ones of the key); whether it changes the key's level.
  bool Propose(const std::string& key, int32_t level);
  std::map<std::string, int32_t> currentLevels;
  std::map<std::string, int32_t> proposedLevels;

 protected:
  DoMapLevelAction(Account* account, const std::map<std::string, int32_t>& current, bool missingCounts,
                   const char* logCategory)
      : RiskActionResult(account), currentLevels(current), missingCounts_(missingCounts), logCategory_(logCategory) {}
  // Market and symbol type write the changed keys into their whole setting.
  bool ApplyToSetting(int32_t changeKind, bool market);

 private:
  bool missingCounts_;  // a key missing from the current levels is a change
  const char* logCategory_;
};

#define NB_RISK_MAP_RESULT(Name)                                                     \
  class Name : public DoMapLevelAction, public nbcommon::nb_adt::algebra_case<RiskActionResult, Name> { \
   public:                                                                           \
    explicit Name(Account* account);                                                 \
    bool Apply() override;                                                           \
  };
NB_RISK_MAP_RESULT(DoMarketTradingLevelAction)
NB_RISK_MAP_RESULT(DoSymbolTypeTradingLevelAction)
NB_RISK_MAP_RESULT(DoSymbolTradingLevelAction)
NB_RISK_MAP_RESULT(DoUnderlyerTradingLevelAction)
NB_RISK_MAP_RESULT(DoOptionTradingLevelAction)
#undef NB_RISK_MAP_RESULT

class DoAutoLiquidateAction : public RiskActionResult,
                              public nbcommon::nb_adt::algebra_case<RiskActionResult, DoAutoLiquidateAction> {
 public:
  explicit DoAutoLiquidateAction(Account* account) : RiskActionResult(account) {}
};

// The result under a key when it is of kind R, else a new R stored under the key.
template <class R>
std::shared_ptr<R> TakeOrMakeResult(RiskMonitor& monitor, Account* account, const std::string& key, bool* made = nullptr);

// ---- actions ------------------------------------------------------------------------------------

using RiskTrigger = std::pair<bool, std::shared_ptr<RiskActionResult>>;

class RiskAction {
 public:
  virtual ~RiskAction() = default;
  virtual std::string GetText() const = 0;
  virtual std::string GetUserMessage(Account* account, const std::shared_ptr<Position>& position,
                                     const RiskSourceOptions& options) const;
  // Default: the log line "UnimplimentedActionTriggered"; fired with a result stored nowhere.
  virtual RiskTrigger Trigger(Account* account, const std::shared_ptr<Position>& position,
                              RiskSourceOptions options) const;
  virtual bool IsPersistent() const { return false; }
};

class NullAction : public RiskAction {
 public:
  std::string GetText() const override { return "NULL"; }
};

// An action text the parser does not know.
class HolderAction : public RiskAction {
 public:
  explicit HolderAction(std::string text) : text_(std::move(text)) {}
  std::string GetText() const override { return text_; }

 private:
  std::string text_;
};

class PopupAction : public RiskAction {
 public:
  explicit PopupAction(std::string warning) : warning_(std::move(warning)) {}
  std::string GetText() const override { return "Popup:" + warning_; }
  RiskTrigger Trigger(Account* account, const std::shared_ptr<Position>& position,
                      RiskSourceOptions options) const override;
  // Set while a risk popup is shown, process-wide; cleared when the box closes.
  static std::atomic<bool>& Open();

 private:
  std::string warning_;
};

class PosmanAction : public RiskAction {
 public:
  explicit PosmanAction(std::string message) : message_(std::move(message)) {}
  std::string GetText() const override { return "Posman:" + message_; }
  std::string GetUserMessage(Account*, const std::shared_ptr<Position>&, const RiskSourceOptions&) const override {
    return message_;
  }
  RiskTrigger Trigger(Account* account, const std::shared_ptr<Position>& position,
                      RiskSourceOptions options) const override;

 private:
  std::string message_;
};

class NewPositionsAction : public RiskAction {
 public:
  explicit NewPositionsAction(bool allow) : allow_(allow) {}
  std::string GetText() const override { return allow_ ? "NewPositions:on" : "NewPositions:off"; }
  std::string GetUserMessage(Account*, const std::shared_ptr<Position>&, const RiskSourceOptions&) const override {
    return std::string(allow_ ? "Allow " : "Don't allow ") + "new positions";
  }
  RiskTrigger Trigger(Account* account, const std::shared_ptr<Position>& position,
                      RiskSourceOptions options) const override;

 private:
  bool allow_;
};

// The level actions: persistent, each lowering one scope's level.
class LevelAction : public RiskAction {
 public:
  explicit LevelAction(int32_t level) : level_(level) {}
  bool IsPersistent() const override { return true; }
  int32_t Level() const { return level_; }

 protected:
  int32_t level_;
};

class TradingLevelAction : public LevelAction {
 public:
  using LevelAction::LevelAction;
  std::string GetText() const override { return "TradingLevel:" + std::to_string(level_); }
  std::string GetUserMessage(Account*, const std::shared_ptr<Position>&, const RiskSourceOptions&) const override;
  RiskTrigger Trigger(Account* account, const std::shared_ptr<Position>& position,
                      RiskSourceOptions options) const override;
};

#define NB_RISK_MAP_ACTION(Name, Text)                                                                      \
  class Name : public LevelAction {                                                                         \
   public:                                                                                                  \
    using LevelAction::LevelAction;                                                                         \
    std::string GetText() const override { return Text + std::to_string(level_); }                          \
    std::string GetUserMessage(Account*, const std::shared_ptr<Position>&, const RiskSourceOptions&) const override; \
    RiskTrigger Trigger(Account* account, const std::shared_ptr<Position>& position,                        \
                        RiskSourceOptions options) const override;                                          \
  };
NB_RISK_MAP_ACTION(MarketTradingLevelAction, "MarketTradingLevel:")
NB_RISK_MAP_ACTION(SymbolTypeTradingLevelAction, "SymbolTypeTradingLevel:")
NB_RISK_MAP_ACTION(SymbolTradingLevelAction, "SymbolTradingLevel:")
NB_RISK_MAP_ACTION(UnderlyerTradingLevelAction, "UnderlyerTradingLevel:")
NB_RISK_MAP_ACTION(OptionTradingLevelAction, "OptionTradingLevel:")
#undef NB_RISK_MAP_ACTION

// Closes whole groups of markets to every order.
class SelectAutoLiquidateAction : public RiskAction {
 public:
  explicit SelectAutoLiquidateAction(std::string keyword);
  std::string GetText() const override { return "AutoLiquidate: " + keyword_; }
  std::string GetUserMessage(Account*, const std::shared_ptr<Position>&, const RiskSourceOptions&) const override {
    return "Autoliquidate : " + keyword_;
  }
  RiskTrigger Trigger(Account* account, const std::shared_ptr<Position>& position,
                      RiskSourceOptions options) const override;
  bool equities = false, options = false, futures = false;

 private:
  std::string keyword_;
};

using RiskActionList = std::vector<std::shared_ptr<const RiskAction>>;

// The registry every risk monitor starts with.
RiskActionList MakeRiskActions();

class RiskActionParser {
 public:
  // The registered action whose text equals the text, else a new one appended to the
  // registry. `ruleText` names the rule in the log line of a bad level argument, written to
  // the log of the rule's account (the application's without one).
  static std::shared_ptr<const RiskAction> Parse(const std::string& text, RiskActionList& registry,
                                                 const std::string& ruleText = {}, const Account* account = nullptr);
};

// The six level-kind result keys.
namespace RiskResultKeys {
extern const std::string kGlobal, kMarket, kSymbolType, kSymbol, kUnderlyer, kOption;
}

}  // namespace nbaccounts
