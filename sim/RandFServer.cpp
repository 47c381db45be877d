#include "sim/RandFServer.h"

#include "sim/LineSession.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

#include "sim/LiveMarket.h"
#include "sim/OptionSeries.h"
#include "sim/QuoteWire.h"

namespace nbsim {

namespace {
std::string I(int64_t v) { return std::to_string(v); }

std::string Extra(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "x" + I(i) + "|";
  return s;
}

const char* const kSymbols[] = {"AAPL", "MSFT", "IBM", "XYZ", "GE", "T"};
std::string SymbolAt(int i) { return kSymbols[i % 6]; }
std::string PriceAt(int i, int k) { return I(10 + i) + "." + I(k % 10) + "5"; }

}  // namespace

struct RandFServer::Session : LineSessions::Session {
  using LineSessions::Session::Session;
  std::set<std::string> blockKeys;  // guarded by the sessions' mutex
  // The market's blocks this session has been sent, stocks' and options' (counts of the day's).
  size_t stockBlocksSeen = 0, optionBlocksSeen = 0;
};

struct RandFServer::Timer : boost::asio::steady_timer {
  using basic_waitable_timer::basic_waitable_timer;
};

RandFServer::RandFServer() : LineSessions('@', 1 << 20) {}

RandFServer::~RandFServer() { Stop(); }

uint16_t RandFServer::Start(uint16_t port) {
  const uint16_t bound = Listen(
      port, [this](const SessionPtr& s, const std::string& text) { OnRequest(s, text); },
      [](boost::asio::io_context& io) { return std::make_shared<Session>(io); });
  if (bound) boost::asio::post(Io(), [this] { FollowBlocks(); });
  return bound;
}

void RandFServer::ListFrom(std::shared_ptr<LiveMarket> market, int size) {
  {
    std::lock_guard<std::mutex> lock(Mutex());
    market_ = std::move(market);
    marketSize_ = std::max(1, size);
  }
  if (Port()) boost::asio::post(Io(), [this] { FollowBlocks(); });
}

namespace {
constexpr auto kBlockPoll = std::chrono::milliseconds(250);

std::string TimeOfDay(int32_t second) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", second / 3600 % 24, second / 60 % 60, second % 60);
  return text;
}

// The options' exchanges by the codes of the market code table.
std::string ExchangeCode(const std::string& exchange) {
  static const std::map<std::string, std::string> codes{
      {"CBOE", "C"}, {"ISE", "I"}, {"PHLX", "X"}, {"AMEX", "A"}, {"BOX", "B"}};
  auto it = codes.find(exchange);
  return it == codes.end() ? exchange : it->second;
}

char PrimaryCode(const std::string& exchange);

RandFServer::BlockPrint FromMarket(const LiveMarket::Block& b) {
  RandFServer::BlockPrint p;
  p.option = b.option;
  p.symbol = b.symbol;
  p.underlier = b.underlier;
  p.size = b.size;
  p.price = quote::Price(b.price);
  p.center = b.option ? ExchangeCode(b.venue) : b.venue;
  p.market = b.option ? std::string() : std::string(1, PrimaryCode(b.venue));
  p.time = TimeOfDay(b.second);
  return p;
}
}  // namespace

// On the Asio thread: the market's new blocks every quarter second, for as long as it runs.
void RandFServer::FollowBlocks() {
  {
    std::lock_guard<std::mutex> lock(Mutex());
    if (!market_ || blockTimer_) return;
  }
  blockTimer_ = std::make_unique<Timer>(Io());
  SendNewBlocks();
}

