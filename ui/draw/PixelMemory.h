#pragma once
// The process-wide memory arena that holds picture pixels: "OffDrawGraphics", 96 MiB
// regions of mapped shared memory, blocks aligned to 64 bytes. Locks itself.
class MemArena;

namespace OffDrawGraphics {

// Created on first use and kept (with one extra reference) until the process ends.
MemArena* GetPixelMemoryGroup();

}  // namespace OffDrawGraphics
