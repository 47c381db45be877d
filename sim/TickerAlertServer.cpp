#include "sim/TickerAlertServer.h"

#include <future>
#include <utility>

#include "sim/Listen.h"

namespace nbsim {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {
const char* const kAlertSymbols[] = {"AAPL", "MSFT", "IBM", "XYZ", "GE", "ZVZZT.TEST"};
const char* const kAlertMarkets[] = {"Q", "Q", "N", "QQ"};
}  // namespace

struct TickerAlertServer::Session {
  explicit Session(asio::io_context& io) : socket(io) {}
  tcp::socket socket;
  char buf[4096];
};

TickerAlertServer::TickerAlertServer(uint32_t seed) : acceptor_(io_), rng_(seed ? seed : 1) {}

TickerAlertServer::~TickerAlertServer() {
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

uint16_t TickerAlertServer::Start(uint16_t port) {
  port_ = ListenOnLoopback(acceptor_, port);
  if (!port_) return 0;
  work_.emplace(io_.get_executor());
  Accept();
  thread_ = std::thread([this] { io_.run(); });
  return port_;
}

void TickerAlertServer::Accept() {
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
    Drain(s);
    Accept();
  });
}

void TickerAlertServer::Drain(const std::shared_ptr<Session>& s) {
  s->socket.async_read_some(asio::buffer(s->buf), [this, s](const boost::system::error_code& ec, size_t) {
    if (!ec) Drain(s);
  });
}

std::string TickerAlertServer::Line(const QuoteLine& q) {
  std::string out = "TA|" + std::to_string(q.kind) + "|" + q.symbol + "|" + q.price + "|" + q.change + "|0|0|" +
                    q.market + "|" + std::string(1, q.flag) + "|" + q.volume + "|" + std::to_string(q.time) + "|";
  out += q.hits ? std::to_string(q.highHits) + "|" + std::to_string(q.lowHits) + "|" : std::string("@");
  return out + "\n";
}

std::string TickerAlertServer::IndexLine(int32_t first, int32_t second) {
  return "TA|306|.DKIDX|" + std::to_string(first) + "|" + std::to_string(second) + "|\n";
}

std::vector<std::string> TickerAlertServer::NextLines(int n) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    rng_ = rng_ * 1103515245u + 12345u;
    const uint32_t r = rng_ >> 8;
    const int64_t k = serial_++;
    if (k % 7 == 6) {
      out.push_back(IndexLine(static_cast<int32_t>(r % 400) - 200, static_cast<int32_t>((r / 400) % 400) - 200));
      continue;
    }
    QuoteLine q;
    q.symbol = kAlertSymbols[r % 6];
    q.kind = static_cast<int32_t>(1 + k % 4);
    q.price = std::to_string(5 + r % 90) + "." + std::to_string(r % 100);
    q.change = std::string(r % 2 ? "-" : "") + "0." + std::to_string(r % 1000);
    q.market = kAlertMarkets[(r / 7) % 4];
    q.flag = "FGH"[r % 3];
    q.volume = std::to_string(r % 5000) + ".5";
    q.time = static_cast<int32_t>(34200 + k * 7 % 23400);
    q.hits = k % 3 == 0;
    q.highHits = static_cast<int32_t>(r % 9);
    q.lowHits = static_cast<int32_t>(r % 5);
    out.push_back(Line(q));
  }
  return out;
}

bool TickerAlertServer::Send(const std::string& bytes, size_t chunk) {
  std::shared_ptr<Session> s;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (sessions_.empty()) return false;
    s = sessions_.back();
  }
  std::promise<void> done;
  asio::post(io_, [s, &bytes, &done, chunk] {
    boost::system::error_code ec;
    const size_t step = chunk ? chunk : bytes.size();
    for (size_t at = 0; at < bytes.size() && !ec; at += step)
      asio::write(s->socket, asio::buffer(bytes.data() + at, std::min(step, bytes.size() - at)), ec);
    done.set_value();
  });
  return done.get_future().wait_for(kWait) == std::future_status::ready;
}

void TickerAlertServer::Disconnect() {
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

bool TickerAlertServer::WaitForSessions(int n) {
  std::unique_lock<std::mutex> lock(mutex_);
  return cv_.wait_for(lock, kWait, [&] { return static_cast<int>(sessions_.size()) >= n; });
}

}  // namespace nbsim