void RandFServer::SendNewBlocks() {
  std::vector<std::pair<std::shared_ptr<Session>, std::string>> out;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    size_t from = 0;
    const std::vector<LiveMarket::Block> blocks = market_->Blocks(from);
    const size_t first = from - blocks.size();  // the day's count of the first one returned
    for (const SessionPtr& base : SessionsLocked()) {
      auto& s = static_cast<Session&>(*base);
      std::string bytes;
      for (size_t i = 0; i < blocks.size(); ++i) {
        const LiveMarket::Block& b = blocks[i];
        size_t& seen = b.option ? s.optionBlocksSeen : s.stockBlocksSeen;
        if (first + i >= seen && s.blockKeys.count(b.option ? "OPTN" : "EQTY")) bytes += BlockPrintLine(FromMarket(b));
      }
      s.stockBlocksSeen = s.optionBlocksSeen = from;
      if (!bytes.empty()) out.emplace_back(std::static_pointer_cast<Session>(base), std::move(bytes));
    }
  }
  for (auto& [s, bytes] : out) WriteNow(*s, bytes);
  blockTimer_->expires_after(kBlockPoll);
  blockTimer_->async_wait([this](const boost::system::error_code& ec) {
    if (!ec) SendNewBlocks();
  });
}

// Under the lock: the day's blocks of a kind so far, for a session that asks for them.
std::string RandFServer::MarketBlocks(const std::string& kind) {
  size_t from = 0;
  std::string out;
  for (const LiveMarket::Block& b : market_->Blocks(from))
    if ((kind == "OPTN") == b.option) out += BlockPrintLine(FromMarket(b));
  return out;
}

