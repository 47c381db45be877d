/*
 * Turns window messages, menu commands, drags and settings into changes of a chart's parameters,
 * style and drawing snapshot, then asks for new data or a redraw. State lives in the
 * implementation object: scrolling and zooming meet in SetViewRange, which stores the range and
 * either requests more bars or refreshes, while drawing tools and lines are kept as text entries
 * in the style's study list. A tool is armed by writing flag bits into the draw host's mouse
 * location and is added to the style by CommitTrendline. Drawing snapshots are copied, changed and
 * published whole, never edited in place. A registry of one chart per page lets page-wide commands
 * find the chart last focused or entered there.
 */
#include "ui/chart/NBAChartWnd.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <new>

#include "Business/Application.h"
#include "config/QVConfigSections.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigStyle.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Shell.h"
#include "runtime/AppRuntime.h"
#include "runtime/WindowThreadPort.h"
#include "ui/chart/AChartDisplayPage.h"
#include "ui/chart/AChartParamsPage.h"
#include "ui/chart/AChartSharedPage.h"
#include "ui/chart/AChartStudiesPage.h"
#include "ui/chart/AChartStylePage.h"
#include "ui/chart/ChartLayout.h"
#include "ui/chart/ChartOrders.h"
#include "ui/chart/ChartToolbar.h"
#include "ui/chart/ChartTools.h"
#include "ui/chart/NBAChartWndImpl.h"
#include "ui/controls/Colors.h"
#include "ui/controls/EditDrop.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/main/QVFrameWnd.h"

using nbui::frame::IWindowManager;
using nbui::frame::Layout;
using nbui::frame::LayoutAChart;
using nbui::frame::QVBaseWnd;
using nbui::frame::QVBaseWnd2;
using nbui::frame::QVFrameWnd;
using nbui::frame::QVWnd;
using nbui::frame::SetAChartWndCreator;
using nbui::frame::SettingsPageList;
using nbui::frame::ToolWindowEnvironment;

using nbaccounts::Account;
using nborders::Order;
using nbconfig::AChartParam;
using nbconfig::AChartShared;
using nbconfig::AChartStyle;
using nbconfig::AChartTool;
using nbconfig::QVConfig;
using nbconfig::SettingsOf;
using nbconfig::StyleOf;
using nbconfig::StyleSpec;
using nbconfig::ValueBool;
using plat::CMenu;
using plat::CPoint;
using plat::CWnd;
using plat::ClientToScreen;
using plat::GetKeyState;
using plat::MF_CHECKED;
using plat::MF_DISABLED;
using plat::MF_POPUP;
using plat::MF_SEPARATOR;
using plat::MF_STRING;
using plat::MSG;
using plat::POINT;
using plat::RECT;
using plat::SetCursor;
using plat::TPM_CENTERALIGN;
using plat::TPM_RIGHTBUTTON;
using nbui::draw::ClickText;
using nbui::draw::OffDraw;
using nbui::controls::HSLToRGB;
using nbui::controls::HslColor;
using nbui::controls::RGBToHSL;
using nbbusiness::AppLog;
using nbbusiness::Application;
using nbrt::AppRuntime;

using nbrt::Strand;
using nbrt::StrandPtr;

