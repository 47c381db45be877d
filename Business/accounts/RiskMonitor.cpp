/*
 * Parses risk rules, evaluates them against the account's positions and applies what they ask for.
 * Account notices, a timer and direct calls all lead to RunEvaluate, which runs the rules for each
 * position, then applies the collected results in one pass and logs their events. A rule is a
 * ComparisonChecker that joins a source, an operator and an action, and remembers for each symbol
 * whether it held the last time. Results live in results_ for one evaluation, and actions reach
 * them through FindResult and StoreResult. An executed order starts no evaluation but makes the
 * TradingMonitor reapply its levels.
 */
#include "Business/accounts/RiskMonitor.h"

#include <cstdio>
#include <cstdlib>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountLink.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/TradingMonitor.h"
#include "Business/marketdata/Quote.h"
#include "Business/orders/ExecutorMessages.h"
#include "net/Service.h"
#include "runtime/ObserverSet.h"
#include "runtime/Schedulable.h"

using nbrt::Message;
using nbrt::attachment;
using nbrt::ObserverSet;
using nbrt::filter_code_t;

using nborders::repeat;
namespace ExecutorMessages = nborders::ExecutorMessages;

using nbrt::Schedulable;

using nbmarketdata::Quote;

namespace nbaccounts {

namespace {

// Margin for comparing doubles, so that rounding noise around a limit does not flip a rule.
constexpr double kRuleTolerance = 1e-8;

// Empty parts are kept: "a,,b" gives three parts, and an empty text gives one empty part. JoinWith
// reverses it exactly.
std::vector<std::string> SplitAt(const std::string& text, char c) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(c, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

std::string JoinWith(const std::vector<std::string>& parts, char c) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out.push_back(c);
    out += parts[i];
  }
  return out;
}

// Reads the leading number and ignores what follows, so "12abc" is 12; a text without a number
// gives 0.
double RuleNumber(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  double v = std::strtod(begin, &end);
  return end == begin ? 0 : v;
}

}  // namespace

// ---- rule texts ---------------------------------------------------------------------------------

int32_t RiskRuleParser::OperatorOf(const std::string& t) {
  // The index in this table is the operator code. RiskOperatorHolds and RiskOperatorText use the
  // same order, so an entry must not move in one of them alone. "><" means between the two values,
  // "<>" outside them.
  static const char* const kSymbols[] = {"<", "<=", "=", ">=", ">", "!=", "><", "<>"};
  for (int32_t i = 0; i < 8; ++i)
    if (t == kSymbols[i]) return i;
  return -1;
}

std::string RiskRuleParser::CheckerName(const std::string& text) {
  std::string checker = text.substr(0, text.find('-'));
  return checker.substr(0, checker.find('.'));
}

