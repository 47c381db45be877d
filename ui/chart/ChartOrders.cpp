#include "ui/chart/ChartOrders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/PendingOrder.h"
#include "Business/alerts/MessagesCache.h"
#include "Business/orders/Order.h"
#include "commands/CommandCancel.h"
#include "commands/CommandManager.h"
#include "platform/core/Clock.h"
#include "runtime/TextHelpers.h"
#include "ui/chart/ChartLayout.h"
#include "ui/chart/ChartTools.h"
#include "ui/draw/BitsView.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/TriArrowPic.h"
#include "ui/draw/layer_base.h"

std::vector<OrderMarker> ShownOrders(const std::vector<OrderMarker>& orders, const OrdersPlotParam::Spec& spec) {
  std::vector<OrderMarker> out;
  if (!spec.showActive) return out;
  for (const OrderMarker& o : orders)
    if (o.active > 0) out.push_back(o);
  return out;
}

std::vector<OrderMarker> PickByPrice(const std::vector<OrderMarker>& shown, const OffDrawParamPaneRange& price,
                                     int32_t y, int32_t radius) {
  std::vector<OrderMarker> out;
  if (y < price.rect.top || y >= price.rect.bottom) return out;
  for (const OrderMarker& o : shown)
    if (std::abs(price.ValueToY(o.price) - y) <= radius) out.push_back(o);
  return out;
}

int64_t NextBarTime(int64_t time, int32_t periodCode) { return NextBarStart(time, periodCode); }

namespace {

std::string PriceText(double v, int maxDecimals) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", maxDecimals, v);
  std::string s = buf;
  // Two decimals at least, trailing zeros beyond them dropped.
  const size_t dot = s.find('.');
  if (dot != std::string::npos)
    while (s.size() > dot + 3 && s.back() == '0') s.pop_back();
  return s;
}

// The bars' x of a time in the price pane: its bar's centre, the pane's left before the first.
double XOfTime(const OffDrawParamPaneRange& price, int32_t periodCode, int64_t time) {
  const ChartXMapping mapping(price, periodCode);
  return std::max<double>(price.rect.left, mapping.XOfTime(time));
}

// A horizontal line of a stroke (0 solid, 1 dotted, 2 dashed), `width` rows, blended.
void HorizontalLine(const BitsView& view, int32_t x0, int32_t x1, int32_t y, int32_t width, int32_t stroke,
                    GraphicsUnits::argb_color colour) {
  const int32_t on = stroke == 1 ? 2 : stroke == 2 ? 6 : 1 << 30, off = stroke == 1 ? 3 : 4;
  const int32_t top = y - width / 2;
  for (int32_t x = x0; x < x1; x += on + off)
    view.BlendRect(RECT{x, top, static_cast<int32_t>(std::min<int64_t>(x1, int64_t{x} + on)), top + width}, colour);
}

}  // namespace

std::string OrderLineLabel(const OrderMarker& o) {
  std::string text = std::string(1, o.side) + " " + std::to_string(o.active) + " @ " + PriceText(o.price, 4);
  if (o.filled > 0) text += " (" + std::to_string(o.filled) + " filled)";
  return text;
}

std::string PositionLabel(const PositionSnapshot& p) {
  const double average = p.shares != 0 ? std::abs(p.costAmount / p.shares) : 0;
  return "Pos " + std::to_string(p.shares) + " @ " + PriceText(average, 4);
}

OrdersPlotLayer::OrdersPlotLayer(std::shared_ptr<const ChartLayout> layout, OrdersPlotParam::Spec spec,
                                 std::vector<OrderMarker> shown, std::set<int32_t> selected, PositionSnapshot position,
                                 int32_t periodCode, ChartColours colours)
    : layout_(std::move(layout)),
      spec_(spec),
      shown_(std::move(shown)),
      selected_(std::move(selected)),
      position_(std::move(position)),
      periodCode_(periodCode),
      colours_(colours) {
  if (layout_)
    if (const OffDrawParamPaneRange* price = layout_->Pane(1)) Place(price->rect);
}

