#pragma once
// What the server connections need of the application core: start-up settings,
// the data folder and login name for trace files, the network mode and port,
// the shutting-down flag. The application core fills it before creating services.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace nbrt {
class ContextPort;
class ObserverQueue;
}  // namespace nbrt

namespace nbnet {

struct NetEnvironment {
  // Start-up settings ("rcvbuf", "sndbuf", "tracercvd", "tracesent"); -1 leaves the system default.
  int rcvbuf = 0x100000;
  int sndbuf = -1;
  int tracercvd = 0;
  int tracesent = 0;
  // 1: completion-port transports; anything else: window-thread transports.
  int networkMode = 0;
  nbrt::ContextPort* networkPort = nullptr;
  std::string dataFolder;
  std::string loginUser;
  // The application thread's shared observer queue (services' side observers live there).
  std::shared_ptr<nbrt::ObserverQueue> sideQueue;
  std::function<bool()> isShuttingDown;
  // Trading VPN installation settings; the password is kept scrambled (RasDialer::Scramble).
  std::string vpnEntryName = "NimBrel Professional Trading VPN";
  std::string vpnUser = "trader";
  std::string vpnPasswordScrambled;
  std::string vpnDomain;
  std::string vpnServer;

  bool ShuttingDown() const { return isShuttingDown && isShuttingDown(); }
};

// The process-wide environment (set up once at start, read by every service and transport).
NetEnvironment& Net();

}  // namespace nbnet
