/*
 * Keeps scanner symbols matched with the clients that want them and passes shared summaries
 * between the two. Calls on the handle are posted as closures to the implementation's queue,
 * except a removal made on the owner thread, which runs directly. Symbol set updates are reduced
 * to added and removed lists, and SymbolListChange moves entries between active_ and parked_
 * accordingly. A summary is subscribed while some client wants its symbol and keeps its object
 * when unsubscribed, so a returning symbol reuses it. Start and Stop bracket all this through
 * started_.
 */
#include "Business/sorter/MarketSorter.h"

#include "Business/accounts/SymDataRequest.h"
#include "Business/orders/SymData.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/quotes/SubscriptionMap.h"
#include "Business/secmaster/SecurityMaster.h"
#include "Business/sorter/SortObject.h"
#include "net/InternalMessages.h"

using nbrt::Message;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::ObserverSet;

using nbaccounts::SymDataRequest;
using nborders::IsTestSymbol;
using nborders::SymData;
using nborders::SymbolDataTable;

namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::ServiceQuote;
using nbquotes::SubscriptionMap;
using nbrt::ObserverQueue;
using nbrt::ObserverSlot;
namespace InternalMessages = nbnet::InternalMessages;
using nbnet::Service;

using nbsecmaster::SecurityMaster;
using nbsecmaster::Summary;
using nbsecmaster::SummaryFeeds;

