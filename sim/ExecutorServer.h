#pragma once
// Simulated order executor: speaks the executor's fixed-width records on 127.0.0.1 (plain
// TCP or TLS) on its own Asio thread. Accounts with passwords, logons with device links (a
// connection carries the logons of every account its trader trades) and one write-access
// holder per account, order records matched against a per-symbol book of
// scripted contra liquidity and resting orders (price-time priority; market, limit, IOC, FOK,
// day/GTC and timed orders), cancels, rejects, kills, pings, and one day ledger per account.
// Tests drive it through this interface; nimbrel-sim loads a scenario file.
//
// In the moving market (Listen the market to it):
// - Stops (route "STOP" or the tag [X]; a stop limit with [LX] and its limit in the type
//   block; a trailing stop, route "TSTP" or [TRX], its trailing amount in the type block) are
//   acknowledged and held until the market trades at or through the stop, then go to the
//   market (a stop limit as a limit at its limit price) and take the best of every venue. A
//   trailing stop's stop follows the prints by its amount. Held stops are cancelled as any
//   order is; nothing is sent at the trigger, the fills follow.
// - While a symbol is halted (options with their underlier), or the market is closed, new
//   orders are acknowledged and held, and nothing fills; at the resume or the open the held
//   orders meet the book.
// - Options fill against the exchanges' quotes the market keeps in the venue book, whatever
//   the route, and resting option orders meet the book each time it is quoted anew. A complex
//   order fills, leg by leg at the books' prices, once its net price (paid for side 'B',
//   received for 'S') reaches the books'.
//
// Scenario file lines ('#' starts a comment):
//   account <name> <password> [noshort] [limit <money>] [bp <money>]   (bp: reported at logon)
//   liquidity <symbol> <B|S> <price> <shares>      contra liquidity (B: bids, S: offers)
//   book <symbol> <B|S> <venue> <price> <shares>  a venue's quote in the shared book (shown by the quote server)
//   fault <name>                                   a one-shot fault (names in ExecutorServer.cpp)
//   pending-first                                  PENDING ahead of every SENT
//   book, ecn, reject-venue                        the venue book (sim/ScenarioBook.h)
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/core/Clock.h"
#include "runtime/TimeInForce.h"
#include "sim/AsioFwd.h"
#include "sim/MarketListener.h"

namespace nbsim {

class ScenarioBook;

struct ExecutorTls {
  std::string certPem;
  std::string keyPem;
};

class ExecutorServer : public MarketListener {
 public:
  // One-shot faults, applied to the next order (or cancel) that meets them.
  enum class Fault {
    kDuplicateSent,        // SENT twice
    kDuplicateExecuted,    // every fill of the order twice
    kDuplicateCanceled,    // CANCELED twice
    kExecutedBeforeSent,   // the fills go out ahead of SENT
    kFillAfterCancel,      // one more fill after the order's CANCELED
    kOverfill,             // one share more than the order
    kSequenceGap,          // the account's reply sequence jumps by 5
    kSequenceRegression,   // and steps back by 2
    kDisconnectAfterSent,  // the account's connections close right after SENT
    kDisconnectBeforeSent, // they close with the order taken, before its SENT goes out
    kHalfOpenAfterSent,    // right after SENT the account's connections go half-open: the
                           // sockets stay open, but nothing more crosses them either way
  };

  struct LedgerEntry {
    bool fromClient = false;  // an order or request the account sent; else a reply
    int32_t sequence = 0;     // the account's reply sequence (replies only)
    std::string line;
    int64_t time = plat::UtcNowTicks();  // when the executor took or wrote it
  };

  ExecutorServer();
  ~ExecutorServer() override;
  ExecutorServer(const ExecutorServer&) = delete;
  ExecutorServer& operator=(const ExecutorServer&) = delete;

  // Listens on 127.0.0.1 (0: ephemeral); the bound port, 0 on failure.
  uint16_t Start(uint16_t port, std::optional<ExecutorTls> tls = std::nullopt);
  uint16_t Port() const { return port_; }

