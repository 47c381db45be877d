#include "platform/core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plat {

AtomicFileWriter::AtomicFileWriter(std::filesystem::path target) : target_(std::move(target)) {
  std::error_code ec;
  auto dir = target_.parent_path();
  if (!dir.empty()) {
    if (std::filesystem::create_directories(dir, ec)) ::chmod(dir.c_str(), 0700);  // ours alone
    if (ec) {
      Fail("cannot create the folder", ec.value());
      return;
    }
  }
  temp_ = target_;
  temp_ += ".tmp" + std::to_string(::getpid());
  fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) {
    Fail("cannot create", errno);
    return;
  }
  if (::fchmod(fd_, 0600) != 0) Fail("cannot restrict", errno);  // a stale temporary file keeps its mode
}

AtomicFileWriter::~AtomicFileWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

void AtomicFileWriter::Fail(const char* step, int err) {
  if (!error_.empty()) return;
  error_ = std::string(step) + " " + (temp_.empty() ? target_ : temp_).string() + ": " + std::strerror(err);
}

bool AtomicFileWriter::Write(std::string_view bytes) {
  while (Ok() && !bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail("cannot write", n < 0 ? errno : ENOSPC);
      break;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return Ok();
}

bool AtomicFileWriter::Commit() {
  if (!Ok()) return false;
  if (::fsync(fd_) != 0) Fail("cannot flush", errno);
  int rc = ::close(fd_);
  fd_ = -1;
  if (rc != 0) Fail("cannot close", errno);
  if (!Ok()) return false;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    Fail("cannot rename over the target", errno);
    return false;
  }
  temp_.clear();
  auto dir = target_.parent_path();
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    if (::fsync(dfd) != 0) Fail("cannot flush the folder of", errno);
    ::close(dfd);
  }
  return Ok();
}

bool WriteFileAtomically(const std::filesystem::path& target, std::string_view text, std::string* error) {
  AtomicFileWriter w(target);
  bool ok = w.Write(text) && w.Commit();
  if (!ok && error) *error = w.Error();
  return ok;
}

}  // namespace plat
