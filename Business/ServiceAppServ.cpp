#include "Business/ServiceAppServ.h"

#include "Business/ServiceAppServDetails.h"

using nbnet::Service;
using nbnet::ServiceDetails;

using nbrt::StrandPtr;

namespace nbbusiness {

ServiceAppServ::ServiceAppServ(StrandPtr strand, const std::string& name) : Service(name, std::move(strand)) {}

ServiceAppServ::~ServiceAppServ() { Stop(); }

std::shared_ptr<ServiceDetails> ServiceAppServ::CreateDetails() {
  return std::make_shared<ServiceAppServDetails>(this);
}

void ServiceAppServ::Listen(uint16_t port, bool trace) {
  Configure("127.0.0.1", port, false, trace);
  Start();
}

ServiceAppServDetails& ServiceAppServ::Details() { return static_cast<ServiceAppServDetails&>(*EnsureDetails()); }

}  // namespace nbbusiness
