#pragma once
// The fuzz bodies' framing loop: a service codec takes messages off a byte stream until it
// needs more bytes or the frame is malformed.
#include <string>

#include "net/ExtractMessages.h"

namespace nbfuzz {

// The messages the details made from the stream.
template <class Details>
int FrameAndParse(Details& details, const std::string& stream) {
  int made = 0;
  nbnet::ExtractMessages(details, stream.data(), stream.data() + stream.size(),
                         [&](std::string_view, const nbrt::NBPtr::buffer_ptr& message) { made += message ? 1 : 0; });
  return made;
}

}  // namespace nbfuzz
