// Account logs, the order event log, buying-power accessors, account settings, write access
// switching, manual and mock fills, and the account reset.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Business/Application.h"
#include "Business/LogSession.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/TradingMonitor.h"
#include "Business/accounts/UnderlierGroup.h"
#include "Business/accounts/AccountImpl.h"
#include "Business/accounts/AccountIntake.h"
#include "Business/accounts/AccountLink.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/OrderAllocation.h"
#include "Business/orders/Execution.h"
#include "Business/orders/SymData.h"
#include "config/ConfigRecords.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigSettings.h"
#include "net/InternalMessages.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigTest.h"
#include "config/QVConfigTrading.h"
#include "net/Service.h"
#include "platform/core/Clock.h"
#include "runtime/PriceTolerance.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

using nbrt::BuildMessage;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::ObserverSet;

using nborders::BPAmount;
using nborders::BPCount;
using nborders::Execution;
using nborders::IsBuySide;
using nborders::Order;
namespace ExecutorMessages = nborders::ExecutorMessages;

using nbconfig::BPCalcParameters;
using nbconfig::LayoutOf;
using nbconfig::MockAccount;
using nbconfig::QVConfig;
using nbconfig::SettingsOf;
using nbconfig::TestOf;
using nbconfig::TradingOf;
using nbnet::MakeMessage;
using nbnet::MessageOf;

using nbrt::kPriceTolerance;

using namespace ExecutorMessages;

