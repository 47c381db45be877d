#include "platform/core/SharedMemory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace plat {

SharedMemory::~SharedMemory() { Close(); }

SharedMemory::SharedMemory(SharedMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      creator_(std::exchange(other.creator_, false)),
      name_(std::move(other.name_)),
      error_(std::move(other.error_)) {}

SharedMemory& SharedMemory::operator=(SharedMemory&& other) noexcept {
  if (this != &other) {
    Close();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    creator_ = std::exchange(other.creator_, false);
    name_ = std::move(other.name_);
    error_ = std::move(other.error_);
  }
  return *this;
}

std::string SharedMemory::SystemName(const std::string& name) {
  std::string out = "/";
  size_t i = 0;
  while (i < name.size() && name[i] == '/') ++i;
  for (; i < name.size(); ++i) out += (name[i] == '/' || name[i] == '\\') ? '_' : name[i];
  return out;
}

bool SharedMemory::Unlink(const std::string& name) { return ::shm_unlink(SystemName(name).c_str()) == 0; }

bool SharedMemory::Map(int fd, size_t size) {
  void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) {
    error_ = std::string("mmap: ") + std::strerror(errno);
    return false;
  }
  data_ = p;
  size_ = size;
  return true;
}

bool SharedMemory::Create(const std::string& name, size_t size) {
  Close();
  error_.clear();
  if (size == 0) {
    error_ = "size is zero";
    return false;
  }
  std::string sys = SystemName(name);
  int fd = ::shm_open(sys.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    error_ = "shm_open " + sys + ": " + std::strerror(errno);
    return false;
  }
  bool ok = ::fchmod(fd, 0600) == 0 && ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  if (!ok) error_ = "ftruncate " + sys + ": " + std::strerror(errno);
  ok = ok && Map(fd, size);
  ::close(fd);
  if (!ok) {
    ::shm_unlink(sys.c_str());
    return false;
  }
  creator_ = true;
  name_ = sys;
  return true;
}

bool SharedMemory::Open(const std::string& name, size_t size) {
  Close();
  error_.clear();
  std::string sys = SystemName(name);
  int fd = ::shm_open(sys.c_str(), O_RDWR | O_CLOEXEC, 0);
  if (fd < 0) {
    error_ = "shm_open " + sys + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) error_ = std::string("fstat: ") + std::strerror(errno);
  size_t have = ok ? static_cast<size_t>(st.st_size) : 0;
  if (ok && (have == 0 || size > have)) {
    error_ = sys + " holds " + std::to_string(have) + " bytes, " + std::to_string(size) + " wanted";
    ok = false;
  }
  ok = ok && Map(fd, size ? size : have);
  ::close(fd);
  if (ok) name_ = sys;
  return ok;
}

void SharedMemory::Close() {
  if (data_) ::munmap(data_, size_);
  if (creator_ && !name_.empty()) ::shm_unlink(name_.c_str());
  data_ = nullptr;
  size_ = 0;
  creator_ = false;
  name_.clear();
}

}  // namespace plat
