/*
 * Finds the reference data of a symbol that SymbolDataTable lacks and, for a look-up that wants
 * it, the symbol's quote. Start subscribes through the shared source; replies reach HandleMessage,
 * which gathers option information, underlier data and mark in whatever order they come, until
 * nothing is missing and Complete runs the callbacks. An error reply or the delayed TimeOut ends a
 * request that cannot be filled. L1Lookup wraps one request, waits for its own quote beside it and
 * reports when both halves are there. Without a source a request still starts, and ends by its
 * time-out.
 */
#include "Business/accounts/SymDataRequest.h"

#include <algorithm>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/DependencyQueue.h"
#include "Business/orders/SymData.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/accounts/PositionOwner.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/secmaster/OptionSymbol.h"
#include "Business/secmaster/SecurityMaster.h"
#include "platform/core/Clock.h"

using nbrt::Message;
using nbrt::Observer;
using nbrt::attachment;

using nborders::OptionInfo;
using nborders::OptionInfoTable;
using nborders::SymData;
using nborders::SymbolDataTable;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::ServiceQuote;
using nbsecmaster::MarketMidnight;
using nbsecmaster::OptionSymbol;
using nbsecmaster::SecurityMaster;
using nbbusiness::Application;

namespace nbaccounts {

namespace {

std::shared_ptr<SymDataQuotes>& Source() {
  static std::shared_ptr<SymDataQuotes> source;
  return source;
}

void DebugLog(const std::string& name, const std::string& text) {
  if (SymDataQuotes* quotes = Source().get())
    quotes->DebugLog(name, text);
  else
    nbbusiness::AppDebugLog(name, text);
}

// The source's time-out of a look-up, in 100-ns ticks; the default one while there is no source.
int64_t TimeoutTicks() {
  // Milliseconds times 10000 gives ticks: the default 40000 ms becomes 400000000. The value is
  // widened to 64 bits before the multiplication, as a time-out above 214748 ms would overflow 32
  // bits.
  const SymDataQuotes* quotes = Source().get();
  return static_cast<int64_t>(quotes ? quotes->TimeoutMs() : SymDataQuotes::kDefaultTimeoutMs) * 10000;
}

// The functions passed in capture a bare this, so a call that comes due after the object is gone
// must do nothing. The object owns alive; once it is destroyed, lock() returns null and fn is
// skipped.
void PostDelayed(Observer* target, const std::shared_ptr<bool>& alive, std::function<void()> fn) {
  std::weak_ptr<bool> token = alive;
  auto guarded = [token, fn = std::move(fn)] {
    if (token.lock()) fn();
  };
  if (SymDataDelayedPoster())
    SymDataDelayedPoster()(target, std::move(guarded), TimeoutTicks());
  else
    target->Post(std::move(guarded), TimeoutTicks());
}

bool IsOption(const std::string& s) { return !s.empty() && s[0] == '!'; }
bool IsIndex(const std::string& s) { return !s.empty() && s[0] == '.'; }

// Adapts the live quote service and security master to the source interface. It holds both as bare
// pointers and owns neither, so they must outlive it.
class ServiceQuotes final : public SymDataQuotes {
 public:
  ServiceQuotes(ServiceQuote* s, SecurityMaster* master, int32_t timeoutMs)
      : service_(s), master_(master), timeoutMs_(timeoutMs) {}
  attachment Level1StaticSubscription(const std::string& symbol, const Observer* observer) override {
    return service_->Level1StaticSubscription(symbol, observer);
  }
  attachment IndexStaticSubscription(const std::string& symbol, const Observer* observer) override {
    return service_->IndexStaticSubscription(symbol, observer);
  }
  attachment OptionInfoSubscription(const std::string& symbol, const Observer* observer) override {
    return service_->OptionInfoSubscription(symbol, observer);
  }
  bool ShuttingDown() const override { return Application::IsShuttingDown(); }
  void RequestExpiredOptionInfo(const std::string& symbol, const std::string& underlier,
                                std::function<void(std::shared_ptr<const OptionInfo>)> callback,
                                Observer* observer) override {
    if (master_) master_->RequestExpiredOptionInfo(symbol, underlier, std::move(callback), observer);
  }
  int32_t TimeoutMs() const override { return timeoutMs_; }