std::string RandFServer::MarketTime() const {
  const time_t t = static_cast<time_t>(market_->ClockDay() * 86'400 + market_->SecondOfDay());
  tm parts{};
  gmtime_r(&t, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &parts);
  return text;
}

namespace {
char MarketCode(const std::string& exchange) {
  if (exchange == "NYSE") return 'N';
  if (exchange == "AMEX") return 'A';
  if (exchange == "ARCA") return 'P';
  if (exchange == "BATS") return 'Z';
  return 'Q';
}
char PrimaryCode(const std::string& exchange) { return MarketCode(exchange); }
}  // namespace

// Under the lock.
std::string RandFServer::MarketList(const std::string& tag, const std::vector<std::string>& f) {
  using Summary = LiveMarket::Summary;
  std::vector<Summary> stocks = market_->Summaries();
  auto P = [](double v) { return quote::Price(std::round(v * 100) / 100); };
  if (tag == "BN") {
    // Percent lists (type 1) or net change lists.
    const int type = f.empty() ? 1 : std::atoi(f[0].c_str());
    auto change = [&](const Summary& s) {
      const double net = s.last - s.prevClose;
      return type == 1 ? (s.prevClose > 0 ? net / s.prevClose * 100 : 0) : net;
    };
    std::stable_sort(stocks.begin(), stocks.end(),
                     [&](const Summary& a, const Summary& b) { return change(a) > change(b); });
    const size_t n = std::min(static_cast<size_t>(marketSize_), stocks.size() / 2);
    auto entry = [&](const Summary& s) {
      const double net = s.last - s.prevClose;
      const double percent = s.prevClose > 0 ? net / s.prevClose * 100 : 0;
      return s.symbol + "|" + P(percent) + "|" + P(net) + "|" + P(s.last) + "|" + P(s.prevClose) + "|" + P(s.open) +
             "|0|" + P(s.bid) + "|" + P(s.ask) + "|" + I(s.volume) + "||" + std::string(1, MarketCode(s.exchange)) + "|";
    };
    std::string out = "BO3|" + I(type) + "|0|hdr|" + I(static_cast<int64_t>(n)) + "|12|";
    for (size_t i = 0; i < n; ++i) out += entry(stocks[i]) + entry(stocks[stocks.size() - 1 - i]);
    return out + "@";
  }
  // Most active stocks.
  std::stable_sort(stocks.begin(), stocks.end(), [](const Summary& a, const Summary& b) { return a.volume > b.volume; });
  int64_t want = f.size() > 2 ? std::atoll(f[2].c_str()) : 0;
  if (want <= 0) want = marketSize_;
  const size_t n = std::min(static_cast<size_t>(want), stocks.size());
  std::string out = "BF2|z|" + MarketTime() + "|" + I(static_cast<int64_t>(n)) + "|15|";
  for (size_t i = 0; i < n; ++i) {
    const Summary& s = stocks[i];
    out += s.symbol + "|" + I(s.volume) + "|" + P(s.last) + "|" + P(s.prevClose) + "|0|0|0|" + P(s.low) + "|" +
           P(s.high) + "|" + P(s.open) + "|0|" + I(s.prints) + "|" + std::string(1, MarketCode(s.exchange)) + "|" +
           P(s.bid) + "|" + P(s.ask) + "|";
  }
  return out + "@";
}

// Under the lock: the most traded options ("BG", 13 fields each) or underliers by their
// options' volume ("BI", 9 fields each).
std::string RandFServer::OptionList(const std::string& tag, const std::vector<std::string>& f) {
  auto P = [](double v) { return quote::Price(std::round(v * 100) / 100); };
  const std::shared_ptr<const OptionSeries> series = market_->Options();
  std::vector<LiveMarket::OptionDay> options = market_->MostActiveOptions(SIZE_MAX);
  if (tag == "BE") {
    const int type = f.size() > 1 ? std::atoi(f[1].c_str()) : 0;
    const size_t n = std::min(static_cast<size_t>(marketSize_), options.size());
    std::string out = "BG2|" + I(type) + "|hdr|" + I(static_cast<int64_t>(n)) + "|13|";
    for (size_t i = 0; i < n; ++i) {
      const LiveMarket::OptionDay& o = options[i];
      const double volatility = series->Volatility(o.underlier) * 100;
      // Without a print today the last is yesterday's close.
      out += o.option + "|" + o.underlier + "|" + I(o.volume) + "|" + P(o.trades ? o.last : o.prevClose) + "|" +
             P(o.prevClose) + "|" + I(o.openInterest) + "|" + I(o.openInterest / 3) + "|" + I(o.days) + "|" +
             P(o.spot) + "|" + I(o.openInterest) + "|" + P(volatility) + "|" + P(volatility) + "|" + I(o.trades) + "|";
    }
    return out + "@";
  }
  struct Underlier {
    std::string symbol;
    int64_t volume = 0, callVolume = 0, putVolume = 0, callInterest = 0, putInterest = 0, trades = 0;
  };
  std::vector<Underlier> underliers;
  for (const LiveMarket::OptionDay& o : options) {
    auto it = std::find_if(underliers.begin(), underliers.end(), [&](const Underlier& u) { return u.symbol == o.underlier; });
    if (it == underliers.end()) it = underliers.insert(underliers.end(), Underlier{o.underlier});
    const bool call = series->Find(o.option) && series->Find(o.option)->right == 'C';
    it->volume += o.volume;
    (call ? it->callVolume : it->putVolume) += o.volume;
    (call ? it->callInterest : it->putInterest) += o.openInterest;
    it->trades += o.trades;
  }
  std::stable_sort(underliers.begin(), underliers.end(),
                   [](const Underlier& a, const Underlier& b) { return a.volume > b.volume; });
  const int type = f.empty() ? 0 : std::atoi(f[0].c_str());
  const size_t n = std::min(static_cast<size_t>(marketSize_), underliers.size());
  std::string out = "BI2|" + I(type) + "|0|" + I(static_cast<int64_t>(n)) + "|9|";
  for (size_t i = 0; i < n; ++i) {
    const Underlier& u = underliers[i];
    out += u.symbol + "|" + I(u.volume) + "|" + I(u.callVolume) + "|" + I(u.putVolume) + "|" + I(u.callInterest) + "|" +
           I(u.putInterest) + "|" + I((u.callInterest + u.putInterest) / 3) + "|" + I(u.callInterest + u.putInterest) +
           "|" + I(u.trades) + "|";
  }
  return out + "@";
}

void RandFServer::SetExtraFields(int n) {
  std::lock_guard<std::mutex> lock(Mutex());
  extraFields_ = n;
}

void RandFServer::SetOptionThirteenth(bool on) {
  std::lock_guard<std::mutex> lock(Mutex());
  optionThirteenth_ = on;
}

void RandFServer::SetListSize(int n) {
  std::lock_guard<std::mutex> lock(Mutex());
  listSize_ = n;
}

void RandFServer::SetSilent(bool on) {
  std::lock_guard<std::mutex> lock(Mutex());
  silent_ = on;
}

std::string RandFServer::LoginReply() { return "ORNBRF|1|0|sim|2|x|simrf|@"; }

std::string RandFServer::MarketCodes() { return "MSC,CBOE;I,ISE;X,PHLX;A,AMEX;B,BOX@"; }

// Under the lock.
std::string RandFServer::ListReply(const std::string& text) {
  std::vector<std::string> f = Fields(text);
  const std::string tag = text.substr(0, 2);
  const int n = listSize_;
  const std::string extra = Extra(extraFields_);
  std::string out;
  if (market_ && (tag == "BN" || (tag == "BE" && f[0] == "EQTY"))) return MarketList(tag, f);
  if (market_ && market_->Options() && (tag == "BE" || tag == "BH")) return OptionList(tag, f);
  if (tag == "BN") {
    int type = std::atoi(f[0].c_str());
    // Header of three: the list type, the second value and one field the client skips.
    out = "BO3|" + I(type) + "|0|hdr|" + I(n) + "|" + I(12 + extraFields_) + "|";
    for (int i = 0; i < n; ++i)
      for (char side : {'A', 'B'}) {
        out += (side == 'A' ? SymbolAt(i) : SymbolAt(i + 3)) + "|";
        for (int k = 0; k < 8; ++k) out += PriceAt(i, k) + "|";
        out += I(1000 * (i + 1)) + "|" + std::string(1, side) + "|Q|" + extra;
      }
    return out + "@";
  }
  if (tag == "BE" && f[0] == "EQTY") {
    const bool wide = extraFields_ > 0;
    out = "BF2|z|2026/12/17 09:30:00|" + I(n) + "|" + I(wide ? 15 + extraFields_ : 3) + "|";
    for (int i = 0; i < n; ++i) {
      out += SymbolAt(i) + "|" + I(50000 - i) + "|" + PriceAt(i, 0) + "|";
      if (wide) {
        out += PriceAt(i, 1) + "|11|" + PriceAt(i, 2) + "|12|";
        for (int k = 3; k < 7; ++k) out += PriceAt(i, k) + "|";
        out += "13|N|" + PriceAt(i, 7) + "|" + PriceAt(i, 8) + "|" + extra;
      }
    }
    return out + "@";
  }
  if (tag == "BE") {
    int type = f.size() > 1 ? std::atoi(f[1].c_str()) : 0;
    const int width = (optionThirteenth_ ? 13 : 12) + extraFields_;
    out = "BG2|" + I(type) + "|hdr|" + I(n) + "|" + I(width) + "|";
    for (int i = 0; i < n; ++i) {
      out += "!" + SymbolAt(i) + "/261218C100|" + SymbolAt(i) + "|1|" + PriceAt(i, 0) + "|" + PriceAt(i, 1) +
             "|2|3|4|" + PriceAt(i, 2) + "|5|" + PriceAt(i, 3) + "|" + PriceAt(i, 4) + "|";
      if (optionThirteenth_) out += "6|";
      out += extra;
    }
    // Without the thirteenth field and with nothing after, the last entry ends the message.
    if (!out.empty() && out.back() == '|' && !optionThirteenth_ && extraFields_ == 0) out.pop_back();
    return out + "@";
  }
  if (tag == "BH") {
    int type = std::atoi(f[0].c_str());
    out = "BI2|" + I(type) + "|0|" + I(n) + "|" + I(9 + extraFields_) + "|";
    for (int i = 0; i < n; ++i) {
      out += SymbolAt(i) + "|";
      for (int k = 1; k <= 8; ++k) out += I(k * (i + 1)) + "|";
      out += extra;
    }
    return out + "@";
  }
  return {};
}

void RandFServer::SetLog(std::function<void(const std::string&)> log) {
  std::lock_guard<std::mutex> lock(Mutex());
  log_ = std::move(log);
}

void RandFServer::OnRequest(const SessionPtr& s, const std::string& text) {
  std::string reply, logLine;
  std::function<void(const std::string&)> log;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    RecordLocked(text);
    if (text.rfind("OQ", 0) == 0) {
      reply = LoginReply() + MarketCodes();
      std::vector<std::string> f = Fields(text);
      logLine = "login " + (f.size() > 1 ? f[1] : std::string());
      log = log_;
    } else if (text.rfind("BA", 0) == 0) {
      std::vector<std::string> f = Fields(text);
      auto& session = static_cast<Session&>(*s);
      if (session.blockKeys.insert(f[0]).second) {
        if (market_) {
          reply = MarketBlocks(f[0]);
          size_t count = 0;
          market_->Blocks(count);
          (f[0] == "OPTN" ? session.optionBlocksSeen : session.stockBlocksSeen) = count;
        } else {
          for (const BlockPrint& p : scenario_)
            if (f[0] == (p.option ? "OPTN" : "EQTY")) reply += BlockPrintLine(p);
        }
      }
    } else if (!silent_) {
      reply = ListReply(text);
    }
  }
  if (!reply.empty()) WriteNow(*s, reply);
  if (log && !logLine.empty()) log(logLine);
}

