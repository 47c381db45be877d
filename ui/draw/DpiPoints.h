#pragma once
// Lengths in points of 1/96 inch scaled by the screen DPI: the larger of the screen's
// horizontal and vertical DPI, set once by the window layer at start (96 until then).
#include <cstdint>

namespace DpiPoints {

int32_t ScreenDpi();
void SetScreenDpi(int32_t dpiX, int32_t dpiY);

// points * DPI / 96.
double Scale(double points);
// points * DPI / 96, rounded half away from zero.
int32_t ToPixels(double points);

}  // namespace DpiPoints
