#pragma once
// The fuzz bodies' framing loop: a service codec takes messages off a byte stream until it
// needs more bytes or the frame is malformed.
#include <string>

#include "net/MessageFraming.h"
#include "net/ServiceDetails.h"

namespace nbfuzz {

// The messages the details made from the stream.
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

}  // namespace nbfuzz