// Example: "CMP.R-Src.A,B<=5,10:TradingLevel:7" gives checker option R, source Src with options A
// and B, operator code 1, values 5 and 10, and the action text "TradingLevel:7". Only the first
// dash and the first colon after it split, so a value may be negative and an action may contain
// colons.
RiskRuleParts RiskRuleParser::Parse(const std::string& text) {
  RiskRuleParts parts;
  const size_t dash = text.find('-');
  const std::string checker = text.substr(0, dash);
  const std::string body = dash == std::string::npos ? std::string() : text.substr(dash + 1);
  if (size_t dot = checker.find('.'); dot != std::string::npos)
    parts.checkerOptions = SplitAt(checker.substr(dot + 1), ',');
  const size_t colon = body.find(':');
  const std::string comparison = body.substr(0, colon);

  // Tokens: blanks separate and are dropped; each operator character stands alone.
  std::vector<std::string> tokens;
  std::string current;
  auto flush = [&] {
    if (!current.empty()) tokens.push_back(std::move(current));
    // A moved-from string has no specified content, so it is cleared before it collects the next
    // token.
    current.clear();
  };
  for (char c : comparison) {
    if (c == ' ' || c == '\t') {
      flush();
    } else if (c == '!' || c == ':' || c == '<' || c == '=' || c == '>') {
      flush();
      tokens.push_back(std::string(1, c));
    } else {
      current.push_back(c);
    }
  }
  flush();
  // Joins operator characters that stand next to each other. As blanks are gone by now, "< =" is
  // read like "<=". Both pieces must be one character long and form a known pair, so a one-letter
  // source name is not swallowed.
  std::vector<std::string> merged;
  for (const std::string& t : tokens) {
    if (!merged.empty() && merged.back().size() == 1 && t.size() == 1) {
      const std::string pair = merged.back() + t;
      if (pair == "<=" || pair == ">=" || pair == "!=" || pair == "<>" || pair == "><") {
        merged.back() = pair;
        continue;
      }
    }
    merged.push_back(t);
  }
  // Exactly source, operator and value must remain. A blank inside the value pair breaks this: "5,
  // 10" is two tokens, so the whole rule yields the null parts, checker options included.
  if (merged.size() != 3) {
    RiskRuleParts null;
    null.checkerOptions.clear();
    return null;
  }
  const std::string& source = merged[0];
  const size_t sdot = source.find('.');
  parts.sourceName = source.substr(0, sdot);
  if (sdot != std::string::npos) parts.sourceOptions = SplitAt(source.substr(sdot + 1), ',');
  parts.op = OperatorOf(merged[1]);
  const size_t comma = merged[2].find(',');
  parts.value = RuleNumber(merged[2].substr(0, comma));
  // Only the between and outside operators use the second value; it is 0 when not given.
  parts.secondValue = comma == std::string::npos ? 0 : RuleNumber(merged[2].substr(comma + 1));
  parts.actionText = colon == std::string::npos ? std::string() : body.substr(colon + 1);
  return parts;
}

// Strict operators must clear the limit by more than the tolerance, while inclusive ones accept
// values just beyond it. With v = 5, an x of 4.999999995 is not less than 5 but equal to it. A NaN
// fails each comparison, so no operator holds for it.
bool RiskOperatorHolds(int32_t op, double x, double v, double w) {
  switch (op) {
    case 0: return x < v - kRuleTolerance;
    case 1: return x < v + kRuleTolerance;
    case 2: return v - kRuleTolerance < x && x < v + kRuleTolerance;
    case 3: return x > v - kRuleTolerance;
    case 4: return x > v + kRuleTolerance;
    case 5: return x < v - kRuleTolerance || x > v + kRuleTolerance;
    case 6: return v + kRuleTolerance < x && x < w - kRuleTolerance;
    case 7: return x < v - kRuleTolerance || x > w + kRuleTolerance;
    default: return false;  // an operator of no known form never holds
  }
}

const char* RiskOperatorText(int32_t op) {
  static const char* const kTexts[] = {" Less Than ",  " Less or Equal to ", " Equal to ", " Greater or Equal to ",
                                       " Greater Than ", " Not Equal ",       " Between ",  " Outside "};
  return op >= 0 && op < 8 ? kTexts[op] : "=";
}

// ---- comparison rules ---------------------------------------------------------------------------

ComparisonChecker::ComparisonChecker(const RiskRuleParts& parts, std::shared_ptr<const RiskSource> source,
                                     std::shared_ptr<const RiskAction> action)
    : checkerOptions(parts.checkerOptions),
      source(std::move(source)),
      sourceOptions(RiskSourceOptions::Parse(parts.sourceOptions)),
      op(parts.op),
      value(parts.value),
      secondValue(parts.secondValue),
      action(std::move(action)) {
  // The options steer Fire: R triggers again while the rule keeps holding, S drops the user
  // message, Q drops the event altogether. Other texts set no flag but are still printed by
  // GetText.
  for (const std::string& o : checkerOptions) {
    repeat |= o == "R";
    silent |= o == "S";
    quiet |= o == "Q";
  }
}

