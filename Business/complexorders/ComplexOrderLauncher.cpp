/*
 * Gathers quotes and option details for the legs of a multi-leg order and starts the order check
 * once everything has arrived. The caller sets the parent terms, which request the underlier's
 * data, then adds legs, then sends. Legs lacking data sit in a pending set until their messages
 * complete them; a send made earlier waits, held alive by a registry, for at most the timeout. Bad
 * legs, data errors, timeouts and a failed replacement all end in one final state, which answers
 * the ready callbacks with false when a bad leg is recorded and drops the registry's reference.
 */
#include "Business/complexorders/ComplexOrderLauncher.h"

#include <cstdio>
#include <ctime>
#include <map>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountLink.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/SymDataRequest.h"
#include "Business/complexorders/OrderCheckHelpers.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/secmaster/MarketData.h"
#include "Business/secmaster/OptionSymbol.h"
#include "config/QVConfig.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTrading.h"
#include "net/InternalMessages.h"
#include "net/Service.h"
#include "platform/core/Clock.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;

using nbaccounts::Account;
using nbaccounts::AccountLink;
using nbaccounts::SymDataRequest;
using nborders::IsBuySide;
using nborders::OptionInfo;
using nborders::Order;
using nborders::SymData;
using nborders::tif;
namespace AccountMessages = nbaccounts::AccountMessages;

using nbconfig::QVConfig;
using nbconfig::QVConfigTrading;
namespace QuoteMessages = nbquotes::QuoteMessages;
namespace MarketData = nbsecmaster::MarketData;
using nbsecmaster::OptionDescription;

namespace nbcomplexorders {

namespace {

using LauncherRegistry = std::map<const ComplexOrderLauncher*, std::shared_ptr<ComplexOrderLauncher>>;
// Holds a shared reference to each launcher between a successful start of Send and the erase
// posted by Finalize, so a caller may drop its own pointer while data is still on its way.
LauncherRegistry& Registry() {
  static LauncherRegistry registry;
  return registry;
}

constexpr double kNoPrice = 999999999.0;

// " hh:mm:ss.mmm" of the current time in the local zone.
std::string TimeOfDayText() {
  // Milliseconds come from the same tick value as the seconds: 12,340,000 ticks / 10,000 = 1234,
  // and modulo 1000 leaves 234.
  const int64_t ticks = plat::UtcNowTicks();
  const std::time_t seconds = static_cast<std::time_t>(ticks / plat::kTicksPerSecond);
  std::tm local{};
  localtime_r(&seconds, &local);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, " %02d:%02d:%02d.%03d", local.tm_hour, local.tm_min, local.tm_sec,
                static_cast<int>(ticks / 10000 % 1000));
  return buffer;
}

std::string BidAskPart(const char* name, double bid, double ask) {
  std::string out = std::string(", ") + name + ": ";
  // The ask alone decides whether the pair is shown, so a zero bid beside a valid ask still prints
  // as a number.
  if (!IsValidLegPrice(ask)) return out + "uninit";
  return out + Price4(bid) + " x " + Price4(ask);
}

}  // namespace

ComplexOrderHooks& ComplexOrderHooks::Instance() {
  static ComplexOrderHooks hooks;
  return hooks;
}

// A null configuration yields the struct's defaults. The values are copied, so a later
// configuration change shows only in settings read afresh.
ComplexOrderSettings ComplexOrderSettings::Of(QVConfig* c) {
  ComplexOrderSettings s;
  if (!c) return s;
  const QVConfigTrading& t = c->Trading();
  s.confirmLegData = t.ConfirmLegData.value;
  s.orderReplaceConfirm = t.OrderReplaceConfirm.value;
  s.orderConfirm = t.OrderConfirm.value;
  s.chainConfirm = t.ChainConfirm.value;
  s.optionsConfirm = t.OptionsConfirm.value;
  s.sellToOpenConfirm = t.SellToOpenConfirm.value;
  s.warnPriceOpt = t.WarnPriceOpt.value;
  s.actionPriceOpt = static_cast<int32_t>(t.ActionPriceOpt.value);
  s.warnSpreadOpt = t.WarnSpreadOpt.value;
  s.actionSpreadOpt = static_cast<int32_t>(t.ActionSpreadOpt.value);
  s.shortSaleManagement = c->Rights().UserRightsShortSaleManagement.value;
  return s;
}

