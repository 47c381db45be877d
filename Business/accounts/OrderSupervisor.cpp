/*
 * Runs the common life of a supervised order: checks and registers it, starts it on its quote,
 * turns messages into hook calls and ends it. Launch hands it to the registry, Start makes the
 * first pass if data is there and attaches the observers, and HandleMessage drives the hooks from
 * then on. The flags started_, live and closing carry the state between them: first pass made,
 * running with a connection, end begun. Close and Cancel lead to Finish, which works through the
 * registry, and Detach drops the attachments and the quote. A shared_ptr must own the object,
 * since Launch, Finish and Cancel call shared_from_this.
 */
#include "Business/accounts/OrderSupervisor.h"

#include "Business/accounts/Account.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/accounts/Position.h"
#include "Business/accounts/TradingMonitor.h"
#include "Business/marketdata/Quote.h"
#include "Business/marketdata/QuoteRegistry.h"
#include "Business/quotes/QuoteMessages.h"
#include "net/InternalMessages.h"
#include "runtime/ObserverSet.h"
#include "runtime/TextHelpers.h"

using nbrt::Message;
using nbrt::attachment;
using nbrt::ObserverSet;

using nborders::tif;

namespace QuoteMessages = nbquotes::QuoteMessages;
namespace InternalMessages = nbnet::InternalMessages;

using nbrt::AppendInteger;
using nbrt::FormatFixed2;
using nbrt::IntegerOptions;
using nbrt::kSignNever;

using nbmarketdata::Quote;

