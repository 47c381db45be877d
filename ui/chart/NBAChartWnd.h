#pragma once
// The chart window ("NB Chart"): a settings-bearing tool window that draws one symbol's bars
// through its chart core and the core's drawing host on a chart strand. It follows its
// group's symbol and keeps its own chart parameters, style and show switches in its embedded
// settings. The wheel, the keys, the axis drags and the commands change what it shows; the
// gestures of its mouse layer end here. It closes in two steps: the drawing strand stops
// first, then the hosting frame destroys the window.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/Strand.h"
#include "ui/chart/MouseInputLayer.h"
#include "ui/frame/base/QVBaseWnd2.h"
#include "ui/frame/base/ThreadedWindow.h"
#include "ui/grid/WeakCallbackList.h"

namespace nbconfig {
struct AChartParam;
struct AChartStyle;
}  // namespace nbconfig

namespace nbui::chart {

class NBAChartWndImpl;
struct StockChartRawData;

class NBAChartWnd : public frame::QVBaseWnd2, public nbui::frame::IThreadedWindow, public ChartGestures {
 public:
  // Command ids of the window's menu and keys.
  enum Command : UINT {
    kShowButtons = 30000, kHideButtons = 30001, kShowHeader = 30002, kHideHeader = 30003,
    kNewButton = 30004, kEditButton = 30005, kDeleteButton = 30006, kChartParameters = 30007,
    kStudies = 30008, kDisplay = 30009, kEditStyles = 30010, kFirstStyle = 30011, kLastStyle = 30030,
    kRay = 30031, kExtended = 30032, kSegment = 30033, kDateRange = 30034, kDeleteLast = 30035,
    kDeleteAll = 30036, kDeleteSelectedLines = 30037, kDeleteSelectedStudies = 30038, kFibonacci = 30039,
    kZoom = 30040, kCancelSelectedOrders = 30041, kTrading = 30042, kConfigure = 30043, kRegressionChannel = 30044,
    kValueRange = 30045, kHorizontal = 30046, kShowToolbar = 30047, kHideToolbar = 30048, kDeleteTool = 30049,
    kEditToolbar = 30050, kTools = 30051, kShowSummary = 30052, kHideSummary = 30053, kEllipse = 30054,
    kRectangle = 30055, kPageDown = 30425, kPageUp = 30426, kLeft = 30638, kRight = 30639, kSaveToFile = 30650,
    kSpikes = 30656, kChartButtonPrev = 31581, kChartButtonNext = 31582,
  };
  struct SelectionCounts {
    int32_t orderCount = 0, studyCount = 0, lineCount = 0;
  };

  explicit NBAChartWnd(const nbui::frame::WindowContext& context);
  ~NBAChartWnd() override;

  bool Create(std::shared_ptr<frame::Layout> layout) override;
  void OnInitialized() override;
  std::shared_ptr<frame::Layout> GetLayout() override { return layout_; }
  nbui::draw::OffDraw* GetOffDraw() override;
  void OnGroupSymbol() override;
  std::string GetMemberName() override;
  void PaintContent(nbui::draw::Canvas& canvas) override;
  void WriteText(std::ostream& out) override;
  void OnEmbedApply() override;
  void OnAccountChanged(nbaccounts::Account* now, nbaccounts::Account* old) override;
  void AppendSettingsMenu(plat::CMenu& menu, UINT flags, plat::POINT point) override;
  // The chart's own pages ("Chart Parameters" first), then the window pages.
  frame::SettingsPageList CreateSettingsForm() override;
  // A named style (StyleSpec) from the chart's style, and the chart's style from one.
  void ReadStyle(void* spec) override;
  void WriteStyle(const void* spec) override;
  // Stops the drawing strand; the parent hears back on the window thread once it drained.
  void DestroyWindowThreaded(nbui::frame::IThreadedWindowParent* parent) override;

  // The view: bars shown and how far back from the newest.
  void ScrollZoomBy(int64_t countDelta, int64_t offsetDelta);
  void SetViewRange(int64_t count, int64_t offset);
  void ApplyAxisDrag(const MouseLoc& press, const MouseLoc& current);
  // The bars a chart can show for its parameters (days for an intraday days-back chart).
  static uint64_t CountAvailableBars(const nbconfig::AChartParam& params, const StockChartRawData& data);

