// libFuzzer entry for the historical chart codec (built with clang only).
#include "fuzz/ChartFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzChartCodecOnce(data, size);
  return 0;
}
