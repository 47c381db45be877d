#pragma once
// The connection to the ticker alert server: one LF-ended line per new high or low, and now
// and then the ".DKIDX" index values. The client sends nothing.
#include <memory>
#include <string>

#include "Business/news/TickerAlertMessages.h"
#include "net/DelimitedServiceDetails.h"
#include "net/Service.h"

namespace nbnews {

class ServiceTickerAlertDetails : public nbnet::DelimitedServiceDetails {
 public:
  using nbnet::DelimitedServiceDetails::DelimitedServiceDetails;

  int32_t GetDriverKind() override { return 0; }
  char GetDelimiter() override { return '\n'; }
  bool Serialize(const nbrt::Message* message, std::string& out) override;
  nbrt::NBPtr::buffer_ptr parseMessage(const char* data, size_t length) override { return Parse(data, length); }

  // One line without its line feed; null for another code or a malformed line (logged once).
  static nbrt::NBPtr::buffer_ptr Parse(const char* data, size_t length);
};

class ServiceTickerAlert : public nbnet::Service, public nbcommon::nb_adt::algebra_case<nbnet::Service, ServiceTickerAlert> {
 public:
  explicit ServiceTickerAlert(nbrt::StrandPtr strand) : nbnet::Service("TAlert", std::move(strand)) {}
  std::shared_ptr<nbnet::ServiceDetails> CreateDetails() override { return std::make_shared<ServiceTickerAlertDetails>(this); }
};

}  // namespace nbnews
