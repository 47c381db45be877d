#pragma once
// The trader's own trading on a chart: working orders as price lines from the bar they were
// entered in to the pane's right, the position as a line across the pane at its average cost,
// fills as triangles at their bar and price; the picks of order lines by a click's height;
// and the two order actions, cancelling the selected orders and moving them by a drag.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Business/orders/BPAmount.h"  // IsBuySide: B, C and F buy
#include "ui/chart/ChartLayers.h"
#include "ui/chart/NBAChartWndImpl.h"
#include "ui/chart/PlotParam.h"
#include "ui/draw/DisplayElement.h"

struct ChartLayout;
class Order;

// The order lines shown: the working orders (active shares) of the overlay.
std::vector<OrderMarker> ShownOrders(const std::vector<OrderMarker>& orders, const OrdersPlotParam::Spec& spec);

// The shown orders whose line is within `radius` pixels of row y of the price pane, in the
// order handed in (the later of two lines at one price is drawn over the earlier).
std::vector<OrderMarker> PickByPrice(const std::vector<OrderMarker>& shown, const OffDrawParamPaneRange& price,
                                     int32_t y, int32_t radius);

// The start of the bar after the one holding `time` for a period code.
int64_t NextBarTime(int64_t time, int32_t periodCode);

// The label of an order line: "B 100 @ 12.34" (with the filled shares when partly filled).
std::string OrderLineLabel(const OrderMarker& order);
// The label of the position line: "Pos 200 @ 12.3456".
std::string PositionLabel(const PositionSnapshot& position);

class OrdersPlotLayer : public DisplayElement {
 public:
  OrdersPlotLayer(std::shared_ptr<const ChartLayout> layout, OrdersPlotParam::Spec spec, std::vector<OrderMarker> shown,
                  std::set<int32_t> selected, PositionSnapshot position, int32_t periodCode, ChartColours colours);
  void Draw(OffDrawGraphics::Canvas& canvas) override;

 private:
  std::shared_ptr<const ChartLayout> layout_;
  OrdersPlotParam::Spec spec_;
  std::vector<OrderMarker> shown_;
  std::set<int32_t> selected_;
  PositionSnapshot position_;
  int32_t periodCode_;
  ChartColours colours_;
};

// Fills as triangles at their bar and price: up for buys, down for sells.
class ExecutionsPlotLayer : public DisplayElement {
 public:
  ExecutionsPlotLayer(std::shared_ptr<const ChartLayout> layout, std::vector<ExecutionMarker> fills, uint32_t buyColour,
                      uint32_t sellColour, int32_t periodCode);
  void Draw(OffDrawGraphics::Canvas& canvas) override;

 private:
  std::shared_ptr<const ChartLayout> layout_;
  std::vector<ExecutionMarker> fills_;
  uint32_t buyColour_, sellColour_;
  int32_t periodCode_;
};

// Cancels each order with active shares ("Chart Cancel Order:", from the chart window).
void CancelChartOrders(const std::vector<std::shared_ptr<Order>>& orders);

// Where the order actions' lines go: the Messages window unless replaced.
struct ChartOrderHooks {
  std::function<void(const std::string& text)> tell;
  static ChartOrderHooks& Instance();
};

// Moves each order by the price distance rounded to its tick; an order that cannot be
// modified is told once per order ("Cannot modify this order"); a move that rounds to the
// same price sends nothing. Each replacement is asked and sent by a task given to `post`
// (the user-interface thread).
void ChartTradingModify(const std::vector<std::shared_ptr<Order>>& orders, double distance,
                        const std::function<void(std::function<void()>)>& post);