namespace nbaccounts {

namespace {

std::string SupervisorPriceText(double price) {
  std::string s;
  FormatFixed2(s, price);
  return s;
}

std::string SupervisorSharesText(int32_t shares) {
  std::string s;
  AppendInteger(s, shares, IntegerOptions(',', kSignNever));
  return s;
}

}  // namespace

OrderSupervisor::OrderSupervisor(std::shared_ptr<Quote> q, std::string sym, Account* acct, int64_t tif)
    : symbol(std::move(sym)), timeInForce(tif), quote(std::move(q)), account(acct) {
  created = SupervisorRegistry::Instance().Now();
  if (account) reference = ++account->nextOrderId;
  marketState = account ? account->Services().MarketStatus().value_or(' ') : ' ';
  if (marketState == 'I') marketState = 'F';
}

OrderSupervisor::~OrderSupervisor() { Detach(); }

std::string OrderSupervisor::GetName() const {
  std::string name = GetTypeName();
  if (quote) name += " " + quote->symbol;
  return name;
}

std::pair<double, double> OrderSupervisor::GetNetProfitLoss() const {
  auto pl = GetProfitLoss();
  if (pl.first != 0) pl.first -= GetFee();
  return pl;
}

// Options, indexes and supervisors without an account carry no fee. With rates 0.5, 3 and 2, 2000
// executed, 1000 removed and 1000 added shares give 3 + 1 - 2 = 2; the result is negative when the
// credit for added shares outweighs the rest.
double OrderSupervisor::GetFee() const {
  if (symbol.empty() || symbol[0] == '!' || symbol[0] == '.' || !account) return 0;
  const double* r = account->feeRates;  // per 1000 shares: execution, removed, added
  return GetRemovedLiquidity() * r[1] / 1000 + GetExecutedShares() * r[0] / 1000 -
         GetAddedLiquidity() * r[2] / 1000;
}

// LogState counts up from 0 and stops at the first false, so a kind that adds fields must number
// them from 8 without a gap.
bool OrderSupervisor::DescribeField(int i, std::string& label, std::string& value) const {
  switch (i) {
    case 0: label = "Name:"; value = GetTypeName(); return true;
    case 1: label = "AccountEngine::Side:"; value = IsBuy() ? "B" : "S"; return true;
    case 2: label = "Symbol:"; value = symbol; return true;
    case 3: label = "Ref:"; value = std::to_string(reference); return true;
    case 4: label = "Original Shares:"; value = std::to_string(GetOriginalShares()); return true;
    case 5: label = "Executed Shares:"; value = std::to_string(GetExecutedShares()); return true;
    case 6: label = "Active Shares:"; value = std::to_string(GetActiveShares()); return true;
    case 7: label = "Pending Shares:"; value = std::to_string(GetPendingShares()); return true;
    default: return false;
  }
}

std::string OrderSupervisor::DescribeOrder() const {
  return std::string(IsBuy() ? "BUYING " : "SELLING ") + SupervisorSharesText(GetOriginalShares()) + " SHARES " + symbol +
         " AT " + SupervisorPriceText(GetPrice());
}

void OrderSupervisor::Launch() {
  // The check runs before registration, so a refused supervisor never reaches the registry; its
  // refusal text is posted if there is a display.
  if (NeedsTradingCheck() && account && account->tradingMonitor) {
    std::string text;
    AppendBracketTag(text, GetTypeTag());
    std::shared_ptr<Position> position;
    // Without symbol data the check gets a null position, and without a quote its bid and ask are
    // 0.
    if (quote && quote->symData) position = account->GetOrCreatePosition(quote->symData);
    const double bid = quote ? quote->visibleBid : 0, ask = quote ? quote->visibleAsk : 0;
    auto refusal = account->tradingMonitor->CheckOrder(position, quote, IsBuy() ? 'B' : 'S', GetPrice(),
                                                       GetOriginalShares(), text, bid, ask);
    if (refusal.code != 0) {
      if (auto* d = SupervisorRegistry::Instance().display) d->PostText(0, SupervisorRegistry::kMessageClass, refusal.text);
      return;
    }
  }
  if (quote) {
    std::string dump;
    for (auto& [key, value] : quote->DumpEntries()) dump += key + "=" + value + " ";
    AccountLogLine(account, GetName(), dump);
  }
  SupervisorRegistry::Instance().OnNewOrder(shared_from_this());
}

bool OrderSupervisor::Start() {
  if (symbol.empty()) return false;
  if (!quote && account) quote = account->Quotes().MakeEmpty();
  if (!quote) return false;
  // Without level 1 data the first pass waits for the first snapshot in HandleMessage, and Start
  // still succeeds.
  if (quote->l1Valid) {
    started_ = true;
    // A refusal here returns before anything is attached, so there are no observers to undo.
    if (!OnStart()) {
      closing = true;
      return false;
    }
    if (timeInForce == 0) closing = true;  // the first pass was the only one
  } else if (quote->symbol.empty() || !(quote->fixed || quote->canonical)) {
    // The shared quotes are subscribed by their registry and keep their symbol for good.
    quote->SetSymbol(symbol);
  }
  // Attaching comes after the first pass, so these attachments deliver nothing while OnStart runs.
  quoteAttachment_ = quote->AttachReturningAttachment(this, {ObserverSet::kAll});
  if (account) accountAttachment_ = account->AttachReturningAttachment(this, {ObserverSet::kAll});
  if (account) appAttachment_ = account->Services().SubscribeToSession(this);
  live = true;
  return true;
}

// Cases that return consume the message; those that break pass it on to OnMarketEvent.
void OrderSupervisor::HandleMessage(const Message* message) {
  switch (message->type) {
    case InternalMessages::kConnectionLost:
      OnConnectionLost();
      live = false;
      return;
    case QuoteMessages::kRspError:
      Detach();
      return;
    case QuoteMessages::kRspL1: {
      // A quote that had no level 1 data at start runs its first pass on the first snapshot.
      if (!started_) {
        started_ = true;
        live = true;
        // Stored before OnStart, so the first pass already sees the symbol's current state.
        symbolState = static_cast<const QuoteMessages::MsgRspL1*>(message)->status;
        if (!OnStart()) {
          Close();
          return;
        }
        if (timeInForce == 0) closing = true;
        return;
      }
      // The hook runs while live is still false and symbolState still holds the letter from before
      // the loss. A supervisor with time in force 0 then has had its pass and is marked closing.
      if (!live) {
        OnQuoteRestored();
        live = true;
        if (timeInForce == 0) closing = true;
      }
      symbolState = static_cast<const QuoteMessages::MsgRspL1*>(message)->status;
      return;
    }
    case QuoteMessages::kRspL2Update: {
      char state = static_cast<const QuoteMessages::MsgRspL2Update*>(message)->condition[1];
      if (state != symbolState) {
        // The hook gets the new letter while symbolState still holds the old one, so it can
        // compare them. The new letter is stored even when the hook returns false, so the same
        // change is not reported twice.
        bool go = OnSymbolState(state);
        symbolState = state;
        if (!go) return;
      }
      break;
    }
    case QuoteMessages::kRspMarketStatus: {
      char status = static_cast<const QuoteMessages::MsgRspMarketStatus*>(message)->status;
      if (status == 'I') status = 'F';
      if (status != marketState) {
        bool go = OnMarketStatus(status);
        marketState = status;
        if (!go) return;
      }
      break;
    }
    default:
      break;
  }
  OnMarketEvent(message);
}

void OrderSupervisor::Close() {
  if (closing) return;
  // Set before Finish, so a nested Close returns at once.
  closing = true;
  Finish();
}

void OrderSupervisor::Finish() {
  // Holds a reference so the object outlives this call even if the registry lets go of it.
  auto self = shared_from_this();
  SupervisorRegistry& registry = SupervisorRegistry::Instance();
  if (!SupervisorRegistry::Working().count(self)) return;  // not registered (yet, or any more)
  if (IsDone()) {
    // With no child order working, the registry takes over the ending; otherwise the supervisor
    // stays registered and only its row and the pending figures are refreshed.
    registry.OnOrderUpdate(self, false);
  } else {
    if (registry.display) registry.display->NotifySupervisor(self, false);
    registry.PendingChangedUpdateAll();
  }
}

void OrderSupervisor::Cancel() {
  // Read before anything is cancelled, because it decides at the end whether the closing is
  // announced.
  const int active = GetActiveShares();
  auto self = shared_from_this();
  Close();
  SupervisorRegistry& registry = SupervisorRegistry::Instance();
  if (SupervisorRegistry::Working().count(self))
    registry.OnOrderUpdate(self, true);
  else
    CancelWorkingOrders();  // Finish let it go already, or the registry is shutting down
  if (active > 0) registry.AnnounceClosed(*this);
}

void OrderSupervisor::Detach() {
  // A null quote marks the supervisor as already detached, so the destructor can call this again.
  // The attachments go first, while the quote they refer to is still held.
  if (!quote) return;
  quoteAttachment_ = attachment();
  accountAttachment_ = attachment();
  appAttachment_ = attachment();
  quote.reset();
  live = false;
}

void OrderSupervisor::NotifyChanged() {
  SupervisorRegistry& registry = SupervisorRegistry::Instance();
  if (!registry.display) return;
  // Unlike shared_from_this, this yields null instead of throwing when no shared_ptr owns the
  // object, as during destruction.
  if (auto self = weak_from_this().lock()) registry.display->NotifySupervisor(self, false);
}

void OrderSupervisor::LogState(const std::string& text) {
  const std::string category = GetName();
  AccountLogLine(account, category, std::to_string(reference) + " " + text);
  std::string line, label, value;
  for (int i = 0; DescribeField(i, label, value); ++i) {
    std::string pair = label + " " + value;
    // A line of 60 characters, trailing blank included, takes a pair of 40 but not one of 41. A
    // pair longer than 100 is still written whole, on a line of its own.
    if (!line.empty() && line.size() + pair.size() > 100) {
      line.pop_back();
      AccountLogLine(account, category, line);
      line.clear();
    }
    line += pair + " ";
  }
  if (!line.empty()) {
    line.pop_back();
    AccountLogLine(account, category, line);
  }
}

// The note must match in full; one with extra text returns 0 and logs nothing.
int32_t OrderSupervisor::EndingRejection(const std::string& note) {
  if (note == "REJECTED: short not permissioned") {
    LogState("Short rejected");
    return 1;
  }
  if (note == "REJECTED: risk check failed") {
    LogState("Risk check rejected");
    return 2;
  }
  return 0;
}

}  // namespace nbaccounts
