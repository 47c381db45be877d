/*
 * Keeps the chart state that the input side and the drawing side share, and works out which tools,
 * studies and order lines the pointer hovers, selects or drags. The setters and getters replace or
 * copy a slot under one mutex, so a reader holds a snapshot that later writes don't alter.
 * SelectAndDrag ties the slots together: it copies the lists, compares the mouse flags with those
 * of its previous call, hit-tests without the lock and stores the new lists. Its results depend on
 * that previous call, so passes must run one after another in the order of the mouse events.
 * Callbacks run after the lock is released.
 */
#include "ui/chart/NBAChartDraw.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/chart/AChartODParam.h"
#include "ui/chart/ChartLayers.h"
#include "ui/chart/ChartLayout.h"
#include "ui/chart/ChartTools.h"
#include "ui/controls/Units.h"

using plat::RECT;

using nbui::draw::OffDraw;
using nbui::controls::PointsToPixels;

using nbrt::StrandPtr;

namespace nbui::chart {

namespace {

// One shared empty list stands in for null, so the three list getters below can be dereferenced
// without a check.
const auto kEmptyList = std::make_shared<const PlotParam::List>();

// The same studies in the same order, by text form.
bool SameMembers(const PlotParam::List* a, const PlotParam::List* b) {
  // Two missing lists are equal, while a missing list differs from an empty one.
  if (!a || !b) return a == b;
  if (a->size() != b->size()) return false;
  for (size_t i = 0; i < a->size(); ++i) {
    const PlotParam::Ptr &x = (*a)[i], &y = (*b)[i];
    // The same pointer, or null in both places, needs no text comparison; past this line a single
    // null means a difference.
    if (x == y) continue;
    if (!x || !y || x->Text() != y->Text()) return false;
  }
  return true;
}

}  // namespace

// Level-1 data and mouse location start as default objects, so their getters don't return null
// even before the first set. Press and drag locations have no such default and may be null.
NBAChartDraw::NBAChartDraw(nbui::draw::WindowService* host, const StrandPtr& drawStrand)
    : OffDraw(host, StrandPtr(), drawStrand), level1_(std::make_shared<const Level1Data>()),
      mouseLoc_(std::make_shared<const MouseLoc>()) {
  SetName("NBAChartDraw");
}

NBAChartDraw::~NBAChartDraw() = default;

bool NBAChartDraw::SetLevel1(std::shared_ptr<const Level1Data> record) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!record) record = std::make_shared<const Level1Data>();
  // Compared by value, not by pointer: a fresh record with the same contents keeps the old object
  // and returns false, which tells the caller that nothing changed.
  if (level1_ && *level1_ == *record) return false;
  level1_ = std::move(record);
  return true;
}

std::shared_ptr<const Level1Data> NBAChartDraw::GetLevel1() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return level1_;
}

// A null location is stored as a default one, keeping the slot non-null. The inner block ends the
// lock before the callback, because mutex_ is not recursive and a callback that called
// GetMouseLocation would otherwise deadlock.
void NBAChartDraw::SetMouseLocation(std::shared_ptr<const MouseLoc> location) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    mouseLoc_ = location ? std::move(location) : std::make_shared<const MouseLoc>();
  }
  if (onMouseLocation) onMouseLocation();
}

std::shared_ptr<const MouseLoc> NBAChartDraw::GetMouseLocation() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return mouseLoc_;
}

// Unlike the mouse location, null is kept as null here and means that there is no press.
void NBAChartDraw::SetPressLocation(std::shared_ptr<const MouseLoc> location) {
  std::lock_guard<std::mutex> lock(mutex_);
  pressLoc_ = std::move(location);
}

std::shared_ptr<const MouseLoc> NBAChartDraw::GetPressLocation() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return pressLoc_;
}

void NBAChartDraw::SetDragLocation(std::shared_ptr<const MouseLoc> location) {
  std::lock_guard<std::mutex> lock(mutex_);
  dragLoc_ = std::move(location);
}

std::shared_ptr<const MouseLoc> NBAChartDraw::GetDragLocation() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return dragLoc_;
}

