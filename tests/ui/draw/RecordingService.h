#pragma once
// A window service that records invalidations; no window behind it.
#include <vector>

#include "ui/draw/WindowService.h"

class RecordingService : public OffDrawGraphics::WindowService {
 public:
  RecordingService() : WindowService(nullptr, nullptr, nullptr) {}
  void Invalidate(POINT a, POINT b) override { invalidated.push_back(RECT{a.x, a.y, b.x, b.y}); }
  std::vector<RECT> invalidated;
};
