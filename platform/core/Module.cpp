/*
 * Wraps a dlopen handle with a single owner and remembers the given path of libraries opened
 * through a descriptor. LoadFile records that path in a process-wide table under the library's
 * load address, FileOfAddress looks there before using the loader's own name, and Unload gives up
 * its share of the entry before closing the handle. The mutex guards the table, not the Module
 * object's own fields.
 */
#include "platform/core/Module.h"

#include <dlfcn.h>
#include <link.h>

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace plat {

namespace {
std::string LastDlError(const char* fallback) {
  // dlerror hands out its text once and then clears it; the callers empty it before their own
  // call, so a stale message is not taken for this failure.
  const char* e = ::dlerror();
  return e ? e : fallback;
}

// The names of libraries loaded from open files, by load address: the loader knows them only
// as "/proc/self/fd/N". A library loaded twice is named once and forgotten with its last unload.
struct LoadedNames {
  std::mutex mutex;
  std::map<const void*, std::pair<std::string, int>> byBase;
};

LoadedNames& Names() {
  static LoadedNames* names = new LoadedNames;  // used by unloads at process exit
  return *names;
}

// The load address of a library, as dladdr reports it for the library's addresses.
const void* BaseOf(void* handle) {
  // l_ld points at the library's dynamic section, an address inside the library, which is what
  // dladdr needs to find the base.
  link_map* map = nullptr;
  if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_ld) return nullptr;
  Dl_info info{};
  if (!::dladdr(map->l_ld, &info)) return nullptr;
  return info.dli_fbase;
}
}  // namespace

Module::~Module() { Unload(); }

Module::Module(Module&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      base_(std::exchange(other.base_, nullptr)),
      path_(std::move(other.path_)),
      error_(std::move(other.error_)) {}

Module& Module::operator=(Module&& other) noexcept {
  if (this != &other) {
    Unload();
    // The base moves along with the handle, so the table's count stays right and the emptied
    // source releases nothing later.
    handle_ = std::exchange(other.handle_, nullptr);
    base_ = std::exchange(other.base_, nullptr);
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

bool Module::LoadFile(int fd, const std::string& path) {
  Unload();
  error_.clear();
  if (fd < 0) {
    error_ = "no library file given";
    return false;
  }
  ::dlerror();
  handle_ = ::dlopen(("/proc/self/fd/" + std::to_string(fd)).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    error_ = LastDlError("cannot load library");
    return false;
  }
  path_ = path;
  base_ = BaseOf(handle_);
  if (base_) {
    std::lock_guard<std::mutex> lock(Names().mutex);
    // Two loads that give the same base make the count 2; the first unload leaves 1 and the name
    // stays.
    auto& [name, count] = Names().byBase[base_];
    name = path;
    ++count;
  }
  return true;
}

void Module::ForgetName() {
  if (!base_) return;
  std::lock_guard<std::mutex> lock(Names().mutex);
  auto it = Names().byBase.find(base_);
  if (it != Names().byBase.end() && --it->second.second <= 0) Names().byBase.erase(it);
  base_ = nullptr;
}

void* Module::Symbol(const std::string& name) {
  if (!handle_) {
    error_ = "no library loaded";
    return nullptr;
  }
  ::dlerror();
  void* p = ::dlsym(handle_, name.c_str());
  // A symbol whose value is null leaves no dlerror text, so the fallback message covers that case.
  if (!p) {
    error_ = LastDlError(("symbol " + name + " is null").c_str());
    return nullptr;
  }
  return p;
}

void Module::Unload() {
  // The name goes before dlclose: afterwards another library could be mapped at that address and
  // be given the old name.
  ForgetName();
  if (handle_) ::dlclose(handle_);
  handle_ = nullptr;
  path_.clear();
}

std::string Module::FileOfAddress(const void* address) {
  Dl_info info{};
  if (!::dladdr(address, &info) || !info.dli_fname) return {};
  {
    std::lock_guard<std::mutex> lock(Names().mutex);
    auto it = Names().byBase.find(info.dli_fbase);
    if (it != Names().byBase.end()) return it->second.first;
  }
  return info.dli_fname;
}

}  // namespace plat
