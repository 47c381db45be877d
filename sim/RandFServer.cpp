#include "sim/RandFServer.h"

#include <future>
#include <utility>

#include "sim/Listen.h"

namespace nbsim {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {
constexpr size_t kMaxRequest = 1 << 20;

std::string I(int64_t v) { return std::to_string(v); }

// Fields of the request after its two-letter tag.
std::vector<std::string> Fields(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 2;
  for (;;) {
    size_t bar = text.find('|', start);
    out.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return out;
}

std::string Extra(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "x" + I(i) + "|";
  return s;
}

const char* const kSymbols[] = {"AAPL", "MSFT", "IBM", "XYZ", "GE", "T"};
std::string SymbolAt(int i) { return kSymbols[i % 6]; }
std::string PriceAt(int i, int k) { return I(10 + i) + "." + I(k % 10) + "5"; }

}  // namespace

struct RandFServer::Session {
  explicit Session(asio::io_context& io) : socket(io) {}
  tcp::socket socket;
  std::string received;
  char buf[16384];
  std::set<std::string> blockKeys;  // guarded by the server's mutex
};

RandFServer::RandFServer() : acceptor_(io_) {}

RandFServer::~RandFServer() {
  if (thread_.joinable()) {
    asio::post(io_, [this] {
      boost::system::error_code ec;
      acceptor_.close(ec);
      std::lock_guard<std::mutex> lock(mutex_);
      for (auto& s : sessions_) s->socket.close(ec);
    });
    work_.reset();
    io_.stop();
    thread_.join();
  }
}

uint16_t RandFServer::Start(uint16_t port) {
  port_ = ListenOnLoopback(acceptor_, port);
  if (!port_) return 0;
  work_.emplace(io_.get_executor());
  Accept();
  thread_ = std::thread([this] { io_.run(); });
  return port_;
}

void RandFServer::SetExtraFields(int n) {
  std::lock_guard<std::mutex> lock(mutex_);
  extraFields_ = n;
}

void RandFServer::SetOptionThirteenth(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  optionThirteenth_ = on;
}

void RandFServer::SetListSize(int n) {
  std::lock_guard<std::mutex> lock(mutex_);
  listSize_ = n;
}

void RandFServer::SetSilent(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  silent_ = on;
}

void RandFServer::Accept() {
  auto s = std::make_shared<Session>(io_);
  acceptor_.async_accept(s->socket, [this, s](const boost::system::error_code& ec) {
    if (ec) return;
    boost::system::error_code ignored;
    s->socket.set_option(tcp::no_delay(true), ignored);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      sessions_.push_back(s);
    }
    cv_.notify_all();
    StartRead(s);
    Accept();
  });
}

void RandFServer::StartRead(const std::shared_ptr<Session>& s) {
  s->socket.async_read_some(asio::buffer(s->buf), [this, s](const boost::system::error_code& ec, size_t n) {
    if (ec) return;
    s->received.append(s->buf, n);
    size_t at;
    while ((at = s->received.find('@')) != std::string::npos) {
      std::string text = s->received.substr(0, at);
      s->received.erase(0, at + 1);
      OnRequest(s, text);
    }
    if (s->received.size() > kMaxRequest) {  // a peer that never frames: drop it
      boost::system::error_code ignored;
      s->socket.close(ignored);
      return;
    }
    StartRead(s);
  });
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
  std::lock_guard<std::mutex> lock(mutex_);
  log_ = std::move(log);
}

void RandFServer::OnRequest(const std::shared_ptr<Session>& s, const std::string& text) {
  std::string reply, logLine;
  std::function<void(const std::string&)> log;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(text);
    if (text.rfind("OQ", 0) == 0) {
      reply = LoginReply() + MarketCodes();
      std::vector<std::string> f = Fields(text);
      logLine = "login " + (f.size() > 1 ? f[1] : std::string());
      log = log_;
    } else if (text.rfind("BA", 0) == 0) {
      std::vector<std::string> f = Fields(text);
      s->blockKeys.insert(f[0]);
    } else if (!silent_) {
      reply = ListReply(text);
    }
  }
  cv_.notify_all();
  if (!reply.empty()) WriteNow(*s, reply);
  if (log && !logLine.empty()) log(logLine);
}

void RandFServer::WriteNow(Session& s, const std::string& bytes) {
  boost::system::error_code ec;
  asio::write(s.socket, asio::buffer(bytes), ec);
}

bool RandFServer::StreamBlockTrades(int n) {
  std::shared_ptr<Session> s;
  std::string bytes;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (sessions_.empty() || sessions_.back()->blockKeys.empty()) return false;
    s = sessions_.back();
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
  std::promise<void> done;
  asio::post(io_, [s, &bytes, &done] {
    WriteNow(*s, bytes);
    done.set_value();
  });
  return done.get_future().wait_for(kWait) == std::future_status::ready;
}

bool RandFServer::Send(const std::string& bytes) {
  std::shared_ptr<Session> s;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (sessions_.empty()) return false;
    s = sessions_.back();
  }
  std::promise<void> done;
  asio::post(io_, [s, &bytes, &done] {
    WriteNow(*s, bytes);
    done.set_value();
  });
  return done.get_future().wait_for(kWait) == std::future_status::ready;
}

void RandFServer::Disconnect() {
  std::shared_ptr<Session> s;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (sessions_.empty()) return;
    s = sessions_.back();
  }
  std::promise<void> done;
  asio::post(io_, [s, &done] {
    boost::system::error_code ec;
    s->socket.set_option(asio::socket_base::linger(true, 0), ec);
    s->socket.close(ec);
    done.set_value();
  });
  done.get_future().wait_for(kWait);
}

bool RandFServer::WaitForSessions(int n) {
  std::unique_lock<std::mutex> lock(mutex_);
  return cv_.wait_for(lock, kWait, [&] { return static_cast<int>(sessions_.size()) >= n; });
}

size_t RandFServer::CountRequests(const std::string& prefix) {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t n = 0;
  for (const std::string& r : requests_) n += r.rfind(prefix, 0) == 0;
  return n;
}

bool RandFServer::WaitForRequests(const std::string& prefix, size_t n) {
  std::unique_lock<std::mutex> lock(mutex_);
  return cv_.wait_for(lock, kWait, [&] {
    size_t k = 0;
    for (const std::string& r : requests_) k += r.rfind(prefix, 0) == 0;
    return k >= n;
  });
}

std::vector<std::string> RandFServer::Requests() {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void RandFServer::ClearRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  requests_.clear();
}

}  // namespace nbsim
