#pragma once
// Paint pacing of the Qt window backend, for code that does not see the backend: windows
// paint at most once every `interval` (zero: each change is painted as it comes).
#include <chrono>

namespace plat {

// False when the window layer runs on another backend.
bool PaceWindowPaints(std::chrono::microseconds interval);

}  // namespace plat
