#include "ui/frame/main/FrameRestart.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <string.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

extern char** environ;

namespace nbui::frame {

const std::filesystem::path& ProgramPathAtStart() {
  static const std::filesystem::path path = [] {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : p;
  }();
  return path;
}

namespace {

// Writes all bytes; a reader that is gone (EPIPE) must not end this process with SIGPIPE.
bool WriteAll(int fd, const char* data, size_t size) {
  sigset_t pipeSet, old;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
  bool ok = true;
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  if (!ok) {  // take the pending SIGPIPE before unblocking it
    timespec zero{0, 0};
    sigtimedwait(&pipeSet, nullptr, &zero);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return ok;
}

void Wipe(std::string& s) {
  if (!s.empty()) explicit_bzero(s.data(), s.size());
  s.clear();
}

}  // namespace

pid_t StartRestartedProgram(const std::filesystem::path& program, const std::string& user, std::string password,
                            const std::vector<std::string>& moreArgs) {
  int fds[2];
  if (program.empty() || ::pipe2(fds, O_CLOEXEC) != 0) {
    Wipe(password);
    return -1;
  }
  // Both ends close on exec; the read end survives only as the child's standard input.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
  std::string path = program.string();
  std::vector<std::string> args{path, "--restart"};
  args.insert(args.end(), moreArgs.begin(), moreArgs.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
  if (rc != 0) {
    ::close(fds[1]);
    Wipe(password);
    return -1;
  }
  std::string login;  // built in place: no temporary copy of the password is left behind
  login.reserve(user.size() + password.size() + 2);
  login.append(user).append(1, '\n').append(password).append(1, '\n');
  WriteAll(fds[1], login.data(), login.size());
  Wipe(login);
  Wipe(password);
  ::close(fds[1]);
  return pid;
}

}  // namespace nbui::frame
