#include "fuzz/NewsFuzzBody.h"

#include <string>

#include "Business/news/ServiceNews.h"
#include "Business/news/ServiceTickerAlert.h"
#include "net/MessageFraming.h"

namespace {

template <class Details>
int FrameAndParse(Details& details, const std::string& stream) {
  int made = 0;
  size_t at = 0;
  while (at < stream.size()) {
    ServiceDetails::Extracted x = details.ExtractMessage(stream.data() + at, stream.data() + stream.size());
    if (x.used == 0 || x.used == nbnet::kMalformedFrame) break;
    made += x.message ? 1 : 0;
    at += x.used;
  }
  return made;
}

}  // namespace

int FuzzNewsParserOnce(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  ServiceNewsDetails details(nullptr);
  if (data[0] & 1) {
    const std::string login = "ORa|b|1|c@";
    details.Parse(login.data(), login.size() - 1);
  }
  return FrameAndParse(details, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
}

int FuzzTickerAlertParserOnce(const uint8_t* data, size_t size) {
  ServiceTickerAlertDetails details(nullptr);
  return FrameAndParse(details, std::string(reinterpret_cast<const char*>(data), size));
}
