#include "Business/extensions/ExtensionFile.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <utility>

namespace nbextensions {

namespace {

// Only this user and root may own what a library is loaded from.
bool OwnedByUserOrRoot(const struct stat& s) { return s.st_uid == ::geteuid() || s.st_uid == 0; }

bool WritableByOthers(const struct stat& s) { return (s.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

// The SHA-256 of the whole open file in lower-case hex, read from its start.
std::optional<std::string> Sha256Of(int fd);

// Sha256Of, then the calling thread's own OpenSSL state freed: the thread that loads an
// extension may end after OpenSSL's exit-time clean-up, which frees only the state of the
// thread that runs it.
std::optional<std::string> Sha256OfFreeingThreadState(int fd) {
  std::optional<std::string> sha = Sha256Of(fd);
  OPENSSL_thread_stop();
  return sha;
}

std::optional<std::string> Sha256Of(int fd) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return std::nullopt;
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    if (EVP_DigestUpdate(ctx.get(), buffer, static_cast<size_t>(n)) != 1) return std::nullopt;
    at += n;
  }
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) return std::nullopt;
  static const char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

// A folder others may write still keeps an entry of this user's (or root's) that no one else
// may write in its place when its sticky bit is set: only the entry's owner, the folder's and
// root may then rename or remove it (as /tmp keeps its users' folders).
bool KeepsItsEntry(const struct stat& folder, const struct stat& entry) {
  return (folder.st_mode & S_ISVTX) != 0 && OwnedByUserOrRoot(entry) && !WritableByOthers(entry);
}

// Why the folders from `folder` up to the root are no safe place for `entry`, the file or
// folder in `folder` on the way to the library, or nothing.
std::optional<std::string> UnsafeFolderChain(const std::string& folder, struct stat entry) {
  for (std::filesystem::path at(folder);; at = at.parent_path()) {
    struct stat s {};
    if (::lstat(at.c_str(), &s) != 0 || !S_ISDIR(s.st_mode)) return "in a folder that is not there: " + at.string();
    if (!OwnedByUserOrRoot(s)) return "in a folder owned by another user: " + at.string();
    if (WritableByOthers(s) && !KeepsItsEntry(s, entry)) return "in a folder writable by other users: " + at.string();
    if (at == at.root_path() || at.parent_path() == at) return std::nullopt;
    entry = s;
  }
}

}  // namespace

std::shared_ptr<const ExtensionFile> ExtensionFile::Open(const std::string& path, std::string& why) {
  if (path.empty() || !std::filesystem::path(path).is_absolute()) {
    why = "not an absolute path";
    return nullptr;
  }
  // Resolved once: the links are followed here, and the file opened is the one the checks see.
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  if (!real) {
    why = "no such file";
    return nullptr;
  }
  const std::string resolved(real.get());
  const int fd = ::open(resolved.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    why = errno == ENOENT ? "no such file" : errno == ELOOP ? "a link that changed" : "cannot be read";
    return nullptr;
  }
  auto refuse = [&](std::string text) -> std::shared_ptr<const ExtensionFile> {
    ::close(fd);
    why = std::move(text);
    return nullptr;
  };
  struct stat file {};
  if (::fstat(fd, &file) != 0) return refuse("cannot be read");
  if (!S_ISREG(file.st_mode)) return refuse("not a regular file");
  if (!OwnedByUserOrRoot(file)) return refuse("owned by another user");
  if (WritableByOthers(file)) return refuse("writable by other users");
  if (std::optional<std::string> unsafe = UnsafeFolderChain(std::filesystem::path(resolved).parent_path().string(), file))
    return refuse(*unsafe);
  // The checked folders lead to the open file: nothing was put in its place meanwhile.
  struct stat named {};
  if (::lstat(resolved.c_str(), &named) != 0 || named.st_dev != file.st_dev || named.st_ino != file.st_ino)
    return refuse("replaced while it was checked");
  std::optional<std::string> sha = Sha256OfFreeingThreadState(fd);
  if (!sha) return refuse("cannot be read");
  return std::shared_ptr<const ExtensionFile>(new ExtensionFile(path, resolved, fd, std::move(*sha)));
}

ExtensionFile::~ExtensionFile() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace nbextensions
