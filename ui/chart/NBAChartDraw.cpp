#include "ui/chart/NBAChartDraw.h"

NBAChartDraw::NBAChartDraw(OffDrawGraphics::WindowService* host, const StrandPtr& drawStrand)
    : OffDraw(host, StrandPtr(), drawStrand), level1_(std::make_shared<const Level1Data>()),
      mouseLoc_(std::make_shared<const MouseLoc>()) {
  SetName("NBAChartDraw");
}

NBAChartDraw::~NBAChartDraw() = default;

void NBAChartDraw::SetLevel1(std::shared_ptr<const Level1Data> record) {
  std::lock_guard<std::mutex> lock(mutex_);
  level1_ = record ? std::move(record) : std::make_shared<const Level1Data>();
}

std::shared_ptr<const Level1Data> NBAChartDraw::GetLevel1() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return level1_;
}

void NBAChartDraw::SetMouseLocation(std::shared_ptr<const MouseLoc> location) {
  std::lock_guard<std::mutex> lock(mutex_);
  mouseLoc_ = location ? std::move(location) : std::make_shared<const MouseLoc>();
}

std::shared_ptr<const MouseLoc> NBAChartDraw::GetMouseLocation() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return mouseLoc_;
}

void NBAChartDraw::SetMouseLayer(std::shared_ptr<ChartMouseTools> layer) {
  std::lock_guard<std::mutex> lock(mutex_);
  mouseLayer_ = std::move(layer);
}

std::shared_ptr<ChartMouseTools> NBAChartDraw::GetMouseLayer() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return mouseLayer_;
}
