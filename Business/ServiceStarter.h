#pragma once
// A counted hold on a started service: the first holder starts it, and it is stopped when
// the last holder lets go.
#include <memory>

class Service;

class ServiceStarter {
 public:
  explicit ServiceStarter(Service* service);
  ~ServiceStarter();
  ServiceStarter(const ServiceStarter&) = delete;
  ServiceStarter& operator=(const ServiceStarter&) = delete;
  Service* GetService() const { return service_; }

 private:
  Service* service_;
};
