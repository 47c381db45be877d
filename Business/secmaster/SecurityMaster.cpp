#include "Business/secmaster/SecurityMaster.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "Business/Application.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/secmaster/OptionSymbol.h"
#include "runtime/TimeZoneInfo.h"
#include "config/QVConfig.h"
#include "config/QVConfigHandlers.h"
#include "config/QVConfigQuotes.h"
#include "config/QVConfigRights.h"
#include "net/InternalMessages.h"
#include "runtime/ContextPort.h"
#include "runtime/NBThread.h"
#include "runtime/Strand.h"

namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observable;
using nbrt::Observer;
using nbrt::attachment;
using nbrt::filter_code_t;

using nborders::OptionInfo;
using nborders::OptionInfoTable;
using nborders::RootInfo;
using nborders::SymData;
using nborders::SymbolDataTable;

using nbconfig::ConfigValue;
using nbconfig::ConfigValueWatch;
using nbconfig::QVConfig;
using nbconfig::QVConfigQuotes;
using nbconfig::QVConfigRights;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbquotes::ServiceQuote;
using nbquotes::SubscriptionMap;
using nbnet::MakeMessage;
using nbbusiness::AppLog;
using nbbusiness::Application;
using nbrt::ObserverQueue;
using nbrt::ObserverSlot;

using nbrt::Strand;

using nbrt::NBThread;

using nbrt::CurrentDayNumber;
using nbrt::DaysFromCivil;

