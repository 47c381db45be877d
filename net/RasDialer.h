#pragma once
// Dials the trading VPN and routes the broker's networks through it. The dial-up
// functions come from a library loaded at run time: by default the system's network
// manager (SystemDialUp.h); the routes are set with `ip`.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace nbnet {

// The dial-up functions the dialer uses (a loaded library's entry points).
struct RasEntry {
  std::u16string localPhoneNumber;
  uint32_t options = 0;
};
struct RasApi {
  std::function<uint32_t(const std::u16string& entry, RasEntry* out, uint32_t& size)> RasGetEntryPropertiesW;
  std::function<uint32_t(const std::u16string& entry, const RasEntry& in)> RasSetEntryPropertiesW;
  std::function<uint32_t(const std::u16string& entry, const std::u16string& user, const std::u16string& password,
                         const std::u16string& domain, uintptr_t& connection)>
      RasDialW;
  std::function<uint32_t(uintptr_t connection)> RasHangUpW;
  std::function<uint32_t(uintptr_t connection)> RasGetConnectStatusW;
  // The link's two addresses, and the interface that carries it (the routes name it).
  std::function<uint32_t(uintptr_t connection, std::u16string& server, std::u16string& local, std::string& device)>
      RasGetProjectionInfoW;
};

class RasDialer {
 public:
  static constexpr uint32_t kEntryOptions = 0x1A08;
  // Loads a library by name; null when it cannot be loaded.
  using Loader = std::function<std::unique_ptr<RasApi>(const std::string& library)>;
  // Runs one command, an argument vector (no shell), and waits for it: its exit code, or -1
  // when it could not be started.
  using Runner = std::function<int(const std::vector<std::string>& args)>;

  RasDialer(std::u16string entryName, std::u16string userName, const std::string& scrambledPassword,
            std::u16string domain, std::u16string server, std::vector<std::pair<std::u16string, std::u16string>> routes,
            std::vector<std::u16string> routesToDelete, Loader loader = {}, Runner runner = {});
  ~RasDialer();

  bool Connect();
  uint32_t Dial();
  uint32_t AddRoutes();
  void HangUp();
  void Unload();
  int RunProgram(const std::vector<std::string>& args);

  const std::u16string& StatusText() const { return statusText_; }
  const std::u16string& ServerAddress() const { return serverAddress_; }
  const std::u16string& LocalAddress() const { return localAddress_; }
  const std::string& LinkDevice() const { return device_; }
  bool Loaded() const { return api_ != nullptr; }

  static std::string Scramble(const std::string& clear);  // the stored form of a password
  static std::string Unscramble(const std::string& scrambled);

 private:
  void Fail(const std::u16string& what, uint32_t code);

  std::unique_ptr<RasApi> api_;
  Loader loader_;
  Runner runner_;
  std::string loadCause_;  // why the default library could not be loaded
  RasEntry entryBuffer_;
  uintptr_t connection_ = 0;
  std::vector<std::pair<std::u16string, std::u16string>> routes_;
  std::vector<std::u16string> routesToDelete_;
  std::u16string entryName_, userName_, password_, domain_, server_;
  std::u16string statusText_;
  std::u16string serverAddress_ = u"none", localAddress_ = u"none";
  std::string device_;
};

bool CharEqualNoCase(char16_t a, char16_t b);
std::u16string ToU16(const std::string& s);
std::string ToUtf8(const std::u16string& s);

}  // namespace nbnet
