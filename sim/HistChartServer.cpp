/*
 * Answers framed chart requests with bars drawn from the seeded history and the live walk. On the
 * Asio thread, OnRequest logs each text, takes a pending fault and checks the login; Answer then
 * parses the fields, BarsFor gathers the bars, and Payload or CompressedFrame puts them in wire
 * form. Settings made from other threads are read under Mutex(), which is released before bars are
 * built or bytes written, because BarsFor and WriteNow may lock it themselves.
 */
#include "sim/HistChartServer.h"

#include "sim/LineSession.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "runtime/TimeZoneInfo.h"
#include "sim/LiveMarket.h"
#include "sim/QuoteWire.h"

using nbrt::CivilFromDays;

namespace nbsim {

namespace asio = boost::asio;

namespace {

// Real minutes end at 1439, so this marker can't be mistaken for one.
constexpr int32_t kDateOnly = 10'000;

std::string Date(int64_t day) {
  int32_t y, m, d;
  CivilFromDays(day, y, m, d);
  return std::to_string(m) + "/" + std::to_string(d) + "/" + std::to_string(y);
}

HistChartServer::Bar FromHistory(const ChartHistory::Bar& b, int32_t minute) {
  return {b.day, minute, b.open, b.high, b.low, b.close, b.volume};
}

// Day bars folded by a key of their date (the week's Sunday, the month's first).
template <class KeyOf>
std::vector<HistChartServer::Bar> Group(const std::vector<ChartHistory::Bar>& days, size_t count, KeyOf key) {
  // Equal keys must be adjacent. The loop runs one past the end to close the last group: keys A,
  // A, B give the ranges [0, 2) and [2, 3). No days give no bars.
  std::vector<HistChartServer::Bar> out;
  size_t from = 0;
  for (size_t i = 1; i <= days.size(); ++i) {
    if (i < days.size() && key(days[i].day) == key(days[from].day)) continue;
    out.push_back(FromHistory(ChartHistory::Fold(days, from, i), kDateOnly));
    from = i;
  }
  // The newest bars are at the back, so the surplus, including an oldest group that may have been
  // cut short, goes from the front.
  if (out.size() > count) out.erase(out.begin(), out.end() - static_cast<std::ptrdiff_t>(count));
  return out;
}

// Day 0 was a Thursday, so adding 4 makes Sunday 0: day 0 gives -4, the Sunday before. The second
// modulo keeps days before 1970 right: -5, a Saturday, gives -11.
int64_t WeekOf(int64_t day) { return day - ((day + 4) % 7 + 7) % 7; }
int64_t MonthOf(int64_t day) {
  int32_t y, m, d;
  CivilFromDays(day, y, m, d);
  // Only a key, not a date: December 1970 gives 23652 and January 1971 gives 23653, so the same
  // month of two years never merges.
  return int64_t{y} * 12 + m;
}

}  // namespace

std::vector<ChartHistory::Bar> TodayBars(ChartHistory& history, const LiveMarket& market, const std::string& symbol) {
  std::vector<LiveMarket::MinuteBar> live = market.MinuteBars(symbol);
  // The lead-in is drawn towards the walk's first open, or the last price while the walk has no
  // minute bars yet.
  const double first = !live.empty() ? live.front().open : market.Level1(symbol).last;
  std::vector<ChartHistory::Bar> out = history.Lead(symbol, market.FirstMinute(), first);
  for (const LiveMarket::MinuteBar& b : live) {
    // Keeps minutes strictly rising where the lead-in and the walk overlap; the lead-in's bar
    // wins.
    if (!out.empty() && b.minute <= out.back().minute) continue;
    out.push_back({history.Today(), b.minute, b.open, b.high, b.low, b.close, b.volume});
  }
  return out;
}

struct HistChartServer::Timer : boost::asio::steady_timer {
  using basic_waitable_timer::basic_waitable_timer;
};

// The factory in Start makes every session of this type, which is what lets the handlers downcast
// with static_cast.
struct HistChartServer::Session : LineSessions::Session {
  using LineSessions::Session::Session;
  bool loggedIn = false;  // on the Asio thread
};

HistChartServer::HistChartServer(std::shared_ptr<ChartHistory> history)
    : LineSessions('@', 1 << 20), history_(std::move(history)) {}

// The Asio thread must be joined while this class's members still exist, since its handlers use
// them; the base destructor would come too late.
HistChartServer::~HistChartServer() { Stop(); }

uint16_t HistChartServer::Start(uint16_t port) {
  return Listen(
      port, [this](const SessionPtr& s, const std::string& text) { OnRequest(s, text); },
      [](asio::io_context& io) { return std::make_shared<Session>(io); });
}

void HistChartServer::ShowLive(std::shared_ptr<LiveMarket> market) {
  std::lock_guard<std::mutex> lock(Mutex());
  market_ = std::move(market);
}

void HistChartServer::SetCompression(size_t fromBars, size_t partBars) {
  std::lock_guard<std::mutex> lock(Mutex());
  compressFrom_ = fromBars;
  // Answer divides by this, so it can't be 0.
  partBars_ = std::max<size_t>(partBars, 1);
}

// Holds one fault: a second call before the next "AS" request replaces the first.
void HistChartServer::InjectFault(Fault fault) {
  std::lock_guard<std::mutex> lock(Mutex());
  fault_ = fault;
}

void HistChartServer::SetAnswerLogins(bool on) {
  std::lock_guard<std::mutex> lock(Mutex());
  answerLogins_ = on;
}

// Unlike the timed heartbeats, this doesn't look at whether the session has logged in.
bool HistChartServer::SendHeartbeat(int64_t value) { return Send("FQ" + std::to_string(value) + "|@"); }

void HistChartServer::SetHeartbeatEvery(int seconds) {
  // The timer and its interval are used on the Asio thread, so the change is made there. The
  // cancelled wait returns with an error, which ends its chain; a new one starts only for a
  // positive interval.
  Run([this, seconds] {
    heartbeatEvery_ = seconds;
    if (!heartbeatTimer_) heartbeatTimer_ = std::make_unique<Timer>(Io());
    heartbeatTimer_->cancel();
    if (seconds > 0) HeartbeatSoon();
  });
}

void HistChartServer::HeartbeatSoon() {
  heartbeatTimer_->expires_after(std::chrono::seconds(heartbeatEvery_));
  heartbeatTimer_->async_wait([this](const boost::system::error_code& ec) {
    if (ec) return;
    std::vector<SessionPtr> sessions;
    {
      std::lock_guard<std::mutex> lock(Mutex());
      // A copy, because WriteNow may lock the same mutex to count a dropped session.
      sessions = SessionsLocked();
    }
    const std::string fq = "FQ" + std::to_string(++heartbeatNumber_) + "|@";
    for (const SessionPtr& s : sessions)
      if (static_cast<Session&>(*s).loggedIn) WriteNow(*s, fq);
    HeartbeatSoon();
  });
}

std::string HistChartServer::BarText(const std::vector<Bar>& bars, size_t from, size_t to) {
  std::string out;
  out.reserve((to - from) * 48);
  for (size_t i = from; i < to; ++i) {
    const Bar& b = bars[i];
    // Volume comes before the prices, unlike in Bar, and the last field also ends in "|". Day 0 at
    // minute 570 with volume 100 starts "1/1/1970|570|100|".
    out += Date(b.day) + "|" + std::to_string(b.minute) + "|" + std::to_string(b.volume) + "|" + quote::Price(b.open) +
           "|" + quote::Price(b.high) + "|" + quote::Price(b.low) + "|" + quote::Price(b.close) + "|";
  }
  return out;
}

std::string HistChartServer::Payload(int32_t id, const std::string& second, const std::string& symbol,
                                     const std::vector<Bar>& bars, size_t from, size_t to) {
  return "AR" + std::to_string(id) + "|" + second + "|" + symbol + "|" + std::to_string(to - from) + "|" +
         BarText(bars, from, to) + "@";
}

uint32_t HistChartServer::Adler(const std::string& bytes, uint32_t start) {
  uint32_t a = start, b = start;
  // Unsigned, so bytes above 127 don't subtract. The modulus keeps each sum within 16 bits: the
  // single byte 97 from start 0 leaves both sums at 97, giving 97 * 65536 + 97 = 6357089.
  for (unsigned char c : bytes) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

std::string HistChartServer::CompressedFrame(int32_t id, int32_t partsLeft, const std::string& symbol,
                                             const std::string& payload, uint32_t adlerStart) {
  // Goes in as the buffer's worst-case capacity and comes back as the packed length, to which the
  // string is then cut.
  uLongf size = compressBound(static_cast<uLong>(payload.size()));
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(payload.data()),
            static_cast<uLong>(payload.size()), 6);
  packed.resize(size);
  // The checksum covers the packed bytes, not the payload. Those bytes may contain '@' or '|', so
  // a reader has to go by the packed length.
  return "AC" + std::to_string(id) + "|" + std::to_string(partsLeft) + "|" + symbol + "|" +
         std::to_string(payload.size()) + "|" + std::to_string(packed.size()) + "|" +
         std::to_string(Adler(packed, adlerStart)) + "|" + packed + "|@";
}

std::vector<HistChartServer::Bar> HistChartServer::BarsFor(const std::string& symbol, char letter, size_t count) {
  std::shared_ptr<LiveMarket> market;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    market = market_;
  }
  std::vector<ChartHistory::Bar> today;
  // A walk on another date than the history's today is left out, and the reply is then history
  // alone.
  if (market && market->ClockDay() == history_->Today()) today = TodayBars(*history_, *market, symbol);
  std::vector<Bar> out;
  // Keeps count - 1 below from wrapping around. Today takes one of the places: 3 asked for means
  // two past sessions and today.
  count = std::max<size_t>(count, 1);
  switch (letter) {
    case '1': {
      for (int64_t day : history_->Sessions(today.empty() ? count : count - 1))
        for (const ChartHistory::Bar& b : history_->Minutes(symbol, day)) out.push_back(FromHistory(b, b.minute));
      for (const ChartHistory::Bar& b : today) out.push_back(FromHistory(b, b.minute));
      return out;
    }
    case 'D': {
      for (const ChartHistory::Bar& b : history_->Days(symbol, today.empty() ? count : count - 1))
        out.push_back(FromHistory(b, kDateOnly));
      if (!today.empty()) out.push_back(FromHistory(ChartHistory::Fold(today, 0, today.size()), kDateOnly));
      return out;
    }
    case 'W':
    case 'M': {
      // Two weeks fetch 2 * 5 + 25 = 35 days and two months 2 * 23 + 25 = 71, as a month has at
      // most 23 weekdays; Group trims the extra bars.
      std::vector<ChartHistory::Bar> days = history_->Days(symbol, count * (letter == 'W' ? 5 : 23) + 25);
      if (!today.empty()) {
        ChartHistory::Bar d = ChartHistory::Fold(today, 0, today.size());
        d.minute = 0;
        days.push_back(d);
      }
      return letter == 'W' ? Group(days, count, WeekOf) : Group(days, count, MonthOf);
    }
    default: return out;
  }
}

