/*
 * Turns a risk rule that holds into changes of the account's trading permissions. An action's
 * trigger finds or makes a shared result in the risk monitor, under a key for its scope, and adds
 * its proposal there; proposals for the same entry are joined with a bitwise AND, so the order of
 * the rules does not change the outcome. The monitor later calls Apply on the stored results,
 * which write to the configuration directly or through the TradingMonitor. NewPositionsAction
 * differs: it writes its setting during the trigger. The parser at the end maps action texts to
 * action objects, reusing registered ones and appending new ones.
 */
#include "Business/accounts/RiskActions.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "Business/accounts/Account.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/TradingMonitor.h"
#include "Business/orders/SymData.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigTrading.h"

using nbconfig::ConfigRiskMonitor;
using nbconfig::ConfigValueMapStringLong;
using nbconfig::QVConfigTrading;
using nbconfig::TradingOf;

namespace nb_adt = nbcommon::nb_adt;

namespace nbaccounts {

namespace RiskResultKeys {
// The keys must stay distinct. TakeOrMakeResult replaces a stored result of another kind, so two
// scopes under one key would throw away each other's proposals within an evaluation.
const std::string kGlobal = "GlobalTradingLevel";
const std::string kMarket = "MarketTradingLevel";
const std::string kSymbolType = "SymbolTypeTradingLevel";
const std::string kSymbol = "SymbolTradingLevel";
const std::string kUnderlyer = "UnderlyerTradingLevel";
const std::string kOption = "OptionTradingLevel";
}  // namespace RiskResultKeys

namespace {

// Null when the account or its configuration is missing, so callers test the pointer before they
// read or write a permission.
QVConfigTrading* RaTradingOf(Account* account) {
  return account && account->config ? TradingOf(account->config.get()) : nullptr;
}

TradingMonitor* RaMonitorOf(Account* account) { return account ? account->tradingMonitor.get() : nullptr; }

std::string RaLevelTextOf(int32_t level) { return TradingMonitor::LevelText(level); }

// A function-local static, so the reference RaLevelsOf hands out stays valid after the call even
// when there is no configuration.
const std::map<std::string, int32_t>& RaEmpty() {
  static const std::map<std::string, int32_t> empty;
  return empty;
}

// The pointer to member picks the permission map, so one function serves all five keyed scopes.
// The reference points into the live configuration, but DoMapLevelAction copies the map, so
// currentLevels keeps the state from the moment the result was made.
const std::map<std::string, int32_t>& RaLevelsOf(Account* account, ConfigValueMapStringLong QVConfigTrading::*setting) {
  QVConfigTrading* t = RaTradingOf(account);
  return t ? (t->*setting).value : RaEmpty();
}

// The leading '!' is what marks an option symbol here; an empty symbol counts as no option.
bool RaIsOptionPosition(const Position& p) { return !p.symbol.empty() && p.symbol[0] == '!'; }

// The market name of a position for the market levels.
std::string RaMarketName(const Position& p) {
  // Options are tested first because they count as one market whatever listing market the position
  // carries. SelectAutoLiquidateAction proposes under the same name, so both actions meet on one
  // entry.
  if (RaIsOptionPosition(p)) return "OPTIONS";
  if (!p.market.empty()) return p.market;
  // With no market stored, the name comes from the symbol and the market code. If that is empty
  // too, MarketTradingLevelAction::Trigger proposes nothing.
  std::string m = Position::MarketOfListing(p.symbol, p.marketCode);
  return m;
}

std::string RaUnderlierKey(const Position& p) { return PositionUnderlier(p); }

// The order is fixed and shows up in the user message: equities and futures give "EQUITY ,FUTURE".
// With no flag set the list is empty, and RaProposeAll then makes no result.
std::vector<std::string> RaSymbolTypes(const RiskSourceOptions& o) {
  std::vector<std::string> types;
  if (o.equities) types.push_back("EQUITY");
  if (o.options) types.push_back("OPTION");
  if (o.futures) types.push_back("FUTURE");
  return types;
}

RiskMonitor* RaRiskMonitorOf(Account* account) { return account ? account->riskMonitor.get() : nullptr; }

// A signed decimal level: blanks skipped, an optional sign, digits to the first other
// character. `digits` tells whether there were any.
int32_t RaReadLevel(const std::string& text, bool* digits) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  // The i++ inside the comparison consumes the sign, plus or minus, so the digit loop starts
  // behind it.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t v = 0;
  *digits = false;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    *digits = true;
    // Once v reaches 2^32, further digits are consumed but no longer added, so v cannot overflow
    // 64 bits however long the text is. For 99999999999 it stops at 9999999999, and the clamp
    // below turns that into 2147483647.
    if (v < (int64_t{1} << 32)) v = v * 10 + (text[i] - '0');
  }
  v = negative ? -v : v;
  // The clamp comes before the narrowing cast, so a number out of range ends at the nearest limit
  // instead of wrapping. " -12x" gives -12; a text without digits gives 0 with *digits false,
  // which lets the caller tell it from a written 0.
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

// Lets several triggers of one evaluation work on the same result. The kind is checked before the
// static cast, because the store holds base pointers; a stored result of another kind is replaced,
// and its proposals go with it. The base class is compared by its tag, since it is not one of the
// algebra's cases that nb_adt::is could test.
template <class R>
std::shared_ptr<R> TakeOrMakeResult(RiskMonitor& monitor, Account* account, const std::string& key, bool* made) {
  std::shared_ptr<RiskActionResult> found = monitor.FindResult(key);
  bool same = false;
  if constexpr (std::is_same_v<R, RiskActionResult>)
    same = found && found->kindTag == RiskActionResult::identity_type{};  // a base result has no case
  else
    same = found && nb_adt::is<R>(*found);
  if (same) {
    if (made) *made = false;
    return std::static_pointer_cast<R>(found);
  }
  auto result = std::make_shared<R>(account);
  monitor.StoreResult(key, result);
  // The monitor empties its store after each evaluation, so true here means the first use of the
  // key in the current one. SelectAutoLiquidateAction relies on this.
  if (made) *made = true;
  return result;
}

// The header only declares the template, so this explicit instantiation gives other translation
// units a base version to link against. The versions for the derived results are instantiated by
// their uses in this file.
template std::shared_ptr<RiskActionResult> TakeOrMakeResult<RiskActionResult>(RiskMonitor&, Account*,
                                                                               const std::string&, bool*);

// ---- results ------------------------------------------------------------------------------------

DoTradingLevelAction::DoTradingLevelAction(Account* account) : RiskActionResult(account) {
  // The level is read once, when the first trigger of an evaluation makes the result. Without a
  // configuration currentLevel keeps its default of 15.
  if (QVConfigTrading* t = RaTradingOf(account)) currentLevel = t->TradingPermission.value;
}

bool DoTradingLevelAction::Apply() {
  QVConfigTrading* t = RaTradingOf(account);
  // Compares with the live setting rather than with currentLevel, so a change made since the
  // result was built is taken into account. False also keeps the monitor from logging the event.
  if (!hasProposal || !t || proposedLevel == t->TradingPermission.value) return false;
  // The flag is cleared before the write, so code that reacts to the new value finds it already
  // down. ApplyToSetting and NewPositionsAction::Trigger keep the same order.
  if (TradingMonitor* m = RaMonitorOf(account)) m->SetAnnounceFlag(TradingMonitor::kGlobal, false);
  t->TradingPermission.Set(proposedLevel, true);
  return true;
}

// The proposal is recorded whether or not the answer is true. Example: with a current level of 15,
// proposals of 13 and then 7 for one key leave 13 & 7 = 5, and both calls return true; had the
// current level been 5, the second call would return false. Without an account or before its
// initialization nothing is recorded.
bool DoMapLevelAction::Propose(const std::string& key, int32_t level) {
  if (!account || !account->initialized) {
    if (account) account->Log(logCategory_, "note account not initalized.");
    return false;
  }
  auto [it, inserted] = proposedLevels.try_emplace(key, level);
  // try_emplace leaves an existing entry alone, so only a repeated key needs the AND. A bit
  // survives only if all proposals for the key allow it.
  if (!inserted) it->second &= level;
  const int32_t combined = it->second;
  auto current = currentLevels.find(key);
  // Where a missing key does not count by itself, it is taken as fully open: only a combined level
  // other than LevelAll is then a change.
  if (current == currentLevels.end()) return missingCounts_ || combined != LevelAll;
  return combined != current->second;
}

// The caller must pass a matching pair: `market` picks the setting to write, `changeKind` the
// announce flag to clear.
bool DoMapLevelAction::ApplyToSetting(int32_t changeKind, bool market) {
  QVConfigTrading* t = RaTradingOf(account);
  if (!t) return false;
  ConfigValueMapStringLong& setting = market ? t->MarketTradingPermission : t->SymbolTypeTradingPermission;
  // Works on a copy of the whole map, so entries without a proposal survive and the setting is
  // replaced once, however many keys changed.
  std::map<std::string, int32_t> copy = setting.value;
  bool written = false;
  for (const auto& [key, level] : proposedLevels) {
    // A market missing from the map counts as open, as the order check reads it. A mend:
    // counting it as 0 would leave a proposal of 0 unwritten and the market open to trading.
    if (setting.LevelOf(key, LevelAll) == level) continue;
    copy[key] = level;
    written = true;
  }
  // With no real difference the setting is not touched, and false tells the monitor to log no
  // event.
  if (!written) return false;
  if (TradingMonitor* m = RaMonitorOf(account)) m->SetAnnounceFlag(changeKind, false);
  setting.Set(std::move(copy), true);
  return true;
}

// The `false` makes a market without an entry count as open, so proposing LevelAll for it is no
// change. Symbol types do the same; symbols, underliers and options pass `true`, and there a first
// proposal for a missing key is a change whatever its level.
DoMarketTradingLevelAction::DoMarketTradingLevelAction(Account* account)
    : DoMapLevelAction(account, RaLevelsOf(account, &QVConfigTrading::MarketTradingPermission), false,
                       "RiskMarketActionTest:") {}
bool DoMarketTradingLevelAction::Apply() { return ApplyToSetting(TradingMonitor::kMarket, true); }

DoSymbolTypeTradingLevelAction::DoSymbolTypeTradingLevelAction(Account* account)
    : DoMapLevelAction(account, RaLevelsOf(account, &QVConfigTrading::SymbolTypeTradingPermission), false,
                       "RiskSymbolTypeActionTest:") {}
bool DoSymbolTypeTradingLevelAction::Apply() { return ApplyToSetting(TradingMonitor::kSymbolType, false); }

DoSymbolTradingLevelAction::DoSymbolTradingLevelAction(Account* account)
    : DoMapLevelAction(account, RaLevelsOf(account, &QVConfigTrading::SymbolTradingPermission), true,
                       "RiskMarketActionTest:") {}
// The symbol, underlier and option results hand all their proposals to the TradingMonitor instead
// of writing a setting here, and take its answer as theirs. Without a monitor nothing is applied.
bool DoSymbolTradingLevelAction::Apply() {
  TradingMonitor* m = RaMonitorOf(account);
  return m && m->SetSymbolLevels(proposedLevels);
}

DoUnderlyerTradingLevelAction::DoUnderlyerTradingLevelAction(Account* account)
    : DoMapLevelAction(account, RaLevelsOf(account, &QVConfigTrading::UnderlyerTradingPermission), true,
                       "RiskMarketActionTest:") {}
bool DoUnderlyerTradingLevelAction::Apply() {
  TradingMonitor* m = RaMonitorOf(account);
  return m && m->SetUnderlierLevels(proposedLevels);
}

DoOptionTradingLevelAction::DoOptionTradingLevelAction(Account* account)
    : DoMapLevelAction(account, RaLevelsOf(account, &QVConfigTrading::OptionTradingPermission), true,
                       "RiskMarketActionTest:") {}
bool DoOptionTradingLevelAction::Apply() {
  TradingMonitor* m = RaMonitorOf(account);
  return m && m->SetOptionLevels(proposedLevels);
}

// ---- actions ------------------------------------------------------------------------------------

std::string RiskAction::GetUserMessage(Account*, const std::shared_ptr<Position>&, const RiskSourceOptions&) const {
  return {};
}

// The result is not put into the monitor's store, so although this counts as fired, the monitor
// neither applies it nor logs the event text that the rule writes into it. NullAction and
// HolderAction end up here.
RiskTrigger RiskAction::Trigger(Account* account, const std::shared_ptr<Position>&, RiskSourceOptions) const {
  if (account) account->Log("RISK", "UnimplimentedActionTriggered");
  return {true, std::make_shared<RiskActionResult>(account)};
}

// Hands out the configuration's own flag by reference, so the code that closes the box and the
// trigger work on the same atomic.
std::atomic<bool>& PopupAction::Open() { return ConfigRiskMonitor::PopupOpen(); }

RiskTrigger PopupAction::Trigger(Account* account, const std::shared_ptr<Position>&, RiskSourceOptions) const {
  RiskMonitor* monitor = RaRiskMonitorOf(account);
  // Without a monitor there is no store, so the result is a loose one that nobody applies.
  if (!monitor) return {true, std::make_shared<RiskActionResult>(account)};
  // Mend: the box is shown on the user-interface thread after the evaluation, never modally
  // inside it (the evaluation and the actions after it would wait on the trader); its closing
  // clears the flag, so one box stands while the trigger repeats.
  if (!Open().exchange(true)) {
    // With no popup function registered no box will ever close and clear the flag, so it is
    // released here; otherwise a function registered later would find it still set.
    if (monitor->Popup())
      monitor->Popup()("Risk Warning: " + warning_);
    else
      Open() = false;
  }
  // Fires even while a box is already open. The base result changes nothing, but its Apply returns
  // true, which is what lets the monitor log the event.
  return {true, TakeOrMakeResult<RiskActionResult>(*monitor, account, "PopupNullAction")};
}

RiskTrigger PosmanAction::Trigger(Account* account, const std::shared_ptr<Position>&, RiskSourceOptions) const {
  RiskMonitor* monitor = RaRiskMonitorOf(account);
  if (!monitor) return {true, std::make_shared<RiskActionResult>(account)};
  // The stored base result only carries the event and the message of the rule to the monitor's
  // log; no setting is involved.
  return {true, TakeOrMakeResult<RiskActionResult>(*monitor, account, "PosmanNullAction")};
}

// The setting is written here and not in Apply, so a later rule of the same evaluation already
// meets the new value. The stored result serves only to carry the event.
RiskTrigger NewPositionsAction::Trigger(Account* account, const std::shared_ptr<Position>&,
                                        RiskSourceOptions) const {
  RiskMonitor* monitor = RaRiskMonitorOf(account);
  if (!monitor) return {false, nullptr};
  auto result = TakeOrMakeResult<RiskActionResult>(*monitor, account, "NewPosNullAction");
  QVConfigTrading* t = RaTradingOf(account);
  // Already at the wanted value: not fired, so the rule writes no event.
  if (!t || t->NewPositionsPermission.value == allow_) return {false, result};
  if (TradingMonitor* m = RaMonitorOf(account)) m->SetAnnounceFlag(TradingMonitor::kNewPositions, false);
  t->NewPositionsPermission.Set(allow_, true);
  return {true, result};
}

// Names this action's own level, not the combined one. When rules with 13 and 7 both fire, their
// messages say 13 and 7 while the level applied is 5.
std::string TradingLevelAction::GetUserMessage(Account*, const std::shared_ptr<Position>&,
                                               const RiskSourceOptions&) const {
  return "Global Trading Level Set to : " + RaLevelTextOf(level_);
}

RiskTrigger TradingLevelAction::Trigger(Account* account, const std::shared_ptr<Position>&,
                                        RiskSourceOptions) const {
  RiskMonitor* monitor = RaRiskMonitorOf(account);
  if (!monitor) return {false, nullptr};
  auto result = TakeOrMakeResult<DoTradingLevelAction>(*monitor, account, RiskResultKeys::kGlobal);
  // No null check on the account is needed: a monitor was found, and it was reached through the
  // account. Before initialization no proposal is recorded, so a later Apply has nothing to write.
  if (!account->initialized) {
    account->Log("RiskActionTest:", "note account not initalized.");
    return {false, result};
  }
  // The first proposal is taken as it is, because an AND with the default proposedLevel of 0 would
  // always give 0. Later ones only remove bits: 13, then 7, gives 5.
  result->proposedLevel = result->hasProposal ? (result->proposedLevel & level_) : level_;
  result->hasProposal = true;
  // Fired depends on this action's own level against the one read when the result was made, not on
  // the combined proposal.
  return {level_ != result->currentLevel, result};
}

namespace {
// The shared path of the keyed level actions: `key` names the result in the store, `keys` the
// entries to propose within it. With no monitor or nothing to propose it leaves the store alone.
template <class R>
RiskTrigger RaProposeAll(Account* account, const std::string& key, const std::vector<std::string>& keys,
                       int32_t level) {
  RiskMonitor* monitor = RaRiskMonitorOf(account);
  if (!monitor || keys.empty()) return {false, nullptr};
  auto result = TakeOrMakeResult<R>(*monitor, account, key);
  bool fired = false;
  // The compound |= always evaluates Propose; a short-circuit || would skip the remaining keys
  // after the first change.
  for (const std::string& k : keys) fired |= result->Propose(k, level);
  return {fired, result};
}
}  // namespace

std::string MarketTradingLevelAction::GetUserMessage(Account*, const std::shared_ptr<Position>& position,
                                                     const RiskSourceOptions&) const {
  return "Market Trading Level (" + (position ? RaMarketName(*position) : std::string()) +
         ") Set to : " + RaLevelTextOf(level_);
}
RiskTrigger MarketTradingLevelAction::Trigger(Account* account, const std::shared_ptr<Position>& position,
                                              RiskSourceOptions) const {
  if (!position) return {false, nullptr};
  std::string market = RaMarketName(*position);
  // A level under an empty name would match no market, so the trigger ends without a result.
  if (market.empty()) return {false, nullptr};
  return RaProposeAll<DoMarketTradingLevelAction>(account, RiskResultKeys::kMarket, {market}, level_);
}

std::string SymbolTypeTradingLevelAction::GetUserMessage(Account*, const std::shared_ptr<Position>&,
                                                         const RiskSourceOptions& options) const {
  std::string types;
  for (const std::string& t : RaSymbolTypes(options)) types += (types.empty() ? "" : " ,") + t;
  return "Symbol Type Trading Level (" + types + ") Set to : " + RaLevelTextOf(level_);
}
// The types come from the options of the rule's source, not from the position, so the same
// proposal is repeated for each position. That does no harm, as a level ANDed with itself stays
// the same.
RiskTrigger SymbolTypeTradingLevelAction::Trigger(Account* account, const std::shared_ptr<Position>&,
                                                  RiskSourceOptions options) const {
  return RaProposeAll<DoSymbolTypeTradingLevelAction>(account, RiskResultKeys::kSymbolType, RaSymbolTypes(options),
                                                    level_);
}

std::string SymbolTradingLevelAction::GetUserMessage(Account*, const std::shared_ptr<Position>& position,
                                                     const RiskSourceOptions&) const {
  return "Trading Level for symbol " + (position ? position->symbol : std::string()) +
         " Set to : " + RaLevelTextOf(level_);
}
RiskTrigger SymbolTradingLevelAction::Trigger(Account* account, const std::shared_ptr<Position>& position,
                                              RiskSourceOptions) const {
  if (!position || position->symbol.empty()) return {false, nullptr};
  return RaProposeAll<DoSymbolTradingLevelAction>(account, RiskResultKeys::kSymbol, {position->symbol}, level_);
}

std::string UnderlyerTradingLevelAction::GetUserMessage(Account*, const std::shared_ptr<Position>& position,
                                                        const RiskSourceOptions&) const {
  return "Trading Level for Underlier " + (position ? RaUnderlierKey(*position) : std::string()) +
         " Set to : " + RaLevelTextOf(level_);
}
// The key is the underlier, so a stock and the options on it can lead to the same entry.
RiskTrigger UnderlyerTradingLevelAction::Trigger(Account* account, const std::shared_ptr<Position>& position,
                                                 RiskSourceOptions) const {
  if (!position) return {false, nullptr};
  std::string key = RaUnderlierKey(*position);
  if (key.empty()) return {false, nullptr};
  return RaProposeAll<DoUnderlyerTradingLevelAction>(account, RiskResultKeys::kUnderlyer, {key}, level_);
}

std::string OptionTradingLevelAction::GetUserMessage(Account*, const std::shared_ptr<Position>& position,
                                                     const RiskSourceOptions&) const {
  return "Trading Level for " + (position ? position->symbol : std::string()) +
         " Options Set to : " + RaLevelTextOf(level_);
}
RiskTrigger OptionTradingLevelAction::Trigger(Account* account, const std::shared_ptr<Position>& position,
                                              RiskSourceOptions) const {
  // Acts only on option positions whose symbol data carries option details; other positions get no
  // proposal and no result.
  if (!position || !RaIsOptionPosition(*position) || !position->symData || !position->symData->option)
    return {false, nullptr};
  std::string key = PositionUnderlier(*position);
  // A key equal to the option's own symbol names no separate underlier, so there is nothing to
  // file the level under.
  if (key.empty() || key == position->symbol) return {false, nullptr};
  return RaProposeAll<DoOptionTradingLevelAction>(account, RiskResultKeys::kOption, {key}, level_);
}

// The keyword must match exactly, case included. An unknown one leaves all three flags false, and
// Trigger then proposes no market.
SelectAutoLiquidateAction::SelectAutoLiquidateAction(std::string keyword) : keyword_(std::move(keyword)) {
  if (keyword_ == "AllEquityAndOptionPositions") {
    equities = options = true;
  } else if (keyword_ == "AllEquityOptionAndFuturesPositions") {
    equities = options = futures = true;
  } else if (keyword_ == "AllEquityPositions") {
    equities = true;
  } else if (keyword_ == "AllFuturesPositions") {
    futures = true;
  } else if (keyword_ == "AllOptionsPositions") {
    options = true;
  }
}

// Uses two results: the one under "AutoLiquidate" is returned and carries the event, while the
// closing itself is recorded as level 0 in the shared market result. As 0 ANDed with any level
// stays 0, no other rule of the same evaluation can open these markets again.
RiskTrigger SelectAutoLiquidateAction::Trigger(Account* account, const std::shared_ptr<Position>&,
                                               RiskSourceOptions) const {
  RiskMonitor* monitor = RaRiskMonitorOf(account);
  if (!monitor) return {false, nullptr};
  bool made = false;
  auto result = TakeOrMakeResult<DoAutoLiquidateAction>(*monitor, account, "AutoLiquidate", &made);
  // The first trigger in an evaluation counts as fired even if the markets are closed already;
  // later ones fire only when a proposal changes something.
  bool fired = made;
  auto markets = TakeOrMakeResult<DoMarketTradingLevelAction>(*monitor, account, RiskResultKeys::kMarket);
  if (equities)
    for (const char* m : {"NYSE", "NASDAQ", "AMEX", "OTCBB"}) fired |= markets->Propose(m, 0);
  if (options) fired |= markets->Propose("OPTIONS", 0);
  if (futures) fired |= markets->Propose("FUTURES", 0);
  return {fired, result};
}

// ---- registry and parser ------------------------------------------------------------------------

RiskActionList MakeRiskActions() {
  RiskActionList a;
  a.push_back(std::make_shared<NullAction>());
  a.push_back(std::make_shared<PopupAction>("You're At Risk."));
  a.push_back(std::make_shared<PosmanAction>("You're At Risk."));
  for (int32_t level : {0, 1, 7, 11, 13, 15}) a.push_back(std::make_shared<TradingLevelAction>(level));
  for (int32_t level : {0, 1, 7, 11, 13, 15}) a.push_back(std::make_shared<MarketTradingLevelAction>(level));
  for (int32_t level : {0, 1, 7, 11, 13, 15}) a.push_back(std::make_shared<SymbolTradingLevelAction>(level));
  for (int32_t level : {0, 1, 7, 11, 13, 15}) a.push_back(std::make_shared<UnderlyerTradingLevelAction>(level));
  for (int32_t level : {0, 1, 7, 11, 13, 15}) a.push_back(std::make_shared<OptionTradingLevelAction>(level));
  // Parse has no branch for NewPositions, so these two entries are what make "NewPositions:on" and
  // "NewPositions:off" work; without them the texts would become HolderActions.
  a.push_back(std::make_shared<NewPositionsAction>(true));
  a.push_back(std::make_shared<NewPositionsAction>(false));
  return a;
}

std::shared_ptr<const RiskAction> RiskActionParser::Parse(const std::string& text, RiskActionList& registry,
                                                          const std::string& ruleText, const Account* account) {
  // The whole text must be equal. "TradingLevel:7" finds the registered action; "TradingLevel:5"
  // is built below, appended, and found here the next time.
  for (const auto& action : registry)
    if (action->GetText() == text) return action;
  // Only the first colon splits, so a popup or Posman message may contain more of them. Without a
  // colon substr takes the whole text as the name and the argument is empty.
  const size_t colon = text.find(':');
  const std::string name = text.substr(0, colon);
  const std::string argument = colon == std::string::npos ? std::string() : text.substr(colon + 1);
  // A lambda so that the argument is read, and a bad one logged, only in the branches that need a
  // level; a popup text is not a number and must not raise the log line.
  auto level = [&] {
    bool digits = false;
    int32_t l = RaReadLevel(argument, &digits);
    // No number: the fail-safe level 0, and a line that names the rule.
    if (!digits)
      AccountLogLine(account, "RiskActionParser:", "level \"" + argument + "\" is not a number, read as 0, in rule " +
                                                   (ruleText.empty() ? text : ruleText));
    return l;
  };
  std::shared_ptr<const RiskAction> made;
  if (name == "Popup")
    made = std::make_shared<PopupAction>(argument);
  else if (name == "Posman")
    made = std::make_shared<PosmanAction>(argument);
  else if (name == "TradingLevel")
    made = std::make_shared<TradingLevelAction>(level());
  else if (name == "MarketTradingLevel")
    made = std::make_shared<MarketTradingLevelAction>(level());
  else if (name == "SymbolTradingLevel")
    made = std::make_shared<SymbolTradingLevelAction>(level());
  else if (name == "UnderlyerTradingLevel")
    made = std::make_shared<UnderlyerTradingLevelAction>(level());
  else if (name == "OptionTradingLevel")
    made = std::make_shared<OptionTradingLevelAction>(level());
  else if (name == "Autoliquidate")
    made = std::make_shared<SelectAutoLiquidateAction>(argument);
  else if (name == "SymbolTypeTradingLevel")
    made = std::make_shared<SymbolTypeTradingLevelAction>(level());
  else
    made = std::make_shared<HolderAction>(text);
  // Whatever was made is registered, including a HolderAction, which keeps the unknown text so
  // that the rule can still print it. The caller therefore gets an action in every case, never
  // null.
  registry.push_back(made);
  return made;
}

}  // namespace nbaccounts
