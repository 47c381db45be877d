#include "fuzz/QuoteParserFuzzBody.h"

#include <memory>
#include <string>

#include "QuoteTestHost.h"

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
  size_t at = 0;
  while (at < stream.size()) {
    ServiceDetails::Extracted x = rig->details.ExtractMessage(stream.data() + at, stream.data() + stream.size());
    if (x.used == 0 || x.used == nbnet::kMalformedFrame) break;
    at += x.used;
  }
  SetQuoteDrops(false);
}