namespace {

// Under the caller's lock: the slot takes the location only while it still holds the one read.
bool ReplaceIfRead(std::shared_ptr<const MouseLoc>& slot, const std::shared_ptr<const MouseLoc>& read,
                   std::shared_ptr<const MouseLoc> location) {
  // Identity decides, not contents. If one thread reads A and computes a replacement while another
  // stores B, the slot no longer equals A, so the replacement is dropped and B survives. The
  // caller's reference keeps A alive, so its address cannot be reused by a newer location.
  if (slot != read) return false;
  slot = std::move(location);
  return true;
}

}  // namespace

bool NBAChartDraw::ReplaceMouseLocation(const std::shared_ptr<const MouseLoc>& read,
                                        std::shared_ptr<const MouseLoc> location) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!ReplaceIfRead(mouseLoc_, read, location ? std::move(location) : std::make_shared<const MouseLoc>()))
      return false;
  }
  // Reached only when the slot was replaced; a lost race returns earlier and fires no callback.
  if (onMouseLocation) onMouseLocation();
  return true;
}

bool NBAChartDraw::ReplacePressLocation(const std::shared_ptr<const MouseLoc>& read,
                                        std::shared_ptr<const MouseLoc> location) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A null location clears the slot, again only if it still holds the one that was read.
  return ReplaceIfRead(pressLoc_, read, std::move(location));
}

bool NBAChartDraw::ReplaceDragLocation(const std::shared_ptr<const MouseLoc>& read,
                                       std::shared_ptr<const MouseLoc> location) {
  std::lock_guard<std::mutex> lock(mutex_);
  return ReplaceIfRead(dragLoc_, read, std::move(location));
}

void NBAChartDraw::SetMouseLayer(std::shared_ptr<ChartMouseTools> layer) {
  std::lock_guard<std::mutex> lock(mutex_);
  mouseLayer_ = std::move(layer);
}

// The caller gets shared ownership, so the layer outlives the call even if the slot is replaced
// meanwhile.
std::shared_ptr<ChartMouseTools> NBAChartDraw::GetMouseLayer() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return mouseLayer_;
}

void NBAChartDraw::SetCrossHairs(OffDrawParamCrossHairs geometry) {
  std::lock_guard<std::mutex> lock(mutex_);
  crossHairs_ = std::move(geometry);
}

// Returned by value, so layout and parameters in the copy belong to the same SetCrossHairs call.
OffDrawParamCrossHairs NBAChartDraw::GetCrossHairs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return crossHairs_;
}

void NBAChartDraw::SetTrendlineParam(ToolPtr param) {
  std::lock_guard<std::mutex> lock(mutex_);
  trendlineParam_ = std::move(param);
}

NBAChartDraw::ToolPtr NBAChartDraw::GetTrendlineParam() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return trendlineParam_;
}

void NBAChartDraw::SetTrendlinePreview(ToolPtr preview) {
  std::lock_guard<std::mutex> lock(mutex_);
  trendlinePreview_ = std::move(preview);
}

NBAChartDraw::ToolPtr NBAChartDraw::GetTrendlinePreview() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return trendlinePreview_;
}

void NBAChartDraw::SetFibParam(FibPtr param) {
  std::lock_guard<std::mutex> lock(mutex_);
  fibParam_ = std::move(param);
}

NBAChartDraw::FibPtr NBAChartDraw::GetFibParam() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return fibParam_;
}

void NBAChartDraw::SetChannelParam(ChannelPtr param) {
  std::lock_guard<std::mutex> lock(mutex_);
  channelParam_ = std::move(param);
}

NBAChartDraw::ChannelPtr NBAChartDraw::GetChannelParam() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return channelParam_;
}

void NBAChartDraw::SetZoomParams(std::shared_ptr<const ToolList> params) {
  std::lock_guard<std::mutex> lock(mutex_);
  zoomParams_ = std::move(params);
}

std::shared_ptr<const NBAChartDraw::ToolList> NBAChartDraw::GetZoomParams() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return zoomParams_;
}

