/*
 * Runs one quote connection: it gates what may be sent, logs in and sends heartbeats, routes
 * subscriptions to maps by field name and counts crossed quotes per market maker. Callers use
 * ServiceQuote, which checks keys and posts changes to the maps; ServiceQuoteImpl holds the maps,
 * the session state and the connection callbacks. Requests go out through
 * ServiceQuote::HandleMessage, which lets just login and heartbeats pass until SetLoggedIn.
 * Session state is changed mostly in posted tasks, while the ECN book maps, which are replaced as
 * lists arrive, are guarded by a mutex. Tasks that capture the impl are wrapped by Guarded, so
 * they do nothing once the service's life has ended.
 */
#include "Business/quotes/ServiceQuote.h"

#include <algorithm>
#include <cstdio>

#include "Business/quotes/GreeksMaps.h"
#include "Business/quotes/ImbalanceMaps.h"
#include "Business/quotes/KeyedMaps.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/QuoteRequests.h"
#include "Business/quotes/ServiceQuoteDetails.h"
#include "Business/quotes/StatusMaps.h"
#include "Business/quotes/SymbolListMaps.h"
#include "net/InternalMessages.h"
#include "net/NetLog.h"
#include "platform/core/Clock.h"
#include "runtime/MTSchedulable.h"
#include "runtime/TimeZoneInfo.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;
using nbrt::attachment;

using nborders::OptionInfo;
using nborders::SymData;

using nbnet::DriverRef;
using nbnet::EditMessage;
using nbnet::Service;
using nbnet::ServiceDetails;
using nbnet::ServiceLife;

using nbrt::MTSchedulable;
using nbrt::StrandPtr;

using nbrt::MemGroup;

using nbrt::CollectibleStatValue;

using nbrt::CurrentUtcDay;
using nbrt::MarketTimeZone;
using nbrt::TimeZoneInfo;

namespace nbquotes {

using namespace QuoteMessages;
using SubscriptionMessages::MsgSubscribeChange;

namespace {

// The built-in market maker ids of the crossed-quote counters.
const std::vector<std::string>& BuiltInMarketMakers() {
  // Names are matched as whole strings, so the trailing blank in "LRP " is part of that id.
  static const std::vector<std::string> ids = {
      "ADAM", "AVON", "BARD", "BATY", "BERN", "BMOC", "BNCH", "BOOK", "BOSX", "CANT", "CDRG", "CHDN", "COWN",
      "CRTC", "DADA", "DBAB", "DOMS", "DRWS", "ETMM", "FBCO", "FBRC", "GARC", "GSCO", "HDSN", "INTL", "JPMS",
      "JPTC", "JSSF", "KBRO", "LAZA", "LEHM", "LRP ", "MAXM", "MLCO", "MOKE", "MSCO", "MTCO", "NATX", "NITE",
      "NMRA", "OCTG", "OPCO", "PACS", "PERT", "PIPR", "PHLX", "RAJA", "RBCM", "RODM", "ROTH", "SBSH", "SOHO",
      "SALI", "STXG", "SUFI", "SURG", "SUSQ", "TMBR", "TRIM", "UBSS", "WBLR", "WCHV", "MURF"};
  return ids;
}

// A key as a log can show it: unprintable bytes in hex.
std::string Printable(std::string_view s) {
  std::string out;
  for (char c : s) {
    // The cast keeps bytes from 0x80 up positive; a signed char would be sign-extended and print
    // as \xffffff80 instead of \x80. A line feed comes out as \x0a, four characters and the
    // terminator, which fits the buffer.
    auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", b);
      out += buf;
    }
  }
  return out;
}

// Posts a change to the target's own queue. The buffer's reference is given up before the post, so
// a refused post has to release it here or it would leak. Returns false for a null change as well
// as for a refused one.
bool PostChangeTo(Observer& target, NBPtr::buffer_ptr change) {
  if (!change) return false;
  NimbrelTrader::N_Buffer* b = change.release();
  if (target.PostCallItem(target.Slot(), b)) return true;
  b->Release();
  return false;
}

}  // namespace

// ---- crossed quotes ---------------------------------------------------------------------

Stat_QuoteCross::Stat_QuoteCross() : table_(Fresh(nullptr, {})) {}

// Hands out the table by shared pointer, so a reader keeps a whole table even when Swap replaces
// it a moment later. The lock covers just the pointer copy.
std::shared_ptr<const Stat_QuoteCross::Counters> Stat_QuoteCross::Current() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return table_;
}

// Returns the replaced table instead of dropping it inside, so a table nobody else holds is
// destroyed after the lock is released.
std::shared_ptr<const Stat_QuoteCross::Counters> Stat_QuoteCross::Swap(std::shared_ptr<const Counters> table) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::swap(table_, table);
  return table;
}

