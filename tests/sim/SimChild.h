#pragma once
// nimbrel-sim as a child process: its standard output read line by line (the ports it prints,
// its answers to commands), its standard input written to; stopped with SIGTERM at the end.
// Every wait for it is bounded.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/ChildWait.h"

namespace simtest {

struct SimChild {
  pid_t pid = -1;
  int outFd = -1;
  int in = -1;
  std::map<std::string, uint16_t> ports;  // "config", "executor", "quote", ... as printed

  // Starts the simulator with the arguments and reads its output up to "nimbrel-sim: ready".
  explicit SimChild(std::vector<const char*> args) {
    int outPipe[2], inPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(inPipe, O_CLOEXEC) != 0) return;
    args.insert(args.begin(), NB_SIM_BINARY);
    args.push_back(nullptr);
    pid = ::fork();
    if (pid == 0) {
      ::dup2(outPipe[1], STDOUT_FILENO);
      ::dup2(inPipe[0], STDIN_FILENO);
      ::execv(NB_SIM_BINARY, const_cast<char* const*>(args.data()));
      ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(inPipe[0]);
    in = inPipe[1];
    outFd = outPipe[0];
    for (std::string line; (line = Line()) != "nimbrel-sim: ready" && !line.empty();) {
      char kind[32];
      unsigned port = 0;
      if (std::sscanf(line.c_str(), "%31s %u", kind, &port) == 2) ports[kind] = static_cast<uint16_t>(port);
    }
  }
  SimChild(const SimChild&) = delete;
  SimChild& operator=(const SimChild&) = delete;
  // Stopped with SIGTERM, what it still writes read up to its end; one that does not end in
  // time is killed, and that told.
  ~SimChild() {
    if (in >= 0) ::close(in);
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      while (!Line().empty()) {
      }
      if (const std::string failed = nbtest::EndChild(pid, SIGTERM, kLineLimit, "nimbrel-sim"); !failed.empty())
        std::cerr << failed << "\n";
    }
    if (outFd >= 0) ::close(outFd);
  }
  uint16_t Port(const std::string& kind) const {
    auto it = ports.find(kind);
    return it == ports.end() ? 0 : it->second;
  }
  // The next line of its output without the line end; empty once it has ended, or when none
  // came within the bound (a hang becomes a failure).
  std::string Line() {
    const auto deadline = std::chrono::steady_clock::now() + kLineLimit;
    for (;;) {
      if (const size_t end = buffered_.find('\n'); end != std::string::npos) {
        std::string text = buffered_.substr(0, end);
        buffered_.erase(0, end + 1);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        return text;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (outFd < 0 || left.count() <= 0) return {};
      pollfd p{outFd, POLLIN, 0};
      const int polled = ::poll(&p, 1, static_cast<int>(left.count()));
      if (polled < 0 && errno == EINTR) continue;
      if (polled <= 0) {
        std::cerr << "nimbrel-sim wrote no line within " << kLineLimit.count() << " s\n";
        return {};
      }
      char chunk[1024];
      const ssize_t n = ::read(outFd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        std::string rest = std::move(buffered_);
        buffered_.clear();
        return rest;
      }
      buffered_.append(chunk, static_cast<size_t>(n));
    }
  }
  // A command on its standard input; its answer is the next line starting with `answer`.
  std::string Tell(const std::string& command, const std::string& answer) {
    const std::string text = command + "\n";
    if (::write(in, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return {};
    for (std::string line; !(line = Line()).empty();)
      if (line.rfind(answer, 0) == 0) return line;
    return {};
  }

 private:
  static constexpr std::chrono::seconds kLineLimit{60};
  std::string buffered_;
};

}  // namespace simtest
