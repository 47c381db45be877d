/*
 * Feeds raw fuzz bytes to the news or the ticker alert parser through the shared FrameAndParse
 * loop, with a new parser object per call so that no state carries over between inputs.
 */
#include "fuzz/NewsFuzzBody.h"

#include <string>

#include "Business/news/ServiceNews.h"
#include "Business/news/ServiceTickerAlert.h"
#include "net/MessageFraming.h"
#include "tests/net/fuzz/FrameAndParse.h"

using nbnews::ServiceNewsDetails;
using nbnews::ServiceTickerAlertDetails;

int FuzzNewsParserOnce(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  ServiceNewsDetails details(nullptr);
  if (data[0] & 1) {
    const std::string login = "ORa|b|1|c@";
    // The length leaves out the closing @, the mark that framing cuts at.
    details.Parse(login.data(), login.size() - 1);
  }
  return nbfuzz::FrameAndParse(details, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
}

int FuzzTickerAlertParserOnce(const uint8_t* data, size_t size) {
  ServiceTickerAlertDetails details(nullptr);
  return nbfuzz::FrameAndParse(details, std::string(reinterpret_cast<const char*>(data), size));
}