bool IsOptionSymbol(const std::string& symbol) { return !symbol.empty() && symbol[0] == '!'; }
bool IsIndexSymbol(const std::string& symbol) { return !symbol.empty() && symbol[0] == '.'; }
// Both bounds are exclusive: 0 and the 999999999 marker are refused, and so is NaN, because its
// comparisons are false.
bool IsValidLegPrice(double price) { return price > 0 && price < kNoPrice; }

// ---- legs -------------------------------------------------------------------------------------

ComplexOrderLeg::ComplexOrderLeg(nbmarketdata::MarketDataHost& host, const std::string& symbol, char s, int32_t r,
                                 int32_t c)
    : marketData(std::make_shared<MarketData::Data>(host, symbol)), side(s), ratio(r), closing(c) {}

std::string ComplexOrderLeg::Symbol() const { return marketData ? marketData->GetSymbol() : std::string(); }

// The pointer belongs to the leg's market data object and must not be kept beyond it. Null means
// either a leg that is not an option or an option whose details have not arrived.
const OptionInfo* ComplexOrderLeg::Option() const {
  return marketData ? marketData->impl->optionInfo.get() : nullptr;
}

// A stock leg needs level 1 only. An option also needs its trade data and its details, which come
// in separate messages, so a first reply often leaves it unready.
bool ComplexOrderLeg::IsReady() const {
  if (!marketData || !marketData->impl->hasLevel1) return false;
  if (!IsOptionSymbol(Symbol())) return true;
  return marketData->impl->hasTrades && Option() != nullptr;
}

// Falls back from the live ask to the static ask and then to the last trade, which may itself be
// 0. With ask 0 and static ask 2.10 the result is 2.10.
double ComplexOrderLeg::AskPrice() const {
  if (!marketData) return 0;
  const auto& d = *marketData->impl;
  if (IsValidLegPrice(d.ask)) return d.ask;
  if (IsValidLegPrice(d.staticAsk)) return d.staticAsk;
  return d.last;
}

double ComplexOrderLeg::BidPrice() const {
  if (!marketData) return 0;
  const auto& d = *marketData->impl;
  // The ask is tested here too, so bid and ask come from the same quote and a real zero bid
  // survives: bid 0 with ask 0.05 returns 0, not the static bid.
  if (IsValidLegPrice(d.ask)) return d.bid;
  if (IsValidLegPrice(d.staticAsk)) return d.staticBid;
  return d.last;
}

double ComplexOrderLeg::LastPrice() const { return marketData ? marketData->impl->last : 0; }

// Turns a quoted price into money per unit: a stock at 50 counts as 50, an option at 2.00 with
// multiplier 100 as 200. An option whose details are still missing counts with 1.
double ComplexOrderLeg::PremiumMultiple() const {
  const OptionInfo* o = Option();
  if (!o) return 1.0;
  return o->root ? o->root->premiumMultiplier : 100.0;
}

std::string ComplexOrderLeg::DisplaySymbol(const nborders::SecurityMasterLink* master) const {
  const OptionInfo* o = Option();
  return o ? OptionDescription(*o, master) : Symbol();
}

std::string ComplexOrderLeg::Text(bool legData, const nborders::SecurityMasterLink* master) const {
  if (ratio == 0) return "nullleg";
  std::string out = IsBuySide(static_cast<char>(side)) ? "Buy " : "Sell ";
  out += std::to_string(ratio) + " " + DisplaySymbol(master);
  if (legData && marketData) {
    const auto& d = *marketData->impl;
    out += BidAskPart("L2", d.bookBestBid, d.bookBestAsk);
    out += BidAskPart("L1", d.bid, d.ask);
    out += BidAskPart("PrevL1", d.staticBid, d.staticAsk);
  }
  return out;
}

// ---- the launcher -----------------------------------------------------------------------------

ComplexOrderLauncher::ComplexOrderLauncher(int32_t k, std::string u, Account* a, std::shared_ptr<Order> replaced)
    : kind(k), underlier(std::move(u)), account(a), replacedOrder(std::move(replaced)) {}

