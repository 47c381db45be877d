// The configuration service, its codec and the configuration root against the simulated
// configuration server over loopback.
#include "sim/ConfigServer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "config/ConfigMessages.h"
#include "config/ConfigValueAggregate.h"
#include "config/ConfigValueAtomic.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "config/ServiceConfig.h"
#include "net/InternalMessages.h"
#include "net/NetEnvironment.h"
#include "net/NetLog.h"
#include "net/TraceFiles.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/support/FakeConfigHosts.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;

using nbrt::Message;
using nbrt::BuildMessage;
using nbrt::ObserverSet;

using nbconfig::ConfigRow;
using nbconfig::ConfigRows;
using nbconfig::ConfigSend;
using nbconfig::ConfigValueDouble;
using nbconfig::ConfigValueMapStringTo;
using nbconfig::ConfigValueString;
using nbconfig::ConfigValueUInt;
using nbconfig::MakeMsgReqReconnect2;
using nbconfig::QVConfig;
using nbconfig::ServiceConfig;
using nbconfig::kCatUser;

using nbrt::AppRuntime;
namespace InternalMessages = nbnet::InternalMessages;
using nbnet::MakeMessage;

using nbrt::Strand;
using nbrt::StrandPtr;

namespace {

using namespace cfgtest;
using namespace nbconfig::ConfigMessages;

// One logged-in client: its service, its configuration root and a few of its values.
struct Client {
  StrandPtr strand;
  std::unique_ptr<ServiceConfig> service;
  std::unique_ptr<QVConfig> config;
  // This pointer and shave point into the settings that config owns, so they are valid only while
  // config lives. The symbol below is an object of this struct's own, merely registered with
  // config.
  ConfigValueUInt* soes = nullptr;
  std::unique_ptr<ConfigValueString> symbol;
  ConfigValueMapStringTo<ConfigValueDouble>* shave = nullptr;
  std::unique_ptr<Recorder> recorder;

  // The whole client is built in one call on its strand. The recorder is attached before the
  // service starts, so its counts cover the connection from the first event on, and the tests can
  // compare them with exact numbers.
  Client(StrandPtr s, uint16_t port, const std::string& user, const std::string& password, bool current)
      : strand(std::move(s)) {
    OnStrand(strand, [&] {
      service = std::make_unique<ServiceConfig>(strand);
      config = std::make_unique<QVConfig>(user, current, nbtest::QuietSectionHosts());
      soes = &config->Settings().SoesAutoCancel;
      shave = &config->Settings().ShaveAmounts;
      symbol = std::make_unique<ConfigValueString>(config.get(), kCatUser, "DefaultSymbol", "", true, true, true);
      config->Register(symbol.get());
      if (!current) {  // another account's configuration holds only its trading state
        config->Register(soes);
        config->Register(shave);
      }
      recorder = std::make_unique<Recorder>(strand->Queue());
      service->Attach(recorder.get(), {ObserverSet::kAll});
      // With current false the login hangs on this handler. A test that puts its own handler in
      // recorder->on for such a client takes the login away with it; the tests that replace it use
      // current clients.
      if (!current)  // only the current configuration logs in by itself
        recorder->on = [this](const Message* m) {
          if (m->type == InternalMessages::kConnectionEstablished) config->SendRelogin();
        };
      config->SetServiceLink(service.get());
      config->SetPassword(password);
      config->SetupBeneficial(current);  // the root logs in when the connection is up
      service->Configure("127.0.0.1", port, false, true);
      service->Start();
    });
  }
  // The service stops before anything is taken apart. The symbol goes before the configuration it
  // was built on, and the service goes last because the configuration was given a plain pointer to
  // it. The final pump runs what is still queued.
  ~Client() {
    OnStrand(strand, [&] {
      service->Stop();
      recorder.reset();
      symbol.reset();
      config.reset();
      service.reset();
    });
    PumpPending();
  }
  // The end of the tree marks a finished login. A refused login never brings it, so tests of
  // refusals wait for the login reply or the lost connection instead.
  bool WaitLoggedIn() { return PumpUntil([&] { return recorder->Count(kRspEnd) >= 1; }); }
};

// Each test gets its own server, trace folder and log lines, but the network environment, the
// trace switches and the log sink are global to the process. TearDown therefore has to switch
// tracing off and take the sink away; the folder, mode and user are set anew by the next SetUp.
struct ConfigServerTest : ::testing::Test {
  StrandPtr strand = MainStrand();
  StrandPtr side = Strand::Create(AppRuntime::AppPort());
  nbsim::ConfigServer server;
  std::filesystem::path dir;
  std::vector<std::string> logLines;