// Locks Mutex() itself, so the caller must not hold it. Only the first symbol is served. The fault
// is already used up when a request is refused here.
std::string HistChartServer::Answer(const std::vector<std::string>& f, Fault fault, bool& cut) {
  // "AS" count, the symbols, letter, options, units, id.
  const int n = f.empty() ? 0 : std::atoi(f[0].c_str());
  // Must come before the indexing below, which reaches f[n + 4]; one symbol needs six fields.
  if (n < 1 || f.size() < static_cast<size_t>(n) + 5) return "&EBad request|@";
  const std::string& symbol = f[1];
  const char letter = f[static_cast<size_t>(n) + 1].empty() ? 'D' : f[static_cast<size_t>(n) + 1][0];
  const size_t units = static_cast<size_t>(std::max(0LL, std::atoll(f[static_cast<size_t>(n) + 3].c_str())));
  const int32_t id = std::atoi(f[static_cast<size_t>(n) + 4].c_str());
  const std::string tag = std::to_string(id);
  if (!history_->Knows(symbol)) return "AE" + tag + "|Unknown symbol " + symbol + "|@";
  if (letter != '1' && letter != 'D' && letter != 'W' && letter != 'M') return "AE" + tag + "|Unsupported period|@";
  // Only a header goes out; the lengths it claims are never followed by data.
  if (fault == Fault::kOversized) return "AC" + tag + "|1|" + symbol + "|99999999|40000000|0|";
  std::vector<Bar> bars = BarsFor(symbol, letter, units);
  size_t from, part;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    from = compressFrom_;
    part = partBars_;
  }
  std::string out = fault == Fault::kUnknownTag ? "ZZ" + tag + "|not a chart frame|@" : std::string();
  // These faults need an "AC" frame to spoil, so they compress even a short reply.
  const bool compress =
      bars.size() > from || fault == Fault::kBadChecksum || fault == Fault::kCutPart || fault == Fault::kEndlessBlock;
  if (!compress) return out + Payload(id, symbol, symbol, bars, 0, bars.size());
  // Rounded up to make two parts: 5 bars split into 3 and 2. With one bar or none there is a
  // single part, and nothing is cut.
  if (fault == Fault::kCutPart) part = std::max<size_t>(1, (bars.size() + 1) / 2);
  // Rounds up, and no bars still make one part: 9000 bars at 4000 each give three, whose
  // parts-left fields read 3, 2, 1.
  const size_t parts = std::max<size_t>(1, (bars.size() + part - 1) / part);
  for (size_t k = 0; k < parts; ++k) {
    const size_t a = k * part, b = std::min(bars.size(), a + part);
    const int32_t left = static_cast<int32_t>(parts - k);
    std::string frame = CompressedFrame(id, left, symbol, Payload(id, std::to_string(left), symbol, bars, a, b),
                                        fault == Fault::kBadChecksum && k == 0 ? 1 : 0);
    if (fault == Fault::kEndlessBlock) {  // the header and half the block; the rest never comes
      size_t header = 0;
      // Stops at the sixth '|', the one that closes the checksum field, so the halving touches
      // only what follows the header.
      for (int bar = 0; bar < 6 && header != std::string::npos; ++bar) header = frame.find('|', header + 1);
      frame.resize(header + (frame.size() - header) / 2);
      out += frame;
      break;
    }
    out += frame;
    if (fault == Fault::kCutPart && parts > 1) {
      cut = true;
      break;
    }
  }
  return out;
}

