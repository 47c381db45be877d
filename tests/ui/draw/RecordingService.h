#pragma once
// A window service that records invalidations; no window behind it.
#include <vector>

#include "ui/draw/WindowService.h"

class RecordingService : public nbui::draw::WindowService {
 public:
  RecordingService() : WindowService(nullptr, nullptr, nullptr) {}
  void Invalidate(plat::POINT a, plat::POINT b) override { invalidated.push_back(plat::RECT{a.x, a.y, b.x, b.y}); }
  std::vector<plat::RECT> invalidated;
};