  // Scenario.
  bool LoadScenarioFile(const std::string& path);
  bool LoadScenarioText(const std::string& text);
  void AddAccount(const std::string& name, const std::string& password, bool shortAllowed = true,
                  double riskLimit = 0);
  void AddLiquidity(const std::string& symbol, char side, double price, int32_t shares);
  // Write requests of other links are refused (OTJ) instead of moving write access.
  void SetRefuseWriteMoves(bool refuse);

  // Control.
  void SetStepMode(bool on);   // replies are held until released
  int ReleaseHeld(int n = -1); // sends up to n held replies (-1: all); returns how many
  void SetClock(int64_t seconds);  // the injected clock: expires timed orders
  void GoSilent(bool silent);  // reads but answers nothing, pings included
  void SendRaw(const std::string& bytes);  // to every connection
  void SendPing();             // the executor's own 'Q' ping on every connection
  void RemoteLogout(const std::string& account);
  void DisconnectAll();
  // The account's connections go half-open (as kHalfOpenAfterSent does); a closed socket
  // still ends its session.
  void HalfOpen(const std::string& account);
  void Halt(const std::string& symbol);  // kills the symbol's resting orders (a venue's halt cancels)
  // A trade of the market's own at price: a buyer (buyerTook) fills resting sell limits at
  // the price or below, a seller resting buy limits at the price or above, best price then
  // time first, each at its own limit, up to shares in all. The shares filled.
  // A print also triggers the stops it reaches; a halted symbol's print fills nothing.
  int32_t MarketTrade(const std::string& symbol, bool buyerTook, double price, int32_t shares);

  // The market it trades in (MarketListener): the walk's prints as MarketTrade; a symbol's
  // trading stopped (a halt) or started again, or with an empty symbol the market's closed
  // hours begun or ended; an underlier's options quoted anew.
  void OnPrint(const std::string& symbol, bool buyerTook, double price, int32_t shares) override;
  void OnTrading(const std::string& symbol, bool trading) override;
  void OnOptionQuotes(const std::string& underlier) override;
  // Orders held until their stop triggers, their symbol's halt ends or the market opens.
  int WaitingOrders(const std::string& symbol);
  // The bound of bytes a connection may leave unsent (32 MiB unless set); a connection past it
  // (its peer does not read) is dropped as a lost one.
  void SetMaxQueuedBytes(size_t bytes);
  int DroppedConnections();
  void AddFault(Fault fault);
  // A scripted second device of the account enters an order record (as the workstation
  // writes it): the account's links get the record and every reply.
  void DeviceOrder(const std::string& account, const std::string& orderRecord);
  void SetPendingFirst(bool on);  // PENDING ahead of every SENT
  // Fills a complex order (its legs came as 'C' records after the whole) in ratio:
  // units x each leg's quantity; false when the order or its legs are unknown.
  bool FillComplex(const std::string& account, int32_t referenceId, int32_t units);
  // One fill of a complex order leg by leg, shares given per leg (uneven when they are not the
  // same units of every ratio); the order's units are leg 1's shares by its ratio.
  bool FillComplexLegs(const std::string& account, int32_t referenceId, const std::vector<int32_t>& sharesByLeg);

  // The day's history as the configuration server replays it: for every order whose state
  // changed after fromSequence, one acknowledgement row (tag "HA", then `asAccount` and the
  // fields of config/ConfigWire.h, the counts and open mark as the order stands, the sequence
  // of its last change) and its execution rows after fromSequence (tag "HX"), orders in the
  // order they were acknowledged, then "HE" with the account's sequence number (the history
  // is complete to it). Refused orders come back with their rejected shares; a complex order
  // as one row per leg (leg number, symbol, side, ratio), then its whole without a symbol. The
  // account is found by name, else by its first six characters in any case.
  std::vector<std::vector<std::string>> DayHistory(const std::string& account, const std::string& asAccount,
                                                   int32_t fromSequence);

