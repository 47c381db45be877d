#pragma once
// A private Xvfb for one test: started on a free display number with the given screen,
// stopped afterwards (and never outliving the test process).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "tests/support/ChildWait.h"

namespace nbtest {

class XvfbServer {
 public:
  static bool Available() { return ::access("/usr/bin/Xvfb", X_OK) == 0; }

  // Starts the server with a screen of width x height x depth and waits until it accepts
  // clients (it writes its display number to the pipe when ready). False on failure. With
  // fbdir, the screen memory is a file there (Xvfb_screen0, in XWD form), to be read as is.
  bool Start(int width = 320, int height = 240, int depth = 24, const std::string& fbdir = {}) {
    // Held by this server alone (no other child the test starts keeps the pipe open): its end
    // closes the pipe.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      why_ = "no pipe";
      return false;
    }
    std::string fdText = std::to_string(fds[1]);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    const char* argv[] = {"Xvfb", "-displayfd", fdText.c_str(), "-nolisten", "tcp", "-screen", "0", screen.c_str(),
                          fbdir.empty() ? nullptr : "-fbdir", fbdir.empty() ? nullptr : fbdir.c_str(), nullptr};
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlive the test
      ::fcntl(fds[1], F_SETFD, 0);
      int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execv("/usr/bin/Xvfb", const_cast<char**>(argv));
      ::_exit(127);
    }
    ::close(fds[1]);
    if (pid_ < 0) {
      ::close(fds[0]);
      why_ = "fork failed";
      return false;
    }
    // A server that never gets ready fails the start, within the bound, instead of hanging
    // the test; one that ended first closed the pipe.
    std::string number;
    bool ended = false, complete = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartLimitMs);
    while (!complete && !ended) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd ready{fds[0], POLLIN, 0};
      if (left.count() <= 0) break;
      const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
      if (polled < 0 && errno == EINTR) continue;
      if (polled <= 0) break;
      char c;
      const ssize_t n = ::read(fds[0], &c, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n != 1) ended = true;
      else if (c == '\n') complete = true;
      else number += c;
    }
    ::close(fds[0]);
    if (!complete || number.empty()) {
      int status = 0;
      std::string reason = "Xvfb was not ready within " + std::to_string(kStartLimitMs / 1000) + " s";
      if (ended && WaitForChild(pid_, std::chrono::seconds(10), status)) {
        reason = "Xvfb " + ExitText(status) + " before it was ready";
        pid_ = -1;
      }
      Stop();  // what is left of it
      why_ = reason;
      return false;
    }
    display_ = ":" + number;
    return true;
  }

  // Why the last start or stop failed.
  const std::string& Why() const { return why_; }

  ~XvfbServer() { Stop(); }

  // Asks the server to end; one that does not end is killed, so a stop never hangs. False,
  // with the reason told on the error stream and kept in Why(), when it had to be killed.
  bool Stop() {
    if (pid_ <= 0) return true;
    const std::string failed = EndChild(pid_, SIGTERM, std::chrono::milliseconds(kStopLimitMs), "Xvfb " + display_);
    pid_ = -1;
    if (failed.empty()) return true;
    why_ = failed;
    std::cerr << failed << "\n";
    return false;
  }

  const std::string& Name() const { return display_; }

  // For a test process that needs a display for its whole life (a toolkit connects once):
  // without DISPLAY, starts a private server once, never stopped before the process ends
  // (the toolkit may still be connected at exit), and sets DISPLAY to it. False when no
  // display could be had.
  static bool EnsureProcessDisplay(int width = 1280, int height = 1024) {
    static const bool ok = [&] {
      if (const char* d = std::getenv("DISPLAY"); d != nullptr && *d != '\0') return true;
      // Left to end with the process, and held where the leak checker sees it kept.
      static XvfbServer* server = new XvfbServer;
      if (!Available()) return false;
      if (!server->Start(width, height, 24)) {
        std::cerr << server->Why() << "\n";
        return false;
      }
      return ::setenv("DISPLAY", server->Name().c_str(), 1) == 0;
    }();
    return ok;
  }

 private:
  static constexpr int kStartLimitMs = 60000;
  static constexpr int kStopLimitMs = 10000;
  pid_t pid_ = -1;
  std::string display_;
  std::string why_;
};

}  // namespace nbtest
