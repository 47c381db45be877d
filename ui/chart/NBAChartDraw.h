#pragma once
// The chart's drawing host: the renderer of one chart window on its chart strand. It keeps
// what the chart's layers read (the level-1 record of the header, the pointer location with
// its flag word, the plotables of the studies) and draws the layers the chart core rebuilds.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "runtime/Strand.h"
#include "ui/chart/PlotParam.h"
#include "ui/chart/studies/Plotable.h"
#include "ui/draw/OffDraw.h"

namespace nborders { class Order; }

namespace nbui::chart {

// The chart symbol's level-1 figures as the header shows them (empty: all zero).
struct Level1Data {
  bool valid = false;
  std::string symbol;
  double last = 0;  // the previous close while there is no last price
  double change = 0;  // from the previous close; 0 without a last price
  int64_t lastTime = 0;
  char tick = ' ';
  double low = 0, high = 0, previousClose = 0, open = 0;
  int64_t volume = 0;
  double bid = 0, ask = 0;
  int32_t kind = 0;  // 2: quoted by its last value only (an index)
  double vwap = 0;
  bool operator==(const Level1Data&) const = default;
};

// The pointer in chart terms, one immutable record per change; the flag word's bits are
// shared by every chart layer, the chart core's cursor and the chart window.
struct MouseLoc {
  static constexpr uint32_t kLeftDown = 0x1;
  static constexpr uint32_t kDragBox = 0x2;
  static constexpr uint32_t kCtrlHeld = 0x4;
  static constexpr uint32_t kDragging = 0x8;
  static constexpr uint32_t kGrabPending = 0x10;
  static constexpr uint32_t kDragSummaryBox = 0x20;
  static constexpr uint32_t kDragPriceAxis = 0x40;
  static constexpr uint32_t kDragTimeAxis = 0x80;
  static constexpr uint32_t kCrosshair = 0x100;
  static constexpr uint32_t kTrendlineFirst = 0x200;
  static constexpr uint32_t kTrendlineSecond = 0x400;
  static constexpr uint32_t kFibFirst = 0x800;
  static constexpr uint32_t kFibSecond = 0x1000;
  static constexpr uint32_t kZoomFirst = 0x2000;
  static constexpr uint32_t kZoomSecond = 0x4000;
  static constexpr uint32_t kChannelFirst = 0x8000;
  static constexpr uint32_t kChannelSecond = 0x10000;
  static constexpr uint32_t kHoverTools = 0x20000;
  static constexpr uint32_t kHoverOrders = 0x40000;
  static constexpr uint32_t kHoverSummaryBox = 0x80000;
  static constexpr uint32_t kHoverTimeAxis = 0x100000;
  static constexpr uint32_t kHoverPriceAxis = 0x200000;
  // The armed and started stages of the trend line, Fibonacci lines, zoom range and
  // regression channel tools.
  static constexpr uint32_t kToolMask = 0x1FE00;
  static constexpr uint32_t kHoverMask = 0x3E0000;
  static constexpr uint32_t kKeepOnMove = 0x41FFFF;
  static constexpr uint32_t kCancelDragMask = 0x41FF00;
  static constexpr uint32_t kCancelToolMask = 0x7E01FF;
  static constexpr uint32_t kPressGate = 0x41FEFF;
  static constexpr uint32_t kEndOfDrag = 0x7FFF00;