// Builds a table of zeroed counters for the names in like, if given, plus extra. The set of names
// is fixed once the table is published, which is what lets Count search it without a lock; just
// the atomics behind the pointers change.
std::shared_ptr<const Stat_QuoteCross::Counters> Stat_QuoteCross::Fresh(const Counters* like,
                                                                       const std::vector<std::string>& extra) {
  auto t = std::make_shared<Counters>();
  t->max_load_factor(1.0f);
  t->rehash(8);
  // A name that is already there keeps its counter, so duplicates between the lists are harmless.
  auto add = [&](const std::string& name) { t->try_emplace(name, std::make_unique<std::atomic<int32_t>>(0)); };
  if (like)
    for (const auto& [name, counter] : *like) add(name);
  for (const std::string& name : extra) add(name);
  return t;
}

// Names add up: those of the current table are carried over even when the new list lacks them.
// Counts are not carried over, so each counter starts again at zero.
void Stat_QuoteCross::Rebuild(const std::vector<std::string>& names) {
  std::shared_ptr<const Counters> current = Current();
  Swap(Fresh(current.get(), names));
}

// A name without a counter is ignored, since adding one would change a table other threads may be
// searching. Relaxed order is enough because nothing else is published through the count.
void Stat_QuoteCross::Count(std::string_view name) {
  std::shared_ptr<const Counters> t = Current();
  auto it = t->find(std::string(name));
  if (it != t->end()) it->second->fetch_add(1, std::memory_order_relaxed);
}

// Reads and resets in one step by swapping in a zeroed table with the same names. Increments that
// start after the swap go to the new table; one that already held the old table still lands in the
// collected one.
std::shared_ptr<CollectibleStatValue> Stat_QuoteCross::Collect() {
  std::shared_ptr<const Counters> current = Current();
  std::shared_ptr<const Counters> taken = Swap(Fresh(current.get(), {}));
  return std::make_shared<Value>(std::move(taken));
}

Stat_QuoteCross::Value::Value(std::shared_ptr<const Counters> t) : table(std::move(t)) {
  if (table)
    for (const auto& [name, counter] : *table) total += counter->load(std::memory_order_relaxed);
}

// Gives the total, two blanks, then the non-zero counters sorted by name, as the hash table has no
// stable order. With GSCO at 1 and NITE at 2 the text is "3  GSCO: 1, NITE: 2"; with no counts it
// is "0" and the blanks.
std::string Stat_QuoteCross::Value::Text() const {
  std::string out = std::to_string(total) + "  ";
  if (!table) return out;
  std::vector<std::pair<std::string, int32_t>> counted;
  for (const auto& [name, counter] : *table)
    if (int32_t n = counter->load(std::memory_order_relaxed); n > 0) counted.emplace_back(name, n);
  std::sort(counted.begin(), counted.end());
  for (size_t i = 0; i < counted.size(); ++i) {
    if (i) out += ", ";
    out += counted[i].first + ": " + std::to_string(counted[i].second);
  }
  return out;
}

// ---- service state ----------------------------------------------------------------------

ServiceQuoteImpl::ServiceQuoteImpl(ServiceQuote* owner)
    : Observer(owner->Queue()), service(owner), quoteCrossStat(owner->QuoteCrossStat()) {
  state.currentDay = nbrt::CurrentUtcDay();
  // The timer callback is guarded because it can fire while the service is being torn down.
  heartbeat_ = std::make_unique<MTSchedulable>(Guarded([this] { Heartbeat(); }), owner->GetStrand());
  CreateMaps();
  BuildQuoteCrossCounters();
}

// Wraps work that captures this. The weak pointer keeps a queued task from prolonging the
// service's life, and fn runs only while a Use of that life is held. Once the life has ended the
// task is dropped silently.
std::function<void()> ServiceQuoteImpl::Guarded(std::function<void()> fn) {
  std::weak_ptr<ServiceLife> weak = service->Life();
  return [weak, fn = std::move(fn)] {
    std::shared_ptr<ServiceLife> life = weak.lock();
    ServiceLife::Use use(life.get());
    if (use) fn();
  };
}

// The ECN book maps are detached under the mutex because they are the ones EcnListReceived adds
// and removes under it.
ServiceQuoteImpl::~ServiceQuoteImpl() {
  std::lock_guard<std::mutex> lock(mutex);
  for (auto& map : ecnBookMaps) map->Detach();
}

