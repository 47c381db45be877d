#pragma once
// What the configuration root needs of the configuration server's service.
#include <string>

#include "config/ConfigValue.h"
#include "runtime/NBPtr.h"

namespace nbrt {
class Observable;
}  // namespace nbrt

namespace nbconfig {

class ConfigServiceLink {
 public:
  virtual ~ConfigServiceLink() = default;
  virtual bool IsReady() const = 0;
  virtual void PostUpdate(const std::string& ownerId, const ConfigRow& row) = 0;            // 803
  virtual void PostDelete(const std::string& ownerId, const KeyPath& keyPath) = 0;         // 804
  virtual void PostMassiveUpdate(const std::string& ownerId, const ConfigRows& rows) = 0;  // 830
  virtual void PostTokenRequest(const std::string& ownerId) {}                             // 842
  // Rows of settings of these categories for another trader, whose password the server
  // checks with the login's right to write them (848; answered by 849).
  virtual void PostCopySettings(const std::string& trader, std::string password, uint16_t categories,
                                ConfigRows rows) {}
  // A login request (824 or 811) built by the caller.
  virtual void PostConnect(nbrt::NBPtr::buffer_ptr connectRequest) {}
  // Where the service's messages (connection events, rows, replies) can be observed.
  virtual nbrt::Observable* MessageSource() { return nullptr; }
};

}  // namespace nbconfig
