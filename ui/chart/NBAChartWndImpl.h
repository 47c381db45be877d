#pragma once
// The chart core behind one chart window: the symbol, this window's chart settings values,
// the drawing host and its snapshot of drawing parameters, the raw bars per symbol (history,
// intraday and their combination for the chart period), the level-1 attachment, the trading
// overlays, and the coalescing tasks that turn a change into new layers and a repaint.
//
// Threads: made, started, configured and fed messages on the user-interface thread; the
// chart strand (the drawing host's strand) processes deliveries, live trades, bar updates and
// rebuilds the layers, one at a time. The symbol crosses to the strand under its own lock,
// the closing flag is atomic, the raw bars are guarded by their mutex, and the drawing
// snapshot is replaced whole, never changed.
//
//   NBAChartWndImpl impl(window, app.NewChartStrand());   // the window's constructor
//   impl.Init();                                          // the window's Create
//   impl.SetSymbolFromWindow("AAPL");                     // the window's group symbol
//   impl.BeginClose([] { ... });                          // threaded destruction
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Business/charts/AChartCache.h"
#include "Business/charts/ChartBars.h"
#include "config/ConfigHandle.h"
#include "config/ConfigRecords.h"
#include "config/QVConfigStyle.h"
#include "config/ValueAtomic.h"
#include "runtime/MTSchedulable.h"
#include "runtime/Observer.h"
#include "runtime/ObserverSet.h"
#include "runtime/Strand.h"
#include "ui/chart/AChartODParam.h"
#include "ui/chart/studies/StudyTexts.h"
#include "ui/chart/ChartLayers.h"
#include "ui/chart/NBAChartDraw.h"
#include "ui/draw/IMouseHandler.h"
#include "ui/draw/ToolTipService.h"
#include "ui/frame/base/ThreadedWindow.h"
#include "platform/core/WinMessages.h"
#include "runtime/Message.h"

namespace nbaccounts { class Account; }
namespace nbbusiness { class Application; }
namespace nbui::draw {
class ClickText;
}  // namespace nbui::draw
namespace plat { class CFont; }
namespace nbui::controls { class EditDrop; }
namespace nbconfig { class ConfigValueWatch; }
namespace nborders {
class Execution;
class Order;
}  // namespace nborders
namespace nbconfig { class QVConfig; }
namespace nbsecmaster {
class SecurityMaster;
}  // namespace nbsecmaster
namespace nbcharts {
class ServiceHistChart;
}  // namespace nbcharts
namespace nbquotes {
class ServiceQuote;
}  // namespace nbquotes
namespace nbsecmaster::MarketData {
class Data;
}

namespace nbui::chart {

class MouseInputLayer;
class NBAChartWnd;

// A chart's bars of one symbol: history from the chart server, intraday bars kept current
// from the quote server, and the series the studies draw, built from both for the period.
struct StockChartRawData {
  std::shared_ptr<nbcharts::HistChartMessages::MsgHistChart> history, intraday, combined;
  // The last live prices since the last delivery, for spike correction.
  chartstudies::RollingBand liveBand;
};

// The services a chart uses; FromSession gives the session's (none without one).
struct ChartServices {
  nbcharts::AChartCache* cache = nullptr;
  nbsecmaster::SecurityMaster* securityMaster = nullptr;
  nbquotes::ServiceQuote* quoteService = nullptr;
  nbcharts::ServiceHistChart* histChartService = nullptr;
  std::function<bool()> shuttingDown;
  std::function<void(const std::string& category, const std::string& text)> log;
  static ChartServices FromSession(nbbusiness::Application* session);
};

// The message that carries a closing chart's parent through the chart's observer queue once
// its drawing has stopped.
namespace NBAChartDrawMessages {
constexpr uint32_t kGoThroughObserverQueue = 1050;
class MsgGoThroughObserverQueue final : public nbrt::Message {
 public:
  MsgGoThroughObserverQueue(NBAChartWnd* window, nbui::frame::IThreadedWindowParent* parent)
      : nbrt::Message(kGoThroughObserverQueue), window(window), parent(parent) {}
  NBAChartWnd* window;
  nbui::frame::IThreadedWindowParent* parent;
};
}  // namespace NBAChartDrawMessages

// The chart's own style; every change takes the next number of a process-wide counter.
class ChartStyleValue : public nbconfig::ValueAtomic<nbconfig::AChartStyle> {
 public:
  using nbconfig::ValueAtomic<nbconfig::AChartStyle>::ValueAtomic;
  void OnChanged(const nbconfig::AChartStyle&, bool) override { generation = NextGeneration(); }
  static int64_t NextGeneration();
  int64_t generation = NextGeneration();
};

class NBAChartWndImpl final : public nbrt::Observer, public nbui::draw::IMouseHandler {
 public:
  // The four buttons an empty "AChartParams" gets.
  static std::vector<nbconfig::AChartParam> BuiltInButtons();
  static constexpr uint64_t kLeastUnits = 14'400;

