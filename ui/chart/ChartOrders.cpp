/*
 * Turns live orders, their fills and a position into what the price pane shows of them, and sends
 * chart cancels and drag-moves back to the orders. Orders are copied into plain ChartOrder
 * snapshots, ShownOrders filters these against the visible time span, and the legend, axis tags
 * and OrdersPlotLayer work from the filtered copies together with sets of order numbers.
 * ShownOrders has to run before drawing, because it gives unfinished orders an end time and sets
 * the flags that decide which labels appear. During a drag the layer only paints a shifted copy;
 * an order changes when ChartTradingModify posts a job that confirms and replaces it.
 */
#include "ui/chart/ChartOrders.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/accounts/Position.h"
#include "Business/alerts/MessageLog.h"
#include "Business/orders/Execution.h"
#include "Business/orders/Order.h"
#include "Business/orders/SymData.h"
#include "commands/CommandCancel.h"
#include "commands/CommandManager.h"
#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "platform/core/Clock.h"
#include "runtime/DpiPoints.h"
#include "runtime/PriceGrid.h"
#include "runtime/PriceTolerance.h"
#include "runtime/TextHelpers.h"
#include "ui/chart/ChartLayout.h"
#include "ui/chart/ChartTools.h"
#include "ui/chart/studies/StudyTexts.h"
#include "ui/draw/BitsView.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/ClickText.h"
#include "ui/pictures/TriArrowPic.h"
#include "ui/draw/layer_base.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbaccounts::HasBracketTag;
using nbaccounts::OrderConfirmer;
using nborders::Execution;
using nborders::GetMarketAlias;
using nborders::IsBuySide;
using nborders::Order;
using nborders::cancel_type;
using nborders::chart_inc;

using nbconfig::ConfigHandle;
using nbconfig::QVConfig;
using plat::RECT;
using plat::SIZE;
using nbui::draw::BitsView;
using nbui::draw::ExecutionMarkerImageSide;
using nbui::draw::InterpolateColor;
using nbui::draw::IntersectRect;
using nbui::draw::IsRectEmpty;
using nbui::draw::NormalizeRect;
using nbui::draw::ToPremultipliedARGB;
using nbcommands::CommandCancel;
using nbcommands::CommandManager;
using nbcommands::MakeForOrder;
using nbbusiness::Application;
namespace nbui::chart {

using nbrt::kRoundDown;
using nbrt::kRoundNearest;
using nbrt::RoundToFraction;

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::GetScreenDpi;
using nbrt::kPriceTolerance;


using nbcharts::NextBarStart;

namespace {

// Added to the current time as the end of an order that has none, so the span test and the line
// drawing need no separate case for it.
constexpr int64_t kNotEndedReach = 26'784'000'000'000;  // 31 days of 100-ns ticks

// Prints with maxDecimals places and then strips zeros from the right, stopping once two decimals
// remain. With four places 12.5 becomes "12.5000" and then "12.50", while 12.3456 keeps all its
// digits.
std::string DecimalsText(double v, int maxDecimals) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", maxDecimals, v);
  std::string s = buf;
  // Two decimals at least, trailing zeros beyond them dropped.
  const size_t dot = s.find('.');
  // With no decimals asked for there is no dot, and stripping would eat zeros of the whole number,
  // turning 100 into 1.
  if (dot != std::string::npos)
    while (s.size() > dot + 3 && s.back() == '0') s.pop_back();
  return s;
}

// The bars' x of a time in the price pane: its bar's centre, the pane's left before the first.
double XOfTime(const OffDrawParamPaneRange& price, int32_t periodCode, int64_t time) {
  const ChartXMapping mapping(price, periodCode);
  return std::max<double>(price.rect.left, mapping.XOfTime(time));
}

// A horizontal line of a stroke (0 solid, 1 dotted, 2 dashed) `width` pixels thick around
// row y, from x0 to x1, blended: dots every g pixels from the start, whole dashes of g
// with gaps of g.
// Whole pixel rows for a stroke width, at least one.
int32_t PixelRows(double width) { return std::max(1, static_cast<int32_t>(std::lround(width))); }

// The rows of a line and of its selected form: a selected line is always drawn wider.
std::array<int32_t, 2> LineRows(double width, double selectedWidth) {
  // Two widths can round to the same row count, which would hide the selection. Widths 1.6 and 2.4
  // both give 2 rows, so the selected form is raised to 3.
  const int32_t rows = PixelRows(width);
  return {rows, selectedWidth > width ? std::max(rows + 1, PixelRows(selectedWidth)) : PixelRows(selectedWidth)};
}

// A line `rows` pixels thick centred on y, whatever y's fraction (rounding each edge on its
// own would draw the same width one or two rows thick by where it falls).
void HorizontalLine(const BitsView& view, RECT clip, double x0, double x1, double y, double width, int32_t rows,
                    int32_t stroke, double g, GraphicsUnits::argb_color colour) {
  // Only the top edge is rounded and the bottom follows from it, so the thickness is the same at
  // any y. For y 10.2 and 3 rows the top is 9 (8.7 rounded) and the bottom 12.
  const int32_t top = static_cast<int32_t>(std::lround(y - rows / 2.0));
  const int32_t bottom = top + std::max(1, rows);
  // Paints one piece of the line from a to b. It is at least one pixel wide, so thin dots do not
  // round away to nothing, and it is cut to the clip before blending.
  auto band = [&](double a, double b) {
    const RECT r = IntersectRect(RECT{static_cast<int32_t>(std::lround(a)), top,
                                      std::max(static_cast<int32_t>(std::lround(a)) + 1, static_cast<int32_t>(std::lround(b))),
                                      bottom},
                                 clip);
    if (!IsRectEmpty(r)) view.BlendRect(r, colour);
  };
  const double length = x1 - x0;
  if (stroke == 1) {
    // A step near zero would keep k * g below the length forever, so it is refused before the
    // loop. Dots are centred on their step: for a length of 12 and g of 5 they sit at 0, 5 and 10,
    // the first reaching half a width left of x0.
    if (!(length > 1e-8) || !(g > 1e-8)) return;
    for (double k = 0; k * g < length; ++k) band(x0 + k * g - width / 2, x0 + k * g + width / 2);
  } else if (stroke == 2) {
    // Only dashes that end before x1 are drawn. With a length of 22 and g of 5 they cover 0 to 5
    // and 10 to 15; the next would end at 25, so the rest stays empty. A line no longer than one
    // dash draws nothing.
    if (!(length > g && g > 1e-8)) return;
    for (double k = 0; (2 * k + 1) * g < length; ++k) band(x0 + 2 * k * g, x0 + (2 * k + 1) * g);
  } else if (length > 0) {
    band(x0, x1);
  }
}

// Any executed shares select the "part" colour, so a completely filled order has it too.
uint32_t OrderColour(const ChartOrder& o, const OrdersPlotParam::Spec& spec) {
  return o.buy ? (o.executedShares != 0 ? spec.partBuyColour : spec.buyColour)
               : (o.executedShares != 0 ? spec.partSellColour : spec.sellColour);
}

// A flat position has no price and gives 0, so callers test the share count as well before
// comparing this with a price range.
double PositionPrice(const PositionSnapshot& p) { return p.shares != 0 ? p.price : 0; }

namespace {
// Cost per share without sign: a short position of -100 shares with a cost amount of -1500 gives
// 15. The zero test also avoids dividing by zero.
double CostBasis(const PositionSnapshot& p) { return p.shares != 0 ? std::abs(p.costAmount / p.shares) : 0; }
}  // namespace

}  // namespace

