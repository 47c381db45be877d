#pragma once
// Simulated ticker alert server on 127.0.0.1, on its own Asio thread. Sends only: LF-ended
// lines of new highs and lows (codes 1 to 4, with and without hit counts, markets "Q", "N"
// and "QQ") and ".DKIDX" index lines (code 306), deterministic from a seed; on demand
// malformed lines, and bytes cut across separate TCP writes. Reads and drops what it gets.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio.hpp>

namespace nbsim {

class TickerAlertServer {
 public:
  static constexpr std::chrono::seconds kWait{10};

  // One quote line as the server writes it.
  struct QuoteLine {
    std::string symbol;
    int32_t kind = 1;
    std::string price, change;  // decimal texts
    std::string market = "Q";
    char flag = 'F';
    std::string volume;
    int32_t time = 0;
    bool hits = false;
    int32_t highHits = 0, lowHits = 0;
  };

  explicit TickerAlertServer(uint32_t seed = 1);
  ~TickerAlertServer();
  TickerAlertServer(const TickerAlertServer&) = delete;
  TickerAlertServer& operator=(const TickerAlertServer&) = delete;

  uint16_t Start(uint16_t port);
  uint16_t Port() const { return port_; }

  static std::string Line(const QuoteLine& q);
  static std::string IndexLine(int32_t first, int32_t second);
  // The next n seeded lines: quote lines of every kind and market, with and without hit
  // counts, and now and then an index line.
  std::vector<std::string> NextLines(int n);

  // Writes bytes to the newest session, in writes of at most `chunk` bytes (0: one write).
  bool Send(const std::string& bytes, size_t chunk = 0);
  void Disconnect();
  bool WaitForSessions(int n);

 private:
  struct Session;
  void Accept();
  void Drain(const std::shared_ptr<Session>& s);

  boost::asio::io_context io_;
  std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> work_;
  boost::asio::ip::tcp::acceptor acceptor_;
  uint16_t port_ = 0;
  std::thread thread_;

  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<std::shared_ptr<Session>> sessions_;
  uint32_t rng_;
  int64_t serial_ = 0;
};

}  // namespace nbsim
