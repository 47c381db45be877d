/*
 * Calls Start in the constructor and Stop in the destructor, and neither for a null service.
 */
#include "Business/ServiceStarter.h"

#include "net/Service.h"

using nbnet::Service;

namespace nbbusiness {

ServiceStarter::ServiceStarter(Service* service) : service_(service) {
  if (service_) service_->Start();
}

ServiceStarter::~ServiceStarter() {
  if (service_) service_->Stop();
}

}  // namespace nbbusiness
