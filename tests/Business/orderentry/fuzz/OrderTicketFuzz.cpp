// libFuzzer entry for the order ticket reader.
#include <cstddef>
#include <cstdint>

int OrderTicketFuzzOne(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return OrderTicketFuzzOne(data, size); }
