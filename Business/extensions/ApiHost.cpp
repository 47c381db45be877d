#include "Business/extensions/ApiHost.h"

#include <unistd.h>

#include <cstring>

#include "Business/extensions/ApiApplication.h"
#include "Business/extensions/ApiObservers.h"
#include "platform/core/Module.h"
#include "runtime/TextHelpers.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;

using nbrt::ToLowerUtf8;

namespace nbextensions {

namespace {

constexpr char kBlockSuffix[] = "NimbrelTraderHost";
constexpr size_t kBlockSize = 8;

void Publish(plat::SharedMemory& block, const void* host) {
  uint64_t address = reinterpret_cast<uintptr_t>(host);
  unsigned char bytes[kBlockSize];
  for (size_t i = 0; i < kBlockSize; ++i) bytes[i] = static_cast<unsigned char>(address >> (8 * i));
  std::memcpy(block.Data(), bytes, kBlockSize);
}

}  // namespace

HostBlockNames HostBlockNamesFor(uint64_t processId) {
  std::string digits = std::to_string(processId);
  return {digits.substr(0, 1) + kBlockSuffix, std::string(digits.rbegin(), digits.rend()) + kBlockSuffix};
}

ExtensionHostBlock::ExtensionHostBlock(uint64_t processId, const void* host) : names_(HostBlockNamesFor(processId)) {
  if (first_.Create(names_.first, kBlockSize)) Publish(first_, host);
  // One name for both: ours, or another live instance's, which is never removed.
  if (names_.second == names_.first) return;
  if (!second_.Create(names_.second, kBlockSize)) {
    // Only this user's processes can have made it (mode 0600), and no live one has this id.
    plat::SharedMemory::Unlink(names_.second);
    if (!second_.Create(names_.second, kBlockSize)) return;
  }
  Publish(second_, host);
}

NimbrelTrader::N_ApiHost* ReadHostBlock(const std::string& name) {
  plat::SharedMemory block;
  if (!block.Open(name, kBlockSize)) return nullptr;
  const auto* bytes = static_cast<const unsigned char*>(block.Data());
  uint64_t address = 0;
  for (size_t i = 0; i < kBlockSize; ++i) address |= uint64_t{bytes[i]} << (8 * i);
  return reinterpret_cast<NimbrelTrader::N_ApiHost*>(static_cast<uintptr_t>(address));
}

std::string ExtensionNameFromPath(std::string_view path) {
  size_t slash = path.find_last_of("/\\");
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (file == "." || file == "..") return std::string(file);
  size_t dot = file.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::string(file);
  return std::string(file.substr(0, dot));
}

std::string ExtensionNameFromModule(NimbrelTrader::N_Module module) {
  return ExtensionNameFromPath(plat::Module::FileOfAddress(module));
}

ApiHost& ApiHost::Instance() {
  static ApiHost host;
  return host;
}

ApiHost::ApiHost() : block_(static_cast<uint64_t>(getpid()), static_cast<NimbrelTrader::N_ApiHost*>(this)) {
  applications_.reserve(8);
  extensions_.reserve(8);
}

ApiApplication* ApiHost::FindLocked(NimbrelTrader::N_Module module) {
  auto it = applications_.find(ToLowerUtf8(ExtensionNameFromModule(module)));
  return it == applications_.end() ? nullptr : it->second;
}

NimbrelTrader::N_Application* ApiHost::GetApplication(NimbrelTrader::N_Module module) {
  std::lock_guard<std::mutex> lock(mutex_);
  return FindLocked(module);
}

void ApiHost::ExitExtension(NimbrelTrader::N_Module module, int32_t code) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (ApiApplication* application = FindLocked(module)) application->Exit(code);
}

NimbrelTrader::N_ObserverImpl* ApiHost::CreateObserver(NimbrelTrader::N_Observer* observer) {
  return ApiObserverImpl::Create(observer, nullptr);
}

void ApiHost::DestroyObserver(NimbrelTrader::N_ObserverImpl* observer) {
  if (observer) delete static_cast<ApiObserverImpl*>(observer);
}

bool ApiHost::AddExtension(const std::string& name, const std::shared_ptr<NBExtension>& extension) {
  std::lock_guard<std::mutex> lock(mutex_);
  return extensions_.emplace(ToLowerUtf8(name), extension).second;
}

void ApiHost::RemoveExtension(const std::string& name, const NBExtension* extension) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = extensions_.find(ToLowerUtf8(name));
  if (it != extensions_.end() && it->second.get() == extension) extensions_.erase(it);
}

void ApiHost::AddApplication(const std::string& name, ApiApplication* application) {
  std::lock_guard<std::mutex> lock(mutex_);
  applications_[ToLowerUtf8(name)] = application;
}

void ApiHost::RemoveApplication(const std::string& name, const ApiApplication* application) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = applications_.find(ToLowerUtf8(name));
  if (it != applications_.end() && it->second == application) applications_.erase(it);
}

bool ApiHost::HasExtension(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  return extensions_.count(ToLowerUtf8(name)) != 0;
}

}  // namespace nbextensions
