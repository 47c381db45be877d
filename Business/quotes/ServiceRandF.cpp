#include "Business/quotes/ServiceRandF.h"

#include <algorithm>
#include <exception>
#include <unordered_map>

#include "net/InternalMessages.h"
#include "net/NetEnvironment.h"
#include "net/NetLog.h"
#include "runtime/Utf8.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::Observer;
using nbrt::attachment;

using nbnet::DelimitedServiceDetails;
using nbnet::EditMessage;
using nbnet::FieldReader;
using nbnet::MarketCodeTable;
using nbnet::Service;
using nbnet::ServiceDetails;

using nbrt::StrandPtr;

using nbrt::InFlightCounter;

using nbrt::DecodeUtf8;

namespace nbquotes {

using namespace RandFMessages;
using QuoteMessages::MsgReqLogin;
using QuoteMessages::MsgRspLogin;

namespace {

// The market code table of the user's rights for "BO", "BF" and "BC"; set by the application.
std::mutex g_primaryMutex;
MarketCodeTable& PrimaryCodes() {
  static MarketCodeTable table;
  return table;
}

const std::unordered_map<std::string, uint32_t>& TagTable() {
  static const std::unordered_map<std::string, uint32_t> table = {
      {"BO", kRspRnF},
      {"BF", kRspMostActiveStock},
      {"BG", kRspMostActiveOption},
      {"BI", kRspMostActiveUnderlier},
      {"BC", kRspBlockTradeStockUpdate},
      {"BD", kRspBlockTradeOptionUpdate},
      {"MS", RandFMessages::kRspMarketCodes},
      {"OR", QuoteMessages::kRspLogin},
  };
  return table;
}

// Field helpers: each reads one field and the separator after it.
std::string Text(FieldReader& r) {
  std::string s;
  r.ReadString(s);
  r.ExpectSeparator();
  return s;
}
int32_t Int(FieldReader& r) {
  const int32_t v = r.ReadInt();
  r.ExpectSeparator();
  return v;
}
int64_t Int64(FieldReader& r) {
  const int64_t v = r.ReadInt64();
  r.ExpectSeparator();
  return v;
}
double Price(FieldReader& r) {
  const double v = r.ReadPrice();
  r.ExpectSeparator();
  return v;
}
int64_t Time(FieldReader& r) {
  int64_t v = 0;
  r.ReadTime(v);
  r.ExpectSeparator();
  return v;
}
std::string Market(FieldReader& r, const MarketCodeTable& table) {
  std::string s;
  r.ReadMarketCodeField(s, table);
  r.ExpectSeparator();
  return s;
}
// A code of at most three characters; a longer one is cut and flagged.
std::string Code3(FieldReader& r) {
  std::string s = Text(r);
  if (s.size() > 3) {
    s.resize(3);
    r.SetError(FieldReader::field_overflow);
  }
  return s;
}
void Skip(FieldReader& r, int64_t n) {
  for (int64_t i = 0; i < n; ++i) {
    r.SkipField();
    r.ExpectSeparator();
  }
}
// The entry count of a list, never negative; a count beyond the message ends at its end.
int32_t Count(FieldReader& r) {
  int32_t n = Int(r);
  return std::max(n, 0);
}
bool EmptyField(FieldReader& r) { return r.AtFieldEnd(); }

// A list reply's header: its own field count, the list type and second, then the fields we
// do not know.
template <class M>
void ReadListTypeAndSecond(FieldReader& r, M& m) {
  int32_t h = Int(r);
  m.listType = Int(r);
  m.second = Int(r);
  Skip(r, h - 2);
}

// The integer after an entry's fixed fields, only where the entry's width has room for it:
// read from the message end alone, a fixed-size entry would take the next entry's first
// field. Returns the fields the entry has read.
int ReadOptionalLastInt(FieldReader& r, int32_t width, int fixed, int32_t& value, bool& present) {
  if (width <= fixed || r.AtMessageEnd()) return fixed;
  value = Int(r);
  present = true;
  return fixed + 1;
}

// Backslash before each guarded character of the login's third text.
std::string EscapeLoginText(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '|' || c == '@') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

void SetRandFPrimaryMarketCodes(MarketCodeTable table) {
  std::lock_guard<std::mutex> lock(g_primaryMutex);
  PrimaryCodes() = std::move(table);
}

namespace {
MarketCodeTable PrimaryCodesCopy() {
  std::lock_guard<std::mutex> lock(g_primaryMutex);
  return PrimaryCodes();
}
}  // namespace

// ---- codec -------------------------------------------------------------------------------

ServiceRandFDetails::ServiceRandFDetails(ServiceRandF* service) : DelimitedServiceDetails(service), randf_(service) {}

void ServiceRandFDetails::OnConnected() {
  randf_->OnConnectionChange();
  randf_->ClearRequestedBlockTrades();
  // The connection is reported before its login goes out: every observer hears of it ahead of
  // the login reply it brings.
  DelimitedServiceDetails::OnConnected();
  if (NBPtr::buffer_ptr p = MsgReqLogin::New(randf_->Group().get())) {
    auto* m = EditMessage<MsgReqLogin>(p);
    m->clientCode = "NBPD";
    auto [traderId, version] = randf_->LoginIdentity();
    m->traderId = std::move(traderId);
    m->applicationName = "NimBrel";
    m->version = std::move(version);
    m->flags = 0;
    m->protocolLevel = 2;
    NimbrelTrader::N_Buffer* b = p.release();
    if (!randf_->PostCallItem(randf_->Slot(), b)) b->Release();
  }
}

bool ServiceRandFDetails::WriteRequest(const Message* message, std::string& out) {
  if (!message) return false;
  auto I = [](int64_t v) { return std::to_string(v); };
  switch (message->type) {
    case kReqRnF: {
      auto* m = dynamic_cast<const MsgReqRnF*>(message);
      if (!m) return false;
      out += "BN" + I(m->listType) + "|" + I(m->second) + "@";
      return true;
    }
    case kReqMostActiveStock:
      out += "BEEQTY|0|400|@";
      return true;
    case kReqMostActiveOption: {
      auto* m = dynamic_cast<const MsgReqMostActiveOption*>(message);
      if (!m) return false;
      out += "BE" + m->market + "|" + I(m->listType) + "|" + I(m->count) + "|@";
      return true;
    }
    case kReqMostActiveUnderlier: {
      auto* m = dynamic_cast<const MsgReqMostActiveUnderlier*>(message);
      if (!m) return false;
      out += "BH" + I(m->listType) + "|@";
      return true;
    }
    case kReqBlockTradeDynamic: {
      auto* m = dynamic_cast<const MsgReqBlockTradeDynamic*>(message);
      if (!m) return false;
      out += "BA" + m->key + "|@";
      return true;
    }
    case kReqBlockTradeCancel:
      out += "BB@";
      return true;
    case QuoteMessages::kReqLogin: {
      auto* m = dynamic_cast<const MsgReqLogin*>(message);
      if (!m) return false;
      out += "OQ" + m->clientCode + "|" + m->traderId + "|" + EscapeLoginText(m->third) + "|" + m->applicationName +
             "|" + m->version + "|" + I(m->flags) + "|" + I(m->protocolLevel) + "@";
      return true;
    }
    default:
      return false;
  }
}

bool ServiceRandFDetails::Serialize(const Message* message, std::string& out) {
  if (WriteRequest(message, out)) return true;
  // Any other message carries its ready text.
  return DelimitedServiceDetails::Serialize(message, out);
}

NBPtr::buffer_ptr ServiceRandFDetails::parseMessage(const char* data, size_t length) {
  if (length < 2) return {};
  auto it = TagTable().find(std::string(data, 2));
  if (it == TagTable().end()) return {};
  FieldReader r(data + 2, length - 2, true);
  try {
    return Parse(it->second, r, data, length);
  } catch (const std::exception& e) {
    nbnet::NetLog("R&F", std::string(e.what()) + " (Business\\Service.RandF:682): " + std::string(data, length));
    return {};
  }
}

NBPtr::buffer_ptr ServiceRandFDetails::Parse(uint32_t id, FieldReader& r, const char* data, size_t length) {
  switch (id) {
    case kRspRnF: return ParseRnF(r);
    case kRspMostActiveStock: return ParseMostActiveStock(r);
    case kRspMostActiveOption: return ParseMostActiveOption(r);
    case kRspMostActiveUnderlier: return ParseMostActiveUnderlier(r);
    case kRspBlockTradeStockUpdate: return ParseBlockTradeStock(r);
    case kRspBlockTradeOptionUpdate: return ParseBlockTradeOption(r);
    case RandFMessages::kRspMarketCodes: ParseMarketCodes(r); return {};
    case QuoteMessages::kRspLogin: return ParseLogin(r, data, length);
    default: return {};
  }
}

NBPtr::buffer_ptr ServiceRandFDetails::ParseLogin(FieldReader& r, const char* data, size_t length) {
  NBPtr::buffer_ptr p = MsgRspLogin::New(randf_->Group().get(), randf_);
  auto* m = EditMessage<MsgRspLogin>(p);
  if (!m) return {};
  m->texts[0] = Text(r);
  m->texts[1] = Text(r);
  m->flags = Int(r);
  m->texts[2] = Text(r);
  // Optional fields, each only when present; no settings field on this server.
  if (!r.AtMessageEnd() && !EmptyField(r)) {
    m->version = Int(r);
    if (!r.AtMessageEnd() && !EmptyField(r)) {
      Skip(r, 1);
      if (!r.AtMessageEnd() && !EmptyField(r)) m->texts[3] = Text(r);
    }
  }
  nbnet::NetLog("R&F Login Response", std::string(data, length));
  randf_->OnLogin();
  SetIsRemotelyLoggedOffDrv(false);
  return p;
}

NBPtr::buffer_ptr ServiceRandFDetails::ParseRnF(FieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspRnF::New(randf_->Group().get());
  auto* m = EditMessage<MsgRspRnF>(p);
  if (!m) return {};
  const MarketCodeTable codes = PrimaryCodesCopy();
  ReadListTypeAndSecond(r, *m);
  int32_t count = Count(r);
  int32_t width = Int(r);
  auto entry = [&] {
    RnFEntry e;
    e.symbol = Text(r);
    for (double& v : e.price) v = Price(r);
    e.count = Int64(r);
    e.text = Text(r);
    e.market = Market(r, codes);
    Skip(r, width - 12);
    return e;
  };
  for (int32_t i = 0; i < count; ++i) {
    m->listA.push_back(entry());
    m->listB.push_back(entry());
  }
  return p;
}

NBPtr::buffer_ptr ServiceRandFDetails::ParseMostActiveStock(FieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspMostActiveStock::New(randf_->Group().get());
  auto* m = EditMessage<MsgRspMostActiveStock>(p);
  if (!m) return {};
  const MarketCodeTable codes = PrimaryCodesCopy();
  int32_t h = Int(r);
  Skip(r, 1);
  int64_t stamp = 0;
  r.ReadDateTime(stamp);  // read and dropped
  r.ExpectSeparator();
  Skip(r, h - 2);
  int32_t count = Count(r);
  int32_t width = Int(r);
  for (int32_t i = 0; i < count; ++i) {
    StockActiveEntry e;
    e.symbol = Text(r);
    e.volume = Int64(r);
    e.price = Price(r);
    if (width >= 15) {
      e.wide = true;
      e.prices[0] = Price(r);
      e.counts[0] = Int64(r);
      e.prices[1] = Price(r);
      e.counts[1] = Int64(r);
      for (int k = 2; k < 6; ++k) e.prices[k] = Price(r);
      e.counts[2] = Int64(r);
      e.market = Market(r, codes);
      e.prices[6] = Price(r);
      e.prices[7] = Price(r);
      Skip(r, width - 15);
    } else {
      Skip(r, width - 3);
    }
    m->entries.push_back(std::move(e));
  }
  return p;
}

NBPtr::buffer_ptr ServiceRandFDetails::ParseMostActiveOption(FieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspMostActiveOption::New(randf_->Group().get());
  auto* m = EditMessage<MsgRspMostActiveOption>(p);
  if (!m) return {};
  int32_t h = Int(r);
  m->listType = Int(r);
  Skip(r, h - 1);
  int32_t count = Count(r);
  m->count = count;
  int32_t width = Int(r);
  for (int32_t i = 0; i < count; ++i) {
    OptionActiveEntry e;
    e.symbol = Text(r);
    e.text2 = Text(r);
    e.number[0] = Int(r);
    e.price[0] = Price(r);
    e.price[1] = Price(r);
    e.number[1] = Int(r);
    e.number[2] = Int(r);
    e.number[3] = Int(r);
    e.price[2] = Price(r);
    e.number[4] = Int(r);
    e.price[3] = Price(r);
    e.price[4] = Price(r);
    Skip(r, width - ReadOptionalLastInt(r, width, 12, e.number[5], e.hasSixth));
    m->entries.push_back(std::move(e));
  }
  return p;
}

NBPtr::buffer_ptr ServiceRandFDetails::ParseMostActiveUnderlier(FieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspMostActiveUnderlier::New(randf_->Group().get());
  auto* m = EditMessage<MsgRspMostActiveUnderlier>(p);
  if (!m) return {};
  ReadListTypeAndSecond(r, *m);
  int32_t count = Count(r);
  int32_t width = Int(r);
  for (int32_t i = 0; i < count; ++i) {
    UnderlierActiveEntry e;
    e.symbol = Text(r);
    for (int k = 0; k < 7; ++k) e.number[k] = Int(r);
    Skip(r, width - ReadOptionalLastInt(r, width, 8, e.number[7], e.hasEighth));
    m->entries.push_back(std::move(e));
  }
  return p;
}

NBPtr::buffer_ptr ServiceRandFDetails::ParseBlockTradeStock(FieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspBlockTradeStockUpdate::New(randf_->Group().get());
  auto* m = EditMessage<MsgRspBlockTradeStockUpdate>(p);
  if (!m) return {};
  m->text = Text(r);
  m->number1 = Int(r);
  m->time = Time(r);
  m->price1 = Price(r);
  m->text2 = Text(r);
  m->number2 = Int(r);
  m->code = Code3(r);
  m->number3 = Int(r);
  m->price2 = Price(r);
  m->market = Market(r, PrimaryCodesCopy());
  return p;
}

NBPtr::buffer_ptr ServiceRandFDetails::ParseBlockTradeOption(FieldReader& r) {
  NBPtr::buffer_ptr p = MsgRspBlockTradeOptionUpdate::New(randf_->Group().get());
  auto* m = EditMessage<MsgRspBlockTradeOptionUpdate>(p);
  if (!m) return {};
  m->text = Text(r);
  m->text2 = Text(r);
  for (int32_t& v : m->number) v = Int(r);
  for (double& v : m->price) v = Price(r);
  m->number4 = Int(r);
  m->market = Market(r, marketCodes);
  m->time = Time(r);
  m->code = Code3(r);
  m->number5 = Int(r);
  m->number6 = Int(r);
  m->price5 = Price(r);
  return p;
}

void ServiceRandFDetails::ParseMarketCodes(FieldReader& r) {
  std::string rest;
  r.ReadRest(rest);
  marketCodes.clear();
  std::string_view items(rest);
  while (!items.empty()) {
    size_t semi = items.find(';');
    std::string_view item = items.substr(0, semi);
    size_t comma = item.find(',');
    char32_t cp = 0;
    if (!item.empty() && DecodeUtf8(item.substr(0, comma), 0, cp) != 0)
      marketCodes[static_cast<uint32_t>(cp)] =
          std::string(comma == std::string_view::npos ? std::string_view() : item.substr(comma + 1));
    if (semi == std::string_view::npos) break;
    items.remove_prefix(semi + 1);
  }
}

// ---- service -----------------------------------------------------------------------------

// Keeps the block trade history on the service strand, as the records are delivered.
class ServiceRandF::SessionWatch : public Observer {
 public:
  SessionWatch(ServiceRandF* service) : Observer(service->Queue()), service_(service) {}
  void HandleMessage(const Message* m) override {
    if (m->type == kRspBlockTradeStockUpdate || m->type == kRspBlockTradeOptionUpdate)
      service_->AddBlockTrade(NBPtr::buffer_ptr(m->buffer_from_this()), static_cast<const MsgRspBlockTrade*>(m)->time);
  }
  std::string GetName() const override { return "RandFHistory"; }

