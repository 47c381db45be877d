#pragma once
// Per-service trace files of received and sent messages, switched for the whole
// process by the start-up settings "tracercvd" and "tracesent".
#include <atomic>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

namespace nbnet {

struct TraceSwitches {
  static std::atomic<bool> received;
  static std::atomic<bool> sent;
};

// "tracercvd_"/"tracesent_" + user + service + "_" + serial + ".txt", with every
// byte outside [A-Za-z0-9._-] replaced so that the name cannot leave its folder.
std::string TraceFileName(bool sent, std::string_view user, std::string_view service, uint64_t serial);

// Time stamp of a trace line: the time in the market zone as YYMMDD_HH:MM:SS.mmm.
std::string TraceTimeStamp(int64_t utcTicks);

class TraceFiles {
 public:
  TraceFiles(std::string dataFolder, std::string user, std::string service, uint64_t serial)
      : folder_(std::move(dataFolder)), user_(std::move(user)), service_(std::move(service)), serial_(serial) {}

  void SetUser(std::string user) { user_ = std::move(user); }
  std::ofstream& OpenReceiveTrace() { return Open(false, TraceSwitches::received.load()); }
  std::ofstream& OpenSendTrace() { return Open(true, TraceSwitches::sent.load()); }
  // One line when the direction's switch is on, or always while the connection's own switch
  // is: stamp, host, port, ": ", bytes. A line of the connection's switch is flushed at once,
  // so that a trace started while the program runs can be read as it grows.
  void TraceMessage(std::string_view bytes, bool sent, int64_t lastActivity, std::string_view host, uint16_t port,
                    bool connectionSwitch = false);
  std::string PathFor(bool sent) const;
  void Flush();

 private:
  std::ofstream& Open(bool sent, bool on);

  std::string folder_, user_, service_;
  uint64_t serial_;
  std::ofstream files_[2];
  bool opened_[2] = {false, false};
  bool written_[2] = {false, false};  // opened on the file rather than on /dev/null
  std::string line_;
};

}  // namespace nbnet
