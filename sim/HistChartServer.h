#pragma once
// Simulated historical chart server on 127.0.0.1, on its own Asio thread. Checks the login
// ("OQ": client code "NBPD", product "NimBrel"; a wrong login is closed) and
// answers "OR"; sends "FQ" heartbeats on demand or every so often and keeps the "FR" answers;
// serves bar requests ("AS") from the seeded history (minute, day, week and month bars over
// years, ending at the live walk's previous close, today from the live walk itself) as one
// "AR" frame, or as "AC" frames in several zlib-compressed parts, and "AE" for unknown
// symbols. Every '@'-framed request goes into the log tests query. Faults on command for the
// next reply: a bad checksum, every byte written on its own, the first of two parts and then
// a disconnect, lengths beyond any buffer, an unknown tag first, and a compressed block
// that stops halfway with the connection left open.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/ChartHistory.h"
#include "sim/LineSessions.h"

namespace nbsim {

class LiveMarket;

class HistChartServer : public LineSessions {
 public:
  enum class Fault { kNone, kBadChecksum, kEveryByte, kCutPart, kOversized, kUnknownTag, kEndlessBlock };
  struct Bar {
    int64_t day = 0;  // Eastern date, days since 1970
    int32_t minute = 0;  // minutes after midnight; 10000 or more: a date-only bar
    double open = 0, high = 0, low = 0, close = 0;
    int64_t volume = 0;
  };

  explicit HistChartServer(std::shared_ptr<ChartHistory> history);
  ~HistChartServer();

  // Listens on 127.0.0.1 (port 0: ephemeral); the bound port, 0 on failure.
  uint16_t Start(uint16_t port);
  // Today's bars (and the symbols it trades) from the live walk.
  void ShowLive(std::shared_ptr<LiveMarket> market);

  // Replies of more bars than this go as compressed parts of at most `partBars` bars each.
  void SetCompression(size_t fromBars, size_t partBars);
  void InjectFault(Fault fault);
  // While off, logins get no reply.
  void SetAnswerLogins(bool on);
  // Sends "FQ<value>|@" to the newest session; false without one.
  bool SendHeartbeat(int64_t value);
  // Heartbeats to every logged-in session every `seconds` (0: none).
  void SetHeartbeatEvery(int seconds);

  // The bars a request would be answered with (tests compare with what the client built).
  std::vector<Bar> BarsFor(const std::string& symbol, char letter, size_t count);

  // Wire forms, for tests that write their own frames.
  static std::string BarText(const std::vector<Bar>& bars, size_t from, size_t to);
  // Bar data: "AR<id>|<second>|<symbol>|<count>|" and the bars, ended by "@".
  static std::string Payload(int32_t id, const std::string& second, const std::string& symbol,
                             const std::vector<Bar>& bars, size_t from, size_t to);
  // An "AC" frame around a payload; the checksum with both sums from `adlerStart` (0 for a
  // good frame, 1 for the standard sum the client refuses).
  static std::string CompressedFrame(int32_t id, int32_t partsLeft, const std::string& symbol,
                                     const std::string& payload, uint32_t adlerStart = 0);
  // The Adler-32 sum with both running sums from `start` (the low and high halves).
  static uint32_t Adler(const std::string& bytes, uint32_t start);

 private:
  struct Session;
  void OnRequest(const SessionPtr& s, const std::string& text);
  // Under the lock: the reply to a bar request.
  std::string Answer(const std::vector<std::string>& fields, Fault fault, bool& cut);
  void HeartbeatSoon();

  std::shared_ptr<ChartHistory> history_;
  std::shared_ptr<LiveMarket> market_;
  // Under Mutex().
  size_t compressFrom_ = 200;
  size_t partBars_ = 4000;
  Fault fault_ = Fault::kNone;
  bool answerLogins_ = true;
  int heartbeatEvery_ = 0;
  int64_t heartbeatNumber_ = 0;
  struct Timer;  // an Asio steady timer
  std::unique_ptr<Timer> heartbeatTimer_;
};

// Today's minute bars of a symbol: those of the day before the walk began (drawn from the
// history), then the walk's own.
std::vector<ChartHistory::Bar> TodayBars(ChartHistory& history, const LiveMarket& market, const std::string& symbol);

}  // namespace nbsim