namespace nbaccounts {

namespace {

std::string Num(int64_t n) { return std::to_string(n); }

// Set1(x): components 0 and 2 are x.
BPAmount Set1(double x) {
  // Components 1 and 3 keep their default-constructed values, so assigning a Set1 result over an
  // amount drops whatever those two components held.
  BPAmount a;
  a[0] = a[2] = x;
  return a;
}

}  // namespace

// ---- logs --------------------------------------------------------------------------------

void Account::Log(std::string_view category, std::string_view text) {
  Services().Log(std::string(category) + " " + name, std::string(text));
}

void Account::AppLogLine(const std::string& category, const std::string& text) { nbbusiness::AppLog(category, text); }

QVConfig* UserConfigOf(const Account* account) { return account ? account->UserConfig() : nullptr; }

// Lets callers log without testing the pointer first: a null account sends the line to the
// application log instead.
void AccountLogLine(const Account* account, const std::string& category, const std::string& text) {
  if (account)
    account->LogLine(category, text);
  else
    Account::AppLogLine(category, text);
}

void Account::LogToFile(const std::string& category, const std::string& text) {
  // An attached log file takes the line alone and gets the bare category. The account name is
  // appended only on the fallback to the shared debug log, where lines of several accounts could
  // mix.
  if (logFile) {
    logFile->OnLogMessage(category, text);
    return;
  }
  Services().DebugLog(category + " " + name, text);
}

// Keeps configSequence as a high-water mark shared by all the LogEvent overloads. With the mark at
// 7, a 9 moves it to 9 without a line, so gaps are not reported. A following 8 or a second 9 is
// logged as "8 <= 9" or "9 <= 9" and leaves the mark alone. Zero counts as no sequence number.
void Account::OutOfSequence(int32_t s, const std::string& event, const std::string& fields) {
  if (!Environment().sequenceCheck || s == 0) return;
  if (s > configSequence) {
    configSequence = s;
    return;
  }
  Log("OUTOFSEQUENCE", event + Num(s) + " <= " + Num(configSequence) + fields);
}

void Account::LogEvent(const MsgReqCreateOrder& m) {
  OutOfSequence(m.typeNumber, "OrderCreateRequest ",
                " " + m.account + " " + Num(m.linkId) + " " + m.symbol + " " + PriceText(m.price) + " " +
                    Num(m.shares) + " " + m.market + " " + std::string(1, m.side) + " " + Num(m.referenceId));
}

void Account::LogEvent(const MsgReqCancelOrder& m) {
  OutOfSequence(m.auxNumber, "OrderCancelRequest ",
                " " + m.account + " " + Num(m.linkId) + " " + m.text1 + " " + m.text2 + " " + Num(m.orderKey));
}

void Account::LogEvent(const MsgRspOrderReceived& m) {
  // Historical reports return before the check, so they neither move the sequence mark nor produce
  // a line.
  if (m.historical) return;
  OutOfSequence(m.sequenceNo, "OrderReceived ",
                " " + m.account + " " + Num(m.linkId) + " " + m.Symbol() + " " + PriceText(m.price) + " " +
                    Num(m.shares) + " " + m.market + " " + std::string(1, m.side) + " " + Num(m.referenceId));
}

void Account::LogEvent(const MsgRspOrderPending& m) {
  OutOfSequence(m.linkNumber, "OrderPending ", " " + m.Symbol() + " " + Num(m.orderKey));
}

void Account::LogEvent(const MsgRspCancel& m) {
  OutOfSequence(m.linkNumber, "OrderCancel ", " " + m.account + " " + m.text + " " + Num(m.orderKey));
}

void Account::LogEvent(const MsgRspCancelRejection& m) {
  OutOfSequence(m.sequence, "OrderCancelRejection ", " " + m.account + " " + m.symbol + " " + Num(m.orderKey));
}

void Account::LogEvent(const MsgRspRejection& m) {
  OutOfSequence(m.linkNumber, "OrderRejection ",
                " " + m.account + " " + Num(m.linkId) + " " + m.symbol + " " + Num(m.shares) + " " + Num(m.referenceId));
}

void Account::LogEvent(const MsgRspKill& m) {
  OutOfSequence(m.linkNumber, "OrderKill ",
                " " + m.account + " " + m.symbol + " " + Num(m.shares) + " " + Num(m.orderKey));
}

void Account::LogEvent(const MsgRspOrderExecuted& m) {
  // Executions of origin 'C' stay out of the sequence check altogether and cannot advance the
  // mark.
  if (m.origin == 'C') return;
  OutOfSequence(m.linkNumber, "OrderExecuted ",
                " " + m.account + " " + m.Symbol() + " " + PriceText(m.price) + " " + Num(m.shares) + " " + m.market +
                    " " + std::string(1, m.side) + " " + Num(m.orderKey));
}

// ---- buying power ------------------------------------------------------------------------

BPAmount Account::GetBuyingPower() const {
  // Works on a copy, so the adjustments below never reach baseBP. They stack in order: the night
  // amount first, then closed losses, then the unrealized figure, each starting from the component
  // 0 left by the step before.
  BPAmount bp = baseBP;
  if (Services().NightTradingAllowed()) {
    bp[0] += GetNightTradingBP();
    // Component 2 is component 0 less component 3, so it has to be derived again once component 0
    // has changed.
    bp[2] = bp[0] - bp[3];
  }
  QVConfig* current = UserConfig();
  if (current && TradingOf(current)->BPClosedLoss.value) {
    // The min with zero lets a closed loss lower buying power but keeps a closed profit from
    // raising it. With 100000, a closed sum of -500 and leverage 4 the result is 98000; with +500
    // it stays 100000.
    double x = bp[0] + std::min(0.0, figures.lotClosedSum[0]) * leverage;
    bp = Set1(x);
  }
  if (current && TradingOf(current)->BPUnrealizedLoss.value) {
    // The sign is the reverse of the closed sum: a positive unrealizedBPMod reduces buying power,
    // and there is no clamp, so a negative one would raise it.
    double x = bp[0] - impl->unrealizedBPMod * leverage;
    bp = Set1(x);
  }
  return bp;
}

BPAmount Account::GetBPInUse() const {
  const BPModel& model = *impl->bpModel;
  return Set1(model.InUseFigure());
}

BPAmount Account::GetBaseBP() const {
  // Gives zero instead of failing while the implementation or its model does not exist yet.
  if (!impl || !impl->bpModel) return Set1(0);
  const BPModel& model = *impl->bpModel;
  const double leverage = model.Parameters() ? model.Parameters()->leverage : 1.0;
  // Only the growth of night maintenance since its start value is charged; a drop counts as zero.
  // With 30000 in use, a start of 20000, leverage 2 and a requirement of 5000 the result is 10000
  // * 2 + 5000 = 25000.
  return Set1(std::max(model.NightMaintenanceInUse() - model.NightMaintenanceStart(), 0.0) * leverage +
              model.Requirement());
}

std::string Account::GetAccountNumber() const {
  QVConfig* current = UserConfig();
  return current ? TradingOf(current)->AccountNumber.value : std::string();
}

double Account::GetNightTradingBP() const {
  // With session times present, a second time at or after the first gives no night amount. The
  // figure is computed when the second lies before the first, or when there are no session times
  // at all.
  if (const auto times = Services().SessionTimes(); times && times->second >= times->first) return 0;
  const double* f = impl->overnightFigures;
  // The six figures are used as three differences, the second and third taken off the first. For
  // 10, 4, 3, 1, 2, 1 that is 6 - 2 - 1 = 3; with no night adjustment and leverage 4 the result is
  // 12.
  return ((f[0] - f[1]) - (f[2] - f[3]) - (f[4] - f[5]) + figures.nightAdjustment) * leverage;
}

double Account::GetNightBP() const {
  QVConfig* current = UserConfig();
  if (!current) return 0;
  // Starts from the configured overnight amount, not from baseBP, and applies the same two loss
  // switches as GetBuyingPower, but scaled by overnightLeverage.
  double bp = TradingOf(current)->OvernightBP.value;
  if (TradingOf(current)->BPClosedLoss.value) bp += std::min(0.0, figures.lotClosedSum[0]) * overnightLeverage;
  if (TradingOf(current)->BPUnrealizedLoss.value) bp -= impl->unrealizedBPMod * overnightLeverage;
  return bp;
}

// Only schedules the summary job after the fixed delay; nothing is recalculated before this
// returns.
void Account::RequestBPUpdate() { impl->summaryJob.ScheduleAfter(AccountImpl::kJobDelay); }

namespace {
// a exceeds b: component 0 or 1 above the tolerance and above b's by more than it.
bool Exceeds(const BPAmount& a, const BPAmount& b) {
  // Components 2 and 3 take no part. The first test of each pair keeps a figure that is
  // practically zero from exceeding even a negative limit.
  return (a[0] > kPriceTolerance && a[0] > b[0] + kPriceTolerance) ||
         (a[1] > kPriceTolerance && a[1] > b[1] + kPriceTolerance);
}
}  // namespace

// Dry run of a batch of orders: each is added to a fork of the buying-power model and the
// resulting use is compared with GetBuyingPower. Returns true when the batch fits. Projected
// receives the total use afterwards and needed the net change, and both are filled on refusal too.
// Nothing is placed.
bool Account::CanPlaceOrders(const std::vector<std::shared_ptr<OrderDesc>>& descs, BPAmount& projected,
                             BPAmount& needed) {
  // The fork takes the trial orders so that the live model stays unchanged, and it accumulates
  // them: each order is measured on top of the ones before it, which makes the order of the list
  // matter.
  std::shared_ptr<BPModel> fork = impl->bpModel->Fork();
  auto figure = [](const BPModel& m) { return m.InUseFigure(); };
  static const std::string kNoSymbol;
  std::string text;
  text.reserve(320);
  BPAmount totalNeeded;
  // Trial orders get the ids -1, -2, -3 and so on, so no two of them share an id in the fork.
  int32_t prospective = -1;
  for (const std::shared_ptr<OrderDesc>& entry : descs) {
    if (!entry) continue;
    const OrderDesc& d = *entry;
    const std::string& symbol = d.symData ? d.symData->symbol : kNoSymbol;
    text += "Symbol:";
    text += symbol;
    // The inside quote the position holds, else none (bid 0, ask unbounded).
    double bid = 0, ask = 999999999.0;
    if (auto it = positions.find(symbol); it != positions.end()) {
      const Position& p = *it->second;
      // Each side of the quote is taken on its own: a position with a bid but no ask still uses
      // the unbounded ask.
      if (p.bid > 0) bid = p.bid;
      if (p.ask > 0) ask = p.ask;
      if (p.shares) (text += " Position:") += Num(p.shares);
      if (p.pendingBuyShares) (text += " PendingBuy:") += Num(p.pendingBuyShares);
      if (p.pendingSellShares) (text += " PendingSell:") += Num(p.pendingSellShares);
    }
    bool buy = IsBuySide(d.side);
    text += buy ? " Buy:" : " Sell:";
    text += Num(std::abs(d.shares));
    text += '@';
    text += PriceText(d.price);
    text += '\n';
    double before = figure(*fork);
    fork->AddOrder(buy, std::abs(d.shares), prospective--, d.symData, bid, ask, d.price);
    double after = figure(*fork);
    // An order that lowers the use counts as zero, not as a credit. If use goes from 1000 to 1500
    // and then to 1200, the amounts are 500 and 0, so the total needed is 500 although the
    // projected use is only 1200.
    double amount = after > before + kPriceTolerance ? after - before : 0;
    // The total needed is the sum of the amounts each order needs.
    BPAmount one = Set1(amount);
    for (int i = 0; i < 4; ++i) totalNeeded[i] += one[i];
    text += " neededthisdesc:";
    one.AppendText(text);
  }
  projected = Set1(figure(*fork));
  // This is the net change against the live model. It can be negative and can differ from
  // totalNeeded, which sums increases only.
  needed = Set1(projected[0] - figure(*impl->bpModel));
  BPAmount toCheck = GetBuyingPower();
  // A projected use of zero cannot exceed any limit in component 0, so these zeros only affect the
  // limit shown in the log line.
  if (projected[0] == 0) toCheck[0] = toCheck[2] = toCheck[3] = 0;
  toCheck[1] = 0;
  // Both conditions must hold. A batch that needs no additional buying power passes even when the
  // account is already over its limit, so positions can still be reduced: with a limit of 10000, a
  // projected 12000 and a total needed of 0 it is approved.
  bool exceeding = Exceeds(totalNeeded, BPAmount()) && Exceeds(projected, toCheck);
  text += "BP:";
  // Logs the base amount as well as the limit really compared, which may differ from it by the
  // night and loss adjustments.
  baseBP.AppendText(text);
  text += " ClosedPL:";
  figures.lotClosedSum.AppendText(text);
  text += " BP (to check):";
  toCheck.AppendText(text);
  text += " BPInUse:";
  GetBPInUse().AppendText(text);
  text += " BPNeeded:";
  totalNeeded.AppendText(text);
  text += " ProjectedBP:";
  projected.AppendText(text);
  text += exceeding ? " Exceding!" : " Approved";
  Log("CanPlaceOrders", text);
  return !exceeding;
}

std::shared_ptr<Order> Account::FindOrderByKey(int32_t key) const {
  // Zero stands for no key, so it gives null without a lookup.
  if (key == 0) return nullptr;
  auto it = ordersByKey.find(key);
  return it == ordersByKey.end() ? nullptr : it->second;
}

std::shared_ptr<Order> Account::FindOrderById(int32_t id) const {
  if (id == 0) return nullptr;
  auto it = ordersById.find(id);
  return it == ordersById.end() ? nullptr : it->second;
}

BPCount Account::GetOrderCounts() const {
  QVConfig* current = UserConfig();
  // Without a user configuration the account counts as not being in test mode and slot 3 is
  // returned.
  bool testMode = current && TestOf(current)->TestMode.value;
  return testMode ? orderCounters[0] : orderCounters[3];
}

// ---- settings ----------------------------------------------------------------------------

void Account::SetTradingType() {
  QVConfig* current = UserConfig();
  // Without a user configuration the account falls back to code 3, the day trading margin row.
  int32_t code = 3;
  if (current) code = TradingOf(current)->EffectiveTradingType();
  struct Type {
    const char* name;
    double leverage, overnight;
    bool shortAllowed, marginAllowed;
  };
  // The code is the index into this table, so the order of the rows is part of the configuration's
  // meaning; new types belong at the end, with the range check below widened to match.
  static const Type kTypes[] = {{"IRA", 1.0, 1.0, false, false},
                                {"Cash", 1.0, 1.0, false, false},
                                {"Margin", 2.0, 2.0, true, true},
                                {"Day Trading Margin", 4.0, 2.0, true, true},
                                {"Margin IRA", 1.0, 1.0, false, true}};
  if (code < 0 || code > 4) {
    // The links are logged off only on the change from enabled to disabled, so repeated calls with
    // a bad code do not log them off again. The type name, leverages and permissions keep their
    // earlier values, and the code below goes on with those.
    bool was = executionsEnabled;
    executionsEnabled = false;
    if (was) impl->LogoffLinks("Bad Account Trading Type");
  } else {
    const Type& t = kTypes[code];
    tradingTypeName = t.name;
    leverage = t.leverage;
    overnightLeverage = t.overnight;
    shortAllowed = t.shortAllowed;
    marginAllowed = t.marginAllowed;
  }
  // Starts from a copy of the current parameters and lets the configuration build on it. The
  // fields set by the trading type come last, so they win over configured values.
  BPCalcParameters p = *impl->CalcParameters();
  if (current) p = TradingOf(current)->BuildCalcParameters(p);
  p.leverage = leverage;
  p.marginAccount = marginAllowed;
  p.marginTrading = shortAllowed;
  // Without leverage a position must be fully funded, so all four margin rates become 100 percent.
  // Types with leverage above 1 keep the rates they already have.
  if (leverage <= 1) p.maintLongMargin = p.maintShortMargin = p.initialLongMargin = p.initialShortMargin = 1.0;
  impl->SetCalcParameters(std::make_shared<const BPCalcParameters>(p));
  Log("AccountTradingType:", tradingTypeName);
}

void Account::SetPLMethod() {
  QVConfig* current = UserConfig();
  // Falls back to method 0 when there is no configuration or no layout section. A value other than
  // 0 or 1 is kept and logged with an empty name.
  plMethod = current && LayoutOf(current) ? LayoutOf(current)->PLAlg.value : 0;
  Log("PLAlg:", plMethod == 0 ? "Traditional" : plMethod == 1 ? "Average" : "");
}

void Account::SetBPMultiplier(const BPAmount& m) {
  bpMultiplier = m;
  // The parameters are replaced by a changed copy, so the current set is not modified in place.
  auto params = std::make_shared<BPCalcParameters>(*impl->CalcParameters());
  params->floatingMultiple = m[0];
  impl->SetCalcParameters(std::move(params));
  // Scales the amounts last stored from the executor, not baseBP, so repeated calls do not
  // compound: 10000 with a multiplier of 2 gives 20000 however often it is applied.
  const BPAmount& base = impl->executorBP;
  baseBP[0] = base[0] * m[0];
  baseBP[1] = base[1] * m[1];
  baseBP[3] = base[3] * m[3];
  // Component 2 is derived from the scaled 0 and 3, so it must come after both; m[2] is not used.
  baseBP[2] = baseBP[0] - baseBP[3];
  baseBP.valid = base.valid;
  // Observers are told only after baseBP is complete, since a handler may read the account back.
  NotifyObservers(AccountMessages::MsgAccountChange::Make(nullptr));
  if (auto p = AccountMessages::MsgBPChange::Make()) {
    auto* change = const_cast<AccountMessages::MsgBPChange*>(MessageIn<AccountMessages::MsgBPChange>(p));
    change->amounts[0] = baseBP;
    change->amounts[1] = impl->executorBP;
    change->amounts[2] = bpFigures[0];
    change->amounts[3] = bpFigures[1];
    change->amounts[4] = bpMultiplier;
    // Runs after baseBP was updated, so the message carries the adjusted buying power next to the
    // raw amounts.
    change->buyingPower = GetBuyingPower();
    NotifyObservers(std::move(p));
  }
}

// Moves write access to the given link, taking it from the old holder before the new one gets it.
// At most one link is held in writeLink, and writeLinkId names it.
void Account::SwitchWriteAccess(int32_t linkId) {
  if (!Environment().multiLink) return;
  AccountLink* oldLink = nullptr;
  // A writeLinkId of zero means no link had write access, so the lookup result is ignored.
  if (auto it = linksById.find(writeLinkId); writeLinkId != 0 && it != linksById.end()) oldLink = it->second.get();
  AccountLink* newLink = nullptr;
  if (auto it = linksById.find(linkId); it != linksById.end()) newLink = it->second.get();
  // Also covers the case where neither id finds a link: both are null, and writeLinkId keeps its
  // old value.
  if (oldLink == newLink) return;
  writeLinkId = linkId;
  // Cleared before the old link aborts its pending work, so no link is recorded as the writer
  // during that step.
  writeLink = nullptr;
  if (oldLink) {
    oldLink->writeAccess = 0;
    oldLink->AbortPending("Different device has write access");
  }
  // The requested link is not present. writeLinkId still records the request, but writeLink stays
  // null and the replace quantities of the open orders are zeroed.
  if (!newLink) {
    for (auto& [key, order] : activeOrders) order->SetSSMReplaceQuantity(0, 0, order->cancelType);
    return;
  }
  writeLink = newLink;
  newLink->writeAccess = 2;
  // Taken only when no link had access before. A handover from one link to another skips this
  // catch-up work.
  if (!oldLink) {
    if (!impl->shortSaleQueuesRefreshed) {
      // The flag is set before the loop, so later grants do not refresh the queues again while it
      // stays set.
      impl->shortSaleQueuesRefreshed = true;
      for (auto& [symbol, position] : positions) RefreshShortSaleQueues(position);
    }
    // The rules first, then the levels re-applied to the open orders.
    if (riskMonitor) riskMonitor->Evaluate();
    if (tradingMonitor) tradingMonitor->ReapplyLevels();
    impl->CheckBPInUse();
    impl->ArmRepeatCancel();
  }
  // Comes last, when the access level, the writer and any catch-up work are all in place.
  newLink->OnWriteAccessGranted();
}

void Account::ManualFill(int32_t a, int32_t b, int32_t c) {
  QVConfig* current = UserConfig();
  // Works only in test mode with the manual executor switched on; the next check also requires
  // that the connected executor really is that one. Otherwise the call does nothing.
  if (!current || !TestOf(current)->TestMode.value || !TestOf(current)->ManualExecutor.value) return;
  if (!executor || executor->GetHost() != "manualexecutor") return;
  auto p = MakeMessage<MsgReqManualFill>(name);
  if (!p) return;
  auto* m = const_cast<MsgReqManualFill*>(static_cast<const MsgReqManualFill*>(MessageOf(p)));
  // The arguments are, in order, the order's reference id, the number of shares and the leg
  // number.
  m->referenceId = a;
  m->shares = b;
  m->legNumber = c;
  PostToExecutor(std::move(p));
}

void Account::ManualCancel(int32_t a) {
  QVConfig* current = UserConfig();
  // Needs one switch more than ManualFill: ManualCancel must be on as well.
  if (!current || !TestOf(current)->TestMode.value || !TestOf(current)->ManualExecutor.value ||
      !TestOf(current)->ManualCancel.value)
    return;
  if (!executor || executor->GetHost() != "manualexecutor") return;
  auto p = MakeMessage<MsgReqManualCancel>(name);
  if (!p) return;
  const_cast<MsgReqManualCancel*>(static_cast<const MsgReqManualCancel*>(MessageOf(p)))->orderKey = a;
  PostToExecutor(std::move(p));
}

void Account::AddMockFill(const std::string& symbol, double price, bool buy, int32_t shares) {
  QVConfig* current = UserConfig();
  if (!current || !TestOf(current)->TestMode.value) return;
  // Builds an execution report like one from an executor, stamped with the current UTC time, so a
  // mock fill takes the path through the account's message slot.
  auto p = MakeMessage<MsgRspOrderExecuted>(symbol, "NONE", "MOCK", std::string(), name, plat::UtcNowTicks(), price, 0,
                                           0, 0, shares, 0, buy ? 'B' : 'S');
  if (!p) return;
  NimbrelTrader::N_Buffer* item = p.release();
  // release() gives up ownership of the buffer. If the queue refuses the item, nobody else will
  // free it, so it is released here.
  if (!PostCallItem(Slot(), item)) item->Release();
}

void Account::PostPositionUpdate(const std::string& symbol, double price, int32_t shares, bool flag) {
  if (kind != 2) return;
  // The entry is recorded at once while its application is posted for later. A save in between
  // still finds it here, because the symbol may not have an open position yet.
  impl->mockEntries.emplace_back(symbol, price, shares);
  Post([this, symbol, price, shares] {
    ApplyMockPosition(symbol, price, shares);
  });
}

void Account::SaveMockPositions() {
  if (kind != 2) return;
  QVConfig* current = UserConfig();
  if (!current) return;
  MockAccount record;
  record.id = name;
  record.name = secondaryName;
  // An applied mock position lives on in its open lots below: storing its entry as well
  // would double it at every save.
  for (const auto& [symbol, price, shares] : impl->mockEntries)
    if (!openPositions.count(symbol)) record.entries.push_back({symbol, price, shares});
  // Each open lot becomes an entry of its own, so lots at different prices are kept apart.
  // Direction is stored in the sign: a sell-side lot of 100 shares is written as -100.
  for (const auto& [symbol, position] : openPositions)
    for (const Execution& lot : position->lots.lots)
      record.entries.push_back({symbol, lot.GetAltPrice(), IsBuySide(lot.side) ? lot.shares : -std::abs(lot.shares)});
  auto& mocks = SettingsOf(current)->MockAccounts;
  // Only a mock account already present in the settings is updated; saving never creates one. An
  // empty record removes the account instead of storing it without entries.
  if (!mocks.Find(name)) return;
  if (record.entries.empty())
    mocks.Remove(name);
  else
    mocks.Put(name, record);
}

void Account::Reset() {
  // The timer is stopped first, before the state that the monitor watches is taken down.
  if (riskMonitor) riskMonitor->StopTimer();
  configAttachment_ = attachment();
  OnExecutorIpChange(nullptr);
  for (auto& [symbol, position] : positions) {
    // Announced while the observers are still attached and the position still has its owner; both
    // are gone later in this method.
    NotifyObservers(NBPtr::buffer_ptr::Adopt(BuildMessage<AccountMessages::MsgPositionDeleted>(position)));
    position->DetachMarketData();
    // Symbols starting with a dot are left out of this call. An empty symbol does go through, and
    // testing for it first avoids looking at its first character.
    if (symbol.empty() || symbol[0] != '.') SubscribeQuotes(QuoteFeed::kL1Static, symbol, position.get(), false);
    position->owner = nullptr;  // a position held elsewhere no longer reaches this account
  }
  for (auto& [key, group] : underlierGroups)
    if (group) group->account = nullptr;  // nor does a group's pending recalculation
  // The back pointers were cleared above because positions and groups are shared and may outlive
  // these maps.
  positions.clear();
  openPositions.clear();
  longPositions.clear();
  shortPositions.clear();
  openCounts = longCounts = shortCounts = BPCount();
  underlierGroups.clear();
  activeOrders.clear();
  ordersByKey.clear();
  ordersById.clear();
  ordersByOrderId.clear();
  intake_->ForgetPostedOrders();
  timedOrders.clear();
  executions.clear();
  overnightExecutions.clear();
  for (BPCount& c : orderCounters) c = BPCount();
  // The profit and loss method is a setting, not a running figure, so it is carried over the
  // replacement of the figures.
  int32_t method = plMethod;
  figures = AccountFigures();
  plMethod = method;
  baseBP = BPAmount();
  for (BPAmount& f : bpFigures) f = BPAmount();
  bpMultiplier = BPAmount();
  // The neutral multiplier is 1, not 0: SetBPMultiplier multiplies the executor's amounts by these
  // factors.
  for (int i = 0; i < 4; ++i) bpMultiplier[i] = 1.0;
  if (impl) impl->Reset();
  // Must stay at the end, otherwise the deletion notices sent above would reach nobody.
  set_ = ObserverSet::Create(Observer::Queue());  // every observer of the account goes
}

}  // namespace nbaccounts
