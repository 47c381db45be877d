/*
 * Fills one process-wide settings object from the registry and a small flag file, and writes a few
 * values back. Load reads the values through two helpers that put a default in place of an absent
 * one. The laptop flag lives in its own file in the user data folder, so SetLaptopMode needs no
 * registry store.
 */
#include "Business/StartupSettings.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/DataPaths.h"
#include "platform/core/KeptFile.h"
#include "platform/core/RegistryStore.h"

namespace nbbusiness {

namespace {

// The stored DWORD is unsigned and is reinterpreted as signed, so 0xFFFFFFFF reads as -1.
int32_t ReadInt(const plat::RegistryStore& store, const char* name, int32_t def) {
  auto v = store.GetDword(StartupSettings::kKey, name);
  return v ? static_cast<int32_t>(*v) : def;
}

std::string ReadText(const plat::RegistryStore& store, const char* name, const std::string& def) {
  auto v = store.GetString(StartupSettings::kKey, name);
  return v ? *v : def;
}

constexpr size_t kLaptopFileMaxBytes = 4096;

std::filesystem::path LaptopFile() { return plat::UserDataFolder() / "laptop.mode"; }

}  // namespace

// Built on first call with the header's defaults; stored values show only after Load.
StartupSettings& StartupSettings::Instance() {
  static StartupSettings settings;
  return settings;
}

void StartupSettings::Load(const plat::RegistryStore& store) {
  rcvbuf = ReadInt(store, "rcvbuf", 0x100000);
  sndbuf = ReadInt(store, "sndbuf", 0x100000);
  // Must follow the rcvbuf line, whose loaded value is the default here: with rcvbuf stored as
  // 65536 and no entry of its own, this becomes 65536, not 0x100000.
  marketscannerrcvbuf = ReadInt(store, "marketscannerrcvbuf", rcvbuf);
  tracercvd = ReadInt(store, "tracercvd", 0);
  tracesent = ReadInt(store, "tracesent", 0);
  networkMode = ReadInt(store, "NetworkMode", 0);
  configServerHost = ReadText(store, "ConfigSvr Address", "127.0.0.1");
  configServerPort = ReadInt(store, "ConfigSvr Port", 0);
  configServerSsl = ReadInt(store, "ConfigSvr SSL Enabled", 0) != 0;
  executorHost = ReadText(store, "Executor Address", "127.0.0.1");
  executorPort = ReadInt(store, "Executor Port", 0);
  executorSsl = ReadInt(store, "Executor SSL Enabled", 0) != 0;
  webSearchHost = ReadText(store, "WebSearchHost", "https://www.google.com");
  loginTimeout = ReadInt(store, "LoginTimeout", 30000);
  accountTimeout = ReadInt(store, "AccountTimeout", 40000);
  reconnectGracePeriod = ReadInt(store, "ReconnectGracePeriod", 300000);
  writeAccessTimeout = ReadInt(store, "WriteAccessTimeout", 5000);
  singleAccount = ReadInt(store, "SingleAccount", 0) != 0;
  syncExecutorWithConfig = ReadInt(store, "SyncExecutorWithConfig", 1) != 0;
  deviceName = ReadText(store, "DeviceName", "");
  noUpgradeDialog = ReadText(store, "No Upgrade Dialog", "");
  usageFtpAllowPlain = ReadInt(store, "UsageFtpAllowPlain", 0) != 0;
  // The flag file holds "1" or "0"; anything else there (a FIFO, a device, a large file) is
  // not read and leaves the mode off.
  std::string flag;
  laptopMode = plat::ReadKeptFile(LaptopFile(), flag, nullptr, kLaptopFileMaxBytes) == plat::KeptFileRead::kRead &&
               !flag.empty() && flag[0] == '1';
}

// The member changes even when the store refuses the text; the result tells only about the store.
bool StartupSettings::SetNoUpgradeDialog(plat::RegistryStore& store, const std::string& text) {
  noUpgradeDialog = text;
  return store.SetString(kKey, "No Upgrade Dialog", text);
}

void StartupSettings::SetLaptopMode(bool on) {
  laptopMode = on;
  plat::WriteFileAtomically(LaptopFile(), on ? "1" : "0");
}

// Touches the store only: a loaded member keeps its old value until Load runs again.
bool StartupSettings::WriteInt(plat::RegistryStore& store, const std::string& name, uint32_t value) {
  return store.SetDword(kKey, name, value);
}

}  // namespace nbbusiness
