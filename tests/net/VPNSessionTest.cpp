/*
 * Checks the VPN dial at three levels: the status a session sends its observers, the dialer
 * against a dial-up library faked in memory, and the dialer's own system library with shell
 * scripts in place of nmcli and ip. The scripts are steered through the process environment, PATH
 * and the FAKE_ variables, so a SystemTools object must exist before the dial and tests that use
 * one cannot share a process at the same time. The scripts log their calls to one file in order,
 * and the main dial test compares that list whole, so a command added, dropped or moved in the
 * dialer needs the same change here.
 */
#include "net/VPNSession.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "ServiceTestSupport.h"
#include "net/SystemDialUp.h"

using nbrt::Message;
using nbrt::Observer;
using nbrt::ObserverSet;

using nbnet::VPNSession;
using nbrt::AppRuntime;
using nbrt::ObserverQueue;
namespace VPNSessionMessages = nbnet::VPNSessionMessages;

using nbrt::Strand;
using nbrt::StrandPtr;

namespace {

using nbnet::RasApi;
using nbnet::RasDialer;
using nbnet::RasEntry;
using nbnet::ToUtf8;

using nettest::PumpUntil;

// Keeps the latest connection status and skips messages of other types. The fields have no lock,
// so messages must be handled on the thread that reads them; the test uses a strand on the app
// port and pumps it while waiting.
class StatusRecorder : public Observer {
 public:
  explicit StatusRecorder(std::shared_ptr<ObserverQueue> q) : Observer(std::move(q)) {}
  void HandleMessage(const Message* m) override {
    if (auto* r = dynamic_cast<const VPNSessionMessages::MsgRspVPNConnectionStatus*>(m)) {
      status = r->status;
      text = r->text;
    }
  }
  int status = 0;
  std::string text;
};

namespace fs = std::filesystem;

// Stand-ins for the network manager's client and for `ip`, first on PATH: each records its
// arguments (one line a call, every argument in brackets) in the order of the calls, and the
// client its editor's input and the password file it was given. The client answers from
// the environment: FAKE_VPN_DATA (the profile's data; none: no such profile) and
// FAKE_UP_EXIT (the exit code of the dial); `ip` exits with FAKE_ROUTE_EXIT for a route. As the
// real client, it gives the point-to-point link no gateway; `ip` shows the link's interface
// with its peer.
class SystemTools {
 public:
  // The process id keeps test processes that run side by side apart, and the counter does the same
  // for instances within one process, so no two of them write to the same calls file.
  SystemTools() : dir_(fs::temp_directory_path() / ("nbvpn_" + std::to_string(::getpid()) + "_" + std::to_string(++count_))) {
    fs::create_directories(dir_);
    // The patterns match all arguments joined by spaces. For the dial, $last is the password file;
    // its text, mode and path are copied during the call because the dialer deletes the file
    // afterwards. A missing profile answers with exit code 10, as nmcli does. The empty gateway
    // means that the server's address has to come from ip.
    Script("nmcli", R"(case "$*" in
  *"connection edit"*) { echo "--"; cat; } >> "$d/stdin" ;;
  *"vpn.data connection show"*) [ -n "$FAKE_VPN_DATA" ] || exit 10; echo "$FAKE_VPN_DATA" ;;
  *"connection up"*) cat "$last" > "$d/secret"; stat -c %a "$last" > "$d/secret-mode"; echo "$last" > "$d/secret-path"
    exit "${FAKE_UP_EXIT:-0}" ;;
  *"IP4.ADDRESS"*) echo "10.0.0.9/32" ;;
  *"IP4.GATEWAY"*) echo "" ;;
esac)");
    Script("ip", R"(case "$*" in
  "-4 -o addr show") cat <<'EOF'
1: lo    inet 127.0.0.1/8 scope host lo\       valid_lft forever preferred_lft forever
2: eth0    inet 192.168.1.20/24 brd 192.168.1.255 scope global dynamic eth0\       valid_lft 86000sec preferred_lft 86000sec
7: ppp0    inet 10.0.0.9 peer 10.0.0.1/32 scope global ppp0\       valid_lft forever preferred_lft forever
EOF
  ;;
  route*) exit "${FAKE_ROUTE_EXIT:-0}" ;;
