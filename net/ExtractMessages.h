#pragma once
// The loop that takes whole messages off a byte stream through a service codec.
#include <cstddef>
#include <string_view>

#include "net/MessageFraming.h"
#include "net/ServiceDetails.h"

namespace nbnet {

// Takes messages off [begin, end) until the details need more bytes or the stream cannot be
// framed; each(bytes, message) sees every message cut (message null where the codec skipped
// it). Returns the bytes used.
template <class Details, class Each>
size_t ExtractMessages(Details& details, const char* begin, const char* end, Each&& each) {
  const char* p = begin;
  while (p < end) {
    ServiceDetails::Extracted x = details.ExtractMessage(p, end);
    if (x.used == 0 || x.used == kMalformedFrame) break;
    each(std::string_view(p, x.used), x.message);
    p += x.used;
  }
  return static_cast<size_t>(p - begin);
}

}  // namespace nbnet