void NBAChartDraw::SetZoomPreview(std::shared_ptr<const ToolList> preview) {
  std::lock_guard<std::mutex> lock(mutex_);
  zoomPreview_ = std::move(preview);
}

std::shared_ptr<const NBAChartDraw::ToolList> NBAChartDraw::GetZoomPreview() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return zoomPreview_;
}

// Drops both previews under one lock, so no reader finds one cleared and the other still set. The
// tool and zoom parameters stay.
void NBAChartDraw::ResetPreviews() {
  std::lock_guard<std::mutex> lock(mutex_);
  trendlinePreview_.reset();
  zoomPreview_.reset();
}

NBAChartDraw::StudyList NBAChartDraw::GetHoveredTools() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return hoveredTools_ ? hoveredTools_ : kEmptyList;
}

NBAChartDraw::StudyList NBAChartDraw::GetSelectedTools() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return selectedTools_ ? selectedTools_ : kEmptyList;
}

NBAChartDraw::StudyList NBAChartDraw::GetDragTools() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return dragTools_ ? dragTools_ : kEmptyList;
}

// Changes the selection alone; the drag list follows on the next SelectAndDrag pass, which starts
// it from the selected list.
void NBAChartDraw::SetSelectedTools(StudyList list) {
  std::lock_guard<std::mutex> lock(mutex_);
  selectedTools_ = list ? std::move(list) : kEmptyList;
}

int32_t NBAChartDraw::PickTolerance() {
  // Computed on the first call and kept from then on; the lower bound of one pixel keeps the pick
  // box from having no width.
  static const int32_t t = std::max(1, PointsToPixels(8));
  return t;
}

// The sequence matters: NearestOrderLine gives a tie to the later entry, so the vector must be in
// drawing order.
void NBAChartDraw::SetShownOrders(std::vector<ChartOrder> orders) {
  std::lock_guard<std::mutex> lock(mutex_);
  shownOrders_ = std::move(orders);
}

std::vector<ChartOrder> NBAChartDraw::GetShownOrders() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return shownOrders_;
}

void NBAChartDraw::SetSelectedOrders(std::set<int32_t> orderNumbers) {
  std::lock_guard<std::mutex> lock(mutex_);
  selectedOrders_ = std::move(orderNumbers);
}

std::set<int32_t> NBAChartDraw::GetSelectedOrders() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return selectedOrders_;
}

std::set<int32_t> NBAChartDraw::GetHoveredOrders() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return hoveredOrders_;
}

std::set<int32_t> NBAChartDraw::GetDragOrders() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return dragOrders_;
}

// The union is built under one lock so that both sets come from the same moment. Selected {3, 5}
// and dragged {5, 8} give {3, 5, 8}.
std::set<int32_t> NBAChartDraw::GetMarkedOrders() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::set<int32_t> marked = selectedOrders_;
  marked.insert(dragOrders_.begin(), dragOrders_.end());
  return marked;
}

// The working order whose line is nearest the pointer's price within the pick box (pane 1),
// or 0. Mend: every line inside the tolerance used to be taken, so one drag moved orders the
// trader never pointed at behind look-alike confirmations; now one drag moves the one order
// pointed at (on equal distance the later one, drawn on top).
int32_t NearestOrderLine(const std::vector<ChartOrder>& shown, const OffDrawParamPaneRange& price, RECT box,
                         int32_t pointerY) {
  // The top edge belongs to the pane and the bottom edge does not.
  if (pointerY < price.rect.top || pointerY >= price.rect.bottom) return 0;
  const double hi = price.YToValue(box.top), lo = price.YToValue(box.bottom), at = price.YToValue(pointerY);
  int32_t nearest = 0;
  double best = 0;
  for (const ChartOrder& o : shown) {
    // Orders with no active shares are skipped. The bounds are sorted here because the box edges
    // are converted to prices separately and either may be the larger.
    if (o.activeShares == 0 || o.price < std::min(lo, hi) || o.price > std::max(lo, hi)) continue;
    const double d = std::abs(o.price - at);
    // The <= lets a later line win a tie: with the pointer at 100, lines at 99.5 and 100.5 are
    // both 0.5 away and the second is returned. The test for 0 accepts the first candidate, so the
    // starting value of best is never compared.
    if (nearest == 0 || d <= best) {
      nearest = o.orderNumber;
      best = d;
    }
  }
  return nearest;
}

