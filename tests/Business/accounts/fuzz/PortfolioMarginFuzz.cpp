// libFuzzer entry for the portfolio-margin reply parser.
#include <cstddef>
#include <cstdint>

int PortfolioMarginFuzzOne(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return PortfolioMarginFuzzOne(data, size); }