  void SetUp() override {
    // The process id and the test name keep runs side by side out of each other's folder. Traces()
    // reads every file below it, so a foreign file could spoil a check for text that must be
    // absent.
    dir = std::filesystem::temp_directory_path() / ("nbsimcfg_" + std::to_string(::getpid()) + "_" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    auto& net = nbnet::Net();
    net.sideQueue = side->Queue();
    net.networkMode = 0;
    net.dataFolder = dir.string();
    net.loginUser = "demo";
    // Both directions are traced, in the environment and in the switches. With tracing off, the
    // checks that a password or token is absent would pass without proving anything.
    net.tracercvd = 1;
    net.tracesent = 1;
    nbnet::TraceSwitches::received = true;
    nbnet::TraceSwitches::sent = true;
    // A line is kept as category, bar, text, which is the form the tests compare with. The sink
    // captures this fixture, so it must not outlive it.
    nbnet::SetNetLogSink([this](std::string_view c, std::string_view t, bool) {
      logLines.push_back(std::string(c) + "|" + std::string(t));
    });
    ASSERT_TRUE(server.LoadSeedFile(NB_SIM_DATA_DIR "/config-demo.txt"));
    // Port 0 lets the system choose a free port; the tests ask server.Port() for it. A return of 0
    // means the server did not start.
    ASSERT_NE(server.Start(0), 0);
  }
  void TearDown() override {
    // Pumped while the sink is still set, so that late log lines find a living fixture.
    PumpPending();
    nbnet::SetNetLogSink(nullptr);
    auto& net = nbnet::Net();
    net.sideQueue.reset();
    net.tracercvd = net.tracesent = 0;
    nbnet::TraceSwitches::received = false;
    nbnet::TraceSwitches::sent = false;
    std::filesystem::remove_all(dir);
  }
  // Every byte of the trace files and every log line, for secrets that must not be there.
  std::string Traces() {
    // Work still queued may write more trace lines, so it runs before the files are read; a secret
    // traced by it would otherwise be missed.
    PumpPending();
    std::string all;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir)) {
      std::ifstream f(e.path(), std::ios::binary);
      all.append(std::istreambuf_iterator<char>(f), {});
    }
    for (auto& l : logLines) all += l + "\n";
    return all;
  }
};

TEST_F(ConfigServerTest, LoginAppliesTheTreeAndKeepsThePasswordOutOfTracesAndLogs) {
  Client c(strand, server.Port(), "demo", "demo", true);
  ASSERT_TRUE(c.WaitLoggedIn());
  EXPECT_EQ(c.recorder->Count(kRspLogin), 1);
  EXPECT_EQ(c.soes->value, 30);
  EXPECT_EQ(c.symbol->value, "AAPL");
  EXPECT_NE(c.shave->FindValue("MSFT"), nullptr);
  // The demo trader's executor links come with the login reply: its own account's and its
  // second account's, which logs on with the trader's logon.
  EXPECT_EQ(c.recorder->Count(kRspAccountLink), 2);
  EXPECT_NE(Traces().find("AL|demo|1|Desk|0|demo"), std::string::npos);
  EXPECT_NE(Traces().find("AL|DEMO1|2|Swing|0|demo"), std::string::npos);
  // A link line outside a user, or with a malformed number, spoils the seed.
  nbsim::ConfigServer other;
  // The first text has no user line before its link, the second has x where the number belongs,
  // and the third stops one field early: four fields after @link, where the other two have five.
  for (const char* bad : {"Config Snapshot 1\n@link|a|1|Desk|0|a\n", "Config Snapshot 1\n@user|a|h\n@link|a|x|Desk|0|a\n",
                          "Config Snapshot 1\n@user|a|h\n@link|a|1|Desk|0\n"})
    EXPECT_FALSE(other.LoadSeedText(bad)) << bad;
  std::string traces = Traces();
  EXPECT_NE(traces.find("RW|DefaultSymbol|AAPL"), std::string::npos) << "rows are traced";
  // The login message carries user and password side by side, which gives this pattern. Link lines
  // such as AL|demo|1|Desk|0|demo name the user twice but never in adjoining fields, so they do
  // not match.
  EXPECT_EQ(traces.find("|demo|demo|"), std::string::npos) << "the login never is";
}

