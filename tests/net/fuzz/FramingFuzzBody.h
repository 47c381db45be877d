#pragma once
// One fuzz input through the receive framer and the field reader. Shared by the
// libFuzzer target and the corpus replay test.
#include <cstddef>
#include <cstdint>
#include <string>

void FuzzFramingOnce(const uint8_t* data, size_t size);

// What the framer lost or corrupted, empty when nothing: the messages cut from the input read
// in small pieces are those cut from it read whole, each as sent, and both reads end alike.
std::string FramingLoss(const uint8_t* data, size_t size);