namespace nbui::chart {

namespace nb_adt = nbcommon::nb_adt;

using nbcharts::BarsPerDay;
namespace HistChartMessages = nbcharts::HistChartMessages;

using HistChartMessages::MsgHistChart;

namespace {

// Maps a page number to the chart that answers its button commands. The pointers are not owned, so
// a window must take itself out before it goes away. The local static is made on first use.
std::map<int, NBAChartWnd*>& Registry() {
  static std::map<int, NBAChartWnd*> registry;
  return registry;
}

// GetKeyState sets the high bit of its short result while the key is down, which makes the value
// negative.
bool KeyHeld(int vk) { return GetKeyState(vk) < 0; }

// A study of the style is the one whose text form this is: stored as written, or in a
// shorter or earlier form that reads as it.
bool SameTextForm(const std::string& stored, const std::string& text) {
  // The plain comparison comes first so that an entry already in the current form is not parsed.
  return stored == text || PlotParam::FromString(stored)->Text() == text;
}

// Halves go away from zero, so equal steps in both directions have equal size: 2.5 gives 3 and
// -2.5 gives -3, where floor(v + 0.5) alone would give -2.
int64_t RoundHalfAway(double v) { return static_cast<int64_t>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

}  // namespace

// Returns a reference, so the source can be replaced; a replacement only reaches windows
// constructed afterwards, because the constructor calls it once. Without an application the strand
// is made on the runtime's application port.
std::function<StrandPtr(Application*)>& NBAChartWnd::StrandSource() {
  static std::function<StrandPtr(Application*)> source = [](Application* app) -> StrandPtr {
    return app ? app->NewChartStrand() : Strand::Create(AppRuntime::AppPort());
  };
  return source;
}

// Replaceable in the same way as StrandSource, and likewise read once, in the constructor.
std::function<ChartServices(Application*)>& NBAChartWnd::ServicesSource() {
  static std::function<ChartServices(Application*)> source = [](Application* app) { return ChartServices::FromSession(app); };
  return source;
}

// Styles have a handler of their own because the command id itself carries the style's number; the
// other ranges share OnCommandRange and are told apart by its switch. A new command needs both a
// range here that covers its id and a case there.
BEGIN_MESSAGE_MAP(NBAChartWnd, QVBaseWnd2)
  ON_WM_SIZE()
  ON_WM_MOUSEWHEEL()
  ON_WM_MOUSEMOVE()
  ON_WM_CHAR()
  ON_WM_SETFOCUS()
  ON_WM_SETCURSOR()
  ON_WM_ERASEBKGND()
  ON_COMMAND_RANGE(NBAChartWnd::kShowButtons, NBAChartWnd::kEditStyles, &NBAChartWnd::OnCommandRange)
  ON_COMMAND_RANGE(NBAChartWnd::kFirstStyle, NBAChartWnd::kLastStyle, &NBAChartWnd::OnStyleCommand)
  ON_COMMAND_RANGE(NBAChartWnd::kRay, NBAChartWnd::kRectangle, &NBAChartWnd::OnCommandRange)
  ON_COMMAND_RANGE(NBAChartWnd::kPageDown, NBAChartWnd::kPageUp, &NBAChartWnd::OnCommandRange)
  ON_COMMAND_RANGE(NBAChartWnd::kLeft, NBAChartWnd::kRight, &NBAChartWnd::OnCommandRange)
  ON_COMMAND_RANGE(NBAChartWnd::kSaveToFile, NBAChartWnd::kSaveToFile, &NBAChartWnd::OnCommandRange)
  ON_COMMAND_RANGE(NBAChartWnd::kSpikes, NBAChartWnd::kSpikes, &NBAChartWnd::OnCommandRange)
  // Line up and down, home and end do nothing in a chart.
  ON_COMMAND_RANGE(30341, 30342, &NBAChartWnd::OnCommandRange)
  ON_COMMAND_RANGE(30278, 30278, &NBAChartWnd::OnCommandRange)
  ON_COMMAND_RANGE(30249, 30249, &NBAChartWnd::OnCommandRange)
END_MESSAGE_MAP()

NBAChartWnd::NBAChartWnd(const nbui::frame::WindowContext& context) : frame::QVBaseWnd2(context), impl_(std::make_unique<NBAChartWndImpl>(this, StrandSource()(context.Session()), HandedConfig(), ServicesSource()(context.Session()))) {
  NBAChartWndImpl& m = *impl_;
  // Each entry is registered with the address of a value inside the implementation object, which
  // the initializer list has already built.
  AddEntry("CP", &m.chartParam, 0);
  AddEntry("CS", &m.chartStyle, 0);
  AddEntry("STB", &m.showToolbar, 0);
  AddEntry("SPB", &m.showButtons, 0);
  AddEntry("SH", &m.showHeader, 0);
  AddEntry("SS", &m.showSummary, 0);
  AddEntry("IX", &m.summaryBoxX, 0);
  AddEntry("IY", &m.summaryBoxY, 0);
}

// The registry entry goes first, so that no page command can find a window whose implementation is
// already gone.
NBAChartWnd::~NBAChartWnd() {
  LeaveRegistry();
  impl_.reset();
  layout_.reset();
}

bool NBAChartWnd::Create(std::shared_ptr<Layout> layout) {
  // Only a chart layout is kept; another kind leaves layout_ empty, though the base class still
  // receives it. The test has to come before the move, which empties the parameter.
  layout_ = layout && nb_adt::is<LayoutAChart>(*layout) ? layout : nullptr;
  return QVBaseWnd2::Create(std::move(layout));
}

// Default tools are written before Init, and only when the settings hold none. The draw host gets
// its first rectangle here, and the symbol comes last, when the host and the registry entry are in
// place. An empty symbol loads nothing.
void NBAChartWnd::OnInitialized() {
  if (QVConfig* config = Config(); config && SettingsOf(config)->AChartTools.Size() == 0) CreateDefaultTools();
  impl_->Init();
  RECT client{};
  CWnd::GetClientRect(&client);
  impl_->drawHost->SetClientRect(client);
  EnterRegistry();
  if (!GetSymbol().empty()) impl_->SetSymbolFromWindow(GetSymbol());
}

OffDraw* NBAChartWnd::GetOffDraw() { return impl_->drawHost.get(); }

// Acts only on a real change: setting the symbol the chart already has would load it again for
// nothing. A closing chart ignores the group.
void NBAChartWnd::OnGroupSymbol() {
  if (impl_->drawHost && !impl_->IsClosed() && GetSymbol() != impl_->Symbol()) impl_->SetSymbolFromWindow(GetSymbol());
}

// The fixed name answers while there is no implementation object, as after the destructor's reset.
std::string NBAChartWnd::GetMemberName() { return impl_ ? impl_->title : std::string("Chart"); }

void NBAChartWnd::PaintContent(nbui::draw::Canvas& canvas) {
  if (OffDraw* host = impl_->drawHost.get()) host->Paint(canvas);
}

void NBAChartWnd::WriteText(std::ostream& out) {
  // The lock covers only the copying of the shared pointers. They keep the records alive, so the
  // slow text output runs without holding up other users of the raw data map.
  std::vector<std::shared_ptr<StockChartRawData>> records;
  {
    std::lock_guard<std::mutex> lock(impl_->rawDataMutex);
    for (const auto& [symbol, record] : impl_->rawData)
      if (record) records.push_back(record);
  }
  out << "Time\tOpen\tHigh\tLow\tClose\tVolume\n\n";
  for (const auto& record : records) {
    // Pointers to the record's own shared pointers pair each set with its heading without copying
    // them; a set that has not been loaded is skipped, heading included.
    const std::pair<const std::shared_ptr<MsgHistChart>*, const char*> sets[] = {
        {&record->history, " Historical Chart"}, {&record->intraday, " Intraday Chart"},
        {&record->combined, " Merged Chart"}};
    for (const auto& [set, name] : sets) {
      if (!*set) continue;
      out << (*set)->Symbol() << name << '\n';
      (*set)->WriteText(out);
      out << '\n';
    }
  }
}

void NBAChartWnd::OnEmbedApply() {
  QVBaseWnd2::OnEmbedApply();
  // Periods below 8 are the intraday ones; the flag has to follow the applied parameters before
  // the refresh is scheduled.
  impl_->intraday.store(impl_->chartParam.Get().period < 8);
  impl_->refreshTask->Schedule();
}

void NBAChartWnd::OnAccountChanged(Account*, Account*) {
  if (impl_->drawHost) impl_->RequestChartData();
}

// A second call does nothing. The registry is left before the close begins, so next and previous
// button commands stop reaching this chart at once.
void NBAChartWnd::DestroyWindowThreaded(nbui::frame::IThreadedWindowParent* parent) {
  if (impl_->IsClosed()) return;
  LeaveRegistry();
  impl_->BeginClose(this, parent);
}

// ---- registry ----------------------------------------------------------------------------

void NBAChartWnd::EnterRegistry() { Registry()[Context().Windows().CurrentPage()] = this; }

void NBAChartWnd::LeaveRegistry() {
  auto& registry = Registry();
  // The whole map is searched because a window can stand under several pages: EnterRegistry uses
  // the page current at that moment and does not remove an earlier entry. Erasing returns the next
  // iterator, which keeps the loop valid.
  for (auto it = registry.begin(); it != registry.end();) it = it->second == this ? registry.erase(it) : std::next(it);
}

NBAChartWnd* NBAChartWnd::FindChartForPage(int page) {
  // Uses find and not the index operator, which would insert a null entry for a page without a
  // chart.
  auto it = Registry().find(page);
  return it == Registry().end() ? nullptr : it->second;
}

// The result tells whether the id is one of the two button commands, not whether a chart acted: on
// a page without a chart the command still counts as handled.
bool RunChartPageCommand(UINT id, int page) {
  if (id != NBAChartWnd::kChartButtonNext && id != NBAChartWnd::kChartButtonPrev) return false;
  if (NBAChartWnd* chart = NBAChartWnd::FindChartForPage(page)) {
    if (id == NBAChartWnd::kChartButtonNext)
      chart->NextChartButton();
    else
      chart->PrevChartButton();
  }
  return true;
}

// ---- input -------------------------------------------------------------------------------

void NBAChartWnd::OnSize(UINT type, int cx, int cy) {
  QVBaseWnd2::OnSize(type, cx, cy);
  // A size message may arrive while there is no draw host; then only the base class handles it.
  if (OffDraw* host = impl_->drawHost.get()) {
    RECT client{};
    CWnd::GetClientRect(&client);
    host->SetClientRect(client);
    host->InvalidateAll();
    // The corner buttons keep their size and height and stay at the right edge: the newest
    // bars' a quarter of its height in, the scale's three quarters.
    if ((type == SIZE_RESTORED || type == SIZE_MAXIMIZED) && client.right > client.left &&
        client.bottom > client.top) {
      const std::pair<ClickText*, int32_t> corners[] = {{impl_->scrollBackButton.get(), 1},
                                                        {impl_->scaleResetButton.get(), 3}};
      for (const auto& [button, quarters] : corners) {
        if (!button) continue;
        const RECT r = button->Rect();
        // The division is on whole pixels. With a client width of 800 and buttons 20 high, a
        // quarter is 5, so the first button's right edge stands at 795 and the second's at 785.
        const int32_t right = client.right - quarters * ((r.bottom - r.top) / 4);
        button->SetRect(RECT{right - (r.right - r.left), r.top, right, r.bottom}, LastPoint());
      }
    }
    impl_->layersTask->Schedule();
  }
}

BOOL NBAChartWnd::PreTranslateMessage(MSG* msg) {
  // Escape goes on to the base class when HandleEscape reports that it had nothing to end.
  if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && msg->wParam == VK_ESCAPE &&
      impl_->HandleEscape())
    return TRUE;
  // Typing over the chart (not in the symbol entry's own edit) starts a symbol.
  if (msg->message == WM_CHAR && impl_->symbolEdit) {
    const auto& edit = impl_->symbolEdit->Impl().edit;
    // Characters meant for the entry's own edit must pass untouched, or each would be forwarded
    // back to the entry instead of reaching the edit normally.
    const bool inEntry = edit && edit->GetSafeHwnd() && msg->hwnd == edit->GetSafeHwnd();
    if (!inEntry && msg->hwnd == GetSafeHwnd()) {
      OnChar(static_cast<UINT>(msg->wParam), 1, 0);
      // TRUE stops the dispatch, so the message map does not run OnChar a second time for the same
      // character.
      return TRUE;
    }
  }
  return QVBaseWnd2::PreTranslateMessage(msg);
}

// Only letters and the four marks tested here can begin a symbol; digits and control characters
// are dropped. CheckSymbolEdit comes before the pointer is tested because it may change whether
// there is an entry.
void NBAChartWnd::OnChar(UINT ch, UINT, UINT) {
  const bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
  if (!letter && ch != '!' && ch != ',' && ch != '.' && ch != '/') return;
  impl_->CheckSymbolEdit();
  if (impl_->symbolEdit) impl_->symbolEdit->ForwardChar(static_cast<char32_t>(ch), 0);
}

void NBAChartWnd::OnSetFocus(CWnd* old) {
  // Focus makes this chart the target of its page's button commands, replacing any other chart
  // registered there.
  EnterRegistry();
  QVBaseWnd::OnSetFocus(old);
}

BOOL NBAChartWnd::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  // TRUE tells the system that the cursor is set; without that, default handling would put the
  // window class's cursor back.
  if (impl_->drawHost && impl_->cursor) {
    SetCursor(impl_->cursor);
    return TRUE;
  }
  return CWnd::OnSetCursor(wnd, hitTest, message);
}

