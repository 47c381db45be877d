#pragma once
// A loaded shared library in place of LoadLibrary/GetProcAddress/FreeLibrary. Errors are
// kept as text (dlerror) for the caller to log or show.
#include <string>

namespace plat {

class Module {
 public:
  Module() = default;
  ~Module();
  Module(Module&& other) noexcept;
  Module& operator=(Module&& other) noexcept;
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // Loads the library (a path, or a bare file name searched the usual way). Symbols are
  // bound now and kept local to this library. False with Error() set on failure.
  bool Load(const std::string& path);
  // Loads the library from a file the caller holds open (the bytes it checked, whatever the
  // path names meanwhile), under the name `path`: FileOfAddress gives that name for the
  // library's addresses while it stays loaded.
  bool LoadFile(int fd, const std::string& path);
  // The address of an exported symbol, or null with Error() set.
  void* Symbol(const std::string& name);
  template <class Fn>
  Fn Function(const std::string& name) {
    return reinterpret_cast<Fn>(Symbol(name));
  }
  // Releases the library (the system unloads it when no other holder remains).
  void Unload();

  bool IsLoaded() const { return handle_ != nullptr; }
  const std::string& Error() const { return error_; }
  const std::string& Path() const { return path_; }

  // The full path of the loaded file that holds the given address (empty when none).
  static std::string FileOfAddress(const void* address);

 private:
  void ForgetName();
  void* handle_ = nullptr;
  const void* base_ = nullptr;  // of a library loaded from an open file
  std::string path_;
  std::string error_;
};

}  // namespace plat
