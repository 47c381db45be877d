/*
 * Ties the generic service to the executor's codec: CreateDetails makes a ServiceExecutorDetails,
 * and the unchecked cast in Details relies on EnsureDetails handing back an object of that type.
 */
#include "Business/orders/ServiceExecutor.h"

#include "Business/orders/ServiceExecutorDetails.h"

using nbnet::Service;
using nbnet::ServiceDetails;

using nbrt::StrandPtr;

namespace nborders {

ServiceExecutor::ServiceExecutor(StrandPtr strand, const std::string& name, bool multiLink)
    : Service(name, std::move(strand)), multiLink_(multiLink) {}

ServiceExecutor::~ServiceExecutor() { Stop(); }

std::shared_ptr<ServiceDetails> ServiceExecutor::CreateDetails() {
  return std::make_shared<ServiceExecutorDetails>(this);
}

ServiceExecutorDetails& ServiceExecutor::Details() { return static_cast<ServiceExecutorDetails&>(*EnsureDetails()); }

}  // namespace nborders
