#pragma once
// One fuzz input through the receive framer and the field reader. Shared by the
// libFuzzer target and the corpus replay test.
#include <cstddef>
#include <cstdint>

void FuzzFramingOnce(const uint8_t* data, size_t size);
