#pragma once
#include <cstddef>
#include <cstdint>

// One fuzz input: the first byte picks the connection options (update mode, version,
// delimiter compression, drops), the rest is a quote stream framed and parsed to its end.
void FuzzQuoteParserOnce(const uint8_t* data, size_t size);