// Orders with legs and hidden legs are left out even when the symbol matches, and an empty chart
// symbol matches no order.
bool ChartOrder::OnChartOf(const Order& order, const std::string& symbol) {
  return !symbol.empty() && order.symbol == symbol && order.legs.empty() && !order.isHiddenLeg;
}

// Copies the fields drawing needs, so later changes to the order do not alter the snapshot, while
// the shared pointer kept in it still leads back to the live order. A null order gives a default
// ChartOrder.
ChartOrder ChartOrder::FromOrder(const std::shared_ptr<Order>& order) {
  ChartOrder o;
  if (!order) return o;
  o.order = order;
  o.typeText = order->orderType;
  o.orderNumber = order->orderId;
  o.created = order->enterTime;
  o.ended = order->canceledTime;
  o.price = order->price;
  o.shares = order->shares;
  o.activeShares = order->activeShares;
  o.executedShares = order->executedShares;
  o.side = order->side;
  o.buy = IsBuySide(order->side);
  o.cancelled = order->cancelTime != 0;
  double amount = 0;
  for (const std::shared_ptr<Execution>& e : order->executions) {
    if (!e) continue;
    ChartExecution f;
    f.time = e->time;
    f.price = e->GetPrice();
    f.shares = e->shares;
    f.buy = IsBuySide(e->side);
    // Shares are taken without sign so that each fill adds to the sum whichever way its count is
    // signed.
    amount += f.price * std::abs(f.shares);
    o.executions.push_back(f);
  }
  // An order with no shares left working and no cancel time ended with its last fill. This takes
  // the last list entry, so it relies on the executions being in time order. A working order keeps
  // 0 here until ShownOrders replaces it.
  if (o.ended == 0 && o.activeShares == 0 && !o.executions.empty()) o.ended = o.executions.back().time;
  // The average is weighted by shares: 100 at 10 and 300 at 11 sum to 4300, and over 400 executed
  // shares that is 10.75. Without executed shares the order's own price stands in.
  o.averagePrice = o.executedShares != 0 ? std::abs(amount / o.executedShares) : o.price;
  return o;
}

