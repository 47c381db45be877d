#pragma once
// Simulated quote server on 127.0.0.1 (optionally TLS), on its own Asio thread: answers the
// login ("OQ" with "OR" or "OS"), heartbeats ("FQ" with "FR", which can be withheld or
// delayed) and snapshot requests (from the symbol alone), keeps every
// '@'-framed request in a log that tests query, and sends what the test or the synthetic
// market gives it, cut into segments as asked (whole, one byte, or random sizes from a
// seed). A slow server is played by holding its output back until the test releases it.
// Waits are bounded and wait for events, never for a fixed time.
#include <atomic>
#include <chrono>
#include <functional>
#include <cstdint>
#include <memory>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sim/LineSessions.h"
#include "sim/MarketDay.h"

namespace nbsim {

class ScenarioBook;
class LiveMarket;
class SessionClock;

class QuoteServer : public LineSessions {
 public:
  struct Login {
    bool reject = false;
    int version = 2;
    int32_t flags = 4;  // 4: field compression
    std::string settings;
  };
  enum class Segmentation { Whole, OneByte, Random };

  QuoteServer();
  ~QuoteServer();

  // Server certificate and key (PEM) for TLS sessions.
  struct Tls {
    std::string certPem;
    std::string keyPem;
  };

  // Listens on 127.0.0.1 (port 0: ephemeral), with TLS when given; the bound port, 0 on failure.
  uint16_t Start(uint16_t port, std::optional<Tls> tls = std::nullopt);

  void SetLogin(const Login& login);
  void SetSegmentation(Segmentation mode, uint64_t seed = 1);
  // While set, heartbeat requests get no answer.
  void WithholdHeartbeatReplies(bool on);
  // While set, heartbeat answers wait; clearing it sends the held ones.
  void DelayHeartbeatReplies(bool on);
  // The market status letter ("VD" is answered with it) and the ECN list ("LQ").
  void SetMarketStatus(char letter);
  void SetEcnList(std::vector<std::string> names);

  // Waits until a request starting with prefix is in the log.
  bool WaitForRequest(const std::string& prefix) { return WaitForRequests(prefix, 1); }
  int Sessions();

  // Subscription state from the dynamic and cancel requests, by kind (the request's tag
  // without its last letter: "1" level 1, "2" level 2, "T" trades, "D" index, "E" ECN
  // book, "M" greeks, "H" chart, "P" position management, "1C" level 1 change,
  // "TI" imbalances, "TA" indications) and key (symbol, "symbol|ECN", or market letter).
  bool IsSubscribed(const std::string& kind, const std::string& key);
  // Waits until the key's subscription is in the given state.
  bool WaitForSubscription(const std::string& kind, const std::string& key, bool subscribed);
  // Symbols the server knows; snapshot requests for others are answered with "&E".
  void SetKnownSymbols(std::set<std::string> symbols);
  // The primary market of a symbol's made-up level 1 snapshot ("NSDQ" when not set).
  void SetPrimaryMarket(const std::string& symbol, std::string market);
  // While set, a dynamic request of a kind with a snapshot form is answered with the
  // snapshot, as the live server does; off, the test sends what it needs.
  void AnswerSubscriptionsWithSnapshots(bool on);
  // While set, keyed snapshot requests get no answer: the test sends the snapshots itself.
  void LeaveSnapshotRequestsUnanswered(bool on);
  // The second text of an index snapshot (the index's source); empty unless set.
  void SetIndexSource(const std::string& symbol, std::string source);

  // Shows the venue book the executor fills against: level 2 and ECN book snapshots of a
  // symbol it holds come from it, and each change of a symbol goes to every session as the
  // level 2 book and the ECN books that are subscribed.
  void ShowBook(std::shared_ptr<ScenarioBook> book);

  // Streams the moving market: its stocks and indexes become known symbols, their snapshots
  // come from it, and every session gets the updates of what it subscribed to as the walk
  // steps, `rate` steps a second (0: still). Stream and SetMarketRate after Start. A session that leaves more than the bound
  // unsent gets no updates until it has read half of it; then the snapshots of what changed
  // meanwhile stand in for them (prints missed are gone).
  void Stream(std::shared_ptr<LiveMarket> market, double rate);
  void SetMarketRate(double rate);
  // Lists the options of the moving market's underliers: chains, information, level 1 and
  // greeks priced from the underlier, updated when it moves. After Stream.
  void ListOptions(std::shared_ptr<class OptionSeries> options);
  // Chart snapshots ("HS", and "HD" with snapshots on) of the moving market's symbols come
  // from today's bars (the history's lead, then the walk's minutes), and every session that
  // subscribed to a symbol's chart hears each minute bar ("HU") once, when its minute is over.
  // After Stream.
  void ShowHistory(std::shared_ptr<class ChartHistory> history);
  // Runs the trading day along with the stream (after Stream): its phases become the market
  // status ("VD" is answered with it and the halts in force, and every session that asked
  // hears each change), its
  // halts and resumes go to those sessions and stop the stock's walk meanwhile, its imbalance
  // reports go to the sessions subscribed to the reporting market, and its news and alert
  // events are handed to onEvent (on the server's thread).
  // With the session's clock the day keeps its time, else its own from now on.
  void RunDay(std::shared_ptr<MarketDay> day, std::function<void(const MarketDay::Event&)> onEvent = {},
              std::shared_ptr<const SessionClock> clock = nullptr);
  // Halts symbol (empty: the day's first stock not halted) now, as the day's own halts go out;
  // the symbol halted, or empty (no day running, not the regular session, nothing to halt).
  std::string HaltNow(const std::string& symbol);
  // Reports an imbalance of symbol (empty: a drawn stock) now, as the day's own reports go
  // out; the symbol reported, or empty (no day running, outside the imbalance periods, a stock
  // whose market reports none).
  std::string ImbalanceNow(const std::string& symbol);
  // A print of shares at price on the moving market's tape now (it goes out with the next
  // step, as our own fills do); false without a moving market or for a symbol it has no stock of.
  bool PrintNow(const std::string& symbol, double price, int32_t shares);
  void SetStreamBound(size_t bytes);
  struct StreamStats {
    uint64_t steps = 0;
    uint64_t messages = 0;  // updates written to sessions
    uint64_t skipped = 0;   // updates left out for sessions over the bound
    double cpuSeconds = 0;  // the server thread's time spent stepping and encoding
    size_t largestBacklog = 0;  // the most bytes a session left unsent, seen at a step
  };
  StreamStats Stats();
  // Waits until the stats satisfy pred.
  bool WaitForStats(const std::function<bool(const StreamStats&)>& pred);

