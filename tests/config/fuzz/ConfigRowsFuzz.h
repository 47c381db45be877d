#pragma once
// Fuzz bodies of the configuration rows and of the layout files (see ConfigRowsFuzz.cpp).
#include <cstddef>
#include <cstdint>

// The messages decoded (each checked to encode and decode back to itself).
int FuzzConfigRowsOnce(const uint8_t* data, size_t size);
// 1 when the text loaded as a layout.
int FuzzLayoutFileOnce(const uint8_t* data, size_t size);