  // Reads the settings of the configuration its window was handed, and no other.
  NBAChartWndImpl(NBAChartWnd* window, nbrt::StrandPtr chartStrand, nbconfig::ConfigHandle config,
                  ChartServices services);
  ~NBAChartWndImpl() override;

  void Init();
  void HandleMessage(const nbrt::Message* message) override;
  std::string GetName() const override { return "NBAChartWnd"; }

  // Settings (user-interface thread).
  void ApplyConfigurations();
  void ApplyPendingParams();
  void ApplyPendingStyle();
  void MakeNewButtonName();
  void ResetVerticalScale();
  // The symbol typed into the header.
  void EnterSymbol(std::string text);
  // Escape over the chart: true when it ended a tool or a drag (the key is swallowed).
  bool HandleEscape();
  // The window's group symbol: the entitlement check starts the chart's data.
  void SetSymbolFromWindow(const std::string& symbol);

  // Data (user-interface thread unless said otherwise).
  void RequestChartData();
  void ClearChartData();
  void OnSymbolPermission(const std::string& symbol, bool permitted);
  void RequestSymbolData(const std::string& symbol, bool permitted);
  void ClearLevel1();
  void CheckLastBar();
  // Chart strand.
  void ProcessChartDataHist(std::shared_ptr<const nbcharts::HistChartMessages::MsgHistChart> chart);
  void ProcessChartDataIntraday(std::shared_ptr<const nbcharts::HistChartMessages::MsgHistChart> chart);
  // Either of the two into the symbol's raw data (copied on write), combined when the period
  // has what it needs.
  void StoreChartData(std::shared_ptr<const nbcharts::HistChartMessages::MsgHistChart> chart, bool history);
  void ApplyTrade(const std::string& symbol, int64_t time, double price, int64_t size, double vwap);
  void ApplyBarUpdate(const std::string& symbol, nbcharts::HistChartMessages::ChartPoint bar);
  // Adds a last price of the newest bar to the band of the live prices, the band holding that
  // bar's low and high.
  static void SeedLiveBand(StockChartRawData& record, double last);
  void ApplyLastBarCheck(std::shared_ptr<StockChartRawData> record, nbcharts::HistChartMessages::ChartPoint bar);
  void AddExecution(ExecutionMarker marker, PositionSnapshot position);
  void ApplyOrderChange(ChartOrder marker);
  // Rebuilds the layers from the drawing snapshot (the layersTask's body).
  void RebuildLayers();
  // Chart strand, at a frame's start: the geometry for the client rectangle and the layers.
  void LayoutLayers(plat::RECT client);
  // The level-1 record of the header, from the attachment (the level1Task's body).
  void Level1CopyAndSignal();

  // The window closes: deliveries are dropped from now on, the level-1 attachment goes and
  // the drawing host stops; once its strand has drained, a message through this core's
  // queue tells the parent (which then destroys the window).
  void BeginClose(NBAChartWnd* closing, nbui::frame::IThreadedWindowParent* parent);

  // The header's symbol entry, made when missing.
  void CheckSymbolEdit();
  // The eight cursors in the style's colours, then the current one.
  void MakeCursors();
  void UpdateCursor();
  // The newest-bars button while scrolled back, the scale reset while zoomed or shifted.
  void UpdateOverlayButtons();

  // Across threads.
  std::string Symbol() const;
  bool IsClosed() const { return closed.load(std::memory_order_acquire); }
  std::shared_ptr<const AChartODParam> DrawParam() const;
  std::shared_ptr<StockChartRawData> RawData(const std::string& symbol) const;
  // Replaces the drawing snapshot (never changed in place).
  void SetDrawParam(std::shared_ptr<const AChartODParam> param);
  nbconfig::QVConfig* Config() const { return config_.Get(); }
  const std::string& SelectedName() const { return selectedName_; }
  // The button strip's entries, in their order.
  const std::vector<std::string>& ButtonNames() const { return buttonNames_; }
  // Window thread: the tips of the toolbar's picture buttons (null before the first buttons).
  const nbui::draw::ToolTipServiceImpl* ToolTips() const { return toolTips_.get(); }
  // Window thread: the legend's edit buttons.
  std::vector<std::shared_ptr<nbui::draw::ClickText>> LegendButtons() const {
    std::vector<std::shared_ptr<nbui::draw::ClickText>> out;
    for (const auto& b : legendButtons_) out.push_back(b.second);
    return out;
  }

  NBAChartWnd* window;
  nbrt::StrandPtr chartStrand;
  std::unique_ptr<NBAChartDraw> drawHost;
  std::string pendingParamName;
  std::string pendingStyleName;
  std::shared_ptr<std::function<void(const std::string&, bool)>> onSymbolCallback, onSymbolCallback2;
  std::string paramName;
  std::shared_ptr<nbui::draw::ClickText> scrollBackButton, scaleResetButton;
  std::shared_ptr<nbui::controls::EditDrop> symbolEdit;
  std::shared_ptr<MouseInputLayer> mouseLayer;
  std::array<HCURSOR, 8> cursors{};
  HCURSOR cursor = nullptr;