namespace {

// The orders a selection box takes (pane 1): each shown order whose price lies in the box
// and that is working, or that lived during some of the box's time.
std::set<int32_t> OrdersInBox(const std::vector<ChartOrder>& shown, const OffDrawParamPaneRange& price,
                              int32_t periodCode, RECT box) {
  std::set<int32_t> out;
  // A pane without a series yields nothing, not even working orders.
  if (!price.series) return out;
  const double a = price.YToValue(box.top), b = price.YToValue(box.bottom);
  const double lo = std::min(a, b), hi = std::max(a, b);
  const ChartXMapping mapping(price, periodCode);
  const int64_t t1 = mapping.TimeOfBarPos(mapping.BarPosOfX(box.left));
  const int64_t t2 = mapping.TimeOfBarPos(mapping.BarPosOfX(box.right));
  for (const ChartOrder& o : shown) {
    if (o.price < lo || o.price > hi) continue;
    // An end time before the creation time means the order has not ended, so its life runs on
    // without limit.
    const int64_t ended = o.ended < o.created ? std::numeric_limits<int64_t>::max() : o.ended;
    // Two spans overlap when the later start is not after the earlier end. An order living from 10
    // to 20 meets a box from 15 to 30, since 15 <= 20, but not one from 25 to 30, since 25 > 20.
    // Active shares skip the time test, so a working order needs only its price in the box.
    if (o.activeShares > 0 || std::max(o.created, std::min(t1, t2)) <= std::min(ended, std::max(t1, t2)))
      out.insert(o.orderNumber);
  }
  return out;
}

bool Meets(const std::set<int32_t>& a, const std::set<int32_t>& b) {
  return std::any_of(a.begin(), a.end(), [&](int32_t n) { return b.count(n) != 0; });
}

}  // namespace

void NBAChartDraw::SetShownPosition(PositionSnapshot position) {
  std::lock_guard<std::mutex> lock(mutex_);
  shownPosition_ = std::move(position);
}

PositionSnapshot NBAChartDraw::GetShownPosition() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return shownPosition_;
}

void NBAChartDraw::SetOrderPicks(OrderPicks picks) {
  std::lock_guard<std::mutex> lock(mutex_);
  orderPicks_ = std::move(picks);
}

OrderPicks NBAChartDraw::GetOrderPicks() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return orderPicks_;
}

// Clears this one member in place; reading the picks, editing them and setting them back could
// overwrite picks stored in between.
void NBAChartDraw::ClearLabelledFills() {
  std::lock_guard<std::mutex> lock(mutex_);
  orderPicks_.labelledFills.clear();
}