  // Writes bytes to the newest session in segments; true once all were queued for writing.
  bool Send(const std::string& bytes);

  // Slow server: while held, everything for a session (replies and sends) is kept back in
  // order, and Send returns once its bytes are queued. Clearing the hold sends what is held.
  void HoldOutput(bool on);
  // Writes at most n of the newest session's held bytes; the number written.
  size_t ReleaseHeld(size_t n);
  // Waits until the newest session holds at least n bytes.
  bool WaitForHeld(size_t n);

 private:
  struct Session;
  void OnRequest(const std::shared_ptr<Session>& s, const std::string& text);
  // Under the lock: the subscription change or reply a request asks for.
  std::string Answer(const std::string& text);
  // The reply to a snapshot request, from the symbol alone.
  std::string Snapshot(const std::string& tag, const std::vector<std::string>& fields);
  void Write(const std::shared_ptr<Session>& s, std::string bytes);
  // On the Asio thread: true when the bytes were queued behind the hold instead of written.
  bool Held(const std::shared_ptr<Session>& s, const char* data, size_t n);
  static boost::system::error_code WriteNow(Session& s, const char* data, size_t n);
  std::vector<size_t> Cuts(size_t n);

  std::unique_ptr<boost::asio::ssl::context> ssl_;

  // Under Mutex() (the Asio thread and test threads).
  Login login_;
  Segmentation segmentation_ = Segmentation::Whole;
  uint64_t rng_ = 1;
  bool holdOutput_ = false;
  bool withholdHeartbeat_ = false;
  bool delayHeartbeat_ = false;
  std::vector<std::string> heldReplies_;
  char marketStatus_ = 'F';
  std::vector<std::string> ecnList_{"ARCA", "BATS", "EDGX", "ISLD"};
  std::set<std::pair<std::string, std::string>> subscriptions_;
  std::set<std::string> known_;
  std::map<std::string, std::string> primaryMarkets_;
  bool snapshotOnSubscribe_ = false;
  bool snapshotsUnanswered_ = false;
  std::map<std::string, std::string> indexSources_;
  // The venue book shown.
  std::shared_ptr<ScenarioBook> book_;
  int bookWatch_ = 0;
  // Under the lock: the book messages of a symbol ("2S": level 2; "ES": the venue's ECN book).
  // bookSymbol: the symbol the book holds it by, when the message names it otherwise.
  std::string BookText(const std::string& tag, const std::string& symbol, const std::string& venue,
                       const std::string& bookSymbol = {});
  void BookChanged(const std::string& symbol);

  // The stream, on the Asio thread.
  void StreamSoon(bool now);  // now: at once; else when the next step is due
  void OnStream();
  struct StreamWake;  // one wake's work
  std::shared_ptr<LiveMarket> market_;
  std::shared_ptr<class OptionSeries> options_;
  std::shared_ptr<class ChartHistory> history_;
  std::shared_ptr<MarketDay> day_;
  std::function<void(const MarketDay::Event&)> onDayEvent_;
  // On the Asio thread: the day's events since the last step, as bytes for each session.
  void DayEvents();
  std::chrono::steady_clock::time_point dayStart_;
  std::shared_ptr<const SessionClock> dayClock_;
  // Under the lock: each symbol's latest imbalance report of the day (its market's
  // subscription key, the message), given to a session when it subscribes to that market.
  std::map<std::string, std::pair<std::string, std::string>> imbalances_;
  std::string OptionText(const std::string& tag, const std::string& option);
  double streamRate_ = 0;
  std::chrono::steady_clock::time_point streamStart_;
  uint64_t streamDone_ = 0;
  struct Timer;  // an Asio steady timer
  std::unique_ptr<Timer> streamTimer_;
  std::atomic<size_t> streamBound_{1u << 20};
  StreamStats stats_;  // under the lock
  // Under the lock: the subscription a request changed (kind, key; +1 added, -1 removed).
  std::pair<std::string, std::string> lastChange_;
  int lastChangeDirection_ = 0;
};

}  // namespace nbsim