namespace nbsecmaster {

using namespace QuoteMessages;
using ApplicationMessages::MsgSecurityMasterUpdate;
using ApplicationMessages::SymbolListMap;
using ApplicationMessages::SymbolSet;

namespace {

std::shared_ptr<ObserverQueue> CallingThreadQueue() {
  Strand* s = NBThread::Current()->CurrentStrand();
  return s ? s->Queue() : nullptr;
}

bool IsIndex(std::string_view s) { return !s.empty() && s.front() == '.'; }
bool IsOption(std::string_view s) { return !s.empty() && s.front() == '!'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A letter first, or '.' or '!' alone or followed by a letter or digit; at most 24 characters.
bool IsValidSymbol(const std::string& s) {
  if (s.empty() || s.size() > 24) return false;
  if (IsLetter(s[0])) return true;
  if (s[0] != '.' && s[0] != '!') return false;
  return s.size() == 1 || IsLetter(s[1]) || IsDigit(s[1]);
}

template <class T>
NBPtr::local_ptr<T> Shared() {
  return NBPtr::local_ptr<T>(NBPtr::global_ptr_feature_interface::Create());
}

// At most four decimals, trailing zeros and a bare point dropped.
std::string RateText(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}

void AppendRates(std::string& out, const SymData::MarginMap& rates) {
  for (const auto& [key, value] : rates) out += "(" + key + ", " + RateText(value) + ") ";
}

std::vector<std::string> SplitRights(const std::string& text) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  size_t start = 0;
  while (start < text.size()) {
    size_t semi = text.find(';', start);
    if (semi == std::string::npos) {
      out.push_back(text.substr(start));
      break;
    }
    out.push_back(text.substr(start, semi - start));
    start = semi + 1;
  }
  return out;
}

}  // namespace

// ---- answers and entitlements ----------------------------------------------------------

SymbolAnswer AnswerOfReply(const Message& reply) {
  switch (reply.type) {
    case kRspIndex: return {true, static_cast<const MsgRspIndex&>(reply).text2};
    case kRspL1: {
      const auto& l1 = static_cast<const MsgRspL1&>(reply);
      bool known = !l1.levelText.empty() || l1.last != 0 || l1.high != 0 || l1.low != 0 || l1.volume != 0 ||
                   l1.price[0] != 0 || l1.prevClose != 0 || l1.bid != 0 || l1.ask != 0 || l1.bidSize != 0 ||
                   l1.askSize != 0 || l1.open != 0 || l1.close != 0;
      return {known, l1.primaryMarket};
    }
    case kRspOptionInfo: return {true, static_cast<const MsgRspOptionInfo&>(reply).text2};
    default: return {};  // an error reply or anything else
  }
}

bool SecurityMaster::HasEntitlement(QVConfig* config, const std::string& name) {
  return config && config->Rights().HasEntitlement(name);
}

bool SecurityMaster::IsMarketPermitted(QVConfig* config, std::string_view market) {
  if (market.empty()) return true;
  if (market == "NSDQ") return HasEntitlement(config, "NASDAQ");
  if (market == "NYSE") return HasEntitlement(config, "NYSE");
  if (market == "BATS" || market == "ARCA" || market == "IEXG" || market == "AMEX") return HasEntitlement(config, "AMEX");
  if (market == "OTCB") return HasEntitlement(config, "OTCBB");
  return false;
}

bool SecurityMaster::IsChargedIndex(QVConfig* config, const std::string& symbol) {
  QVConfigQuotes* quotes = config ? config->Quotes() : nullptr;
  return quotes && quotes->ChargedIndices.value.count(symbol) != 0;
}

bool SecurityMaster::ResolvePermission(QVConfig* config, const std::string& symbol, const SymbolAnswer& answer) {
  if (symbol.empty()) return true;
  if (!answer.known) return false;
  if (answer.market.empty()) return IsOption(symbol) ? HasEntitlement(config, "OPTIONS") : true;
  if (IsIndex(symbol))
    return IsChargedIndex(config, symbol) ? HasEntitlement(config, "CHARGED INDICES")
                                          : HasEntitlement(config, "INDEX:" + answer.market);
  if (IsOption(symbol)) return HasEntitlement(config, "OPTIONS");
  return IsMarketPermitted(config, answer.market);
}

bool SecurityMaster::CheckReplyPermission(const Message& reply) const {
  if (reply.text.empty()) return false;
  return ResolvePermission(Configuration(), reply.text, AnswerOfReply(reply));
}

bool SecurityMaster::CheckQuotePermission(std::string_view symbol, std::string_view market) const {
  QVConfig* config = Configuration();
  std::string s(symbol);
  if (IsIndex(s) && IsChargedIndex(config, s)) return HasEntitlement(config, "CHARGED INDICES");
  if (IsOption(s)) return HasEntitlement(config, "OPTIONS");
  return ResolvePermission(config, s, {true, std::string(market)});
}

// ---- implementation ----------------------------------------------------------------------

SecurityMasterImpl::SecurityMasterImpl(SecurityMaster* owner, ServiceQuote* quoteService,
                                       std::shared_ptr<ObserverQueue> queue, std::shared_ptr<ObserverQueue> chainQueue,
                                       nbrt::NimbrelTrader::N_Port* chainPort)
    : Observer(queue),
      quoteService(quoteService),
      owner(owner),
      nyseSymbols(Shared<SymbolSet>()),
      nasdaqSymbols(Shared<SymbolSet>()),
      scannerListSymbols(Shared<SymbolListMap>()),
      scannerSymbols(Shared<SymbolSet>()) {
  nyseSymbols = NBPtr::make_local<SymbolSet>();
  nasdaqSymbols = NBPtr::make_local<SymbolSet>();
  if (QVConfig* config = owner->Configuration()) {
    for (const auto& [k, v] : config->Rights().DefaultMarginDay.value) dayRates[k] = v;
    for (const auto& [k, v] : config->Rights().DefaultMarginNight.value) nightRates[k] = v;
  } else {
    dayRates = {{"MIN", 25.0}, {"MIN-S", 30.0}};
    nightRates = {{"MIN", 25.0}, {"MIN-S", 30.0}, {"NBPS", 50.0}, {"NBPS-S", 100.0}, {"TRAN", 50.0}, {"TRAN-S", 100.0}};
  }
  auto take = [](const SymData::MarginMap& m, const char* key, double& into) {
    auto it = m.find(key);
    if (it != m.end()) into = it->second;
  };
  take(dayRates, "MIN", dayLongRate);
  take(dayRates, "MIN-S", dayShortRate);
  take(nightRates, "MIN", nightLongRate);
  take(nightRates, "MIN-S", nightShortRate);
  if (!chainQueue) {
    if (chainPort) {
      chainStrand_ = Strand::Create(chainPort);
      chainQueue = chainStrand_->Queue();
    } else {
      chainQueue = queue;
    }
  }
  chainBuilder = Observer::make_unique_d<BuildChain>(quoteService, chainQueue);
}

// The lookups' attachments close their subscriptions (the service skips that once its
// services have stopped); the chain builder goes to its queue while its strand is held.
SecurityMasterImpl::~SecurityMasterImpl() {
  lookupAttachments_.clear();
  chainBuilder.reset();
}

void SecurityMasterImpl::HandleMessage(const Message* message) {
  switch (message->type) {
    case kRspError:
    case kRspIndex:
    case kRspL1:
    case kRspOptionInfo:
      answers[message->text] = AnswerOfReply(*message);
      ProcessPending(message->text);
      return;
    case kRspSymbolList:
    case kRspSymbolListUpdate:
    case kRspSymbolListRefresh:
      HandleSymbolList(message);
      return;
    default:
      return;
  }
}

SecurityMasterImpl::Permission SecurityMasterImpl::IsSymbolPermitted(const std::string& symbol) const {
  QVConfig* config = owner->Configuration();
  if (IsIndex(symbol) && SecurityMaster::IsChargedIndex(config, symbol))
    return {SecurityMaster::HasEntitlement(config, "CHARGED INDICES"), true};
  if (IsOption(symbol)) return {SecurityMaster::HasEntitlement(config, "OPTIONS"), true};
  auto it = answers.find(symbol);
  if (it == answers.end()) return {false, false};
  return {SecurityMaster::ResolvePermission(config, symbol, it->second), true};
}

void SecurityMasterImpl::AnswerPermission(const std::string& symbol, const std::weak_ptr<PermissionCallback>& holder,
                                          bool permitted) {
  if (PermissionHolder live = holder.lock())
    if (*live) (*live)(symbol, permitted);
}

PermissionResult SecurityMasterImpl::CheckSymbolPermission(const std::string& symbol,
                                                           std::weak_ptr<PermissionCallback> holder) {
  bool permitted = false;
  bool atOnce = true;
  if (IsValidSymbol(symbol)) {
    Permission p = IsSymbolPermitted(symbol);
    permitted = p.permitted;
    atOnce = p.known;
  }
  if (atOnce) {
    AnswerPermission(symbol, holder, permitted);
    return {permitted, true};
  }
  pending[symbol].push_back({symbol, std::move(holder)});
  ProcessPending(symbol);
  return {false, false};
}

void SecurityMasterImpl::ProcessPending(const std::string& symbol) {
  auto found = pending.find(symbol);
  if (found == pending.end()) return;
  std::vector<Request> requests = std::move(found->second);
  pending.erase(found);
  bool answered = false, waiting = false;
  for (Request& r : requests) {
    Permission p = IsSymbolPermitted(symbol);
    if (p.known) {
      AnswerPermission(symbol, r.holder, p.permitted);
      answered = true;
    } else {
      pending[symbol].push_back(std::move(r));
      waiting = true;
    }
  }
  // An unknown answer is used once: the next request asks the server again.
  for (auto it = answers.begin(); it != answers.end();) it = it->second.known ? std::next(it) : answers.erase(it);
  bool open = lookups.count(symbol) != 0;
  if (waiting && !open)
    OpenLookup(symbol);
  else if (answered && open)
    CloseLookup(symbol);
}

void SecurityMasterImpl::OpenLookup(const std::string& symbol) {
  if (!quoteService || Application::IsShuttingDown()) return;
  if (IsIndex(symbol))
    lookupAttachments_[symbol] = quoteService->IndexStaticSubscription(symbol, this);
  else if (IsOption(symbol))
    lookupAttachments_[symbol] = quoteService->OptionInfoSubscription(symbol, this);
  else
    lookupAttachments_[symbol] = quoteService->Level1StaticSubscription(symbol, this);
  uint64_t number = ++lookupNumber_;
  lookups[symbol] = number;
  // A symbol the server never answers (an unknown index) is given up after the time-out.
  Post([this, symbol, number] { LookupTimedOut(symbol, number); }, kLookupTimeout);
}

void SecurityMasterImpl::CloseLookup(const std::string& symbol) {
  auto it = lookupAttachments_.find(symbol);
  if (it != lookupAttachments_.end()) lookupAttachments_.erase(it);  // the attachment's end unsubscribes
  lookups.erase(symbol);
}

void SecurityMasterImpl::LookupTimedOut(const std::string& symbol, uint64_t number) {
  auto it = lookups.find(symbol);
  if (it == lookups.end() || it->second != number) return;
  auto waiting = pending.find(symbol);
  if (waiting != pending.end()) {
    std::vector<Request> requests = std::move(waiting->second);
    pending.erase(waiting);
    for (const Request& r : requests) AnswerPermission(symbol, r.holder, false);
  }
  CloseLookup(symbol);
}

void SecurityMasterImpl::HandleSymbolList(const Message* message) {
  const std::string& name = message->text;
  bool nyse = name == "NYSE", nasdaq = name == "NASDAQ";
  if (nyse || nasdaq) {
    NBPtr::local_ptr<SymbolSet>& target = nyse ? nyseSymbols : nasdaqSymbols;
    if (message->type == kRspSymbolListUpdate) {
      const auto* update = static_cast<const MsgRspSymbolListUpdate*>(message);
      NBPtr::local_ptr<SymbolSet> current = target;
      auto next = NBPtr::make_local<SymbolSet>(current ? *current : SymbolSet());
      if (update->add)
        next->insert(update->member);
      else
        next->erase(update->member);
      target = next;
    } else {
      const auto* list = static_cast<const MsgRspSymbolList*>(message);
      target = NBPtr::make_local<SymbolSet>(list->symbols.begin(), list->symbols.end());
    }
  }
  owner->RebuildScannerSymbols();
}

// ---- the security master -----------------------------------------------------------------

SecurityMaster::SecurityMaster(ServiceQuote* quoteService, ConfigurationSource configuration,
                               std::shared_ptr<ObserverQueue> queue, std::shared_ptr<ObserverQueue> chainQueue,
                               nbrt::NimbrelTrader::N_Port* chainPort)
    : Observable(queue ? queue : CallingThreadQueue()), configuration_(std::move(configuration)) {
  impl_ = std::make_unique<SecurityMasterImpl>(this, quoteService, queue ? queue : CallingThreadQueue(),
                                               std::move(chainQueue), chainPort);
  if (QVConfig* config = Configuration()) {
    QVConfigRights& r = config->Rights();
    SecurityMasterImpl* impl = impl_.get();
    for (ConfigValue* value : std::initializer_list<ConfigValue*>{&r.ScannerSymbolListRight, &r.ScannerSymbolListRightUser,
                                                                  &r.ScannerSymbolLists, &r.UserRightsMarketSummaryFull})
      scannerWatches_.push_back(
          std::make_unique<ConfigValueWatch>(value, [this, impl] { impl->Post([this] { RebuildScannerSymbols(); }); }));
    if (QVConfigQuotes* quotes = config->Quotes()) {
      contractTypes_.Assign(quotes->OptContractTypes.value);
      contractTypesWatch_ = std::make_unique<ConfigValueWatch>(
          &quotes->OptContractTypes, [this, quotes] { contractTypes_.Assign(quotes->OptContractTypes.value); });
    }
  }
}

OptionChainRequest SecurityMaster::OptionChains() {
  return [this](const std::string& underlier, Observer* observer,
                std::function<void(const std::vector<std::shared_ptr<const OptionInfo>>&)> done) {
    RequestOptionData(
        underlier,
        [done](std::shared_ptr<const FullOptionChain> chain) {
          done(chain ? chain->options : std::vector<std::shared_ptr<const OptionInfo>>());
        },
        observer);
  };
}

SecurityMaster::~SecurityMaster() {
  scannerWatches_.clear();
  if (ServiceQuote* service = impl_->quoteService; service && !Application::IsShuttingDown())
    if (std::shared_ptr<SubscriptionMap> lists = service->Map("symbolList")) {
      lists->Unsubscribe("NYSE", impl_.get(), 1);
      lists->Unsubscribe("NASDAQ", impl_.get(), 1);
    }
  impl_.reset();
}

void SecurityMaster::SubscribeSymbolLists() {
  ServiceQuote* service = impl_->quoteService;
  if (!service || Application::IsShuttingDown()) return;
  if (std::shared_ptr<SubscriptionMap> lists = service->Map("symbolList")) {
    lists->Subscribe("NYSE", impl_.get());
    lists->Subscribe("NASDAQ", impl_.get());
  }
}

void SecurityMaster::RecordAnswer(const Message& reply) {
  if (reply.text.empty()) return;
  SecurityMasterImpl* impl = impl_.get();
  impl->Post([impl, symbol = reply.text, answer = AnswerOfReply(reply)] {
    impl->answers[symbol] = answer;
    impl->ProcessPending(symbol);
  });
}

PermissionResult SecurityMaster::CheckSymbolPermission(const std::string& symbol, const PermissionHolder& holder) {
  return impl_->CheckSymbolPermission(symbol, holder);
}

double SecurityMaster::GetMarginRequirement(std::string_view groupCode, bool isShort) const {
  const SecurityMasterImpl& s = *impl_;
  bool night = inNightSession && inNightSession();
  const SymData::MarginMap& rates = night ? s.nightRates : s.dayRates;
  double r = isShort ? (night ? s.nightShortRate : s.dayShortRate) : (night ? s.nightLongRate : s.dayLongRate);
  std::string group(groupCode);
  if (auto it = rates.find(group); it != rates.end()) r = std::max(r, it->second);
  if (isShort)
    if (auto it = rates.find(group + "-S"); it != rates.end()) return std::max(it->second, r);
  return r;
}

bool SecurityMaster::SetMarginMap(const std::string& symbol, const SymData::MarginMap& rates) {
  std::shared_ptr<const SymData> data = SymbolDataTable::Find(symbol);
  if (!data) return false;
  NBPtr::local_ptr<SymData::MarginMap> old = data->MarginRates();
  const SymData::MarginMap empty;
  const SymData::MarginMap& before = old ? *old : empty;
  if (before == rates) return false;
  std::string text = symbol + " { ";
  AppendRates(text, before);
  text += "} to { ";
  AppendRates(text, rates);
  text += "}";
  if (log)
    log("marginmap changed", text);
  else
    AppLog("marginmap changed", text);
  data->marginRates = NBPtr::make_local<SymData::MarginMap>(rates);
  return true;
}

bool SecurityMaster::IsNyseSymbol(std::string_view symbol) const {
  NBPtr::local_ptr<SymbolSet> set = impl_->nyseSymbols;
  return set && set->count(std::string(symbol)) != 0;
}

void SecurityMaster::RebuildScannerSymbols() {
  SecurityMasterImpl& s = *impl_;
  NBPtr::local_ptr<SymbolSet> nyse = s.nyseSymbols;
  NBPtr::local_ptr<SymbolSet> nasdaq = s.nasdaqSymbols;
  std::set<std::string> rights;
  bool full = false;
  std::map<std::string, std::string> named;
  if (QVConfig* config = Configuration()) {
    QVConfigRights& r = config->Rights();
    for (std::string& piece : SplitRights(r.ScannerSymbolListRight.value)) rights.insert(std::move(piece));
    for (std::string& piece : SplitRights(r.ScannerSymbolListRightUser.value)) rights.insert(std::move(piece));
    full = r.UserRightsMarketSummaryFull.value;
    for (const auto& [name, value] : r.ScannerSymbolLists.Entries()) named.emplace(name, value->value);
  } else {
    rights.insert("S&P500");
  }
  bool allNyse = full || rights.count("NYSE") != 0;
  bool allNasdaq = full || rights.count("NASDAQ") != 0;
  auto permitted = NBPtr::make_local<SymbolSet>();
  auto lists = NBPtr::make_local<SymbolListMap>();
  if (allNyse && nyse) permitted->insert(nyse->begin(), nyse->end());
  if (allNasdaq && nasdaq) permitted->insert(nasdaq->begin(), nasdaq->end());
  if (!(allNyse && allNasdaq)) {
    auto listed = [&](const std::string& symbol) {
      return (nyse && nyse->count(symbol)) || (nasdaq && nasdaq->count(symbol));
    };
    for (const auto& [name, text] : named) {
      for (const std::string& right : rights) {
        if (name.compare(0, right.size(), right) != 0) continue;
        SymbolSet& members = (*lists)[name];
        size_t start = 0;
        while (start <= text.size()) {
          size_t comma = text.find(',', start);
          std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
          if (listed(piece)) {
            permitted->insert(piece);
            members.insert(piece);
          }
          if (comma == std::string::npos) break;
          start = comma + 1;
        }
      }
    }
  }
  s.scannerListSymbols = lists;
  s.scannerSymbols = permitted;
  NBPtr::buffer_ptr update = MakeUpdate();
  if (update) NotifyCopy(update.get());
}

NBPtr::buffer_ptr SecurityMaster::MakeUpdate() const {
  NBPtr::buffer_ptr p = MakeMessage<MsgSecurityMasterUpdate>();
  auto* m = const_cast<MsgSecurityMasterUpdate*>(MessageIn<MsgSecurityMasterUpdate>(p));
  if (!m) return {};
  m->nasdaqSymbols = impl_->nasdaqSymbols;
  m->nyseSymbols = impl_->nyseSymbols;
  m->scannerListSymbols = impl_->scannerListSymbols;
  m->scannerSymbols = impl_->scannerSymbols;
  return p;
}

attachment SecurityMaster::SubscribeToSymbolUpdate(Observer* observer) {
  attachment a = AttachReturningAttachment(observer, {static_cast<filter_code_t>(-1)});
  ObserverSlot target = observer->Slot();
  SecurityMasterImpl* impl = impl_.get();
  auto send = [this, impl, target] {
    NBPtr::buffer_ptr update = MakeUpdate();
    if (update) impl->PostCallItem(target, update.release());
  };
  if (impl->IsOnOwnerThread())
    send();
  else
    impl->Post(send);
  return a;
}

// ---- option chains ------------------------------------------------------------------------

void SecurityMaster::RequestOptionData(const std::string& underlier, ChainCallback callback, Observer* observer) {
  if (!observer) return;
  ChainCallback queued = observer->QueuedCall<std::shared_ptr<const FullOptionChain>>(std::move(callback));
  impl_->chainBuilder->Request(underlier, std::make_shared<ChainCallback>(std::move(queued)));
}

void SecurityMaster::RequestExpiredOptionInfo(const std::string& optionSymbol, const std::string& underlier,
                                              std::function<void(std::shared_ptr<const OptionInfo>)> callback,
                                              Observer* observer) {
  if (!observer) return;
  using InfoCallback = std::function<void(std::shared_ptr<const OptionInfo>)>;
  InfoCallback queued = observer->QueuedCall<std::shared_ptr<const OptionInfo>>(std::move(callback));
  if (const std::shared_ptr<const OptionInfo>& known = OptionInfoTable::Find(optionSymbol)) {
    queued(known);
    return;
  }
  OptionSymbol parsed = OptionSymbol::Parse(optionSymbol);
  if (!parsed.isOption) return;
  ChainCallback continuation = [queued, optionSymbol, parsed](std::shared_ptr<const FullOptionChain> chain) {
    std::shared_ptr<const RootInfo> root;
    if (chain)
      for (const auto& o : chain->options)
        if (o->root && o->root->root == parsed.root) {
          root = o->root;
          break;
        }
    if (!root) {
      queued(nullptr);  // no root to make the information from
      return;
    }
    const OptionSymbol::Date& d = parsed.expiryDate;
    int64_t expiry = MarketMidnight(d.year, d.month, d.day);
    int32_t days = CurrentDayNumber() - static_cast<int32_t>(DaysFromCivil(d.year, d.month, d.day));
    queued(OptionInfoTable::GetOrAdd(optionSymbol, root, parsed.type == 'P' ? 'P' : 'C', days, expiry, parsed.strike));
  };
  ChainCallback wrapped = observer->QueuedCall<std::shared_ptr<const FullOptionChain>>(std::move(continuation));
  impl_->chainBuilder->Request(underlier, std::make_shared<ChainCallback>(std::move(wrapped)));
}

}  // namespace nbsecmaster