// The service's subscription maps, made once here, each stored under its field name in
// mapsByField and appended to allMaps in this order: l1Static, chartStatic, chartDynamic,
// l1, l1Change, l2Q, l2N, trades, tradesStatic, posMan, index, indexStatic, marketStatus,
// ecnList, internal, optionChainStatic, optionInfoStatic, imbalance, indications,
// symbolList, greeks. The ECN book maps come from ecnBookFactory, the imbalance markets
// go to the imbalance map through applyImbalanceMarkets, and the market status map sets
// the market status letter; all three are set here with the maps.
void ServiceQuoteImpl::CreateMaps() {
  QuoteServiceMaps m = QuoteServiceMaps::Create(service, service->Hooks().uiQueue, service->Hooks().canonicalQuote);
  const std::pair<const char*, std::shared_ptr<SubscriptionMap>> order[] = {
      {"l1Static", m.l1Static},
      {"chartStatic", m.chartStatic},
      {"chartDynamic", m.chartDynamic},
      {"l1", m.l1},
      {"l1Change", m.l1Change},
      {"l2Q", m.l2Q},
      {"l2N", m.l2N},
      {"trades", m.trades},
      {"tradesStatic", m.tradesStatic},
      {"posMan", m.posMan},
      {"index", m.index},
      {"indexStatic", m.indexStatic},
      {"marketStatus", m.marketStatus},
      {"ecnList", m.ecnList},
      {"internal", m.internal},
      {"optionChainStatic", m.optionChain},
      {"optionInfoStatic", m.optionInfo},
      {"imbalance", m.imbalances},
      {"indications", m.indications},
      {"symbolList", m.symbolList},
      {"greeks", m.greeks},
  };
  for (const auto& [field, map] : order) {
    // A map that was not created gets no entry, so ServiceQuote::Map returns null for its field
    // and subscriptions to it do nothing.
    if (!map) continue;
    allMaps.push_back(map);
    mapsByField.emplace(field, map);
  }
  marketStatusMap = m.marketStatus;
  // Makes the book map for a single market by asking for a list of one. An empty result becomes
  // null, which EcnListReceived skips.
  ecnBookFactory = [](ServiceQuote* owner, const std::string& market) -> std::shared_ptr<SubscriptionMapDynamic> {
    std::vector<std::shared_ptr<EcnBookSubscriptionMap>> made = MakeEcnBookMaps(owner, {market});
    return made.empty() ? nullptr : made.front();
  };
  // The imbalance map takes its markets on its own strand.
  std::weak_ptr<ImbalanceSubscriptionMap> weak = m.imbalances;
  // The map is looked up twice through the weak pointer: once to post to it and again when the
  // task runs, because it may have gone in between. Neither this function nor the queued task
  // keeps it alive.
  applyImbalanceMarkets = [weak](bool n, bool q, bool p) {
    std::shared_ptr<ImbalanceSubscriptionMap> map = weak.lock();
    if (!map) return;
    map->Post([weak, n, q, p] {
      if (std::shared_ptr<ImbalanceSubscriptionMap> live = weak.lock()) live->SetWantedMarkets(n, q, p);
    });
  };
}

// 'F' stands in both when there is no market status map and when the map has no letter yet.
char ServiceQuoteImpl::MarketStatusLetter() {
  char letter = marketStatusMap ? marketStatusMap->MarketStatus() : '\0';
  return letter ? letter : 'F';
}

// Applies ECN book changes posted by SubscribeEcpBook and UnsubscribeEcpBook. Scope 1 addresses
// the one market named in extra, scope 2 every book map; any other scope, or a market that is not
// in the current list, leaves targets empty and the change has no effect.
void ServiceQuoteImpl::HandleMessage(const Message* message) {
  if (message->type != MsgSubscribeChange::kId) return;
  const auto* change = static_cast<const MsgSubscribeChange*>(message);
  if (change->subscribe != 0 && change->subscribe != 1) return;
  auto apply = [&](SubscriptionMapDynamic& map) {
    if (change->subscribe == 1)
      map.AddSubscriber(change->key, change->scope, change->observer);
    else
      map.RemoveSubscriber(change->key, change->observer);
  };
  // The maps are collected under the mutex but called after it is released, so their code never
  // runs with it held. The shared pointers keep a map alive if a new ECN list drops it meanwhile.
  std::vector<std::shared_ptr<SubscriptionMapDynamic>> targets;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (change->scope == 1) {
      auto it = ecnBooksByName.find(change->extra);
      if (it != ecnBooksByName.end()) targets.push_back(it->second);
    } else if (change->scope == 2) {
      for (auto& [name, map] : ecnBooksByName) targets.push_back(map);
    }
  }
  for (auto& map : targets) apply(*map);
}