void HistChartServer::OnRequest(const SessionPtr& base, const std::string& text) {
  auto& s = static_cast<Session&>(*base);
  Fault fault = Fault::kNone;
  bool answerLogins;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    // Logged before any check, so refused logins and requests can be found in the log too.
    RecordLocked(text);
    answerLogins = answerLogins_;
    // Only a bar request takes the fault; logins and heartbeat answers leave it waiting.
    if (text.rfind("AS", 0) == 0) fault = std::exchange(fault_, Fault::kNone);
  }
  Notify();
  if (text.rfind("OQ", 0) == 0) {
    std::vector<std::string> f = Fields(text);
    if (f.size() < 6 || f[0] != "NBPD" || f[3] != "NimBrel") {
      Abort(s);
      return;
    }
    // Set even when the reply is withheld, so later requests are still served.
    s.loggedIn = true;
    if (answerLogins) WriteNow(s, "ORNBHS|sim|1|ok|@");
    return;
  }
  if (text.rfind("AS", 0) != 0) return;  // heartbeat answers are only logged
  if (!s.loggedIn) {
    WriteNow(s, "&ENot logged in|@");
    return;
  }
  bool cut = false;
  std::string reply = Answer(Fields(text), fault, cut);
  if (fault == Fault::kEveryByte) {
    for (char c : reply) WriteNow(s, std::string(1, c));
  } else {
    WriteNow(s, reply);
  }
  // The reply may still be queued, so the close has to wait for it; Abort would lose the part just
  // sent.
  if (cut) CloseWhenWritten(s);
}

}  // namespace nbsim
