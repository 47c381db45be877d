#pragma once
// The connection to the portfolio-margin server: accounts' positions out ("PU", "AD",
// "UX"), their gross margin back ("PA", "RU", "RA", "RC", "ER"); '|'-separated text ended
// by '@'.
#include <memory>
#include <string>

#include "Business/accounts/PortfolioMarginMessages.h"
#include "net/DelimitedServiceDetails.h"
#include "net/Service.h"

namespace nbaccounts {

class ServicePortfolioMargin;

class ServicePortfolioMarginDetails : public nbnet::DelimitedServiceDetails {
 public:
  explicit ServicePortfolioMarginDetails(ServicePortfolioMargin* service);

  int32_t GetDriverKind() override { return 0; }
  char GetDelimiter() override { return '@'; }
  uint32_t GetBufferSize() override { return 0x1000000; }
  bool Serialize(const nbrt::Message* message, std::string& out) override;
  nbrt::NBPtr::buffer_ptr parseMessage(const char* data, size_t length) override;

  // The wire form of a request, '@' included; false for a message this codec does not write.
  static bool WriteRequest(const nbrt::Message* message, std::string& out);
  // One reply without its '@' (the byte after it is read as the end); null when unknown or
  // malformed, a malformed one logged through `log` ("ERROR " and the reader's text).
  static nbrt::NBPtr::buffer_ptr Parse(const char* data, size_t length, nbrt::MemGroup* group,
                                 const std::function<void(const std::string&, const std::string&)>& log);

 private:
  ServicePortfolioMargin* service_;
};

class ServicePortfolioMargin : public nbnet::Service,
                               public std::enable_shared_from_this<ServicePortfolioMargin>,
                               public nbcommon::nb_adt::algebra_case<nbnet::Service, ServicePortfolioMargin> {
 public:
  explicit ServicePortfolioMargin(nbrt::StrandPtr strand);
  ~ServicePortfolioMargin() override;

  std::shared_ptr<nbnet::ServiceDetails> CreateDetails() override;
};

}  // namespace nbaccounts
