#pragma once
// One fuzz input for the executor codec: the first byte picks the link mode, the rest is
// cut into lines by the codec's line rule and each line is read as the executor's.
#include <cstddef>
#include <cstdint>
#include <string>

void FuzzExecutorParseOnce(const uint8_t* data, size_t size);

// What an input lost or corrupted, empty when nothing: an order record read and written
// again reads back to the same record (or is refused by the writer), and after the input, read
// as the link reads it, a whole execution report is read with every field.
std::string ExecutorRecordLoss(const uint8_t* data, size_t size);
