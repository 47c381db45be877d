#pragma once
// Waiting for a child process a test started (an X server, the simulator, the program), always
// with a bound: a child that does not end in time is killed, and what happened is told in
// words for the test's failure.
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

namespace nbtest {

// How a child ended, from its wait status.
inline std::string ExitText(int status) {
  if (WIFEXITED(status)) return "exited with " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "was killed by signal " + std::to_string(WTERMSIG(status));
  return "ended with status " + std::to_string(status);
}

// Waits up to `bound` for the child to end and reaps it; true with its wait status when it
// ended (or was reaped elsewhere: status 0 then), false while it still runs.
inline bool WaitForChild(pid_t pid, std::chrono::milliseconds bound, int& status) {
  status = 0;
  if (pid <= 0) return true;
  const auto deadline = std::chrono::steady_clock::now() + bound;
  // A pidfd tells the end at once; without one the child is looked at every 10 ms.
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  for (;;) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno == ECHILD)) break;
    if (r < 0 && errno == EINTR) continue;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      if (pidfd >= 0) ::close(pidfd);
      return false;
    }
    if (pidfd >= 0) {
      pollfd p{pidfd, POLLIN, 0};
      ::poll(&p, 1, static_cast<int>(left.count()));
    } else {
      ::poll(nullptr, 0, 10);
    }
  }
  if (pidfd >= 0) ::close(pidfd);
  return true;
}

// Ends the child: `signal` first (none with 0), SIGKILL when it has not ended after `grace`,
// each wait bounded. Empty when it ended on the signal; otherwise what happened.
inline std::string EndChild(pid_t pid, int signal, std::chrono::milliseconds grace, const std::string& name) {
  if (pid <= 0) return {};
  int status = 0;
  if (signal != 0) {
    ::kill(pid, signal);
    if (WaitForChild(pid, grace, status)) return {};
  }
  ::kill(pid, SIGKILL);
  if (WaitForChild(pid, std::chrono::seconds(10), status))
    return signal != 0 ? name + " did not end within " + std::to_string(grace.count()) + " ms and was killed" : "";
  return name + " could not be ended: it still runs after SIGKILL";
}

}  // namespace nbtest
