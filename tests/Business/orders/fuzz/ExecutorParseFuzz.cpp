// libFuzzer entry for the executor line reader (built with clang only).
#include "fuzz/ExecutorParseFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzExecutorParseOnce(data, size);
  return 0;
}