const std::string& ServiceQuoteImpl::ServiceName() const { return service->ServiceName(); }
MemGroup* ServiceQuoteImpl::Group() { return service->Group().get(); }
int64_t ServiceQuoteImpl::ReceiveTime() { return service->LastActivity().load(std::memory_order_relaxed); }
int64_t ServiceQuoteImpl::Now() { return plat::UtcNowTicks(); }
int64_t ServiceQuoteImpl::CurrentUtcDay() { return nbrt::CurrentUtcDay(); }
int32_t ServiceQuoteImpl::CurrentDayNumber() { return nbrt::CurrentDayNumber(); }
const TimeZoneInfo& ServiceQuoteImpl::ExchangeZone() { return MarketTimeZone(); }

void ServiceQuoteImpl::Log(const std::string& category, const std::string& text) {
  const QuoteServiceHooks& hooks = service->Hooks();
  if (hooks.log)
    hooks.log(category, text);
  else
    nbnet::NetLog(category, text);
}

void ServiceQuoteImpl::SetLoginOptions(bool fieldCompression, int32_t version) {
  state.fieldCompressionActive = fieldCompression;
  state.serverVersion = version;
}

// Opens the gate in ServiceQuote::HandleMessage for requests other than login and heartbeats.
// OnConnecting and OnClosed shut it again.
void ServiceQuoteImpl::SetLoggedIn() { loginAccepted.store(true); }

// Posted instead of set directly, so the flag changes in turn with the other tasks on this queue.
void ServiceQuoteImpl::PostNightMode(bool nightMode) {
  Post(Guarded([this, nightMode] { state.nightMode = nightMode; }));
}

void ServiceQuoteImpl::SendHeartbeatReply(NBPtr::buffer_ptr reply) {
  if (reply) service->HandleMessage(Message::FromItem(reply.get()));
}

void ServiceQuoteImpl::ArmHeartbeat(int64_t delayTicks) {
  lastHeartbeatSentMs.store(0);
  heartbeat_->ScheduleAfter(delayTicks);
}

// Matches the book maps to the new list. With books for A and B and a list of B and C, B keeps its
// map, C gets a new one and A's is detached. The state and the counters follow in a posted task.
void ServiceQuoteImpl::EcnListReceived(const std::set<std::string>& names) {
  {
    // A market that stays keeps its map and so its subscribers: the list comes again after
    // every login and whenever a book asks for it, and a map made anew would forget the
    // books that hold it (their updates lost, their cancels never sent).
    std::lock_guard<std::mutex> lock(mutex);
    std::map<std::string, std::shared_ptr<SubscriptionMapDynamic>> previous;
    previous.swap(ecnBooksByName);
    ecnBookMaps.clear();
    for (const std::string& name : names) {
      std::shared_ptr<SubscriptionMapDynamic> map;
      if (auto it = previous.find(name); it != previous.end()) {
        map = std::move(it->second);
        // What is left in previous after the loop is exactly the set of dropped markets, so a map
        // that was taken over must be removed or it would be detached below.
        previous.erase(it);
      } else if (ecnBookFactory) {
        map = ecnBookFactory(service, name);
      }
      // The market goes without a book, but its name is still passed on to SetEcnList.
      if (!map) continue;
      ecnBookMaps.push_back(map);
      ecnBooksByName.emplace(name, map);
    }
    for (auto& [name, map] : previous) map->Detach();
  }
  Post(Guarded([this, names] { SetEcnList(names); }));
}

// False also when no margin hook is set, so the caller cannot tell that from a refusal by the
// hook.
bool ServiceQuoteImpl::SetMarginMap(const std::string& symbol, const std::unordered_map<std::string, double>& margins) {
  const QuoteServiceHooks& hooks = service->Hooks();
  return hooks.setMarginMap && hooks.setMarginMap(symbol, margins);
}

std::shared_ptr<const SymData> ServiceQuoteImpl::FindSymData(const std::string& symbol) {
  const QuoteServiceHooks& hooks = service->Hooks();
  return hooks.findSymData ? hooks.findSymData(symbol) : nullptr;
}

std::shared_ptr<const OptionInfo> ServiceQuoteImpl::OptionInfoFromReply(const QuoteMessages::MsgRspOptionInfo& reply) {
  const QuoteServiceHooks& hooks = service->Hooks();
  return hooks.optionInfoFromReply ? hooks.optionInfoFromReply(reply) : nullptr;
}

