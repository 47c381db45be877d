#include "net/RasDialer.h"

#include "runtime/TextHelpers.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cwctype>
#include <random>
#include <thread>

using nbrt::Utf16ToUtf8;

extern char** environ;

namespace nbnet {

namespace {

constexpr uint32_t kSeed = 0x4E42564E;  // the stored password setting is scrambled with this seed
constexpr uint32_t kNoEntry = 623;
constexpr uint32_t kBufferTooSmall = 603;
constexpr uint32_t kInvalidHandle = 6;

std::string XorStream(const std::string& in) {
  std::mt19937 mt(kSeed);
  std::string out = in;
  for (char& c : out) c = static_cast<char>(static_cast<unsigned char>(c) ^ (mt() & 0x7F));
  return out;
}

}  // namespace

bool CharEqualNoCase(char16_t a, char16_t b) {
  return std::towupper(static_cast<wint_t>(a)) == std::towupper(static_cast<wint_t>(b));
}

std::u16string ToU16(const std::string& s) {
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp = c;
    size_t n = 1;
    if (c >= 0xF0) n = 4, cp = c & 0x07;
    else if (c >= 0xE0) n = 3, cp = c & 0x0F;
    else if (c >= 0xC0) n = 2, cp = c & 0x1F;
    for (size_t k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string ToUtf8(const std::u16string& s) { return Utf16ToUtf8(s); }

std::string RasDialer::Scramble(const std::string& clear) { return XorStream(clear); }
std::string RasDialer::Unscramble(const std::string& scrambled) { return XorStream(scrambled); }

std::unique_ptr<RasApi> RasDialer::NoDialUpLibrary() {
  auto api = std::make_unique<RasApi>();
  api->RasGetEntryPropertiesW = [](const std::u16string&, RasEntry*, uint32_t&) { return kNoEntry; };
  api->RasSetEntryPropertiesW = [](const std::u16string&, const RasEntry&) { return 0u; };
  // Nothing is kept, so dialing finds no entry.
  api->RasDialW = [](const std::u16string&, const std::u16string&, const std::u16string&, const std::u16string&,
                     uintptr_t& conn) {
    conn = 0;
    return kNoEntry;
  };
  api->RasHangUpW = [](uintptr_t) { return 0u; };
  api->RasGetConnectStatusW = [](uintptr_t) { return kInvalidHandle; };
  api->RasGetProjectionInfoW = [](uintptr_t, std::u16string&, std::u16string&) { return kInvalidHandle; };
  return api;
}

RasDialer::RasDialer(std::u16string entryName, std::u16string userName, const std::string& scrambledPassword,
                     std::u16string domain, std::u16string server,
                     std::vector<std::pair<std::u16string, std::u16string>> routes,
                     std::vector<std::u16string> routesToDelete, Loader loader, Runner runner)
    : loader_(loader ? std::move(loader)
                     : Loader([](const std::string& lib) {
                         return lib == "rasapi32.dll" ? NoDialUpLibrary() : nullptr;
                       })),
      runner_(std::move(runner)),
      routes_(std::move(routes)),
      routesToDelete_(std::move(routesToDelete)),
      entryName_(std::move(entryName)),
      userName_(std::move(userName)),
      password_(ToU16(Unscramble(scrambledPassword))),
      domain_(std::move(domain)),
      server_(std::move(server)) {}

RasDialer::~RasDialer() { Unload(); }

void RasDialer::Fail(const std::u16string& what, uint32_t code) {
  statusText_ = what + u" " + entryName_ + u" failed error=" + ToU16(std::to_string(code));
}

bool RasDialer::Connect() {
  api_ = loader_("rasapi32.dll");
  if (!api_) {
    statusText_ = u"LoadLibrary rasapi32.dll";
    Unload();
    return false;
  }
  const std::pair<const char*, bool> entries[] = {
      {"RasGetEntryPropertiesW", static_cast<bool>(api_->RasGetEntryPropertiesW)},
      {"RasSetEntryPropertiesW", static_cast<bool>(api_->RasSetEntryPropertiesW)},
      {"RasDialW", static_cast<bool>(api_->RasDialW)},
      {"RasHangUpW", static_cast<bool>(api_->RasHangUpW)},
      {"RasGetConnectStatusW", static_cast<bool>(api_->RasGetConnectStatusW)},
      {"RasGetProjectionInfoW", static_cast<bool>(api_->RasGetProjectionInfoW)}};
  for (auto& [name, present] : entries)
    if (!present) {
      statusText_ = u"error loading " + ToU16(name);
      Unload();
      return false;
    }
  uint32_t size = 0;
  uint32_t r = api_->RasGetEntryPropertiesW(entryName_, nullptr, size);
  bool write = true;
  if (r == kBufferTooSmall) {
    uint32_t r2 = api_->RasGetEntryPropertiesW(entryName_, &entryBuffer_, size);
    if (r2 != 0) {
      Fail(u"RasGetEntryProperties (get)", r2);
      Unload();
      return false;
    }
    const std::u16string& number = entryBuffer_.localPhoneNumber;
    bool same = number.size() == server_.size();
    for (size_t i = 0; same && i < number.size(); ++i) same = CharEqualNoCase(number[i], server_[i]);
    write = !(same && (entryBuffer_.options & kEntryOptions) == kEntryOptions);
  } else if (r != kNoEntry) {
    Fail(u"RasGetEntryProperties (size)", r);
    Unload();
    return false;
  }
  if (write) {
    RasEntry e;
    e.localPhoneNumber = server_;
    e.options = kEntryOptions;
    uint32_t w = api_->RasSetEntryPropertiesW(entryName_, e);
    if (w != 0) {
      Fail(u"RasSetEntryProperties", w);
      Unload();
      return false;
    }
  }
  uint32_t d = Dial();
  if (d != 0) {
    Unload();
    return false;
  }
  return AddRoutes() == 0;
}

uint32_t RasDialer::Dial() {
  uint32_t r = api_->RasDialW(entryName_, userName_, password_, domain_, connection_);
  if (r != 0) Fail(u"RasDial", r);
  return r;
}

uint32_t RasDialer::AddRoutes() {
  uint32_t r = api_->RasGetProjectionInfoW(connection_, serverAddress_, localAddress_);
  if (r != 0) {
    Fail(u"RasGetProjectionInfo", r);
    return r;
  }
  for (auto& dest : routesToDelete_) RunProgram(u"route DELETE " + dest + u" " + localAddress_);
  for (auto& [net, mask] : routes_) RunProgram(u"route ADD " + net + u" MASK " + mask + u" " + localAddress_);
  return 0;
}

void RasDialer::RunProgram(const std::u16string& commandLine) {
  if (runner_) {
    runner_(commandLine);
    return;
  }
  // Arguments are split at spaces and passed without a shell.
  std::vector<std::string> args;
  std::string line = ToUtf8(commandLine), cur;
  for (char c : line) {
    if (c == ' ') {
      if (!cur.empty()) args.push_back(cur), cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) args.push_back(cur);
  if (args.empty()) return;
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return;  // skipped silently
  int status = 0;
  waitpid(pid, &status, 0);
}

void RasDialer::HangUp() {
  if (!connection_ || !api_) return;
  uint32_t r = api_->RasHangUpW(connection_);
  for (int i = 0; i < 30 && api_->RasGetConnectStatusW(connection_) != kInvalidHandle; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (r != 0) Fail(u"RasHangUp", r);
  connection_ = 0;
}

void RasDialer::Unload() {
  HangUp();
  api_.reset();
  entryBuffer_ = RasEntry{};
}

}  // namespace nbnet