ComplexOrderLauncher::~ComplexOrderLauncher() {
  *alive_ = false;
  // Market data objects are shared and can outlive the launcher, while Attach was given a raw
  // pointer to it; detaching keeps them from calling a destroyed observer.
  for (const ComplexOrderLeg& leg : legs)
    if (leg.marketData) leg.marketData->Detach(this);
}

std::string ComplexOrderLauncher::GetName() const {
  return "ComplexOrderLauncher " + std::to_string(reinterpret_cast<uintptr_t>(this));
}

// The launcher must be owned by a shared_ptr, otherwise shared_from_this throws.
std::shared_ptr<AccountEngine::OrderSource> ComplexOrderLauncher::Lock() { return shared_from_this(); }

size_t ComplexOrderLauncher::RegistrySize() { return Registry().size(); }
bool ComplexOrderLauncher::IsRegistered(const ComplexOrderLauncher* launcher) {
  return Registry().count(launcher) != 0;
}

void ComplexOrderLauncher::PostToUI(std::function<void()> fn, int64_t delay) {
  if (account) {
    account->PostDelayed(std::move(fn), delay);
  } else {
    Post(std::move(fn), delay);
  }
}

void ComplexOrderLauncher::SetParentTerms(char s, int32_t q, double p, const std::string& r, int32_t tif,
                                          const std::string& t, double p2, bool market) {
  side = s;
  quantity = q;
  price = p;
  route = r;
  timeInForce = tif;
  type = t;
  price2 = p2;
  isMarket = market;
  // Calling again changes the terms but does not request the underlier a second time.
  if (symDataRequest) return;
  // The launcher owns the request and the request holds this callback, so a shared pointer in the
  // capture would form a cycle and neither would be freed.
  std::weak_ptr<ComplexOrderLauncher> weak = weak_from_this();
  symDataRequest = SymDataRequest::Make(underlier, [weak](const std::shared_ptr<const SymData>& data) {
    if (auto self = weak.lock()) self->OnUnderlierData(data);
  });
  if (symDataRequest) symDataRequest->Start();
}

void ComplexOrderLauncher::OnUnderlierData(const std::shared_ptr<const SymData>& data) {
  if (state == Done) return;
  if (!data || !data->valid) {
    ReportError("Underlier Data Error, " + underlier);
    Finalize();
    return;
  }
  underlierData = data;
  // The underlier came before the last leg; OnLegData will go on from here when that leg is
  // complete.
  if (!pending.empty()) return;
  // Before Send the state is not Waiting, so the data is only stored and Send finds it there.
  if (state == Waiting) SendCheck();
  NotifyReady();
}

// The leg's object holds its option details without level 1 although its data was asked for
// (or failed): its quote is not coming. A new object knows a listed option's details from the
// table before anything is asked and waits like any other.
bool DetailsWithoutLevel1(const ComplexOrderLeg& leg) {
  const MarketData::Data& m = *leg.marketData;
  return leg.Option() && !m.impl->hasLevel1 && (m.errorSeen || !m.impl->unionMask.Empty());
}

void ComplexOrderLauncher::AddMarketData(const ComplexOrderLeg& leg) {
  const std::string symbol = leg.Symbol();
  // With underlier ABC, a leg in ABC or an option passes, while another stock or an index is
  // refused. The null test must come first because DetailsWithoutLevel1 dereferences the market
  // data.
  bool isBad = !leg.marketData || DetailsWithoutLevel1(leg) ||
               (!IsOptionSymbol(symbol) && !IsIndexSymbol(symbol) && symbol != underlier) || IsIndexSymbol(symbol);
  if (isBad) {
    // The symbol must be in bad before Finalize runs, since that is what makes NotifyReady answer
    // false. The launcher is then Done, and a later Send reports "Invalid Terms".
    bad.insert(symbol);
    AccountLogLine(account, "ComplexOrderLauncher", "Bad marketdata object added, " + symbol);
    Finalize();
    return;
  }
  legs.push_back(leg);
  if (leg.IsReady()) {
    ready.insert(symbol);
    return;
  }
  std::vector<int32_t> fields{MarketData::FieldMask::kLevel1, MarketData::FieldMask::kBook};
  if (IsOptionSymbol(symbol)) {
    fields.push_back(MarketData::FieldMask::kTradesSnapshot);
    fields.push_back(MarketData::FieldMask::kOptionInfo);
  }
  if (kind == 3) fields.push_back(MarketData::FieldMask::kGreeks);
  MarketData::FieldMask mask;
  for (int32_t f : fields) mask |= MarketData::FieldMask(f);
  // Marked pending before attaching, so that a reply delivered during Attach would already find
  // the leg waiting.
  pending.insert(symbol);
  leg.marketData->Attach(this, mask);
}

