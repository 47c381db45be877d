#pragma once
// The chart's drawing host: the renderer of one chart window on its chart strand. It keeps
// what the chart's layers read (the level-1 record of the header, the pointer location with
// its flag word, the plotables of the studies) and draws the layers the chart core rebuilds.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/Strand.h"
#include "ui/draw/OffDraw.h"

// The chart symbol's level-1 figures as the header shows them (empty: all zero).
struct Level1Data {
  bool valid = false;
  std::string symbol;
  double last = 0;
  int64_t lastTime = 0;
  char tick = ' ';
  double low = 0, high = 0, previousClose = 0, open = 0;
  int64_t volume = 0;
  double bid = 0, ask = 0;
  int32_t kind = 0;  // 2: quoted by its last value only (an index)
  double vwap = 0;
};

// The pointer in chart terms; the flag word's bits are shared by every chart layer.
struct MouseLoc {
  static constexpr uint32_t kDragging = 0x8;
  // The armed and started stages of the trend line, Fibonacci lines, zoom range and
  // regression channel tools.
  static constexpr uint32_t kToolMask = 0x1FE00;
  uint32_t flags = 0;
  POINT point{0, 0};
};

// What the chart's Escape asks of its mouse layer.
class ChartMouseTools {
 public:
  virtual ~ChartMouseTools() = default;
  virtual void CancelTool() = 0;
  virtual void CancelDrag() = 0;
  virtual void QueueOffInputUpdate() = 0;
};

// One drawn study as live trades reach it.
class Plotable {
 public:
  virtual ~Plotable() = default;
  virtual const std::string& Symbol() const = 0;
  virtual void TakeTrade(int64_t barTime, double price, int64_t size, double vwap) = 0;
  // 1 price, 2 MACD and regression slope, 5 RSI and stochastics, 3 volume.
  virtual int32_t PaneKind() const = 0;
  // Recomputes the value range; true when it changed.
  virtual bool RecomputeRange() = 0;
};

class NBAChartDraw : public OffDraw {
 public:
  NBAChartDraw(OffDrawGraphics::WindowService* host, const StrandPtr& drawStrand);
  ~NBAChartDraw() override;

  // Any thread: the header's record, replaced whole.
  void SetLevel1(std::shared_ptr<const Level1Data> record);
  std::shared_ptr<const Level1Data> GetLevel1() const;
  void SetMouseLocation(std::shared_ptr<const MouseLoc> location);
  std::shared_ptr<const MouseLoc> GetMouseLocation() const;
  void SetMouseLayer(std::shared_ptr<ChartMouseTools> layer);
  std::shared_ptr<ChartMouseTools> GetMouseLayer() const;

  // Drawing strand, at the start of a frame that needs a new layout: the chart lays out and
  // makes its layers for the client rectangle.
  void Relayout(RECT dirty) override {
    if (onLayout) onLayout(GetClientRect());
  }
  std::function<void(RECT client)> onLayout;

  // Drawing strand: the plotables of the chart's studies.
  std::vector<std::shared_ptr<Plotable>> plotables;
  // Drawing strand: the layers' rebuilds so far, and the geometry of the last layout.
  int64_t rebuilds = 0;
  std::shared_ptr<const struct ChartLayout> layout;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const Level1Data> level1_;
  std::shared_ptr<const MouseLoc> mouseLoc_;
  std::shared_ptr<ChartMouseTools> mouseLayer_;
};
