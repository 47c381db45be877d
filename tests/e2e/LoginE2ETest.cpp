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
#include "tests/support/Files.h"

extern char** environ;

namespace {

constexpr const char* kUser = "e2e";
constexpr const char* kPassword = "E2e-Secret-9";

using nbtest::ReadFile;

// A loopback port that was free a moment ago.
int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  int port = 0;
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0)
    port = ntohs(a.sin_port);
  if (fd >= 0) close(fd);
  return port;
}

// A child process with its standard streams on pipes.
class Child {
 public:
  Child(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err)) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_adddup2(&fa, err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) posix_spawn_file_actions_addclose(&fa, fd);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
    for (auto& e : env) envStore.push_back(e);
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, args[0].c_str(), &fa, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
  }
  ~Child() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      Wait();
    }
    for (int fd : {in_, out_, err_})
      if (fd >= 0) close(fd);
  }
  pid_t Pid() const { return pid_; }
  void Write(const std::string& s) {
    ssize_t n = write(in_, s.data(), s.size());
    (void)n;
    close(in_);
    in_ = -1;
  }
  // Reads standard output until it holds text (bounded: a hang becomes a failure).
  bool WaitForOutput(const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (out.find(text) == std::string::npos) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
      char buf[4096];
      ssize_t n = read(out_, buf, sizeof buf);
      if (n <= 0) return false;
      out.append(buf, static_cast<size_t>(n));
    }
    return true;
  }
  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    exited_ = true;
    Drain(out_, out);
    Drain(err_, err);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::string out, err;

 private:
  static void Drain(int fd, std::string& into) {
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) into.append(buf, static_cast<size_t>(n));
  }
  pid_t pid_ = -1;
  bool exited_ = false;
  int in_ = -1, out_ = -1, err_ = -1;
};

class LoginE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "nbe2e-XXXXXX").string();
    root_ = mkdtemp(tmpl.data());
    randfPort_ = FreePort();
    std::ofstream(root_ / "seed.txt") << "Config Snapshot 1\n@user|" << kUser << "|"
                                      << nbsim::ConfigServer::PasswordHash(kPassword) << "\nDefaultSymbol|IBM\n"
                                      << "SRV_Ip_RandF|127.0.0.1\nSRV_Port_RandF|" << randfPort_ << "\n";
    env_ = {"XDG_CONFIG_HOME=" + (root_ / "config").string(), "NB_DATA_DIR=" + (root_ / "data").string()};
    sim_ = std::make_unique<Child>(std::vector<std::string>{NB_SIM, "--config-port", "0", "--config-data",
                                                            (root_ / "seed.txt").string(), "--randf-port",
                                                            std::to_string(randfPort_)},
                                   env_);
    ASSERT_TRUE(sim_->WaitForOutput("nimbrel-sim: ready")) << sim_->out;
    auto at = sim_->out.find("config ");
    ASSERT_NE(at, std::string::npos);
    port_ = std::stoi(sim_->out.substr(at + 7));
    Child setint({NB_PROGRAM, "-setint", "ConfigSvr Port", std::to_string(port_)}, env_);
    ASSERT_EQ(setint.Wait(), 0) << setint.err;
  }
  void TearDown() override {
    if (sim_) {
      kill(sim_->Pid(), SIGTERM);
      sim_->Wait();
    }
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  std::filesystem::path Data() const { return root_ / "data"; }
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
    kill(app.Pid(), c.signal);
    EXPECT_EQ(app.Wait(), 0) << c.name << ": " << app.err;
    std::string log = ReadFile(Data() / "e2e.log");
    EXPECT_NE(log.find(std::string("Shutdown ") + c.name + ", orders: 0, positions: 0"), std::string::npos) << log;
    EXPECT_NE(log.find("Services stopped"), std::string::npos);
    EXPECT_NE(log.find("R&F Login Response"), std::string::npos) << log;
    EXPECT_EQ(ReadFile(Data() / "e2e.nbc").rfind("Config Snapshot 1", 0), 0u);
  }
  EXPECT_FALSE(AnyFileHolds(kPassword));
}

TEST_F(LoginE2ETest, BadLoginsExitNonZeroWithAMessage) {
  Child wrong({NB_PROGRAM, kUser, "not-the-password"}, env_);
  EXPECT_EQ(wrong.Wait(), 1);
  EXPECT_NE(wrong.err.find("Nimbrel: login failed: Login refused"), std::string::npos) << wrong.err;
  EXPECT_FALSE(std::filesystem::exists(Data() / "e2e.nbc"));

  kill(sim_->Pid(), SIGTERM);
  sim_->Wait();
  sim_.reset();
  Child down({NB_PROGRAM, kUser, kPassword}, env_);
  EXPECT_EQ(down.Wait(), 1);
  EXPECT_NE(down.err.find("Cannot reach the configuration server"), std::string::npos) << down.err;

  Child bad({NB_PROGRAM, "--no-such-switch"}, env_);
  EXPECT_EQ(bad.Wait(), 2);
  EXPECT_NE(bad.err.find("unknown option '--no-such-switch'"), std::string::npos);
}

}  // namespace
