// Administrator texts from the simulated configuration server over loopback: the root and
// the messages cache both hear them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "Business/alerts/MessagesCache.h"
#include "config/ConfigMessages.h"
#include "config/QVConfig.h"
#include "config/ServiceConfig.h"
#include "net/NetEnvironment.h"
#include "sim/ConfigServer.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/support/FakeConfigHosts.h"

using nbrt::ObserverSet;

using nbconfig::QVConfig;
using nbconfig::ServiceConfig;

using nbrt::Strand;
using nbrt::StrandPtr;
using nbrt::AppRuntime;

using nbalerts::MessageRow;
using nbalerts::MessagesCache;
namespace messagecols = nbalerts::messagecols;
namespace msgcat = nbalerts::msgcat;
namespace msgrows = nbalerts::msgrows;

namespace {

using namespace cfgtest;

// Runs a configuration client against a simulated server in the same process. Texts from the
// server reach the root, whose hooks fill shown and ends, and the messages cache, which keeps them
// as admin rows. The tests pump until the effect they wait for has appeared.
struct AdminTextsSimTest : ::testing::Test {
  StrandPtr strand = MainStrand();
  StrandPtr side = Strand::Create(AppRuntime::AppPort());
  nbsim::ConfigServer server;
  std::filesystem::path dir;
  std::unique_ptr<ServiceConfig> service;
  std::unique_ptr<QVConfig> config;
  std::unique_ptr<Recorder> recorder;
  std::shared_ptr<MessagesCache> cache;
  std::vector<std::string> shown;
  // Reason number and text, as the terminate hook receives them.
  std::vector<std::pair<int, std::string>> ends;

  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir = std::filesystem::temp_directory_path() / ("nbadmin_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto& net = nbnet::Net();
    net.sideQueue = side->Queue();
    net.networkMode = 0;
    net.dataFolder = dir.string();
    net.loginUser = "demo";
    ASSERT_TRUE(server.LoadSeedFile(NB_SIM_DATA_DIR "/config-demo.txt"));
  }
  // Kept apart from SetUp so that a test can set the admin history on the server before the client
  // logs in.
  void Connect() {
    // Port 0 leaves the choice of a port to the server; the client is given the result through
    // server.Port().
    ASSERT_NE(server.Start(0), 0);
    OnStrand(strand, [&] {
      service = std::make_unique<ServiceConfig>(strand);
      config = std::make_unique<QVConfig>("demo", true, nbtest::QuietSectionHosts());
      // The hooks and the recorder are in place before the service starts, so texts that arrive
      // during login are caught too.
      config->SetMessageLineHook([this](const std::string& t) { shown.push_back(t); });
      config->SetTerminateHook([this](int r, const std::string& t) { ends.push_back({r, t}); });
      recorder = std::make_unique<Recorder>(strand->Queue());
      service->Attach(recorder.get(), {ObserverSet::kAll});
      MessagesCache::Environment env;
      env.configService = service.get();
      cache = MessagesCache::Instance(true, [&] { return env; });
      config->SetServiceLink(service.get());
      config->SetPassword("demo");
      config->SetupBeneficial(true);
      service->Configure("127.0.0.1", server.Port(), false, true);
      service->Start();
    });
    ASSERT_TRUE(PumpUntil([&] { return recorder->Count(nbconfig::ConfigMessages::kRspEnd) >= 1; }));
  }
  std::vector<std::string> AdminLines() {
    std::vector<std::string> out;
    for (const msgrows::RowPtr& r : cache->Category(msgcat::kAdmin)->Rows()) out.push_back(r->Cell(messagecols::kMessage));
    return out;
  }
  void TearDown() override {
    OnStrand(strand, [&] {
      // The service is null when Connect did not get as far as making it. It is stopped first but
      // destroyed last, because the config and the cache's environment were given its raw pointer.
      if (service) service->Stop();
      cache.reset();
      recorder.reset();
      config.reset();
      service.reset();
    });
    // Runs what is still queued before the shared side queue and the folder are taken away.
    PumpPending();
    nbnet::Net().sideQueue.reset();
    std::filesystem::remove_all(dir);
  }
};

TEST_F(AdminTextsSimTest, HistoryLiveTextAndLogoffReachTheRootAndTheMessagesCache) {
  const int64_t when = 17000000000000000;
  // The empty text must leave neither a row nor a shown line. The second holds '|' and '@' and
  // must arrive with both intact.
  server.SetAdminHistory({{"", "ADMIN", when}, {"Holiday hours | early close @ 13:00", "ADMIN", when}});
  Connect();
  ASSERT_TRUE(PumpUntil([&] { return cache->AdminHistoryEnded(); }));
  // The root shows the last history text at the end of the history.
  EXPECT_EQ(shown, std::vector<std::string>{"Holiday hours | early close @ 13:00"});
  ASSERT_EQ(AdminLines(), std::vector<std::string>{"Holiday hours | early close @ 13:00"});
  EXPECT_EQ(dynamic_cast<const MessageRow*>(cache->Category(msgcat::kAdmin)->Rows().front().get())->Time(), when);

  // A text that starts with an asterisk makes no admin row. It is sent before the ordinary one, so
  // two rows ending in the second text show that it was dropped and not merely late.
  server.SendAdminInfo("demo", "*quiet");
  server.SendAdminInfo("demo", "Server restarts at 18:00");
  ASSERT_TRUE(PumpUntil([&] { return AdminLines().size() == 2; }));
  EXPECT_EQ(AdminLines().back(), "Server restarts at 18:00");
  EXPECT_EQ(shown.back(), "Server restarts at 18:00");

  // With true the session ends as an administrator's exit, reason 1. The other test passes false
  // and "timeout", which gives reason 2 and a text built for that cause.
  server.SendAdminLogoff("demo", true);
  ASSERT_TRUE(PumpUntil([&] { return !ends.empty(); }));
  EXPECT_EQ(ends[0], (std::pair<int, std::string>{1, "Admin Exit"}));
}

TEST_F(AdminTextsSimTest, ALostSessionLogsOffWithItsOwnReason) {
  Connect();
  server.SendAdminLogoff("demo", false, "timeout");
  ASSERT_TRUE(PumpUntil([&] { return !ends.empty(); }));
  EXPECT_EQ(ends[0], (std::pair<int, std::string>{2, "Login Session Lost Timeout"}));
  EXPECT_FALSE(cache->AdminHistoryEnded());  // no history was set
}

}  // namespace