std::string ComparisonChecker::ValuesText() const {
  std::string s = TwoDecimalText(value);
  if (op == 6 || op == 7) s += "," + TwoDecimalText(secondValue);
  return s;
}

// Writes the operator in words, such as " Less Than ", not as the symbol that Parse reads. Source
// and action are used without a null check, which MakeRule ensures by always passing both.
std::string ComparisonChecker::GetText() const {
  std::string s = "CMP";
  if (!checkerOptions.empty()) s += "." + JoinWith(checkerOptions, ',');
  s += "-" + source->GetName();
  if (!sourceOptions.texts.empty()) s += "." + JoinWith(sourceOptions.texts, ',');
  return s + RiskOperatorText(op) + ValuesText() + ":" + action->GetText();
}

// 0 means not evaluated yet for this symbol, 1 that the rule held the last time, -1 that it did
// not.
int32_t ComparisonChecker::StateOf(const std::string& key) const {
  auto it = state_.find(key);
  return it == state_.end() ? 0 : it->second;
}

void ComparisonChecker::Evaluate(Account* account, const std::shared_ptr<Position>& position) {
  // Asks first without a position, which suits figures of the whole account, and only then for
  // this position. The state is kept by symbol either way, so a rule on an account figure is
  // tracked separately for each position.
  RiskValue v = source->GetValue(account, nullptr, sourceOptions);
  if (!v.valid) v = source->GetValue(account, position, sourceOptions);
  const std::string key = position ? position->symbol : std::string();
  if (v.valid && RiskOperatorHolds(op, v.value, value, secondValue)) {
    // Fire must run before the state is set, because it reads the previous state to see whether
    // the rule has just begun to hold.
    Fire(v.value, account, position);
    state_[key] = 1;
  } else {
    // An invalid value also counts as not holding, so the rule can fire afresh once it holds
    // again.
    state_[key] = -1;
  }
}

bool ComparisonChecker::Fire(double x, Account* account, const std::shared_ptr<Position>& position) {
  const int32_t s = StateOf(position ? position->symbol : std::string());
  const bool persistent = action->IsPersistent();
  // A plain action triggers only when the rule begins to hold. A persistent one triggers in each
  // evaluation, since its proposal is gone with the previous results and must be made anew to be
  // combined with the others.
  if (!(repeat || persistent || s <= 0)) return false;
  auto [fired, result] = action->Trigger(account, position, sourceOptions);
  // Persistent actions report only at the start of a holding phase, even with R; otherwise each
  // evaluation would repeat the event.
  if (!fired || !result || quiet || !(s <= 0 || !persistent)) return fired;
  std::string event;
  if (position) event = "POS:" + position->symbol + " ";
  event += source->GetName() + "(" + source->GetValueText(account, position, sourceOptions, x) + ")" +
           RiskOperatorText(op) + ValuesText() + " -> " + action->GetText();
  std::string message;
  if (!silent) {
    message = action->GetUserMessage(account, position, sourceOptions);
    if (!message.empty()) message += " (" + source->GetName() + RiskOperatorText(op) + ValuesText() + ")";
  }
  if (position && position->quote && RiskMonitor::QuoteLog()) RiskMonitor::QuoteLog()(*position->quote);
  // The event is only stored here; RunEvaluate logs it if Apply succeeds. When several rules share
  // a result, the last one to report replaces the earlier texts.
  result->hasEvent = true;
  result->eventText = std::move(event);
  result->userMessage = std::move(message);
  return fired;
}

// ---- the monitor --------------------------------------------------------------------------------

std::atomic<bool>& RiskMonitor::WriteAccessWanted() {
  static std::atomic<bool> wanted{false};
  return wanted;
}

