#pragma once
// Builds the transport that a codec's driver kind and the network mode call for.
#include <cstdint>
#include <memory>
#include <string_view>

#include "net/ServiceDriver.h"

namespace nbnet {

class Service;
class ServiceDetails;

class ServiceDriverFactory {
 public:
  // The transport with one reference for the caller; empty when none fits.
  static DriverRef Create(Service* service, std::shared_ptr<ServiceDetails> details, std::string_view host,
                          uint16_t port, bool secure);
};

}  // namespace nbnet
