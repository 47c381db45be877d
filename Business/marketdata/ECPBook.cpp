/*
 * Merges the direct books of several markets for one symbol into sorted quote lists and price
 * ladders, one of each per side. SetSymbol attaches the book to its message sources once, cancels
 * the old symbol's markets and subscribes the new one's. HandleMessage then feeds snapshots and
 * updates through Apply, which changes a quote and carries the size difference into the ladder.
 * symbol_ and markets_ together record what is subscribed, so cancelling has to happen before
 * either is replaced.
 */
#include "Business/marketdata/ECPBook.h"

#include "Business/marketdata/GlobalQuoteData.h"
#include "Business/marketdata/MarketDataHost.h"
#include "Business/marketdata/QuoteLocalMessages.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/quotes/SubscriptionMap.h"
#include "net/InternalMessages.h"
#include "runtime/NBThread.h"
#include "runtime/Strand.h"
#include "runtime/TextHelpers.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observable;
using nbrt::Observer;
using nbrt::ObserverSet;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::ServiceQuote;

using nbrt::ObserverQueue;
namespace InternalMessages = nbnet::InternalMessages;

using nbrt::Strand;

using nbrt::NBThread;

using nbrt::RoundToFraction;
using nbrt::kRoundDown;
using nbrt::kRoundUp;

