#pragma once
// The process-wide memory arena that holds picture pixels: "OffDrawGraphics", 96 MiB
// regions of mapped shared memory, blocks aligned to 64 bytes. Locks itself.
namespace nbrt {
class MemArena;
}  // namespace nbrt

namespace nbui::draw {

// Created on first use and kept (with one extra reference) until the process ends.
nbrt::MemArena* GetPixelMemoryGroup();

}  // namespace nbui::draw