namespace nbsorter {

using SorterMessages::SortInterface;

// ---- Feeds.

ServiceQuote* ServiceSummaryFeeds::ServiceOf(int32_t service) const {
  // Every service number other than kScanner takes the quote service. A getter that is not set
  // yields null, which makes Subscribe and Unsubscribe do nothing.
  const auto& get = service == Summary::kScanner ? scanner_ : quote_;
  return get ? get() : nullptr;
}

namespace {
// Gives the key under which ServiceQuote::Map is asked for the subscription map.
const char* MapName(SummaryFeeds::Map map) {
  switch (map) {
    case SummaryFeeds::kChart: return "chartDynamic";
    case SummaryFeeds::kImbalance: return "imbalance";
    case SummaryFeeds::kIndications: return "indications";
    case SummaryFeeds::kL1: return "l1";
    case SummaryFeeds::kL1Change: return "l1Change";
    case SummaryFeeds::kIndex: return "index";
  }
  return "";
}
}  // namespace

void ServiceSummaryFeeds::Subscribe(int32_t service, Map map, const std::string& symbol, Observer* observer) {
  if (ServiceQuote* s = ServiceOf(service))
    if (std::shared_ptr<SubscriptionMap> m = s->Map(MapName(map))) m->Subscribe(symbol, observer);
}

void ServiceSummaryFeeds::Unsubscribe(int32_t service, Map map, const std::string& symbol, Observer* observer) {
  if (ServiceQuote* s = ServiceOf(service))
    if (std::shared_ptr<SubscriptionMap> m = s->Map(MapName(map))) m->Unsubscribe(symbol, observer, 1);
}

// ---- The handle.

MarketSorter::MarketSorter(MarketSorterHost host, std::shared_ptr<SummaryFeeds> feeds, const FollowedAccount* followed,
                           std::shared_ptr<ObserverQueue> queue)
    : followed_(followed),
      impl_(Observer::make_shared_d<MarketSorterImpl>(this, std::move(host), std::move(feeds), std::move(queue))) {}

MarketSorter::~MarketSorter() = default;

void MarketSorter::Post(std::function<void(MarketSorterImpl&)> fn) {
  // The closure holds only a weak pointer, so queued work does not keep the implementation alive
  // and does nothing once it is gone.
  std::weak_ptr<MarketSorterImpl> weak = impl_;
  impl_->Post([weak, fn = std::move(fn)] {
    if (auto impl = weak.lock()) fn(*impl);
  });
}

// The captured shared pointer keeps the client alive until the closure has run. After that
// clients_ holds a bare pointer, so the client has to be unsubscribed before it is destroyed.
void MarketSorter::SubscribeToSummaries(std::shared_ptr<SortInterface> client) {
  Post([client](MarketSorterImpl& impl) { impl.UpdateClient(client.get()); });
}

void MarketSorter::UnsubscribeFromSummaries(std::shared_ptr<SortInterface> client) {
  // On the owner thread the client is out of clients_ when this returns, so the caller may let go
  // of it. From another thread the removal is queued and the closure holds the client until then.
  if (impl_->IsOnOwnerThread()) {
    impl_->RemoveClient(client.get());
    return;
  }
  Post([client](MarketSorterImpl& impl) { impl.RemoveClient(client.get()); });
}

void MarketSorter::StopSorter() {
  Post([](MarketSorterImpl& impl) { impl.Stop(); });
}

void MarketSorter::AttachToSorterSummary(ObserverSlot slot, const std::string& symbol) {
  Post([slot, symbol](MarketSorterImpl& impl) {
    // Only active entries are searched: for a symbol that is parked, unknown or still without a
    // summary, the slot is not attached.
    if (const auto* entry = impl.Find(symbol); entry && entry->summary) entry->summary->AddClient(slot);
  });
}

void MarketSorter::DetachFromSorterSummary(std::shared_ptr<ObserverQueue> queue, ObserverSlot slot,
                                           const std::string& symbol) {
  Post([queue, slot, symbol](MarketSorterImpl& impl) {
    if (const auto* entry = impl.Find(symbol); entry && entry->summary) entry->summary->Set()->RemoveSlot(queue, slot);
  });
}

// ---- The state.

namespace {
std::shared_ptr<ObserverQueue> QueueOrCurrent(std::shared_ptr<ObserverQueue> queue) {
  if (queue) return queue;
  // A temporary observer is made just to obtain the queue that an observer created on this thread
  // gets.
  Observer here;
  return here.Queue();
}
}  // namespace

MarketSorterImpl::MarketSorterImpl(MarketSorter* owner, MarketSorterHost host, std::shared_ptr<SummaryFeeds> feeds,
                                   std::shared_ptr<ObserverQueue> queue)
    : Observer(QueueOrCurrent(std::move(queue))), owner_(owner), host_(std::move(host)), feeds_(std::move(feeds)) {
  if (!ShuttingDown())
    if (ServiceQuote* scanner = Scanner()) serviceAttachment_ = scanner->InternalSubscription(this);
}

MarketSorterImpl::~MarketSorterImpl() {
  // Stop comes before clients_ is cleared, because it takes each subscribed summary back from the
  // clients.
  Stop();
  clients_.clear();
  symbolAttachment_ = attachment();
  serviceAttachment_ = attachment();
}

ServiceQuote* MarketSorterImpl::Scanner() const { return host_.scannerService ? host_.scannerService() : nullptr; }

const MarketSorterImpl::SorterEntry* MarketSorterImpl::Find(const std::string& symbol) const {
  auto it = active_.find(symbol);
  return it == active_.end() ? nullptr : &it->second;
}

bool MarketSorterImpl::AnyClientWants(const SymData* data) const {
  for (Client* c : clients_)
    if (c->WantsSymbol(data)) return true;
  return false;
}

void MarketSorterImpl::Listen(Summary& summary) { summary.Set()->AddSlot(Slot(), {ObserverSet::kAll}); }
void MarketSorterImpl::StopListening(Summary& summary) { summary.Set()->RemoveAll(Slot()); }

// Does nothing for a summary that already has a source, so callers may repeat it. Listening begins
// before the subscription, so that the first answer is not missed.
void MarketSorterImpl::SubscribeSummary(SorterEntry& entry) {
  if (!entry.summary) entry.summary = std::make_shared<Summary>(entry.symbol);
  if (entry.summary->SourceKindOf() != Summary::kNone) return;
  Listen(*entry.summary);
  entry.summary->Subscribe(Summary::kScanner, feeds_);
}

// Only the source is dropped; the entry keeps its Summary object, and SubscribeSummary can give
// the same one a source again.
void MarketSorterImpl::UnsubscribeSummary(SorterEntry& entry) {
  if (!entry.summary || entry.summary->SourceKindOf() == Summary::kNone) return;
  StopListening(*entry.summary);
  entry.summary->Unsubscribe();
}

void MarketSorterImpl::HandleMessage(const Message* m) {
  switch (m->type) {
    case InternalMessages::kConnectionLost:
    case InternalMessages::kConnectionFailed:
      Stop();
      return;
    case QuoteMessages::kRspLogin:
      Start();
      return;
    case 3000:
    case 3104:
    case QuoteMessages::kRspL1: {
      auto it = active_.find(m->text);
      if (it == active_.end() || !it->second.summary) return;
      Summary& summary = *it->second.summary;
      // The sorter needs just one message from a summary, the one that triggers the handover, so
      // it stops listening here.
      StopListening(summary);
      // After Stop, a message that was still queued must not hand the summary out again.
      if (!summary.answered || !started_) return;
      // Every client that wants it (not only the first).
      const SymData* data = it->second.symData.get();
      for (Client* c : clients_)
        if (c->WantsSymbol(data)) c->AddSummary(&summary);
      return;
    }
    case nbsecmaster::ApplicationMessages::kSecurityMasterUpdate:
      OnSymbolSetUpdate(static_cast<const nbsecmaster::ApplicationMessages::MsgSecurityMasterUpdate*>(m)->scannerSymbols.get());
      return;
    default:
      return;
  }
}

void MarketSorterImpl::OnSymbolSetUpdate(const std::unordered_set<std::string>* symbols) {
  // A null set counts as empty, so every known symbol is removed. With A and B known and B and C
  // arriving, A is removed and C is added.
  std::unordered_set<std::string> next = symbols ? *symbols : std::unordered_set<std::string>();
  std::vector<std::string> added, removed;
  for (const std::string& s : symbols_)
    if (!next.count(s)) removed.push_back(s);
  for (const std::string& s : next)
    if (!symbols_.count(s) && !IsTestSymbol(s)) added.push_back(s);
  // Test symbols are stored here too although they are kept out of the added list; if one leaves
  // later, SymbolListChange finds no active entry for it and skips it.
  symbols_ = std::move(next);
  SymbolListChange(added, removed);
}

void MarketSorterImpl::SymbolListChange(const std::vector<std::string>& added, const std::vector<std::string>& removed) {
  for (const std::string& symbol : removed) {
    auto it = active_.find(symbol);
    if (it == active_.end() || !it->second.summary || it->second.summary->SourceKindOf() == Summary::kNone) continue;
    // Clients let go of the summary before it loses its source and its entry moves.
    for (Client* c : clients_) c->RemoveSummary(it->second.summary.get());
    UnsubscribeSummary(it->second);
    parked_.emplace(symbol, it->second);
    active_.erase(it);
  }
  for (const std::string& symbol : added) {
    auto it = active_.find(symbol);
    if (it == active_.end()) {
      // The parked entry is copied, not taken out, so it stays in parked_ and shares its Summary
      // with the active one. Parking the symbol again then leaves the existing copy in place.
      auto parked = parked_.find(symbol);
      SorterEntry entry = parked != parked_.end() ? parked->second : SorterEntry{symbol, nullptr, nullptr, nullptr};
      it = active_.emplace(symbol, std::move(entry)).first;
    }
    SorterEntry& entry = it->second;
    // The symbol data is looked up afresh even for an entry that was parked, which replaces what
    // it held before.
    entry.symData = SymbolDataTable::Find(symbol);
    if (entry.symData) {
      AddSummaryForSymData(entry.symData);
      continue;
    }
    // The answer goes through QueuedCall instead of changing active_ straight from the request's
    // own callback.
    auto callback = QueuedCall<std::shared_ptr<const SymData>>(
        [this](std::shared_ptr<const SymData> data) {
          if (data) AddSummaryForSymData(data);
        });
    // The entry holds the request while it is pending; AddSummaryForSymData releases it when the
    // data arrives.
    entry.pendingRequest = SymDataRequest::Make(symbol, [callback](const std::shared_ptr<const SymData>& data) {
      callback(data);
    });
    entry.pendingRequest->Start();
  }
}

void MarketSorterImpl::AddSummaryForSymData(const std::shared_ptr<const SymData>& data) {
  SorterEntry& entry = active_[data->symbol];
  entry.symbol = data->symbol;
  entry.symData = data;
  entry.pendingRequest.reset();
  Client* first = nullptr;
  for (Client* c : clients_)
    if (c->WantsSymbol(data.get())) {
      first = c;
      break;
    }
  if (first) {
    // Has to be read before SubscribeSummary, which gives the summary a source and would make
    // every one look subscribed already.
    const bool fresh = !entry.summary || entry.summary->SourceKindOf() == Summary::kNone;
    SubscribeSummary(entry);
    if (!entry.summary->symData) entry.summary->symData = data;
    // Mend: a subscribed summary goes to every client that wants it at once (a fresh one when
    // its first data arrives). Handed to the first one only, a second scanner window wanting
    // the symbol would never show it: no first-data message comes again to hand it over.
    if (!fresh)
      for (Client* c : clients_)
        if (c->WantsSymbol(data.get())) c->AddSummary(entry.summary.get());
    return;
  }
  // No client wants the symbol now. The entry stays active with its data, so UpdateClient can
  // subscribe it later without a new request.
  UnsubscribeSummary(entry);
}

// Also serves a client already in the set whose wishes have changed: the insert then does nothing
// and each active symbol is checked again. The very first client only triggers Start, and its
// summaries follow from the symbol set.
void MarketSorterImpl::UpdateClient(Client* client) {
  const bool wasEmpty = clients_.empty();
  clients_.insert(client);
  if (wasEmpty) {
    Start();
    return;
  }
  for (auto& [symbol, entry] : active_) {
    if (!entry.symData) continue;
    if (client->WantsSymbol(entry.symData.get())) {
      SubscribeSummary(entry);
      if (!entry.summary->symData) entry.summary->symData = entry.symData;
      // The client gets the summary at once, even before its first data. When that data arrives
      // HandleMessage adds it again, so AddSummary has to accept a summary the client already has.
      client->AddSummary(entry.summary.get());
    } else if (entry.summary) {
      client->RemoveSummary(entry.summary.get());
      // Another client may still want the symbol, so the source is dropped only after asking them
      // all.
      if (!AnyClientWants(entry.symData.get())) UnsubscribeSummary(entry);
    }
  }
}

void MarketSorterImpl::RemoveClient(Client* client) {
  // The client is erased before the loop, so AnyClientWants asks only those that remain. An
  // unknown client skips the loop.
  if (clients_.erase(client)) {
    for (auto& [symbol, entry] : active_) {
      if (!entry.summary || entry.summary->SourceKindOf() == Summary::kNone) continue;
      client->RemoveSummary(entry.summary.get());
      // The last client leaving parks every summary: they stay subscribed here so that Stop,
      // which only takes subscribed ones, unsubscribes and parks them all.
      if (!clients_.empty() && !AnyClientWants(entry.symData.get())) UnsubscribeSummary(entry);
    }
  }
  if (clients_.empty()) Stop();
}

void MarketSorterImpl::Start() {
  if (clients_.empty()) return;
  ServiceQuote* scanner = Scanner();
  // A scanner that is not running is started first and nothing else happens yet; its login reply
  // calls Start again, which then gets past this point. Without any scanner service the sorter
  // goes straight on to the security master.
  if (scanner && !static_cast<Service*>(scanner)->Impl()->started.load()) {
    scanner->Start();
    return;
  }
  if (started_) return;
  SecurityMaster* master = host_.securityMaster ? host_.securityMaster() : nullptr;
  // started_ is still false here, so a later call can try again.
  if (!master) return;
  // Set before subscribing, so that an update arriving during the call finds the sorter started.
  started_ = true;
  symbolAttachment_ = master->SubscribeToSymbolUpdate(this);
}

void MarketSorterImpl::Stop() {
  if (!started_) return;
  // Cleared first, so a Stop reached again from the steps below returns at once.
  started_ = false;
  // The symbols are copied because SymbolListChange erases from active_ as it goes.
  std::vector<std::string> all;
  for (const auto& [symbol, entry] : active_) all.push_back(symbol);
  SymbolListChange({}, all);
  symbolAttachment_ = attachment();
  // With no symbols known, the first set after a restart counts as wholly added, which brings the
  // parked entries back.
  symbols_.clear();
  if (ServiceQuote* scanner = Scanner(); scanner && static_cast<Service*>(scanner)->Impl()->started.load()) scanner->Stop();
}

}  // namespace nbsorter
