#include "net/VPNSession.h"

#include <gtest/gtest.h>

#include <mutex>

#include "ServiceTestSupport.h"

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

TEST(VPNSessionTest, WithoutADialUpEntryTheSessionReportsFailure) {
  static std::once_flag once;
  std::call_once(once, [] { AppRuntime::AttachMainThread(); });
  StrandPtr strand = Strand::Create(AppRuntime::AppPort());
  nbnet::Net().vpnPasswordScrambled = RasDialer::Scramble("pw");
  StatusRecorder rec(strand->Queue());
  auto session = std::make_unique<VPNSession>(strand);
  session->Attach(&rec, {ObserverSet::kAll});
  ASSERT_TRUE(PumpUntil([&] { return rec.status != 0; }));
  EXPECT_EQ(rec.status, 2);
  EXPECT_EQ(session->Status(), 2);
  EXPECT_EQ(rec.text, "RasDial NimBrel Professional Trading VPN failed error=623");
  session.reset();
  nettest::PumpPending();
}

// A dial-up library of the test: records what the dialer asks of it.
struct FakeRas {
  uint32_t sizeResult = 623;
  RasEntry existing;
  uint32_t dialResult = 0;
  int sets = 0, dials = 0, hangups = 0, loads = 0;
  std::u16string dialedPassword;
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
      existing = e;
      return 0;
    };
    api->RasDialW = [this](const std::u16string&, const std::u16string&, const std::u16string& pw,
                           const std::u16string&, uintptr_t& c) -> uint32_t {
      ++dials;
      dialedPassword = pw;
      c = 42;
      return dialResult;
    };
    api->RasHangUpW = [this](uintptr_t) -> uint32_t {
      ++hangups;
      return 0;
    };
    api->RasGetConnectStatusW = [](uintptr_t) -> uint32_t { return 6; };
    api->RasGetProjectionInfoW = [](uintptr_t, std::u16string& s, std::u16string& l) -> uint32_t {
      s = u"10.0.0.1";
      l = u"10.0.0.9";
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
    std::vector<std::u16string> commands;
    RasDialer d(u"Entry", u"trader", RasDialer::Scramble("s3cret"), u"DOM", u"vpn.broker.example",
                {{u"10.200.32.0", u"255.255.255.0"}, {u"192.168.201.0", u"255.255.255.0"}}, {u"0.0.0.0"},
                [&](const std::string&) { return ras.Library(); },
                [&](const std::u16string& cmd) { commands.push_back(cmd); });
    EXPECT_TRUE(d.Connect()) << c.name;
    EXPECT_EQ(ras.sets, c.sets) << c.name;
    EXPECT_EQ(ras.dials, 1) << c.name;
    EXPECT_EQ(ras.dialedPassword, u"s3cret") << c.name;
    EXPECT_EQ(commands, (std::vector<std::u16string>{u"route DELETE 0.0.0.0 10.0.0.9",
                                                      u"route ADD 10.200.32.0 MASK 255.255.255.0 10.0.0.9",
                                                      u"route ADD 192.168.201.0 MASK 255.255.255.0 10.0.0.9"}))
        << c.name;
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
  EXPECT_FALSE(d.Loaded());
  RasDialer none(u"Entry", u"u", "", u"", u"vpn", {}, {}, [](const std::string&) { return std::unique_ptr<RasApi>(); });
  EXPECT_FALSE(none.Connect());
  EXPECT_EQ(ToUtf8(none.StatusText()), "LoadLibrary rasapi32.dll");
  EXPECT_NE(RasDialer::Scramble("password"), "password");
  EXPECT_EQ(RasDialer::Unscramble(RasDialer::Scramble("password")), "password");
}

}  // namespace