BOOL NBAChartWnd::OnMouseWheel(UINT flags, short delta, CPoint) {
  NBAChartWndImpl& m = *impl_;
  if (!m.drawHost) return TRUE;
  // The wheel neither scrolls nor zooms while the channel tool is at its second point or a tool is
  // selected; WheelAdjustSelection is the method that changes selected tools.
  if ((m.drawHost->GetMouseLocation()->flags & MouseLoc::kChannelSecond) || !m.drawHost->GetSelectedTools()->empty())
    return TRUE;
  const AChartParam params = m.chartParam.Get();
  // One wheel notch is 120. The fraction is kept, so a finer wheel still moves the view: a delta
  // of 30 on a 13-bar step gives 3.25, rounded to 3.
  const double n = delta / 120.0;
  const int64_t count = static_cast<int64_t>(params.barCount);
  if ((flags & MK_SHIFT) || KeyHeld(VK_SHIFT)) {
    // With days back on an intraday period the range counts the history's units instead of bars,
    // so one notch moves one unit. Otherwise it moves a fortieth of the view: 5 bars out of 200.
    const int64_t f = params.period < 8 && params.daysBack ? 1 : std::max<int64_t>(1, count / 40);
    ScrollZoomBy(0, RoundHalfAway(n * static_cast<double>(f)));
  } else if ((flags & MK_CONTROL) || KeyHeld(VK_CONTROL) || KeyHeld(VK_MENU)) {
    // Whole notches only here: a delta below 120 gives 0 and leaves offset and scale as they were.
    const int k = delta / 120;
    // The published snapshot is shared with the drawing side, so it is copied, the copy changed,
    // and the copy published.
    auto copy = std::make_shared<AChartODParam>(*m.DrawParam());
    if ((flags & MK_CONTROL) || KeyHeld(VK_CONTROL))
      copy->priceOffset += k * 0.05;
    else
      copy->priceScale = std::max(0.05, copy->priceScale + k * 0.1);
    m.SetDrawParam(std::move(copy));
    m.Level1CopyAndSignal();
    m.layersTask->Schedule();
  } else {
    // Different divisors let one notch out and one back cancel: 200 bars grow by 200 / 15 = 13 to
    // 213, and 213 / 16 = 13 brings them back to 200. The minimum of 1 keeps small views moving.
    const int64_t s = delta > 0 ? std::max<int64_t>(1, count / 15) : std::max<int64_t>(1, count / 16);
    ScrollZoomBy(RoundHalfAway(n * static_cast<double>(s)), 0);
  }
  return TRUE;
}

void NBAChartWnd::OnMouseMove(UINT flags, CPoint pt) {
  NBAChartWndImpl& m = *impl_;
  if (m.drawHost) {
    if (m.DrawParam()->shared.commandTracksMouse) EnterRegistry();
    std::shared_ptr<const MouseLoc> press = m.drawHost->GetPressLocation();
    std::shared_ptr<const MouseLoc> current = m.drawHost->GetMouseLocation();
    // Works on the location already published, before this message goes to the base class. A press
    // location exists only during a drag, so plain moves skip this.
    if (press && current) ApplyAxisDrag(*press, *current);
  }
  QVBaseWnd::OnMouseMove(flags, pt);
}

// ---- the view ----------------------------------------------------------------------------

void NBAChartWnd::ScrollZoomBy(int64_t countDelta, int64_t offsetDelta) {
  // The sums are made in signed numbers because the stored count and offset are unsigned and would
  // wrap below zero. An offset of 3 moved by -5 becomes 0; a count of 0 is raised to 1 by
  // SetViewRange.
  const AChartParam params = impl_->chartParam.Get();
  SetViewRange(std::max<int64_t>(0, static_cast<int64_t>(params.barCount) + countDelta),
               std::max<int64_t>(0, static_cast<int64_t>(params.barOffset) + offsetDelta));
}

// Returns how far a view can reach, in the unit the parameters count in: the history's units with
// days back, else the merged bars. Before the merge it estimates from the two sources: 299 history
// and 99 intraday bars at period 4 give (300 + 100) / 10 = 40.
uint64_t NBAChartWnd::CountAvailableBars(const AChartParam& params, const StockChartRawData& data) {
  if (params.period < 8 && params.daysBack) return data.history ? data.history->unitCount : 0;
  if (data.combined) return data.combined->bars.size() + 1;
  // Indexed by period: how many source bars make one bar of that period. The test below admits 2
  // to 7 only, so the first two entries just keep the index aligned.
  static constexpr uint64_t kDivisors[] = {1, 1, 2, 5, 10, 15, 30, 60};
  const uint64_t m = params.period >= 2 && params.period <= 7 ? kDivisors[params.period] : 1;
  const uint64_t h = data.history ? data.history->bars.size() + 1 : 0;
  const uint64_t i = data.intraday ? data.intraday->bars.size() + 1 : 0;
  return (h + i) / m;
}

// The single place where a range becomes the stored parameters: it clamps the range, decides
// whether the loaded data covers it, and then either requests data or refreshes. Scrolling,
// zooming, axis drags and the zoom band all end here.
void NBAChartWnd::SetViewRange(int64_t count, int64_t offset) {
  NBAChartWndImpl& m = *impl_;
  // A view shows at least one bar: a leftward Ctrl drag or an empty zoom band asks for none.
  count = std::max<int64_t>(1, count);
  offset = std::max<int64_t>(0, offset);
  AChartParam params = m.chartParam.Get();
  std::shared_ptr<StockChartRawData> record = m.RawData(m.Symbol());
  // Without merged data there is nothing to measure a range against, so the call leaves the
  // parameters untouched.
  if (!record || !record->combined) return;
  const uint64_t wanted = static_cast<uint64_t>(count) + static_cast<uint64_t>(offset);
  const uint64_t available = CountAvailableBars(params, *record);
  bool request = false;
  // Clamping needs proof that no older bars exist; until the history is exhausted, a range beyond
  // the loaded bars is kept and requested. With 500 bars available, a count of 200 at offset 400
  // becomes 200 at 300, the oldest full view, and a count of 600 becomes 500 at 0.
  if (record->history && record->history->historyExhausted && available < wanted) {
    params.barCount = std::min<uint64_t>(available, static_cast<uint64_t>(count));
    params.barOffset = available - params.barCount;
  } else {
    params.barCount = static_cast<uint64_t>(count);
    params.barOffset = static_cast<uint64_t>(offset);
    if (!record->history) {
      request = true;
    } else {
      // A study needs bars before the first visible one to compute its first value. The largest
      // need wins, they do not add up: a view of 200 with look-backs of 20 and 50 needs 250. A
      // negative look-back is taken as 0, as the unsigned conversion would make it huge.
      uint64_t needed = wanted;
      for (const PlotParam::Ptr& study : m.DrawParam()->studies)
        if (study) needed = std::max<uint64_t>(needed, wanted + static_cast<uint64_t>(std::max<int64_t>(0, study->LookBack(params))));
      request = available < needed;
    }
  }
  // Has to precede the request, which takes no range and so depends on the stored parameters.
  m.chartParam.Set(params, true);
  if (request) {
    m.RequestChartData();
  } else {
    m.title = AChartParam::TitleText(params, m.Symbol());
    SetCaption(m.title);
    RefreshSequence();
  }
  // Any view change that gets this far also forgets the button remembered for the strip menu's
  // edit and delete commands.
  m.buttonToEdit.clear();
}

