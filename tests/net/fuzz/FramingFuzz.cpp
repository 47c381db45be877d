// libFuzzer entry for the framing and the field reader (built with clang only).
#include "fuzz/FramingFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzFramingOnce(data, size);
  return 0;
}
