#pragma once
// Simulated ticker alert server on 127.0.0.1, on its own Asio thread. Sends only: LF-ended
// lines of new highs and lows (codes 1 to 4, with and without hit counts, markets "Q", "N"
// "QQ", "A" and "O") and ".DKIDX" index lines (code 306), deterministic from a seed, or the
// moving market's own new highs and lows when it follows one; on demand malformed lines, and
// bytes cut across separate TCP writes. Reads and drops what it gets.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/LineSessions.h"

namespace nbsim {

class TickerAlertServer : public LineSessions {
 public:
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

  uint16_t Start(uint16_t port);

  static std::string Line(const QuoteLine& q);
  static std::string IndexLine(int32_t first, int32_t second);
  // The next n seeded lines: quote lines of every kind and market, with and without hit
  // counts, and now and then an index line. Following a market: its newest new highs and lows
  // (at most n; fewer when it made fewer since the last call), and now and then an index line.
  std::vector<std::string> NextLines(int n);
  void FollowMarket(std::shared_ptr<class LiveMarket> market);

  // Writes bytes to the newest session, in writes of at most `chunk` bytes (0: one write).
  bool Send(const std::string& bytes, size_t chunk = 0);

 private:
  // Under Mutex().
  uint32_t rng_;
  int64_t serial_ = 0;
  std::shared_ptr<class LiveMarket> market_;
  std::vector<std::string> MarketLines(int n);
};

}  // namespace nbsim