// Turns the distance between press and pointer into a box place, a price scale or offset, or a bar
// range. Scale, offset and the range's moving part are worked out from the values held at the
// press, so many small moves do not add up their rounding.
void NBAChartWnd::ApplyAxisDrag(const MouseLoc& press, const MouseLoc& current) {
  NBAChartWndImpl& m = *impl_;
  if (!m.drawHost) return;
  const OffDrawParamCrossHairs cross = m.drawHost->GetCrossHairs();
  const OffDrawParamPaneRange* price = cross.layout ? cross.layout->Pane(1) : nullptr;
  if (!price) return;
  const bool ctrl = KeyHeld(VK_CONTROL);
  // Both records must carry the flag: the press proves that the box was grabbed, the current
  // location that it is still being dragged.
  if ((current.flags & MouseLoc::kDragSummaryBox) && (press.flags & MouseLoc::kDragSummaryBox)) {
    // The summaries' box follows the pointer; its place is the window's ("IX", "IY").
    if (current.x == press.x && current.y == press.y) return;
    const auto [x, y] = HeaderPaneLayer::DragBox(*cross.layout, press.boxGrab, POINT{press.x, press.y},
                                                 POINT{current.x, current.y});
    // An unchanged place stores nothing and rebuilds nothing.
    if (x == m.summaryBoxX.Get() && y == m.summaryBoxY.Get()) return;
    m.summaryBoxX.Set(x, true);
    m.summaryBoxY.Set(y, true);
    auto copy = std::make_shared<AChartODParam>(*m.DrawParam());
    copy->summaryBoxX = x;
    copy->summaryBoxY = y;
    m.SetDrawParam(std::move(copy));
    m.layersTask->Schedule();
  } else if ((current.flags & MouseLoc::kDragPriceAxis) && !(current.flags & MouseLoc::kDragTimeAxis)) {
    const int32_t h = price->rect.bottom - price->rect.top;
    if (current.y == press.y || h <= 0) return;
    auto copy = std::make_shared<AChartODParam>(*m.DrawParam());
    const double dy = current.y - press.y;
    // Both are relative to the pane's height. With a height of 400 and a scale of 1.0 at the
    // press, 100 pixels down moves the offset by 0.25 with Ctrl, or raises the scale by 0.5 to 1.5
    // without it. The floor of 0.05 keeps the scale positive.
    if (ctrl)
      copy->priceOffset = dy * press.priceScale / h + press.priceOffset;
    else
      copy->priceScale = std::max(0.05, dy * 2 * press.priceScale / h + press.priceScale);
    m.SetDrawParam(std::move(copy));
    m.level1Task->Schedule();
    m.layersTask->Schedule();
  } else if (current.flags & MouseLoc::kDragTimeAxis) {
    if (current.x == press.x || price->count <= 0 || price->plotWidth <= 0) return;
    // Whole pixels per bar: a plot 800 wide with 200 bars gives 4, so a drag of 50 pixels counts
    // 12 bars. With more bars than pixels the quotient is 0, and the divisor is raised to 1.
    const int32_t w = price->plotWidth / std::max(1, price->count);
    int64_t d = (current.x - press.x) / std::max(1, w);
    const AChartParam params = m.chartParam.Get();
    const bool days = params.period < 8 && params.daysBack;
    // Here the range counts units and not bars, so the distance is converted at three units per
    // day's width: if a day has 78 bars, a drag across 52 bars gives 52 * 3 / 78 = 2.
    if (days) d = d * 3 / std::max(1, BarsPerDay(params.period));
    // rangeA is the offset and rangeB the count at the press. A plain drag to the right raises the
    // offset and shows older bars; with Ctrl the offset stays and the count changes.
    if (!ctrl)
      SetViewRange(static_cast<int64_t>(params.barCount), std::max<int64_t>(0, press.rangeA + d));
    else
      SetViewRange(press.rangeB + d, press.rangeA);
  }
}

// The common last step after a change of style or settings. The layers are scheduled last, once
// the cursors, configurations and level-1 copy have been brought up to date.
void NBAChartWnd::RefreshSequence() {
  NBAChartWndImpl& m = *impl_;
  m.MakeCursors();
  m.ApplyConfigurations();
  m.Level1CopyAndSignal();
  m.layersTask->Schedule();
}

// ---- commands and menu -------------------------------------------------------------------

void NBAChartWnd::OnCommandRange(UINT id) {
  NBAChartWndImpl& m = *impl_;
  const bool host = m.drawHost != nullptr;
  // The value is stored only when it differs, but the refresh runs either way.
  auto show = [&](ValueBool& value, bool on) {
    if (!host) return;
    if (value.Get() != on) value.Set(on, true);
    RefreshSequence();
  };
  auto dialog = [&](const char* page) {
    if (host) OpenSettingsDialog(page);
  };
  const int64_t count = static_cast<int64_t>(m.chartParam.Get().barCount);
  switch (id) {
    case kShowButtons: show(m.showButtons, true); break;
    case kHideButtons: show(m.showButtons, false); break;
    case kShowHeader: show(m.showHeader, true); break;
    case kHideHeader: show(m.showHeader, false); break;
    case kShowToolbar: show(m.showToolbar, true); break;
    case kHideToolbar: show(m.showToolbar, false); break;
    case kShowSummary:
    case kHideSummary:
      if (m.showSummary.Get() != (id == kShowSummary)) m.showSummary.Set(id == kShowSummary, true);
      RefreshSequence();
      break;
    case kNewButton:
      // The name must exist before the dialog opens. It is cleared after the call so that later
      // edits do not apply to this button.
      m.MakeNewButtonName();
      dialog("Chart Parameters");
      m.buttonToEdit.clear();
      break;
    case kEditButton:
      dialog("Chart Parameters");
      m.buttonToEdit.clear();
      break;
    case kDeleteButton:
      // Does nothing without a remembered button. The entry is removed first, so the parameters
      // applied next and the data requested after them no longer see it.
      if (!m.buttonToEdit.empty()) {
        if (QVConfig* config = Config()) SettingsOf(config)->AChartParams.Remove(m.buttonToEdit);
        m.ApplyPendingParams();
        m.RequestChartData();
      }
      m.buttonToEdit.clear();
      break;
    case kChartParameters: dialog("Chart Parameters"); break;
    case kStudies: dialog("Studies"); break;
    case kDisplay: dialog("Display"); break;
    case kEditStyles: dialog("Style"); break;
    case kTrading: dialog("Trading"); break;
    case kTools: dialog("Tools"); break;
    case kEditToolbar:
      OpenSettingsDialog("Tools");
      m.toolToEdit.clear();
      break;
    case kConfigure: Configure(); break;
    case kDeleteTool: DeleteTool(); break;
    case kFibonacci:
      if (m.drawHost) {
        // Starts from the last template, so the tool's other settings carry over; only the colour
        // is renewed from the present foreground.
        FibonacciLinesPlotParam::Spec spec = m.drawHost->GetFibParam()->Read();
        spec.colour = LayoutForeground();
        StartFibonacciTool(*FibonacciLinesPlotParam::Make(spec));
      }
      break;
    case kRegressionChannel:
      if (m.drawHost) {
        LRCPlotParam::Spec spec = m.drawHost->GetChannelParam()->Read();
        spec.colour = LayoutForeground();
        StartRegressionChannelTool(*LRCPlotParam::Make(spec));
      }
      break;
    case kRay: StartTrendlineKind(1); break;
    case kExtended: StartTrendlineKind(2); break;
    case kSegment: StartTrendlineKind(0); break;
    case kDateRange: StartTrendlineKind(3); break;
    case kValueRange: StartTrendlineKind(4); break;
    case kHorizontal: StartTrendlineKind(5); break;
    case kEllipse: StartTrendlineKind(6); break;
    case kRectangle: StartTrendlineKind(7); break;
    case kDeleteLast: DeleteLastLine(); break;
    case kDeleteAll: DeleteAllLines(); break;
    case kDeleteSelectedLines: DeleteSelectedLines(); break;
    case kDeleteSelectedStudies: DeleteSelectedStudies(); break;
    case kZoom: StartZoom(); break;
    case kCancelSelectedOrders:
      // The orders are collected before the selection is cleared, since SelectedOrders reads that
      // selection. Clearing it keeps a repeated command from cancelling the same orders again.
      CancelChartOrders(Context().Commands(), SelectedOrders());
      if (m.drawHost) m.drawHost->SetSelectedOrders({});
      m.RequestChartData();
      break;
    // A page is three quarters of the view, leaving a quarter as overlap: 150 of 200 bars. Page up
    // raises the offset towards older bars, page down lowers it.
    case kPageDown: ScrollZoomBy(0, -std::max<int64_t>(1, count * 3 / 4)); break;
    case kPageUp: ScrollZoomBy(0, std::max<int64_t>(1, count * 3 / 4)); break;
    case kLeft:
      // Shift moves by a single step; without it the arrows zoom. From 200 bars, left adds 200 /
      // 15 = 13 and right takes away 200 / 20 = 10.
      if (KeyHeld(VK_SHIFT))
        ScrollZoomBy(0, 1);
      else
        ScrollZoomBy(std::max<int64_t>(1, count / 15), 0);
      break;
    case kRight:
      if (KeyHeld(VK_SHIFT))
        ScrollZoomBy(0, -1);
      else
        ScrollZoomBy(-std::max<int64_t>(1, count / 20), 0);
      break;
    case kSaveToFile: OnSaveAsText(); break;
    case kSpikes: ToggleSpikeCorrection(); break;
    default: break;  // line up and down, home and end
  }
}

