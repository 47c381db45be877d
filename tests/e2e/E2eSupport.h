#pragma once
// End-to-end helpers: the program and nimbrel-sim as child processes on pipes, file reads and
// free loopback ports.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildWait.h"
#include "tests/support/Files.h"

extern char** environ;

namespace nbe2e {

using nbtest::ReadFile;

// The simulated configuration server's end-to-end user.
constexpr const char* kUser = "e2e";
constexpr const char* kPassword = "E2e-Secret-9";

// A loopback port that was free a moment ago.
inline int FreePort() {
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
    // The given variables replace inherited ones of the same name.
    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) {
      const std::string inherited = *e;
      const std::string key = inherited.substr(0, inherited.find('=') + 1);
      bool replaced = false;
      for (auto& g : env) replaced = replaced || g.compare(0, key.size(), key) == 0;
      if (!replaced) envStore.push_back(inherited);
    }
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
  // Reads standard output (or error) until it holds text (bounded: a hang becomes a failure).
  bool WaitForOutput(const std::string& text) { return WaitFor(out_, out, text); }
  bool WaitForError(const std::string& text) { return WaitFor(err_, err, text); }
  // Waits for the exit and reads what is left of its output. Bounded: a child still running
  // after the limit is killed and -1 returned (the kill told in err), so a test of an end
  // that never comes fails instead of hanging.
  int Wait() { return WaitAtMost(std::chrono::seconds(120)); }
  int WaitAtMost(std::chrono::seconds limit) {
    int status = 0;
    const bool ended = pid_ <= 0 || nbtest::WaitForChild(pid_, limit, status);
    if (!ended) {
      kill(pid_, SIGKILL);
      nbtest::WaitForChild(pid_, std::chrono::seconds(10), status);
    }
    exited_ = true;
    Drain(out_, out);
    Drain(err_, err);
    if (!ended) {
      err += "\n(killed: it did not end within " + std::to_string(limit.count()) + " s)\n";
      return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  std::string out, err;

 private:
  static bool WaitFor(int fd, std::string& into, const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (into.find(text) == std::string::npos) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
      char buf[4096];
      ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) return false;
      into.append(buf, static_cast<size_t>(n));
    }
    return true;
  }
  // What is left, up to the end of the stream; bounded, as a process the child started may
  // hold the stream open.
  static void Drain(int fd, std::string& into) {
    if (fd < 0) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    char buf[4096];
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd p{fd, POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return;
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) return;
      into.append(buf, static_cast<size_t>(n));
    }
  }
  pid_t pid_ = -1;
  bool exited_ = false;
  int in_ = -1, out_ = -1, err_ = -1;
};

// The simulator, where it was started, stopped and waited for; then the test's folder removed.
inline void StopSimAndRemove(std::unique_ptr<Child>& sim, const std::filesystem::path& root) {
  if (sim) {
    kill(sim->Pid(), SIGTERM);
    sim->Wait();
  }
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

}  // namespace nbe2e
