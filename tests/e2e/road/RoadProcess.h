#pragma once
// A child process of the road test: its own environment on top of ours, its output in files,
// killed with the test (also when the test itself dies). It leads a process group of its own,
// and the kill takes the group: what the program started (a fork of it) does not outlive it.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/ChildWait.h"

extern char** environ;

namespace road {

class RoadProcess {
 public:
  // Starts args[0] with env entries ("NAME=value") replacing or adding to ours; standard
  // output and error go to the two files, standard input is empty, or with input a pipe that
  // Tell writes to.
  bool Start(const std::vector<std::string>& args, const std::vector<std::string>& env,
             const std::filesystem::path& out, const std::filesystem::path& err, bool input = false) {
    std::map<std::string, std::string> merged;
    for (char** e = environ; *e; ++e) {
      std::string s(*e);
      merged[s.substr(0, s.find('='))] = s;
    }
    for (auto& e : env) merged[e.substr(0, e.find('='))] = e;
    std::vector<std::string> envStore;
    for (auto& [name, entry] : merged) envStore.push_back(entry);
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : envStore) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    if (input_ >= 0) ::close(input_);
    input_ = -1;
    Kill();  // what is left of an earlier start
    int pipeFds[2] = {-1, -1};
    if (input && ::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::getppid() != parent) ::_exit(126);  // the test ended before we got here
      ::setpgid(0, 0);
      int in = input ? pipeFds[0] : ::open("/dev/null", O_RDONLY);
      int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
      int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
      if (in < 0 || o < 0 || e < 0) ::_exit(125);
      ::dup2(in, 0);
      ::dup2(o, 1);
      ::dup2(e, 2);
      ::execve(argv[0], argv.data(), envp.data());
      ::_exit(127);
    }
    if (pid_ > 0) {
      ::setpgid(pid_, pid_);  // whichever side runs first
      group_ = pid_;
    }
    if (input) {
      ::close(pipeFds[0]);
      if (pid_ > 0)
        input_ = pipeFds[1];
      else
        ::close(pipeFds[1]);
    }
    return pid_ > 0;
  }
  ~RoadProcess() {
    Kill();
    if (input_ >= 0) ::close(input_);
  }

  // Writes a line to the standard input of a process started with input; false when it is
  // gone (SIGPIPE held off for the write).
  bool Tell(const std::string& line) {
    if (input_ < 0) return false;
    const std::string bytes = line + "\n";
    sigset_t pipe, old;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &old);
    const bool written = ::write(input_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    // A SIGPIPE the write raised is taken before the mask goes back.
    const timespec now{0, 0};
    while (sigtimedwait(&pipe, nullptr, &now) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return written;
  }

  pid_t Pid() const { return pid_; }
  bool Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      pid_ = -1;
      code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return false;
    }
    return true;
  }
  // Waits for the exit, bounded: a process still running then is killed (its group too), and
  // -1 returned with the kill told on the error stream.
  int Wait(std::chrono::seconds bound = std::chrono::seconds(120)) {
    if (pid_ > 0) {
      int status = 0;
      if (!nbtest::WaitForChild(pid_, bound, status)) {
        std::cerr << "process " << pid_ << " did not end within " << bound.count() << " s: killed\n";
        if (group_ > 0) ::kill(-group_, SIGKILL);
        group_ = -1;
        if (const std::string failed = nbtest::EndChild(pid_, 0, std::chrono::milliseconds(0), "process"); !failed.empty())
          std::cerr << failed << "\n";
        pid_ = -1;
        code_ = -1;
        return code_;
      }
      pid_ = -1;
      code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    return code_;
  }
  void Signal(int sig) {
    if (pid_ > 0) ::kill(pid_, sig);
  }
  // The process and whatever of its group is left, also after the process itself ended.
  void Kill() {
    if (group_ > 0) ::kill(-group_, SIGKILL);
    group_ = -1;
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }
  int Code() const { return code_; }

 private:
  pid_t pid_ = -1;
  pid_t group_ = -1;  // the group the process led, until it is killed
  int code_ = -1;
  int input_ = -1;  // the write end of the input pipe
};

}  // namespace road