// Turns the id into a number counted from 1: kFirstStyle gives 1.
void NBAChartWnd::OnStyleCommand(UINT id) { ApplyNamedStyle(static_cast<int32_t>(id) - (kFirstStyle - 1)); }

// The finished list reads Chart Parameters, Studies, Display, Style, Tools, Trading, then the base
// class's pages. The names must match those passed to OpenSettingsDialog.
SettingsPageList NBAChartWnd::CreateSettingsForm() {
  SettingsPageList pages = QVBaseWnd2::CreateSettingsForm();
  // Put in front one by one: the list starts with the last one put.
  pages.insert(pages.begin(), {"Trading", std::make_shared<AChartTradingSettingsPage>(*this)});
  pages.insert(pages.begin(), {"Tools", std::make_shared<AChartSharedSettingsPage>(*this)});
  pages.insert(pages.begin(), {"Style", std::make_shared<AChartStyleSettingsPage>(*this)});
  pages.insert(pages.begin(), {"Display", std::make_shared<AChartDisplaySettingsPage>(*this)});
  pages.insert(pages.begin(), {"Studies", std::make_shared<AChartStudiesSettingsPage>(*this)});
  pages.insert(pages.begin(), {"Chart Parameters", std::make_shared<AChartParamsSettingsPage>(*this)});
  return pages;
}

// The untyped pointer must point to a StyleSpec, since it is cast without a check. Null is
// accepted and only schedules the apply.
void NBAChartWnd::ReadStyle(void* spec) {
  if (spec) *static_cast<StyleSpec*>(spec) = StyleSpec::FromChartStyle(impl_->chartStyle.Get());
  ScheduleSettingsApply();
}

void NBAChartWnd::WriteStyle(const void* spec) {
  // Only the chart part of the style is taken over; null leaves the chart's style as it is.
  if (spec) StoreStyle(static_cast<const StyleSpec*>(spec)->chart);
  // Changed or not, the chart asks for what the style's studies need and applies its
  // settings again (a new style remakes the symbol entry and the strips).
  if (impl_->drawHost) impl_->RequestChartData();
  ScheduleSettingsApply();
}

void NBAChartWnd::AppendSettingsMenu(CMenu& menu, UINT flags, POINT point) {
  NBAChartWndImpl& m = *impl_;
  // Counted once, when the menu is built; the counts set the singular or plural texts and grey out
  // commands that would have nothing to act on.
  const SelectionCounts counts = CountSelection();
  auto item = [&](UINT id, const std::string& text, bool enabled = true, bool checked = false) {
    menu.AppendMenu(MF_STRING | (enabled ? 0 : MF_DISABLED) | (checked ? MF_CHECKED : 0), id, text.c_str());
  };
  item(kCancelSelectedOrders, std::string("Cancel Selected ") + (counts.orderCount < 2 ? "Order" : "Orders"),
       counts.orderCount > 0);
  item(kDeleteSelectedLines, std::string("Delete Selected ") + (counts.lineCount <= 1 ? "Line" : "Lines"),
       counts.lineCount > 0);
  item(kDeleteSelectedStudies, std::string("Delete Selected ") + (counts.studyCount <= 1 ? "Study" : "Studies"),
       counts.studyCount > 0);
  item(kConfigure, "Configure", counts.studyCount > 0 || counts.lineCount > 0);
  AppendSeparator(menu);
  const bool toolbar = m.showToolbar.Get(), header = m.showHeader.Get(), buttons = m.showButtons.Get();
  // The text stays the same and the check mark shows the state; the id is the command that
  // reverses it.
  item(toolbar ? kHideToolbar : kShowToolbar, "Show Toolbar", true, toolbar);
  item(header ? kHideHeader : kShowHeader, "Show Header", true, header);
  item(buttons ? kHideButtons : kShowButtons, "Show Buttons", true, buttons);
  const bool infoBox = m.DrawParam()->shared.summariesInInfoBox, summary = m.showSummary.Get();
  item(summary ? kHideSummary : kShowSummary, infoBox ? "Show Summary Box" : "Show Summary Header", true, summary);
  CMenu lines;
  lines.CreatePopupMenu();
  const std::pair<UINT, const char*> lineItems[] = {
      {kRay, "Ray"},           {kExtended, "Extended"},       {kSegment, "Segment"},     {kHorizontal, "Horizontal"},
      {kDateRange, "Date Range"}, {kValueRange, "Value Range"}, {kEllipse, "Ellipse"},   {kRectangle, "Rectangle"},
      {kFibonacci, "Fibonacci"}, {kRegressionChannel, "Linear Regr Chan"}};
  for (const auto& [id, text] : lineItems) lines.AppendMenu(MF_STRING, id, text);
  lines.AppendMenu(MF_SEPARATOR);
  lines.AppendMenu(MF_STRING, kDeleteLast, "Delete Last");
  lines.AppendMenu(MF_STRING, kDeleteAll, "Delete All");
  // Detach gives up the menu handle, so the local object's destructor does not destroy a popup
  // that now belongs to the parent menu.
  menu.AppendMenu(MF_POPUP, reinterpret_cast<uintptr_t>(lines.Detach()), "Lines");
  item(kZoom, "Zoom");
  AppendSeparator(menu);
  item(kChartParameters, "Chart Parameters");
  item(kStudies, "Studies");
  item(kDisplay, "Display");
  CMenu styles;
  styles.CreatePopupMenu();
  styles.AppendMenu(MF_STRING, kEditStyles, "Edit Styles");
  styles.AppendMenu(MF_SEPARATOR);
  if (QVConfig* config = Config(); config && StyleOf(config)) {
    UINT id = kFirstStyle;
    // A style gets its id by its place in this list, and ApplyNamedStyle walks the same names
    // again to find it, so both must use the same order. Names beyond kLastStyle are left out, as
    // the message map would not route their ids.
    for (const std::string& name : StyleOf(config)->GetStyleNames()) {
      if (id > kLastStyle) break;
      styles.AppendMenu(MF_STRING, id++, name.c_str());
    }
  }
  menu.AppendMenu(MF_POPUP, reinterpret_cast<uintptr_t>(styles.Detach()), "Style");
  item(kTools, "Tools");
  item(kTrading, "Trading");
  AppendSeparator(menu);
  item(kSpikes, "Correct For Spikes", true, m.DrawParam()->shared.spikeCorrection);
  if (DebugSwitchOn()) {
    AppendSeparator(menu);
    item(kSaveToFile, "Save to File");
  }
  AppendSeparator(menu);
  QVBaseWnd2::AppendSettingsMenu(menu, flags, point);
}

// ---- tools and lines ---------------------------------------------------------------------

bool NBAChartWnd::IsLine(const PlotParam& study) const {
  // A kind is identified by the address of its tag, so the comparison is by pointer. Anything not
  // listed here counts as a study, which decides both the menu counts and which delete command
  // applies.
  const PlotParam::Kind k = study.GetKind();
  return k == &TrendlinePlotParam::kTag || k == &LRCPlotParam::kTag || k == &FibonacciLinesPlotParam::kTag;
}

uint32_t NBAChartWnd::LayoutForeground() const {
  // Prefers the colour of the last layout, the one on screen; the stored style serves until a
  // layout exists.
  if (!impl_->drawHost) return impl_->chartStyle.Get().foreground;
  const OffDrawParamCrossHairs cross = impl_->drawHost->GetCrossHairs();
  return cross.param ? cross.param->style.foreground : impl_->chartStyle.Get().foreground;
}

