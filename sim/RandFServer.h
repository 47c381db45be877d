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

namespace nbsim {

class RandFServer {
 public:
  static constexpr std::chrono::seconds kWait = LineSessions::kWait;

  RandFServer();
  ~RandFServer();
  RandFServer(const RandFServer&) = delete;
  RandFServer& operator=(const RandFServer&) = delete;

  // Listens on 127.0.0.1 (port 0: ephemeral); the bound port, 0 on failure.
  uint16_t Start(uint16_t port);
  uint16_t Port() const { return lines_.Port(); }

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
  // Writes bytes to the newest session as they are.
  bool Send(const std::string& bytes) { return lines_.Send(bytes); }
  // Closes the newest session at once.
  void Disconnect() { lines_.Disconnect(); }

  bool WaitForSessions(int n) { return lines_.WaitForSessions(n); }
  // Waits until at least n requests start with prefix.
  bool WaitForRequests(const std::string& prefix, size_t n = 1) { return lines_.WaitForRequests(prefix, n); }
  size_t CountRequests(const std::string& prefix) { return lines_.CountRequests(prefix); }
  std::vector<std::string> Requests() { return lines_.Requests(); }
  void ClearRequests() { lines_.ClearRequests(); }

  // Called on the server's thread once a login has been answered, with "login <trader>".
  void SetLog(std::function<void(const std::string&)> log);

  // Wire forms, for tests that build their own replies.
  std::string ListReply(const std::string& request);
  static std::string LoginReply();
  static std::string MarketCodes();

 private:
  struct Session;
  void OnRequest(const LineSessions::SessionPtr& s, const std::string& text);

  // Under lines_.Mutex() (the Asio thread and test threads).
  int extraFields_ = 0;
  bool optionThirteenth_ = true;
  int listSize_ = 3;
  bool silent_ = false;
  int64_t tradeSerial_ = 0;
  std::function<void(const std::string&)> log_;
  LineSessions lines_{'@', 1 << 20};  // last: stops before the state above goes
};

}  // namespace nbsim