  std::array<double, 6> paneValue{};  // by pane (1, 2, 3, 5 used)
  double barPos = 0;                  // from the first visible bar
  double snapPrice = 0;
  int64_t snapTime = 0;
  int32_t pane = 1;
  int64_t time = 0;
  uint32_t flags = 0;
  int32_t x = 0, y = 0;
  int32_t originX = 0, originY = 0;
  int32_t barIndex = 0;
  int32_t snapX = 0, snapY = 0;
  int64_t rangeA = 0, rangeB = 0;  // the bar offset and count when made
  double priceScale = 1.0, priceOffset = 0;
  plat::POINT boxGrab{};  // a press on the summaries' box: the box's top left corner then
  uint8_t inside = 0;
};

// What the overlays draw: fills of the chart's symbol, its working orders and its position.
struct ExecutionMarker {
  int64_t time = 0;
  double price = 0;
  int32_t shares = 0;
  char side = ' ';
  bool overnight = false;
};
// One fill of an order as the orders overlay holds it; position is its bar position (-1 until mapped).
struct ChartExecution {
  int64_t time = 0;
  double position = -1.0;
  double price = 0;
  int32_t shares = 0;
  bool buy = false;
  bool labelled = false;  // shown with its shares and price (the fill nearest a pick)
};
// One order of the chart's symbol as the orders overlay holds it.
struct ChartOrder {
  std::vector<ChartExecution> executions;  // in the order's fill order
  std::shared_ptr<nborders::Order> order;            // what the order actions act on
  std::string typeText;
  int64_t created = 0;
  int64_t ended = 0;  // 0: not ended
  double price = 0;
  double averagePrice = 0;  // of the fills; the order's price without them
  int32_t orderNumber = 0;  // the order's id: what the selection keeps
  int32_t shares = 0, activeShares = 0, executedShares = 0;
  char side = ' ';
  bool buy = false;
  bool cancelled = false;
  bool picked = false;  // under the last price pick: its labels show
  // From an order: its fills, times and shares (the end a filled order's last fill).
  static ChartOrder FromOrder(const std::shared_ptr<nborders::Order>& order);
  // Whether a chart of the symbol shows the order: a single-leg order of that very symbol. A
  // complex order carries its underlier's symbol and a price of its legs' net, and a hidden
  // leg belongs to its complex order: neither is the stock's.
  static bool OnChartOf(const nborders::Order& order, const std::string& symbol);
};
// What the last price picks marked: the picked orders, the fills labelled (order and fill
// time; kept over later picks) and whether the position was under the pick.
struct OrderPicks {
  std::set<int32_t> orders;
  std::set<std::pair<int32_t, int64_t>> labelledFills;
  bool position = false;
  bool positionSelected = false;  // the last click was on the position's line
};
struct PositionSnapshot {
  std::string symbol;
  double amount = 0, costAmount = 0;
  int32_t shares = 0;
  bool present = false;
  bool hasOrders = false;  // orders are working on the position
  bool picked = false;     // under the last price pick: its label shows
  bool selected = false;   // chosen by the last click on its line: drawn wider, opaque, labelled
  double price = 0;        // the position price: its line, label, picks and selection stand there
  std::string securityType;  // of the position's own symbol: its cost basis's price step
};

// The geometry the mouse reads: the last layout and the drawing snapshot it was made from.
struct OffDrawParamCrossHairs {
  std::shared_ptr<const struct ChartLayout> layout;
  std::shared_ptr<const struct AChartODParam> param;
};

// What the chart's Escape asks of its mouse layer.
class ChartMouseTools {
 public:
  virtual ~ChartMouseTools() = default;
  virtual void CancelTool() = 0;
  virtual void CancelDrag() = 0;
  virtual void QueueOffInputUpdate() = 0;
};

// The working order whose line is nearest the pointer's price (pointerY) within the pick box
// (pane 1), or 0.
int32_t NearestOrderLine(const std::vector<ChartOrder>& shown, const struct OffDrawParamPaneRange& price, plat::RECT box,
                         int32_t pointerY);

class NBAChartDraw : public nbui::draw::OffDraw {
 public:
  NBAChartDraw(nbui::draw::WindowService* host, const nbrt::StrandPtr& drawStrand);
  ~NBAChartDraw() override;

  // Any thread: the header's record, replaced whole.
  // Stores the record when none is held or it differs from the held one; true when stored.
  bool SetLevel1(std::shared_ptr<const Level1Data> record);
  std::shared_ptr<const Level1Data> GetLevel1() const;
  // The pointer's location (publishing it schedules the cursor's update).
  void SetMouseLocation(std::shared_ptr<const MouseLoc> location);
  std::shared_ptr<const MouseLoc> GetMouseLocation() const;
  // The press of the drag in progress and its current location (empty outside a drag).
  void SetPressLocation(std::shared_ptr<const MouseLoc> location);
  std::shared_ptr<const MouseLoc> GetPressLocation() const;
  void SetDragLocation(std::shared_ptr<const MouseLoc> location);
  std::shared_ptr<const MouseLoc> GetDragLocation() const;
  // The drawing strand's writes of a location it read: each replaces the location only while
  // it is still the one read (false when the window thread published another meanwhile).
  bool ReplaceMouseLocation(const std::shared_ptr<const MouseLoc>& read, std::shared_ptr<const MouseLoc> location);
  bool ReplacePressLocation(const std::shared_ptr<const MouseLoc>& read, std::shared_ptr<const MouseLoc> location);
  bool ReplaceDragLocation(const std::shared_ptr<const MouseLoc>& read, std::shared_ptr<const MouseLoc> location);
  void SetMouseLayer(std::shared_ptr<ChartMouseTools> layer);
  std::shared_ptr<ChartMouseTools> GetMouseLayer() const;
  // Chart strand at each layout; any thread reads.
  void SetCrossHairs(OffDrawParamCrossHairs geometry);
  OffDrawParamCrossHairs GetCrossHairs() const;