  std::unordered_map<std::string, std::shared_ptr<StockChartRawData>> rawData;
  mutable std::mutex rawDataMutex;
  // Chart strand.
  std::vector<ExecutionMarker> executions;
  PositionSnapshot ordersData;
  std::vector<ChartOrder> orders;
  nbaccounts::Account* accountLink = nullptr;
  std::atomic<bool> closed{false};

  std::shared_ptr<nbsecmaster::MarketData::Data> level1Data;
  std::map<std::string, std::shared_ptr<nbsecmaster::MarketData::Data>> comparisonLevel1;
  nbcharts::ChartCallback onHistData, onIntradayData;
  nbcharts::AChartCache* chartCache;

  std::unique_ptr<nbrt::MTSchedulable> level1Task, refreshTask, layersTask, reloadTask, styleTask, cursorTask;
  std::unique_ptr<nbconfig::ConfigValueWatch> stylesWatch, sharedWatch, paramsWatch, toolsWatch;
  nbconfig::ValueAtomic<nbconfig::AChartParam> chartParam{nbconfig::AChartParam{}};
  ChartStyleValue chartStyle{nbconfig::AChartStyle{}};
  nbconfig::ValueBool showToolbar{false}, showButtons{true}, showHeader{true}, showSummary{false};
  nbconfig::ValueDouble summaryBoxX{0}, summaryBoxY{0};
  std::string title = "Chart";
  std::string toolToEdit, buttonToEdit, studyToEdit;
  std::atomic<bool> intraday{false};
  int64_t lastStyleGeneration = -1;
  bool lastShowHeader = false, lastShowButtons = false, lastShowToolbar = false;

  // Kept by the data callbacks; the chart clears its pointer when it closes.
  struct SelfHandle {
    std::atomic<NBAChartWndImpl*> impl;
  };
  std::shared_ptr<SelfHandle> selfHandle;

 private:
  bool ShuttingDown() const { return services_.shuttingDown && services_.shuttingDown(); }
  void Log(const std::string& category, const std::string& text) const;
  void SetSymbol(const std::string& symbol);
  void CheckSymbolPermission(const std::string& symbol,
                             const std::shared_ptr<std::function<void(const std::string&, bool)>>& callback);
  // The window's account, registered with once per overlay; the previous one left.
  void SwitchAccountLink();
  void RequestOverlays(bool executionsStudy);
  void MakeBuiltInButtons();
  // The combined series of a record for the drawing snapshot's period.
  void Combine(StockChartRawData& record, const AChartODParam& param);
  // Chart strand: the studies' series made for the snapshot's studies and kept current over
  // the elements [first, end) of the chart's combined bars; true when a series was computed
  // again or widened its range.
  bool SyncStudies(const AChartODParam& param, const std::shared_ptr<nbcharts::HistChartMessages::MsgHistChart>& series,
                   int32_t first, int32_t end);
  void PostDraw(std::function<void()> fn);
  // Window thread: the legend's edit buttons at their places (the old ones go).
  void PlaceLegendButtons(const std::vector<LegendLayer::EditButton>& buttons);
  void MakeStripButtons(AChartODParam::Buttons& toolButtons, AChartODParam::Buttons& paramButtons,
                        std::shared_ptr<const nbui::draw::TextFont>& toolbarFont,
                        std::shared_ptr<const nbui::draw::TextFont>& buttonFont);

  const nbconfig::ConfigHandle config_;
  ChartServices services_;
  mutable std::mutex symbolMutex_;
  std::string symbol_;
  mutable std::mutex drawParamMutex_;
  std::shared_ptr<const AChartODParam> drawParam_;
  std::string selectedName_;
  std::vector<std::string> buttonNames_;
  nbrt::attachment quoteInternal_;
  std::shared_ptr<nbui::draw::IMouseHandler> mouseHandlerEntry_;
  std::vector<std::shared_ptr<nbui::draw::IMouseHandler>> stripButtons_;
  // The toolbar's tips, drawn by the window over the chart (window thread); before the
  // buttons, which point at it.
  std::unique_ptr<nbui::draw::ToolTipServiceImpl> toolTips_;
  // The strips' buttons, each with its tool's text or chart's name (window thread).
  std::vector<std::pair<std::string, std::shared_ptr<nbui::draw::ClickText>>> stripKeys_;
  const std::shared_ptr<StripFaceStates> faceStates_ = std::make_shared<StripFaceStates>();
  // The legend's edit buttons, each with its study's text form.
  std::vector<std::pair<std::string, std::shared_ptr<nbui::draw::ClickText>>> legendButtons_;
  chartstudies::BarColumns studyColumns_;  // drawing strand: the columns of the last full computation
  XLabelLayer::Cache timeLabels_;  // drawing strand: the time axis's texts of the last layout
  // The legend buttons' face and picture (window thread).
  std::shared_ptr<nbui::draw::BitmapBits> legendFace_, legendPicture_;
  uint32_t legendPictureColour_ = 0;
  std::array<std::unique_ptr<plat::CFont>, 2> symbolFonts_;
};

}  // namespace nbui::chart