// A history request replays the day of the user's own account or of an account its links
// name; another user's account is not answered.
TEST_F(ConfigServerTest, HistoryRequestsAnswerOnlyTheUsersAccounts) {
  // The account exists on the server, so a missing answer comes from whose account it is and not
  // from an unknown name.
  server.AddUser("other", "pw");
  // The row's number is the requested start plus 7, so the end mark shows which request was
  // answered: 2 for DEMO1 gives 9 and 3 for demo gives 10. An answer for the other user would read
  // "other 8".
  server.SetHistorySource([](const std::string& account, int32_t from) {
    return std::vector<ConfigRow>{{"HE", account, std::to_string(from + 7)}};
  });
  Client c(strand, server.Port(), "demo", "demo", true);
  ASSERT_TRUE(c.WaitLoggedIn());
  std::vector<std::string> ended;
  OnStrand(strand, [&] {
    c.recorder->on = [&](const Message* m) {
      if (m->type == kRspRemoteExecutionsEnd)
        ended.push_back(static_cast<const MsgRspAccountMark*>(m)->account + " " +
                        std::to_string(static_cast<const MsgRspAccountMark*>(m)->sequence));
    };
  });
  ASSERT_TRUE(PumpUntil([&] { return c.recorder->Count(kRspLocalEnd) >= 1; }));  // the login's replay is over
  ended.clear();
  // The foreign account is asked for first. An answer to it would stand ahead of the two expected
  // ones in the list, so the comparison catches it without waiting out a time.
  for (auto [account, from] : {std::pair{"other", 1}, std::pair{"DEMO1", 2}, std::pair{"demo", 3}})
    OnStrand(strand, [&, account = std::string(account), from = from] {
      NimbrelTrader::N_Buffer* item = BuildMessage<MsgReqHistory>(account, from);
      // A false return leaves the item with the caller, who must release it; after true it belongs
      // to the service.
      if (item && !c.service->PostCallItem(c.service->Slot(), item)) item->Release();
    });
  ASSERT_TRUE(PumpUntil([&] { return ended.size() >= 2; }));
  EXPECT_EQ(ended, (std::vector<std::string>{"DEMO1 9", "demo 10"}));
}

TEST_F(ConfigServerTest, WrongPasswordIsRefusedAndSendsNoRows) {
  Client c(strand, server.Port(), "demo", "wrong", true);
  // Waiting for the lost connection rather than the login reply makes the zero counts below final,
  // as no row can follow on a closed connection.
  ASSERT_TRUE(PumpUntil([&] { return c.recorder->Count(InternalMessages::kConnectionLost) >= 1; }));
  EXPECT_EQ(c.recorder->rows, 0);
  EXPECT_EQ(c.recorder->Count(kRspEnd), 0);
  ASSERT_EQ(c.recorder->Count(kRspLogin), 1);
  EXPECT_EQ(server.Logins(), 0);
}

TEST_F(ConfigServerTest, LoginReceivesATreeOfFiftyThousandRows) {
  server.AddUser("big", "pw");
  ConfigRows rows;
  // The names run from Big100000 to Big149999, and each value contains a bar, the character that
  // separates fields in the traces. The last pass, i = 49999, makes the row that the final check
  // reads back as "v|49999".
  for (int i = 0; i < 50000; ++i) rows.push_back({"Big" + std::to_string(100000 + i), "v|" + std::to_string(i)});
  // Added after the 50000 others, this makes 50001 rows, and its value 77 shows that the end of
  // the tree was applied too.
  rows.push_back({"SoesAutoCancel", "77"});
  server.AddRows("big", rows);
  Client c(strand, server.Port(), "big", "pw", true);
  ASSERT_TRUE(c.WaitLoggedIn());
  EXPECT_EQ(c.recorder->rows, 50001);
  // recorder->rows counts single rows while Count(kRspRows) counts messages, so fewer messages
  // than rows means that rows were grouped.
  EXPECT_LT(c.recorder->Count(kRspRows), 50001) << "the rows of a read come together";
  EXPECT_EQ(c.soes->value, 77);
  EXPECT_EQ(server.Value("big", {"Big149999"}), "v|49999");
}