  // The drawing tools: the template of the trend line being drawn and its preview, the
  // zoom bands (one per pane) and their previews.
  using ToolPtr = std::shared_ptr<const TrendlinePlotParam>;
  using ToolList = std::vector<ToolPtr>;
  void SetTrendlineParam(ToolPtr param);
  ToolPtr GetTrendlineParam() const;
  void SetTrendlinePreview(ToolPtr preview);
  ToolPtr GetTrendlinePreview() const;
  // The templates of the Fibonacci lines and the regression channel being drawn: the points
  // come from the trend line's preview, everything else from these.
  using FibPtr = std::shared_ptr<const FibonacciLinesPlotParam>;
  using ChannelPtr = std::shared_ptr<const LRCPlotParam>;
  void SetFibParam(FibPtr param);
  FibPtr GetFibParam() const;
  void SetChannelParam(ChannelPtr param);
  ChannelPtr GetChannelParam() const;
  void SetZoomParams(std::shared_ptr<const ToolList> params);
  std::shared_ptr<const ToolList> GetZoomParams() const;
  void SetZoomPreview(std::shared_ptr<const ToolList> preview);
  std::shared_ptr<const ToolList> GetZoomPreview() const;
  void ResetPreviews();

  // The tools under the pointer, selected, and moved by a drag (never null once set).
  using StudyList = std::shared_ptr<const PlotParam::List>;
  StudyList GetHoveredTools() const;
  StudyList GetSelectedTools() const;
  StudyList GetDragTools() const;
  void SetSelectedTools(StudyList list);
  // The order lines shown (set with the layers) and the order numbers selected (any thread).
  void SetShownOrders(std::vector<ChartOrder> orders);
  void SetShownPosition(PositionSnapshot position);
  PositionSnapshot GetShownPosition() const;
  std::vector<ChartOrder> GetShownOrders() const;
  void SetSelectedOrders(std::set<int32_t> orderNumbers);
  std::set<int32_t> GetSelectedOrders() const;
  // The order under the pointer (at most one, filled by SelectAndDrag), the orders a drag
  // moves, and the orders drawn as selected: the selection and what a box touches.
  std::set<int32_t> GetHoveredOrders() const;
  std::set<int32_t> GetDragOrders() const;
  std::set<int32_t> GetMarkedOrders() const;
  // The mouse's thread writes the picks; the layers read them.
  void SetOrderPicks(OrderPicks picks);
  OrderPicks GetOrderPicks() const;
  // Fresh records from the account: the fills labelled by earlier picks show no more.
  void ClearLabelledFills();
  // Recomputes the hover, selection and drag lists for the locations given (chart strand);
  // true when a list changed by its members.
  bool SelectAndDrag(std::shared_ptr<const MouseLoc> mouse, std::shared_ptr<const MouseLoc> press,
                     std::shared_ptr<const MouseLoc> drag);
  // The pick tolerance in pixels.
  static int32_t PickTolerance();
  // Runs after a location is published (the chart core's cursor update).
  std::function<void()> onMouseLocation;
  // Runs after SelectAndDrag changed a list (the chart core's refresh).
  std::function<void()> onSelectionChanged;

  // Drawing strand, at the start of a frame that needs a new layout: the chart lays out and
  // makes its layers for the client rectangle.
  void Relayout(plat::RECT dirty) override {
    if (onLayout) onLayout(GetClientRect());
  }
  std::function<void(plat::RECT client)> onLayout;

  // Drawing strand: the series of the chart's studies, with what they were computed for.
  std::vector<chartstudies::PlotablePtr> plotables;
  std::vector<PlotParam::Ptr> plotableParams;  // the study each plotable was made from
  struct PlotablesKey {
    std::vector<std::string> studies;
    std::shared_ptr<const nbcharts::HistChartMessages::MsgHistChart> chart;
    int32_t period = -1;
  } plotablesKey;
  // Drawing strand: the legend's band, redrawn with the newest bars on a live trade.
  plat::RECT legendBounds{};
  // Drawing strand: the layers' rebuilds so far, and the geometry of the last layout.
  int64_t rebuilds = 0;
  std::shared_ptr<const struct ChartLayout> layout;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const Level1Data> level1_;
  std::shared_ptr<const MouseLoc> mouseLoc_, pressLoc_, dragLoc_;
  std::shared_ptr<ChartMouseTools> mouseLayer_;
  OffDrawParamCrossHairs crossHairs_;
  ToolPtr trendlineParam_, trendlinePreview_;
  FibPtr fibParam_ = FibonacciLinesPlotParam::Make({});
  ChannelPtr channelParam_ = LRCPlotParam::Make({});
  std::shared_ptr<const ToolList> zoomParams_, zoomPreview_;
  StudyList hoveredTools_, selectedTools_, dragTools_;
  std::vector<ChartOrder> shownOrders_;
  OrderPicks orderPicks_;
  PositionSnapshot shownPosition_;
  std::set<int32_t> selectedOrders_, hoveredOrders_, dragOrders_;
  uint32_t lastSelectFlags_ = 0;
};

}  // namespace nbui::chart