void NBAChartWnd::StoreStyle(const AChartStyle& style) { impl_->chartStyle.Set(style, true); }

// Empties the selection now, but hover and drag lists are recomputed on the drawing strand, where
// SelectAndDrag belongs. They may still hold the old tools when this returns, so callers that
// delete read the drag list first.
void NBAChartWnd::ClearSelection() {
  if (!impl_->drawHost) return;
  impl_->drawHost->SetSelectedTools(nullptr);
  impl_->drawHost->PostDraw([host = impl_->drawHost.get()] {
    host->SelectAndDrag(host->GetMouseLocation(), host->GetPressLocation(), host->GetDragLocation());
  });
}

NBAChartWnd::SelectionCounts NBAChartWnd::CountSelection() {
  SelectionCounts counts;
  if (!impl_->drawHost) return counts;
  counts.orderCount = static_cast<int32_t>(SelectedOrders().size());
  // Counts the drag list and not the selection, because the delete commands and Configure work
  // from that same list.
  const NBAChartDraw::StudyList dragged = impl_->drawHost->GetDragTools();
  for (const PlotParam::Ptr& tool : *dragged) {
    if (!tool) continue;
    if (IsLine(*tool))
      ++counts.lineCount;
    else
      ++counts.studyCount;
  }
  return counts;
}

// The new line keeps the previous template's other properties; without one it starts from the
// defaults. The numbers for kind are those used in OnCommandRange, 0 being a segment.
void NBAChartWnd::StartTrendlineKind(int32_t kind) {
  if (!impl_->drawHost) return;
  NBAChartDraw::ToolPtr current = impl_->drawHost->GetTrendlineParam();
  TrendlinePlotParam::Spec spec = current ? current->Read() : TrendlinePlotParam::Spec{};
  spec.kind = kind;
  spec.colour = LayoutForeground();
  StartTrendlineTool(*TrendlinePlotParam::Make(spec));
}

// Fibonacci lines and the regression channel gather their two points through a plain segment. The
// flag in first says which tool it stands for, and CommitTrendline builds the real one from it. A
// colour of 0 counts as not given.
void NBAChartWnd::StartPointsTool(uint32_t first, uint32_t colour) {
  NBAChartDraw* host = impl_->drawHost.get();
  if (!host) return;
  TrendlinePlotParam::Spec spec;
  spec.kind = 0;
  spec.colour = colour ? colour : LayoutForeground();
  StartTrendlineTool(*TrendlinePlotParam::Make(spec), first);
}

void NBAChartWnd::StartFibonacciTool(const FibonacciLinesPlotParam& tool) {
  NBAChartDraw* host = impl_->drawHost.get();
  if (!host) return;
  // One set of Fibonacci lines per symbol: the new one replaces the symbol's old ones.
  const std::string symbol = impl_->Symbol();
  AChartStyle style = impl_->chartStyle.Get();
  // Entries of other symbols stay, as the study list is shared by all symbols the chart shows. The
  // old lines leave the style here, before the first new point is chosen.
  std::erase_if(style.studies, [&](const std::string& text) {
    const PlotParam::Ptr study = PlotParam::FromString(text);
    const auto* fib = dynamic_cast<const FibonacciLinesPlotParam*>(study.get());
    return fib && fib->Read().symbol == symbol;
  });
  StoreStyle(style);
  RefreshSequence();
  // Must be set before the points are gathered: they carry only positions, and CommitTrendline
  // takes everything else from this template.
  host->SetFibParam(FibonacciLinesPlotParam::Make(tool.Read()));
  StartPointsTool(MouseLoc::kFibFirst, tool.Read().colour);
}

void NBAChartWnd::StartRegressionChannelTool(const LRCPlotParam& tool) {
  NBAChartDraw* host = impl_->drawHost.get();
  if (!host) return;
  host->SetChannelParam(LRCPlotParam::Make(tool.Read()));
  StartPointsTool(MouseLoc::kChannelFirst, tool.Read().colour);
}

void NBAChartWnd::StartTrendlineTool(const TrendlinePlotParam& tool, uint32_t first) {
  NBAChartDraw* host = impl_->drawHost.get();
  if (!host) return;
  MouseLoc loc = *host->GetMouseLocation();
  host->ResetPreviews();
  // Clearing the mask first drops every stage of any other tool, so one tool is armed at a time:
  // with 0x2000 set and first 0x200, only 0x200 remains of the tool bits.
  loc.flags = (loc.flags & ~MouseLoc::kToolMask) | first;
  // The button may still be marked as down from the click that chose the tool; left set, it could
  // pass for the press of the first point.
  loc.flags &= ~MouseLoc::kLeftDown;
  host->SetMouseLocation(std::make_shared<const MouseLoc>(loc));
  TrendlinePlotParam::Spec spec = tool.Read();
  // The line belongs to the pane the pointer was in when the tool started.
  spec.pane = loc.pane;
  host->SetTrendlineParam(TrendlinePlotParam::Make(spec));
  host->InvalidateAll();
  AppLog("AChart", "trend line tool started");
}

void NBAChartWnd::StartZoom() {
  NBAChartDraw* host = impl_->drawHost.get();
  if (!host) return;
  // A drag in progress ends here, so its old press cannot become the start of the zoom range.
  host->SetPressLocation(nullptr);
  host->SetDragLocation(nullptr);
  MouseLoc loc = *host->GetMouseLocation();
  loc.flags = (loc.flags | MouseLoc::kZoomFirst) & ~MouseLoc::kLeftDown;
  host->SetMouseLocation(std::make_shared<const MouseLoc>(loc));
  auto bands = std::make_shared<NBAChartDraw::ToolList>();
  // One date-range band per pane. Pane 3 comes last, and ZoomToDraggedRange reads the range from
  // the last band, so the order and the shared times matter together.
  for (int32_t pane : {1, 2, 5, 3}) {
    TrendlinePlotParam::Spec spec;
    spec.kind = 3;
    spec.stroke = 0;
    spec.colour = impl_->chartStyle.Get().good;
    spec.pane = pane;
    bands->push_back(TrendlinePlotParam::Make(spec));
  }
  host->SetZoomParams(std::move(bands));
  host->InvalidateAll();
}

// Puts the default tools first, appends the user's own tools behind them and removes what is left
// over. Running it on a filled list adds no second copy of a default.
void NBAChartWnd::CreateDefaultTools() {
  QVConfig* config = Config();
  if (!config) return;
  // Four colours as light as the foreground: grey, orange, yellow and blue.
  const HslColor fg = RGBToHSL(impl_->chartStyle.Get().foreground);
  auto colour = [&](float hue, float saturation) { return HSLToRGB(HslColor{hue, saturation, fg.lightness}); };
  // Hues are fractions of the circle: 1/12 is 30 degrees, 1/6 is 60 and 11/18 is 220. With
  // saturation 0 the hue has no effect, which gives the grey.
  const auto defaults = DefaultChartTools(colour(0, 0), colour(1.0f / 12, 0.75f), colour(1.0f / 6, 0.75f),
                                          colour(11.0f / 18, 0.75f));
  auto& tools = SettingsOf(config)->AChartTools;
  std::vector<std::string> defaultTexts, kept;
  for (const auto& tool : defaults) defaultTexts.push_back(tool->GetText());
  int32_t oldCount = 0;
  for (auto& [key, value] : tools.Entries()) {
    // Positions may have gaps, so the length is the highest key plus one and not the number of
    // entries.
    oldCount = std::max(oldCount, key + 1);
    const AChartTool stored = value->Get();
    const std::string text = stored.tool ? stored.tool->Text() : std::string();
    if (text.empty() || std::find(defaultTexts.begin(), defaultTexts.end(), text) != defaultTexts.end()) continue;
    // All own tools are saved before the first Put, which overwrites the positions they are read
    // from.
    kept.push_back(text);
  }
  int32_t at = 0;
  for (const auto& tool : defaults) tools.Put(at++, AChartTool{ToolParam::MakeChartTool(tool->GetText())});
  // The position advances only for a text that still makes a tool, so a failed one leaves no gap.
  for (const std::string& text : kept)
    if (auto tool = ToolParam::MakeChartTool(text)) tools.Put(at++, AChartTool{tool});
  // With 14 old positions, 10 defaults and 3 kept tools, positions 0 to 12 are rewritten and 13 is
  // removed.
  for (int32_t k = at; k < oldCount; ++k) tools.Remove(k);
}

