#pragma once
// Settings read once at start from the product's per-user registry key, and the few that
// the program writes back there.
#include <cstdint>
#include <string>

namespace plat {
class RegistryStore;
}

namespace nbbusiness {

class StartupSettings {
 public:
  // The product's per-user key in the registry store.
  static constexpr const char* kKey = "Software\\Nimbrel\\Nimbrel";

  // The process-wide settings (loaded by the application at start).
  static StartupSettings& Instance();

  // Reads every value; a missing or unreadable value keeps its default.
  void Load(const plat::RegistryStore& store);

  // Socket buffers and traces of the services.
  int32_t rcvbuf = 0x100000;
  int32_t sndbuf = 0x100000;
  int32_t marketscannerrcvbuf = 0x100000;  // default: rcvbuf
  int32_t tracercvd = 0;
  int32_t tracesent = 0;
  // 1: completion-port transports for every socket service; else window-thread transports.
  int32_t networkMode = 0;
  // The configuration server.
  std::string configServerHost = "127.0.0.1";
  int32_t configServerPort = 0;
  bool configServerSsl = false;
  // The order executor (plain TCP unless TLS is switched on).
  std::string executorHost = "127.0.0.1";
  int32_t executorPort = 0;
  bool executorSsl = false;
  // The login fails when it has not completed within this time ("LoginTimeout"; 0: no limit).
  int32_t loginTimeout = 30000;  // ms
  // Accounts and links.
  int32_t accountTimeout = 40000;           // ms
  int32_t reconnectGracePeriod = 300000;    // ms
  int32_t writeAccessTimeout = 5000;        // ms
  bool singleAccount = false;
  bool syncExecutorWithConfig = true;
  std::string deviceName;
  // Upgrade notice and laptop mode.
  std::string noUpgradeDialog;
  // The log upload may fall back to plain FTP, credentials in clear ("UsageFtpAllowPlain").
  bool usageFtpAllowPlain = false;
  bool laptopMode = false;
  // The web search of the quote windows: scheme and host ("WebSearchHost"; https by default).
  std::string webSearchHost = "https://www.google.com";

  bool MultiLinkMode() const { return !singleAccount; }

  // Stores the text here and under "No Upgrade Dialog".
  bool SetNoUpgradeDialog(plat::RegistryStore& store, const std::string& text);
  // Stores the flag here and as "1" or "0" in "laptop.mode" in the data folder; a failed
  // write is ignored.
  void SetLaptopMode(bool on);

  // Writes one 32-bit number under the product key (the -setint switch).
  static bool WriteInt(plat::RegistryStore& store, const std::string& name, uint32_t value);
};

}  // namespace nbbusiness
