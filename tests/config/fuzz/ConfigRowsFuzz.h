#pragma once
// Fuzz bodies of the configuration rows and of the layout files (see ConfigRowsFuzz.cpp).
#include <cstddef>
#include <cstdint>
#include <string>

// The messages decoded (each checked to encode and decode back to itself).
int FuzzConfigRowsOnce(const uint8_t* data, size_t size);
// 1 when the text loaded as a layout.
int FuzzLayoutFileOnce(const uint8_t* data, size_t size);

// What a text lost or corrupted, empty when nothing. Rows: the rows gathered into one batch
// are those each text reads as alone, a refused row leaves the rows before it as they were, and
// a good row behind the text is gathered whole. Layout: a file that does not load leaves
// every setting standing, and a good layout loaded next takes.
std::string ConfigRowsLoss(const uint8_t* data, size_t size);
std::string LayoutFileLoss(const uint8_t* data, size_t size);