TEST_F(ConfigServerTest, ChangesReachTheServerAndTheUsersOtherSessions) {
  Client a(strand, server.Port(), "demo", "demo", true);
  Client b(strand, server.Port(), "demo", "demo", false);
  ASSERT_TRUE(a.WaitLoggedIn());
  // Both logins must be over before the change. Otherwise b could find 45 in its login tree, and
  // the test would not show that a change is passed on to an open session.
  ASSERT_TRUE(b.WaitLoggedIn());

  OnStrand(strand, [&] { a.soes->Set(45); });
  ASSERT_TRUE(PumpUntil([&] { return server.Value("demo", {"SoesAutoCancel"}) == "45"; }));
  ASSERT_TRUE(PumpUntil([&] { return b.soes->value == 45; }));

  // A map entry removed (804) and the whole map reset (830).
  OnStrand(strand, [&] { a.shave->Remove("AAPL"); });
  ASSERT_TRUE(PumpUntil([&] { return !server.Value("demo", {"ShaveAmounts", "AAPL"}); }));
  // The other entry keeps its value, so the removal took out one entry and not the map. The reset
  // below then has something left to clear.
  EXPECT_EQ(server.Value("demo", {"ShaveAmounts", "MSFT"}), "0.10");
  OnStrand(strand, [&] { a.shave->SendReset(); });
  ASSERT_TRUE(PumpUntil([&] { return !server.Value("demo", {"ShaveAmounts", "MSFT"}); }));
  EXPECT_FALSE(server.Value("demo", {"ShaveAmounts"})) << "a reset stores no row of its own";
}

TEST_F(ConfigServerTest, PendingRowsAreReplayedOnceTheServiceAccepts) {
  Client c(strand, server.Port(), "demo", "demo", true);
  ASSERT_TRUE(c.WaitLoggedIn());
  size_t base = c.config->PendingRows().size();  // defaults the construction computed
  OnStrand(strand, [&] {
    // In this mode the new value is noted as a pending row instead of being sent. Together with
    // the noted delete that makes two rows more than base.
    c.soes->SetSendMode(ConfigSend::kLater);
    c.soes->Set(12);
    c.config->NoteUnsentDelete({"ShaveAmounts", "MSFT"});
  });
  EXPECT_EQ(c.config->PendingRows().size(), base + 2);
  int sent = 0;
  // The replay returns how many rows it sent and leaves the list empty. OnStrand has run the call
  // by the time it returns, so sent can be read at once.
  OnStrand(strand, [&] { sent = c.config->ReplayPendingRows(); });
  EXPECT_EQ(sent, static_cast<int>(base + 2));
  EXPECT_TRUE(c.config->PendingRows().empty());
  ASSERT_TRUE(PumpUntil([&] { return server.Value("demo", {"SoesAutoCancel"}) == "12"; }));
  ASSERT_TRUE(PumpUntil([&] { return !server.Value("demo", {"ShaveAmounts", "MSFT"}); }));
}

TEST_F(ConfigServerTest, TokenRequestsAreAnsweredInOrderAndTokensNeverTraced) {
  Client c(strand, server.Port(), "demo", "demo", true);
  ASSERT_TRUE(c.WaitLoggedIn());
  std::vector<std::string> got;
  OnStrand(strand, [&] {
    // The second request goes out without waiting for the first answer, so the numbers in the
    // expected texts show that answers are matched to callbacks in order.
    for (int i = 0; i < 2; ++i)
      c.config->RequestAuthToken([&](const std::string& a, const std::string& r, const std::string& t) {
        got.push_back(a + "," + r + "," + t);
      });
  });
  ASSERT_TRUE(PumpUntil([&] { return got.size() == 2; }));
  EXPECT_EQ(got, (std::vector<std::string>{"access-1,refresh-1,Bearer", "access-2,refresh-2,Bearer"}));
  std::string traces = Traces();
  EXPECT_EQ(traces.find("access-1"), std::string::npos);
  EXPECT_EQ(traces.find("refresh-2"), std::string::npos);
}

TEST_F(ConfigServerTest, ForcedDisconnectEndsTheProgramWithTheReasonOfItsKind) {
  Client c(strand, server.Port(), "demo", "demo", true);
  std::vector<std::pair<int, std::string>> ends;
  OnStrand(strand, [&] { c.config->SetTerminateHook([&](int r, const std::string& t) { ends.push_back({r, t}); }); });
  ASSERT_TRUE(c.WaitLoggedIn());
  server.ForceDisconnect("demo", "Logged in elsewhere", "W");
  ASSERT_TRUE(PumpUntil([&] { return !ends.empty(); }));
  // The kind W decides both the reason 5 and the text given to the hook. The server's own wording
  // appears only in the log line checked below.
  EXPECT_EQ(ends[0], (std::pair<int, std::string>{5, "Web Logging In"}));
  bool logged = false;
  for (auto& l : logLines) logged = logged || l == "ForcedDisconnect:|W - Logged in elsewhere";
  EXPECT_TRUE(logged);
}

