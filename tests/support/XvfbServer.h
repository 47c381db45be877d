#pragma once
// A private Xvfb for one test: started on a free display number with the given screen,
// stopped afterwards (and never outliving the test process).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace nbtest {

class XvfbServer {
 public:
  static bool Available() { return ::access("/usr/bin/Xvfb", X_OK) == 0; }

  // Starts the server with a screen of width x height x depth and waits until it accepts
  // clients (it writes its display number to the pipe when ready). False on failure.
  bool Start(int width = 320, int height = 240, int depth = 24) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    std::string fdText = std::to_string(fds[1]);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    const char* argv[] = {"Xvfb", "-displayfd", fdText.c_str(), "-nolisten", "tcp", "-screen", "0", screen.c_str(),
                          nullptr};
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlive the test
      ::close(fds[0]);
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
      return false;
    }
    // A server that never gets ready fails the start instead of hanging the test.
    std::string number;
    char c;
    pollfd ready{fds[0], POLLIN, 0};
    while (::poll(&ready, 1, kStartLimitMs) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) {
      Stop();
      return false;
    }
    display_ = ":" + number;
    return true;
  }

  ~XvfbServer() { Stop(); }

  // Asks the server to end; one that does not end is killed, so a stop never hangs.
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status;
    auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopLimitMs);
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > limit) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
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
      if (!Available() || !server->Start(width, height, 24)) return false;
      return ::setenv("DISPLAY", server->Name().c_str(), 1) == 0;
    }();
    return ok;
  }

 private:
  static constexpr int kStartLimitMs = 60000;
  static constexpr int kStopLimitMs = 10000;
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace nbtest
