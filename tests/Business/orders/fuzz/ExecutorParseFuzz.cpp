// libFuzzer entry for the executor line reader (built with clang only). Run it with
// -detect_leaks=0 and ASAN_OPTIONS=detect_leaks=0: the runtime's pools live for the process.
#include "fuzz/ExecutorParseFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzExecutorParseOnce(data, size);
  return 0;
}
