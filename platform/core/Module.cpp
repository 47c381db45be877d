#include "platform/core/Module.h"

#include <dlfcn.h>

#include <utility>

namespace plat {

namespace {
std::string LastDlError(const char* fallback) {
  const char* e = ::dlerror();
  return e ? e : fallback;
}
}  // namespace

Module::~Module() { Unload(); }

Module::Module(Module&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      path_(std::move(other.path_)),
      error_(std::move(other.error_)) {}

Module& Module::operator=(Module&& other) noexcept {
  if (this != &other) {
    Unload();
    handle_ = std::exchange(other.handle_, nullptr);
    path_ = std::move(other.path_);
    error_ = std::move(other.error_);
  }
  return *this;
}

bool Module::Load(const std::string& path) {
  Unload();
  error_.clear();
  if (path.empty()) {
    error_ = "no library name given";
    return false;
  }
  ::dlerror();
  handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    error_ = LastDlError("cannot load library");
    return false;
  }
  path_ = path;
  return true;
}

void* Module::Symbol(const std::string& name) {
  if (!handle_) {
    error_ = "no library loaded";
    return nullptr;
  }
  ::dlerror();
  void* p = ::dlsym(handle_, name.c_str());
  if (!p) {
    error_ = LastDlError(("symbol " + name + " is null").c_str());
    return nullptr;
  }
  return p;
}

void Module::Unload() {
  if (handle_) ::dlclose(handle_);
  handle_ = nullptr;
  path_.clear();
}

std::string Module::FileOfAddress(const void* address) {
  Dl_info info{};
  if (!::dladdr(address, &info) || !info.dli_fname) return {};
  return info.dli_fname;
}

}  // namespace plat
