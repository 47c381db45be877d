#pragma once
// A counted hold on a started service: the first holder starts it, and it is stopped when
// the last holder lets go.
#include <memory>

namespace nbnet {
class Service;
}  // namespace nbnet

namespace nbbusiness {

class ServiceStarter {
 public:
  explicit ServiceStarter(nbnet::Service* service);
  ~ServiceStarter();
  ServiceStarter(const ServiceStarter&) = delete;
  ServiceStarter& operator=(const ServiceStarter&) = delete;
  nbnet::Service* GetService() const { return service_; }

 private:
  nbnet::Service* service_;
};

}  // namespace nbbusiness
