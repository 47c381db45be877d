#pragma once
// The one host object extensions find through two named shared memory blocks: it hands an
// extension its application object, ends it on request and makes host observers. It also
// keeps the two process-wide maps by which names run once and modules find their
// application.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/SharedMemory.h"
#include "runtime/NimbrelTrader.h"

namespace nbextensions {

class ApiApplication;
class NBExtension;

// The block names of a process id: the first digit alone, and every digit from the least
// significant one, each followed by "NimbrelTraderHost".
struct HostBlockNames {
  std::string first;
  std::string second;
};
HostBlockNames HostBlockNamesFor(uint64_t processId);

// The two blocks, each holding the 8-byte little-endian address of the host object. The
// first name is shared by every instance whose id starts with the same digit: only its first
// creator publishes. The second is this process's own: one left by a dead process of the same
// id is removed and made again.
class ExtensionHostBlock {
 public:
  ExtensionHostBlock(uint64_t processId, const void* host);
  const plat::SharedMemory& First() const { return first_; }
  const plat::SharedMemory& Second() const { return second_; }
  const HostBlockNames& Names() const { return names_; }

 private:
  HostBlockNames names_;
  plat::SharedMemory first_;
  plat::SharedMemory second_;
};

// The address a host block holds, read as an extension does (null when there is none).
nbrt::NimbrelTrader::N_ApiHost* ReadHostBlock(const std::string& name);

// The file name of a path without folder and extension ("a/b.so" gives "b"; ".so" stays).
std::string ExtensionNameFromPath(std::string_view path);
// The name of the module that holds the address (empty when none holds it).
std::string ExtensionNameFromModule(nbrt::NimbrelTrader::N_Module module);

class ApiHost final : public nbrt::NimbrelTrader::N_ApiHost {
 public:
  // Made with the program's blocks on first use; lives to the process's exit.
  static ApiHost& Instance();

  nbrt::NimbrelTrader::N_Application* GetApplication(nbrt::NimbrelTrader::N_Module module) override;
  void ExitExtension(nbrt::NimbrelTrader::N_Module module, int32_t code) override;
  nbrt::NimbrelTrader::N_ObserverImpl* CreateObserver(nbrt::NimbrelTrader::N_Observer* observer) override;
  void DestroyObserver(nbrt::NimbrelTrader::N_ObserverImpl* observer) override;
  void Reserved1() override {}
  void Reserved2() override {}

  // The loader's side, each under the mutex. Names are lower-cased here.
  // Inserts the extension under its name; false (nothing changed) when the name is taken.
  bool AddExtension(const std::string& name, const std::shared_ptr<NBExtension>& extension);
  // Removes the name only while it is this extension's: a refused duplicate's end leaves
  // the running extension registered.
  void RemoveExtension(const std::string& name, const NBExtension* extension);
  void AddApplication(const std::string& name, ApiApplication* application);
  // Removes the application registered under the name when it is this one (its extension
  // owns it).
  void RemoveApplication(const std::string& name, const ApiApplication* application);
  bool HasExtension(const std::string& name);
  const ExtensionHostBlock& Block() const { return block_; }

 private:
  ApiHost();
  ApiApplication* FindLocked(nbrt::NimbrelTrader::N_Module module);

  ExtensionHostBlock block_;
  std::mutex mutex_;
  std::unordered_map<std::string, ApiApplication*> applications_;
  std::unordered_map<std::string, std::shared_ptr<NBExtension>> extensions_;
};

}  // namespace nbextensions
