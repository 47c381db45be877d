#pragma once
// The connection to the executor server: a service whose codec writes and reads the
// executor's fixed-width records (ServiceExecutorDetails). Accounts post their requests
// to it and observe it for the replies. Runs on the "ExecutorThread" strand.
#include <memory>
#include <string>

#include "net/Service.h"

namespace nborders {

class ServiceExecutorDetails;

class ServiceExecutor : public nbnet::Service, public nbcommon::nb_adt::algebra_case<nbnet::Service, ServiceExecutor> {
 public:
  explicit ServiceExecutor(nbrt::StrandPtr strand, const std::string& name = "Executor");
  ~ServiceExecutor() override;
  std::shared_ptr<nbnet::ServiceDetails> CreateDetails() override;
  ServiceExecutorDetails& Details();
};

}  // namespace nborders
