#pragma once
// A named block of shared memory in place of a named file mapping: POSIX shm_open with mode
// 0600 (only this user's processes see it), mapped read-write. The creator owns the name and
// removes it when the object goes; openers only map it.
#include <cstddef>
#include <string>

namespace plat {

class SharedMemory {
 public:
  SharedMemory() = default;
  ~SharedMemory();
  SharedMemory(SharedMemory&& other) noexcept;
  SharedMemory& operator=(SharedMemory&& other) noexcept;
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;

  // Creates a new block of size bytes, zero-filled. Fails when the name already exists.
  bool Create(const std::string& name, size_t size);
  // Maps an existing block; size 0 maps it whole.
  bool Open(const std::string& name, size_t size = 0);
  // Unmaps; a creator also removes the name.
  void Close();

  void* Data() const { return data_; }
  size_t Size() const { return size_; }
  bool IsOpen() const { return data_ != nullptr; }
  bool IsCreator() const { return creator_; }
  const std::string& Error() const { return error_; }

  // The system name for a program name: one leading '/', and '/' or '\' inside turned
  // into '_' (a Windows "Local\Name" becomes "/Local_Name").
  static std::string SystemName(const std::string& name);
  // Removes a name left behind (e.g. by a crashed creator).
  static bool Unlink(const std::string& name);

 private:
  bool Map(int fd, size_t size);

  void* data_ = nullptr;
  size_t size_ = 0;
  bool creator_ = false;
  std::string name_;
  std::string error_;
};

}  // namespace plat