// Stores the names first, because the counters are rebuilt from state. The hook then gets the ECN
// names and, separately, the market names of both code tables; the set merges a name found in
// both.
void ServiceQuoteImpl::SetEcnList(const std::set<std::string>& names) {
  if (&names != &state.ecnNames) state.ecnNames = names;
  BuildQuoteCrossCounters();
  const QuoteServiceHooks& hooks = service->Hooks();
  if (!hooks.ecnListChanged) return;
  std::set<std::string> markets;
  for (const auto* table : {&state.exchangeCodes, &state.ecnCodes})
    for (const auto& [code, name] : *table) markets.insert(name);
  hooks.ecnListChanged(state.ecnNames, markets);
}

// The lists may overlap: Stat_QuoteCross::Fresh makes one counter per name. Call this after any
// change to the ECN names or code tables, otherwise Count ignores the new names.
void ServiceQuoteImpl::BuildQuoteCrossCounters() {
  std::vector<std::string> names = BuiltInMarketMakers();
  names.insert(names.end(), state.ecnNames.begin(), state.ecnNames.end());
  for (const auto& [code, name] : state.ecnCodes) names.push_back(name);
  for (const auto& [code, name] : state.exchangeCodes) names.push_back(name);
  quoteCrossStat->Rebuild(names);
}

// ---- session ---------------------------------------------------------------------------

void ServiceQuoteImpl::OnConnecting() {
  // Settings are fetched anew for each connection; without the hook the earlier ones stay.
  // Clearing loginAccepted holds back ordinary requests until this connection's login is accepted.
  // Of the market permissions, only entries that begin with "ECN:" count, and the rest of the
  // entry is the name: "ECN:ABCD" permits ABCD.
  const QuoteServiceHooks& hooks = service->Hooks();
  if (hooks.settings) settings = hooks.settings();
  loginAccepted.store(false);
  state.delimiterCompressionRequested = settings.delimiterCompression;
  // The parser reads these on the service's strand from the first reply on: they are in
  // place before the login goes there.
  for (const std::string& entry : settings.marketPerm)
    if (entry.rfind("ECN:", 0) == 0) state.permittedEcns.insert(entry.substr(4));
  NBPtr::buffer_ptr p = MsgReqLogin::New(Group());
  if (auto* login = EditMessage<MsgReqLogin>(p)) {
    login->clientCode = "NBPD";
    login->traderId = settings.traderId;
    login->applicationName = "NimBrel";
    login->version = settings.version;
    login->flags = settings.LoginFlags();
    login->protocolLevel = 2;
    // The shared holder keeps the login message alive until the posted task has run and lets the
    // task be copied, as std::function requires.
    auto held = std::make_shared<NBPtr::buffer_ptr>(std::move(p));
    service->Post(Guarded([this, held] { service->HandleMessage(Message::FromItem(held->get())); }));
  }
}

// Only the service named "Quote" reports its host to the configuration service. Both heartbeat
// marks are cleared before the timer starts, since a mark left from an earlier connection would
// make Heartbeat wait for a reply that cannot come.
void ServiceQuoteImpl::OnConnected() {
  const QuoteServiceHooks& hooks = service->Hooks();
  if (ServiceName() == "Quote" && hooks.toConfigService)
    hooks.toConfigService(ConfigMessages::MsgReqUpdateServiceIp::New(nullptr, settings.traderId, service->GetHost(), 'Q'));
  state.lastHeartbeatSentMs = 0;
  lastHeartbeatSentMs.store(0);
  heartbeat_->Schedule();
}

void ServiceQuoteImpl::OnChangingServers() {
  // Called off the strand while the old transport is being replaced: the logoff goes out
  // on that transport, ahead of its stop on the strand.
  if (!loginAccepted.load()) return;
  // Sent straight to the driver below, not through ServiceQuote::HandleMessage.
  NBPtr::buffer_ptr p = MsgReqLogoff::New(nullptr, "Automatic Disconnect - Changing Servers", service);
  DriverRef old = service->CurrentDriver();
  if (!p || !old) return;
  // The current driver is captured now. Asking the service for it when the task runs could yield
  // the new transport and log off the wrong connection.
  auto held = std::make_shared<NBPtr::buffer_ptr>(std::move(p));
  auto driver = std::make_shared<DriverRef>(std::move(old));
  service->GetStrand()->Post([held, driver] {
    if ((*driver)->IsConnected()) (*driver)->Send(Message::FromItem(held->get()));
    // Gives up the reference on the strand as soon as the send is done, so the old transport is
    // not held until the task object is destroyed.
    driver->reset();
  });
}

void ServiceQuoteImpl::OnDisconnecting() {
  // The ECN book maps stay: like every other map they keep their keys across the loss and
  // subscribe them again at the next login; the next ECN list drops the markets that went.
  state.lastHeartbeatSentMs = 0;
  lastHeartbeatSentMs.store(0);
}

