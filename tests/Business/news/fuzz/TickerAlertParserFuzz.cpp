// libFuzzer entry for the ticker alert framing and parser (built with clang only).
#include "fuzz/NewsFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzTickerAlertParserOnce(data, size);
  return 0;
}
