// One portfolio-margin reply through the parser, framed as the transport hands it over.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Business/accounts/ServicePortfolioMargin.h"

using nbaccounts::ServicePortfolioMarginDetails;

int PortfolioMarginFuzzOne(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  size_t at = text.find('@');
  if (at != std::string::npos) text.resize(at);
  const size_t length = text.size();
  text += '@';
  ServicePortfolioMarginDetails::Parse(text.data(), length, nullptr, nullptr);
  return 0;
}
