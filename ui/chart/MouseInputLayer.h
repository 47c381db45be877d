#pragma once
// The chart's mouse: every mouse event over the chart becomes chart state published in the
// drawing host (the pointer's location in chart terms with its flag word, the press and drag
// locations of a drag, the tool being drawn and its preview), and the gestures that finish
// change the chart through the window (a trend line committed, a zoom band, grabbed tools
// moved). The handlers run on the window thread; the overlay (geometry, the tools'
// previews) and the selection are recomputed on the drawing strand only.
#include <cstdint>
#include <functional>
#include <memory>

#include "runtime/NBPtr.h"
#include "ui/chart/NBAChartDraw.h"
#include "ui/draw/IMouseHandler.h"

namespace nbui::chart {

struct OffDrawParamPaneRange;

// What the chart window does when a gesture ends (window thread).
class ChartGestures {
 public:
  virtual ~ChartGestures() = default;
  // The two-click tool placed: `first` is its first stage's flag (trend line, Fibonacci, channel).
  virtual void CommitTrendline(uint32_t first) = 0;
  virtual void ZoomToDraggedRange() = 0;
  virtual void MoveGrabbedTools(std::shared_ptr<const MouseLoc> press, std::shared_ptr<const MouseLoc> release,
                                NBAChartDraw::StudyList tools) = 0;
  virtual void WheelAdjustSelection(uint32_t flags, int16_t delta, std::shared_ptr<const MouseLoc> at) = 0;
  // Selected order lines dropped in the price pane.
  virtual void MoveGrabbedOrders(std::shared_ptr<const MouseLoc> press, std::shared_ptr<const MouseLoc> release) = 0;
};

// A location made from a client point in the geometry given (all zero but the point, the
// flags and the view values without a layout).
MouseLoc MakeMouseLoc(uint32_t flags, plat::POINT pt, int32_t pane, uint8_t inside, const OffDrawParamCrossHairs& cross);
// The pane nearest to y by its top or bottom edge (the price pane on a tie).
int32_t AttributePane(int32_t y, const struct ChartLayout& layout);

class MouseInputLayer : public nbui::draw::IMouseHandler,
                        public ChartMouseTools,
                        public std::enable_shared_from_this<MouseInputLayer> {
 public:
  // gestures: resolved when a gesture ends (null: the window is gone). layersTask: the
  // chart's rebuild.
  MouseInputLayer(NBAChartDraw& host, std::function<ChartGestures*()> gestures, std::function<void()> layersTask);

  bool OnMouseMove(uint32_t keys, plat::POINT pt) override;
  bool OnLButtonDblClk(uint32_t keys, plat::POINT pt) override;
  bool OnLButtonDown(uint32_t keys, plat::POINT pt) override;
  bool OnLButtonUp(uint32_t keys, plat::POINT pt) override;
  bool OnMouseWheel(uint32_t keys, int16_t delta, plat::POINT pt) override;
  void OnMouseLeave() override;
  bool HitTest(plat::POINT pt) override;
  bool IsTracking() override { return true; }

  // ChartMouseTools
  void CancelTool() override;
  void CancelDrag() override;
  void QueueOffInputUpdate() override;

  // Drawing strand: the geometry of a new layout (locations made again for it) and the
  // preview of the tool being drawn.
  void PrepareOverlay();
  // The host is closing: no more input is taken, and the layer lets go of its own reference
  // (it dies once the others are gone, on the strand it was made for).
  void Close();

 private:
  void Publish(const MouseLoc& loc);
  // The summaries' floating box as the header would draw it now (empty: none).
  plat::RECT SummaryBoxNow() const;
  uint32_t HoverFlag(const MouseLoc& loc, const ChartLayout& layout) const;
  int32_t PressKind(const MouseLoc& loc, const ChartLayout& layout) const;
  bool DisableSelection(const OffDrawParamCrossHairs& cross) const;
  void PostGesture(std::function<void(ChartGestures&)> fn);
  // A press on order lines selects them (with Ctrl, adds them) and grabs them; false when the
  // press met none.
  // The working orders under a band around the point; marks the picks.
  std::vector<ChartOrder> PickOrders(const OffDrawParamPaneRange& price, int32_t periodCode, plat::POINT pt,
                                     OrderPicks& picks) const;
  bool PressOrders(uint32_t keys, plat::POINT pt, const OffDrawParamCrossHairs& cross, uint32_t flags, MouseLoc& loc);
  void RederiveLocations(const OffDrawParamCrossHairs& cross);
  void RebuildPreviews(const OffDrawParamCrossHairs& cross, const MouseLoc& loc);

  NBAChartDraw& host_;
  std::function<ChartGestures*()> gestures_;
  bool pressed_ = false;  // the left button went down on the layer (window thread)
  bool armedAtPress_ = false;  // a points tool waited for its first point at that press
  // The order line the last press grabbed (0: none), whether it was chosen then, and whether
  // Ctrl was down (window thread): the click or drag that follows chooses by them.
  int32_t grabbedOrder_ = 0;
  bool grabbedWasChosen_ = false;
  std::function<void()> layersTask_;
  std::atomic<bool> closed_{false};
  // Drawing strand.
  std::shared_ptr<const ChartLayout> cachedLayout_;
  plat::RECT cachedClient_{};
  int32_t cachedCount_ = -1;
  MouseLoc cachedLoc_;
  plat::RECT summaryBox_{};  // the summaries' floating box as last invalidated
  // The layer's own reference, set by its maker: it lives until it is closed. Released once, by
  // the first Close.
  nbrt::NBPtr::local_ptr<MouseInputLayer> self_;
  friend nbrt::NBPtr::local_ptr<MouseInputLayer> MakeMouseInputLayer(MouseInputLayer*, nbrt::NBPtr::local_ptr<nbrt::WaitlessQueue>);
};

}  // namespace nbui::chart