// Works out the time span the pane covers. Without a series or any bars the view is returned
// before the empty flag is cleared, and IsShown then rejects every order.
OrdersView OrdersView::Of(const OffDrawParamPaneRange& price, int32_t periodCode, int64_t now) {
  OrdersView v;
  if (!price.series || price.count <= 0) return v;
  const int32_t elements = ElementCount(*price.series);
  // The pane's range may reach past the data, so both ends are clamped to real elements. With 100
  // elements, first 80 and count 40, the last index is 119 cut to 99; that is the newest bar, so
  // the limit is taken from the current time.
  const int32_t first = std::clamp(price.first, 0, elements - 1);
  const int32_t last = std::clamp(price.first + price.count - 1, 0, elements - 1);
  v.empty = false;
  v.firstTime = price.series->Element(static_cast<size_t>(first)).time;
  // Up to the bar after the last one in view when scrolled back, else after now's.
  v.endLimit = NextBarTime(last < elements - 1 ? price.series->Element(static_cast<size_t>(last)).time : now, periodCode);
  return v;
}

// Tests whether the order's life and the view overlap, then whether its state is switched on. The
// created and ended times must already be in order: an end still at 0 would fail the overlap test.
bool IsShown(const ChartOrder& o, const OrdersView& view, const OrdersPlotParam::Spec& spec) {
  if (view.empty) return false;
  // Two spans overlap when the later start is not after the earlier end. Spans that just touch
  // count as overlapping.
  if (std::max(o.created, view.firstTime) > std::min(o.ended, view.endLimit)) return false;
  // An order with fills qualifies here even if it is still working or was cancelled, so a partly
  // filled order stays visible with active and cancelled orders switched off.
  if (!o.executions.empty() && spec.showExecuted) return true;
  return (o.activeShares > 0 && spec.showActive) || (o.cancelled && spec.showCancelled);
}

// Works on copies and keeps the input order, which later decides the drawing order and the result
// of SelectionQueue.
std::vector<ChartOrder> ShownOrders(const std::vector<ChartOrder>& orders, const OrdersPlotParam::Spec& spec,
                                    const OrdersView& view, int64_t now, const OrderPicks& picks) {
  std::vector<ChartOrder> out;
  for (const ChartOrder& source : orders) {
    if (HasBracketTag(source.typeText, "TRX")) continue;
    ChartOrder o = source;
    // Catches the zero end of an order that is still open, and any other end earlier than the
    // creation time. It must come before IsShown, which compares the end with the view.
    if (o.ended < o.created) o.ended = now + kNotEndedReach;
    if (!IsShown(o, view, spec)) continue;
    o.picked = picks.orders.count(o.orderNumber) != 0;
    // A label is keyed by order number and fill time, so fills of one order with the same time are
    // labelled together.
    for (ChartExecution& f : o.executions) f.labelled = picks.labelledFills.count({o.orderNumber, f.time}) != 0;
    out.push_back(std::move(o));
  }
  return out;
}

// Handles a box given by two corners in either order. Every shown order priced inside is picked,
// but only those with active shares are returned, so finished orders get labels without being
// handed on as working ones.
std::vector<ChartOrder> PickByPrice(const std::vector<ChartOrder>& shown, const PositionSnapshot& position,
                                    double priceA, int64_t timeA, double priceB, int64_t timeB, OrderPicks& picks) {
  std::vector<ChartOrder> out;
  const double lo = std::min(priceA, priceB), hi = std::max(priceA, priceB);
  // Adding half the difference avoids overflowing the sum of two large tick counts, and it works
  // when timeB is before timeA.
  const int64_t middle = timeA + (timeB - timeA) / 2;
  // Only the picked orders start afresh. Labelled fills are added to those already in the set, so
  // labels from earlier boxes remain.
  picks.orders.clear();
  for (const ChartOrder& o : shown) {
    if (o.price < lo || o.price > hi) continue;
    if (o.activeShares != 0) out.push_back(o);
    picks.orders.insert(o.orderNumber);
    const ChartExecution* nearest = nullptr;
    int64_t best = 0;
    for (const ChartExecution& f : o.executions) {
      // Distances are compared in whole milliseconds, and the strict test below keeps the earlier
      // list entry when two fills are equally near.
      const int64_t d = std::abs((f.time - middle) / plat::kTicksPerMs);
      if (!nearest || d < best) {
        nearest = &f;
        best = d;
      }
    }
    if (nearest) picks.labelledFills.insert({o.orderNumber, nearest->time});
  }
  const double p = PositionPrice(position);
  picks.position = position.shares != 0 && lo <= p && p <= hi;
  return out;
}