// One pass of the selection: m is the current location, p and d the press and drag locations,
// which may be null. Returns true when a stored list changed.
bool NBAChartDraw::SelectAndDrag(std::shared_ptr<const MouseLoc> m, std::shared_ptr<const MouseLoc> p,
                                 std::shared_ptr<const MouseLoc> d) {
  const OffDrawParamCrossHairs cross = GetCrossHairs();
  // Leaves before lastSelectFlags_ is updated, so a gesture's start or end that arrives without a
  // layout is still noticed by the next complete pass.
  if (!cross.layout || !cross.param || !m) return false;
  const ChartLayout& layout = *cross.layout;
  const int32_t t = PickTolerance();
  const int32_t maxX = layout.panes.empty() ? 0 : layout.panes.front().rect.right;
  const int32_t maxY = layout.timeAxis.rect.top;
  // Clips a box to the area left of the first pane's right edge and above the time axis. The inner
  // max keeps the upper bound from falling below 0, which std::clamp does not allow.
  auto limit = [&](RECT r) {
    r.left = std::clamp<int32_t>(r.left, 0, std::max(0, maxX));
    r.right = std::clamp<int32_t>(r.right, 0, std::max(0, maxX));
    r.top = std::clamp<int32_t>(r.top, 0, std::max(0, maxY));
    r.bottom = std::clamp<int32_t>(r.bottom, 0, std::max(0, maxY));
    return r;
  };
  const RECT pick = limit(RECT{m->x - t, m->y - t, m->x + t, m->y + t});
  // When the pointer is farther outside than the tolerance, both sides clip to the same edge. With
  // maxX 800, t 10 and x 815, the box 805..825 becomes 800..800, and nothing is hovered.
  const bool collapsed = pick.left == pick.right || pick.top == pick.bottom;
  const uint32_t f = m->flags;
  bool hasBox = true;
  bool pointMode = true;
  RECT box = pick;
  // While objects are dragged there is no box, so no tools or studies are hit-tested.
  if (f & MouseLoc::kDragging) {
    hasBox = false;
    pointMode = false;
  } else if (p && d) {
    box = limit(RECT{std::min(p->x, d->x) - t, std::min(p->y, d->y) - t, std::max(p->x, d->x) + t,
                     std::max(p->y, d->y) + t});
    // A drag that moved along one axis only, such as from (100, 50) to (140, 50), spans no area
    // and is treated like a point, so it collects nothing into the drag lists.
    pointMode = p->x == d->x || p->y == d->y;
  }

  StudyList selected, hovered, dragged;
  std::set<int32_t> selectedOrders, hoveredOrders, draggedOrders;
  std::vector<ChartOrder> shown;
  uint32_t f0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    selected = selectedTools_ ? selectedTools_ : kEmptyList;
    hovered = hoveredTools_ ? hoveredTools_ : kEmptyList;
    dragged = dragTools_ ? dragTools_ : kEmptyList;
    selectedOrders = selectedOrders_;
    hoveredOrders = hoveredOrders_;
    draggedOrders = dragOrders_;
    shown = shownOrders_;
    // The previous flags are read and replaced in the same locked step as the lists, and the
    // transitions below come from comparing f0 with f.
    f0 = lastSelectFlags_;
    lastSelectFlags_ = f;
  }
  // A box-select drag starts afresh and ends choosing what it touched.
  bool boxChose = false;
  if ((f & MouseLoc::kDragBox) && !(f0 & MouseLoc::kDragBox)) {
    selected = kEmptyList;
    selectedOrders.clear();
    boxChose = true;
  }
  // The box has ended: the drag lists still hold what the previous pass collected, and they become
  // the selection.
  if ((f0 & MouseLoc::kDragBox) && !(f & MouseLoc::kDragBox)) {
    selected = dragged;
    selectedOrders = draggedOrders;
    boxChose = true;
  }
  // The orders a click or a grab chooses are chosen on the window thread as the button goes
  // down, moves and comes up (MouseInputLayer); the tools follow them here.
  if (f0 & MouseLoc::kGrabPending) {
    // The button came up with no drag in between, so this was a click, and the tools hovered in
    // the previous pass become the selection. An empty hover list therefore deselects the tools.
    if (!(f & (MouseLoc::kGrabPending | MouseLoc::kDragging))) {
      selected = hovered;
    } else if (f & MouseLoc::kDragging) {
      // A grab of something chosen moves all that is chosen, tools and orders alike; a grab
      // of anything else moves only what is under the pointer.
      bool anySelected = Meets(hoveredOrders, selectedOrders);
      for (const PlotParam::Ptr& h : *hovered) anySelected |= h && ListHolds(selected.get(), *h);
      selected = anySelected ? dragged : hovered;
    }
  }
  // Published lists are shared and const, so the drag list is a copy to which box hits can be
  // added.
  auto newDrag = std::make_shared<PlotParam::List>(*selected);
  auto newHovered = std::make_shared<PlotParam::List>();
  // The orders a drag moves: those chosen that are still drawn.
  std::set<int32_t> newDragOrders, newHoveredOrders;
  for (const ChartOrder& o : shown)
    if (selectedOrders.count(o.orderNumber)) newDragOrders.insert(o.orderNumber);
  // An object move keeps its lists; a box or a hover collects what the box meets.
  const bool moving = (f & MouseLoc::kDragging) && !(f & MouseLoc::kGrabPending);
  // Drags of the summary box or an axis skip both hit-test sections, so the hover lists come out
  // empty.
  const bool axisOrBox = f & (MouseLoc::kDragSummaryBox | MouseLoc::kDragPriceAxis | MouseLoc::kDragTimeAxis);
  bool ordersNoted = false;
  if (!axisOrBox && (hasBox || !selectedOrders.empty()) && !moving) {
    if (const OffDrawParamPaneRange* price = layout.Pane(1)) {
      if (!pointMode && (f & MouseLoc::kDragBox))
        for (int32_t n : OrdersInBox(shown, *price, cross.param->params.period, box)) newDragOrders.insert(n);
      // The hover test uses the small box around the pointer, not the drag box, and is off while a
      // real selection box is open.
      if (!collapsed && (pointMode || !(f & MouseLoc::kDragBox)))
        if (const int32_t n = NearestOrderLine(shown, *price, pick, m->y)) newHoveredOrders.insert(n);
    }
    // Any chosen order that is still drawn sets this too, so tools and studies are not even
    // hovered while such an order is selected.
    ordersNoted = !newDragOrders.empty();
  }
  // Tools are not taken with the orders a selection holds or a box touches.
  if (!axisOrBox && hasBox && !moving && !ordersNoted) {
    const std::string symbol = cross.param->symbol;
    const int32_t period = cross.param->params.period;
    for (const PlotParam::Ptr& study : cross.param->studies) {
      if (!study || !IsDrawingTool(*study)) continue;
      const std::string own = ToolSymbol(*study);
      // A tool that names no symbol is tested on every chart; one that names a symbol is tested
      // only on that symbol's chart.
      if (!own.empty() && own != symbol) continue;
      if (!ToolHit(*study, layout, period, box)) continue;
      if (!collapsed && (pointMode || !(f & MouseLoc::kDragBox))) newHovered->push_back(study);
      // Tools already selected were copied into the list above, so this check prevents duplicates.
      if (!pointMode && (f & MouseLoc::kDragBox) && !ListHolds(selected.get(), *study)) newDrag->push_back(study);
    }
    // The studies by their drawn lines.
    for (size_t i = 0; i < plotables.size() && i < plotableParams.size(); ++i) {
      const PlotParam::Ptr& study = plotableParams[i];
      // A null plotable gives a null pane, and the next test checks the pane before it
      // dereferences the plotable.
      const OffDrawParamPaneRange* pane = plotables[i] ? layout.Pane(plotables[i]->PaneKind()) : nullptr;
      if (!study || !pane || !StudyHit(*plotables[i], *pane, box)) continue;
      if (!collapsed && (pointMode || !(f & MouseLoc::kDragBox))) newHovered->push_back(study);
      if (!pointMode && (f & MouseLoc::kDragBox) && !ListHolds(selected.get(), *study)) newDrag->push_back(study);
    }
  }
  bool changed;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Compared again under the lock against what is stored now. A list that was never set counts
    // as changed, so the first complete pass reports a change even if nothing was hit.
    changed = !hoveredTools_ || !dragTools_ || !SameMembers(hoveredTools_.get(), newHovered.get()) ||
              !SameMembers(dragTools_.get(), newDrag.get()) || !SameMembers(selectedTools_.get(), selected.get()) ||
              hoveredOrders_ != newHoveredOrders || dragOrders_ != newDragOrders ||
              (boxChose && selectedOrders_ != selectedOrders);
    selectedTools_ = selected;
    hoveredTools_ = newHovered;
    dragTools_ = newDrag;
    // Written back only when a box started or ended. Otherwise the window thread owns this choice,
    // and storing the copy taken at the start of the pass could undo a newer click.
    if (boxChose) selectedOrders_ = std::move(selectedOrders);
    hoveredOrders_ = std::move(newHoveredOrders);
    dragOrders_ = std::move(newDragOrders);
  }
  // Called without the lock, so the handler may use the getters, which already return the new
  // lists.
  if (changed && onSelectionChanged) onSelectionChanged();
  return changed;
}

}  // namespace nbui::chart