namespace nbmarketdata {

using namespace QuoteMessages;
using ECPBookMessages::MsgRspUpdateBidAskNew;

namespace {

// Null when the calling thread is not running on a strand.
std::shared_ptr<ObserverQueue> CallingQueue() {
  Strand* s = NBThread::Current()->CurrentStrand();
  return s ? s->Queue() : nullptr;
}

// Bids best first by falling price, asks by rising price.
bool Worse(double price, double than, bool isBid) { return isBid ? price < than : price > than; }

}  // namespace

ECPBook::ECPBook(MarketDataHost& host, bool publishUpdates, bool allMarkets)
    : ECPBook(host, publishUpdates, allMarkets, host.QuoteService()) {}

// Both bases get the same queue, so the book receives and notifies through one queue.
ECPBook::ECPBook(MarketDataHost& host, bool publishUpdates, bool allMarkets, std::weak_ptr<ServiceQuote> service,
                 std::shared_ptr<ObserverQueue> queue)
    : Observer(queue ? queue : CallingQueue()), Observable(queue ? queue : CallingQueue()), publishUpdates_(publishUpdates), allMarkets_(allMarkets), host_(host), service_(std::move(service)) {}

ECPBook::~ECPBook() {
  std::shared_ptr<ServiceQuote> service = service_.lock();
  // The slot is removed while the reference taken in SetSymbol is still held; Release comes last.
  if (notifier_) {
    notifier_->Set()->RemoveAll(Slot());
    notifier_->Release();
  }
  if (service && attached_) {
    if (!host_.ShuttingDown()) {
      if (auto map = service->Map("internal")) map->UnsubscribeAll(this);
    }
    if (!host_.ShuttingDown()) {
      if (auto map = service->Map("marketStatus")) map->UnsubscribeAll(this);
    }
    if (!host_.ShuttingDown()) {
      if (auto map = service->Map("ecnList")) map->UnsubscribeAll(this);
    }
  }
  // Mend: the book cancels its markets as it goes; left subscribed, the server streams them to
  // a book that is gone until the next disconnect, one more for every closed book.
  Forget();
}

// An empty symbol is accepted: it forgets the current one, subscribes nothing and still announces
// the change.
void ECPBook::SetSymbol(const std::string& symbol) {
  if (symbol == symbol_ || (!symbol.empty() && symbol[0] == '.')) return;
  std::shared_ptr<ServiceQuote> service = service_.lock();
  // Mend: without a quote service the call logs and changes nothing; a thrown error here
  // escapes a window's or a quote's message handler and ends the program.
  if (!service) {
    host_.AppLog("ECPBook", "SetSymbol " + symbol + ": no quote service");
    return;
  }
  // Runs for the first accepted symbol only; later symbols keep these subscriptions, and the
  // destructor undoes them.
  if (!attached_) {
    attached_ = true;
    notifier_ = &host_.Quotes().Notifier();
    notifier_->AddRef();
    notifier_->Set()->AddSlot(Slot(), {ObserverSet::kAll});
    if (!host_.ShuttingDown()) {
      if (auto map = service->Map("internal")) map->SubscribeAll(this);
    }
    if (!host_.ShuttingDown()) {
      if (auto map = service->Map("marketStatus")) map->SubscribeAll(this);
    }
    if (auto map = service->Map("ecnList")) map->SubscribeAll(this);
  }
  Forget();  // cancels the old symbol's markets
  symbol_ = symbol;
  // Mend: the new symbol takes every wanted market, not the difference from the old set:
  // markets in both sets would otherwise never be subscribed for the new symbol.
  markets_ = WantedMarkets();
  if (!symbol_.empty()) Subscribe(*service, symbol_, markets_, true);
  Broadcast(MsgRspNew::New(nullptr, symbol_));
}

// Symbol and market subscriptions stay, so after a lost connection the book is empty but still
// belongs to its symbol.
void ECPBook::Clear() {
  bidQuotes_.clear();
  askQuotes_.clear();
  bidLevels_.clear();
  askLevels_.clear();
  Broadcast(MakeMsgRspClear());
  snapshotSeen_ = false;
}

// Mend: forgetting cancels the symbol's markets. A quote forgets its book's symbol before it
// hands the book a new one; markets left subscribed would go on streaming the old symbol's
// books into the new symbol's.
void ECPBook::Forget() {
  if (symbol_.empty()) return;
  // Has to come before symbol_ is cleared, since the cancellation names the symbol. A second
  // Forget finds no symbol and sends no further clear message.
  CancelMarkets();
  Clear();
  symbol_.clear();
}

void ECPBook::CancelMarkets() {
  if (symbol_.empty() || host_.ShuttingDown()) return;
  if (std::shared_ptr<ServiceQuote> service = service_.lock()) Subscribe(*service, symbol_, markets_, false);
}

// Touches only the difference: holding A and B and wanting B and C cancels A, subscribes C and
// leaves B streaming. Without a symbol or service just the set is replaced.
void ECPBook::ResubscribeMarkets() {
  std::set<std::string> wanted = WantedMarkets();
  std::shared_ptr<ServiceQuote> service = symbol_.empty() ? nullptr : service_.lock();
  if (service) {
    std::set<std::string> gone, added;
    for (const std::string& m : markets_)
      if (!wanted.count(m)) gone.insert(m);
    for (const std::string& m : wanted)
      if (!markets_.count(m)) added.insert(m);
    Subscribe(*service, symbol_, gone, false);
    Subscribe(*service, symbol_, added, true);
  }
  markets_ = std::move(wanted);
}

// Without global quote data the set is empty. In the branch by depths the name alone counts; the
// depth value is not looked at.
std::set<std::string> ECPBook::WantedMarkets() const {
  std::set<std::string> out;
  std::shared_ptr<const GlobalQuoteData> record = host_.Quotes().QuoteData();
  if (!record) return out;
  if (allMarkets_) {
    out.insert(record->directBookNames.begin(), record->directBookNames.end());
  } else {
    for (const auto& [name, depth] : record->directBookDepths) out.insert(name);
  }
  return out;
}

void ECPBook::Subscribe(ServiceQuote& service, const std::string& symbol, const std::set<std::string>& markets,
                        bool on) {
  for (const std::string& market : markets) {
    if (on)
      service.SubscribeEcpBook(market, symbol, this);
    else
      service.UnsubscribeEcpBook(market, symbol, this);
  }
}

// Quotes match on exact price and market, ladder rows on the price rounded to 1/10000 and market,
// so several quotes can share a row. Bids of 300 at 10.12345 and 200 at 10.12341 give one row of
// 500 at 10.1234; when the first falls to 100, the change of -200 leaves 300.
ECPBook::Applied ECPBook::Apply(double price, int32_t size, const std::string& market, bool isBid) {
  std::list<EcnQuote>& quotes = isBid ? bidQuotes_ : askQuotes_;
  int32_t change = size;
  bool found = false;
  auto it = quotes.begin();
  for (; it != quotes.end(); ++it) {
    if (it->price == price && it->market == market) {
      found = true;
      change = size - it->size;
      if (size >= 1)
        it->size = size;
      else
        quotes.erase(it);
      break;
    }
    // The first worse quote marks the insertion point, which keeps the list best first. Worse is
    // strict, so a new quote goes behind others at the same price.
    if (Worse(it->price, price, isBid)) break;
  }
  if (!found && size > 0) quotes.insert(it, EcnQuote{price, size, market});

  Applied r;
  r.ladderPrice = RoundToFraction(price, 10000, isBid ? kRoundDown : kRoundUp);
  r.size = 0;
  // A repeated size, or a removal of an unknown quote, ends here with kNone; size and position are
  // then 0 and do not describe a row.
  if (change == 0) return r;
  std::vector<EcnQuote>& ladder = isBid ? bidLevels_ : askLevels_;
  size_t i = 0;
  for (; i < ladder.size(); ++i) {
    EcnQuote& level = ladder[i];
    if (level.price == r.ladderPrice && level.market == market) {
      r.previousSize = level.size;
      level.size += change;
      r.size = level.size;
      r.position = static_cast<int32_t>(i);
      // The row goes when its last quote does; position still tells where it stood before the
      // removal.
      if (level.size < 1) {
        ladder.erase(ladder.begin() + static_cast<std::ptrdiff_t>(i));
        r.change = MsgRspUpdateBidAskNew::kRemoved;
      } else {
        r.change = MsgRspUpdateBidAskNew::kSizeChanged;
      }
      return r;
    }
    if (Worse(level.price, r.ladderPrice, isBid)) break;
  }
  r.position = static_cast<int32_t>(i);
  // No row exists for this price and market, so only a gain in size can create one, at the place
  // where the scan stopped.
  if (change > 0) {
    ladder.insert(ladder.begin() + static_cast<std::ptrdiff_t>(i), EcnQuote{r.ladderPrice, change, market});
    r.size = change;
    r.change = MsgRspUpdateBidAskNew::kInserted;
  } else {
    r.position = 0;
  }
  return r;
}

// Drops one market from the list and the ladder together, since Apply relies on each row being the
// sum of its quotes. Sends no message of its own.
void ECPBook::RemoveMarket(const std::string& market, bool bids, bool asks) {
  auto drop = [&](std::list<EcnQuote>& quotes, std::vector<EcnQuote>& ladder) {
    quotes.remove_if([&](const EcnQuote& q) { return q.market == market; });
    std::erase_if(ladder, [&](const EcnQuote& q) { return q.market == market; });
  };
  if (bids) drop(bidQuotes_, bidLevels_);
  if (asks) drop(askQuotes_, askLevels_);
}

// Expects the ladder best first. Sizes are summed, so a row of -100 followed by one of 300 yields
// the second row's price, where the sum reaches 200.
double ECPBook::FirstPriceOfMarket(const std::string& market, bool isBid, const std::vector<EcnQuote>& ladder) {
  int64_t running = 0;
  for (const EcnQuote& level : ladder) {
    if (level.market != market) continue;
    running += level.size;
    if (running > 0) return level.price;
  }
  return isBid ? 0.0 : 999999999.0;
}

void ECPBook::HandleMessage(const Message* message) {
  switch (message->type) {
    case InternalMessages::kConnectionLost:
      // symbol_ and markets_ are kept here, unlike in Forget.
      Clear();
      break;
    case kRspError:
      if (!symbol_.empty() && message->text == symbol_) Forget();
      break;
    case kRspECN:
      if (!symbol_.empty()) {
        const auto* m = static_cast<const MsgRspECN*>(message);
        snapshotSeen_ = true;
        // A snapshot replaces just this market's side: without the removal, prices missing from it
        // would linger. Other markets' quotes stay.
        RemoveMarket(m->mmid, true, false);
        for (const auto& q : m->bids) Apply(q.price, q.size, m->mmid, true);
        RemoveMarket(m->mmid, false, true);
        for (const auto& q : m->asks) Apply(q.price, q.size, m->mmid, false);
      }
      break;
    case kRspECNUpdate:
      if (!symbol_.empty()) {
        const auto* m = static_cast<const MsgRspECNUpdate*>(message);
        // Every side other than 'B' is taken as an ask.
        bool isBid = m->side == 'B';
        Applied r = Apply(m->price, m->size, m->mmid, isBid);
        // Sent even when no row changed, so observers have to check change before using position.
        // It goes out ahead of the copy of the original message below.
        if (publishUpdates_) {
          NBPtr::buffer_ptr p = MsgRspUpdateBidAskNew::New(nullptr);
          if (auto* u = const_cast<MsgRspUpdateBidAskNew*>(MessageIn<MsgRspUpdateBidAskNew>(p))) {
            u->SetMmid(m->mmid);
            u->text = symbol_;
            u->quote = EcnQuote{r.ladderPrice, r.size, m->mmid};
            u->previousSize = r.previousSize;
            u->isBid = isBid;
            u->position = r.position;
            u->change = r.change;
            Broadcast(std::move(p));
          }
        }
      }
      break;
    case kRspDirectQuotesLost:
      RemoveMarket(message->text, true, true);
      break;
    default:
      if (message->type == FullQuoteMessages::kGlobalQuoteDataUpdate) ResubscribeMarkets();
      break;
  }
  // Every case breaks to this point, so observers also get messages the book itself ignored, after
  // its own state is up to date.
  if (NimbrelTrader::N_Buffer* item = message->buffer_from_this()) NotifyCopy(item);
}

void ECPBook::Broadcast(NBPtr::buffer_ptr message) {
  if (message) Notify(message);
}

}  // namespace nbmarketdata