// The initialiser is positional, so it depends on the order in which PositionSnapshot declares its
// fields. The cost is stored as basis times shares, and CostBasis divides it back. Without symbol
// data the security type keeps its default.
PositionSnapshot PositionSnapshotOf(const std::string& symbol, const nbaccounts::Position& position) {
  PositionSnapshot s{symbol, position.GetValue(), position.GetCostBasis() * position.shares, position.shares, true,
                     !position.activeOrders.empty()};
  s.price = position.GetPositionPrice();
  if (position.symData) s.securityType = position.symData->securityType;
  return s;
}

// The share test matters because a flat position's price reads as 0, which would otherwise fall
// inside a band that includes zero.
bool PositionInBand(const PositionSnapshot& position, double priceA, double priceB) {
  const double p = PositionPrice(position);
  return position.shares != 0 && std::min(priceA, priceB) <= p && p <= std::max(priceA, priceB);
}

// Lists the selected position first and then the orders in queue order. dragDelta is in price
// units, and an empty round function leaves values as they are.
std::vector<OrderLegendEntry> OrdersLegend(const std::vector<ChartOrder>& shown, const std::vector<int32_t>& queue,
                                           const PositionSnapshot& position, const OrdersPlotParam::Spec& spec,
                                           double dragDelta, const std::function<double(double, bool, const std::string&)>& round) {
  std::vector<OrderLegendEntry> out;
  if (position.selected && position.shares != 0) {
    // The cost basis to its own symbol's step: down for a long position, up for a short one.
    const double basis = CostBasis(position);
    const double value = round ? round(basis, position.shares > 0, position.securityType) : basis;
    out.push_back({value, chartstudies::FormatPrice(value), 0x808080});
  }
  // The queue sets the order of the entries, and the inner loop finds the matching snapshot. A
  // number that is no longer shown adds nothing.
  for (int32_t number : queue)
    for (const ChartOrder& o : shown) {
      if (o.orderNumber != number) continue;
      // A working order shows where a drag would move it: down to the step for a buy, up for a sell.
      const double moved = o.price + (o.activeShares != 0 ? dragDelta : 0);
      const double value = round ? round(moved, o.buy, o.order && o.order->symData ? o.order->symData->securityType : std::string()) : moved;
      // The list of fills counts here as well as the executed share count, so either one selects
      // the partial colour.
      const bool part = !o.executions.empty() || o.executedShares != 0;
      const uint32_t colour = o.buy ? (part ? spec.partBuyColour : spec.buyColour)
                                    : (part ? spec.partSellColour : spec.sellColour);
      out.push_back({value, chartstudies::FormatPrice(value), colour});
      break;
    }
  return out;
}

// Picked orders go to the back in shown order, the others to the front, which reverses them. With
// 1, 2, 3 and 4 all selected and 2 and 4 picked, the result is 3, 1, 2, 4.
std::vector<int32_t> SelectionQueue(const std::vector<ChartOrder>& shown, const std::set<int32_t>& selected,
                                    const std::set<int32_t>& picked) {
  std::deque<int32_t> queue;
  for (const ChartOrder& o : shown) {
    if (!selected.count(o.orderNumber)) continue;
    if (picked.count(o.orderNumber))
      queue.push_back(o.orderNumber);
    else
      queue.push_front(o.orderNumber);
  }
  return {queue.begin(), queue.end()};
}

std::vector<AxisTag> OrdersAxisTags(const std::vector<ChartOrder>& shown, const std::vector<int32_t>& queue,
                                    const PositionSnapshot& position, const OrdersPlotParam::Spec& spec,
                                    const NBAChartDraw& host) {
  // The symbol's step: an option's fine grid, else cents from a dollar up.
  auto round = [](double price, bool down, const std::string& kind) {
    // Prices around or below zero are passed through without looking up a grid. Otherwise, at 100
    // ticks per dollar, 12.347 becomes 12.34 when rounding down and 12.35 when rounding up.
    if (price < kPriceTolerance) return price;
    return RoundToFraction(price, PriceGrid::TicksPerDollar(kind, price), down ? kRoundDown : nbrt::kRoundUp);
  };
  std::vector<AxisTag> out;
  for (const OrderLegendEntry& e : OrdersLegend(shown, queue, position, spec, ToolDrag::Of(host).Value(1), round))
    out.push_back(AxisTag{e.value, e.text, e.colour});
  return out;
}

int64_t NextBarTime(int64_t time, int32_t periodCode) { return NextBarStart(time, periodCode); }