 private:
  ServiceRandF* service_;
};

ServiceRandF::ServiceRandF(StrandPtr strand) : Service("RandF", std::move(strand)) {
  mostActives_ = Observer::make_shared_d<RnFMostActivesSubscriptionMap>(this);
  mostActives_->SetPeriodSource([this] { return RefreshPeriodMs(); });
  watch_ = std::make_unique<SessionWatch>(this);
  Attach(watch_.get(), {kRspBlockTradeStockUpdate, kRspBlockTradeOptionUpdate});
}

ServiceRandF::~ServiceRandF() {
  Set()->RemoveAll(watch_->Slot());
  Set()->RemoveAll(mostActives_->Slot());
  mostActives_->ReleaseService();
  mostActives_.reset();
}

std::shared_ptr<ServiceDetails> ServiceRandF::CreateDetails() { return std::make_shared<ServiceRandFDetails>(this); }

ServiceRandFDetails& ServiceRandF::Details() { return static_cast<ServiceRandFDetails&>(*EnsureDetails()); }

attachment ServiceRandF::RnFMostActivesSubscription(int32_t kind, const Observer* observer) {
  if (nbnet::Net().ShuttingDown() || !observer) return {};
  std::weak_ptr<RnFMostActivesSubscriptionMap> map = mostActives_;
  if (!mostActives_->Subscribe(kind, observer)) return {};
  // By handle: the attachment may outlive its observer.
  return attachment([map, kind, slot = observer->Slot()] {
    if (auto m = map.lock()) m->Unsubscribe(kind, slot);
  });
}

void ServiceRandF::RequestBlockTrades(const std::string& key) {
  // The key is written as it stands: one holding a separator, a terminator or a control
  // byte would add requests of its own.
  for (unsigned char c : key)
    if (c == '|' || c == '@' || c < 0x20 || c >= 0x7F) {
      nbnet::NetLog("R&F", "Block trade key refused: not a plain symbol");
      return;
    }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    bool& requested = requestedBlockTrades_[key];
    if (requested) return;
    requested = true;
  }
  if (NBPtr::buffer_ptr p = MsgReqBlockTradeDynamic::New(nullptr, key)) {
    NimbrelTrader::N_Buffer* b = p.release();
    if (!PostCallItem(Slot(), b)) b->Release();
  }
}

void ServiceRandF::GetSubscriptionMaps(std::vector<std::shared_ptr<SubscriptionMap>>& out) {
  out.assign(1, mostActives_);
}

NBPtr::buffer_ptr ServiceRandF::MakeListRequest(int32_t kind) {
  switch (kind) {
    case RnFMostActives::percent_risers_equities:
    case RnFMostActives::percent_fallers_equities:
      return MsgReqRnF::New(nullptr, 1, 0);
    case RnFMostActives::dollar_risers_equities:
    case RnFMostActives::dollar_fallers_equities:
      return MsgReqRnF::New(nullptr, 0, 0);
    case RnFMostActives::most_active_equities:
      return MsgReqMostActiveStock::New(nullptr);
    case RnFMostActives::most_active_options:
      return MsgReqMostActiveOption::New(nullptr, std::string("OPTN"), 0, 400);
    case RnFMostActives::most_unusual_volume_options:
      return MsgReqMostActiveOption::New(nullptr, std::string("OPTN"), 100, 400);
    default:
      if (kind >= RnFMostActives::most_active_underlier && kind <= RnFMostActives::most_trades_5mins_underlier)
        return MsgReqMostActiveUnderlier::New(nullptr, kind - RnFMostActives::most_active_underlier, 0);
      return {};
  }
}

void ServiceRandF::SetLoginIdentity(std::string traderId, std::string version) {
  std::lock_guard<std::mutex> lock(mutex_);
  traderId_ = std::move(traderId);
  version_ = std::move(version);
}

std::pair<std::string, std::string> ServiceRandF::LoginIdentity() {
  std::lock_guard<std::mutex> lock(mutex_);
  return {traderId_, version_};
}

bool ServiceRandF::IsLoggedIn() { return loggedIn_.load() && IsConnected(); }

void ServiceRandF::OnLogin() { loggedIn_.store(true); }

void ServiceRandF::OnConnectionChange() { loggedIn_.store(false); }

void ServiceRandF::ClearRequestedBlockTrades() {
  std::lock_guard<std::mutex> lock(mutex_);
  requestedBlockTrades_.clear();
}

void ServiceRandF::AddBlockTrade(NBPtr::buffer_ptr record, int64_t time) {
  if (!record) return;
  // A kept record no longer counts against the transport's limit of messages in flight.
  auto* m = const_cast<Message*>(Message::FromItem(record.get()));
  if (InFlightCounter* live = m->outstanding) {
    m->outstanding = nullptr;
    live->Done();
  }
  std::lock_guard<std::mutex> lock(mutex_);
  lastBlockTradeTime_ = time;
  blockTrades_.push_back(std::move(record));
  while (static_cast<int64_t>(blockTrades_.size()) > capacity) blockTrades_.pop_front();
}

std::vector<NBPtr::buffer_ptr> ServiceRandF::CopyBlockTrades() {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::vector<NBPtr::buffer_ptr>(blockTrades_.begin(), blockTrades_.end());
}

void ServiceRandF::SetHistoryLimit(int64_t limit) {
  std::lock_guard<std::mutex> lock(mutex_);
  capacity = limit > 0 ? limit : 1;
  while (static_cast<int64_t>(blockTrades_.size()) > capacity) blockTrades_.pop_front();
}

}  // namespace nbquotes
