/*
 * Turns the mouse messages of a chart into MouseLoc snapshots on the host and into gestures posted
 * to the window. A press stores one location as pointer, press and drag; moves replace the pointer
 * and drag locations; the release posts the gesture and clears press and drag. After a handler
 * publishes, a task queued for the draw side rebuilds previews, selects and drags, and refreshes
 * the hover flag. Both sides share the host's locations, so the draw side swaps one only if it is
 * still the one it read. The grabbed order and the pressed and armed states carry facts from a
 * press to its release.
 */
#include "ui/chart/MouseInputLayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Clock.h"
#include "platform/gui/KeyState.h"
#include "ui/chart/AChartODParam.h"
#include "ui/chart/ChartLayout.h"
#include "ui/chart/ChartOrders.h"
#include "ui/controls/Units.h"

namespace NBPtr = nbrt::NBPtr;

using nbui::draw::IsRectEmpty;
using plat::GetAsyncKeyState;
using plat::POINT;
using plat::RECT;

using nbui::controls::PointsToPixels;

namespace nbui::chart {

namespace HistChartMessages = nbcharts::HistChartMessages;

using HistChartMessages::ChartPoint;

namespace {

// The tools placed by two clicks: each second stage is its first stage's flag shifted once.
constexpr uint32_t kFirstPoints = MouseLoc::kTrendlineFirst | MouseLoc::kFibFirst | MouseLoc::kChannelFirst;
constexpr uint32_t kSecondPoints = MouseLoc::kTrendlineSecond | MouseLoc::kFibSecond | MouseLoc::kChannelSecond;
// The release handler relies on this layout: it moves a tool on with first << 1 and finds the kind
// to commit with >> 1, so these flags cannot be renumbered one by one.
static_assert(kSecondPoints == kFirstPoints << 1);

}  // namespace

namespace {

// 3650 days in ticks of 100 nanoseconds. RebuildPreviews puts the first anchor of a kind 5 tool
// this far before the pointer, so that one click is enough to place it.
constexpr int64_t kTenYears = 3650LL * 864'000'000'000LL;

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Half open: the right and bottom edges are outside, so a point on the border of two adjoining
// rectangles is in just one of them, and an empty rectangle holds no point.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The tool and button strips: their buttons take the clicks there.
bool OnAStrip(const ChartLayout& layout, POINT p) {
  return Inside(layout.toolStrip, p) || Inside(layout.buttonStrip, p) ||
         std::any_of(layout.legendButtons.begin(), layout.legendButtons.end(), [&](RECT r) { return Inside(r, p); });
}

// The result is a squared length: at 96 dots per inch a move of (4, 0) gives 16, which is not
// above 16 and stays a click, while (3, 3) gives 18 and starts a drag.
int32_t DragThreshold() {
  // 16 at 96 dots per inch, compared with the squared distance.
  return std::max(1, PointsToPixels(16 * 72.0 / 96.0));
}

}  // namespace

// Fills the location in stages and returns early with what can be known: without a layout the
// point, the time and the view's parameters, without a price pane also the pane values, else the
// bar, the time under the pointer and the snapped point. The flags are stored as given; deciding
// them is the caller's part.
MouseLoc MakeMouseLoc(uint32_t flags, POINT pt, int32_t pane, uint8_t inside, const OffDrawParamCrossHairs& cross) {
  MouseLoc loc;
  loc.flags = flags;
  loc.x = loc.originX = pt.x;
  loc.y = loc.originY = pt.y;
  loc.pane = pane;
  loc.inside = inside;
  // The present time is the fallback; it stays when there is no layout, no price pane or no bar to
  // read a time from.
  loc.time = plat::UtcNowTicks();
  if (cross.param) {
    // The view's offset, count and price scale as they are at this moment. RederiveLocations
    // copies the old ones back, so a press keeps those it was made under even after the layout
    // changes.
    loc.rangeA = static_cast<int64_t>(cross.param->params.barOffset);
    loc.rangeB = static_cast<int64_t>(cross.param->params.barCount);
    loc.priceScale = cross.param->priceScale;
    loc.priceOffset = cross.param->priceOffset;
  }
  if (!cross.layout) return loc;
  const ChartLayout& layout = *cross.layout;
  // The pointer's height is read in the scale of each pane of the layout, not only the one it is
  // over, so a tool can take the value of its own pane from outside it. The range test guards the
  // six-entry array.
  for (const OffDrawParamPaneRange& p : layout.panes)
    if (p.kind >= 0 && p.kind < 6) loc.paneValue[static_cast<size_t>(p.kind)] = p.YToValue(pt.y);
  const OffDrawParamPaneRange* price = layout.Pane(1);
  if (!price) return loc;
  const int32_t period = cross.param ? cross.param->params.period : 8;
  const ChartXMapping mapping(*price, period);
  loc.barPos = mapping.BarPosOfX(pt.x);
  // Counted from the first bar in view. Floor and not a cast: position 3.7 is bar 3, and -0.2 is
  // bar -1, left of the view, where a cast would give bar 0.
  loc.barIndex = static_cast<int32_t>(std::floor(loc.barPos));
  if (mapping.Elements() > price->first && price->count > 0 && price->plotWidth > 0) {
    // The pointer's time over the bars in view (those with a time take their share of the width).
    ChartBarWindow run;
    run.data = price->series;
    run.period = period;
    run.first = price->first;
    // The view may reach past the last bar, so the end is cut to the series. With first 100, count
    // 50 and 130 elements the run ends at 130.
    run.end = std::min<int64_t>(price->first + price->count, mapping.Elements());
    // In that example 30 of 50 bars have a time and take 300 of 500 pixels. The product is formed
    // in 64 bits so that it cannot overflow before the division.
    const int32_t width = static_cast<int32_t>(static_cast<int64_t>(price->plotWidth) * run.Count() / price->count);
    const int32_t x = static_cast<int32_t>(pt.x);
    double pos = 0;
    run.PixelsToPositionsAndTimes(static_cast<int32_t>(price->rect.left), width, &x, &x + 1, &loc.time, &pos);
  } else if (mapping.Elements() > 0) {
    loc.time = mapping.TimeOfBarPos(loc.barPos);
  }
  // Snapping: the bar's high, low, open or close nearest to the pointer within 10 pixels.
  loc.snapPrice = loc.paneValue[1];
  const int32_t element = price->first + loc.barIndex;
  // A bar index inside the view does not prove that the bar exists, as the view may go on past the
  // series; the element is tested as well before it is read.
  if (price->series && loc.barIndex >= 0 && loc.barIndex < price->count && element < mapping.Elements()) {
    const ChartPoint& b = price->series->Element(static_cast<size_t>(element));
    double best = loc.snapPrice, distance = -1;
    for (double v : {b.high, b.low, b.open, b.close}) {
      // A zero counts as a missing value; without this test it could be picked as the nearest
      // price.
      if (v == 0) continue;
      const double d = std::abs(v - loc.paneValue[1]);
      // A distance of -1 means no candidate yet. The comparison is strict, so on a tie the earlier
      // of high, low, open and close stays.
      if (distance < 0 || d < distance) best = v, distance = d;
    }
    const int32_t h = price->rect.bottom - price->rect.top;
    // The pixel limit turned into a price difference: with a range from 100 to 110 over 400
    // pixels, 10 pixels are 0.25. A pane without height gives 0, and then nothing snaps.
    const double limit = h > 0 ? PointsToPixels(10 * 72.0 / 96.0) * (price->top - price->bottom) / h : 0;
    if (distance >= 0 && distance < limit) loc.snapPrice = best;
  }
  // Defaults for a series without bars or a plot without width: the crosshair stays at the
  // pointer's column and the snapped time is 0.
  loc.snapX = pt.x;
  loc.snapTime = 0;
  if (mapping.Elements() > 0 && price->plotWidth > 0) {
    // The bar's centre as the bars are drawn (whole pixels towards the left).
    loc.snapX = static_cast<int32_t>(std::floor(mapping.XOfBarPos(loc.barIndex + 0.5)));
    loc.snapTime = mapping.TimeOfBarPos(loc.barIndex + 0.5);
  }
  // Taken from the price after snapping. When no bar value was near enough this is the pointer's
  // own price, which leads back to about the pointer's row.
  loc.snapY = static_cast<int32_t>(std::lround(price->ValueToYExact(loc.snapPrice)));
  return loc;
}

// Gives a pane for any row, also one in the gap between two. The first loop takes the pane with
// the nearest edge: row 305 between a pane ending at 300 and one starting at 312 goes to the upper
// one, 5 against 7. The second loop overrides that when a pane holds the row. Without panes the
// answer is 1.
int32_t AttributePane(int32_t y, const ChartLayout& layout) {
  int32_t pane = 1;
  int32_t best = layout.client.bottom - layout.client.top;
  for (const OffDrawParamPaneRange& p : layout.panes) {
    for (int32_t edge : {p.rect.top, p.rect.bottom}) {
      const int32_t d = std::abs(y - edge);
      if (d < best) best = d, pane = p.kind;
    }
  }
  // Inside a pane the pointer belongs to it.
  for (const OffDrawParamPaneRange& p : layout.panes)
    if (y >= p.rect.top && y < p.rect.bottom) return p.kind;
  return pane;
}

// A second call does nothing. The self reference moves into a local, so the object outlives the
// statement and can be destroyed no earlier than the closing brace. Queued tasks hold weak
// references and find the layer gone or closed.
void MouseInputLayer::Close() {
  if (closed_.exchange(true)) return;
  NBPtr::local_ptr<MouseInputLayer> self = std::move(self_);
}  // the last reference may go here: nothing of the layer is touched after

MouseInputLayer::MouseInputLayer(NBAChartDraw& host, std::function<ChartGestures*()> gestures,
                                 std::function<void()> layersTask)
    : host_(host), gestures_(std::move(gestures)), layersTask_(std::move(layersTask)) {
  // The host must already have a location here. Starting from it keeps the first PrepareOverlay
  // from taking the initial state for a change.
  cachedLoc_ = *host_.GetMouseLocation();
}

// Each call publishes a new immutable copy, so a reader holding the earlier pointer keeps a
// consistent location and the draw side can tell by the pointer that a newer one has come.
void MouseInputLayer::Publish(const MouseLoc& loc) { host_.SetMouseLocation(std::make_shared<const MouseLoc>(loc)); }

bool MouseInputLayer::DisableSelection(const OffDrawParamCrossHairs& cross) const {
  return cross.param && cross.param->style.disableselection;
}

// Measured afresh at each call, so hover, press and redraw all use the box as the host's present
// state places it.
RECT MouseInputLayer::SummaryBoxNow() const {
  nbui::draw::TextMeasurer measurer(RECT{});
  return HeaderPaneLayer::SummaryBox(host_, HeaderPaneLayer::Summaries(host_, 0), measurer);
}

// Returns at most one flag, the first hit in this order: summary box, order lines, tools, price
// axis, time axis. The hovered tools are those the host holds now, which is why the queued update
// calls this again after SelectAndDrag.
uint32_t MouseInputLayer::HoverFlag(const MouseLoc& loc, const ChartLayout& layout) const {
  const POINT p{loc.x, loc.y};
  if (Inside(SummaryBoxNow(), p)) return MouseLoc::kHoverSummaryBox;
  // An order line before the tools and studies drawn across it: a press there grabs the order.
  if (const OffDrawParamPaneRange* price = layout.Pane(1)) {
    // A throwaway copy: merely hovering must not change the picks the host keeps from the last
    // press.
    OrderPicks scratch;
    if (!PickOrders(*price, 1, p, scratch).empty()) return MouseLoc::kHoverOrders;
  }
  if (!host_.GetHoveredTools()->empty()) return MouseLoc::kHoverTools;
  if (!layout.valueAxes.empty() && Inside(layout.valueAxes.front().rect, p)) return MouseLoc::kHoverPriceAxis;
  if (Inside(layout.timeAxis.rect, p)) return MouseLoc::kHoverTimeAxis;
  return 0;
}

// The result is a bit number, not a flag: the press handler sets 1u << kind, so 5 becomes 32. The
// numbers must stay in step with the flag values of MouseLoc. Orders are not tested, as
// PressOrders has already had its turn.
int32_t MouseInputLayer::PressKind(const MouseLoc& loc, const ChartLayout& layout) const {
  const POINT p{loc.x, loc.y};
  if (Inside(SummaryBoxNow(), p)) return 5;
  if (!host_.GetHoveredTools()->empty()) return 4;
  if (!layout.valueAxes.empty() && Inside(layout.valueAxes.front().rect, p)) return 6;
  if (Inside(layout.timeAxis.rect, p)) return 7;
  return 1;
}

std::vector<ChartOrder> MouseInputLayer::PickOrders(const OffDrawParamPaneRange& price, int32_t periodCode, POINT pt,
                                                   OrderPicks& picks) const {
  // A band of the pick tolerance around the point, at the point's time.
  if (!price.series || pt.y < price.rect.top || pt.y >= price.rect.bottom) return {};
  const int32_t r = NBAChartDraw::PickTolerance();
  const ChartXMapping mapping(price, periodCode);
  const int64_t time = mapping.TimeOfBarPos(mapping.BarPosOfX(pt.x));
  // Rows grow downwards, so pt.y + r gives the lower price and comes first: with r 3 and row 200
  // the band runs from the price at row 203 to that at row 197. Both ends have the same time.
  return PickByPrice(host_.GetShownOrders(), host_.GetShownPosition(), price.YToValue(pt.y + r), time,
                     price.YToValue(pt.y - r), time, picks);
}

// Returns true when an order line was grabbed; the caller then skips the other press kinds.
// Whether the position's line is selected is updated either way. The layout must be set, since it
// is read without a test.
bool MouseInputLayer::PressOrders(uint32_t keys, POINT pt, const OffDrawParamCrossHairs& cross, uint32_t flags,
                                  MouseLoc& loc) {
  const OffDrawParamPaneRange* price = cross.layout->Pane(1);
  std::vector<ChartOrder> picked;
  bool positionChanged = false;
  if (price) {
    OrderPicks picks = host_.GetOrderPicks();
    picked = PickOrders(*price, cross.param ? cross.param->params.period : 1, pt, picks);
    // A click within the pick tolerance of the position's line selects it; any other, not.
    const int32_t r = NBAChartDraw::PickTolerance();
    const bool onPosition = pt.y >= price->rect.top && pt.y < price->rect.bottom &&
                            PositionInBand(host_.GetShownPosition(), price->YToValue(pt.y + r), price->YToValue(pt.y - r));
      // Remembered so that a press that grabs nothing rebuilds the layers only if the position or
      // order selection really changed.
      positionChanged = onPosition != picks.positionSelected;
    picks.positionSelected = onPosition;
    host_.SetOrderPicks(std::move(picks));
  }
  if (picked.empty()) {
    // A press elsewhere drops the order selection.
    if (!host_.GetSelectedOrders().empty()) {
      host_.SetSelectedOrders({});
      positionChanged = true;
    }
    if (positionChanged && layersTask_) layersTask_();
    return false;
  }
  // The grab takes the one line nearest the pointer and leaves the selection as it is: the
  // click or the drag that follows decides, so a press on one of several chosen orders drags
  // them all.
  const int32_t r = NBAChartDraw::PickTolerance();
  grabbedOrder_ = price ? NearestOrderLine(host_.GetShownOrders(), *price, RECT{pt.x - r, pt.y - r, pt.x + r, pt.y + r},
                                           pt.y)
                        : 0;
  // Needed twice later: the move handler replaces the selection when the grabbed order was not
  // chosen, and the release moves the chosen tools along only when it was.
  grabbedWasChosen_ = host_.GetSelectedOrders().count(grabbedOrder_) != 0;
  loc.flags = (flags & MouseLoc::kEndOfDrag) | MouseLoc::kLeftDown | MouseLoc::kGrabPending | MouseLoc::kHoverOrders |
              ((keys & MK_CONTROL) ? MouseLoc::kCtrlHeld : 0u);
  // One location serves as pointer, press and drag, so the drag distance starts at zero. Later
  // moves replace the pointer and drag ones and leave the press as the fixed reference.
  auto shared = std::make_shared<const MouseLoc>(loc);
  host_.SetMouseLocation(shared);
  host_.SetPressLocation(shared);
  host_.SetDragLocation(shared);
  if (layersTask_) layersTask_();
  return true;
}

// The gestures are looked up when the task runs, not when it is posted, and the work is dropped if
// there are none by then. The task holds copies and does not touch this layer, so it may run after
// the layer is gone.
void MouseInputLayer::PostGesture(std::function<void(ChartGestures&)> fn) {
  host_.PostToWindow([gestures = gestures_, fn = std::move(fn)] {
    if (ChartGestures* g = gestures ? gestures() : nullptr) fn(*g);
  });
}

bool MouseInputLayer::OnMouseMove(uint32_t keys, POINT pt) {
  const OffDrawParamCrossHairs cross = host_.GetCrossHairs();
  if (closed_ || !cross.layout || !Inside(cross.layout->client, pt)) return false;
  const std::shared_ptr<const MouseLoc> current = host_.GetMouseLocation();
  const std::shared_ptr<const MouseLoc> press = host_.GetPressLocation();
  const bool leftDown = current->flags & MouseLoc::kLeftDown;
  // While the button is down the pane stays that of the press, so a drag that crosses into the
  // next pane is still attributed to the one it began in.
  const int32_t pane = leftDown && press ? press->pane : AttributePane(pt.y, *cross.layout);
  MouseLoc loc = MakeMouseLoc(current->flags, pt, pane, 1, cross);
  if (leftDown) {
    if (press) {
      // The flag says the button is down but the message says it is not: the release never reached
      // this handler, so the drag is dropped instead of sticking to the pointer.
      if (!(keys & MK_LBUTTON)) {
        CancelDrag();
        return false;
      }
      // Only a real drag ends on leaving the plot. A grab still below the threshold goes on, and
      // so does a press on an axis outside the plot.
      if ((loc.flags & MouseLoc::kDragging) && !Inside(cross.layout->PlotRect(), pt)) {
        CancelDrag();
        return false;
      }
      // Measured from the press and not from the last move, so slow movement adds up to a drag
      // too. The 64-bit type keeps the squares from overflowing.
      const int64_t dx = pt.x - press->x, dy = pt.y - press->y;
      if ((loc.flags & MouseLoc::kGrabPending) && dx * dx + dy * dy > DragThreshold()) {
        loc.flags = (loc.flags & ~MouseLoc::kGrabPending) | MouseLoc::kDragging;
        if ((loc.flags & MouseLoc::kHoverOrders) && grabbedOrder_ && !grabbedWasChosen_) {
          // A grab of an order not chosen moves it alone, Ctrl held or not.
          host_.SetSelectedOrders(std::set<int32_t>{grabbedOrder_});
          host_.SetSelectedTools(nullptr);
          if (layersTask_) layersTask_();
        }
      }
      host_.SetDragLocation(std::make_shared<const MouseLoc>(loc));
    }
  } else if (!DisableSelection(cross)) {
    // The hover flag is worked out anew for each free move; of the old flags just those in
    // kKeepOnMove survive.
    loc.flags = (loc.flags & MouseLoc::kKeepOnMove) | HoverFlag(loc, *cross.layout);
  }
  Publish(loc);
  QueueOffInputUpdate();
  return false;
}

bool MouseInputLayer::OnLButtonDown(uint32_t keys, POINT pt) {
  const OffDrawParamCrossHairs cross = host_.GetCrossHairs();
  if (closed_ || !cross.layout || !Inside(cross.layout->client, pt) || OnAStrip(*cross.layout, pt)) return false;
  pressed_ = true;
  const std::shared_ptr<const MouseLoc> current = host_.GetMouseLocation();
  // Read before the release can change the flags: the release accepts a first point only if the
  // tool was already waiting when the button went down.
  armedAtPress_ = (current->flags & kFirstPoints) != 0;
  const bool chdc = cross.param && cross.param->shared.doubleClickCrosshairs;
  uint32_t flags = current->flags;
  // Without the double-click setting each press on the chart toggles the crosshair.
  if (!chdc) flags ^= MouseLoc::kCrosshair;
  MouseLoc loc = MakeMouseLoc(flags, pt, current->pane, 1, cross);
  Publish(loc);
  if ((flags & MouseLoc::kPressGate) == 0) {
    // A negative result means that Alt is down now. Such a press skips the first click: it sets
    // the second stage at once, so the release commits the trend line.
    if (GetAsyncKeyState(VK_MENU) < 0) {
      host_.SetPressLocation(nullptr);
      host_.SetDragLocation(nullptr);
      loc.flags |= MouseLoc::kTrendlineSecond;
      Publish(loc);
      NBAChartDraw::ToolPtr base = host_.GetTrendlineParam();
      TrendlinePlotParam::Spec spec = base ? base->Read() : TrendlinePlotParam::Spec{};
      spec.colour = cross.param ? cross.param->style.foreground : spec.colour;
      spec.pane = loc.pane;
      // With no preview left, RebuildPreviews treats the next location as the first one and sets
      // the first anchor there, although the flag already names the second stage.
      host_.ResetPreviews();
      host_.SetTrendlineParam(TrendlinePlotParam::Make(spec));
    } else if (!DisableSelection(cross) && PressOrders(keys, pt, cross, flags, loc)) {
      // An order line grabbed: selected, and moved by a drag.
    } else if (!DisableSelection(cross)) {
      const int32_t kind = PressKind(loc, *cross.layout);
      loc.flags = (flags & MouseLoc::kEndOfDrag & ~MouseLoc::kHoverOrders) | MouseLoc::kLeftDown | (1u << kind);
      // The summaries' box is dragged from where it stands now.
      if (kind == 5) {
        const RECT box = SummaryBoxNow();
        // The box's corner at the press, kept because the box may move during the drag while the
        // distance is still measured from the press.
        loc.boxGrab = POINT{box.left, box.top};
      }
      if (keys & MK_CONTROL)
        loc.flags |= MouseLoc::kCtrlHeld;
      else
        loc.flags &= ~MouseLoc::kCtrlHeld;
      auto shared = std::make_shared<const MouseLoc>(loc);
      host_.SetMouseLocation(shared);
      host_.SetPressLocation(shared);
      host_.SetDragLocation(shared);
    }
  }
  QueueOffInputUpdate();
  return false;
}

// Advances at most one stage per release, then ends the grab. The flags from before are kept in
// was, because the code below must know whether an order or a box was held after flags has been
// changed.
bool MouseInputLayer::OnLButtonUp(uint32_t keys, POINT pt) {
  const OffDrawParamCrossHairs cross = host_.GetCrossHairs();
  if (closed_ || !cross.layout || !Inside(cross.layout->client, pt)) return false;
  // A release on a strip ends only what a press outside it began.
  const bool pressed = std::exchange(pressed_, false);
  if (!pressed && OnAStrip(*cross.layout, pt)) return false;
  const std::shared_ptr<const MouseLoc> current = host_.GetMouseLocation();
  const uint32_t was = current->flags;
  uint32_t flags = was;
  if (keys & MK_CONTROL)
    flags |= MouseLoc::kCtrlHeld;
  else
    flags &= ~MouseLoc::kCtrlHeld;
  bool handled = true;
  NBAChartDraw::ToolPtr trendline = host_.GetTrendlineParam();
  // Tested before the first stage: a release that has just moved a tool to its second stage must
  // not commit it as well.
  if (flags & kSecondPoints) {
    // The second click places the tool: a trend line, Fibonacci lines or a channel.
    const uint32_t placed = (flags & kSecondPoints) >> 1;
    host_.SetTrendlinePreview(nullptr);
    flags &= ~kSecondPoints;
    PostGesture([placed](ChartGestures& g) { g.CommitTrendline(placed); });
  } else if ((flags & kFirstPoints) && !(pressed && armedAtPress_)) {
    // Mend: only a press made while the tool waited gives its first point. A toolbar button's
    // press whose tool started before its release (the strips remade under it, so the press
    // reached the chart) took the button's place as the first point; the tool waits on.
  } else if ((flags & MouseLoc::kTrendlineFirst) && trendline && trendline->Read().kind == 5) {
    // A kind 5 tool needs one click only, as RebuildPreviews has already given it both anchors.
    host_.SetTrendlinePreview(nullptr);
    flags &= ~MouseLoc::kTrendlineFirst;
    PostGesture([](ChartGestures& g) { g.CommitTrendline(MouseLoc::kTrendlineFirst); });
  } else if (flags & kFirstPoints) {
    const uint32_t first = flags & kFirstPoints;
    flags = (flags & ~first) | (first << 1);
  } else if (flags & MouseLoc::kZoomSecond) {
    host_.SetZoomPreview(nullptr);
    flags &= ~MouseLoc::kZoomSecond;
    PostGesture([](ChartGestures& g) { g.ZoomToDraggedRange(); });
  } else if (flags & MouseLoc::kZoomFirst) {
    flags = (flags & ~MouseLoc::kZoomFirst) | MouseLoc::kZoomSecond;
  } else if (flags & (MouseLoc::kDragPriceAxis | MouseLoc::kDragTimeAxis)) {
    flags = 0;
  } else {
    handled = false;
  }
  // Read before they are cleared below; the posted tasks carry these copies, since the host no
  // longer has the locations when they run.
  const std::shared_ptr<const MouseLoc> press = host_.GetPressLocation(), drag = host_.GetDragLocation();
  if ((was & MouseLoc::kHoverOrders) && (was & MouseLoc::kLeftDown)) {
    // Order lines dropped: the orders move by the drag's price distance.
    if ((was & MouseLoc::kDragging) && press && drag && press->pane == 1 && drag->pane == 1) {
      PostGesture([press, drag](ChartGestures& g) { g.MoveGrabbedOrders(press, drag); });
      // A grab of a chosen order moves the chosen tools too.
      NBAChartDraw::StudyList tools = host_.GetDragTools();
      if (grabbedWasChosen_ && tools && !tools->empty())
        PostGesture([press, drag, tools](ChartGestures& g) { g.MoveGrabbedTools(press, drag, tools); });
    }
    // A release without a drag is a click and keeps the order's number for the task below. After a
    // drag it is 0, so the selection stays as the drag had it.
    const int32_t clicked = (was & MouseLoc::kDragging) ? 0 : grabbedOrder_;
    grabbedOrder_ = 0;
    // The grab ends with its locations still in place (a click chooses the tools under it).
    std::weak_ptr<MouseInputLayer> weak = weak_from_this();
    // The weak reference is locked first, so the raw this is used only while the layer is held
    // alive.
    host_.PostDraw([this, weak, current, press, drag] {
      if (auto self = weak.lock()) host_.SelectAndDrag(current, press, drag);
    });
    host_.SetPressLocation(nullptr);
    host_.SetDragLocation(nullptr);
    Publish(MakeMouseLoc(flags & MouseLoc::kEndOfDrag & ~MouseLoc::kHoverOrders, pt, current->pane, 1, cross));
    QueueOffInputUpdate();
    if (clicked)
      // A click chooses the order it was on, once the tools under it are chosen.
      host_.PostDraw([this, weak, clicked] {
        if (auto self = weak.lock()) {
          host_.SetSelectedOrders(std::set<int32_t>{clicked});
          if (layersTask_) layersTask_();
        }
      });
    if (layersTask_) layersTask_();
    host_.InvalidateAll();
    // Leaves before the general branch, which would queue SelectAndDrag a second time for the same
    // grab.
    return true;
  }
  if (!DisableSelection(cross) && (was & MouseLoc::kLeftDown)) {
    if (was & MouseLoc::kDragging) {
      NBAChartDraw::StudyList tools = host_.GetDragTools();
      PostGesture([press, drag, tools](ChartGestures& g) { g.MoveGrabbedTools(press, drag, tools); });
      handled = true;
    }
    flags &= MouseLoc::kEndOfDrag;
    // The box or grab ends with the locations of the drag still in place.
    std::weak_ptr<MouseInputLayer> weak = weak_from_this();
    host_.PostDraw([this, weak, current, press, drag] {
      if (auto self = weak.lock()) host_.SelectAndDrag(current, press, drag);
    });
    host_.SetPressLocation(nullptr);
    host_.SetDragLocation(nullptr);
    if (layersTask_) layersTask_();
  }
  Publish(MakeMouseLoc(flags, pt, current->pane, 1, cross));
  QueueOffInputUpdate();
  host_.InvalidateAll();
  return handled;
}

bool MouseInputLayer::OnLButtonDblClk(uint32_t keys, POINT pt) {
  const OffDrawParamCrossHairs cross = host_.GetCrossHairs();
  if (closed_ || !cross.layout || !Inside(cross.layout->client, pt)) return false;
  host_.SetPressLocation(nullptr);
  host_.SetDragLocation(nullptr);
  if (cross.param && cross.param->shared.doubleClickCrosshairs) {
    const std::shared_ptr<const MouseLoc> current = host_.GetMouseLocation();
    // The new flags are the crosshair or nothing, so a tool or zoom being placed is given up too;
    // its previews are dropped below.
    const uint32_t flags = (current->flags & MouseLoc::kCrosshair) ? 0 : MouseLoc::kCrosshair;
    Publish(MakeMouseLoc(flags, pt, current->pane, 1, cross));
    host_.ResetPreviews();
  }
  QueueOffInputUpdate();
  return true;
}

bool MouseInputLayer::OnMouseWheel(uint32_t keys, int16_t delta, POINT pt) {
  if (closed_) return false;
  // While a channel is being placed the wheel widens or narrows it.
  if (host_.GetMouseLocation()->flags & MouseLoc::kChannelSecond) {
    if (!host_.GetChannelParam()) return false;
    std::weak_ptr<MouseInputLayer> weak = weak_from_this();
    host_.PostToWindow([this, weak, keys, delta] {
      const std::shared_ptr<MouseInputLayer> self = weak.lock();
      if (!self || closed_) return;
      // Read again when the task runs, so two quick notches build on each other; a channel taken
      // at the time of the message would lose the first.
      const NBAChartDraw::ChannelPtr channel = host_.GetChannelParam();
      if (!channel) return;
      if (auto wider = std::dynamic_pointer_cast<const LRCPlotParam>(channel->WheelClone(keys, delta))) {
        host_.SetChannelParam(std::move(wider));
        QueueOffInputUpdate();
      }
    });
    return true;
  }
  // A selection takes the wheel; without one it scrolls and zooms the chart (the window's).
  // Mend: the selection list is set by the first click on the chart and stays set, emptied,
  // after a click on nothing; taken by an empty selection, the wheel never scrolled or zoomed
  // the chart again.
  NBAChartDraw::StudyList selected = host_.GetSelectedTools();
  if (!selected || selected->empty()) return false;
  std::shared_ptr<const MouseLoc> at = host_.GetMouseLocation();
  PostGesture([keys, delta, at](ChartGestures& g) { g.WheelAdjustSelection(keys, delta, at); });
  return true;
}

// The flags stay, so a grab survives the pointer leaving; the next move decides whether it goes on
// or is cancelled.
void MouseInputLayer::OnMouseLeave() {
  if (closed_) return;
  MouseLoc loc = *host_.GetMouseLocation();
  loc.inside = 0;
  Publish(loc);
  QueueOffInputUpdate();
}

bool MouseInputLayer::HitTest(POINT pt) {
  const OffDrawParamCrossHairs cross = host_.GetCrossHairs();
  return cross.layout && Inside(cross.layout->PlotRect(), pt);
}

// Ends a drag without posting a gesture, so nothing grabbed is moved. The location is rebuilt at
// the last published point, not at the one that caused the cancel.
void MouseInputLayer::CancelDrag() {
  const OffDrawParamCrossHairs cross = host_.GetCrossHairs();
  const std::shared_ptr<const MouseLoc> current = host_.GetMouseLocation();
  MouseLoc loc = MakeMouseLoc(current->flags & MouseLoc::kCancelDragMask, POINT{current->x, current->y}, current->pane,
                              current->inside, cross);
  Publish(loc);
  host_.SetPressLocation(nullptr);
  host_.SetDragLocation(nullptr);
}

void MouseInputLayer::CancelTool() {
  MouseLoc loc = *host_.GetMouseLocation();
  loc.flags &= MouseLoc::kCancelToolMask;
  Publish(loc);
  host_.ResetPreviews();
  host_.InvalidateAll();
}

// Queues the draw-side half of an input. PrepareOverlay goes first, because it may re-derive the
// locations for a new layout and SelectAndDrag must read the new ones. Callers publish before they
// queue, so the task finds their location.
void MouseInputLayer::QueueOffInputUpdate() {
  std::weak_ptr<MouseInputLayer> weak = weak_from_this();
  host_.PostDraw([weak] {
    std::shared_ptr<MouseInputLayer> self = weak.lock();
    if (!self || self->closed_) return;
    self->PrepareOverlay();
    const OffDrawParamCrossHairs cross = self->host_.GetCrossHairs();
    if (!self->DisableSelection(cross)) {
      const std::shared_ptr<const MouseLoc> mouse = self->host_.GetMouseLocation();
      self->host_.SelectAndDrag(mouse, self->host_.GetPressLocation(), self->host_.GetDragLocation());
      // The hover flag follows what the pointer is over now.
      if (cross.layout && !(mouse->flags & MouseLoc::kLeftDown)) {
        const uint32_t hover = self->HoverFlag(*mouse, *cross.layout);
        if ((mouse->flags & MouseLoc::kHoverMask) != hover) {
          MouseLoc loc = *mouse;
          loc.flags = (loc.flags & ~MouseLoc::kHoverMask) | hover;
          // A location the window thread published meanwhile (a press) stays.
          self->host_.ReplaceMouseLocation(mouse, std::make_shared<const MouseLoc>(loc));
        }
      }
    }
    if (self->layersTask_) self->layersTask_();
  });
}

void MouseInputLayer::RederiveLocations(const OffDrawParamCrossHairs& cross) {
  auto again = [&](const std::shared_ptr<const MouseLoc>& old) -> std::shared_ptr<const MouseLoc> {
    if (!old) return nullptr;
    // The pointer did not move but the layout did, so time, bar and values are computed again from
    // the original point, with flags and pane kept.
    MouseLoc loc = MakeMouseLoc(old->flags, POINT{old->originX, old->originY}, old->pane, old->inside, cross);
    loc.rangeA = old->rangeA;
    loc.rangeB = old->rangeB;
    loc.priceScale = old->priceScale;
    loc.priceOffset = old->priceOffset;
    return std::make_shared<const MouseLoc>(loc);
  };
  // Each only while the window thread has not published a newer one.
  const std::shared_ptr<const MouseLoc> mouse = host_.GetMouseLocation(), press = host_.GetPressLocation(),
                                        drag = host_.GetDragLocation();
  host_.ReplaceMouseLocation(mouse, again(mouse));
  host_.ReplacePressLocation(press, again(press));
  host_.ReplaceDragLocation(drag, again(drag));
}

void MouseInputLayer::PrepareOverlay() {
  if (closed_) return;
  const OffDrawParamCrossHairs cross = host_.GetCrossHairs();
  if (!cross.layout) return;
  const OffDrawParamPaneRange* price = cross.layout->Pane(1);
  const int32_t count = price ? price->count : 0;
  // The pointer comparison is the cheap exit. A new layout with the same client area, bar count,
  // first bar and price range leaves the locations as they are.
  if (cross.layout != cachedLayout_ &&
      (!cachedLayout_ || !SameRect(cross.layout->client, cachedClient_) || count != cachedCount_ ||
       (price && cachedLayout_->Pane(1) &&
        (price->first != cachedLayout_->Pane(1)->first || price->top != cachedLayout_->Pane(1)->top ||
         price->bottom != cachedLayout_->Pane(1)->bottom)))) {
    cachedClient_ = cross.layout->client;
    cachedCount_ = count;
    RederiveLocations(cross);
  }
  cachedLayout_ = cross.layout;
  const MouseLoc loc = *host_.GetMouseLocation();
  // A tool flag that was set at the last run and is gone now means the tool was placed or
  // cancelled, so its previews go.
  if ((cachedLoc_.flags & MouseLoc::kToolMask) && !(loc.flags & MouseLoc::kToolMask)) host_.ResetPreviews();
  const bool changed = loc.flags != cachedLoc_.flags || loc.x != cachedLoc_.x || loc.y != cachedLoc_.y ||
                       loc.barIndex != cachedLoc_.barIndex || loc.pane != cachedLoc_.pane;
  // A new location rebuilds the preview of the tool being drawn (and so the layers, which
  // come back here with nothing changed).
  if (changed) {
    // The header's summaries follow the bar under the crosshair.
    const bool summaries = cross.param && cross.param->showSummary;
    const bool crosshair = loc.flags & MouseLoc::kCrosshair, hadCrosshair = cachedLoc_.flags & MouseLoc::kCrosshair;
    // The header is redrawn when the crosshair comes or goes, or when the pointer reaches another
    // bar while the crosshair or the summaries are shown. Moves within one bar cost no redraw
    // here.
    if ((crosshair != hadCrosshair || ((crosshair || summaries) && loc.barIndex != cachedLoc_.barIndex)) &&
        !IsRectEmpty(cross.layout->headerStrip)) {
      host_.InvalidateRegion(cross.layout->headerStrip);
      // The floating box where it was and where it is now.
      const RECT box = SummaryBoxNow();
      if (!IsRectEmpty(summaryBox_)) host_.InvalidateRegion(summaryBox_);
      if (!IsRectEmpty(box)) host_.InvalidateRegion(box);
      summaryBox_ = box;
    }
    // Stored before the previews are rebuilt: the rebuild asks for the layers, and a run that
    // comes back here must find nothing changed.
    cachedLoc_ = loc;
    if (price && price->series) RebuildPreviews(cross, loc);
  }
}

void MouseInputLayer::RebuildPreviews(const OffDrawParamCrossHairs& cross, const MouseLoc& loc) {
  const bool snapTime = cross.param && cross.param->shared.snapToTime;
  const bool snapPrice = cross.param && cross.param->shared.snapToPrice;
  const std::string symbol = cross.param ? cross.param->symbol : std::string();
  const uint32_t foreground = cross.param ? cross.param->style.foreground : 0xC8FFC8;
  if (loc.flags & (kFirstPoints | kSecondPoints)) {
    NBAChartDraw::ToolPtr base = host_.GetTrendlineParam();
    const bool hadPreview = host_.GetTrendlinePreview() != nullptr;
    // While this holds both anchors follow the pointer; afterwards only the second one moves.
    const bool first = (loc.flags & kFirstPoints) || !hadPreview;
    TrendlinePlotParam::Spec spec = base ? base->Read() : TrendlinePlotParam::Spec{};
    if (!base) spec.colour = foreground;
    if (first) spec.pane = loc.pane;
    const int64_t time = snapTime ? loc.snapTime : loc.time;
    // Limits the index to 1 to 5, with the price pane for anything else, since it reads the
    // six-entry paneValue.
    const size_t pane = spec.pane > 0 && spec.pane < 6 ? static_cast<size_t>(spec.pane) : 1;
    // Price snapping applies to the price pane alone; in other panes the pointer's own value is
    // used.
    const double value = pane == 1 && snapPrice ? loc.snapPrice : loc.paneValue[pane];
    spec.secondTime = time;
    spec.secondPrice = value;
    spec.symbol = symbol;
    if (spec.kind == 5) {
      spec.firstTime = time - kTenYears;
      spec.firstPrice = value;
    } else if (first) {
      spec.firstTime = time;
      spec.firstPrice = value;
    }
    std::shared_ptr<TrendlinePlotParam> made = TrendlinePlotParam::Make(spec);
    // The stored tool is the base of the next rebuild, which is how the first anchor lasts while
    // the second follows the pointer.
    host_.SetTrendlineParam(made);
    host_.SetTrendlinePreview(made);
    if (layersTask_) layersTask_();
  }
  if (loc.flags & (MouseLoc::kZoomFirst | MouseLoc::kZoomSecond)) {
    std::shared_ptr<const NBAChartDraw::ToolList> bands = host_.GetZoomParams();
    if (!bands) return;
    const bool first = (loc.flags & MouseLoc::kZoomFirst) || !host_.GetZoomPreview();
    // A new list is built because the old one is shared and others may still be reading it. Null
    // entries are left out.
    auto next = std::make_shared<NBAChartDraw::ToolList>();
    for (const NBAChartDraw::ToolPtr& band : *bands) {
      if (!band) continue;
      TrendlinePlotParam::Spec spec = band->Read();
      const OffDrawParamPaneRange* pane = cross.layout->Pane(spec.pane);
      const double value = pane ? pane->YToValue(loc.y) : 0;
      // Zoom bands use the centre of the bar whatever the snap setting is, so they begin and end
      // on bars.
      spec.secondTime = loc.snapTime;
      spec.secondPrice = value;
      if (first) {
        spec.firstTime = spec.secondTime;
        spec.firstPrice = value;
        spec.colour = foreground;
      }
      next->push_back(TrendlinePlotParam::Make(spec));
    }
    std::shared_ptr<const NBAChartDraw::ToolList> shared = next;
    host_.SetZoomParams(shared);
    host_.SetZoomPreview(shared);
    if (layersTask_) layersTask_();
  }
}

}  // namespace nbui::chart
