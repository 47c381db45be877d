#pragma once
// Simulated risers-and-fallers server on 127.0.0.1, on its own Asio thread: answers the
// login ("OQ" with "OR", no settings) and sends its market code table ("MS"), answers the
// list requests ("BN", "BE", "BH") with "BO", "BF", "BG" and "BI" (optionally with entries
// wider than the client knows), and after a block trade request ("BA") streams "BC" and
// "BD" records when the test asks. Every '@'-framed request goes into a log that tests
// query; the newest session can be closed at once. Waits are bounded and wait for events.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/LineSessions.h"

#include <memory>

namespace nbsim {

class RandFServer : public LineSessions {
 public:
  RandFServer();
  ~RandFServer();

  // Listens on 127.0.0.1 (port 0: ephemeral); the bound port, 0 on failure.
  uint16_t Start(uint16_t port);

  // Answers the risers-and-fallers ("BN"), most-active stock ("BE" EQTY), most-active option
  // ("BE" OPTN and the others) and most-active underlier ("BH") requests from the moving
  // market as it stands: `size` risers and as many fallers by percent or net change, the most
  // traded stocks, options and underliers by volume; and its block trades instead of the
  // scenario's: a session asking for a kind hears the day's blocks of that kind so far, then
  // each new one as the market trades it.
  void ListFrom(std::shared_ptr<class LiveMarket> market, int size = 20);

  // Entries this many fields wider than the client reads (a newer server).
  void SetExtraFields(int n);
  // Option entries of 13 fields instead of 12.
  void SetOptionThirteenth(bool on);
  // Entries per list reply.
  void SetListSize(int n);
  // While set, list requests get no answer.
  void SetSilent(bool on);

  // Sends n block trade records ("BC" and "BD" in turn) for the keys requested on the
  // newest session; false when none was requested there.
  bool StreamBlockTrades(int n);

  // One block print of the scenario, sent to the newest session that asked for its kind
  // ("EQTY" stocks, "OPTN" options). price as the wire writes it; market a code of "MS"
  // (options) or of the primary market table (stocks).
  struct BlockPrint {
    bool option = false;
    std::string symbol;     // stock, or option symbol "!ROOT/YYMMDDCssss"
    std::string underlier;  // options
    int64_t size = 0;       // shares or contracts
    std::string price = "10.00";
    std::string center;     // stocks: the trade center; options: its market code
    std::string market = "N";  // stocks: the primary market code
    std::string time = "10:00:00";
  };
  bool SendBlockPrints(const std::vector<BlockPrint>& prints);
  // Prints a session gets of a kind right after it first asks for that kind.
  void SetBlockScenario(std::vector<BlockPrint> prints);

  // Called on the server's thread once a login has been answered, with "login <trader>".
  void SetLog(std::function<void(const std::string&)> log);

  // Wire forms, for tests that build their own replies.
  std::string ListReply(const std::string& request);
  static std::string LoginReply();
  static std::string MarketCodes();

 private:
  static std::string BlockPrintLine(const BlockPrint& p);
  struct Session;
  void OnRequest(const SessionPtr& s, const std::string& text);

  // Under Mutex() (the Asio thread and test threads).
  int extraFields_ = 0;
  bool optionThirteenth_ = true;
  int listSize_ = 3;
  bool silent_ = false;
  int64_t tradeSerial_ = 0;
  std::vector<BlockPrint> scenario_;  // guarded by the sessions' mutex
  std::shared_ptr<class LiveMarket> market_;
  int marketSize_ = 20;
  std::string MarketList(const std::string& tag, const std::vector<std::string>& fields);
  std::string OptionList(const std::string& tag, const std::vector<std::string>& fields);
  // The market's blocks: the day's so far as lines of a kind, and the new ones to the sessions
  // that asked (on the Asio thread, every quarter second).
  std::string MarketBlocks(const std::string& kind);
  void FollowBlocks();
  void SendNewBlocks();
  struct Timer;
  std::unique_ptr<Timer> blockTimer_;
  size_t blocksSent_ = 0;  // the market's blocks sent to the sessions so far
  // The session's time, "YYYY/MM/DD HH:MM:SS".
  std::string MarketTime() const;
  std::function<void(const std::string&)> log_;
};

}  // namespace nbsim