// Empty until someone assigns a function, so callers test it before the call. One function serves
// all monitors in the process.
std::function<void(const Quote&)>& RiskMonitor::QuoteLog() {
  static std::function<void(const Quote&)> log;
  return log;
}

RiskMonitor::RiskMonitor(Account* account) : account_(account) {
  MakeTimer();
  evaluateTrigger_ = std::make_unique<Schedulable>([this] {
    RunEvaluate();
    ArmTimer();
  });
  reapplyTrigger_ = std::make_unique<Schedulable>([this] {
    if (account_ && account_->tradingMonitor) account_->tradingMonitor->ReapplyLevels();
  });
  BuildSources();
  BuildActions();
}

// The subscriptions go first, so no notice can schedule work on an object being torn down. The
// timer goes last because the evaluate callback ends in ArmTimer, which uses it.
RiskMonitor::~RiskMonitor() {
  executorSubscription_ = attachment();
  accountSubscription_ = attachment();
  reapplyTrigger_.reset();
  evaluateTrigger_.reset();
  timer_.reset();
}

void RiskMonitor::BuildSources() { sources_ = MakeRiskSources(); }
void RiskMonitor::BuildActions() { actions_ = MakeRiskActions(); }

// With timer_ null ArmTimer does nothing, so the periodic run stays off until Attach makes a new
// timer.
void RiskMonitor::StopTimer() {
  timer_.reset();
  timerArmed_ = false;
}

void RiskMonitor::MakeTimer() {
  timer_ = std::make_unique<Schedulable>([this] {
    // The wait that was armed has just ended, so the flag is cleared first; otherwise the ArmTimer
    // call below would do nothing and the period would stop.
    timerArmed_ = false;
    RunEvaluate();
    ArmTimer();
  });
  // The first period is armed without asking TimerWanted; if there is nothing to do, the timer
  // parks after that run.
  timerArmed_ = timer_->ScheduleAfter(kPeriod);
}

// The periodic evaluation runs while it has something to do: rules to evaluate, or an
// account with its day that may still have to ask for write access. Parked otherwise; any
// notice (the day's end sends one), a rule, an evaluation asked for or the attachment arms
// it again.
bool RiskMonitor::TimerWanted() const {
  return !rules_.empty() || (account_ && account_->initialized && !account_->HasWriteAccess());
}

void RiskMonitor::ArmTimer() {
  // timerArmed_ keeps at most one wait pending, so frequent notices do not push the next run
  // further away.
  if (timer_ && !timerArmed_ && TimerWanted()) timerArmed_ = timer_->ScheduleAfter(kPeriod);
}

void RiskMonitor::Attach() {
  if (!account_) return;
  accountSubscription_ = account_->AttachReturningAttachment(this, {ObserverSet::kAll});
  if (account_->executor) {
    std::vector<filter_code_t> codes{static_cast<filter_code_t>(account_->accountKey)};
    // The short key is added only when it differs, so the same filter code is not registered
    // twice.
    if (account_->accountShortKey != account_->accountKey)
      codes.push_back(static_cast<filter_code_t>(account_->accountShortKey));
    executorSubscription_ = account_->executor->AttachReturningAttachment(this, codes);
  }
  if (!timer_) MakeTimer();
  ScheduleEvaluate();
}

void RiskMonitor::HandleMessage(const Message* message) {
  // Comes before the write-access check on purpose: without access the timer must keep running, as
  // the periodic run is what asks for it.
  if (message) ArmTimer();
  if (!message || !account_ || !account_->HasWriteAccess()) return;
  switch (message->type) {
    case ExecutorMessages::kOrderExecuted:
      ScheduleReapply();
      break;
    case AccountMessages::kAccountChange:
    case AccountMessages::kPositionChange:
      ScheduleEvaluate();
      break;
    default:
      break;
  }
}

void RiskMonitor::ScheduleEvaluate() {
  // Counts requests to evaluate, including direct calls of Evaluate; periodic runs are not
  // counted.
  ++evaluations;
  if (evaluateTrigger_) evaluateTrigger_->Schedule();
}

