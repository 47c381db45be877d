#pragma once
// One fuzz input through both receive framers and the field reader. Shared by the
// libFuzzer target and the corpus replay test.
#include <cstddef>
#include <cstdint>
#include <string>

void FuzzFramingOnce(const uint8_t* data, size_t size);

// What a framer lost or corrupted, empty when nothing: the messages each framer cuts from the
// input read in small pieces are those it cuts from it read whole, each as sent, as many, and
// both reads end alike; where the receive buffer's framer ends without a refusal, the text
// framer cuts the same messages.
std::string FramingLoss(const uint8_t* data, size_t size);