bool ComplexOrderLauncher::Replaceable() const {
  return replacedOrder && !replacedOrder->cancelPending && replacedOrder->cancelTime == 0 &&
         replacedOrder->activeShares > 0;
}

void ComplexOrderLauncher::Send() {
  if (state == Done) {
    ReportError("Invalid Terms");
    return;
  }
  if (!account) return;
  // The cast makes the product 64-bit before the comparison: ratio 3 by quantity 1,000,000,000 is
  // 3,000,000,000, above the limit of 2,147,483,647.
  for (const ComplexOrderLeg& leg : legs) {
    // Mend: each leg trades ratio x quantity in 32 bits; past them (or negative) the product
    // wrapped and the leg went to the check with a wrong, even negative, contract count.
    if (static_cast<int64_t>(leg.ratio) * quantity > INT32_MAX || leg.ratio < 0 || quantity < 0) {
      ReportError("Invalid Terms");
      return;
    }
  }
  // A refusal here leaves the state and the registry untouched, so the same launcher can be sent
  // again once the condition has cleared.
  if (!account->executionsEnabled) return ReportError("Executions Disabled");
  if (!account->initialized) return ReportError("Account Not Initialized");
  if (!account->executor || !account->executor->IsConnected()) return ReportError("Executor Not Connected");
  AccountLink* link = account->CurrentLink();
  if (!link) return ReportError("Invalid Link");
  if (!link->loggedOn) return ReportError("Executor Not Logged In");
  if (replacedOrder && (!Replaceable() || replacedOrder->account != account))
    return ReportError("Order can not be replaced");

  // -1 means no option leg seen yet. The first option leg sets both values and the others must
  // match them, so contract sizes 100 and 10 together are refused. Stock legs are skipped, and an
  // order without options ends with 100 for both.
  sharesPerContract = -1;
  premiumMultiple = -1;
  for (const ComplexOrderLeg& leg : legs) {
    const OptionInfo* o = leg.Option();
    if (!o) continue;
    const int32_t contract = o->root ? o->root->contractSize : 100;
    const double multiple = o->root ? o->root->premiumMultiplier : 100.0;
    if (sharesPerContract == -1) {
      sharesPerContract = contract;
      premiumMultiple = multiple;
    } else if (contract != sharesPerContract) {
      return ReportErrorWithTrace("Multiple Shares/Contract Values");
    } else if (multiple != premiumMultiple) {
      return ReportErrorWithTrace("Multiple Premium Multiples");
    }
  }
  if (sharesPerContract == -1) sharesPerContract = 100;
  if (premiumMultiple == -1) premiumMultiple = 100.0;

  state = Waiting;
  // From here the registry keeps the launcher alive until Finalize has it erased.
  Registry()[this] = shared_from_this();
  if (pending.empty() && underlierData) {
    SendCheck();
    return;
  }
  AccountLogLine(account, "ComplexOrderLauncher_Send", TimeOfDayText());
  // The launcher waits at most 15 s for everything it needs, the underlier's data as well as
  // the legs' (the symbol data's own 40-s limit would otherwise decide for the underlier).
  PostToUI(
      [self = shared_from_this()] {
        // The timer is not cancelled when data arrives, so it tests again on firing: a finished
        // launcher, or one with all its data and its check under way, is left alone. The capture
        // keeps the object alive until then.
        if (self->state != Done && (!self->pending.empty() || !self->underlierData)) self->OnTimeout();
      },
      kTimeoutTicks);
}

void ComplexOrderLauncher::SendCheck() {
  const bool complete = pending.empty() && underlierData;
  if (!complete) return;
  // Market data arriving during a first check does not start another. From Checking the gate opens
  // again only after the replaced order's cancel has been seen, which lets the replacement go on.
  if (!(state == Waiting || (state == Checking && replacedCancelled))) return;
  state = Checking;
  // The shared capture keeps the launcher alive until the posted check has run. An installed hook
  // decides how and when that happens.
  auto run = [self = shared_from_this()] { self->CheckAndSend(); };
  auto& postCheck = ComplexOrderHooks::Instance().postCheck;
  if (postCheck)
    postCheck(std::move(run));
  else
    PostToUI(std::move(run), 0);
}

