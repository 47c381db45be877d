/*
 * Reads a whole file into a string after checking the opened descriptor for kind and size. Each
 * way out but success goes through Refuse, which empties the output and hands on the reason.
 */
#include "platform/core/KeptFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace plat {

namespace {

KeptFileRead Refuse(KeptFileRead result, std::string text, std::string& out, std::string* why) {
  out.clear();
  if (why) *why = std::move(text);
  return result;
}

const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace

KeptFileRead ReadKeptFile(const std::filesystem::path& file, std::string& out, std::string* why, size_t maxBytes) {
  out.clear();
  // Non-blocking: opening a FIFO with no writer would otherwise wait for ever.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // errno is copied at once because later calls, such as the close in the branches below, may
    // change it.
    const int err = errno;
    return Refuse(err == ENOENT ? KeptFileRead::kMissing : KeptFileRead::kFailed, std::strerror(err), out, why);
  }
  struct stat st {};
  // The check is made on the descriptor, not the path, so the file examined is the one read even
  // if the name is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return Refuse(KeptFileRead::kFailed, std::strerror(err), out, why);
  }
  if (S_ISDIR(st.st_mode)) {  // as reading it would fail
    ::close(fd);
    return Refuse(KeptFileRead::kFailed, std::strerror(EISDIR), out, why);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return Refuse(KeptFileRead::kNotRegular, std::string("not a regular file: ") + KindOf(st.st_mode), out, why);
  }
  const auto tooLarge = [&] {
    return Refuse(KeptFileRead::kTooLarge, "larger than " + std::to_string(maxBytes) + " bytes", out, why);
  };
  // A file of exactly maxBytes passes; a larger one is refused before memory is reserved for it.
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    ::close(fd);
    return tooLarge();
  }
  out.reserve(static_cast<size_t>(st.st_size));
  // The file may grow while it is read: the bound holds for what is read, not the size seen.
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      return Refuse(KeptFileRead::kFailed, std::strerror(err), out, why);
    }
    if (n == 0) break;
    // With a bound of 100,000, a first read of 65,536 is kept, and a second of 40,000 would make
    // 105,536 and is refused, dropping what was gathered.
    if (out.size() + static_cast<size_t>(n) > maxBytes) {
      ::close(fd);
      return tooLarge();
    }
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return KeptFileRead::kRead;
}

}  // namespace plat