void ServiceQuoteImpl::OnClosed() {
  // Runs later on the queue, hence the second look at the connection: without it, a late task
  // would wipe the session of a connection that is already up.
  Post(Guarded([this] {
    if (service->IsConnected()) return;  // a new connection came up first
    loginAccepted.store(false);
    state.lastHeartbeatSentMs = 0;
    lastHeartbeatSentMs.store(0);
    // The code tables are restored before SetEcnList, which builds the counters and the hook's
    // market names from them.
    state.RestoreCodeTables();
    SetEcnList({});
  }));
}

// The scanner buffer size applies only to the services named "Market" and "Scanner", and only on a
// wide area link that the settings do not ignore. In all other cases rcvbuf is used.
int32_t ServiceQuoteImpl::ReceiveBufferSetting() {
  const std::string& name = ServiceName();
  bool scanner = name == "Market" || name == "Scanner";
  if (scanner && settings.wideArea && !settings.ignoreWan) return settings.marketscannerrcvbuf;
  return settings.rcvbuf;
}

// Timer callback; it sends nothing while disconnected or while an earlier heartbeat is unanswered.
void ServiceQuoteImpl::Heartbeat() {
  if (!service->IsConnected()) return;
  // One unanswered heartbeat at a time, and no time-out: the statistic reports its age.
  if (state.lastHeartbeatSentMs != 0) return;
  // Milliseconds since UTC midnight: at 00:00:01.5 the value is 1500. It is raised to at least 1
  // because 0 means that no heartbeat is outstanding. A day has 86,400,000 ms, so the value fits
  // the 32-bit marks below.
  int64_t ms = std::max<int64_t>((Now() - CurrentUtcDay()) / plat::kTicksPerMs, 1);
  NBPtr::buffer_ptr p = MsgReqHeartbeat::New(Group(), static_cast<uint64_t>(ms));
  // Returning before the marks are set leaves the next timer call free to try again.
  if (!p) return;
  // Marked before sending, so that a quick reply finds the heartbeat already recorded. The atomic
  // copy serves readers outside the strand.
  state.lastHeartbeatSentMs = static_cast<int32_t>(ms);
  lastHeartbeatSentMs.store(static_cast<int32_t>(ms));
  service->HandleMessage(Message::FromItem(p.get()));
}

// ---- service ---------------------------------------------------------------------------

ServiceQuote::ServiceQuote(const std::string& name, StrandPtr strand, QuoteServiceHooks hooks)
    : Service(name, std::move(strand)),
      hooks_(std::move(hooks)),
      stat_(std::make_shared<Stat_QuoteCross>()),
      impl_(std::make_unique<ServiceQuoteImpl>(this)) {}

// The life ends in the destructor body, before impl_ is destroyed, so guarded tasks still in a
// queue find it ended and do not touch the impl.
ServiceQuote::~ServiceQuote() {
  Stop();
  Life()->End();
}

std::shared_ptr<ServiceDetails> ServiceQuote::CreateDetails() {
  return std::make_shared<ServiceQuoteDetails>(this, *impl_, impl_->state);
}

// The gate for outgoing messages. Before the login is accepted, anything but login and heartbeat
// messages is dropped without a log entry. After that, a message whose text fails the key check is
// refused and logged in printable form.
void ServiceQuote::HandleMessage(const Message* message) {
  uint32_t t = message->type;
  bool session = t == kReqHeartbeat || t == kRspHeartbeat || t == kReqLogin;
  if (!session && !impl_->loginAccepted.load()) return;
  std::string_view bad = UnsafeRequestText(message);
  if (!bad.empty()) {
    impl_->Log("QS Request Refused", "Key not allowed: " + Printable(bad));
    return;
  }
  SendIfConnected(message);
}

// Refuses a key early, before it reaches a map, and logs which call it came from. The outgoing
// check in HandleMessage still applies to what the maps send.
bool ServiceQuote::CheckKey(std::string_view key, const char* what) {
  if (IsWireSafeKey(key)) return true;
  impl_->Log("QS Request Refused", std::string(what) + ": key not allowed: " + Printable(key));
  return false;
}

std::shared_ptr<SubscriptionMap> ServiceQuote::Map(const std::string& field) {
  auto it = impl_->mapsByField.find(field);
  return it == impl_->mapsByField.end() ? nullptr : it->second;
}

// Does nothing for a field without a map. The flag matters only when unsubscribing; Subscribe
// takes no such argument.
void ServiceQuote::PostToMap(const std::string& field, bool subscribe, const std::string& key, const Observer* observer,
                        int32_t flag) {
  std::shared_ptr<SubscriptionMap> map = Map(field);
  if (!map) return;
  if (subscribe)
    map->Subscribe(key, observer);
  else
    map->Unsubscribe(key, observer, flag);
}