ComplexOrderLeg* ComplexOrderLauncher::FindLeg(const std::string& symbol) {
  for (ComplexOrderLeg& leg : legs)
    if (leg.Symbol() == symbol) return &leg;
  return nullptr;
}

void ComplexOrderLauncher::HandleMessage(const Message* message) {
  if (state == Done || !message) return;
  switch (message->type) {
    case AccountMessages::kOrderChange: OnOrderChange(message); break;
    case QuoteMessages::kRspError: {
      const std::string symbol = message->text;
      // Only a symbol still awaited is recorded as bad, but the error ends the launcher either
      // way.
      if (pending.erase(symbol)) bad.insert(symbol);
      ReportError("RspError, " + symbol);
      Finalize();
      break;
    }
    case QuoteMessages::kRspL1:
    // A trade list marks a leg's trade data received as the option trade snapshot does: a leg
    // whose list comes last is ready with it.
    case QuoteMessages::kRspTRADE:
    case QuoteMessages::kRspOptionInfo:
    case QuoteMessages::kRspOptionLevel1Static:
    case QuoteMessages::kRspOptionTradeStatic: OnLegData(message->text); break;
    default: break;
  }
}

void ComplexOrderLauncher::OnLegData(const std::string& symbol) {
  if (pending.count(symbol)) {
    ComplexOrderLeg* leg = FindLeg(symbol);
    // One message may bring just part of what an option leg needs, so the leg stays pending until
    // IsReady accepts it.
    if (leg && leg->IsReady()) {
      pending.erase(symbol);
      ready.insert(symbol);
    }
  }
  // Ready callbacks hear of the complete data before the check is posted. Both calls can be
  // repeated on each message because they test for completeness themselves.
  NotifyReady();
  SendCheck();
}

void ComplexOrderLauncher::OnOrderChange(const Message* message) {
  const auto* change = dynamic_cast<const AccountMessages::MsgOrderChange*>(message);
  if (!change || !replacedOrder || change->order != replacedOrder) return;
  if (change->kind == 6) {
    // The old order's outcome is settled, so the launcher stops listening to the account. Clearing
    // replacedOrder also makes later order changes return at the top.
    if (account && attachedToAccount_) account->Set()->RemoveAll(Slot());
    attachedToAccount_ = false;
    replacedCancelled = true;
    replacedOrder.reset();
    SendCheck();
    return;
  }
  // A partial fill leaves active shares, for example 300 of 500, so the wait for the cancel goes
  // on.
  if (replacedOrder->activeShares > 0) return;
  if (account && attachedToAccount_) account->Set()->RemoveAll(Slot());
  attachedToAccount_ = false;
  // Mend: the replacement abandoned because the old order filled (or otherwise ended) while
  // the cancel was on its way says "Order can not be replaced". Without it the new terms the
  // trader sent, from a modification window the send had closed, never went and nothing said
  // so.
  ReportError("Order can not be replaced");
  Finalize();
}

void ComplexOrderLauncher::NotifyReady() {
  // The list is swapped out before the calls, so each callback runs once, and one that registers
  // another callback does not disturb the loop. While data is missing and nothing is bad, the
  // callbacks stay queued.
  std::vector<std::function<void(bool)>> callbacks;
  if (underlierData && pending.empty() && bad.empty()) {
    callbacks.swap(readyCallbacks);
    for (auto& c : callbacks) c(true);
  } else if (!bad.empty()) {
    callbacks.swap(readyCallbacks);
    for (auto& c : callbacks) c(false);
  }
}

void ComplexOrderLauncher::OnTimeout() {
  // Finalizing first means that observers receiving the timeout message already find the launcher
  // Done.
  Finalize();
  ReportError("Timeout, complex order not sent. (" + TraceText() + ")");
}