// Stores the finished tool as text at the end of the study list; DeleteLastLine depends on that
// order. For Fibonacci lines and channels the gathered segment supplies the points and the host's
// template the rest.
void NBAChartWnd::CommitTrendline(uint32_t first) {
  NBAChartDraw* host = impl_->drawHost.get();
  if (!host) return;
  NBAChartDraw::ToolPtr tool = host->GetTrendlineParam();
  if (!tool) return;
  AChartStyle style = impl_->chartStyle.Get();
  if (first == MouseLoc::kFibFirst)
    style.studies.push_back(FibonacciFromPoints(tool->Read(), host->GetFibParam().get())->Text());
  else if (first == MouseLoc::kChannelFirst)
    style.studies.push_back(ChannelFromPoints(tool->Read(), host->GetChannelParam().get())->Text());
  else
    style.studies.push_back(tool->Text());
  StoreStyle(style);
  RefreshSequence();
}

void NBAChartWnd::ZoomToDraggedRange() {
  NBAChartWndImpl& m = *impl_;
  NBAChartDraw* host = m.drawHost.get();
  if (!host) return;
  std::shared_ptr<const NBAChartDraw::ToolList> bands = host->GetZoomParams();
  if (!bands || bands->empty() || !bands->back()) return;
  const TrendlinePlotParam::Spec band = bands->back()->Read();
  // The band can be drawn in either direction, so its times are put in order first.
  const int64_t lo = std::min(band.firstTime, band.secondTime), hi = std::max(band.firstTime, band.secondTime);
  const OffDrawParamCrossHairs cross = host->GetCrossHairs();
  const OffDrawParamPaneRange* price = cross.layout ? cross.layout->Pane(1) : nullptr;
  if (!price || !price->series) return;
  // The visible count is cut to the elements the series really has after its first visible one,
  // and never falls below 0.
  const int32_t n = std::max(0, std::min(price->count, ElementCount(*price->series) - price->first));
  auto time = [&](int32_t i) { return price->series->Element(static_cast<size_t>(price->first + i)).time; };
  // Finds the bar at or before the band's start. For times 10, 20, 30, 40, 50 and a band from 25
  // to 42, i1 stops at 2 and c is 1, the bar at 20.
  int32_t i1 = 0;
  while (i1 < n && time(i1) <= lo) ++i1;
  const int32_t c = i1 > 0 ? i1 - 1 : 0;
  int32_t i2 = i1;
  while (i2 < n && time(i2) <= hi) ++i2;
  // The exclusive end: in the same example i2 is 4, so the view becomes 3 bars and the offset
  // grows by 5 - 4 = 1. A band without a bar gives an empty range, which SetViewRange raises to
  // one bar; one that lies before the first visible bar keeps the whole view.
  const int32_t d = i2 > i1 ? i2 : (i1 > 0 ? c : n);
  AChartParam params = m.chartParam.Get();
  if (params.daysBack) {
    // The band is measured in bars, while days back counts units. The switch must be stored before
    // SetViewRange, which reads the parameters afresh.
    params.daysBack = false;
    m.chartParam.Set(params, true);
  }
  SetViewRange(d - c, static_cast<int64_t>(params.barOffset) + n - d);
  RefreshSequence();
}

void NBAChartWnd::MoveGrabbedTools(std::shared_ptr<const MouseLoc> press, std::shared_ptr<const MouseLoc> release,
                                   NBAChartDraw::StudyList tools) {
  NBAChartDraw* host = impl_->drawHost.get();
  if (!host || !press || !release) return;
  const OffDrawParamCrossHairs cross = host->GetCrossHairs();
  if (tools && cross.layout) {
    AChartStyle style = impl_->chartStyle.Get();
    const int32_t period = impl_->chartParam.Get().period;
    for (const PlotParam::Ptr& tool : *tools) {
      // Selected studies that are not drawing tools have no points to move and are passed over.
      if (!tool || !IsDrawingTool(*tool)) continue;
      const std::string text = tool->Text();
      for (std::string& study : style.studies) {
        if (!SameTextForm(study, text)) continue;
        // A null result leaves the stored entry as it was. The style is stored once, after all the
        // tools.
        if (PlotParam::Ptr moved = MovedDrawingTool(*tool, *press, *release, *cross.layout, period))
          study = moved->Text();
      }
    }
    StoreStyle(style);
  }
  // Runs even when nothing moved, so that a finished drag does not leave its tools grabbed.
  ClearSelection();
  RefreshSequence();
}

std::vector<std::shared_ptr<Order>> NBAChartWnd::SelectedOrders() const {
  std::vector<std::shared_ptr<Order>> out;
  if (!impl_->drawHost) return out;
  // The selection holds order numbers only. They are looked up among the orders now shown, so a
  // number whose order has left the chart drops out of the result.
  const std::set<int32_t> selected = impl_->drawHost->GetSelectedOrders();
  for (const ChartOrder& o : impl_->drawHost->GetShownOrders())
    if (o.order && selected.count(o.orderNumber)) out.push_back(o.order);
  return out;
}

void NBAChartWnd::MoveGrabbedOrders(std::shared_ptr<const MouseLoc> press, std::shared_ptr<const MouseLoc> release) {
  if (!press || !release) return;
  // Each replacement is asked for on the user-interface thread (the window's own without a frame).
  QVFrameWnd* frame = QVFrameWnd::Of(Context());
  // Pane 1 is the price pane. Each selected order gets the same change, not the same price:
  // grabbed at 101.20 and released at 101.50, they all move by 0.30.
  const double change = release->paneValue[1] - press->paneValue[1];
  ChartTradingModify(SelectedOrders(), change, HandedConfig(), &Context().MessageLog(), [frame](std::function<void()> task) {
    if (frame)
      frame->PostToUIThread([task = std::move(task)](QVFrameWnd*) { task(); });
    else
      task();
  });
  impl_->RequestChartData();
}

void NBAChartWnd::WheelAdjustSelection(uint32_t keys, int16_t delta, std::shared_ptr<const MouseLoc>) {
  // Each selected study or tool becomes its wheel-adjusted copy in the style and stays selected.
  NBAChartDraw* host = impl_->drawHost.get();
  if (!host) return;
  AChartStyle style = impl_->chartStyle.Get();
  // The copies become the new selection. The next wheel step looks for a selected tool by its
  // text, and the old text is no longer in the style.
  auto adjusted = std::make_shared<PlotParam::List>();
  const NBAChartDraw::StudyList selected = host->GetSelectedTools();
  for (const PlotParam::Ptr& tool : *selected) {
    if (!tool) continue;
    const std::string text = tool->Text();
    for (std::string& study : style.studies) {
      if (!SameTextForm(study, text)) continue;
      if (PlotParam::Ptr copy = tool->WheelClone(keys, delta)) {
        study = copy->Text();
        adjusted->push_back(std::move(copy));
        // One entry per tool: a second study with the same text stays unchanged.
        break;
      }
    }
  }
  // When no tool could be adjusted, the selection and the style stay as they were.
  if (adjusted->empty()) return;
  StoreStyle(style);
  host->SetSelectedTools(std::move(adjusted));
  host->PostDraw([host] { host->SelectAndDrag(host->GetMouseLocation(), host->GetPressLocation(), host->GetDragLocation()); });
  RefreshSequence();
}

void NBAChartWnd::DeleteLastLine() {
  AChartStyle style = impl_->chartStyle.Get();
  const std::string symbol = impl_->Symbol();
  // Searches from the back, where CommitTrendline appends. A line belonging to another symbol is
  // passed over; one without a symbol may be taken.
  for (auto it = style.studies.rbegin(); it != style.studies.rend(); ++it) {
    PlotParam::Ptr study = PlotParam::FromString(*it);
    if (!IsLine(*study)) continue;
    const std::string own = ToolSymbol(*study);
    if (!own.empty() && own != symbol) continue;
    // A reverse iterator's base is the element after the one it refers to, so it is advanced once
    // before conversion: for the last entry, base() is end() and next(it).base() is the entry
    // itself.
    style.studies.erase(std::next(it).base());
    break;
  }
  StoreStyle(style);
  ClearSelection();
  RefreshSequence();
}