std::string OverlayPriceText(double price) { return DecimalsText(price, 4); }

// Executed over total shares, then the average price once there are fills: "100 / 300 12.50", or
// just "0 / 300" before the first one.
std::string OrderLineLabel(const ChartOrder& o) {
  std::string text = std::to_string(o.executedShares) + " / " + std::to_string(o.shares);
  if (!o.executions.empty()) text += " " + OverlayPriceText(o.averagePrice);
  return text;
}

// The share count keeps its sign, so a short position reads like "-200 15.25".
std::string PositionLabel(const PositionSnapshot& p) {
  return std::to_string(p.shares) + " " + OverlayPriceText(PositionPrice(p));
}

// Takes its own copies of the orders, selection and position, so a change to any of these needs a
// new layer. The host is only borrowed: DragDelta reads it at each draw, so it must outlive the
// layer, and null means there is no drag to show.
OrdersPlotLayer::OrdersPlotLayer(std::shared_ptr<const ChartLayout> layout, OrdersPlotParam::Spec spec,
                                 std::vector<ChartOrder> shown, std::set<int32_t> selected, PositionSnapshot position,
                                 int32_t periodCode, ChartColours colours, const NBAChartDraw* host)
    : layout_(std::move(layout)),
      spec_(spec),
      shown_(std::move(shown)),
      selected_(std::move(selected)),
      position_(std::move(position)),
      periodCode_(periodCode),
      colours_(colours),
      host_(host) {
  // Line widths scale with the screen, and the selected form is one unit wider. At 96 dpi a line
  // width of 2 gives 1.75 pixels and 2.625 when selected, which LineRows turns into 2 and 3 rows.
  const double dpi = GetScreenDpi();
  orderWidth_ = dpi * spec_.orderLineWidth * 0.875 / 96;
  orderSelectedWidth_ = dpi * (spec_.orderLineWidth + 1) * 0.875 / 96;
  positionWidth_ = dpi * spec_.positionLineWidth * 0.875 / 96;
  positionSelectedWidth_ = dpi * (spec_.positionLineWidth + 1) * 0.875 / 96;
  orderRows_ = LineRows(orderWidth_, orderSelectedWidth_);
  positionRows_ = LineRows(positionWidth_, positionSelectedWidth_);
  if (layout_)
    if (const OffDrawParamPaneRange* price = layout_->Pane(1)) Place(price->rect);
}

// Vertical offset of the drag in pixels, positive downwards, to be added to a line's y. This
// differs from the price amount OrdersAxisTags passes to the legend. Zero means nothing is being
// moved.
double OrdersPlotLayer::DragDelta() const {
  if (!host_) return 0;
  const std::shared_ptr<const MouseLoc> mouse = host_->GetMouseLocation();
  const std::shared_ptr<const MouseLoc> press = host_->GetPressLocation(), drag = host_->GetDragLocation();
  // Any grab that moves (orders, or tools with chosen orders): a box drag never is one.
  if (!mouse || !press || !drag || !(mouse->flags & MouseLoc::kDragging)) return 0;
  return drag->y - press->y;
}

// Draws one order's line with its markers. shift is a pixel offset, 0 for the order's real place
// and the drag offset for its moving copy.
void OrdersPlotLayer::DrawLine(const BitsView& view, RECT clip, const OffDrawParamPaneRange& price, const ChartOrder& o,
                               double shift) const {
  const bool selected = selected_.count(o.orderNumber) != 0;
  const double w = LineWidth(selected);
  const GraphicsUnits::argb_color colour = ToPremultipliedARGB(OrderColour(o, spec_), selected ? 255 : 240);
  const double y = price.ValueToYExact(o.price) + shift;
  const double xStart = XOfTime(price, periodCode_, o.created);
  const double xEnd = std::min<double>(XOfTime(price, periodCode_, o.ended), price.rect.right);
  // A working order's line starts at the pane's left edge whatever its entry time; a finished one
  // covers only its life.
  const double from = o.activeShares != 0 ? price.rect.left : xStart;
  // The step is based on the unselected width, so dots and dashes keep their places when the line
  // is selected.
  const double g = 5 * orderWidth_ * GetScreenDpi() / 96;
  HorizontalLine(view, clip, from, xEnd, y, w, orderRows_[selected ? 1 : 0], spec_.orderStroke, g, colour);
  std::vector<nbui::draw::layer_base> layers;
  // The entry point of a working order, and each fill on the line pointing at its time.
  const double plotRight = price.rect.left + price.plotWidth;
  // XOfTime clamps early times to the left edge, so the strict comparison leaves out the marker of
  // an order entered before the visible bars.
  if (o.activeShares != 0 && xStart > price.rect.left && xStart < plotRight)
    nbui::pictures::AddTriangle(layers, 1, 3, 2 * w, 4 * w, 1.0, colour, xStart - 2 * w, y - 2 * w);
  const ChartXMapping mapping(price, periodCode_);
  for (const ChartExecution& f : o.executions) {
    // XOfTime limits positions only on the left, so fills past the last visible bar have to be
    // skipped here.
    if (mapping.BarPosOfTime(f.time) >= price.count) continue;
    const double xf = XOfTime(price, periodCode_, f.time);
    nbui::pictures::AddTriangle(layers, 3, 1, 2 * w, 4 * w, 1.0, colour, xf, y - 2 * w);
  }
  if (layers.empty()) return;
  nbui::draw::DrawLayers(layers, view, clip, true, true);
}