// The first character picks the maps: ".X" goes to index alone, "!X" to l1, trades and
// optionInfoStatic, and plain "X" to trades, l1 and l1Change. UnsubscribeSymbol must keep the same
// routing, or a map would hold on to an observer that has left.
void ServiceQuote::SubscribeSymbol(const std::string& key, const Observer* observer) {
  if (!CheckKey(key, "SubscribeSymbol")) return;
  if (!key.empty() && key[0] == '.') {
    PostToMap("index", true, key, observer, 1);
  } else if (!key.empty() && key[0] == '!') {
    PostToMap("l1", true, key, observer, 1);
    // Built by hand because PostToMap has no way to pass the final argument, 3, which sets this
    // trades subscription apart from the plain one below.
    if (std::shared_ptr<SubscriptionMap> trades = Map("trades"))
      PostChangeTo(*trades, MsgSubscribeChange::NewKeyed(1, observer, 1, key, 3));
    PostToMap("optionInfoStatic", true, key, observer, 1);
  } else {
    PostToMap("trades", true, key, observer, 1);
    PostToMap("l1", true, key, observer, 1);
    PostToMap("l1Change", true, key, observer, 1);
  }
}

// No key check here: a refused key never reached a map. During shutdown the call is skipped
// altogether.
void ServiceQuote::UnsubscribeSymbol(const std::string& key, const Observer* observer) {
  if (ShuttingDown()) return;
  if (!key.empty() && key[0] == '.') {
    PostToMap("index", false, key, observer, 1);
  } else if (!key.empty() && key[0] == '!') {
    PostToMap("l1", false, key, observer, 1);
    PostToMap("trades", false, key, observer, 1);
    PostToMap("optionInfoStatic", false, key, observer, 1);
  } else {
    PostToMap("trades", false, key, observer, 1);
    PostToMap("l1", false, key, observer, 1);
    PostToMap("l1Change", false, key, observer, 1);
  }
}

