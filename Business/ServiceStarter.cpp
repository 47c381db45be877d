#include "Business/ServiceStarter.h"

#include "net/Service.h"

ServiceStarter::ServiceStarter(Service* service) : service_(service) {
  if (service_) service_->Start();
}

ServiceStarter::~ServiceStarter() {
  if (service_) service_->Stop();
}
