/*
 * Finds the per-user data folder, makes file names out of outside text, and opens files with mode
 * 0600. SafeFileName replaces unwanted bytes first, then WithinFileNameLimit cuts a long result
 * and marks it with a hash of the raw input.
 */
#include "platform/core/DataPaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace plat {

std::filesystem::path UserDataFolder() {
  std::filesystem::path dir;
  if (const char* over = std::getenv("NB_DATA_DIR"); over && *over) {
    dir = over;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    dir = std::filesystem::path(xdg) / "Nimbrel";
  } else {
    const char* home = std::getenv("HOME");
    dir = std::filesystem::path(home && *home ? home : "/tmp") / ".local" / "share" / "Nimbrel";
  }
  std::error_code ec;
  // A folder that already exists keeps its mode; 0700 is set just on one made here.
  if (!std::filesystem::exists(dir, ec)) {
    std::filesystem::create_directories(dir, ec);
    ::chmod(dir.c_str(), 0700);
  }
  return dir;
}

std::string SafeFileName(std::string_view name, std::string_view fallback, size_t room) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '_' || c == '-';
    out += ok ? c : '_';
  }
  // Without a leading dot neither "." nor ".." can come out: ".." becomes "_.".
  if (!out.empty() && out[0] == '.') out[0] = '_';
  if (out.empty()) out = fallback;
  // The raw name is what gets hashed, so long inputs that differ just in replaced bytes still hash
  // apart.
  return WithinFileNameLimit(std::move(out), name, room);
}

namespace {
// FNV-1a: the same in every run and build.
uint64_t StableHash(std::string_view text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}
}  // namespace

std::string WithinFileNameLimit(std::string name, std::string_view whole, size_t room) {
  constexpr size_t kTail = 17;  // "_" and 16 hex digits
  // The room is capped so that at least 18 bytes remain, one of head and 17 of tail. With room 32
  // the longest name is 223 bytes: 206 of head and the tail.
  const size_t longest = kFileNameLimit - std::min(room, kFileNameLimit - kTail - 1);
  if (name.size() <= longest) return name;
  char tail[kTail + 1];
  std::snprintf(tail, sizeof tail, "_%016llx", static_cast<unsigned long long>(StableHash(whole)));
  name.resize(longest - kTail);
  return name + tail;
}

int CreatePrivateFile(const std::filesystem::path& path) {
  // O_NOFOLLOW fails the open when the name is a symbolic link, so the link's target is not
  // truncated.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) ::fchmod(fd, 0600);  // an older file keeps its mode otherwise
  return fd;
}

bool MakePrivateFile(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, 0600) == 0;
  ::close(fd);
  return ok;
}

}  // namespace plat
