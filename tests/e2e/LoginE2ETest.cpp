// The workstation logs in against nimbrel-sim, writes its logs and stops in order on a
// signal; bad logins end with a message and a non-zero exit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sim/ConfigServer.h"
#include "tests/e2e/E2eSupport.h"

namespace {

using namespace nbe2e;


// Each test gets its own temporary folder and its own simulator process. Every child is started
// with env_, so the port that the setup run stores under the config folder is there for the
// program runs that follow. The tests then drive the program from outside: they wait for its
// output, send it signals, and check its exit code and the files it wrote.
class LoginE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    root_ = nbtest::MakeTempFolder("nbe2e-", &error);
    ASSERT_FALSE(root_.empty()) << error;
    // Picked before the simulator starts, because the seed file has to name it; the config port is
    // left at 0 and read from the simulator's output below.
    randfPort_ = FreePort();
    std::ofstream(root_ / "seed.txt") << "Config Snapshot 1\n@user|" << kUser << "|"
                                      << nbsim::ConfigServer::PasswordHash(kPassword) << "\nDefaultSymbol|IBM\n"
                                      << "SRV_Ip_RandF|127.0.0.1\nSRV_Port_RandF|" << randfPort_ << "\n";
    env_ = {"XDG_CONFIG_HOME=" + (root_ / "config").string(), "NB_DATA_DIR=" + (root_ / "data").string()};
    sim_ = std::make_unique<Child>(std::vector<std::string>{NB_SIM, "--still", "--config-port", "0", "--config-data",
                                                            (root_ / "seed.txt").string(), "--randf-port",
                                                            std::to_string(randfPort_)},
                                   env_);
    ASSERT_TRUE(sim_->WaitForOutput("nimbrel-sim: ready")) << sim_->out;
    // "config " is seven characters, so the text from at + 7 begins with the number, and stoi
    // stops at the first character that is not a digit: "config 41873 x" would give 41873.
    auto at = sim_->out.find("config ");
    ASSERT_NE(at, std::string::npos);
    port_ = std::stoi(sim_->out.substr(at + 7));
    // This run must have ended before a login starts, since both use the same config folder.
    Child setint({NB_PROGRAM, "-setint", "ConfigSvr Port", std::to_string(port_)}, env_);
    ASSERT_EQ(setint.Wait(), 0) << setint.err;
  }
  void TearDown() override { StopSimAndRemove(sim_, root_); }
  std::filesystem::path Data() const { return root_ / "data"; }
  // Walks everything under the test's folder, config and data alike. The seed is skipped as the
  // test's own input. A folder that cannot be opened gives an empty walk, and so false.
  bool AnyFileHolds(const std::string& text) {
    std::error_code ec;
    for (auto& e : std::filesystem::recursive_directory_iterator(root_, ec))
      if (e.is_regular_file() && e.path().filename() != "seed.txt" &&
          ReadFile(e.path()).find(text) != std::string::npos)
        return true;
    return false;
  }

  std::filesystem::path root_;
  std::vector<std::string> env_;
  std::unique_ptr<Child> sim_;
  int port_ = 0;
  int randfPort_ = 0;
};

TEST_F(LoginE2ETest, LogsInAndStopsInOrderOnEachSignal) {
  struct Case {
    int signal;
    const char* name;
    bool restart;
  } cases[] = {{SIGTERM, "SIGTERM", true}, {SIGINT, "SIGINT", false}};
  // The two cases also cover both ways of giving the login: --restart takes user and password as
  // lines written to the child, the other run takes them as arguments.
  for (const Case& c : cases) {
    std::vector<std::string> args{NB_PROGRAM};
    if (c.restart)
      args.push_back("--restart");
    else
      args.insert(args.end(), {kUser, kPassword});
    Child app(args, env_);
    if (c.restart) app.Write(std::string(kUser) + "\n" + kPassword + "\n");
    ASSERT_TRUE(app.WaitForOutput("Logged in as e2e")) << c.name << ": " << app.out;
    // The risers-and-fallers connection of the login's servers logs in too.
    ASSERT_TRUE(sim_->WaitForOutput("randf login e2e")) << sim_->out;
    // The password is not left in the running program's argument list.
    std::string cmdline = ReadFile("/proc/" + std::to_string(app.Pid()) + "/cmdline");
    EXPECT_EQ(cmdline.find(kPassword), std::string::npos) << c.name;
    // Sent only after the command line was read, as the /proc entry is gone once the process has
    // been waited for.
    kill(app.Pid(), c.signal);
    EXPECT_EQ(app.Wait(), 0) << c.name << ": " << app.err;
    // Read after Wait, so the lines written on the way out are in it.
    std::string log = ReadFile(Data() / "e2e.log");
    // A signal ends the program through the main frame's one way out.
    EXPECT_NE(log.find(std::string("Signal ") + c.name), std::string::npos) << log;
    EXPECT_NE(log.find("Shutdown Terminating, orders: 0, positions: 0"), std::string::npos) << log;
    EXPECT_NE(log.find("Services stopped"), std::string::npos);
    EXPECT_NE(log.find("R&F Login Response"), std::string::npos) << log;
    // rfind from position 0 equals 0 only when the file starts with this text.
    EXPECT_EQ(ReadFile(Data() / "e2e.nbc").rfind("Config Snapshot 1", 0), 0u);
  }
  EXPECT_FALSE(AnyFileHolds(kPassword));
}

TEST_F(LoginE2ETest, BadLoginsLeaveTheDialogOpenWithTheirMessage) {
  // The dialog stays open after a failed attempt (its text also goes to standard error);
  // a stop signal then ends the program before any login.
  Child wrong({NB_PROGRAM, kUser, "not-the-password"}, env_);
  ASSERT_TRUE(wrong.WaitForError("Nimbrel: login failed: Login refused")) << wrong.err;
  kill(wrong.Pid(), SIGTERM);
  EXPECT_EQ(wrong.Wait(), 4);
  EXPECT_FALSE(std::filesystem::exists(Data() / "e2e.nbc"));

  // The simulator must be gone before the next login, which relies on nothing answering at the
  // stored port.
  kill(sim_->Pid(), SIGTERM);
  sim_->Wait();
  sim_.reset();
  Child down({NB_PROGRAM, kUser, kPassword}, env_);
  ASSERT_TRUE(down.WaitForError("Cannot reach the configuration server")) << down.err;
  kill(down.Pid(), SIGTERM);
  EXPECT_EQ(down.Wait(), 4);

  Child bad({NB_PROGRAM, "--no-such-switch"}, env_);
  // No signal is needed here: the program ends by itself with 2, unlike the 4 of a stop before
  // login.
  EXPECT_EQ(bad.Wait(), 2);
  EXPECT_NE(bad.err.find("unknown option '--no-such-switch'"), std::string::npos);
}

}  // namespace