// Defines a subscribe and unsubscribe pair for one map. Keys that begin with '.' are ignored on
// both sides, as those belong to the index map. Only subscribing checks the key, and #Sub puts the
// method's name into the log entry.
#define NB_SIMPLE_SUBSCRIPTION(Sub, Unsub, field, flag)                                       \
  void ServiceQuote::Sub(const std::string& key, const Observer* observer) {                   \
    if (ShuttingDown() || (!key.empty() && key[0] == '.') || !CheckKey(key, #Sub)) return;     \
    PostToMap(field, true, key, observer, flag);                                                    \
  }                                                                                            \
  void ServiceQuote::Unsub(const std::string& key, const Observer* observer) {                 \
    if (ShuttingDown() || (!key.empty() && key[0] == '.')) return;                             \
    PostToMap(field, false, key, observer, flag);                                                   \
  }
NB_SIMPLE_SUBSCRIPTION(SubscribeL1, UnsubscribeL1, "l1", 1)
NB_SIMPLE_SUBSCRIPTION(SubscribeL1Static, UnsubscribeL1Static, "l1Static", 0)
NB_SIMPLE_SUBSCRIPTION(SubscribeL1Change, UnsubscribeL1Change, "l1Change", 1)
NB_SIMPLE_SUBSCRIPTION(SubscribePosMan, UnsubscribePosMan, "posMan", 1)
#undef NB_SIMPLE_SUBSCRIPTION

void ServiceQuote::ReleasePositionEventQuotes() {
  // The raw pointer outlives the temporary shared pointer because mapsByField still holds the map.
  // A missing map, or one of another type, gives null and nothing happens.
  if (auto* map = dynamic_cast<PosManSubscriptionMap*>(Map("posMan").get())) map->ReleaseQuotes();
}

// Imbalance changes carry no key: 1 subscribes the observer and 0, below, removes it.
void ServiceQuote::SubscribeImbalances(const Observer* observer) {
  if (ShuttingDown()) return;
  if (std::shared_ptr<SubscriptionMap> map = Map("imbalance")) PostChangeTo(*map, MsgSubscribeChange::New(1, observer));
}

void ServiceQuote::UnsubscribeImbalances(const Observer* observer) {
  if (ShuttingDown()) return;
  if (std::shared_ptr<SubscriptionMap> map = Map("imbalance")) PostChangeTo(*map, MsgSubscribeChange::New(0, observer));
}

// Keeps the choice in the impl and also passes it on to the live map, which takes it up later on
// its own strand.
void ServiceQuote::SetImbalanceMarkets(bool n, bool q, bool p) {
  impl_->imbalanceMarkets[0] = n;
  impl_->imbalanceMarkets[1] = q;
  impl_->imbalanceMarkets[2] = p;
  if (impl_->applyImbalanceMarkets) impl_->applyImbalanceMarkets(n, q, p);
}

// Builds and announces the message on the service's strand. The weak pointer lets the task lapse
// if the service is gone by then; it needs a service owned by a shared pointer.
void ServiceQuote::NotifyMarketStatus(char letter) {
  std::weak_ptr<ServiceQuote> weak = weak_from_this();
  GetStrand()->Post([weak, letter] {
    std::shared_ptr<ServiceQuote> s = weak.lock();
    if (!s) return;
    NBPtr::buffer_ptr m = MsgRspMarketStatus::New(s->Group().get(), letter, s.get());
    if (m) s->NotifyMessage(m);
  });
}

// Goes to the impl, not to a map, because book maps come and go with the ECN list. The market is
// looked up when the change is handled, not when it is posted.
void ServiceQuote::SubscribeEcpBook(const std::string& market, const std::string& symbol, const Observer* book) {
  if (!CheckKey(symbol, "SubscribeEcpBook") || !CheckKey(market, "SubscribeEcpBook")) return;
  PostChangeTo(*impl_, NewQuoteMessage<MsgSubscribeChange>(nullptr, 1, book, 1, symbol, 1, market));
}

void ServiceQuote::UnsubscribeEcpBook(const std::string& market, const std::string& symbol, const Observer* book) {
  PostChangeTo(*impl_, NewQuoteMessage<MsgSubscribeChange>(nullptr, 0, book, 1, symbol, 1, market));
}

// Makes an attachment whose undo runs only if the service still exists. It holds the service
// weakly, so a subscriber that keeps its attachment for long does not keep the service alive.
attachment ServiceQuote::Detaching(std::function<void(ServiceQuote&)> undo) {
  std::weak_ptr<ServiceQuote> weak = weak_from_this();
  return attachment([weak, undo = std::move(undo)] {
    if (std::shared_ptr<ServiceQuote> s = weak.lock()) undo(*s);
  });
}

// Shutdown and key checks are left to the two methods it calls, unlike in the subscriptions below,
// which post to their maps directly and so check for themselves.
attachment ServiceQuote::Level1StaticSubscription(const std::string& key, const Observer* observer) {
  SubscribeL1Static(key, observer);
  return Detaching([key, observer](ServiceQuote& s) { s.UnsubscribeL1Static(key, observer); });
}

// An empty attachment means that nothing was subscribed, so there is nothing to undo. The undo
// tests for shutdown again, since it may run much later.
attachment ServiceQuote::IndexStaticSubscription(const std::string& key, const Observer* observer) {
  if (ShuttingDown() || !CheckKey(key, "IndexStaticSubscription")) return attachment();
  PostToMap("indexStatic", true, key, observer, 0);
  return Detaching([key, observer](ServiceQuote& s) {
    if (!s.ShuttingDown()) s.PostToMap("indexStatic", false, key, observer, 0);
  });
}

attachment ServiceQuote::OptionInfoSubscription(const std::string& key, const Observer* observer) {
  if (ShuttingDown() || !CheckKey(key, "OptionInfoSubscription")) return attachment();
  PostToMap("optionInfoStatic", true, key, observer, 0);
  return Detaching([key, observer](ServiceQuote& s) {
    if (!s.ShuttingDown()) s.PostToMap("optionInfoStatic", false, key, observer, 0);
  });
}

// Subscribes the observer to the whole internal map, without a key, so there is no key to check.
attachment ServiceQuote::InternalSubscription(const Observer* observer) {
  if (ShuttingDown()) return attachment();
  if (std::shared_ptr<SubscriptionMap> map = Map("internal")) map->SubscribeAll(observer);
  return Detaching([observer](ServiceQuote& s) {
    if (s.ShuttingDown()) return;
    if (std::shared_ptr<SubscriptionMap> map = s.Map("internal")) map->UnsubscribeAll(observer);
  });
}

// Replaces the contents of out: the fixed maps in creation order, then the ECN books. Only the
// books need the mutex, as EcnListReceived may be changing them.
void ServiceQuote::GetSubscriptionMaps(std::vector<std::shared_ptr<SubscriptionMap>>& out) {
  out = impl_->allMaps;
  std::lock_guard<std::mutex> lock(impl_->mutex);
  out.insert(out.end(), impl_->ecnBookMaps.begin(), impl_->ecnBookMaps.end());
}

}  // namespace nbquotes