 private:
  ServiceQuote* service_;
  SecurityMaster* master_;
  int32_t timeoutMs_;
};

}  // namespace

SymDataQuotes* SymDataQuotes::Get() { return Source().get(); }

void SymDataQuotes::RequestExpiredOptionInfo(const std::string&, const std::string&,
                                             std::function<void(std::shared_ptr<const OptionInfo>)>, Observer*) {}

void SymDataQuotes::DebugLog(const std::string& name, const std::string& text) { nbbusiness::AppDebugLog(name, text); }

std::function<int64_t()>& SymDataClock() {
  static std::function<int64_t()> clock = [] { return plat::UtcNowTicks(); };
  return clock;
}

// Mend: when the quote service appears every account's queue is woken at once. Without it,
// executions that arrived before the service stayed held until another message came
// (IntakeFixture.LookupsQueuedBeforeTheQuoteServiceStartWhenItAppears fails without it).
void SymDataQuotes::Set(std::shared_ptr<SymDataQuotes> quotes) {
  // Read before the assignment, which overwrites the old state. Replacing one source by another,
  // or clearing it, wakes nobody.
  bool appeared = quotes && !Source();
  Source() = std::move(quotes);
  if (appeared) DependencyQueue::WakeAll();
}

std::shared_ptr<SymDataQuotes> SymDataQuotes::ForService(ServiceQuote* service, SecurityMaster* master,
                                                         int32_t timeoutMs) {
  return service ? std::make_shared<ServiceQuotes>(service, master, timeoutMs) : nullptr;
}

SymDataPoster& SymDataDelayedPoster() {
  static SymDataPoster poster;
  return poster;
}

// Both ends are excluded, so 0 and kNoPrice count as no price; NaN fails the comparisons and is
// refused too.
bool ValidPrice(double price) { return price > 0 && price < SymDataRequest::kNoPrice; }

// ---- SymDataRequest ----------------------------------------------------------------------

SymDataRequest::SymDataRequest(std::string s, std::string u, double mark0, Callback callback)
    : underlier(std::move(u)), symbol(std::move(s)), givenMark(mark0) {
  if (callback) callbacks.push_back(std::move(callback));
}

SymDataRequest::~SymDataRequest() = default;

// A request must live in a shared_ptr because Start and Complete use weak_from_this. The private
// constructor rules out make_shared, hence the plain new.
std::shared_ptr<SymDataRequest> SymDataRequest::Make(const std::string& symbol, Callback callback) {
  return std::shared_ptr<SymDataRequest>(new SymDataRequest(symbol, {}, 0.0, std::move(callback)));
}

std::shared_ptr<SymDataRequest> SymDataRequest::Make(const std::string& symbol, const std::string& underlier,
                                                     double givenMark, Callback callback) {
  return std::shared_ptr<SymDataRequest>(new SymDataRequest(symbol, underlier, givenMark, std::move(callback)));
}

void SymDataRequest::AddCallback(Callback callback) {
  // After completion a callback is dropped without being called, so a caller that joins late must
  // look at Completed first.
  if (!completed && callback) callbacks.push_back(std::move(callback));
}

// The single exit of a request. Subscriptions are released first, even on a repeated call; the
// completed flag then lets the callbacks run at most once and makes later messages and the timer
// return early.
void SymDataRequest::Complete(const std::shared_ptr<const SymData>& result) {
  optionInfoAttachment = attachment();
  underlierL1Attachment = attachment();
  symbolL1Attachment = attachment();
  indexAttachment = attachment();
  if (completed) return;
  completed = true;
  // A callback may drop the last other reference to this request.
  auto keep = weak_from_this().lock();
  auto calls = std::move(callbacks);
  callbacks.clear();
  for (auto& c : calls) c(result);
}

void SymDataRequest::SubscribeUnderlier() {
  SymDataQuotes* q = SymDataQuotes::Get();
  if (!q || underlier.empty()) return;
  if (IsIndex(underlier))
    indexAttachment = q->IndexStaticSubscription(underlier, this);
  else
    underlierL1Attachment = q->Level1StaticSubscription(underlier, this);
}

std::shared_ptr<const SymData> SymDataRequest::OptionResult() {
  return SymbolDataTable::AddOrUpdate(optionInfo, underlierData, mark);
}

// For an empty symbol, or one already in the table, the callbacks run before Start returns, so
// callers must be ready for that. Otherwise it subscribes for what is missing and arms the
// time-out.
void SymDataRequest::Start() {
  if (symbol.empty()) {
    Complete(SymData::Empty());
    return;
  }
  if (auto entry = SymbolDataTable::Find(symbol)) {
    Complete(entry);
    return;
  }
  SymDataQuotes* q = SymDataQuotes::Get();
  if (IsOption(symbol)) {
    const auto& info = OptionInfoTable::Find(symbol);
    if (info) {
      optionInfo = info;
      underlier = info->underlierSymbol;
      underlierData = SymbolDataTable::Find(underlier);
      if (!underlierData) SubscribeUnderlier();
    } else {
      const OptionSymbol parsed = OptionSymbol::Parse(symbol);
      const OptionSymbol::Date& d = parsed.expiryDate;
      // Past its expiry once the market day after the expiry date has begun.
      expired = parsed.isOption && MarketMidnight(d.year, d.month, d.day + 1) <= SymDataClock()();
      // An expiry on the 19th counts as passed from the midnight that opens the 20th, not during
      // the 19th. Side and strike are kept because the mark is later worked out from them and the
      // underlier's price.
      if (expired) {
        optionSide = parsed.type;
        strike = parsed.strike;
        if (q) {
          std::weak_ptr<SymDataRequest> weak = weak_from_this();
          q->RequestExpiredOptionInfo(
              symbol, underlier,
              [weak](std::shared_ptr<const OptionInfo> info) {
                if (auto self = weak.lock()) self->OnOptionInfo(info);
              },
              this);
        }
      } else if (q && !q->ShuttingDown()) {
        optionInfoAttachment = q->OptionInfoSubscription(symbol, this);
      }
    }
    // The option's own quote supplies its mark. An expired option skips this and takes its mark
    // from the underlier in HandleMessage.
    if (q && !expired) symbolL1Attachment = q->Level1StaticSubscription(symbol, this);
  } else {
    underlier = symbol;
    SubscribeUnderlier();
  }
  // Armed even without a source, since this is then what ends the request. If the request has
  // completed meanwhile, TimeOut returns at once.
  PostDelayed(this, alive_, [this] { TimeOut(); });
}

// Reached from the option information reply and from the expired option's callback; the first
// usable answer wins.
void SymDataRequest::OnOptionInfo(const std::shared_ptr<const OptionInfo>& info) {
  if (optionInfo || !info || completed) return;
  if (info->underlierSymbol.empty()) {
    DebugLog("SymData Invalid Option: ", info->symbol);
    Complete(SymData::Empty());
    return;
  }
  optionInfo = info;
  underlier = info->underlierSymbol;
  underlierData = SymbolDataTable::Find(underlier);
  if (!underlierData)
    SubscribeUnderlier();
  else if (ValidPrice(mark))
    Complete(OptionResult());
}

// Runs right after underlierData is filled. For a plain symbol that is the whole result; an option
// also needs its information and a valid mark, and stays open without them.
void SymDataRequest::FinishOption() {
  if (!IsOption(symbol)) {
    Complete(underlierData);
  } else if (optionInfo && ValidPrice(mark)) {
    Complete(OptionResult());
  }
}

void SymDataRequest::HandleMessage(const Message* message) {
  if (completed) return;
  switch (message->type) {
    case QuoteMessages::kRspL1: {
      auto* m = static_cast<const QuoteMessages::MsgRspL1*>(message);
      // The reply's text tells the option's own quote from its underlier's, as both come as the
      // same message type.
      if (IsOption(symbol) && m->text == symbol) {
        // The option's own static level 1 gives its mark.
        if (ValidPrice(mark)) return;
        // Bid 2.00 and ask 2.10 give 2.05. The min caps the mark at the ask: bid 1.00 with ask 0
        // gives 0, not 0.50, and ValidPrice then turns it down.
        double mid = (m->bid + m->ask) / 2;
        mark = std::min(mid, m->ask);
        if (optionInfo && underlierData && ValidPrice(mark)) Complete(OptionResult());
        return;
      }
      double p = ValidPrice(m->prevClose) ? m->prevClose : std::min((m->bid + m->ask) / 2, m->ask);
      // An expired option is worth its exercise value: with strike 50 and the underlier at 57.25 a
      // call gets 7.25; at 48 it would be -2 and gets 0.01. The floor is needed because 0 is not a
      // valid price and could not complete the option. FinishOption below reads this mark.
      if (expired && !ValidPrice(mark)) mark = std::max(0.01, optionSide == 'C' ? p - strike : strike - p);
      if (!underlierData) {
        underlierData = SymData::Make(underlier, m->securityType, nullptr, m->margins, p, p, m->roundLot,
                                      m->primaryMarket, true);
        FinishOption();
      }
      return;
    }
    case QuoteMessages::kRspIndex: {
      auto* m = static_cast<const QuoteMessages::MsgRspIndex*>(message);
      double close = m->price1 - m->price2;
      if (!underlierData) {
        // An index has no primary market; its market text is the reply's second text (the
        // first is its description).
        underlierData = SymData::Make(underlier, m->text2, nullptr, {}, close, close, 100, {}, true);
        FinishOption();
      }
      return;
    }
    case QuoteMessages::kRspOptionLevel1Static: {
      auto* m = static_cast<const QuoteMessages::MsgRspOptionLevel1Static*>(message);
      if (ValidPrice(mark)) return;
      // The pair at 2 and 3 is preferred, the pair at 0 and 1 is the fallback: prices 1.00, 1.20,
      // 0, 0 make second 0, which is not valid, so the mark becomes 1.10.
      double second = std::min((m->price[2] + m->price[3]) / 2, m->price[3]);
      mark = ValidPrice(second) ? second : std::min((m->price[0] + m->price[1]) / 2, m->price[1]);
      if (optionInfo && underlierData && ValidPrice(mark)) Complete(OptionResult());
      return;
    }
    case QuoteMessages::kRspOptionInfo: {
      // The reply's own option information: an option not yet in the table has no symbol data.
      auto* m = static_cast<const QuoteMessages::MsgRspOptionInfo*>(message);
      OnOptionInfo(m->optionInfo ? m->optionInfo : m->symData ? m->symData->option : nullptr);
      return;
    }
    case QuoteMessages::kRspError: {
      // The given mark stands in when no underlier data has come but the underlier's symbol is
      // known; an option also needs its information, from which OptionResult is built. Any other
      // error ends the whole request with the empty record, even if further replies are
      // outstanding.
      if (!underlierData && !underlier.empty() && givenMark != 0.0 && (!IsOption(symbol) || optionInfo)) {
        mark = givenMark;
        // Mend: the underlier's record carries no option information; given the option's, the
        // underlier would read as that option.
        underlierData = SymData::Make(underlier, {}, nullptr, {}, givenMark, givenMark, 100, {});
        if (!IsOption(symbol))
          Complete(underlierData);
        else if (ValidPrice(mark))
          Complete(OptionResult());
        return;
      }
      DebugLog("SymData Lookup RspError: ", message->text.empty() ? symbol : message->text);
      Complete(SymData::Empty());
      return;
    }
    default:
      return;
  }
}

void SymDataRequest::TimeOut() {
  if (completed) return;
  // Lists what was still missing. A symbol that is no option leaves mark at kNoPrice, so its line
  // mentions the mark as well.
  std::string text = symbol + "; " + underlier + "; ";
  if (!underlierData) text += "no udata; ";
  if (IsOption(symbol) && !optionInfo) text += "no optioninfo; ";
  if (!ValidPrice(mark)) text += "no overnightmark; ";
  DebugLog("SymData TimeOut: ", text);
  Complete(SymData::Empty());
}

// ---- L1Lookup ----------------------------------------------------------------------------

L1Lookup::L1Lookup(const std::string& s, bool wantQuote, OnComplete cb)
    : symbol(s), onComplete(std::move(cb)), quoteReceived(s.empty() || !wantQuote) {
  // With the data in the table and no quote wanted, onComplete runs inside the constructor, before
  // the caller's own pointer to the look-up is set.
  symData = s.empty() ? SymData::Empty() : SymbolDataTable::Find(s);
  if (quoteReceived && symData && onComplete) onComplete(*this);
}

L1Lookup::L1Lookup(const std::string& s, const std::string& u, double mark, OnComplete cb)
    : symbol(s), underlier(u), onComplete(std::move(cb)), givenMark(mark), quoteReceived(true) {
  symData = s.empty() ? SymData::Empty() : SymbolDataTable::Find(s);
  if (symData && onComplete) onComplete(*this);
}

L1Lookup::~L1Lookup() = default;

// Called as each half arrives; the later one passes the test. Further quotes or the quote timer
// can pass it again, so onComplete must stand being called more than once.
void L1Lookup::Report() {
  if (quoteReceived && symData && onComplete) onComplete(*this);
}

void L1Lookup::RequestL1() {
  if (!symData && !request) {
    std::weak_ptr<bool> token = lookupAlive_;
    auto cb = [this, token](const std::shared_ptr<const SymData>& result) {
      if (!token.lock()) return;
      symData = result ? result : SymData::Empty();
      Report();
    };
    request = !underlier.empty() && givenMark != 0.0 ? SymDataRequest::Make(symbol, underlier, givenMark, cb)
                                                     : SymDataRequest::Make(symbol, cb);
    // Start may run the callback before it returns, and that may drop request; the local copy
    // keeps the request alive until then.
    auto keep = request;
    keep->Start();
  }
  if (quoteReceived) return;
  if (SymDataQuotes* q = SymDataQuotes::Get()) quoteAttachment = q->Level1StaticSubscription(symbol, this);
  PostDelayed(this, lookupAlive_, [this] { QuoteTimeOut(); });
}

// Bid 0 with ask kNoPrice stands for no quote. Whether this reports depends on symData, which has
// its own time-out in the request.
void L1Lookup::QuoteTimeOut() {
  if (!quoteReceived) {
    bid = 0.0;
    ask = SymDataRequest::kNoPrice;
    last = fourthPrice = close = 0.0;
    quoteReceived = true;
    DebugLog("SymData Inside Timeout: ", symbol);
  }
  Report();
}

void L1Lookup::HandleMessage(const Message* message) {
  switch (message->type) {
    case QuoteMessages::kRspError:
      if (quoteReceived) return;
      // An error counts as an answer: the price fields stay as they are and the look-up can settle
      // without a quote.
      quoteReceived = true;
      DebugLog("SymData Inside Lookup RspError: ", symbol);
      break;
    case QuoteMessages::kRspL1: {
      auto* m = static_cast<const QuoteMessages::MsgRspL1*>(message);
      bid = m->bid;
      ask = m->ask;
      last = m->last;
      fourthPrice = m->price[3];
      close = m->prevClose;
      quoteReceived = true;
      break;
    }
    case QuoteMessages::kRspOptionLevel1Static: {
      auto* m = static_cast<const QuoteMessages::MsgRspOptionLevel1Static*>(message);
      // The ask at 1 decides the pair, and bid and ask come from the same one: prices 0, 0, 1.00,
      // 1.20 give bid 1.00 and ask 1.20.
      bool first = ValidPrice(m->price[1]);
      bid = first ? m->price[0] : m->price[2];
      ask = first ? m->price[1] : m->price[3];
      quoteReceived = true;
      break;
    }
    default:
      return;
  }
  Report();
}

// Works on the service directly, not through the shared source. A subscription is ended by a
// second call with the same feed, symbol and observer.
void SubscribeQuoteFeed(nbquotes::ServiceQuote& quotes, QuoteFeed feed, const std::string& symbol,
                        nbrt::Observer* observer, bool subscribe) {
  switch (feed) {
    case QuoteFeed::kL1:
      subscribe ? quotes.SubscribeL1(symbol, observer) : quotes.UnsubscribeL1(symbol, observer);
      return;
    case QuoteFeed::kL1Static:
      subscribe ? quotes.SubscribeL1Static(symbol, observer) : quotes.UnsubscribeL1Static(symbol, observer);
      return;
    case QuoteFeed::kPosMan:
      subscribe ? quotes.SubscribePosMan(symbol, observer) : quotes.UnsubscribePosMan(symbol, observer);
      return;
  }
}

}  // namespace nbaccounts
