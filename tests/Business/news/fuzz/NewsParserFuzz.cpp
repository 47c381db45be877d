// libFuzzer entry for the news framing and parser (built with clang only).
#include "fuzz/NewsFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzNewsParserOnce(data, size);
  return 0;
}