bool RandFServer::StreamBlockTrades(int n) {
  std::shared_ptr<Session> s;
  std::string bytes;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    s = std::static_pointer_cast<Session>(NewestLocked());
    if (!s || s->blockKeys.empty()) return false;
    for (int i = 0; i < n; ++i) {
      int64_t k = tradeSerial_++;
      int second = static_cast<int>(k % 60), minute = static_cast<int>((k / 60) % 60);
      std::string time = "10:" + std::string(minute < 10 ? "0" : "") + I(minute) + ":" +
                         std::string(second < 10 ? "0" : "") + I(second);
      std::string symbol = SymbolAt(static_cast<int>(k));
      if (k % 2 == 0)
        bytes += "BC" + symbol + "|" + I(k) + "|" + time + "|" + PriceAt(1, 1) + "|blk|10000|AB|1|" +
                 PriceAt(1, 2) + "|N@";
      else
        bytes += "BD!" + symbol + "/261218C100|" + symbol + "|" + I(k) + "|2|3|" + PriceAt(2, 1) + "|" +
                 PriceAt(2, 2) + "|" + PriceAt(2, 3) + "|" + PriceAt(2, 4) + "|500|C|" + time + "|SLD|7|8|" +
                 PriceAt(2, 5) + "@";
    }
  }
  return Run([s, bytes] { WriteNow(*s, bytes); });
}

