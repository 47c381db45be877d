#pragma once
// Small file helpers shared by the tests.
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>

namespace nbtest {

// The file's bytes; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes the bytes to the file; false when any of them did not reach it (a full disk).
inline bool WriteFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  return !out.fail();
}

// A fresh folder <temp folder>/<prefix>XXXXXX. Empty when it cannot be made (a full disk),
// the reason then in *error.
inline std::filesystem::path MakeTempFolder(const std::string& prefix, std::string* error = nullptr) {
  std::error_code ec;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  if (ec) {
    if (error) *error = "no temporary folder: " + ec.message();
    return {};
  }
  std::string t = (temp / (prefix + "XXXXXX")).string();
  if (::mkdtemp(t.data())) return t;
  if (error) *error = "no temporary folder " + t + ": " + std::strerror(errno);
  return {};
}

// Waits until what the file (written by another process) holds satisfies the predicate: its
// folder, which must exist, is watched and the file read again after each change there. False
// once bound has passed.
inline bool WaitForFile(const std::filesystem::path& file, const std::function<bool(const std::string&)>& holds,
                        std::chrono::seconds bound = std::chrono::seconds(120)) {
  const int fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (fd < 0) return false;
  const bool watched = inotify_add_watch(fd, file.parent_path().c_str(),
                                         IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO) >= 0;
  const auto end = std::chrono::steady_clock::now() + bound;
  bool found = false;
  while (watched) {
    if (holds(ReadFile(file))) {
      found = true;
      break;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, static_cast<int>(left.count()));
    char events[4096];
    while (read(fd, events, sizeof events) > 0) {
    }
  }
  close(fd);
  return found;
}

// Waits until the file holds text (WaitForFile).
inline bool WaitForFileText(const std::filesystem::path& file, const std::string& text,
                            std::chrono::seconds bound = std::chrono::seconds(120)) {
  return WaitForFile(file, [&](const std::string& now) { return now.find(text) != std::string::npos; }, bound);
}

}  // namespace nbtest
