#pragma once
// The application-server service: a listener on loopback for local programs.
#include <cstdint>
#include <memory>
#include <string>

#include "net/Service.h"

namespace nbbusiness {

class ServiceAppServDetails;

class ServiceAppServ : public nbnet::Service, public nbcommon::nb_adt::algebra_case<nbnet::Service, ServiceAppServ> {
 public:
  explicit ServiceAppServ(nbrt::StrandPtr strand, const std::string& name = "AppServ");
  ~ServiceAppServ() override;
  std::shared_ptr<nbnet::ServiceDetails> CreateDetails() override;
  // Listens on 127.0.0.1 only (0 lets the system choose the port).
  void Listen(uint16_t port, bool trace = false);
  ServiceAppServDetails& Details();
};

}  // namespace nbbusiness
