/*
 * Builds ticker alert lines and sends bytes to the newest session. NextLines takes its content
 * from the market once FollowMarket has set one, and from a seeded generator otherwise; both share
 * serial_, which sets the rhythm of index lines and hit counts. It only returns the lines, so the
 * caller passes them to Send. Mutex() guards the market, the generator and the serial.
 */
#include "sim/TickerAlertServer.h"

#include "sim/LineSession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <utility>

#include "sim/LiveMarket.h"

namespace nbsim {

namespace {
const char* const kAlertSymbols[] = {"AAPL", "MSFT", "IBM", "XYZ", "GE", "ZVZZT.TEST"};
// "O" (OTCBB) is a market the demo user is not entitled to.
const char* const kAlertMarkets[] = {"Q", "Q", "N", "QQ", "A", "O"};
}  // namespace

TickerAlertServer::TickerAlertServer(uint32_t seed) : LineSessions('\n', 1 << 20), rng_(seed ? seed : 1) {}

TickerAlertServer::~TickerAlertServer() { Stop(); }

uint16_t TickerAlertServer::Start(uint16_t port) { return Listen(port, {}); }

std::string TickerAlertServer::Line(const QuoteLine& q) {
  std::string out = "TA|" + std::to_string(q.kind) + "|" + q.symbol + "|" + q.price + "|" + q.change + "|0|0|" +
                    q.market + "|" + std::string(1, q.flag) + "|" + q.volume + "|" + std::to_string(q.time) + "|";
  // Without hit counts the line closes with "@" right after the time's separator, as in
  // "|34200|@".
  out += q.hits ? std::to_string(q.highHits) + "|" + std::to_string(q.lowHits) + "|" : std::string("@");
  return out + "\n";
}

std::string TickerAlertServer::IndexLine(int32_t first, int32_t second) {
  return "TA|306|.DKIDX|" + std::to_string(first) + "|" + std::to_string(second) + "|\n";
}

void TickerAlertServer::FollowMarket(std::shared_ptr<LiveMarket> market) {
  std::lock_guard<std::mutex> lock(Mutex());
  market_ = std::move(market);
}

namespace {
std::string Decimal(double v, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}
// The markets as the alert lines name them.
std::string AlertMarket(const std::string& exchange) {
  if (exchange == "NYSE") return "N";
  if (exchange == "AMEX") return "A";
  if (exchange == "NSDQ") return "Q";
  if (exchange == "ARCA") return "P";
  return "Z";
}
}  // namespace

// Under the lock: the market's own new highs and lows, each a line; an index line among them
// now and then (the index's two values from the market's breadth of the lines).
std::vector<std::string> TickerAlertServer::MarketLines(int n) {
  std::vector<std::string> out;
  // These start at zero on each call, so the counts cover one batch. Odd kinds count as highs:
  // kinds 1, 2 and 1 end with 2 highs and 1 low.
  int highs = 0, lows = 0;
  // A negative n is raised to 0 before the cast, which would otherwise turn it into a huge count.
  for (const LiveMarket::Extreme& e : market_->TakeExtremes(static_cast<size_t>(std::max(n, 0)))) {
    const int64_t k = serial_++;
    QuoteLine q;
    q.symbol = e.symbol;
    q.kind = e.kind;
    q.price = Decimal(e.price, 2);
    q.change = Decimal(std::round(e.change * 100) / 100, 2);
    q.market = AlertMarket(e.exchange);
    q.flag = 'F';
    q.volume = Decimal(static_cast<double>(e.volume) / 1000, 1);  // thousands
    q.time = e.second;
    q.hits = k % 3 == 0;
    (e.kind % 2 ? highs : lows) += 1;
    q.highHits = highs;
    q.lowHits = lows;
    out.push_back(Line(q));
    // The index line comes on top of the quote, so the result can hold more than n lines. In the
    // generated stream it takes the quote's place.
    if (k % 7 == 6) out.push_back(IndexLine(highs - lows, highs + lows));
  }
  return out;
}

std::vector<std::string> TickerAlertServer::NextLines(int n) {
  std::lock_guard<std::mutex> lock(Mutex());
  if (market_) return MarketLines(n);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    // Unsigned arithmetic wraps, so the same seed repeats the same sequence. The shift drops the
    // low bits, which vary least in such a generator.
    rng_ = rng_ * 1103515245u + 12345u;
    const uint32_t r = rng_ >> 8;
    const int64_t k = serial_++;
    if (k % 7 == 6) {
      // Both values run from -200 to 199; the cast comes before the subtraction so that it is done
      // with signed numbers.
      out.push_back(IndexLine(static_cast<int32_t>(r % 400) - 200, static_cast<int32_t>((r / 400) % 400) - 200));
      continue;
    }
    QuoteLine q;
    q.symbol = kAlertSymbols[r % 6];
    q.kind = static_cast<int32_t>(1 + k % 4);
    q.price = std::to_string(5 + r % 90) + "." + std::to_string(r % 100);
    q.change = std::string(r % 2 ? "-" : "") + "0." + std::to_string(r % 1000);
    q.market = kAlertMarkets[(r / 7) % std::size(kAlertMarkets)];
    q.flag = "FGH"[r % 3];
    q.volume = std::to_string(r % 5000) + ".5";
    // The remainder applies to k * 7 before the addition, so times stay within 34200 to 57599 and
    // start over: k = 3343 gives 34201.
    q.time = static_cast<int32_t>(34200 + k * 7 % 23400);
    q.hits = k % 3 == 0;
    q.highHits = static_cast<int32_t>(r % 9);
    q.lowHits = static_cast<int32_t>(r % 5);
    out.push_back(Line(q));
  }
  return out;
}

bool TickerAlertServer::Send(const std::string& bytes, size_t chunk) {
  SessionPtr s;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    s = NewestLocked();
  }
  if (!s) return false;
  return Run([s, bytes, chunk] {
    // A chunk of 0 sends everything in one write. With 10 bytes and a chunk of 4 the writes are 4,
    // 4 and 2, so a line can arrive in pieces.
    const size_t step = chunk ? chunk : bytes.size();
    for (size_t at = 0; at < bytes.size(); at += step) WriteNow(*s, bytes.data() + at, std::min(step, bytes.size() - at));
  });
}

}  // namespace nbsim
