#pragma once
// The trader's own trading on a chart: working orders as price lines from the bar they were
// entered in to the pane's right, the position as a line across the pane at its average cost,
// fills as triangles at their bar and price; the picks of order lines by a click's height;
// and the two order actions, cancelling the selected orders and moving them by a drag.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Business/orders/BPAmount.h"  // IsBuySide: B, C and F buy
#include "config/ConfigHandle.h"
#include "ui/chart/ChartLayers.h"
#include "ui/chart/NBAChartWndImpl.h"
#include "ui/chart/PlotParam.h"
#include "ui/draw/DisplayElement.h"
#include "ui/draw/DisplayScale.h"
#include "ui/draw/RoundRect.h"

namespace nborders { class Order; }
namespace nbalerts { class MessageLog; }
namespace nbaccounts { class Position; }
namespace nbcommands { class CommandManager; }

namespace nbui::chart {

struct ChartLayout;

// The time an order counts as shown over: from the first bar in view to the end limit, the
// start of the bar after the last one in view (now while the newest bars are in view).
struct OrdersView {
  int64_t firstTime = 0;
  int64_t endLimit = 0;
  bool empty = true;
  static OrdersView Of(const OffDrawParamPaneRange& price, int32_t periodCode, int64_t now);
};

// Whether an order is drawn and counts for picks: its time meets the view's, and it has fills
// (show executed), active shares (show active) or was cancelled (show cancelled).
bool IsShown(const ChartOrder& order, const OrdersView& view, const OrdersPlotParam::Spec& spec);

// The orders drawn, in the order handed in: never those tagged "[TRX]"; an order that has not
// ended runs to 31 days after now. The picks' marks are copied in.
std::vector<ChartOrder> ShownOrders(const std::vector<ChartOrder>& orders, const OrdersPlotParam::Spec& spec,
                                    const OrdersView& view, int64_t now, const OrderPicks& picks = {});

// A pick of the shown orders by a price band between two chart points: the orders with active
// shares whose price lies in the band, in the order handed in (the later of two lines at one
// price is drawn over the earlier). The picks become the orders in the band; of each one's
// fills the one nearest the middle time (whole milliseconds, the earlier on a tie) is labelled
// from then on; the position is picked when it has shares and its price lies in the band.
std::vector<ChartOrder> PickByPrice(const std::vector<ChartOrder>& shown, const PositionSnapshot& position,
                                    double priceA, int64_t timeA, double priceB, int64_t timeB, OrderPicks& picks);

// True when the position has shares and its price lies between the two prices (bounds
// included): a click there selects it.
bool PositionInBand(const PositionSnapshot& position, double priceA, double priceB);
// The chart's picture of the account's position in symbol: its value, the cost of the shares
// held (the cost basis is per share), the shares, whether orders work on it, its position
// price and its symbol's security type.
PositionSnapshot PositionSnapshotOf(const std::string& symbol, const nbaccounts::Position& position);

// The overlay's legend values: the selected position first (grey, its cost basis), then the
// selected orders in the order they were selected, each in its side's colour (the partial
// one once it has fills) at its price moved by a drag when it is working. round(price, down,
// security type) takes a price to its symbol's step (null: unrounded).
struct OrderLegendEntry {
  double value;
  std::string text;
  uint32_t colour;
};
std::vector<OrderLegendEntry> OrdersLegend(const std::vector<ChartOrder>& shown, const std::vector<int32_t>& queue,
                                           const PositionSnapshot& position, const OrdersPlotParam::Spec& spec,
                                           double dragDelta, const std::function<double(double, bool, const std::string&)>& round = {});

// The order the legend lists the selected orders in: by the shown list, each picked one put
// at the back and every other at the front.
std::vector<int32_t> SelectionQueue(const std::vector<ChartOrder>& shown, const std::set<int32_t>& selected,
                                    const std::set<int32_t>& picked);
// The overlay's legend values as the price axis tags them: the position's cost basis and the
// orders' prices on their symbol's step, the working ones moved by the price a drag under way
// has gone (read from the host when drawn).
std::vector<AxisTag> OrdersAxisTags(const std::vector<ChartOrder>& shown, const std::vector<int32_t>& queue,
                                    const PositionSnapshot& position, const OrdersPlotParam::Spec& spec,
                                    const NBAChartDraw& host);

// The start of the bar after the one holding `time` for a period code.
int64_t NextBarTime(int64_t time, int32_t periodCode);

// The label of an order line: executed " / " shares, and the average fill price when it has fills.
std::string OrderLineLabel(const ChartOrder& order);
// The label of the position line: its shares and average price.
std::string PositionLabel(const PositionSnapshot& position);
// A price with two to four decimals, trailing zeros past the second dropped.
std::string OverlayPriceText(double price);

// The orders' lines from their entry to their end (from the pane's left while working) with
// their entry and fill markers, a dragged selection's moved copy, the labels of selected and
// picked orders and the labelled fills, and the position line with its label.
class OrdersPlotLayer : public nbui::draw::DisplayElement {
 public:
  // host: read while drawing for the drag of grabbed orders (null: no drag preview).
  OrdersPlotLayer(std::shared_ptr<const ChartLayout> layout, OrdersPlotParam::Spec spec, std::vector<ChartOrder> shown,
                  std::set<int32_t> selected, PositionSnapshot position, int32_t periodCode, ChartColours colours,
                  const NBAChartDraw* host = nullptr);
  void Draw(nbui::draw::Canvas& canvas) override;
  // The widths in pixels of order and position lines, selected or not.
  double LineWidth(bool selected) const { return selected ? orderSelectedWidth_ : orderWidth_; }
  double PositionWidth(bool selected) const { return selected ? positionSelectedWidth_ : positionWidth_; }
  // The vertical drag of grabbed orders in pixels (0 without one).
  double DragDelta() const;

