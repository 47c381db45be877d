#pragma once
// A library opened to be run as an extension. Its path is resolved once (every link
// followed), the file opened once, and what lies there judged on the open file and on every
// folder from the file's own up to the root: each must belong to this user or to root and be
// writable by nobody else, but for a sticky folder (as /tmp) whose entry on the way belongs to
// this user or root and is writable by nobody else: no one else may rename, remove or replace
// that entry there. The file's SHA-256 is read
// from the open file, and the loader loads that same file (plat::Module::LoadFile), so a
// library renamed over the path after the check is not the one that runs.
#include <memory>
#include <optional>
#include <string>

namespace nbextensions {

class ExtensionFile {
 public:
  // The library at the path, or nothing with the reason in `why` ("not an absolute path",
  // "no such file", "not a regular file", "owned by another user", "writable by other
  // users", "in a folder owned by another user: <folder>", "in a folder writable by other
  // users: <folder>", "cannot be read").
  static std::shared_ptr<const ExtensionFile> Open(const std::string& path, std::string& why);
  ~ExtensionFile();
  ExtensionFile(const ExtensionFile&) = delete;
  ExtensionFile& operator=(const ExtensionFile&) = delete;

  // The path as given, the path it resolved to, the open file and its SHA-256 (lower-case hex).
  const std::string& Path() const { return path_; }
  const std::string& Resolved() const { return resolved_; }
  int Fd() const { return fd_; }
  const std::string& Sha256() const { return sha256_; }

 private:
  ExtensionFile(std::string path, std::string resolved, int fd, std::string sha256)
      : path_(std::move(path)), resolved_(std::move(resolved)), fd_(fd), sha256_(std::move(sha256)) {}
  std::string path_, resolved_;
  int fd_;
  std::string sha256_;
};

}  // namespace nbextensions
