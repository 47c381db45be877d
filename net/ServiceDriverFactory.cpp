/*
 * Chooses the transport class from the codec's driver kind, the network mode and the secure flag,
 * and returns it with the service's reference counted. An empty DriverRef means that the settings
 * allow no transport.
 */
#include "net/ServiceDriverFactory.h"

#include "net/NetEnvironment.h"
#include "net/ServiceDetails.h"
#include "net/ServiceDriverContextPortTCP.h"
#include "net/ServiceDriverNullStream.h"
#include "net/ServiceDriverTCP.h"
#include "net/ServiceDriverTCPSSL.h"

namespace nbnet {

DriverRef ServiceDriverFactory::Create(Service* service, std::shared_ptr<ServiceDetails> details,
                                       std::string_view host, uint16_t port, bool secure) {
  int32_t kind = details->GetDriverKind();
  // Port 0 passes only for the listening kinds, where the system then picks a port at bind.
  if (port == 0 && kind != 1 && kind != 2) return {};
  ServiceDriver* d = nullptr;
  switch (kind) {
    case 0:
      if (nbnet::Net().networkMode == 1) {
        if (!nbnet::Net().networkPort) return {};
        d = new ServiceDriverContextPortTCP(service, details, nbnet::Net().networkPort, host, port, secure);
      } else if (secure)
        d = new ServiceDriverTCPSSL(service, details, host, port);
      else
        d = new ServiceDriverTCP(service, details, host, port);
      break;
    case 1:
    case 2:
      if (nbnet::Net().networkMode != 1 || !nbnet::Net().networkPort) return {};
      d = new ServiceDriverContextPortTCP(service, details, nbnet::Net().networkPort, host, port, secure);
      break;
    case 3:
      d = new ServiceDriverNullStream(service, details);
      break;
    default:
      return {};
  }
  // Raises the count from 1 to 2; below that TryAddRef would refuse every further holder. Adopt
  // takes over this reference without adding another.
  d->AdoptFactoryReference();
  return DriverRef::Adopt(d);
}

}  // namespace nbnet