  // Tools and lines.
  void StartTrendlineKind(int32_t kind);
  // Arms a two-click tool with its first stage's flag (trend line, Fibonacci, channel).
  void StartTrendlineTool(const TrendlinePlotParam& tool, uint32_t first = MouseLoc::kTrendlineFirst);
  void StartFibonacciTool(const FibonacciLinesPlotParam& tool);
  void StartRegressionChannelTool(const LRCPlotParam& tool);
  // A two-click tool drawn by a segment's two points; colour 0: the chart's foreground.
  void StartPointsTool(uint32_t first, uint32_t colour);
  void StartZoom();
  // Writes the seven default toolbar tools first, then the stored tools that are none of them.
  void CreateDefaultTools();
  SelectionCounts CountSelection();
  void DeleteLastLine();
  void DeleteAllLines();
  void DeleteSelectedLines();
  void DeleteSelectedStudies();
  // Opens the settings on the "Studies" page at the study (its text form).
  void EditStudy(const std::string& study);
  // The settings on the "Studies" page at the last grabbed study or line, or at none.
  void Configure();
  // Takes the toolbar tool `toolToEdit` names out of the toolbar; the later ones move up.
  void DeleteTool();
  // The right-click menu of a toolbar tool ("Edit Toolbar", "Delete Tool") or of a chart
  // button ("Edit Button", "Delete Button", "New Button"), and showing it at the pointer.
  static void BuildStripMenu(plat::CMenu& menu, bool toolbar);
  void ShowStripMenu(bool toolbar);
  // ChartGestures
  void CommitTrendline(uint32_t first) override;
  void ZoomToDraggedRange() override;
  void MoveGrabbedTools(std::shared_ptr<const MouseLoc> press, std::shared_ptr<const MouseLoc> release,
                        NBAChartDraw::StudyList tools) override;
  void WheelAdjustSelection(uint32_t flags, int16_t delta, std::shared_ptr<const MouseLoc> at) override;
  void MoveGrabbedOrders(std::shared_ptr<const MouseLoc> press, std::shared_ptr<const MouseLoc> release) override;
  // The orders of the selected order lines.
  std::vector<std::shared_ptr<nborders::Order>> SelectedOrders() const;

  // Styles and buttons.
  void ApplyNamedStyle(int32_t n);
  void NextChartButton();
  void PrevChartButton();
  void ToggleSpikeCorrection();
  // The cursors, the configuration, the header and the layers again.
  void RefreshSequence();

  NBAChartWndImpl& Impl() { return *impl_; }
  // The reload callbacks of the chart's open settings pages: a page that stored a change
  // tells the others.
  nbui::grid::WeakCallbackList pageListeners;

  // The chart that last took the focus on a desktop page (null for none).
  static NBAChartWnd* FindChartForPage(int page);
  void EnterRegistry();

  // Where charts draw (the application's chart strands) and the services they use (the
  // application core's); tests replace them.
  static std::function<nbrt::StrandPtr(nbbusiness::Application* session)>& StrandSource();
  static std::function<struct ChartServices(nbbusiness::Application* session)>& ServicesSource();

 protected:
  void OnSize(UINT type, int cx, int cy);
  BOOL OnMouseWheel(UINT flags, short delta, plat::CPoint pt);
  void OnMouseMove(UINT flags, plat::CPoint pt);
  void OnChar(UINT ch, UINT repeat, UINT flags);
  void OnSetFocus(plat::CWnd* old);
  BOOL OnSetCursor(plat::CWnd* wnd, UINT hitTest, UINT message);
  BOOL OnEraseBkgnd(plat::CDC*) { return TRUE; }
  void OnCommandRange(UINT id);
  void OnStyleCommand(UINT id);
  BOOL PreTranslateMessage(plat::MSG* msg) override;
  DECLARE_MESSAGE_MAP()

 private:
  void LeaveRegistry();
  void StoreStyle(const nbconfig::AChartStyle& style);
  void ClearSelection();
  bool IsLine(const PlotParam& study) const;
  uint32_t LayoutForeground() const;

  std::unique_ptr<NBAChartWndImpl> impl_;
  std::shared_ptr<frame::Layout> layout_;
};

frame::QVWnd* NewNBAChartWnd(nbui::frame::WindowContext& context);
// The chart windows join the window catalogue ("NB Chart" opens an NBAChartWnd).
void InstallChartWindows();
// The application's chart-button commands (31581 previous, 31582 next) for the chart of the
// current desktop page; false for any other command.
bool RunChartPageCommand(UINT id, int page);

}  // namespace nbui::chart