std::string RandFServer::BlockPrintLine(const BlockPrint& p) {
  if (p.option)
    return "BD" + p.symbol + "|" + p.underlier + "|" + I(p.size) + "|" + I(p.size * 3) + "|1200|" + p.price +
           "|1.10|0|0|0|" + p.center + "|" + p.time + "|SLD|1100|30|150.25@";
  return "BC" + p.symbol + "|" + I(p.size) + "|" + p.time + "|" + p.price + "|" + p.center + "|" + I(p.size * 4) +
         "|AB|1|" + p.price + "|" + p.market + "@";
}

void RandFServer::SetBlockScenario(std::vector<BlockPrint> prints) {
  std::lock_guard<std::mutex> lock(Mutex());
  scenario_ = std::move(prints);
}

bool RandFServer::SendBlockPrints(const std::vector<BlockPrint>& prints) {
  std::shared_ptr<Session> s;
  std::string bytes;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    s = std::static_pointer_cast<Session>(NewestLocked());
    if (!s) return false;
    for (const BlockPrint& p : prints) {
      if (s->blockKeys.count(p.option ? "OPTN" : "EQTY")) bytes += BlockPrintLine(p);
    }
  }
  if (bytes.empty()) return false;
  return Run([s, bytes] { WriteNow(*s, bytes); });
}

}  // namespace nbsim