void NBAChartWnd::DeleteAllLines() {
  AChartStyle style = impl_->chartStyle.Get();
  const std::string symbol = impl_->Symbol();
  std::erase_if(style.studies, [&](const std::string& text) {
    PlotParam::Ptr study = PlotParam::FromString(text);
    // Indicators are no lines and survive, as do lines drawn for other symbols.
    if (!IsLine(*study)) return false;
    return ToolSymbol(*study) == symbol;
  });
  StoreStyle(style);
  ClearSelection();
  RefreshSequence();
}

void NBAChartWnd::DeleteSelectedLines() {
  if (!impl_->drawHost) return;
  const NBAChartDraw::StudyList dragged = impl_->drawHost->GetDragTools();
  for (const PlotParam::Ptr& tool : *dragged) {
    if (!tool || !IsLine(*tool)) continue;
    // Read again for each tool because the loop stores the style each time; one copy made outside
    // would work as well only if it were also stored last.
    AChartStyle style = impl_->chartStyle.Get();
    const std::string text = tool->Text();
    auto it = std::find_if(style.studies.begin(), style.studies.end(),
                           [&](const std::string& study) { return SameTextForm(study, text); });
    if (it != style.studies.end()) style.studies.erase(it);
    StoreStyle(style);
  }
  ClearSelection();
  RefreshSequence();
}

void NBAChartWnd::DeleteSelectedStudies() {
  if (!impl_->drawHost) return;
  AChartStyle style = impl_->chartStyle.Get();
  const NBAChartDraw::StudyList dragged = impl_->drawHost->GetDragTools();
  for (const PlotParam::Ptr& tool : *dragged) {
    if (!tool || IsLine(*tool)) continue;
    const std::string name = tool->DisplayName();
    // Studies are matched by display name and not by text as lines are; the first entry of that
    // name goes.
    auto it = std::find_if(style.studies.begin(), style.studies.end(),
                           [&](const std::string& text) { return PlotParam::FromString(text)->DisplayName() == name; });
    if (it != style.studies.end()) style.studies.erase(it);
  }
  StoreStyle(style);
  ClearSelection();
  RefreshSequence();
}

void NBAChartWnd::EditStudy(const std::string& study) {
  if (!impl_->drawHost) return;
  // Set only for the duration of the call, so the Studies page must read it before
  // OpenSettingsDialog returns.
  impl_->studyToEdit = study;
  OpenSettingsDialog("Studies");
  impl_->studyToEdit.clear();
}

void NBAChartWnd::Configure() {
  NBAChartDraw* host = impl_->drawHost.get();
  if (!host) return;
  const NBAChartDraw::StudyList grabbed = host->GetDragTools();
  // With several tools grabbed, the last one in the list is opened; with none, the page opens
  // without a chosen study.
  if (grabbed && !grabbed->empty() && grabbed->back())
    EditStudy(grabbed->back()->Text());
  else
    OpenSettingsDialog("Studies");
}

void NBAChartWnd::DeleteTool() {
  NBAChartWndImpl& m = *impl_;
  if (m.toolToEdit.empty()) return;
  if (QVConfig* config = Config()) {
    auto& tools = SettingsOf(config)->AChartTools;
    int32_t count = 0;
    for (auto& [key, value] : tools.Entries()) count = std::max(count, key + 1);
    int32_t found = -1;
    // Looks by position for the first tool with the remembered text; gaps are skipped and the
    // search ends at the first match.
    for (int32_t i = 0; i < count && found < 0; ++i)
      if (auto* value = tools.Find(i)) {
        const AChartTool tool = value->Get();
        if (tool.tool && tool.tool->Text() == m.toolToEdit) found = i;
      }
    if (found >= 0) {
      tools.Remove(found);
      // The later tools move up one position each, in order.
      for (int32_t i = found + 1; i < count; ++i)
        if (auto* value = tools.Find(i)) {
          // Copied before Remove, since the pointer refers to the entry being removed. Deleting
          // position 1 of four moves 2 to 1 and then 3 to 2; going upwards means each target is
          // already free.
          const AChartTool tool = value->Get();
          tools.Remove(i);
          tools.Put(i - 1, tool);
        }
    }
  }
  RefreshSequence();
  m.toolToEdit.clear();
}

// The entries act on the tool or button remembered when the strip was clicked, not on anything
// passed with the menu.
void NBAChartWnd::BuildStripMenu(CMenu& menu, bool toolbar) {
  if (toolbar) {
    menu.AppendMenu(MF_STRING, kEditToolbar, "Edit Toolbar");
    menu.AppendMenu(MF_STRING, kDeleteTool, "Delete Tool");
  } else {
    menu.AppendMenu(MF_STRING, kEditButton, "Edit Button");
    menu.AppendMenu(MF_STRING, kDeleteButton, "Delete Button");
    menu.AppendMenu(MF_STRING, kNewButton, "New Button");
  }
}

void NBAChartWnd::ShowStripMenu(bool toolbar) {
  if (!GetSafeHwnd()) return;
  CMenu menu;
  menu.CreatePopupMenu();
  BuildStripMenu(menu, toolbar);
  // The last pointer position is in client coordinates, while TrackPopupMenu expects screen
  // coordinates. Passing this window as owner brings the chosen command back to its message map.
  POINT screen = LastPoint();
  ClientToScreen(&screen);
  menu.TrackPopupMenu(TPM_CENTERALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

// ---- styles and buttons ------------------------------------------------------------------

void NBAChartWnd::ApplyNamedStyle(int32_t n) {
  QVConfig* config = Config();
  if (!config || !StyleOf(config) || n < 1) return;
  const std::set<std::string> names = StyleOf(config)->GetStyleNames();
  // A number past the end is ignored, which can happen when styles were removed after the menu was
  // built.
  if (static_cast<size_t>(n) > names.size()) return;
  StoreStyle(StyleOf(config)->GetStyleSpec(*std::next(names.begin(), n - 1)).chart);
  impl_->RequestChartData();
}

// Chooses the following button and wraps from the last to the first; when the present name is not
// in the list it takes the first. Old data is cleared before the new parameters apply, and the
// request comes last because it needs them.
void NBAChartWnd::NextChartButton() {
  NBAChartWndImpl& m = *impl_;
  const std::vector<std::string>& names = m.DrawParam()->shared.buttons;
  auto it = std::find(names.begin(), names.end(), m.paramName);
  if (it != names.end())
    m.pendingParamName = std::next(it) == names.end() ? names.front() : *std::next(it);
  else if (!names.empty())
    m.pendingParamName = names.front();
  m.ClearChartData();
  m.ApplyPendingParams();
  m.RequestChartData();
}

void NBAChartWnd::PrevChartButton() {
  NBAChartWndImpl& m = *impl_;
  const std::vector<std::string>& names = m.DrawParam()->shared.buttons;
  if (!names.empty()) {
    auto it = std::find(names.begin(), names.end(), m.paramName);
    // Wraps from the first to the last button, and an unknown present name also gives the last.
    m.pendingParamName = it == names.end() || it == names.begin() ? names.back() : *std::prev(it);
  }
  m.ClearChartData();
  m.ApplyPendingParams();
  m.RequestChartData();
}

void NBAChartWnd::ToggleSpikeCorrection() {
  if (QVConfig* config = Config()) {
    // Edited as a copy and set back whole. The setting lies in the configuration and not in this
    // window's own entries.
    AChartShared shared = SettingsOf(config)->AChartShared.value;
    shared.spikeCorrection = !shared.spikeCorrection;
    SettingsOf(config)->AChartShared.Set(shared, true);
  }
  impl_->RequestChartData();
}

// On lack of memory the caller receives null instead of an exception; errors thrown by the
// constructor still pass through.
QVWnd* NewNBAChartWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) NBAChartWnd(context); }

// Has to run before the first chart window is asked for, since the frame makes charts through the
// creator registered here.
void InstallChartWindows() {
  InstallChartToolFactory();
  SetAChartWndCreator(NewNBAChartWnd);
}

}  // namespace nbui::chart