void RiskMonitor::ScheduleReapply() {
  if (reapplyTrigger_) reapplyTrigger_->Schedule();
}

void RiskMonitor::Evaluate() {
  ++evaluations;
  RunEvaluate();
  ArmTimer();
}

void RiskMonitor::RunEvaluate() {
  Account* a = account_;
  if (!a || !a->initialized) return;
  if (!a->HasWriteAccess()) {
    AccountLink* link = a->link.get();
    // Asks only when no link holds write access, the own link is logged on and no request is out
    // yet, so the periodic run does not repeat the request. Rules are not evaluated without
    // access.
    if (WriteAccessWanted() && a->writeLinkId == 0 && link && link->loggedOn && !link->writeRequested)
      link->RequestWriteAccess();
    return;
  }
  // Positions may be added while the rules run (a rule's trigger never does, but a copy costs
  // little and keeps the walk sound).
  std::vector<std::shared_ptr<Position>> positions;
  positions.reserve(a->positions.size());
  for (const auto& [symbol, p] : a->positions) positions.push_back(p);
  const auto rules = rules_;
  RiskFigureScope figures(a);
  // Rules run once for each position, so an account without positions evaluates none, not even
  // rules on account figures.
  for (const auto& p : positions)
    for (const auto& rule : rules) rule->Evaluate(a, p);
  // All rules have run by now, so the proposals are fully combined before the first setting
  // changes. The results are moved out first, so that anything stored while Apply runs goes into a
  // fresh store and cannot disturb the loop.
  auto results = std::move(results_);
  results_.clear();
  for (const auto& [key, result] : results)
    if (result && result->Apply() && result->hasEvent) LogEvent(result->eventText, result->userMessage);
}

void RiskMonitor::LogEvent(const std::string& event, const std::string& message) {
  if (!account_) return;
  account_->Log("Risk:Event", event);
  if (!message.empty()) account_->Log("Risk:UserMessage", message);
  // The account log gets the event in any case; the registered function comes on top, and its
  // absence is noted in the log.
  if (log_)
    log_(event, message);
  else
    account_->Log("Risk:NoLogFunc", "No logging function registered");
}

std::shared_ptr<RiskChecker> RiskMonitor::MakeRule(const std::string& text) {
  // Only CMP rules are known. Another checker name gives a NullChecker, so the caller still
  // receives an object and not null.
  if (RiskRuleParser::CheckerName(text) != "CMP") return std::make_shared<NullChecker>();
  RiskRuleParts parts = RiskRuleParser::Parse(text);
  auto source = FindSource(parts.sourceName);
  auto action = RiskActionParser::Parse(parts.actionText, actions_, text, account_);
  return std::make_shared<ComparisonChecker>(parts, std::move(source), std::move(action));
}

std::vector<std::string> RiskMonitor::GetRules() const {
  std::vector<std::string> texts;
  for (const auto& r : rules_) texts.push_back(r->GetText());
  return texts;
}

// An unknown name gets a HolderSource that is kept in the list, so a rule always has a source to
// call.
std::shared_ptr<const RiskSource> RiskMonitor::FindSource(const std::string& name) {
  for (const auto& s : sources_)
    if (s->GetName() == name) return s;
  auto holder = std::make_shared<HolderSource>(name);
  sources_.push_back(holder);
  return holder;
}

std::shared_ptr<RiskActionResult> RiskMonitor::FindResult(const std::string& key) const {
  auto it = results_.find(key);
  return it == results_.end() ? nullptr : it->second;
}

// Replaces an earlier result under the same key; TakeOrMakeResult depends on this when the kinds
// differ.
void RiskMonitor::StoreResult(const std::string& key, std::shared_ptr<RiskActionResult> result) {
  results_[key] = std::move(result);
}

}  // namespace nbaccounts
