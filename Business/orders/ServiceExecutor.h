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
  // multiLink: the replies carry the link and sequence columns (no "SingleAccount" switch).
  explicit ServiceExecutor(nbrt::StrandPtr strand, const std::string& name = "Executor", bool multiLink = true);
  ~ServiceExecutor() override;
  bool MultiLink() const { return multiLink_; }
  std::shared_ptr<nbnet::ServiceDetails> CreateDetails() override;
  ServiceExecutorDetails& Details();

 private:
  const bool multiLink_;
};

}  // namespace nborders
