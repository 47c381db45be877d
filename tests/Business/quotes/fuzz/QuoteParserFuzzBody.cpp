/*
 * Builds a new rig for each input, so no parser state carries over, and sets its options from
 * single bits of the first byte: 19 (16+2+1) gives field compression, version 2, drops and status
 * 'F'.
 */
#include "fuzz/QuoteParserFuzzBody.h"

#include <memory>
#include <string>

#include "QuoteTestHost.h"
#include "net/ExtractMessages.h"

namespace NBPtr = nbrt::NBPtr;

using nbquotes::SetQuoteDrops;

void FuzzQuoteParserOnce(const uint8_t* data, size_t size) {
  if (size == 0) return;
  auto rig = std::make_unique<QuoteParserRig>();
  uint8_t options = data[0];
  rig->state.fieldCompressionActive = options & 1;
  rig->state.serverVersion = (options & 2) ? 2 : 1;
  rig->state.delimiterCompressionRequested = options & 4;
  rig->host.status = (options & 8) ? 'D' : 'F';
  SetQuoteDrops(options & 16);
  std::string stream(reinterpret_cast<const char*>(data + 1), size - 1);
  nbnet::ExtractMessages(rig->details, stream.data(), stream.data() + stream.size(),
                         [](std::string_view, const NBPtr::buffer_ptr&) {});
  // The drops setting is not part of the rig and would otherwise outlast this input.
  SetQuoteDrops(false);
}