  // The venue book shared with the quote server: orders to a venue (the contra the record
  // names, else its route) fill against its entries
  // (ahead of the venue-less liquidity) and a venue set to refuse rejects them. A book of its
  // own until another is shared.
  std::shared_ptr<ScenarioBook> Book();
  void ShareBook(std::shared_ptr<ScenarioBook> book);

  // Called with each fill an order takes from the venue book (on the server's thread, under
  // its lock): the market prints it.
  void SetBookFillHook(
      std::function<void(const std::string& symbol, bool buy, const std::string& venue, double price, int32_t shares)>
          hook);
  // Inspection.
  std::vector<LedgerEntry> Ledger(const std::string& account);
  std::vector<std::string> Received();  // every line received, in order
  int Connections();
  int RestingOrders(const std::string& symbol);
  // Waits (10 s at most) until pred holds. pred runs under the server's lock: of this
  // interface it may call Connections() only.
  bool WaitUntil(const std::function<bool()>& pred);
  // Called on the server's thread with every line received, as it arrives (benchmarks).
  void SetLineHook(std::function<void(const std::string& line)> hook);

 private:
  struct Session;
  // One account's logon over a connection.
  struct Logon {
    int32_t linkId = 0;
    bool autoCancel = false;
  };
  struct Order {
    int32_t key = 0;
    std::string account;
    std::string symbol;
    std::string longSymbol;
    char side = 'B';
    int32_t shares = 0;
    int32_t open = 0;
    int32_t filled = 0;
    double price = 0;
    bool market = false;
    int32_t tif = nbrt::kTifDay;
    int64_t expiresAt = 0;
    int32_t linkId = 0;
    int32_t referenceId = 0;
    std::string contra;
    std::string marketCode;
    int64_t seq = 0;  // time priority
    bool complex = false;
    std::string book;  // the symbol the venue book holds it by (an option's strike in four decimals)
    bool smart = false;  // takes the best of every venue (options, stops gone to the market)
    enum class Trigger { kNone, kStop, kStopLimit, kTrailing };
    Trigger trigger = Trigger::kNone;  // held until the market trades at or through stopPrice
    double stopPrice = 0, limitPrice = 0, trail = 0;
    bool stopSet = true;  // false: a trailing stop that has had no price to follow yet
    bool waiting = false;  // held while its symbol is halted or the market is closed
    struct Leg {
      std::string symbol;
      char side = 'B';
      int32_t ratio = 1;
      double price = 0;
      std::string book;
    };
    std::vector<Leg> legs;
  };
  struct Level {
    double price = 0;
    int32_t shares = 0;
  };
  struct Account {
    std::string password;
    bool shortAllowed = true;
    double riskLimit = 0;
    double buyingPower = 0;  // reported after the logon when above 0
    int32_t nextLink = 0;
    int32_t writeLink = 0;
    int32_t sequence = 0;
    std::vector<LedgerEntry> ledger;
  };