void ComplexOrderLauncher::Finalize() {
  state = Done;
  // Legs still waiting are detached and counted as bad, so NotifyReady below reports failure
  // rather than taking the emptied pending set for success.
  for (const std::string& symbol : pending) {
    if (ComplexOrderLeg* leg = FindLeg(symbol); leg && leg->marketData) leg->marketData->Detach(this);
    bad.insert(symbol);
  }
  pending.clear();
  NotifyReady();
  const ComplexOrderLauncher* key = this;
  // Erasing at once could drop the last reference and destroy the launcher inside its own method,
  // so it is posted. The raw pointer serves only as a map key and is never dereferenced; erasing a
  // launcher that was not registered does nothing.
  PostToUI([key] { Registry().erase(key); }, 0);
}

void ComplexOrderLauncher::Notify(const std::string& text) {
  if (!account) return;
  std::shared_ptr<void> source;
  // The cast to OrderSource comes before the conversion to void because a base's address may
  // differ from the launcher's. A reader must therefore cast back to OrderSource. Without a shared
  // owner the source stays null.
  if (auto self = weak_from_this().lock()) source = std::static_pointer_cast<AccountEngine::OrderSource>(self);
  NBPtr::buffer_ptr m = MakeAccountMessageText(account, text, std::move(source));
  if (m) account->NotifyObservers(m);
}

void ComplexOrderLauncher::ReportError(const std::string& text) {
  Notify(text);
  if (account) account->Log("COL", text);
}

// The log gets the full order and its legs, while observers receive only the short text.
void ComplexOrderLauncher::ReportErrorWithTrace(const std::string& text) {
  AccountLogLine(account, "COL", text + " / " + TraceText());
  Notify(text);
}

// With natural true, buys are priced at the ask and sells at the bid; false swaps them. Buying one
// at ask 2.00 and selling one at bid 1.50, both with multiplier 100, gives 200 - 150 = 50, a net
// cost. A negative result is a credit. The parent quantity is not included.
double ComplexOrderLauncher::NetPrice(bool natural) const {
  double sum = 0;
  for (const ComplexOrderLeg& leg : legs) {
    const bool buy = IsBuySide(static_cast<char>(leg.side));
    const double p = buy == natural ? leg.AskPrice() : leg.BidPrice();
    sum += (buy ? 1 : -1) * leg.ratio * leg.PremiumMultiple() * p;
  }
  return sum;
}

namespace {
// Sums per unit of the order, without quantity or premium multiple: buying 1 at 0.60 and selling 2
// at 0.25 gives 0.60 - 0.50 = 0.10.
double NetGreek(const std::vector<ComplexOrderLeg>& legs, int index) {
  double sum = 0;
  for (const ComplexOrderLeg& leg : legs) {
    if (!leg.marketData) continue;
    sum += (IsBuySide(static_cast<char>(leg.side)) ? 1 : -1) * leg.ratio * leg.marketData->impl->greeks[index];
  }
  return sum;
}
}  // namespace

// The indexes are positions in the leg's greeks array and are not consecutive: theta is read from
// 5, and 4 is not used here.
double ComplexOrderLauncher::NetDelta() const { return NetGreek(legs, 1); }
double ComplexOrderLauncher::NetGamma() const { return NetGreek(legs, 2); }
double ComplexOrderLauncher::NetVega() const { return NetGreek(legs, 3); }
double ComplexOrderLauncher::NetTheta() const { return NetGreek(legs, 5); }

std::string ComplexOrderLauncher::TraceText() const {
  return TraceText(Settings().confirmLegData);
}

ComplexOrderSettings ComplexOrderLauncher::Settings() const {
  // Without an account the settings fall back to their defaults, so a trace can still be built.
  return ComplexOrderSettings::Of(account ? account->Services().UserConfig() : nullptr);
}

std::string ComplexOrderLauncher::TraceText(bool legData) const {
  std::string out = "Complex Order ";
  out += IsBuySide(side) ? "Buy " : "Sell ";
  out += std::to_string(quantity) + " " + route + " " + Fixed2(price) + " (" + Fixed2(NetPrice(true)) + ") ";
  out += "timeout:" + std::to_string(timeInForce) + " type:\"" + type + "\" price2:" + Fixed2(price2) + "\n";
  const nborders::SecurityMasterLink* master = account ? &account->Services().SecurityMaster() : nullptr;
  for (const ComplexOrderLeg& leg : legs) out += "\t" + leg.Text(legData, master) + "\n";
  return out;
}

}  // namespace nbcomplexorders
