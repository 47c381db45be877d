#include "sim/RandFServer.h"

#include "sim/LineSession.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "sim/LiveMarket.h"
#include "sim/QuoteWire.h"
#include <utility>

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
};

RandFServer::RandFServer() : LineSessions('@', 1 << 20) {}

RandFServer::~RandFServer() { Stop(); }

uint16_t RandFServer::Start(uint16_t port) {
  return Listen(
      port, [this](const SessionPtr& s, const std::string& text) { OnRequest(s, text); },
      [](boost::asio::io_context& io) { return std::make_shared<Session>(io); });
}

void RandFServer::ListFrom(std::shared_ptr<LiveMarket> market, int size) {
  std::lock_guard<std::mutex> lock(Mutex());
  market_ = std::move(market);
  marketSize_ = std::max(1, size);
}

namespace {
char MarketCode(const std::string& exchange) {
  if (exchange == "NYSE") return 'N';
  if (exchange == "AMEX") return 'A';
  if (exchange == "ARCA") return 'P';
  if (exchange == "BATS") return 'Z';
  return 'Q';
}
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
  std::string out = "BF2|z|2026/12/17 09:30:00|" + I(static_cast<int64_t>(n)) + "|15|";
  for (size_t i = 0; i < n; ++i) {
    const Summary& s = stocks[i];
    out += s.symbol + "|" + I(s.volume) + "|" + P(s.last) + "|" + P(s.prevClose) + "|0|0|0|" + P(s.low) + "|" +
           P(s.high) + "|" + P(s.open) + "|0|" + I(s.prints) + "|" + std::string(1, MarketCode(s.exchange)) + "|" +
           P(s.bid) + "|" + P(s.ask) + "|";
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

std::string RandFServer::MarketCodes() { return "MSC,CBOE;I,ISE;X,PHLX@"; }

// Under the lock.
std::string RandFServer::ListReply(const std::string& text) {
  std::vector<std::string> f = Fields(text);
  const std::string tag = text.substr(0, 2);
  const int n = listSize_;
  const std::string extra = Extra(extraFields_);
  std::string out;
  if (market_ && (tag == "BN" || (tag == "BE" && f[0] == "EQTY"))) return MarketList(tag, f);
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
      if (static_cast<Session&>(*s).blockKeys.insert(f[0]).second)
        for (const BlockPrint& p : scenario_)
          if (f[0] == (p.option ? "OPTN" : "EQTY")) reply += BlockPrintLine(p);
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
