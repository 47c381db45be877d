#pragma once
#include <cstddef>
#include <cstdint>

// One fuzz input for the news codec: bit 0 of the first byte sets the HTML-stories flag,
// the rest is a news stream cut at '@' and parsed to its end. Returns the messages made.
int FuzzNewsParserOnce(const uint8_t* data, size_t size);
// One fuzz input for the ticker alert codec: a stream cut at line feeds and parsed to its
// end. Returns the messages made.
int FuzzTickerAlertParserOnce(const uint8_t* data, size_t size);
