#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// One fuzz input for the historical chart codec: a server stream cut into frames and read to
// its end (or to a frame the connection would be dropped for). Returns the messages made.
int FuzzChartCodecOnce(const uint8_t* data, size_t size);

// What a stream lost or corrupted, empty when nothing: a whole reply to a request of its own,
// sent after the stream through the same codec, is read as it is read on a fresh connection.
std::string ChartStreamLoss(const uint8_t* data, size_t size);
