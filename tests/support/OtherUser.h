#pragma once
// Runs a shell command as a user other than this process's, so that what it makes belongs to
// that user. As root the command runs as nobody (65534). Otherwise it runs in a new user
// namespace whose uid and gid 1 newuidmap and newgidmap map to the first of this user's
// subordinate ids (/etc/subuid, /etc/subgid). With a folder, the command starts in it, entered
// before the user changes: the other user need not pass the folders above it (a checkout in a
// private folder). False, with the reason, when neither can be done or the command failed.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ChildWait.h"

extern char** environ;

namespace nbtest {

// The first id of this user's subordinate range in the file, or -1 when there is none.
inline int64_t FirstSubordinateId(const char* file) {
  const passwd* pw = ::getpwuid(::getuid());
  const std::string name = pw ? pw->pw_name : "", uid = std::to_string(::getuid());
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    const auto a = line.find(':'), b = line.find(':', a == std::string::npos ? a : a + 1);
    if (a == std::string::npos || b == std::string::npos) continue;
    const std::string owner = line.substr(0, a);
    if (owner == name || owner == uid) return std::stoll(line.substr(a + 1, b - a - 1));
  }
  return -1;
}

// The bound of each wait for a program run here.
constexpr std::chrono::seconds kOtherUserLimit{60};

// Runs a program and waits for it, bounded; true when it exited 0.
inline bool RunProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  if (!WaitForChild(pid, kOtherUserLimit, status)) {
    EndChild(pid, 0, std::chrono::milliseconds(0), args[0]);
    return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline bool RunAsOtherUser(const std::string& command, std::string& why, const std::string& folder = {}) {
  const bool root = ::getuid() == 0;
  const int64_t subUid = root ? 0 : FirstSubordinateId("/etc/subuid");
  const int64_t subGid = root ? 0 : FirstSubordinateId("/etc/subgid");
  if (!root && (subUid < 0 || subGid < 0)) {
    why = "another user needs root, or newuidmap and newgidmap with subordinate ids in /etc/subuid and /etc/subgid";
    return false;
  }
  int ready[2], go[2];
  if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(go, O_CLOEXEC) != 0) {
    why = "no pipe";
    return false;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(ready[0]);
    ::close(go[1]);
    const char state = root || ::unshare(CLONE_NEWUSER) == 0 ? 'r' : 'x';
    (void)!::write(ready[1], &state, 1);
    char answer = 0;
    if (state != 'r' || ::read(go[0], &answer, 1) != 1 || answer != 'g') _exit(4);
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) _exit(6);
    const gid_t gid = root ? 65534 : 1;
    const uid_t uid = root ? 65534 : 1;
    if (::setgroups(0, nullptr) != 0 && root) _exit(3);
    if (::setgid(gid) != 0 || ::setuid(uid) != 0) _exit(3);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(5);
  }
  ::close(ready[1]);
  ::close(go[0]);
  char state = 0;
  const bool started = child > 0 && ::read(ready[0], &state, 1) == 1 && state == 'r';
  const std::string pid = std::to_string(child);
  const bool mapped =
      started && (root || (RunProgram({"newuidmap", pid, "0", std::to_string(::getuid()), "1", "1",
                                        std::to_string(subUid), "1"}) &&
                           RunProgram({"newgidmap", pid, "0", std::to_string(::getgid()), "1", "1",
                                       std::to_string(subGid), "1"})));
  const char answer = mapped ? 'g' : 'n';
  (void)!::write(go[1], &answer, 1);
  ::close(ready[0]);
  ::close(go[1]);
  int status = 0;
  if (child > 0 && !WaitForChild(child, kOtherUserLimit, status)) {
    EndChild(child, 0, std::chrono::milliseconds(0), command);
    why = "the command did not end within " + std::to_string(kOtherUserLimit.count()) + " s as the other user: " + command;
    return false;
  }
  if (!mapped) {
    why = child < 0 ? "fork failed" : !started ? "no user namespace" : "newuidmap or newgidmap could not map another id";
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    why = "the command failed as the other user: " + command;
    return false;
  }
  return true;
}

}  // namespace nbtest