void OrdersPlotLayer::DrawLabels(nbui::draw::Canvas& canvas, const OffDrawParamPaneRange& price,
                                 const ChartOrder& o, double shift) const {
  const bool selected = selected_.count(o.orderNumber) != 0;
  const double w = LineWidth(selected);
  const int32_t yl = static_cast<int32_t>(std::lround(price.ValueToYExact(o.price) + shift - w / 2));
  // yl is the top edge of the line. Labels are dropped when the line is not wholly inside the
  // pane, so none is left beside a line that is out of view.
  if (yl <= price.rect.top || yl + static_cast<int32_t>(std::ceil(w)) >= price.rect.bottom) return;
  const nbui::draw::TextFont& font = layout_->labelFont;
  const nbui::draw::TextMetrics metrics = canvas.Measurer().GetTextMetrics(&font);
  const int32_t h = std::max(1, metrics.tmHeight), a = std::max(1, metrics.tmAveCharWidth);
  if (selected || o.picked) {
    const std::string text = OrderLineLabel(o);
    const SIZE size = canvas.Measurer().GetTextExtent(std::string_view(text), &font);
    // A working order's text sits one character in from the left edge. A finished order's text
    // ends where its line begins: with a start at 200 and text 60 wide it is placed at 140.
    int32_t x = price.rect.left + a;
    if (o.activeShares == 0)
      x = static_cast<int32_t>(std::lround(std::min(XOfTime(price, periodCode_, o.created),
                                                    XOfTime(price, periodCode_, o.ended)))) -
          size.cx;
    canvas.TextOut(x, yl - h, text, &font, colours_.text);
  }
  // The labelled fills in a box of their own above the line.
  const ChartXMapping mapping(price, periodCode_);
  for (const ChartExecution& f : o.executions) {
    if (!f.labelled || mapping.BarPosOfTime(f.time) >= price.count) continue;
    const std::string text = std::to_string(f.shares) + " " + OverlayPriceText(f.price);
    const SIZE size = canvas.Measurer().GetTextExtent(std::string_view(text), &font);
    const int32_t xf = static_cast<int32_t>(std::lround(XOfTime(price, periodCode_, f.time)));
    // The sizes follow the font height. At a height of 20 the box runs from 24 to 2 pixels above
    // the line, and the text starts 22 above it, so its lower edge meets the box's.
    const RECT box{xf - a, yl - 12 * h / 10, xf + size.cx + a, yl - h / 10};
    BitsView view;
    RECT clip;
    if (ClippedView(canvas, price.rect, view, clip)) {
      // The view's origin is the corner of the clip, so the box is shifted into it, while TextOut
      // below takes canvas coordinates.
      const RECT local{box.left - clip.left, box.top - clip.top, box.right - clip.left, box.bottom - clip.top};
      view.FillRect(IntersectRect(local, view.GetBounds()),
                    GraphicsUnits::ToArgb(InterpolateColor(0.8571428571428571, colours_.background, colours_.text)));
      view.FrameRect(local, std::max(1, DpiPoints::ToPixels(1.0)),
                     GraphicsUnits::ToArgb(InterpolateColor(0.75, colours_.background, colours_.text)), view.GetBounds());
    }
    canvas.TextOut(xf, yl - 12 * h / 10 + h / 10, text, &font, colours_.text);
  }
}