 private:
  void DrawLine(const nbui::draw::BitsView& view, plat::RECT clip, const OffDrawParamPaneRange& price, const ChartOrder& o, double shift) const;
  void DrawLabels(nbui::draw::Canvas& canvas, const OffDrawParamPaneRange& price, const ChartOrder& o,
                  double shift) const;

  std::shared_ptr<const ChartLayout> layout_;
  OrdersPlotParam::Spec spec_;
  std::vector<ChartOrder> shown_;
  std::set<int32_t> selected_;
  PositionSnapshot position_;
  int32_t periodCode_;
  ChartColours colours_;
  const NBAChartDraw* host_;
  double orderWidth_, orderSelectedWidth_, positionWidth_, positionSelectedWidth_;
  std::array<int32_t, 2> orderRows_{}, positionRows_{};  // whole rows drawn: plain, selected
};

// Fills as round markers centred on their time and price, in the buy or the sell colour: the
// colour over the background inside, a border towards the foreground (the foreground itself
// with framed bars). Sized by the screen's DPI (radius and border width of DisplayScale.h),
// made once and applied whole at every fill; a fill within a radius of the pane's top or
// bottom edge has none.
class ExecutionsPlotLayer : public nbui::draw::DisplayElement {
 public:
  ExecutionsPlotLayer(std::shared_ptr<const ChartLayout> layout, std::vector<ExecutionMarker> fills, uint32_t buyColour,
                      uint32_t sellColour, int32_t periodCode, ChartColours colours = {}, bool frameBars = false,
                      int32_t radius = nbui::draw::ExecutionMarkerRadius(), double borderWidth = nbui::draw::ExecutionMarkerBorderWidth());
  void Draw(nbui::draw::Canvas& canvas) override;

 private:
  std::shared_ptr<const ChartLayout> layout_;
  std::vector<ExecutionMarker> fills_;
  int32_t periodCode_;
  int32_t radius_;
  std::shared_ptr<nbui::draw::RoundRect> buy_, sell_;
};

// Cancels each order with active shares ("Chart Cancel Order:", from the chart window).
void CancelChartOrders(nbcommands::CommandManager& commands, const std::vector<std::shared_ptr<nborders::Order>>& orders);


// The Messages window's line of a replacement the chart asked for: symbol, side, shares,
// the old and the new price and the order's route.
std::string ReplaceText(const nborders::Order& order, double oldPrice, double newPrice);

// Where a dragged order moves: the price on its symbol's step (ten-thousandths for kind "O"
// and below 1.01, else hundredths; 0 below 1e-8), a buy rounded down, any other side to the
// nearest step.
double MovedOrderPrice(const nborders::Order& order, double price);

// Moves each order by the price distance rounded to its tick; an order that cannot be
// modified is told once per order ("Cannot modify this order"); a move that rounds to the
// same price sends nothing. Each replacement is asked (always while "ChartConfirm" is on),
// sent and told by a task given to `post` (the user-interface thread); "ChartConfirm" is read,
// when the task runs, from the chart window's configuration (none: asked). The lines go to the
// window's message log (none: dropped).
void ChartTradingModify(const std::vector<std::shared_ptr<nborders::Order>>& orders, double distance,
                        const nbconfig::ConfigHandle& config, nbalerts::MessageLog* messages,
                        const std::function<void(std::function<void()>)>& post);

}  // namespace nbui::chart
