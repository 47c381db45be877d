// libFuzzer entry for the quote framing and parser (built with clang only).
#include "fuzz/QuoteParserFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzQuoteParserOnce(data, size);
  return 0;
}