TEST_F(ConfigServerTest, LogoutPingIsAnsweredAsScripted) {
  using Answer = nbsim::ConfigServer::PingAnswer;
  struct Case {
    Answer answer;
    uint32_t reply;  // 0: none
  } cases[] = {{Answer::Echo, kRspPing}, {Answer::LastTimestamp, kRspLastTimestamp}, {Answer::Silent, 0}};
  // The server's ping count runs on through all three cases, so 1, 2 and 3 are expected in turn,
  // while each case's new client starts its recorder at zero.
  int pings = 0;
  for (const Case& k : cases) {
    server.SetPingAnswer(k.answer);
    Client c(strand, server.Port(), "demo", "demo", true);
    ASSERT_TRUE(c.WaitLoggedIn());
    std::string text;
    OnStrand(strand, [&] {
      c.recorder->on = [&](const Message* m) {
        if (m->type == kRspPing) text = m->text;
      };
      c.service->Post(MakeMessage<MsgReqPing>("LOGOUT"));
    });
    ++pings;
    ASSERT_TRUE(PumpUntil([&] { return server.Pings() == pings; }));
    if (k.reply) {
      ASSERT_TRUE(PumpUntil([&] { return c.recorder->Count(k.reply) == 1; }));
    }
    EXPECT_EQ(text, k.reply == kRspPing ? "LOGOUT" : "");
    // Nothing else answers the ping (a token request after it is answered, so it came first).
    int tokens = 0;
    OnStrand(strand, [&] {
      // The count is taken on the strand just before the request, so only an answer that comes
      // after it ends the wait.
      tokens = c.recorder->Count(kRspBasicToken);
      c.config->RequestAuthToken([](auto&, auto&, auto&) {});
    });
    ASSERT_TRUE(PumpUntil([&] { return c.recorder->Count(kRspBasicToken) > tokens; }));
    // The sum is 1 for the echo and for the timestamp and 0 for the silent case, so a second
    // answer or one of the wrong kind is noticed.
    EXPECT_EQ(c.recorder->Count(kRspPing) + c.recorder->Count(kRspLastTimestamp), k.reply ? 1 : 0);
  }
}

TEST_F(ConfigServerTest, ScriptedRefusalsOfLoginsAndLinks) {
  server.SetRefuseLogins(true);
  {
    // The block ends this client before logins are allowed again, so it cannot take part in what
    // follows.
    Client c(strand, server.Port(), "demo", "demo", true);
    ASSERT_TRUE(PumpUntil([&] { return c.recorder->Count(kRspLogin) == 1; }));
    EXPECT_EQ(server.Logins(), 0);
  }
  server.SetRefuseLogins(false);
  // Of the links 12, 3 and 15 asked for below, the first and last are refused: the entries come
  // back in the order of the request as D, A and D, with a denied count of 2. The accepted entry
  // returns the 2 sent with link 3.
  server.SetDeniedLinks({12, 15});
  std::vector<MsgRspReconnect2::Entry> entries;
  // The value -1 stands for no reply yet, since 0 would be a valid count. The handler fills
  // entries before it sets this, so the wait on it covers both.
  int denied = -1;
  StrandPtr s = strand;
  std::unique_ptr<ServiceConfig> service;
  std::unique_ptr<Recorder> rec;
  // No configuration root is used here: the handler sends the login itself once the connection is
  // up, because the test needs its own list of links in it.
  OnStrand(s, [&] {
    service = std::make_unique<ServiceConfig>(s);
    rec = std::make_unique<Recorder>(s->Queue());
    service->Attach(rec.get(), {ObserverSet::kAll});
    rec->on = [&](const Message* m) {
      if (m->type == InternalMessages::kConnectionEstablished)
        service->Login(MakeMsgReqReconnect2("demo", "demo", "h", "127.0.0.1", "", {{12, 1}, {3, 2}, {15, 4}}));
      if (auto* r = dynamic_cast<const MsgRspReconnect2*>(m)) {
        entries = r->entries;
        denied = r->deniedCount;
      }
    };
    service->Configure("127.0.0.1", server.Port(), false, false);
    service->Start();
  });
  ASSERT_TRUE(PumpUntil([&] { return denied >= 0; }));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(denied, 2);
  EXPECT_EQ(entries[0].kind, 'D');
  EXPECT_EQ(entries[1].kind, 'A');
  EXPECT_EQ(entries[1].value, "2");
  EXPECT_EQ(entries[2].linkId, 15);
  OnStrand(s, [&] {
    service->Stop();
    rec.reset();
    service.reset();
  });
}

}  // namespace