// Paints from back to front: position line, order lines, order labels, position label.
void OrdersPlotLayer::Draw(nbui::draw::Canvas& canvas) {
  RECT overlap;
  if (!layout_ || !VisibleOverlap(canvas.GetRect(), overlap)) return;
  const OffDrawParamPaneRange* price = layout_->Pane(1);
  if (!price || !price->series) return;
  BitsView view;
  RECT clip;
  // This view only tells whether any of the pane is visible. The lines are drawn on the full
  // canvas view, cut to paneClip, so they can use the pane's own coordinates.
  if (!ClippedView(canvas, price->rect, view, clip)) return;
  const BitsView full = canvas.GetView();
  const RECT paneClip = IntersectRect(NormalizeRect(price->rect), NormalizeRect(full.GetBounds()));
  // The position across the pane: long in the buy colour, else the sell colour; the partial
  // colours while orders are working on it.
  const bool showPosition = spec_.showPosition && position_.present && position_.shares != 0;
  if (showPosition) {
    const bool working = position_.hasOrders;
    const uint32_t c = position_.shares > 0 ? (working ? spec_.partBuyColour : spec_.buyColour)
                                            : (working ? spec_.partSellColour : spec_.sellColour);
    const double w = PositionWidth(position_.selected);
    HorizontalLine(full, paneClip, price->rect.left, price->rect.right, price->ValueToYExact(PositionPrice(position_)), w,
                   positionRows_[position_.selected ? 1 : 0], spec_.positionStroke, 5 * positionWidth_ * GetScreenDpi() / 96,
                   ToPremultipliedARGB(c, position_.selected ? 255 : 240));
  }
  const double d = DragDelta();
  // Only selected orders with active shares follow the drag; finished ones stay put even when
  // selected.
  auto moving = [&](const ChartOrder& o) {
    return selected_.count(o.orderNumber) != 0 && o.activeShares != 0 && std::abs(d) > kPriceTolerance;
  };
  for (const ChartOrder& o : shown_) {
    // The moved copy comes first and the line at the real price after it, so the current price
    // stays visible during a drag.
    if (moving(o)) DrawLine(full, paneClip, *price, o, d);
    DrawLine(full, paneClip, *price, o, 0);
  }
  // A second pass over the orders, so that no order's line is drawn across another's label.
  for (const ChartOrder& o : shown_) {
    if (moving(o)) DrawLabels(canvas, *price, o, d);
    DrawLabels(canvas, *price, o, 0);
  }
  if (showPosition && (position_.picked || position_.selected)) {
    const double w = PositionWidth(position_.selected);
    const int32_t yl = static_cast<int32_t>(std::lround(price->ValueToYExact(PositionPrice(position_)) - w / 2));
    if (yl > price->rect.top && yl + static_cast<int32_t>(std::ceil(w)) < price->rect.bottom) {
      const nbui::draw::TextMetrics metrics = canvas.Measurer().GetTextMetrics(&layout_->labelFont);
      canvas.TextOut(price->rect.left + std::max(1, metrics.tmAveCharWidth), yl - std::max(1, metrics.tmHeight),
                     PositionLabel(position_), &layout_->labelFont, colours_.text);
    }
  }
}

// Both marker images are made once here and reused for each fill, so drawing many executions only
// copies pictures.
ExecutionsPlotLayer::ExecutionsPlotLayer(std::shared_ptr<const ChartLayout> layout, std::vector<ExecutionMarker> fills,
                                         uint32_t buyColour, uint32_t sellColour, int32_t periodCode,
                                         ChartColours colours, bool frameBars, int32_t radius, double borderWidth)
    : layout_(std::move(layout)), fills_(std::move(fills)), periodCode_(periodCode), radius_(radius) {
  if (layout_)
    if (const OffDrawParamPaneRange* price = layout_->Pane(1)) Place(price->rect);
  const int32_t side = ExecutionMarkerImageSide(radius, borderWidth);
  auto marker = [&](uint32_t colour) {
    const COLORREF border = InterpolateColor(frameBars ? 1.0 : 0.2, colours.foreground, colour);
    const COLORREF fill = InterpolateColor(0.4, colours.background, colour);
    auto made = std::make_shared<nbui::draw::RoundRect>(240, static_cast<double>(radius), fill, border, borderWidth);
    made->Make(side, side);
    return made;
  };
  buy_ = marker(buyColour);
  sell_ = marker(sellColour);
}

void ExecutionsPlotLayer::Draw(nbui::draw::Canvas& canvas) {
  RECT overlap;
  if (!layout_ || fills_.empty() || !VisibleOverlap(canvas.GetRect(), overlap)) return;
  const OffDrawParamPaneRange* price = layout_->Pane(1);
  if (!price || !price->series) return;
  BitsView view;
  RECT clip;
  if (!ClippedView(canvas, price->rect, view, clip)) return;
  // Both images were made with the same side, so the buy marker's size serves for sells too.
  const int32_t side = buy_->GetWidth();
  for (const ExecutionMarker& e : fills_) {
    const int32_t x = static_cast<int32_t>(std::lround(XOfTime(*price, periodCode_, e.time)));
    const int32_t y = static_cast<int32_t>(std::lround(price->ValueToYExact(e.price)));
    // Fills whose marker would reach the pane's top or bottom are skipped whole. x and y are
    // canvas coordinates, so the clip's corner is subtracted below to get positions in the view.
    if (y <= price->rect.top + radius_ || y + radius_ >= price->rect.bottom) continue;
    (IsBuySide(e.side) ? buy_ : sell_)->ApplyWhole(view, x - side / 4 - clip.left, y - side / 4 - clip.top);
  }
}