esac)");
    // Copied into a string because setenv may invalidate the pointer from getenv. The old value
    // stays on PATH behind the folder, since the scripts themselves need cat, stat and dirname.
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    ::setenv("PATH", (dir_.string() + ":" + oldPath_).c_str(), 1);
    ::unsetenv("FAKE_VPN_DATA");
    ::unsetenv("FAKE_UP_EXIT");
    ::unsetenv("FAKE_ROUTE_EXIT");
  }
  ~SystemTools() {
    ::setenv("PATH", oldPath_.c_str(), 1);
    ::unsetenv("FAKE_VPN_DATA");
    ::unsetenv("FAKE_UP_EXIT");
    ::unsetenv("FAKE_ROUTE_EXIT");
    // The overload with an error_code reports a failed removal instead of throwing, which in a
    // destructor would end the process.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::vector<std::string> Calls() const {
    std::vector<std::string> out;
    // Before the first call there is no such file; the stream then yields no lines and the result
    // is empty.
    std::ifstream in(dir_ / "calls");
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // Returns the text as the script left it, with the newline that echo adds, or an empty string
  // when the file does not exist.
  std::string Read(const char* name) const {
    std::ifstream in(dir_ / name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  const fs::path& Dir() const { return dir_; }

 private:
  // Every script gets the same head: d is its own folder, line its name with each argument in
  // brackets, last the final argument. The brackets show where arguments begin and end, as in "ip
  // [route] [del]". The line is logged before the body runs, so a call that exits with an error is
  // recorded too.
  void Script(const char* name, const std::string& body) {
    fs::path file = dir_ / name;
    std::ofstream(file) << "#!/bin/sh\nd=$(dirname \"$0\")\nline=" << name
                        << "\nfor a in \"$@\"; do line=\"$line [$a]\"; last=$a; done\n"
                           "echo \"$line\" >> \"$d/calls\"\n"
                        << body << "\nexit 0\n";
    // The stream above was a temporary, so the file is already written and closed. The owner's
    // execute bit is what lets the PATH search run it.
    fs::permissions(file, fs::perms::owner_all);
  }
  static inline int count_ = 0;
  fs::path dir_;
  std::string oldPath_;
};

TEST(VPNSessionTest, ARefusedDialReportsFailure) {
  static std::once_flag once;
  // Attaches once however often this test body runs in the process, as it does when tests are
  // repeated.
  std::call_once(once, [] { AppRuntime::AttachMainThread(); });
  SystemTools tools;
  ::setenv("FAKE_UP_EXIT", "4", 1);
  StrandPtr strand = Strand::Create(AppRuntime::AppPort());
  nbnet::Net().vpnPasswordScrambled = RasDialer::Scramble("pw");
  StatusRecorder rec(strand->Queue());
  auto session = std::make_unique<VPNSession>(strand);
  session->Attach(&rec, {ObserverSet::kAll});
  // Zero is the recorder's starting value, so the wait ends with the first message that carries
  // another status.
  ASSERT_TRUE(PumpUntil([&] { return rec.status != 0; }));
  EXPECT_EQ(rec.status, 2);
  EXPECT_EQ(session->Status(), 2);
  // The 4 is FAKE_UP_EXIT: the script's exit code passes through the dialer into the text.
  EXPECT_EQ(rec.text, "RasDial NimBrel Professional Trading VPN failed error=4");
  // The session goes first, then the pump delivers what is still queued while the recorder and the
  // strand exist.
  session.reset();
  nettest::PumpPending();
}

// A dial-up library of the test: records what the dialer asks of it.
struct FakeRas {
  // The answer to the size query, the call made without an entry to fill. In the cases below 623
  // means that the entry is missing and 603 that there is one to read.
  uint32_t sizeResult = 623;
  RasEntry existing;
  uint32_t dialResult = 0;
  int sets = 0, dials = 0, hangups = 0, loads = 0;
  std::u16string dialedPassword;
  // Gives out a new function table on each call. Its recording functions write to this object, so
  // it must outlive the dialer, and the counts can still be read after the dialer has dropped the
  // library.
  std::unique_ptr<RasApi> Library() {
    ++loads;
    auto api = std::make_unique<RasApi>();
    api->RasGetEntryPropertiesW = [this](const std::u16string&, RasEntry* out, uint32_t& size) -> uint32_t {
      if (!out) return sizeResult;
      *out = existing;
      return 0;
    };
    api->RasSetEntryPropertiesW = [this](const std::u16string&, const RasEntry& e) -> uint32_t {
      ++sets;
      // Kept as the existing entry, so a read after the write sees what was written.
      existing = e;
      return 0;
    };
    api->RasDialW = [this](const std::u16string&, const std::u16string&, const std::u16string& pw,
                           const std::u16string&, uintptr_t& c) -> uint32_t {
      ++dials;
      dialedPassword = pw;
      // Set for a refused dial as well, so the dialer meets a handle that is not zero even when
      // dialResult is an error.
      c = 42;
      return dialResult;
    };
    api->RasHangUpW = [this](uintptr_t) -> uint32_t {
      ++hangups;
      return 0;
    };
    api->RasGetConnectStatusW = [](uintptr_t) -> uint32_t { return 6; };
    api->RasGetProjectionInfoW = [](uintptr_t, std::u16string& s, std::u16string& l, std::string& dev) -> uint32_t {
      s = u"10.0.0.1";
      l = u"10.0.0.9";
      dev = "ppp0";
      return 0;
    };
    return api;
  }
};

TEST(RasDialerTest, EntryWrittenOnlyWhenMissingOrDifferentThenDialedAndRouted) {
  struct Case {
    const char* name;
    uint32_t sizeResult;
    std::u16string number;
    // Extra bits are accepted and missing ones are not: 0x1A08 | 0x10 still holds all of 0x1A08
    // and is left alone, while 0x1A00 lacks 0x08 and is written again.
    uint32_t options;
    int sets;
  } cases[] = {
      {"missing entry", 623, u"", 0, 1},
      {"same entry (case ignored)", 603, u"VPN.BROKER.EXAMPLE", 0x1A08 | 0x10, 0},
      {"other number", 603, u"old.broker.example", 0x1A08, 1},
      {"options missing", 603, u"vpn.broker.example", 0x1A00, 1},
  };
  for (auto& c : cases) {
    FakeRas ras;
    ras.sizeResult = c.sizeResult;
    ras.existing.localPhoneNumber = c.number;
    ras.existing.options = c.options;
    std::vector<std::vector<std::string>> commands;
    RasDialer d(u"Entry", u"trader", RasDialer::Scramble("s3cret"), u"DOM", u"vpn.broker.example",
                {{u"10.200.32.0", u"255.255.255.0"}, {u"192.168.201.0", u"255.255.255.0"}}, {u"0.0.0.0"},
                [&](const std::string&) { return ras.Library(); },
                [&](const std::vector<std::string>& cmd) {
                  commands.push_back(cmd);
                  return 0;
                });
    EXPECT_TRUE(d.Connect()) << c.name;
    EXPECT_EQ(ras.sets, c.sets) << c.name;
    EXPECT_EQ(ras.dials, 1) << c.name;
    EXPECT_EQ(ras.dialedPassword, u"s3cret") << c.name;
    // After the default route through the link is deleted, the routes in the table's order,
    // through the link's interface.
    EXPECT_EQ(commands, (std::vector<std::vector<std::string>>{
                            {"ip", "route", "del", "default", "dev", "ppp0"},
                            {"ip", "route", "add", "10.200.32.0/24", "dev", "ppp0"},
                            {"ip", "route", "add", "192.168.201.0/24", "dev", "ppp0"}}))
        << c.name;
    // Called twice on purpose: the second call must find nothing to hang up, so one dial gives one
    // hang-up.
    d.Unload();
    d.Unload();
    EXPECT_EQ(ras.hangups, 1) << c.name;
  }
}

TEST(RasDialerTest, FailuresNameTheStepAndUnload) {
  FakeRas ras;
  ras.dialResult = 691;
  RasDialer d(u"Entry", u"trader", "", u"", u"vpn", {}, {}, [&](const std::string&) { return ras.Library(); });
  EXPECT_FALSE(d.Connect());
  EXPECT_EQ(ToUtf8(d.StatusText()), "RasDial Entry failed error=691");
  // A refused dial also lets go of the library, without a call to Unload.
  EXPECT_FALSE(d.Loaded());
  // A null library is how the loader says it failed. The dialer stops at that step, and its text
  // names the library, not the entry.
  RasDialer none(u"Entry", u"u", "", u"", u"vpn", {}, {}, [](const std::string&) { return std::unique_ptr<RasApi>(); });
  EXPECT_FALSE(none.Connect());
  EXPECT_EQ(ToUtf8(none.StatusText()), "LoadLibrary rasapi32.dll");
  EXPECT_NE(RasDialer::Scramble("password"), "password");
  EXPECT_EQ(RasDialer::Unscramble(RasDialer::Scramble("password")), "password");
}


// The system's dialer: the profile is looked up, written when missing or different, the
// credentials reach it through the editor's pipe and a private file (never an argument), the
// dial brings it up, the routes follow, and the hang-up takes it down.
TEST(SystemDialUpTest, DialsThroughTheNetworkManagerAndRoutesWithIp) {
  // In the brackets the scripts put around one argument: the space inside shows that the name is
  // passed whole.
  const std::string entry = "[Trading VPN]";
  const std::string written = "set vpn.data gateway = vpn.broker.example, refuse-pap = yes, refuse-chap = yes, "
                              "refuse-eap = yes, require-mppe = yes";
  struct Case {
    const char* name;
    const char* data;      // the profile's data; null: no profile
    std::string write;     // the first call after the look-up when the profile is written
  } cases[] = {
      {"missing profile", nullptr, "nmcli [connection] [edit] [type] [vpn] [con-name] " + entry},
      {"same profile (case ignored)",
       "gateway = VPN.BROKER.EXAMPLE, refuse-pap = yes, refuse-chap = yes, refuse-eap = yes, require-mppe = yes", ""},
      {"other server", "gateway = old.example, refuse-pap = yes, refuse-chap = yes, refuse-eap = yes, require-mppe = yes",
       "nmcli [connection] [edit] [id] " + entry},
      {"no encryption", "gateway = vpn.broker.example", "nmcli [connection] [edit] [id] " + entry},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case: it clears the FAKE_ variables and starts an empty call list, so the
    // setenv below has to come after it.
    SystemTools tools;
    if (c.data) ::setenv("FAKE_VPN_DATA", c.data, 1);
    RasDialer d(u"Trading VPN", u"trader", RasDialer::Scramble("s3cret"), u"DOM", u"vpn.broker.example",
                {{u"10.200.32.0", u"255.255.255.0"}, {u"10.65.160.0", u"255.255.254.0"},
                 {u"10.65.116.0", u"255.255.252.0"}},
                {u"0.0.0.0"});
    ASSERT_TRUE(d.Connect()) << ToUtf8(d.StatusText());
    EXPECT_EQ(ToUtf8(d.LocalAddress()), "10.0.0.9");
    EXPECT_EQ(ToUtf8(d.ServerAddress()), "10.0.0.1");
    EXPECT_EQ(d.LinkDevice(), "ppp0");
    // The look-up asks the size first, then reads the profile when there is one.
    const std::string lookUp = "nmcli [--terse] [--get-values] [vpn.data] [connection] [show] [id] " + entry;
    std::vector<std::string> expected{lookUp};
    if (c.data) expected.push_back(lookUp);
    if (!c.write.empty()) expected.push_back(c.write);
    const std::string secretPath = tools.Read("secret-path");
    // An empty path would let the later check that the file is gone pass without proving anything.
    ASSERT_FALSE(secretPath.empty());
    // Cuts the newline that the script's echo put after the path.
    const std::string secretFile = secretPath.substr(0, secretPath.size() - 1);
    // The order is part of the check: the credentials must be in the profile before it is brought
    // up, and the address and interface are known only after the dial, so the route commands come
    // last.
    for (std::string call : {"nmcli [connection] [edit] [id] " + entry,
                             "nmcli [connection] [up] [id] " + entry + " [passwd-file] [" + secretFile + "]",
                             "nmcli [--terse] [--get-values] [IP4.ADDRESS] [connection] [show] [id] " + entry,
                             std::string("ip [-4] [-o] [addr] [show]"),
                             std::string("ip [route] [del] [default] [dev] [ppp0]"),
                             std::string("ip [route] [add] [10.200.32.0/24] [dev] [ppp0]"),
                             std::string("ip [route] [add] [10.65.160.0/23] [dev] [ppp0]"),
                             std::string("ip [route] [add] [10.65.116.0/22] [dev] [ppp0]")})
      expected.push_back(call);
    EXPECT_EQ(tools.Calls(), expected);
    // What was written: the profile (when it was), then the credentials.
    std::string stdinText = tools.Read("stdin");
    std::string profile = c.write.empty() ? ""
                                          : "--\nset vpn.service-type org.freedesktop.NetworkManager.pptp\n"
                                            "set connection.autoconnect no\nset ipv4.never-default yes\n" +
                                                written + "\nsave persistent\nquit\n";
    if (c.write.empty()) {
      EXPECT_EQ(stdinText.find("set vpn.service-type"), std::string::npos);
    } else {
      // Only the front is compared, because the editor session for the credentials adds its own
      // block behind it; the script starts each block with "--".
      EXPECT_EQ(stdinText.substr(0, profile.size()), profile);
    }
    // Begins with a comma because the credentials follow other settings on the same line, whether
    // or not the profile itself was written in this case.
    EXPECT_NE(stdinText.find(", user = trader, domain = DOM\nsave persistent\nquit\n"), std::string::npos);
    // The password only in a file of this user's, gone after the dial.
    EXPECT_EQ(tools.Read("secret"), "vpn.secrets.password:s3cret\n");
    // Read and write for the owner alone, recorded by the script while the dial was using the
    // file.
    EXPECT_EQ(tools.Read("secret-mode"), "600\n");
    EXPECT_FALSE(fs::exists(secretFile));
    // Other users can see a running command's arguments in the process list, so neither the
    // password nor the user name may be among them.
    for (const std::string& call : tools.Calls()) {
      EXPECT_EQ(call.find("s3cret"), std::string::npos) << call;
      EXPECT_EQ(call.find("trader"), std::string::npos) << call;
    }
    d.Unload();
    std::vector<std::string> calls = tools.Calls();
    ASSERT_GE(calls.size(), 2u);
    // The expected list covers the calls up to the end of the dial, so its size is the index of
    // the first call made by Unload.
    EXPECT_EQ(calls[expected.size()], "nmcli [connection] [down] [id] " + entry);
  }
}

TEST(SystemDialUpTest, FailuresReportTheStepWithTheExitCode) {
  {
    SystemTools tools;
    ::setenv("FAKE_UP_EXIT", "4", 1);
    RasDialer d(u"Trading VPN", u"trader", RasDialer::Scramble("s3cret"), u"", u"vpn.broker.example",
                {{u"10.200.32.0", u"255.255.255.0"}}, {u"0.0.0.0"});
    EXPECT_FALSE(d.Connect());
    EXPECT_EQ(ToUtf8(d.StatusText()), "RasDial Trading VPN failed error=4");
    EXPECT_FALSE(d.Loaded());
    // The password file must be gone after a refused dial too, not only after one that succeeds.
    const std::string secretPath = tools.Read("secret-path");
    EXPECT_FALSE(fs::exists(secretPath.substr(0, secretPath.size() - 1)));
    for (const std::string& call : tools.Calls()) EXPECT_NE(call.rfind("ip ", 0), 0u) << call;  // no routes
  }
  {
    // Route commands refused (no network-admin rights) are not examined: the dial stands, and
    // each is logged with its command and exit code.
    SystemTools tools;
    ::setenv("FAKE_ROUTE_EXIT", "2", 1);
    nettest::LogCapture log;
    RasDialer d(u"Trading VPN", u"trader", RasDialer::Scramble("s3cret"), u"", u"vpn.broker.example",
                {{u"10.200.32.0", u"255.255.255.0"}}, {u"0.0.0.0"});
    EXPECT_TRUE(d.Connect()) << ToUtf8(d.StatusText());
    // Both lines are needed: the refused deletion must not keep the route after it from being
    // tried.
    EXPECT_EQ(log.Count("VPN|ip route del default dev ppp0: exit code 2"), 1);
    EXPECT_EQ(log.Count("VPN|ip route add 10.200.32.0/24 dev ppp0: exit code 2"), 1);
    d.Unload();
  }
  {
    // No network manager: the library cannot be loaded, and the text says why.
    fs::path empty = fs::temp_directory_path() / ("nbvpn_empty_" + std::to_string(::getpid()));
    fs::create_directories(empty);
    // PATH is replaced here, not extended, so an nmcli installed on the machine cannot be found.
    // The result of Connect is kept and checked only after PATH is back.
    const char* path = std::getenv("PATH");
    std::string old = path ? path : "";
    ::setenv("PATH", empty.c_str(), 1);
    RasDialer d(u"Trading VPN", u"trader", "", u"", u"vpn", {}, {});
    bool connected = d.Connect();
    ::setenv("PATH", old.c_str(), 1);
    fs::remove_all(empty);
    EXPECT_FALSE(connected);
    EXPECT_EQ(ToUtf8(d.StatusText()),
              "LoadLibrary rasapi32.dll: no network manager on this system (nmcli not found)");
  }
}

}  // namespace
