/*
 * Brings up a VPN link through a dial-up interface loaded at run time, then sets routes over it
 * with the ip command. Connect runs the whole sequence: load the interface, check its functions,
 * create or update the entry, dial, and adjust the routes. What went wrong is left in statusText_.
 * The connection handle and the loaded interface are shared state: HangUp needs both, and Unload
 * gives them up in that order. The destructor unloads too, so the link lasts no longer than the
 * dialer.
 */
#include "net/RasDialer.h"

#include "net/NetLog.h"
#include "net/SystemDialUp.h"
#include "runtime/TextHelpers.h"

#include <chrono>
#include <cstdlib>
#include <cwctype>
#include <random>
#include <thread>

using nbrt::Utf16ToUtf8;

namespace nbnet {

namespace {

constexpr uint32_t kSeed = 0x4E42564E;  // the stored password setting is scrambled with this seed
constexpr uint32_t kNoEntry = 623;
constexpr uint32_t kBufferTooSmall = 603;
constexpr uint32_t kInvalidHandle = 6;

// XOR with the same stream undoes itself, so one function both scrambles and unscrambles. The
// generator's sequence is fixed by the C++ standard, so stored values stay readable as long as
// seed and mask are unchanged. The mask spares the top bit, so ASCII input stays ASCII.
std::string XorStream(const std::string& in) {
  std::mt19937 mt(kSeed);
  std::string out = in;
  for (char& c : out) c = static_cast<char>(static_cast<unsigned char>(c) ^ (mt() & 0x7F));
  return out;
}

// The number of leading one bits of a dotted mask ("255.255.254.0" gives 23).
int PrefixLength(const std::string& mask) {
  uint32_t bits = 0;
  int parts = 0;
  size_t start = 0;
  while (parts < 4) {
    size_t dot = mask.find('.', start);
    // Without a further dot the count passed to substr is huge, which takes the rest of the
    // string.
    bits = (bits << 8) | (static_cast<uint32_t>(std::atoi(mask.substr(start, dot - start).c_str())) & 0xFF);
    ++parts;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  // Moves a short mask up to the top bits: "255.255" reads as 0xFFFF, becomes 0xFFFF0000 and gives
  // 16. At least one part has been read, so the shift is at most 24.
  bits <<= 8 * (4 - parts);
  int n = 0;
  while (n < 32 && (bits & (0x80000000u >> n))) ++n;
  return n;
}

}  // namespace

bool CharEqualNoCase(char16_t a, char16_t b) {
  return std::towupper(static_cast<wint_t>(a)) == std::towupper(static_cast<wint_t>(b));
}

// Decodes UTF-8 leniently: a stray continuation byte passes through as its own value, and a
// sequence cut off by the end of the string yields the bits read so far.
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
      // Characters beyond 16 bits become a surrogate pair: U+1F600 leaves 0xF600, giving D83D and
      // DE00.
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

RasDialer::RasDialer(std::u16string entryName, std::u16string userName, const std::string& scrambledPassword,
                     std::u16string domain, std::u16string server,
                     std::vector<std::pair<std::u16string, std::u16string>> routes,
                     std::vector<std::u16string> routesToDelete, Loader loader, Runner runner)
    : loader_(loader ? std::move(loader)
                     : Loader([this](const std::string& lib) {
                         // The lambda runs only in Connect, when all members have been built. It
                         // captures this so that the cause of a failed load reaches loadCause_.
                         return lib == "rasapi32.dll" ? SystemDialUpLibrary(&loadCause_) : nullptr;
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
  loadCause_.clear();
  api_ = loader_("rasapi32.dll");
  if (!api_) {
    statusText_ = u"LoadLibrary rasapi32.dll";
    // This system's form of the missing library: why the network manager could not be used.
    if (!loadCause_.empty()) statusText_ += u": " + ToU16(loadCause_);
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
  // All six functions are checked before the first is called, so a missing one is named here and
  // not met halfway through a dial.
  for (auto& [name, present] : entries)
    if (!present) {
      statusText_ = u"error loading " + ToU16(name);
      Unload();
      return false;
    }
  uint32_t size = 0;
  // With no buffer this only asks whether the entry exists: too small a buffer means it does,
  // kNoEntry means it has to be created, and any other code ends the attempt.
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
    // The entry is left alone only if the server matches, ignoring case, and all required option
    // bits are set. Additional options do not cause a rewrite.
    write = !(same && (entryBuffer_.options & kEntryOptions) == kEntryOptions);
  } else if (r != kNoEntry) {
    Fail(u"RasGetEntryProperties (size)", r);
    Unload();
    return false;
  }
  if (write) {
    // Built from defaults and not from entryBuffer_, so other settings of an existing entry are
    // not carried over.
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
  // Only the projection query can make this fail; the results of the route commands do not count.
  return AddRoutes() == 0;
}

uint32_t RasDialer::Dial() {
  uint32_t r = api_->RasDialW(entryName_, userName_, password_, domain_, connection_);
  if (r != 0) Fail(u"RasDial", r);
  return r;
}

uint32_t RasDialer::AddRoutes() {
  // Supplies device_, which every route command below names, so it has to succeed first.
  uint32_t r = api_->RasGetProjectionInfoW(connection_, serverAddress_, localAddress_, device_);
  if (r != 0) {
    Fail(u"RasGetProjectionInfo", r);
    return r;
  }
  // This system's route commands go by the link's interface, which the link's own address
  // stands for in the other form: a point-to-point link has one far end, so the interface is
  // the whole next hop. The default route a link may add names its interface and no gateway,
  // so it is deleted by the interface too (one "via" the peer would not match it).
  auto run = [this](const std::vector<std::string>& args) {
    // Not examined: the dial stands. Logged, so that one refused (no network-admin rights) is
    // seen; one that cannot be started is skipped silently.
    const int rc = RunProgram(args);
    if (rc > 0) {
      std::string line;
      for (const std::string& a : args) line += (line.empty() ? "" : " ") + a;
      NetLog("VPN", line + ": exit code " + std::to_string(rc));
    }
  };
  // Deletions come before additions, so a destination in both lists ends up with its new route.
  for (auto& dest : routesToDelete_) {
    std::string d = ToUtf8(dest);
    run({"ip", "route", "del", d == "0.0.0.0" ? std::string("default") : d, "dev", device_});
  }
  for (auto& [net, mask] : routes_)
    run({"ip", "route", "add", ToUtf8(net) + "/" + std::to_string(PrefixLength(ToUtf8(mask))), "dev", device_});
  return 0;
}

int RasDialer::RunProgram(const std::vector<std::string>& args) {
  if (runner_) return runner_(args);
  return RunArguments(args);
}

void RasDialer::HangUp() {
  // Without a link or an interface there is nothing to do, which lets Unload be called from any
  // stage of Connect.
  if (!connection_ || !api_) return;
  uint32_t r = api_->RasHangUpW(connection_);
  // The link may still be closing when the hang-up call returns. Waits until the handle has become
  // invalid, for 30 polls of 100 ms, about three seconds, at most.
  for (int i = 0; i < 30 && api_->RasGetConnectStatusW(connection_) != kInvalidHandle; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (r != 0) Fail(u"RasHangUp", r);
  // Cleared even after an error, so a later call does not hang up the same handle again.
  connection_ = 0;
}

void RasDialer::Unload() {
  // Must come first, because hanging up calls through api_.
  HangUp();
  api_.reset();
  entryBuffer_ = RasEntry{};
}

}  // namespace nbnet