  // The entry points (the public calls, the socket handlers and OnData) take mutex_ once;
  // the helpers from OnLine on run with it held.
  void Accept();
  void StartRead(const std::shared_ptr<Session>& s);
  void OnData(const std::shared_ptr<Session>& s);
  void OnLine(const std::shared_ptr<Session>& s, const std::string& line);
  void OnLogon(const std::shared_ptr<Session>& s, const std::string& line);
  void OnLogoff(const std::shared_ptr<Session>& s, const std::string& line);
  void OnOrder(const std::shared_ptr<Session>& s, const std::string& line);
  void OnCancel(const std::shared_ptr<Session>& s, const std::string& line);
  void OnWriteRequest(const std::shared_ptr<Session>& s, const std::string& line);
  void Match(Order& o, Session* s);
  void Fill(Order& o, int32_t shares, double price, char liquidity);
  void Reply(const std::string& account, std::string line, Session* only = nullptr);
  void Write(const std::shared_ptr<Session>& s, const std::string& bytes);
  void Flush(const std::shared_ptr<Session>& s);
  void Close(const std::shared_ptr<Session>& s);
  void CancelOrder(Order& o, const char* word);
  // The links' orders that go with their logoff (all but good-till-cancelled ones): of every
  // account logged on over the connection, or of one.
  void CancelAtLogoff(const Session& s);
  void CancelAtLogoff(const std::string& account, const Logon& logon);
  void CloseWhenWritten(const std::shared_ptr<Session>& s);
  // The market's hours and halts: whether the symbol (an option by its underlier) trades now.
  bool Trading(const std::string& symbol) const;
  bool Waits(const Order& o) const { return o.trigger != Order::Trigger::kNone || o.waiting; }
  void Resume(const std::string& underlier);  // empty: every symbol
  // A print's price reaches the held stops of its symbol: trailing ones follow it, those it
  // crosses fire (prints that their fills make are taken in turn).
  void Printed(const std::string& symbol, double price);
  void FollowTrail(Order& o, double price);
  void Fire(Order& o);
  // Complex orders: matched once their legs have come (at the end of the lines read), and
  // when a leg's book is quoted anew.
  void MatchComplex(Order& o);
  void MatchPendingComplex();
  void LegFill(Order& o, size_t leg, int32_t shares, double price, char liquidity);
  std::string Skeleton(const std::string& account, int32_t key, const std::string& symbol, const char* word);
  std::vector<std::shared_ptr<Session>> SessionsOf(const std::string& account);
  void HalfOpenLocked(const std::string& account);
  bool FillComplexLegsLocked(const std::string& account, int32_t referenceId, const std::vector<int32_t>& sharesByLeg);

  struct Net;  // the Asio context, its work guard and the acceptor
  std::unique_ptr<Net> net_;
  std::unique_ptr<boost::asio::ssl::context> ssl_;
  uint16_t port_ = 0;
  std::thread thread_;

  std::mutex mutex_;
  std::condition_variable cv_;
  std::map<std::string, Account> accounts_;
  std::set<std::shared_ptr<Session>> sessions_;
  std::atomic<int> connections_{0};  // sessions_.size(), readable without the lock
  std::map<int32_t, Order> orders_;  // by key
  // Each symbol's orders that may still be open, so that a match walks those alone (the day's
  // orders stay in orders_); the closed ones leave when next walked.
  std::unordered_map<std::string, std::vector<Order*>> openBySymbol_;
  std::vector<Order*>& OpenOf(const std::string& symbol);
  std::map<std::string, std::vector<Level>> bids_, offers_;  // contra liquidity, best first
  std::vector<std::string> received_;
  std::function<void(const std::string&)> lineHook_;
  std::function<void(const std::string&, bool, const std::string&, double, int32_t)> bookFillHook_;
  std::deque<std::pair<std::string, std::string>> held_;  // account, line
  int32_t nextKey_ = 1000;
  int32_t nextExecId_ = 1;
  int64_t orderSeq_ = 0;
  int64_t clock_ = 0;
  bool stepMode_ = false;
  bool silent_ = false;
  bool refuseWriteMoves_ = false;
  bool pendingFirst_ = false;
  std::multiset<Fault> faults_;
  bool Take(Fault f) {
    auto it = faults_.find(f);
    if (it == faults_.end()) return false;
    faults_.erase(it);
    return true;
  }
  bool duplicateFills_ = false;
  // The moving market's state as the executor hears it.
  std::map<std::string, double> lastPrint_;
  std::deque<std::pair<std::string, double>> printsToCheck_;
  bool checkingPrints_ = false;
  std::set<std::string> halted_;
  bool marketClosed_ = false;
  std::vector<int32_t> pendingComplex_;  // keys of complex orders whose legs are coming
  size_t maxQueued_ = size_t{32} << 20;
  int dropped_ = 0;
  // The venue book.
  std::shared_ptr<ScenarioBook> book_;
  void MatchBook(Order& o);
};

}  // namespace nbsim
