#pragma once
// One fuzz input for the executor codec: the first byte picks the link mode, the rest is
// cut into lines by the codec's line rule and each line is read as the executor's.
#include <cstddef>
#include <cstdint>

void FuzzExecutorParseOnce(const uint8_t* data, size_t size);
