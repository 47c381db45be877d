#pragma once
// Small helpers of the grid windows.
#include <cstdint>

namespace nbui::grid {

// Three quarters of a length (font sizes derived from another).
inline double ScaleThreeQuarters(double length) { return length * 0.75; }

}  // namespace nbui::grid