// Sends a separate command for each order. Null orders, orders with no active shares and orders
// for which no command could be made are passed over without stopping the rest.
void CancelChartOrders(CommandManager& commands, const std::vector<std::shared_ptr<Order>>& orders) {
  for (const std::shared_ptr<Order>& order : orders) {
    if (!order || order->activeShares == 0) continue;
    std::shared_ptr<CommandCancel> command = MakeForOrder(order, cancel_type::chart);
    if (!command) continue;
    command->SetDescription("Chart Cancel Order:");
    commands.ExecuteStandalone("Chart Window", command);
  }
}

namespace {

// A null log is allowed and drops the text, so callers need no check of their own.
void Tell(nbalerts::MessageLog* messages, const std::string& text, int category) {
  if (messages) messages->PostText(text, category, 0x100000F);
}

// Without a configuration the answer is yes, so the user is asked rather than the order replaced
// silently.
bool ChartConfirmOn(const ConfigHandle& handle) {
  QVConfig* config = handle.Get();
  return !config || config->Trading().ChartConfirm.value;
}

}  // namespace

// Puts a dragged price on the symbol's grid, chosen by the new price since the step can change
// with the price level. Buys round down and other sides to the nearest step: at 100 ticks per
// dollar 10.019 becomes 10.01 for a buy and 10.02 for a sell. A price dragged to or below zero
// gives 0.
double MovedOrderPrice(const Order& order, double price) {
  if (price < kPriceTolerance) return 0;
  const std::string_view kind = order.symData ? std::string_view(order.symData->securityType) : std::string_view();
  return RoundToFraction(price, PriceGrid::TicksPerDollar(kind, price), IsBuySide(order.side) ? kRoundDown : kRoundNearest);
}

std::string ReplaceText(const Order& order, double oldPrice, double newPrice) {
  return "Chart Replace Order: " + order.symbol + " " + (IsBuySide(order.side) ? "Buy " : "Sell ") +
         std::to_string(order.activeShares) + " " + OverlayPriceText(oldPrice) + " -> " + OverlayPriceText(newPrice) +
         " " + GetMarketAlias(order.market);
}

// Moves each order by distance, given in price units. Checks and rounding happen at once, while
// confirmation and replacement run in the job handed to post, one per order. post must hold a
// function, since calling an empty one throws.
void ChartTradingModify(const std::vector<std::shared_ptr<Order>>& orders, double distance, const ConfigHandle& config,
                        nbalerts::MessageLog* messages, const std::function<void(std::function<void()>)>& post) {
  for (const std::shared_ptr<Order>& order : orders) {
    if (!order) continue;
    // An order the executor has not acknowledged, or a hidden leg of a complex order, cannot
    // be replaced.
    if (!order->isAcknowledged || order->isHiddenLeg) {
      Tell(messages, "Cannot modify this order", 2);
      continue;
    }
    if (order->activeShares == 0) continue;
    if (order->account) order->account->Services().Log("CHARTCOMMAND", "OrderIncrement/Decrement");
    const double price = MovedOrderPrice(*order, order->price + distance);
    // A drag too short to reach another step rounds back to the present price, and no confirmation
    // is raised for it.
    if (std::abs(price - order->price) <= kPriceTolerance) continue;
    // The job may run after this function has returned, so it captures by value. The shared
    // pointer keeps the order alive, but messages is a plain pointer and must still be valid then.
    post([order, price, config, messages] {
      const Order& o = *order;
      // "Chart Orders" on the confirmations page asks even while the order-window replace
      // confirmation is off.
      if (!OrderConfirmer::Instance().ConfirmCancelReplace(o.account, o.market, o.price, o.side, o.activeShares,
                                                           o.displaySize, o.symbol, o.orderType, o.timeInForce, price,
                                                           ChartConfirmOn(config)))
        return;
      // The old price is read when the job runs, so the increment is measured from the order's
      // price at that moment and still leads to the confirmed target. Keeping a copy also
      // preserves it for the message, as o refers to the live order.
      const double was = o.price;
      // The message is posted only if the account accepts the replacement; an order without an
      // account is left unchanged.
      if (o.account && o.account->CancelForReplace(order, plat::UtcNowTicks(), price - was, chart_inc))
        Tell(messages, ReplaceText(o, was, price), 0);
    });
  }
}

}  // namespace nbui::chart
