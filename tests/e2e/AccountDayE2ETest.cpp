// The workstation's account receives its day from nimbrel-sim's configuration server and then
// logs on to the simulated executor, whose day it finds in step with its own.
#include <gtest/gtest.h>

#include "sim/ConfigServer.h"
#include "tests/e2e/E2eSupport.h"
#include "tests/support/Files.h"

namespace {

using namespace nbe2e;


class AccountDayE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    root_ = nbtest::MakeTempFolder("nbday-", &error);
    ASSERT_FALSE(root_.empty()) << error;
    int randfPort = FreePort();
    // The login reply names the account's executor link (number 1).
    std::ofstream(root_ / "seed.txt") << "Config Snapshot 1\n@user|" << kUser << "|"
                                      << nbsim::ConfigServer::PasswordHash(kPassword) << "\n@link|" << kUser
                                      << "|1|Desk|0|" << kUser << "\nDefaultSymbol|IBM\n"
                                      << "SRV_Ip_RandF|127.0.0.1\nSRV_Port_RandF|" << randfPort << "\n";
    std::ofstream(root_ / "executor.txt") << "account " << kUser << " " << kPassword << "\n"
                                          << "liquidity IBM S 170.05 400\n";
    env_ = {"XDG_CONFIG_HOME=" + (root_ / "config").string(), "NB_DATA_DIR=" + (root_ / "data").string()};
    sim_ = std::make_unique<Child>(
        std::vector<std::string>{NB_SIM, "--still", "--config-port", "0", "--config-data", (root_ / "seed.txt").string(),
                                 "--executor-port", "0", "--executor-data", (root_ / "executor.txt").string(),
                                 "--randf-port", std::to_string(randfPort)},
        env_);
    ASSERT_TRUE(sim_->WaitForOutput("nimbrel-sim: ready")) << sim_->out;
    // The simulator prints "config <port>" and "executor <port>", one a line.
    auto portOf = [&](const std::string& word) {
      std::string out = "\n" + sim_->out;
      auto at = out.find("\n" + word + " ");
      return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + word.size() + 2);
    };
    for (auto [setting, word] : {std::pair{"ConfigSvr Port", "config"}, std::pair{"Executor Port", "executor"}}) {
      int port = portOf(word);
      ASSERT_NE(port, 0) << sim_->out;
      Child setint({NB_PROGRAM, "-setint", setting, std::to_string(port)}, env_);
      ASSERT_EQ(setint.Wait(), 0) << setint.err;
    }
  }
  void SetSingleAccount(int on) {
    Child single({NB_PROGRAM, "-setint", "SingleAccount", std::to_string(on)}, env_);
    ASSERT_EQ(single.Wait(), 0) << single.err;
  }
  void TearDown() override { StopSimAndRemove(sim_, root_); }
  bool LogHolds(const std::string& text) { return nbtest::WaitForFileText(root_ / "data" / "e2e.log", text); }

  std::filesystem::path root_;
  std::vector<std::string> env_;
  std::unique_ptr<Child> sim_;
};

TEST_F(AccountDayE2ETest, TheAccountReceivesItsDayAndLogsOnToTheExecutorInEitherMode) {
  // Multi-link mode (the default) logs on over the link the login named and synchronises with
  // the executor's numbers; single-link mode logs on without synchronising.
  struct Case {
    int singleAccount;
    const char* logged;
  } cases[] = {
      {0, "Executor syncing enabled (Executor sequence #: 0, Config sequence #: 0)"},
      {1, "Executor syncing disabled, single-account mode (Executor sequence #: 0, Config sequence #: 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.singleAccount);
    SetSingleAccount(c.singleAccount);
    std::error_code ec;
    std::filesystem::remove(root_ / "data" / "e2e.log", ec);
    Child app({NB_PROGRAM, kUser, kPassword}, env_);
    ASSERT_TRUE(app.WaitForOutput("Logged in as e2e")) << app.out << app.err;
    // The replay of the (empty) day ends, the account is initialized and its link logs on.
    EXPECT_TRUE(LogHolds(c.logged)) << ReadFile(root_ / "data" / "e2e.log");
    kill(app.Pid(), SIGTERM);
    EXPECT_EQ(app.Wait(), 0) << app.err;
  }
}

}  // namespace