void OrdersPlotLayer::Draw(OffDrawGraphics::Canvas& canvas) {
  RECT overlap;
  if (!layout_ || !VisibleOverlap(canvas.GetRect(), overlap)) return;
  const OffDrawParamPaneRange* price = layout_->Pane(1);
  if (!price || !price->series) return;
  BitsView view;
  RECT clip;
  if (!ClippedView(canvas, price->rect, view, clip)) return;
  const OffDrawGraphics::TextFont& font = layout_->labelFont;
  const int32_t h = std::max(1, font.height);
  auto local = [&](int32_t x, int32_t y) { return POINT{x - clip.left, y - clip.top}; };
  // The position across the pane at its average cost: long in the buy colour, else the sell
  // colour; the partial colours while orders are working.
  if (spec_.showPosition && position_.present && position_.shares != 0) {
    const double average = std::abs(position_.costAmount / position_.shares);
    const bool working = !shown_.empty();
    const uint32_t c = position_.shares > 0 ? (working ? spec_.partBuyColour : spec_.buyColour)
                                            : (working ? spec_.partSellColour : spec_.sellColour);
    const int32_t y = price->ValueToY(average);
    const POINT a = local(price->rect.left, y), b = local(price->rect.right, y);
    HorizontalLine(view, a.x, b.x, a.y, std::max(1, spec_.positionLineWidth), spec_.positionStroke,
                   GraphicsUnits::ToArgb(c));
    canvas.DrawTextInRect(PositionLabel(position_), &font, c, RECT{price->rect.left + 4, y - h - 1, price->plotWidth + price->rect.left, y - 1}, 0, 1);
  }
  for (const OrderMarker& o : shown_) {
    const bool buy = IsBuySide(o.side);
    const uint32_t c = o.filled > 0 ? (buy ? spec_.partBuyColour : spec_.partSellColour)
                                    : (buy ? spec_.buyColour : spec_.sellColour);
    const bool selected = selected_.count(o.orderNumber) != 0;
    const int32_t y = price->ValueToY(o.price);
    const int32_t x0 = static_cast<int32_t>(std::lround(XOfTime(*price, periodCode_, o.time)));
    const POINT a = local(x0, y), b = local(price->rect.right, y);
    HorizontalLine(view, a.x, b.x, a.y, std::max(1, spec_.orderLineWidth) + (selected ? 2 : 0), spec_.orderStroke,
                   GraphicsUnits::ToArgb(c));
    const int32_t right = price->rect.left + price->plotWidth;
    // The label above the line's right end (reaching left of a line that starts late).
    canvas.DrawTextInRect(OrderLineLabel(o), &font, c, RECT{right - 200, y - h - 1, right - 2, y - 1}, 2, 1);
  }
}

ExecutionsPlotLayer::ExecutionsPlotLayer(std::shared_ptr<const ChartLayout> layout, std::vector<ExecutionMarker> fills,
                                         uint32_t buyColour, uint32_t sellColour, int32_t periodCode)
    : layout_(std::move(layout)),
      fills_(std::move(fills)),
      buyColour_(buyColour),
      sellColour_(sellColour),
      periodCode_(periodCode) {
  if (layout_)
    if (const OffDrawParamPaneRange* price = layout_->Pane(1)) Place(price->rect);
}

void ExecutionsPlotLayer::Draw(OffDrawGraphics::Canvas& canvas) {
  RECT overlap;
  if (!layout_ || fills_.empty() || !VisibleOverlap(canvas.GetRect(), overlap)) return;
  const OffDrawParamPaneRange* price = layout_->Pane(1);
  if (!price || !price->series) return;
  BitsView view;
  RECT clip;
  if (!ClippedView(canvas, price->rect, view, clip)) return;
  // A marker as wide as a bar's slot, between 7 and 15 pixels: a buy below its price pointing
  // up, a sell above it pointing down.
  const double size = std::clamp(price->SlotWidth(), 7, 15);
  std::vector<OffDrawGraphics::layer_base> layers;
  for (const ExecutionMarker& e : fills_) {
    const bool buy = IsBuySide(e.side);
    const double x = XOfTime(*price, periodCode_, e.time) - clip.left, y = price->ValueToYExact(e.price) - clip.top;
    OffDrawGraphics::AddTriangle(layers, buy ? 0 : 2, 3, size, size, 1.0,
                                 GraphicsUnits::ToArgb(buy ? buyColour_ : sellColour_), x - size / 2,
                                 buy ? y : y - size);
  }
  OffDrawGraphics::DrawLayers(layers, view, RECT{0, 0, clip.right - clip.left, clip.bottom - clip.top}, true, true);
}

ChartOrderHooks& ChartOrderHooks::Instance() {
  static ChartOrderHooks hooks;
  return hooks;
}

void CancelChartOrders(const std::vector<std::shared_ptr<Order>>& orders) {
  for (const std::shared_ptr<Order>& order : orders) {
    if (!order || order->activeShares == 0) continue;
    std::shared_ptr<CommandCancel> command = MakeForOrder(order, chart);
    if (!command) continue;
    command->SetDescription("Chart Cancel Order:");
    CommandManager::Instance().ExecuteStandalone("Chart Window", command);
  }
}

void ChartTradingModify(const std::vector<std::shared_ptr<Order>>& orders, double distance,
                        const std::function<void(std::function<void()>)>& post) {
  for (const std::shared_ptr<Order>& order : orders) {
    if (!order) continue;
    // An order the executor has not acknowledged, or a hidden leg of a complex order, cannot
    // be replaced.
    if (!order->isAcknowledged || order->isHiddenLeg) {
      if (ChartOrderHooks::Instance().tell)
        ChartOrderHooks::Instance().tell("Cannot modify this order");
      else
        MessagesCache::PostText("Cannot modify this order", 2, 0x100000F);
      continue;
    }
    if (order->activeShares == 0) continue;
    if (Application* app = Application::Get()) app->Log("CHARTCOMMAND", "OrderIncrement/Decrement");
    // To the nearest tick: a drag under half a tick moves nothing.
    const double target = order->price + distance;
    const double price = RoundToFraction(target, target < 1.01 ? 10000 : 100, kRoundNearest);
    if (std::abs(price - order->price) <= 1e-8) continue;
    post([order, price] {
      const Order& o = *order;
      if (!OrderConfirmer::Instance().ConfirmCancelReplace(o.account, o.market, o.price, o.side, o.activeShares,
                                                           o.displaySize, o.symbol, o.orderType, o.timeInForce, price,
                                                           false))
        return;
      if (o.account) o.account->CancelForReplace(order, plat::UtcNowTicks(), price - o.price, chart_inc);
    });
  }
}
