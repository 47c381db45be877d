/*
 * Builds the keyed subscription maps of a quote service from data: a row lists the message types a
 * map listens for, those it accepts and those that count as snapshot replies, and holds small
 * functions that build its requests. TableKeyedMap answers the virtual calls of
 * SubscriptionMapDynamic from that row, so a map built on it can be little more than a
 * constructor. Two maps differ: the position-event map attaches to quote objects in place of
 * sending a request, and the ECN book map filters by its market name. QuoteServiceMaps::Create
 * makes the set, with the level 1 map before the position-event map that shares it.
 */
#include "Business/quotes/KeyedMaps.h"

#include <algorithm>
#include <mutex>

#include "Business/quotes/GreeksMaps.h"
#include "Business/quotes/ImbalanceMaps.h"
#include "Business/quotes/QuoteRequests.h"
#include "Business/quotes/StatusMaps.h"
#include "Business/quotes/SymbolListMaps.h"
#include "net/Service.h"
#include "runtime/Observable.h"
#include "runtime/ObserverSet.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observable;
using nbrt::Observer;
using nbrt::filter_code_t;

using nbnet::Service;
using nbrt::ObserverQueue;
using nbrt::ObserverSlot;

namespace nbquotes {

using namespace QuoteMessages;

namespace {

// Linear search, since the accept and snapshot lists here hold at most five ids. An empty list
// matches nothing, so a row that leaves one out answers false for it.
bool Has(const std::vector<uint32_t>& ids, uint32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Goes through the iterator-range constructor, which converts each uint32_t id to filter_code_t.
std::vector<filter_code_t> Codes(std::initializer_list<uint32_t> ids) { return {ids.begin(), ids.end()}; }

// The returned function holds its own copy of the id and drops the scope, so one key gives the
// same request at every scope. A request that depends on the scope needs its own lambda, as in
// TradesRow.
TableKeyedMap::Builder Keyed(uint32_t id) {
  return [id](const std::string& key, int32_t) { return MakeCountedRequest(id, key); };
}
// Separate from Keyed because Row::cancel takes the key alone: a cancel doesn't depend on the
// scope that was subscribed.
std::function<NBPtr::buffer_ptr(const std::string&)> Cancel(uint32_t id) {
  return [id](const std::string& key) { return MakeCountedRequest(id, key); };
}
// Option trades (scope 3) ask for the last 50 trades.
int32_t TradeCount(int32_t scope) { return scope == 3 ? 50 : 0; }

// The fields set before the branch are shared by the static and the dynamic map. The static row
// returns early with subscribe and cancel empty, so those requests come out as null buffers.
TableKeyedMap::Row L1Row(bool dynamic) {
  TableKeyedMap::Row r;
  r.snapshots = {kRspL1, kRspOptionLevel1Static};
  r.snapshot = [](const std::string& key, int32_t) { return MsgReqL1Static::New(key); };
  if (!dynamic) {
    r.filterCodes = Codes({kRspL1, kRspOptionLevel1Static});
    // Replies are absent here, so for a kRspL1 the static map's Accepts is false and only
    // IsSnapshotReply is true.
    r.accepts = {kRspError};
    r.isStatic = true;
    return r;
  }
  r.filterCodes = Codes({kRspL1Update, kRspOptionLevel1Update, kRspL1, kRspOptionLevel1Static});
  // Unlike the static row, this one lists the snapshot types too: a kRspL1 satisfies both Accepts
  // and IsSnapshotReply, while a kRspL1Update satisfies Accepts alone.
  r.accepts = {kRspError, kRspL1, kRspL1Update, kRspOptionLevel1Static, kRspOptionLevel1Update};
  r.subscribe = Keyed(kReqL1Dynamic);
  r.cancel = Cancel(kReqL1Cancel);
  return r;
}

TableKeyedMap::Row TradesRow(bool dynamic) {
  TableKeyedMap::Row r;
  r.snapshots = {kRspTRADE, kRspOptionTradeStatic};
  // The scope decides the count: scope 3 sends 50, scope 0 or any other value sends 0.
  r.snapshot = [](const std::string& key, int32_t scope) { return MsgReqTRADEStatic::New(key, TradeCount(scope)); };
  if (!dynamic) {
    r.filterCodes = Codes({kRspTRADE, kRspOptionTradeStatic});
    r.accepts = {kRspError};
    r.isStatic = true;
    return r;
  }
  r.filterCodes = Codes({kRspTRADE, kRspOptionTradeStatic, kRspTRADEUpdate, kRspTRADECorrection,
                         kRspTRADEClosingReport, kRspOptionTradeUpdate});
  // kRspTRADE and kRspOptionTradeStatic are listened for but not accepted, so they are recognised
  // only as snapshot replies. The level 1 row does this differently, so don't copy one list to the
  // other.
  r.accepts = {kRspError, kRspTRADEUpdate, kRspTRADECorrection, kRspTRADEClosingReport, kRspOptionTradeUpdate};
  // Keyed can't be used here because it would lose the scope. The count matches the one the
  // snapshot request sends for the same scope.
  r.subscribe = [](const std::string& key, int32_t scope) {
    return MakeCountedRequest(kReqTRADEDynamic, key, TradeCount(scope));
  };
  r.cancel = Cancel(kReqTRADECancel);
  return r;
}

TableKeyedMap::Row IndexRow(bool dynamic) {
  TableKeyedMap::Row r;
  r.snapshots = {kRspIndex};
  r.snapshot = [](const std::string& key, int32_t) { return MsgReqIndexStatic::New(key); };
  if (!dynamic) {
    // accepts stays empty in the static row, so Accepts is false even for kRspError; kRspIndex
    // gets through as a snapshot reply only.
    r.filterCodes = Codes({kRspIndex});
    r.isStatic = true;
    return r;
  }
  r.filterCodes = Codes({kRspIndexUpdate, kRspIndex});
  r.accepts = {kRspError, kRspIndexUpdate};
  r.subscribe = Keyed(kReqIndexDynamic);
  r.cancel = Cancel(kReqIndexCancel);
  return r;
}

}  // namespace

// ---- table maps ----------------------------------------------------------------------------

TableKeyedMap::TableKeyedMap(Service* service, std::shared_ptr<ObserverQueue> queue, std::string name, Row row)
    : SubscriptionMapDynamic(service, std::move(queue)), name_(std::move(name)), row_(std::move(row)) {
  // Reads the member row_, because the parameter row has already been moved from. The codes are
  // appended, so any that the base class put in filterCodes_ stay.
  filterCodes_.insert(filterCodes_.end(), row_.filterCodes.begin(), row_.filterCodes.end());
}

// Accepts and IsSnapshotReply look in separate lists, so a message can satisfy both, one or
// neither.
bool TableKeyedMap::Accepts(const Message* message) const { return Has(row_.accepts, message->type); }
bool TableKeyedMap::IsSnapshotReply(const Message* message) const { return Has(row_.snapshots, message->type); }

// Calling an empty std::function throws std::bad_function_call, so this and the next two builders
// test first and return a null buffer when the row has no such request.
NBPtr::buffer_ptr TableKeyedMap::MakeSubscribeRequest(const std::string& key, int32_t scope) {
  return row_.subscribe ? row_.subscribe(key, scope) : NBPtr::buffer_ptr();
}
NBPtr::buffer_ptr TableKeyedMap::MakeCancelRequest(const std::string& key) {
  return row_.cancel ? row_.cancel(key) : NBPtr::buffer_ptr();
}
NBPtr::buffer_ptr TableKeyedMap::MakeSnapshotRequest(const std::string& key, int32_t scope) {
  return row_.snapshot ? row_.snapshot(key, scope) : NBPtr::buffer_ptr();
}

L1SubscriptionMap::L1SubscriptionMap(Service* s, std::shared_ptr<ObserverQueue> q)
    : TableKeyedMap(s, std::move(q), "Level1", L1Row(true)) {}
L1SubscriptionMapStatic::L1SubscriptionMapStatic(Service* s, std::shared_ptr<ObserverQueue> q)
    : TableKeyedMap(s, std::move(q), "Level1Static", L1Row(false)) {}

L1ChangeSubscriptionMap::L1ChangeSubscriptionMap(Service* s, std::shared_ptr<ObserverQueue> q)
    : TableKeyedMap(s, std::move(q), "Level1Change", [] {
        Row r;
        r.filterCodes = Codes({kRspL1Change});
        r.accepts = {kRspError, kRspL1Change};
        // The same message type is both the update and the snapshot reply. The row has no snapshot
        // builder, so MakeSnapshotRequest returns a null buffer and the only request that asks for
        // data is the subscribe.
        r.snapshots = {kRspL1Change};
        r.subscribe = Keyed(kReqL1Change);
        r.cancel = Cancel(kReqL1ChangeCancel);
        r.snapshotToActive = true;
        return r;
      }()) {}

// Market 'Q' gives the name "Level2_Q". The std::string around the literal matters: adding a char
// to a bare literal would move the pointer instead of appending the letter.
L2SubscriptionMap::L2SubscriptionMap(Service* s, std::shared_ptr<ObserverQueue> q, char market)
    : TableKeyedMap(s, std::move(q), std::string("Level2_") + market,
                    [market] {
                      Row r;
                      r.filterCodes = Codes({kRspL2, kRspL2Refresh, kRspL2Update});
                      r.accepts = {kRspError, kRspL2, kRspL2Update, kRspL2Refresh};
                      r.snapshots = {kRspL2};
                      // The market is captured by value because the row outlives the constructor
                      // call, and because market_ isn't initialised yet while the base class is
                      // being built.
                      r.subscribe = [market](const std::string& key, int32_t) {
                        return MakeBookRequest(kReqL2Dynamic, key, {}, 200, market);
                      };
                      r.snapshot = [market](const std::string& key, int32_t) {
                        return MakeBookRequest(kReqL2Static, key, {}, 200, market);
                      };
                      // Subscribe and snapshot send a count of 200; the cancel sends 0 but still
                      // names the market.
                      r.cancel = [market](const std::string& key) { return MakeBookRequest(kReqL2Cancel, key, {}, 0, market); };
                      return r;
                    }()),
      market_(market) {}

TradesSubscriptionMap::TradesSubscriptionMap(Service* s, std::shared_ptr<ObserverQueue> q)
    : TableKeyedMap(s, std::move(q), "Trades", TradesRow(true)) {}
TradesSubscriptionMapStatic::TradesSubscriptionMapStatic(Service* s, std::shared_ptr<ObserverQueue> q)
    : TableKeyedMap(s, std::move(q), "TradesStatic", TradesRow(false)) {}

IndexSubscriptionMap::IndexSubscriptionMap(Service* s, std::shared_ptr<ObserverQueue> q)
    : TableKeyedMap(s, std::move(q), "Indexes", IndexRow(true)) {}
IndexSubscriptionMapStatic::IndexSubscriptionMapStatic(Service* s, std::shared_ptr<ObserverQueue> q)
    : TableKeyedMap(s, std::move(q), "IndexesStatic", IndexRow(false)) {}

ChartSubscriptionMapStatic::ChartSubscriptionMapStatic(Service* s, std::shared_ptr<ObserverQueue> q)
    : TableKeyedMap(s, std::move(q), "IntradayChartsStatic", [] {
        Row r;
        r.filterCodes = Codes({kRspChartSnapshot});
        r.accepts = {kRspError, kRspChartSnapshot};
        r.snapshots = {kRspChartSnapshot};
        // Sends 0 for both the count and the range, whereas the dynamic chart map passes the range
        // it was built with.
        r.snapshot = [](const std::string& key, int32_t) { return MakeCountedRequest(kReqChartStatic, key, 0, 0); };
        r.isStatic = true;
        return r;
      }()) {}

ChartSubscriptionMapDynamic::ChartSubscriptionMapDynamic(Service* s, std::shared_ptr<ObserverQueue> q, int32_t range)
    : TableKeyedMap(s, std::move(q), "IntradayChartsDynamic",
                    [range] {
                      Row r;
                      r.filterCodes = Codes({kRspChartUpdate, kRspChartSnapshot});
                      r.accepts = {kRspError, kRspChartUpdate};
                      r.snapshots = {kRspChartSnapshot};
                      // Subscribe and snapshot carry the same range, so both ask for the same
                      // stretch of the chart. A map has one range for all its keys.
                      r.subscribe = [range](const std::string& key, int32_t) {
                        return MakeCountedRequest(kReqChartDynamic, key, 0, range);
                      };
                      r.snapshot = [range](const std::string& key, int32_t) {
                        return MakeCountedRequest(kReqChartStatic, key, 0, range);
                      };
                      r.cancel = Cancel(kReqChartCancel);
                      return r;
                    }()),
      range_(range) {}

// The row is static, so there is no subscribe or cancel request. CachedStaticMap keeps the replies
// by key, and kCacheLimit can be passed to the base here because it is a compile-time constant.
OptionInfoSubscriptionMapStatic::OptionInfoSubscriptionMapStatic(Service* s, std::shared_ptr<ObserverQueue> q)
    : CachedStaticMap(s, std::move(q), "OptionInfo",
                      [] {
                        Row r;
                        r.filterCodes = Codes({kRspOptionInfo});
                        r.accepts = {kRspError, kRspOptionInfo};
                        r.snapshots = {kRspOptionInfo};
                        r.snapshot = Keyed(kReqOptionInfo);
                        r.isStatic = true;
                        return r;
                      }(),
                      kCacheLimit) {}

OptionChainSubscriptionMapStatic::OptionChainSubscriptionMapStatic(Service* s, std::shared_ptr<ObserverQueue> q)
    : CachedStaticMap(s, std::move(q), "OptionChain",
                      [] {
                        Row r;
                        r.filterCodes = Codes({kRspOptionChain});
                        // kRspError is not listed, so this map's Accepts refuses an error message
                        // that the option info map would accept.
                        r.accepts = {kRspOptionChain};
                        r.snapshots = {kRspOptionChain};
                        r.snapshot = [](const std::string& key, int32_t) { return MsgReqOptionChain::New(key); };
                        r.isStatic = true;
                        return r;
                      }(),
                      kCacheLimit) {}

// ---- position events -------------------------------------------------------------------------

PosManSubscriptionMap::PosManSubscriptionMap(Service* s, std::shared_ptr<ObserverQueue> q,
                                             std::shared_ptr<SubscriptionMap> level1Map, CanonicalQuoteSource canonical)
    : TableKeyedMap(s, std::move(q), "PosMan",
                    [] {
                      Row r;
                      // These codes serve twice: the constructor adds them to filterCodes_, and
                      // SendSubscribe attaches to each quote with that same list.
                      r.filterCodes = Codes({kRspPosMan, kRspL1Update});
                      r.accepts = {kRspPosMan};
                      r.snapshots = {kRspPosMan};
                      r.subscribe = Keyed(kReqPosMan);
                      r.cancel = Cancel(kReqPosManCancel);
                      return r;
                    }()),
      level1Map_(std::move(level1Map)),
      canonical_(std::move(canonical)) {}

// A quote can have other owners and outlive this map, so the map's slot is taken out of each
// observer set before the references are dropped.
PosManSubscriptionMap::~PosManSubscriptionMap() {
  for (auto& [key, held] : quotes_) held.quote->Set()->RemoveAll(held.slot);
  quotes_.clear();
}

void PosManSubscriptionMap::HandleMessage(const Message* message) {
  // Level 1 updates are among the filter codes and so can arrive here, but they stop at this
  // point; the rest goes on to the base class.
  if (message->type == kRspL1Update) return;
  SubscriptionMapDynamic::HandleMessage(message);
}

// No request: the symbol's canonical quote posts its position events here. A key already
// followed (a resubscription after a login) is not attached a second time.
void PosManSubscriptionMap::SendSubscribe(const std::string& key, int32_t) {
  // After ReleaseQuotes, or with no source, the source isn't called and the result is null. The
  // method then returns before the lookup, so an entry already held for the key is left as it is.
  std::shared_ptr<Observable> quote = canonical_ && !released_ ? canonical_(key) : nullptr;
  if (!quote) return;
  auto it = quotes_.find(key);
  if (it != quotes_.end()) {
    // The comparison is by object, not by symbol. If the source now returns a different quote for
    // the key, the map leaves the old one's observer set and drops it before attaching to the new
    // one, so a key never has two quotes.
    if (it->second.quote == quote) return;
    it->second.quote->Set()->RemoveAll(it->second.slot);
    quotes_.erase(it);
  }
  // Attach must come before the move below, which empties the local pointer. The slot is stored
  // beside the quote because it is what RemoveAll needs later.
  ObserverSlot slot = quote->Attach(this, filterCodes_);
  quotes_.emplace(key, Held{std::move(quote), std::move(slot)});
}

// Mend: a followed quote keeps its quote service, the service this map, and the map the quote:
// a subscription held at the exit kept the service for good, and one cancelled after the
// application had let go of the service freed this map in the middle of its cancel (the quote
// was the service's last holder). The stopped service's owner lets go of them here, while it
// still holds the service.
void PosManSubscriptionMap::ReleaseQuotes() {
  // Set before anything is let go, so that a subscribe arriving during or after the release can't
  // attach a quote again.
  released_ = true;
  std::unordered_map<std::string, Held> held;
  // The swap empties quotes_ first, so a cancel arriving during the loop finds no entry. The quote
  // references are dropped when the local map goes out of scope, after every slot has been
  // removed.
  held.swap(quotes_);
  for (auto& [key, h] : held) h.quote->Set()->RemoveAll(h.slot);
}

void PosManSubscriptionMap::SendCancel(const std::string& key) {
  auto it = quotes_.find(key);
  // Ordinary for a key whose subscribe found no quote, or after ReleaseQuotes.
  if (it == quotes_.end()) return;
  // Detach first, erase second: the entry holds both the slot and the reference that keeps the
  // quote alive for this call.
  it->second.quote->Set()->RemoveAll(it->second.slot);
  quotes_.erase(it);
}

// ---- ECN books -------------------------------------------------------------------------------

EcnBookSubscriptionMap::EcnBookSubscriptionMap(Service* s, std::shared_ptr<ObserverQueue> q, std::string name)
    : NamedSubscriptionMap(s, std::move(q), std::move(name)) {
  // The codes are made from the market name and the message type, so each book map listens under
  // codes of its own name.
  filterCodes_.push_back(static_cast<filter_code_t>(MsgMmidWithSymbol::KeyFor(Name(), kRspECN)));
  filterCodes_.push_back(static_cast<filter_code_t>(MsgMmidWithSymbol::KeyFor(Name(), kRspECNUpdate)));
}

// The name is compared again on the message itself. The cast gives null for a message that carries
// no market-maker text, and that counts as not ours.
bool EcnBookSubscriptionMap::OfMyMarket(const Message* message) const {
  auto* m = dynamic_cast<const MsgMmidWithSymbol*>(message);
  return m && m->mmid == Name();
}

bool EcnBookSubscriptionMap::Accepts(const Message* message) const {
  switch (message->type) {
    // An error is accepted without a market check, so one error can be accepted by several book
    // maps.
    case kRspError:
      return true;
    case kRspECN:
    case kRspECNUpdate:
      return OfMyMarket(message);
    default:
      return false;
  }
}

// A kRspECN of this market is both accepted and a snapshot reply; a kRspECNUpdate is only
// accepted.
bool EcnBookSubscriptionMap::IsSnapshotReply(const Message* message) const {
  return message->type == kRspECN && OfMyMarket(message);
}

// The ECN name goes where the level 2 requests pass an empty value, and the market letter is 0. As
// there, the count is 200 for subscribe and snapshot and 0 for cancel.
NBPtr::buffer_ptr EcnBookSubscriptionMap::MakeSubscribeRequest(const std::string& key, int32_t) {
  return MakeBookRequest(kReqECNDynamic, key, Name(), 200, 0);
}
NBPtr::buffer_ptr EcnBookSubscriptionMap::MakeCancelRequest(const std::string& key) {
  return MakeBookRequest(kReqECNCancel, key, Name(), 0, 0);
}
NBPtr::buffer_ptr EcnBookSubscriptionMap::MakeSnapshotRequest(const std::string& key, int32_t) {
  return MakeBookRequest(kReqECNStatic, key, Name(), 200, 0);
}

// ---- factories -------------------------------------------------------------------------------

QuoteServiceMaps QuoteServiceMaps::Create(Service* service, std::shared_ptr<ObserverQueue> posManQueue,
                                          CanonicalQuoteSource canonical) {
  QuoteServiceMaps m;
  const std::shared_ptr<ObserverQueue> own;  // the service's strand
  // The null test comes first, so a null service counts as not "Quote" and its dynamic chart map
  // gets range 60; a service named "Quote" gets -1.
  const bool quote = service && service->ServiceName() == "Quote";
  m.l1Static = Observer::make_shared_d<L1SubscriptionMapStatic>(service, own);
  m.chartStatic = Observer::make_shared_d<ChartSubscriptionMapStatic>(service, own);
  m.chartDynamic = Observer::make_shared_d<ChartSubscriptionMapDynamic>(service, own, quote ? -1 : 60);
  m.l1 = Observer::make_shared_d<L1SubscriptionMap>(service, own);
  m.l1Change = Observer::make_shared_d<L1ChangeSubscriptionMap>(service, own);
  m.l2Q = Observer::make_shared_d<L2SubscriptionMap>(service, own, 'Q');
  m.l2N = Observer::make_shared_d<L2SubscriptionMap>(service, own, 'N');
  m.trades = Observer::make_shared_d<TradesSubscriptionMap>(service, own);
  m.tradesStatic = Observer::make_shared_d<TradesSubscriptionMapStatic>(service, own);
  // m.l1 must already be set, or this map would be given a null level 1 map. The queue and the
  // source are moved because no other map takes them.
  m.posMan = Observer::make_shared_d<PosManSubscriptionMap>(service, std::move(posManQueue), m.l1, std::move(canonical));
  m.index = Observer::make_shared_d<IndexSubscriptionMap>(service, own);
  m.indexStatic = Observer::make_shared_d<IndexSubscriptionMapStatic>(service, own);
  m.internal = Observer::make_shared_d<SubscriptionInternal>(service, own);
  m.optionChain = Observer::make_shared_d<OptionChainSubscriptionMapStatic>(service, own);
  m.optionInfo = Observer::make_shared_d<OptionInfoSubscriptionMapStatic>(service, own);
  m.imbalances = Observer::make_shared_d<ImbalanceSubscriptionMap>(service, own, false, false, false);
  m.indications = Observer::make_shared_d<IndicationsSubscriptionMap>(service, own);
  m.marketStatus = Observer::make_shared_d<SubscriptionMarketStatus>(service, own);
  m.ecnList = Observer::make_shared_d<SubscriptionEcnList>(service, own);
  m.symbolList = Observer::make_shared_d<SymbolListSubscriptionMap>(service, own);
  m.greeks = Observer::make_shared_d<GreeksSubscriptionMap>(service, own);
  return m;
}

// The list is kept by hand: a new map needs a field, a line in Create and an entry here, in the
// same position. The conversion to SubscriptionMap needs the complete classes, which the header
// only forward-declares, so it has to be done here. The result shares ownership of the maps.
std::vector<std::shared_ptr<SubscriptionMap>> QuoteServiceMaps::All() const {
  return {l1Static, chartStatic, chartDynamic, l1,          l1Change,    l2Q,          l2N,
          trades,   tradesStatic, posMan,      index,       indexStatic, internal,     optionChain,
          optionInfo, imbalances, indications, marketStatus, ecnList,    symbolList,   greeks};
}

// The result follows the order of the names. A repeated name gives a second map with the same
// filter codes, and an empty list gives an empty result. Each map gets a null queue, as most maps
// in Create do.
std::vector<std::shared_ptr<EcnBookSubscriptionMap>> MakeEcnBookMaps(Service* service,
                                                                     const std::vector<std::string>& names) {
  std::vector<std::shared_ptr<EcnBookSubscriptionMap>> maps;
  for (const std::string& name : names)
    maps.push_back(Observer::make_shared_d<EcnBookSubscriptionMap>(service, std::shared_ptr<ObserverQueue>(), name));
  return maps;
}

}  // namespace nbquotes
