/*
 * Runs one chart: it turns a symbol, settings, quotes and orders into the drawn layers. The window
 * thread holds settings, quotes and buttons; the chart strand holds bars, studies, orders and
 * layers, and work crosses over through PostDraw and PostToWindow. A symbol passes its permission
 * check, its bars are requested, and StoreChartData combines them before refreshTask and
 * layersTask lead to LayoutLayers. ApplyConfigurations publishes settings as a constant
 * AChartODParam snapshot that the strand reads. Init must follow construction before anything can
 * be drawn, and BeginClose must precede the window's destruction so that the strand can drain.
 */
#include "ui/chart/NBAChartWndImpl.h"

#include <algorithm>

#include "Business/Application.h"
#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "Business/accounts/Position.h"
#include "Business/charts/ServiceHistChart.h"
#include "Business/orders/Execution.h"
#include "Business/quotes/QuoteMessages.h"
#include "Business/quotes/ServiceQuote.h"
#include "Business/secmaster/MarketData.h"
#include "Business/secmaster/SecurityMaster.h"
#include "config/QVConfig.h"
#include "config/QVConfigHandlers.h"
#include "config/QVConfigSettings.h"
#include "config/QVConfigStyle.h"
#include "net/InternalMessages.h"
#include "platform/core/Clock.h"
#include "ui/chart/ChartHolders.h"
#include "ui/chart/ChartCursors.h"
#include "ui/chart/ChartLayers.h"
#include "ui/chart/ChartOrders.h"
#include "ui/chart/ChartToolbar.h"
#include "ui/chart/ChartTools.h"
#include "ui/chart/MouseInputLayer.h"
#include "ui/chart/NBAChartWnd.h"
#include "platform/gui/GdiObjects.h"
#include "platform/gui/Shell.h"
#include "ui/controls/EditDrop.h"
#include "ui/controls/Units.h"
#include "ui/draw/ClickText.h"
#include "ui/pictures/ConfigPic.h"
#include "ui/pictures/DecorativePics.h"
#include "ui/draw/FillLayer.h"
#include "ui/draw/RoundRect.h"
#include "ui/pictures/TriArrowPic.h"
#include "ui/draw/TextMeasurer.h"
#include "ui/draw/TextRenderer.h"
#include "ui/frame/groups/Group.h"
#include "ui/frame/main/QVFrameWnd.h"

namespace NimbrelTrader = nbrt::NimbrelTrader;
namespace NBPtr = nbrt::NBPtr;

using nbrt::Message;
using nbrt::BuildMessage;
using nbrt::attachment;
using nbrt::ObserverSet;

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::Group;
using nbui::frame::QVFrameWnd;

using nbaccounts::Account;
using nbaccounts::Position;
using nborders::chart;
namespace AccountMessages = nbaccounts::AccountMessages;
using nbconfig::AChartParam;
using nbconfig::AChartShared;
using nbconfig::AChartStyle;
using nbconfig::AChartTool;
using nbconfig::ConfigValueWatch;
using nbconfig::QVConfig;
using nbconfig::QVConfigSettings;
using nbconfig::QVConfigStyle;
using plat::CFont;
using plat::LOGFONTA;
using plat::POINT;
using plat::RECT;
using plat::SIZE;
using plat::SetCursor;
using nbui::draw::ClickText;
using nbui::draw::DisplayElement;
using nbui::draw::FillLayer;
using nbui::draw::InterpolateColor;
using nbui::draw::IsRectEmpty;
namespace QuoteMessages = nbquotes::QuoteMessages;
using nbnet::Service;
using nbui::controls::EditDrop;
using nbui::controls::EditDropImpl;
using nbui::controls::PointsToPixels;
using nbui::controls::PointsToPixelsDirect;
using nbbusiness::AppLog;
using nbbusiness::Application;
namespace InternalMessages = nbnet::InternalMessages;

using nbrt::MTSchedulable;
using nbrt::StrandPtr;

namespace nbui::chart {

namespace MarketData = nbsecmaster::MarketData;

using nbcharts::BarsPerDay;
namespace HistChartMessages = nbcharts::HistChartMessages;
using nbcharts::InSession;
using nbcharts::MakeCombinedChart;
using nbcharts::PeriodLetterOf;

using HistChartMessages::ChartPoint;
using HistChartMessages::MsgHistChart;

namespace {

// Init writes this number into shared settings that carry a lower one: a stored version 2 becomes
// 3 at the next chart's start, while 3 or more is left as it is.
constexpr int32_t kSharedVersion = 3;
// Combine passes this where a count is taken, instead of the chart's own barCount, so the combined
// series is not cut to the view. VisibleElements picks the bars in view from it later, and
// scrolling needs no new combination.
constexpr uint64_t kAllUnits = ~uint64_t{0};

// A symbol with a leading dot gets its own mask and chartSymbol has no effect on it. For other
// symbols the chart's own mask, 9, is the comparison symbols' 8 with one more bit.
MarketData::FieldMask MaskFor(const std::string& symbol, bool chartSymbol) {
  if (!symbol.empty() && symbol[0] == '.') return MarketData::FieldMask::FromBits(8192);
  return MarketData::FieldMask::FromBits(chartSymbol ? 9 : 8);
}

// An empty symbol is not an index; the test for empty comes first because symbol[0] is read after
// it.
bool IsIndex(const std::string& symbol) { return !symbol.empty() && symbol[0] == '.'; }

// An entry matches the chart's parameters by period, count and scroll; intraday also by the
// session and the days flag (names and style names are not compared).
bool Matches(const AChartParam& entry, const AChartParam& chart) {
  if (entry.period != chart.period || entry.barCount != chart.barCount || entry.barOffset != chart.barOffset)
    return false;
  // From period 8 up the session and the days flag are ignored: an entry of period 9 with 52 bars
  // matches such a chart whatever its session. Several entries can therefore match one chart, and
  // ApplyConfigurations takes the last that does.
  if (entry.period < 8 && (entry.session != chart.session || entry.daysBack != chart.daysBack)) return false;
  return true;
}

// A strip button's work runs outside the mouse dispatch, through the queue of the main frame
// that made the window.
void PostToFrame(NBAChartWnd* window, std::function<void()> work) {
  // With no frame to queue on, the work runs at once, inside the click that asked for it. Work
  // handed in must therefore cope with both: running immediately, and running later when the chart
  // may have begun to close.
  if (QVFrameWnd* frame = window ? QVFrameWnd::Of(window->Context()) : nullptr) {
    frame->PostToUIThread([work = std::move(work)](QVFrameWnd*) { work(); });
    return;
  }
  work();
}

}  // namespace

// One atomic counter serves all charts, so the first call gives 1 and two threads never get the
// same number. ApplyConfigurations compares a style's generation with the last one it saw, which
// spares it a comparison of the style's fields.
int64_t ChartStyleValue::NextGeneration() {
  static std::atomic<int64_t> counter{0};
  return ++counter;
}

// Without a session the service pointers keep their defaults, while the shutdown test and the log
// are set either way. The core tests the cache, the security master and both services before it
// calls them, so a chart can run without them.
ChartServices ChartServices::FromSession(Application* app) {
  ChartServices s;
  if (app) {
    s.cache = app->ChartCache();
    s.securityMaster = app->GetSecurityMaster();
    s.quoteService = app->QuoteService();
    s.histChartService = app->HistChartService();
  }
  s.shuttingDown = [] { return Application::IsShuttingDown(); };
  s.log = [](const std::string& c, const std::string& t) { AppLog(c, t); };
  return s;
}

// The order here becomes the order on the strip, since MakeBuiltInButtons appends the names as
// they come. The last argument changes what the count means: "Intraday" asks for 1 day back,
// whereas "2 Hours" asks for 60 bars.
std::vector<AChartParam> NBAChartWndImpl::BuiltInButtons() {
  auto entry = [](std::string name, int32_t period, uint64_t count, int32_t session, bool days) {
    AChartParam p;
    p.name = std::move(name);
    p.period = period;
    p.barCount = count;
    p.session = session;
    p.daysBack = days;
    return p;
  };
  return {entry("52 Week", 9, 52, 0, false), entry("90 Day", 8, 90, 0, false), entry("Intraday", 3, 1, 0, true),
          entry("2 Hours", 2, 60, 1, false)};
}

NBAChartWndImpl::NBAChartWndImpl(NBAChartWnd* window, StrandPtr strand, nbconfig::ConfigHandle handed, ChartServices services)
    : window(window), chartStrand(std::move(strand)), chartCache(services.cache), config_(std::move(handed)),
      services_(std::move(services)) {
  QVConfig* config = Config();
  const AChartShared shared = config ? config->Settings().AChartShared.value : AChartShared{};
  // A first snapshot with default style and parameters, so that DrawParam() has one before any
  // settings are applied. RequestSymbolData and, without a configuration, ApplyConfigurations use
  // the snapshot without testing it for null.
  drawParam_ = std::make_shared<const AChartODParam>(std::string(), AChartStyle{}, AChartParam{}, shared,
                                                     AChartODParam::Buttons{}, AChartODParam::Buttons{},
                                                     AChartODParam::kDefaultPriceScale, 0, false, false, false, false,
                                                     0, 0);
  level1Task = std::make_unique<MTSchedulable>([this] { Level1CopyAndSignal(); });
  // The order matters: ApplyConfigurations publishes the snapshot that the layout reads, and may
  // drop the symbol edit and the overlay buttons, which Level1CopyAndSignal then makes again. The
  // layout is scheduled last so that it finds all of this in place.
  refreshTask = std::make_unique<MTSchedulable>([this] {
    MakeCursors();
    ApplyConfigurations();
    Level1CopyAndSignal();
    layersTask->Schedule();
  });
  layersTask = std::make_unique<MTSchedulable>([this] { RebuildLayers(); }, chartStrand);
  // Does what refreshTask does, after taking up a pending chart entry. With no name pending the
  // chart keeps its present parameters: a changed entry in the settings renews the strip but does
  // not by itself alter what this chart shows.
  reloadTask = std::make_unique<MTSchedulable>([this] {
    ApplyPendingParams();
    MakeCursors();
    ApplyConfigurations();
    Level1CopyAndSignal();
    layersTask->Schedule();
  });
  styleTask = std::make_unique<MTSchedulable>([this] { ApplyPendingStyle(); });
  cursorTask = std::make_unique<MTSchedulable>([this] { UpdateCursor(); });
  // A change of the style list leads to styleTask, a change of the shared values, chart entries or
  // tools to reloadTask. The watches only schedule; the settings are read again when the task
  // runs.
  if (config) {
    if (QVConfigStyle* style = config->Style())
      stylesWatch = std::make_unique<ConfigValueWatch>(&style->AChartStyles, [this] { styleTask->Schedule(); });
    QVConfigSettings& s = config->Settings();
    sharedWatch = std::make_unique<ConfigValueWatch>(&s.AChartShared, [this] { reloadTask->Schedule(); });
    paramsWatch = std::make_unique<ConfigValueWatch>(&s.AChartParams, [this] { reloadTask->Schedule(); });
    toolsWatch = std::make_unique<ConfigValueWatch>(&s.AChartTools, [this] { reloadTask->Schedule(); });
  }
  // Callbacks that can outlive the core hold this small shared block instead of the core itself.
  // BeginClose and the destructor put null in it, and a callback that arrives afterwards finds the
  // null and does nothing.
  selfHandle = std::make_shared<SelfHandle>();
  selfHandle->impl.store(this);
  // Deliveries are copied here, on the cache's thread, where the cache changes its charts;
  // the copy goes to the chart strand.
  auto deliver = [handle = selfHandle](bool history) {
    // One factory makes both delivery callbacks; the flag decides on the strand whether the bars
    // are stored as the history or as the intraday set.
    return [handle, history](std::shared_ptr<const MsgHistChart> chart) {
      NBAChartWndImpl* impl = handle->impl.load();
      // Deliveries are dropped once closing has begun, and before Init has made the drawing host,
      // as there is then no strand work to hand them to.
      if (!impl || impl->IsClosed() || !chart || !impl->drawHost) return;
      auto copy = std::make_shared<const MsgHistChart>(*chart);
      impl->PostDraw([impl, copy, history] {
        if (history)
          impl->ProcessChartDataHist(copy);
        else
          impl->ProcessChartDataIntraday(copy);
      });
    };
  };
  onHistData = deliver(true);
  onIntradayData = deliver(false);
  // Two callbacks for two questions. This one answers for the chart's own symbol and switches the
  // chart to it; the second answers for each symbol whose bars a study needs and requests them.
  // The first leads to the second through RequestChartData.
  onSymbolCallback = std::make_shared<std::function<void(const std::string&, bool)>>(
      [this](const std::string& s, bool permitted) { OnSymbolPermission(s, permitted); });
  onSymbolCallback2 = std::make_shared<std::function<void(const std::string&, bool)>>(
      [this](const std::string& s, bool permitted) { RequestSymbolData(s, permitted); });
  // The core answers no mouse event; its entry only holds its place in the window's list.
  mouseHandlerEntry_ = std::shared_ptr<nbui::draw::IMouseHandler>(this, [](nbui::draw::IMouseHandler*) {});
  if (window) window->AddMouseHandler(mouseHandlerEntry_);
}

NBAChartWndImpl::~NBAChartWndImpl() {
  // The entry's deleter does nothing, so the window's list neither owns the core nor notices its
  // end. The entry has to be taken out by hand, or the list would go on pointing at a destroyed
  // object.
  if (window) window->RemoveMouseHandler(mouseHandlerEntry_);
  if (window)
    for (const auto& b : stripButtons_) window->RemoveMouseHandler(b);
  if (window)
    for (const auto& b : legendButtons_) window->RemoveMouseHandler(b.second);
  if (window && mouseLayer) window->RemoveMouseHandler(mouseLayer);
  if (mouseLayer) mouseLayer->Close();
  if (symbolEdit) symbolEdit->Detach();
  for (auto* b : {&scrollBackButton, &scaleResetButton})
    if (*b) (*b)->Detach();
  if (services_.histChartService) services_.histChartService->Set()->RemoveAll(Slot());
  if (!ShuttingDown()) quoteInternal_ = attachment();
  if (level1Data) level1Data->Detach(this);
  // The drawing host goes once its strand ran what was queued for it. It stops watching the
  // window here, on the window's thread: destroyed on the strand it would otherwise edit the
  // window service's lists while the window's own destructor reads them.
  if (drawHost && chartStrand) {
    if (window) window->DetachObserver(*drawHost);
    // The unique_ptr gives the host up, so that it is not deleted a second time with the members.
    // Without a strand this branch is skipped and the host goes with the members on this thread.
    NBAChartDraw* host = drawHost.release();
    chartStrand->Post([host] { delete host; });
  }
  selfHandle->impl.store(nullptr);
}

void NBAChartWndImpl::Log(const std::string& category, const std::string& text) const {
  if (services_.log) services_.log(category, text);
}

// Returns a copy taken under the lock, because the window thread changes the symbol while the
// chart strand reads it in LayoutLayers.
std::string NBAChartWndImpl::Symbol() const {
  std::lock_guard<std::mutex> lock(symbolMutex_);
  return symbol_;
}

void NBAChartWndImpl::SetSymbol(const std::string& symbol) {
  std::lock_guard<std::mutex> lock(symbolMutex_);
  symbol_ = symbol;
}

// Hands out the published snapshot, which stays constant and alive as long as the caller holds it.
// A job should take it once and work from that: a second call may return newer parameters that do
// not fit the first.
std::shared_ptr<const AChartODParam> NBAChartWndImpl::DrawParam() const {
  std::lock_guard<std::mutex> lock(drawParamMutex_);
  return drawParam_;
}

void NBAChartWndImpl::SetDrawParam(std::shared_ptr<const AChartODParam> param) {
  // Declared outside the locked block so that the old snapshot is let go after the mutex is
  // released. If this is its last reference, its studies, buttons and fonts are destroyed here,
  // which should not hold up readers.
  std::shared_ptr<const AChartODParam> previous;
  {
    std::lock_guard<std::mutex> lock(drawParamMutex_);
    previous = std::exchange(drawParam_, std::move(param));
  }
}

// Null means that no bars have been stored for the symbol yet. StoreChartData replaces the map's
// record instead of refilling it, so a caller keeps the record it got even when new bars arrive,
// while live prints change that record in place on the chart strand.
std::shared_ptr<StockChartRawData> NBAChartWndImpl::RawData(const std::string& symbol) const {
  std::lock_guard<std::mutex> lock(rawDataMutex);
  auto it = rawData.find(symbol);
  return it == rawData.end() ? nullptr : it->second;
}

// Without a drawing host the work is dropped, not kept, so anything posted before Init is lost.
void NBAChartWndImpl::PostDraw(std::function<void()> fn) {
  if (drawHost) drawHost->PostDraw(std::move(fn));
}

// ---- start -------------------------------------------------------------------------------

void NBAChartWndImpl::Init() {
  // The host comes first because PostDraw and the mouse layer need it. Its hooks tie it back to
  // the core: a frame asks LayoutLayers for the layers, a pointer move renews the cursor, and a
  // changed selection refreshes the strips, whose tool pictures depend on what is selected.
  drawHost = std::make_unique<NBAChartDraw>(window, chartStrand);
  drawHost->onLayout = [this](RECT client) { LayoutLayers(client); };
  drawHost->onMouseLocation = [this] { cursorTask->Schedule(); };
  drawHost->onSelectionChanged = [this] { refreshTask->Schedule(); };
  // The layer keeps itself until it is closed, then dies on the drawing strand.
  mouseLayer = chartholders::Share(MakeMouseInputLayer(
      new MouseInputLayer(
          *drawHost,
          [handle = selfHandle]() -> ChartGestures* {
            // The layer asks for the receiver of its gestures each time instead of keeping the
            // window. Once closing has begun the answer is null and late gestures go nowhere.
            NBAChartWndImpl* impl = handle->impl.load();
            return impl && !impl->IsClosed() ? impl->window : nullptr;
          },
          [this] { layersTask->Schedule(); }),
      chartStrand ? chartStrand->Waitless() : chartholders::QueuePtr{}));
  drawHost->SetMouseLayer(mouseLayer);
  if (window) window->AddMouseHandler(mouseLayer);
  QVConfig* config = Config();
  if (config) {
    AChartShared shared = config->Settings().AChartShared.value;
    if (shared.version < kSharedVersion) {
      shared.version = kSharedVersion;
      config->Settings().AChartShared.Set(shared, true);
    }
    // Built-in styles are added only when the list has no names at all, so a user's shortened list
    // is not filled up again.
    if (QVConfigStyle* style = config->Style(); style && style->GetStyleNames().empty()) style->AddBuiltInStyles();
  }
  // Runs ApplyConfigurations even with no style pending, which publishes the first snapshot made
  // from the real settings.
  ApplyPendingStyle();
  // With no chart entries stored, the pass above has already emptied the shared button order,
  // because it drops names without an entry. The built-in ones therefore go in undisturbed, and
  // the refresh scheduled below puts them on the strip.
  if (config && config->Settings().AChartParams.Size() == 0) MakeBuiltInButtons();
  ApplyPendingParams();
  refreshTask->Schedule();
  if (services_.quoteService && !ShuttingDown()) quoteInternal_ = services_.quoteService->InternalSubscription(this);
  // The login answer makes HandleMessage ask for the symbol again, and a lost connection makes it
  // drop the bars, so a chart opened before the service is logged in fills itself later.
  if (services_.histChartService)
    services_.histChartService->Attach(this, {HistChartMessages::kRspLogin, InternalMessages::kConnectionLost});
}

void NBAChartWndImpl::MakeBuiltInButtons() {
  QVConfig* config = Config();
  if (!config) return;
  QVConfigSettings& s = config->Settings();
  AChartShared shared = s.AChartShared.value;
  for (const AChartParam& p : BuiltInButtons()) {
    s.AChartParams.Put(p.name, p);
    // A name that the shared order already holds keeps its place and is not listed twice.
    if (std::find(shared.buttons.begin(), shared.buttons.end(), p.name) == shared.buttons.end())
      shared.buttons.push_back(p.name);
  }
  s.AChartShared.Set(shared, true);
}

// ---- settings ----------------------------------------------------------------------------

namespace {
// An entry button's faces: normal (the selected entry's own, else none), hot and pressed.
std::array<ClickText::Picture, 3> CaptionFaces(int32_t normal, const AChartStyle& style) {
  const GraphicsUnits::rgb_color colours[2] = {style.foreground, style.text};
  return {nbui::pictures::MakeCaptionButtonPic(normal, colours), nbui::pictures::MakeCaptionButtonPic(2, colours),
          nbui::pictures::MakeCaptionButtonPic(3, colours)};
}
}  // namespace

// Makes both strips' buttons for one snapshot, reusing those from stripKeys_ whose key, label,
// font, colour and picture are unchanged. Tool buttons come from the stored tools, chart buttons
// from buttonNames_ and selectedName_, so the caller must have set those two before.
void NBAChartWndImpl::MakeStripButtons(AChartODParam::Buttons& toolButtons, AChartODParam::Buttons& paramButtons,
                                       std::shared_ptr<const nbui::draw::TextFont>& toolbarFont,
                                       std::shared_ptr<const nbui::draw::TextFont>& buttonFont) {
  QVConfig* config = Config();
  const AChartStyle& style = chartStyle.Get();
  auto font = [](const std::string& face, double points, bool bold, bool italic) {
    return std::make_shared<const nbui::draw::TextFont>(
        nbui::draw::TextFont{face, PointsToPixels(points), bold ? 700 : 400, italic, false});
  };
  // A font of the same look stays the one the previous buttons point at.
  const std::shared_ptr<const AChartODParam> previous = DrawParam();
  // The look is compared by value but the old pointer is returned, because a button is recognised
  // by its font's address further down. A fresh font of the same look on each pass would make
  // every button new and break off a click in progress.
  auto keep = [](std::shared_ptr<const nbui::draw::TextFont> made,
                 const std::shared_ptr<const nbui::draw::TextFont>& old) {
    return old && *old == *made ? old : made;
  };
  toolbarFont = keep(font(style.axisFace, style.axisSize, false, false), previous ? previous->toolbarFont : nullptr);
  buttonFont = keep(font(style.textFace, style.textSize, false, false), previous ? previous->buttonFont : nullptr);
  const POINT cursor{0, 0};
  auto invalidate = [this](ClickText* b) {
    if (drawHost && b) drawHost->InvalidateRegion(b->Rect());
    return true;
  };
  // A button of the same tool or chart name, caption and look is the one the strip had: a
  // click that began on it ends on it, and it keeps its place until the strip is laid out
  // again (a refresh on a hover change makes the strips anew). Its picture is the current one.
  auto old = std::move(stripKeys_);
  stripKeys_.clear();
  // Faces: normal, hot, pressed.
  using Faces = std::array<ClickText::Picture, 3>;
  // The strips' layer draws the faces; each button tells it which one it shows.
  auto shown = [states = faceStates_, invalidate](ClickText* b) {
    // The face follows the pointer as well as the press: 2 while pressed and hovered, 1 while
    // hovered and enabled, otherwise 0. A button pressed and then left by the pointer thus shows 0
    // until the pointer returns.
    if (b) states->Set(b, b->hover && b->pressed ? 2 : b->hover && b->enabled ? 1 : 0);
    return invalidate(b);
  };
  auto make = [&](std::string key, const std::string& text, const nbui::draw::TextFont* f,
                  ClickText::Callback onClick, ClickText::Callback onRight, Faces faces,
                  ClickText::Picture picture = nullptr) {
    // The faces are made once per button: a new look or selection is a new button. So is a
    // new picture: the drawing strand reads a published button's picture, which therefore
    // never changes.
    key += " " + std::to_string(style.foreground);
    // The foreground colour is part of the key because the faces are drawn with it and are not
    // compared here. The label, font, text colour and picture are compared directly; any
    // difference leads to a new button.
    const auto same = std::find_if(old.begin(), old.end(), [&](const auto& o) {
      ClickText& b = *o.second;
      return o.first == key && b.Label() == text && b.font == f && b.colour == style.text && b.image == picture;
    });
    std::shared_ptr<ClickText> button;
    if (same != old.end()) {
      button = std::move(same->second);
      // A reused button leaves the old list at once, so two tools with the same text get a button
      // each and what remains at the end is exactly what has gone.
      old.erase(same);
    } else {
      // Puts the redraw of the face before the real action. The action runs only when the redraw
      // answers true, which the invalidating callback does in all cases.
      auto withFace = [shown](ClickText::Callback f) {
        return [shown, f = std::move(f)](ClickText* b) { return shown(b) && f(b); };
      };
      button = ClickText::ClickTextEx(text, RECT{}, f, style.text, 0x25, shown, withFace(std::move(onClick)), shown,
                                      shown, shown, withFace(std::move(onRight)), cursor, 0, true,
                                      std::move(faces[0]), std::move(faces[1]), std::move(faces[2]), nullptr,
                                      std::move(picture), {});
    }
    stripKeys_.emplace_back(key, button);
    return button;
  };
  // The tips: Arial 10 in white on black at three quarters' opacity, after half a second
  // for two and a half.
  if (window && !toolTips_) {
    const nbui::draw::TextFont kTipFont{"Arial", PointsToPixels(10), 400, false, false};
    toolTips_ = std::make_unique<nbui::draw::ToolTipServiceImpl>(window, &kTipFont, 0xFFFFFF, 0, 500, 2500, 1);
  }
  // The command buttons' pictures show the chart's colours and what is selected on it.
  const NBAChartWnd::SelectionCounts selection = window ? window->CountSelection() : NBAChartWnd::SelectionCounts{};
  const ToolColours toolColours =
      ToolColours::Of(style, selection.orderCount > 0, selection.lineCount > 0, selection.studyCount > 0);
  if (config) {
    for (auto& [key, tool] : config->Settings().AChartTools.entries) {
      const AChartTool value = tool.Get();
      // A stored tool without a value gives an empty text, which goes through the same test below
      // as any text that names no tool.
      const std::string text = value.tool ? value.tool->Text() : std::string();
      // Each button is made again from its text; a text that names no tool gets none.
      const std::shared_ptr<const ToolParam> made = ToolParam::MakeChartTool(text);
      if (!made) continue;
      const std::string caption = made->GetCaption();
      // Its picture as tall as the toolbar's text, checked while its study or switch is on.
      ClickText::Picture picture = ToolPicture(*made, ToolIsOn(*made, style, showSummary.Get()),
                                               ToolCheckColour(*made, style), std::max(8, toolbarFont->height),
                                               toolColours);
      // A button with a picture shows the picture alone; its caption is its tip.
      const std::string label = picture ? std::string() : caption;
      toolButtons.push_back(make(
          "tool " + text, label, toolbarFont.get(),
          [this, invalidate, made](ClickText* b) {
            invalidate(b);
            // The window and the closed flag are tested when the work runs, not when the button is
            // clicked, because the chart can close between the two.
            PostToFrame(window, [this, made] {
              if (window && !IsClosed()) made->Apply(*window);
            });
            return true;
          },
          [this, invalidate, text](ClickText* b) {
            invalidate(b);
            PostToFrame(window, [this, text] {
              if (!window || IsClosed()) return;
              // Set before the menu opens, since the menu's commands carry no tool of their own
              // and DeleteTool finds its tool through this name.
              toolToEdit = text;
              window->ShowStripMenu(true);
            });
            return true;
          },
          // No face until hovered: a highlight in the foreground colour, pressed in the text colour.
          Faces{std::make_shared<nbui::draw::NullButton>(),
                std::make_shared<nbui::pictures::HighlightPic>(style.foreground),
                std::make_shared<nbui::pictures::HighlightPic>(style.text)},
          std::move(picture)));
      // A picture's button tells its caption in a tip.
      ClickText& button = *toolButtons.back();
      if (button.image) {
        button.ToolTipIdentiy::text = caption;
        button.tooltipService = toolTips_.get();
      }
    }
  }
  for (const std::string& name : buttonNames_) {
    const bool selected = name == selectedName_;
    paramButtons.push_back(make(
        (selected ? "chart* " : "chart ") + name, name, buttonFont.get(),
        [this, invalidate, name](ClickText* b) {
          invalidate(b);
          PostToFrame(window, [this, name] {
            // The entry is applied before the bars are requested, because RequestChartData reads
            // the chart's current parameters to decide what to ask for. A scale dragged for the
            // previous chart is reset between the two.
            pendingParamName = name;
            ApplyPendingParams();
            ResetVerticalScale();
            RequestChartData();
          });
          return true;
        },
        [this, invalidate, name](ClickText* b) {
          invalidate(b);
          PostToFrame(window, [this, name] {
            if (!window || IsClosed()) return;
            buttonToEdit = name;
            window->ShowStripMenu(false);
          });
          return true;
        },
        CaptionFaces(selected ? 1 : 0, style), nullptr));
  }
  // What is left in the list has no place on the new strips. The face states are keyed by the
  // button's address, so they are cleared here while the buttons still exist; otherwise a later
  // button at the same address could take over a stale face.
  for (const auto& o : old) faceStates_->Forget(o.second.get());
}

// Builds the next snapshot from the current style, parameters, switches and stored entries and
// publishes it in one step at the end. It schedules no layout itself; a caller that wants the
// change on screen schedules layersTask after it, as refreshTask and reloadTask do.
void NBAChartWndImpl::ApplyConfigurations() {
  std::shared_ptr<const AChartODParam> previous = DrawParam();
  const std::string symbol = Symbol();
  title = AChartParam::TitleText(chartParam.Get(), symbol);
  if (window) window->SetCaption(title);
  // The overlay buttons are made again at their new place when the style or a strip changed.
  const AChartStyle& style = chartStyle.Get();
  const int64_t generation = chartStyle.generation;
  // The symbol edit and the two overlay buttons take their colours and places when they are made,
  // and they are made only when absent. Dropping them here is what lets Level1CopyAndSignal make
  // them again for the new style, toolbar or header.
  if (generation != lastStyleGeneration || showToolbar.Get() != lastShowToolbar || showHeader.Get() != lastShowHeader) {
    for (auto* b : {&scrollBackButton, &scaleResetButton})
      if (*b) {
        (*b)->Detach();
        b->reset();
      }
    if (symbolEdit) {
      symbolEdit->Detach();
      symbolEdit.reset();
    }
  }
  lastShowHeader = showHeader.Get();
  lastShowButtons = showButtons.Get();
  lastShowToolbar = showToolbar.Get();
  lastStyleGeneration = generation;

  // The button list: the shared order of the entries that exist, then any others by name.
  QVConfig* config = Config();
  AChartShared shared = config ? config->Settings().AChartShared.value : previous->shared;
  std::vector<std::string> buttons;
  selectedName_.clear();
  if (config) {
    auto& params = config->Settings().AChartParams;
    // The stored order wins, names without an entry fall out, and entries without a place follow
    // in the map's order. A stored order of B, X, A with entries A, B and C gives B, A, C.
    for (const std::string& name : shared.buttons)
      if (params.Find(name)) buttons.push_back(name);
    for (auto& [name, entry] : params.entries) {
      // An entry without a name of its own is known by its key. When several entries match the
      // chart's parameters the last one visited is shown as selected; when none does, the name
      // stays empty and no button is marked.
      if (Matches(entry.Get(), chartParam.Get())) selectedName_ = entry.Get().name.empty() ? name : entry.Get().name;
      if (std::find(buttons.begin(), buttons.end(), name) == buttons.end()) buttons.push_back(name);
    }
    shared.buttons = buttons;
    config->Settings().AChartShared.Set(shared, true);
  }
  buttonNames_ = buttons;
  AChartODParam::Buttons toolButtons, paramButtons;
  std::shared_ptr<const nbui::draw::TextFont> toolbarFont, buttonFont;
  MakeStripButtons(toolButtons, paramButtons, toolbarFont, buttonFont);
  // Scale and offset are carried over from the previous snapshot, so a refresh after a hover, a
  // quote or a settings change does not undo a price axis the user has dragged. ResetVerticalScale
  // is what puts the defaults back.
  auto next = std::make_shared<AChartODParam>(symbol, style, chartParam.Get(), shared, std::move(toolButtons),
                                              std::move(paramButtons), previous ? previous->priceScale : 1.05,
                                              previous ? previous->priceOffset : 0, showToolbar.Get(), showHeader.Get(),
                                              showButtons.Get(), showSummary.Get(), summaryBoxX.Get(),
                                              summaryBoxY.Get());
  // The buttons hold plain pointers to these fonts, so the fonts travel in the same snapshot as
  // the buttons. Letting them go earlier would leave the buttons pointing at freed memory.
  next->toolbarFont = std::move(toolbarFont);
  next->buttonFont = std::move(buttonFont);
  next->selectedName = selectedName_;
  // The buttons take the clicks over the strips (the strips' layer draws them).
  if (window) {
    std::vector<std::shared_ptr<nbui::draw::IMouseHandler>> buttons;
    for (const auto* list : {&next->toolButtons, &next->paramButtons})
      for (const auto& b : *list)
        if (b) buttons.push_back(b);
    // Buttons that are not on the new strips leave the window's handler list before the new list
    // is remembered; the destructor removes just what stripButtons_ holds, so one forgotten here
    // would stay in the window's list.
    for (const auto& b : stripButtons_)
      if (std::find(buttons.begin(), buttons.end(), b) == buttons.end()) window->RemoveMouseHandler(b);
    for (const auto& b : buttons) window->AddMouseHandler(b);  // a kept one stays where it is
    stripButtons_ = std::move(buttons);
  }
  // Published last, when the lists, fonts and selected name are complete: from this line on the
  // chart strand can read the snapshot.
  SetDrawParam(std::move(next));
}

// Brings the legend's click areas in line with the legend LayoutLayers has just made. Buttons are
// matched by their study's text; matched ones move, new ones are created and added to the window,
// and the rest are taken out at the end.
void NBAChartWndImpl::PlaceLegendButtons(const std::vector<LegendLayer::EditButton>& buttons) {
  if (!window) return;
  // The legend draws the buttons' faces; these take the clicks. A study's button stays
  // across rebuilds, so a press on it survives a relayout before the release.
  auto old = std::move(legendButtons_);
  legendButtons_.clear();
  const std::shared_ptr<const MouseLoc> pointer = drawHost ? drawHost->GetMouseLocation() : nullptr;
  // Without a known pointer position a point left of and above the client area is used, so that no
  // button starts out hovered.
  const POINT cursor = pointer ? POINT{pointer->x, pointer->y} : POINT{-1, -1};
  static const nbui::draw::TextFont kFont{"Arial", PointsToPixels(11.25), 400, false, false};
  auto nothing = [](ClickText*) { return true; };
  const std::shared_ptr<const AChartODParam> param = DrawParam();
  const uint32_t foreground = param ? param->style.foreground : 0xFFFFFF;
  // One empty face for every state, the picture in the foreground colour, both made anew
  // when the foreground changes.
  if (!legendFace_ || legendPictureColour_ != foreground) {
    legendPictureColour_ = foreground;
    legendFace_ = std::make_shared<nbui::draw::NullButton>();
    legendPicture_ = std::make_shared<nbui::pictures::ConfigPic>(LegendLayer::ButtonColour(foreground));
  }
  for (const LegendLayer::EditButton& b : buttons) {
    auto same = std::find_if(old.begin(), old.end(), [&](const auto& c) { return c.first == b.study; });
    if (same != old.end()) {
      // Its hover and press are taken again from the pointer at its new place.
      same->second->SetRect(b.rect, cursor);
      if (drawHost) drawHost->InvalidateRegion(b.rect);
      legendButtons_.push_back(std::move(*same));
      // Taken out of the old list once matched, so that two studies with the same text keep one
      // button each.
      old.erase(same);
      continue;
    }
    // The click keeps the handle and the study's text, not the core. The handle is read twice, at
    // the click and again when the queued work runs, because closing can begin in between.
    auto click = [handle = selfHandle, study = b.study](ClickText*) {
      NBAChartWndImpl* impl = handle->impl.load();
      if (!impl || impl->IsClosed() || !impl->drawHost) return false;
      // Nothing while objects are dragged.
      if (impl->drawHost->GetMouseLocation()->flags & MouseLoc::kDragging) return false;
      PostToFrame(impl->window, [handle, study] {
        NBAChartWndImpl* m = handle->impl.load();
        if (m && !m->IsClosed() && m->window) m->window->EditStudy(study);
      });
      return true;
    };
    // Hovered from the start when the pointer is already over it.
    auto button = ClickText::ClickTextEx("", b.rect, &kFont, 0xFFFFFF, 0x25, nothing, click, nothing, nothing,
                                         nothing, nothing, cursor, 0, true, legendFace_, legendFace_, legendFace_,
                                         nullptr, legendPicture_, {});
    legendButtons_.emplace_back(b.study, button);
    window->AddMouseHandler(button);
  }
  for (const auto& b : old) window->RemoveMouseHandler(b.second);
}

// Takes up the chart entry named by pendingParamName; with none pending it does nothing, which is
// why reloadTask can call it each time. An entry that has been deleted meanwhile changes paramName
// but leaves the chart's parameters alone.
void NBAChartWndImpl::ApplyPendingParams() {
  if (pendingParamName.empty()) return;
  QVConfig* config = Config();
  // The pending name is cleared as it is read, so a further reload does not apply the same entry
  // again over changes the user has made since.
  paramName = std::exchange(pendingParamName, std::string());
  auto* entry = config ? config->Settings().AChartParams.Find(paramName) : nullptr;
  if (!entry) return;
  // A copy, because applying the style below runs ApplyConfigurations, which goes through the same
  // settings again.
  const AChartParam value = entry->Get();
  chartParam.Set(value, true);
  // Kept as an atomic beside the parameters so that the chart strand can tell intraday charts
  // (periods below 8) without reading window-thread values.
  intraday.store(value.period < 8);
  // An entry may bring its own style. A style name that no longer exists is passed over and the
  // chart keeps the style it has.
  if (!value.styleName.empty() && config->Style() && config->Style()->HasStyle(value.styleName)) {
    pendingStyleName = value.styleName;
    ApplyPendingStyle();
  }
}

void NBAChartWndImpl::ApplyPendingStyle() {
  QVConfig* config = Config();
  // Without a configuration the pending name is kept and not lost; it is cleared only when the
  // style is really looked up. The configuration pass below runs in either case.
  if (!pendingStyleName.empty() && config && config->Style()) {
    const std::string name = std::exchange(pendingStyleName, std::string());
    chartStyle.Set(config->Style()->GetStyleSpec(name).chart, true);
  }
  ApplyConfigurations();
}

// Tries "New Button", then numbers from 1 up until a name is free: with "New Button" and "New
// Button 1" taken the result is "New Button 2". Nothing is stored here; the name only becomes the
// one to edit.
void NBAChartWndImpl::MakeNewButtonName() {
  QVConfig* config = Config();
  std::string candidate = "New Button";
  for (int n = 1; config && config->Settings().AChartParams.Find(candidate); ++n)
    candidate = "New Button " + std::to_string(n);
  buttonToEdit = candidate;
}

void NBAChartWndImpl::ResetVerticalScale() {
  std::shared_ptr<const AChartODParam> current = DrawParam();
  if (!current) return;
  // The published snapshot is constant and may be in use on the chart strand, so the change is
  // made in a copy that replaces it. The refresh that follows carries the default scale over into
  // the next snapshot.
  auto copy = std::make_shared<AChartODParam>(*current);
  copy->priceScale = AChartODParam::kDefaultPriceScale;
  copy->priceOffset = 0;
  SetDrawParam(std::move(copy));
  refreshTask->Schedule();
}

// The typed symbol goes to the window's group and not straight into the chart, so the other
// members of the group hear of it too. Empty text changes no symbol and only clears the group's
// state.
void NBAChartWndImpl::EnterSymbol(std::string text) {
  if (!window) return;
  if (!text.empty()) {
    // Expanded before the comparison, so a shortcut for the symbol already shown does not set the
    // group again.
    if (QVConfig* config = Config()) text = config->ExpandStockShortcut(text);
    if (window->GetSymbol() != text)
      if (std::shared_ptr<Group> group = window->GetGroup()) group->SetSymbol(text, 0, std::string_view(), nullptr);
  }
  if (std::shared_ptr<Group> group = window->GetGroup()) Group::GetPrimaryState(group).Clear();
}

// Cancels an armed tool, a running drag, or both, and tells the caller whether the key was used.
// The flags are taken once at the start, so cancelling the tool does not hide a drag that was
// going on at the same time.
bool NBAChartWndImpl::HandleEscape() {
  if (!drawHost) return false;
  std::shared_ptr<const MouseLoc> location = drawHost->GetMouseLocation();
  std::shared_ptr<ChartMouseTools> layer = drawHost->GetMouseLayer();
  bool answer = false;
  if ((location->flags & MouseLoc::kToolMask) && layer) {
    layer->CancelTool();
    layer->QueueOffInputUpdate();
    answer = true;
  }
  if (location->flags & MouseLoc::kDragging) {
    if (layer) {
      layer->CancelDrag();
      layer->QueueOffInputUpdate();
    }
    answer = true;
  }
  return answer;
}

// The chart does not change its symbol here; that happens in OnSymbolPermission when the answer
// comes.
void NBAChartWndImpl::SetSymbolFromWindow(const std::string& symbol) { CheckSymbolPermission(symbol, onSymbolCallback); }

// ---- data requests -----------------------------------------------------------------------

void NBAChartWndImpl::CheckSymbolPermission(
    const std::string& symbol, const std::shared_ptr<std::function<void(const std::string&, bool)>>& callback) {
  // The callback may run before this call returns: with no security master it is called directly,
  // and an empty symbol is then answered as not permitted.
  if (!callback) return;
  if (services_.securityMaster) {
    services_.securityMaster->CheckSymbolPermission(symbol, callback);
    return;
  }
  (*callback)(symbol, !symbol.empty());  // no security master: nothing to refuse
}

// Starts the chart's data afresh: drop the old, publish the current settings, then go through the
// studies of that snapshot and ask for what they need. The configuration pass has to come before
// DrawParam(), or a study just added would get no bars.
void NBAChartWndImpl::RequestChartData() {
  if (IsClosed()) return;
  ClearChartData();
  ApplyConfigurations();
  const std::string symbol = Symbol();
  std::shared_ptr<const AChartODParam> param = DrawParam();
  bool executionsStudy = false;
  for (const PlotParam::Ptr& study : param->studies) {
    if (auto* price = dynamic_cast<const PricePlotParam*>(study.get())) {
      // The chart symbol's own bars are requested on behalf of a price study without its own
      // symbol; a comparison study asks for its symbol's bars. Each request waits for its own
      // permission answer.
      if (price->OwnSymbol().empty()) CheckSymbolPermission(symbol, onSymbolCallback2);
    } else if (auto* cc = dynamic_cast<const ComparisonPlotParam*>(study.get())) {
      CheckSymbolPermission(cc->Symbol(), onSymbolCallback2);
    } else if (study->GetKind() == &ExecutionsPlotParam::kTag) {
      executionsStudy = true;
      RequestOverlays(true);
    }
  }
  if (param->orders && param->orders->ShowsAny()) RequestOverlays(false);
}

// Follows the window's account. The old account's subscription ends here, but the new one is not
// begun here: RequestOverlays attaches after it has copied the account's lists.
void NBAChartWndImpl::SwitchAccountLink() {
  Account* account = window ? window->account : nullptr;
  if (account == accountLink) return;
  if (accountLink) accountLink->Set()->RemoveAll(Slot());
  accountLink = account;
}

// Copies what the overlays need from the account on the window thread and hands the copies to the
// chart strand, which never reads the account's own lists. With the flag set it sends the fills,
// without it the orders and the position.
void NBAChartWndImpl::RequestOverlays(bool executionsStudy) {
  SwitchAccountLink();
  if (!accountLink) return;
  const std::string symbol = Symbol();
  std::shared_ptr<Position> position;
  if (auto it = accountLink->positions.find(symbol); it != accountLink->positions.end()) position = it->second;
  if (executionsStudy) {
    std::vector<ExecutionMarker> list;
    // Overnight executions are left out, so the markers collected here all carry a false flag
    // there.
    for (const auto& e : accountLink->executions)
      if (e && e->Symbol() == symbol && !e->isOvernight)
        list.push_back({e->time, e->GetPrice(), e->shares, e->side, e->isOvernight});
    // The lambda is mutable so that the list can be moved on instead of copied a second time; it
    // is meant to run once.
    PostDraw([this, list = std::move(list)]() mutable {
      executions = std::move(list);
      layersTask->Schedule();
    });
  } else {
    // Stays empty when the account holds no position in the symbol, which also clears a position
    // shown before.
    PositionSnapshot snapshot;
    std::vector<ChartOrder> markers;
    if (position) snapshot = PositionSnapshotOf(symbol, *position);
    // Every single-leg order of the symbol: working, filled and cancelled ones, in entry order.
    for (const auto& [key, o] : accountLink->ordersByKey)
      if (o && ChartOrder::OnChartOf(*o, symbol)) markers.push_back(ChartOrder::FromOrder(o));
    PostDraw([this, snapshot, markers = std::move(markers)]() mutable {
      ordersData = snapshot;
      orders = std::move(markers);
      if (drawHost) drawHost->ClearLabelledFills();
      layersTask->Schedule();
    });
  }
  // ClearChartData takes the core off the account's observers, so every request has to put it back
  // or later fills and order changes would not arrive.
  accountLink->Attach(this, {ObserverSet::kAll});
}

void NBAChartWndImpl::ClearChartData() {
  intraday.store(chartParam.Get().period < 8);
  {
    std::lock_guard<std::mutex> lock(rawDataMutex);
    // One observer per stored symbol, the comparison symbols' included, is withdrawn before the
    // records go; afterwards their names would no longer be known here.
    if (chartCache)
      for (const auto& [symbol, record] : rawData) chartCache->RemoveObserver(symbol, this);
    rawData.clear();
  }
  comparisonLevel1.clear();
  // These lists belong to the chart strand and are emptied there. RequestOverlays posts its new
  // lists after this, so in queue order the clearing cannot wipe them out.
  PostDraw([this] {
    executions.clear();
    orders.clear();
    ordersData = PositionSnapshot();
  });
  if (accountLink) accountLink->Set()->RemoveAll(Slot());
}

// The answer for the chart's own symbol, and the place where the chart really switches to it. A
// refused symbol is still taken over as the chart's symbol, but its level 1 data is cleared and
// its bars are refused in turn by RequestSymbolData.
void NBAChartWndImpl::OnSymbolPermission(const std::string& symbol, bool permitted) {
  if (IsClosed() || !drawHost) return;
  const std::string old = Symbol();
  if (old != symbol) {
    if (chartCache && !old.empty()) chartCache->RemoveObserver(old, this);
    SetSymbol(symbol);
  }
  if (permitted) {
    // The subscription is kept when the same symbol is answered again, for instance after a new
    // login. After a lost quote connection level1Data is null, so the same answer makes a new one.
    if (!level1Data || level1Data->GetSymbol() != symbol) {
      if (level1Data) level1Data->Detach(this);
      level1Data.reset();
      // Takes the old symbol's figures off the drawing host at once, so they are not shown beside
      // the new symbol until its first quote.
      drawHost->SetLevel1(nullptr);
      level1Data = std::make_shared<MarketData::Data>(window->Context().MarketData(), symbol);
      level1Data->Attach(this, MaskFor(symbol, true));
    }
  } else {
    ClearLevel1();
  }
  ResetVerticalScale();
  RequestChartData();
}

void NBAChartWndImpl::RequestSymbolData(const std::string& symbol, bool permitted) {
  if (!permitted || IsClosed()) return;
  const AChartParam params = chartParam.Get();
  // The bars wanted reach from the newest back to the left edge of the view: 60 bars scrolled back
  // by 30 need 90. A study that looks further back raises the number to its own need; the two are
  // not added.
  uint64_t needed = params.barOffset + params.barCount;
  for (const PlotParam::Ptr& study : DrawParam()->studies) needed = std::max(needed, study->HistoryBars(params));
  // Intraday bars are asked for in days. Mend: a days-back count of minute bars is days
  // already, so its least is the least bars in days; raising it to the least bars itself
  // would ask for 14400 days (decades) of minute bars.
  const uint64_t k = static_cast<uint64_t>(BarsPerDay(params.period));
  // Both branches end in days for periods below 8. With 14400 least bars and, say, 1000 bars a
  // day, a days-back chart asks for at least 15400 / 1000 = 15 days. Adding k before dividing
  // gives one day more than the whole days contained, so a part of a day is covered.
  if (params.daysBack && params.period >= 1 && params.period < 8) {
    needed = std::max(needed, (kLeastUnits + k) / k);
  } else {
    needed = std::max(needed, kLeastUnits);
    // The same sum for a count of bars: 20000 bars at 1000 a day become 21000 / 1000 = 21 days.
    // From period 8 up the count is passed on as it is.
    if (!params.daysBack && params.period < 8) needed = (needed + k) / k;
  }
  // Both callbacks are handed over with every symbol, so a delivery is told apart by the symbol it
  // carries. The last argument is the observer that RemoveObserver later withdraws.
  if (chartCache) chartCache->RequestChart(symbol, PeriodLetterOf(params.period), needed, onHistData, onIntradayData, this);
  // A comparison symbol gets its own market data, once per symbol, however many studies compare
  // with it. ClearChartData empties this map before each new round of requests.
  if (symbol != Symbol() && !comparisonLevel1.count(symbol)) {
    auto data = std::make_shared<MarketData::Data>(window->Context().MarketData(), symbol);
    data->Attach(this, MaskFor(symbol, false));
    comparisonLevel1[symbol] = std::move(data);
  }
}

// Also withdraws the bar requests for that symbol. Leaving level1Data null is what makes the next
// permission answer subscribe again, even for an unchanged symbol.
void NBAChartWndImpl::ClearLevel1() {
  if (IsClosed()) return;
  if (level1Data) {
    if (chartCache) chartCache->RemoveObserver(level1Data->GetSymbol(), this);
    level1Data.reset();
  }
  if (drawHost) drawHost->SetLevel1(nullptr);
}

// Makes the symbol entry when there is none, so it can be called on every quote. A new style, or a
// header or toolbar switched, reaches the entry because ApplyConfigurations drops it first.
void NBAChartWndImpl::CheckSymbolEdit() {
  if (symbolEdit || !window || IsClosed()) return;
  const AChartStyle& style = chartStyle.Get();
  const COLORREF text = showHeader.Get() ? style.text : style.foreground;
  symbolEdit = std::make_shared<EditDrop>(
      100, [this](const EditDropImpl::Entry& e) { EnterSymbol(e.key); }, 37, EditDropImpl::editable, true, true, false,
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789./,", 35, false, text, style.foreground,
      style.background, false);
  symbolEdit->EnableSymbolEntry();
  // The typed text is mixed with the chart's background, not with black.
  symbolEdit->SetColors(text, style.foreground, style.background, style.background);
  // The entry is given plain pointers to these fonts, so the core keeps them as long as the entry.
  // They are replaced only here, when the previous entry has already been detached.
  symbolFonts_[0] = std::make_unique<CFont>();
  symbolFonts_[1] = std::make_unique<CFont>();
  LOGFONTA lf{};
  // A negative height makes GDI match the height of the characters and not that of the cell, which
  // includes the internal leading.
  lf.lfHeight = -PointsToPixels(style.symbolSize);
  lf.lfWeight = style.symbolBold ? 700 : 400;
  lf.lfItalic = style.symbolItalic ? 1 : 0;
  // Cuts a face name that is too long for the field and still ends it with a null.
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", style.symbolFace.c_str());
  symbolFonts_[0]->CreateFontIndirect(&lf);
  // The second font differs from the first in weight alone; face, height and italic are taken over
  // from the same record.
  lf.lfWeight = 700;
  symbolFonts_[1]->CreateFontIndirect(&lf);
  symbolEdit->SetFont(symbolFonts_[0].get(), symbolFonts_[1].get());
  symbolEdit->AttachTo(window);
  symbolEdit->Select(Symbol());
  // Placed at once when a layout exists. Before the first one it waits for LayoutLayers, which
  // posts the symbol box to the window.
  if (const OffDrawParamCrossHairs cross = drawHost ? drawHost->GetCrossHairs() : OffDrawParamCrossHairs{};
      cross.layout && !IsRectEmpty(cross.layout->symbolBox))
    symbolEdit->SetPlacement(cross.layout->symbolBox, 2, 1);
}

void NBAChartWndImpl::MakeCursors() {
  // Forgotten first, so that UpdateCursor sets the cursor from the new set even though the pointer
  // still calls for the same shape.
  cursor = nullptr;
  const AChartStyle& style = chartStyle.Get();
  cursors = ChartCursorSet(InterpolateColor(0.5, style.text, style.foreground));
  UpdateCursor();
}

void NBAChartWndImpl::UpdateCursor() {
  if (!drawHost) return;
  HCURSOR chosen = cursors[static_cast<size_t>(ChartCursorIndex(drawHost->GetMouseLocation()->flags))];
  // Sets the cursor only on a change, as this runs for pointer moves. A missing cursor in the set
  // leaves the present one standing.
  if (chosen && chosen != cursor) {
    cursor = chosen;
    SetCursor(chosen);
  }
}

// Keeps two small buttons over the chart that exist only while they have something to undo: one
// returns to the newest bars, the other resets the price scale. It runs on each quote copy and
// refresh, so it creates or removes a button only when the state and the button disagree.
void NBAChartWndImpl::UpdateOverlayButtons() {
  if (!window || IsClosed()) return;
  std::shared_ptr<const AChartODParam> param = DrawParam();
  const AChartStyle& style = chartStyle.Get();
  auto make = [&](uint8_t direction, int32_t slot, ClickText::Callback onClick) {
    // Four thirds of the main text's height, a point below the tool pane (however many rows it has).
    const int32_t h = 4 * param->textFont.height / 3;
    RECT client{};
    window->CWnd::GetClientRect(&client);
    const std::shared_ptr<const ChartLayout> geometry = drawHost ? drawHost->GetCrossHairs().layout : nullptr;
    // Counts as 0 until a layout exists. The place is worked out when the button is made, which is
    // why switching the toolbar makes the buttons anew.
    const int32_t toolPane = geometry ? geometry->toolStrip.bottom - geometry->toolStrip.top : 0;
    const int32_t y = toolPane + PointsToPixels(1);
    // The slot counts from the right edge in quarters of the height. With a text height of 15, h
    // is 20; in a client 800 wide slot 1 spans 787 to 795 and slot 3 spans 777 to 785, so both
    // buttons fit side by side with 2 pixels between them.
    const int32_t right = client.right - slot * (h / 4);
    const RECT r{right - 2 * h / 5, y, right, y + h};
    const COLORREF fill = InterpolateColor(0.24, style.foreground, style.background);
    const COLORREF border = InterpolateColor(0.9, style.foreground, style.background);
    auto face = [&](uint8_t alpha, COLORREF f) {
      return std::make_shared<nbui::draw::RoundRect>(alpha, PointsToPixelsDirect(0.875), f, border, PointsToPixelsDirect(2));
    };
    auto button = ClickText::ClickTextEx(
        "", r, param->buttonFont.get(), style.text, 37, ClickText::InvalidateOnly(), std::move(onClick),
        ClickText::InvalidateOnly(), ClickText::InvalidateOnly(), ClickText::InvalidateOnly(),
        ClickText::InvalidateOnly(), POINT{0, 0}, 0, true, face(115, InterpolateColor(0.5, fill, 0)), face(165, fill),
        face(100, fill), nullptr, nullptr, {});
    button->SetImage(std::make_shared<nbui::pictures::TriArrowPic>(
        GraphicsUnits::ToArgb(InterpolateColor(0.76, style.foreground, style.background)), direction, 3, 0.6, 0,
        false));
    button->AttachTo(window);
    button->SetRect(r, POINT{-1, -1});
    return button;
  };
  const AChartParam params = chartParam.Get();
  if (params.barOffset != 0 && !scrollBackButton) {
    scrollBackButton = make(1, 1, [this](ClickText*) {
      PostToFrame(window, [this] {
        // Keeps the number of bars in view and takes the offset back to 0, the newest bar.
        if (!IsClosed() && window) window->SetViewRange(static_cast<int64_t>(chartParam.Get().barCount), 0);
      });
      return true;
    });
  } else if (params.barOffset == 0 && scrollBackButton) {
    scrollBackButton->Detach();
    scrollBackButton.reset();
  }
  // An exact comparison of doubles is enough, because a reset assigns this very constant and the
  // configuration pass copies it unchanged.
  const bool scaled = param->priceScale != AChartODParam::kDefaultPriceScale || param->priceOffset != 0;
  if (scaled && !scaleResetButton) {
    scaleResetButton = make(2, 3, [this](ClickText*) {
      PostToFrame(window, [this] {
        if (!IsClosed()) ResetVerticalScale();
      });
      return true;
    });
  } else if (!scaled && scaleResetButton) {
    scaleResetButton->Detach();
    scaleResetButton.reset();
  }
}

// Copies the live quote into a record of its own for the chart strand and redraws no more than the
// change calls for. It is also where the symbol entry and the overlay buttons are brought up to
// date, so those parts run even without level 1 data.
void NBAChartWndImpl::Level1CopyAndSignal() {
  if (!drawHost) return;
  CheckSymbolEdit();
  // Shows a symbol that was changed elsewhere, but not while the user is typing, which would
  // overwrite the entry.
  if (symbolEdit && !symbolEdit->Impl().editing && symbolEdit->GetSelectedKey() != Symbol())
    symbolEdit->Select(Symbol());
  UpdateOverlayButtons();
  if (!level1Data) {
    drawHost->SetLevel1(nullptr);
    return;
  }
  const MarketData::detail::DataImpl& d = *level1Data->impl;
  auto record = std::make_shared<Level1Data>();
  record->valid = d.hasLevel1 || d.symbolClass == 2;
  record->symbol = d.symbol;
  // Before the first trade the previous close stands in for the last price, and the change is 0:
  // with a previous close of 50 the header has 50 and 0, and a trade at 51 turns that into 51 and
  // 1.
  record->last = d.last != 0 ? d.last : d.previousClose;
  record->change = d.last != 0 && d.previousClose != 0 ? d.last - d.previousClose : 0;
  record->lastTime = d.lastTime;
  record->tick = d.tick;
  record->low = d.low;
  record->high = d.high;
  record->previousClose = d.previousClose;
  record->open = d.open;
  record->volume = d.volume;
  record->bid = d.bid;
  // The ask carries a large marker while there is none; it is turned into 0 here so that it is not
  // shown as a price.
  record->ask = d.ask >= MarketData::detail::DataImpl::kNoAsk ? 0 : d.ask;
  record->kind = d.symbolClass == 2 ? 2 : 0;
  // A new previous close moves the labels' colours: everything is laid out again; otherwise
  // only the header is drawn again.
  std::shared_ptr<const Level1Data> before = drawHost->GetLevel1();
  const bool relayout = !before || before->previousClose != record->previousClose || before->symbol != record->symbol;
  // The old record had to be read before this call replaces it. The answer tells whether the
  // figures differ, which decides below whether the header needs drawing.
  const bool changed = drawHost->SetLevel1(std::move(record));
  const OffDrawParamCrossHairs cross = drawHost->GetCrossHairs();
  if (!cross.layout) {
    layersTask->Schedule();
    return;
  }
  // Nothing to draw again when the summary is unchanged, unless the crosshair or the
  // summaries' box shows the newest bar.
  const std::shared_ptr<const AChartODParam> shown = DrawParam();
  const bool crosshair = (drawHost->GetMouseLocation()->flags & MouseLoc::kCrosshair) != 0;
  // With the header hidden, no crosshair and no summary box, a new quote ends here without any
  // drawing.
  if (!((changed && (!shown || shown->showHeader)) || crosshair || (shown && shown->showSummary))) return;
  if (relayout) {
    layersTask->Schedule();
    return;
  }
  // The header and the summaries' floating box, which shows the newest bar as well, drawn
  // again together: the box is worked out on the chart strand, whose studies' series it reads.
  PostDraw([this, header = cross.layout->headerStrip] {
    if (IsClosed() || !drawHost) return;
    if (!IsRectEmpty(header)) drawHost->InvalidateRegion(header);
    nbui::draw::TextMeasurer measurer(RECT{});
    const RECT box = HeaderPaneLayer::SummaryBox(*drawHost, HeaderPaneLayer::Summaries(*drawHost, 0), measurer);
    if (!IsRectEmpty(box)) drawHost->InvalidateRegion(box);
  });
}

// Completes the newest bar from the level 1 record, for the bars delivered may lag behind the
// market. It builds the bar on the window thread, where the record lives, and posts it to the
// strand, where the bars live.
void NBAChartWndImpl::CheckLastBar() {
  if (!level1Data || IsClosed()) return;
  Level1CopyAndSignal();
  std::shared_ptr<const Level1Data> l1 = drawHost ? drawHost->GetLevel1() : nullptr;
  const std::string symbol = Symbol();
  // The record may still belong to the previous symbol or hold no quote yet; in both cases the bar
  // is left alone.
  if (!l1 || !l1->valid || l1->symbol != symbol) return;
  ChartPoint bar;
  // The record's last is the previous close until a trade; a bar with a time has one.
  bar.open = l1->open != 0 ? l1->open : l1->previousClose;
  bar.close = l1->last;
  bar.high = l1->high;
  bar.low = l1->low;
  bar.volume = l1->volume;
  bar.vwap = l1->vwap;
  bar.time = l1->lastTime;
  // An index has no trades of its own, so its bar takes the present time and a volume of 1.
  // Without that the test for a missing time below could end the check.
  if (IsIndex(symbol)) {
    bar.time = plat::UtcNowTicks();
    bar.volume = 1;
  }
  if (bar.time == 0) return;
  // The lock covers the search in the map. The lambda holds the record itself, so it stays alive
  // even if a new delivery replaces it before the check runs; that delivery posts a check of its
  // own.
  std::lock_guard<std::mutex> lock(rawDataMutex);
  auto it = rawData.find(symbol);
  if (it == rawData.end()) return;
  PostDraw([this, record = it->second, bar] { ApplyLastBarCheck(record, bar); });
}

// ---- chart strand ------------------------------------------------------------------------

void NBAChartWndImpl::Combine(StockChartRawData& record, const AChartODParam& param) {
  const AChartParam& p = param.params;
  // Both callers hold rawDataMutex here, since this replaces the combined pointer of a record that
  // is shared through the map.
  record.combined = MakeCombinedChart(p.period, kAllUnits, p.daysBack, p.session, record.history, record.intraday);
}

void NBAChartWndImpl::ProcessChartDataHist(std::shared_ptr<const MsgHistChart> chart) {
  StoreChartData(std::move(chart), true);
}

void NBAChartWndImpl::ProcessChartDataIntraday(std::shared_ptr<const MsgHistChart> chart) {
  StoreChartData(std::move(chart), false);
}

// Stores one delivery, history or intraday, and combines as soon as there is enough for the
// chart's period. The refresh, and the check of the newest bar, follow only when something was
// combined.
void NBAChartWndImpl::StoreChartData(std::shared_ptr<const MsgHistChart> chart, bool history) {
  if (IsClosed() || !chart) return;
  std::shared_ptr<const AChartODParam> param = DrawParam();
  bool combined = false;
  {
    std::lock_guard<std::mutex> lock(rawDataMutex);
    // A second copy, because the one delivered is constant and live prints will change the newest
    // bar of this one.
    auto copy = std::make_shared<MsgHistChart>(*chart);
    auto& entry = rawData[copy->Symbol()];
    // Starts from a copy of the old record, so the half that did not arrive is kept and anyone
    // still holding the old record sees it unchanged. The copy takes the map's place only when it
    // is complete.
    auto record = entry ? std::make_shared<StockChartRawData>(*entry) : std::make_shared<StockChartRawData>();
    (history ? record->history : record->intraday) = copy;
    if (param) record->liveBand.Reset(param->shared.spikeStdDev);
    // Periods from 8 up combine from the history alone, shorter ones from the intraday bars.
    const bool enough = param && (param->params.period >= 8 ? history : !history);
    // For a period of 3 the history alone is stored and waits, and the intraday bars bring the
    // first chart. For a period of 8 it is the reverse: the history is enough and an intraday set
    // alone draws nothing.
    if (param && ((record->history && record->intraday) || enough)) {
      Combine(*record, *param);
      combined = true;
    }
    // Mend: the band of the live prices starts again from the newest bar's own last price and
    // holds that bar's own low and high (and takes them again once the bar took the level 1
    // record, ApplyLastBarCheck). A study added asks for the bars again; with the band empty
    // until the next print, that bar (which holds the day's prints) was held to the band of
    // the closes, and with its last alone in the band (a band of no width) its low or high
    // beyond the last was still cut at the price pane's edge until a print came.
    if (param && param->shared.spikeCorrection && record->combined)
      SeedLiveBand(*record, record->combined->currentBar.close);
    entry = record;
  }
  if (!combined) return;
  refreshTask->Schedule();
  // The level-1 record belongs to the window thread: its check runs there.
  drawHost->PostToWindow([this] { CheckLastBar(); });
}

// The record must already be combined. A zero last price, or a newest bar without a close, leaves
// the band empty, for a band around 0 would suit no price.
void NBAChartWndImpl::SeedLiveBand(StockChartRawData& record, double last) {
  const ChartPoint& bar = record.combined->currentBar;
  if (last == 0 || bar.close == 0) return;
  record.liveBand.Add(last);
  record.liveBand.Hold(bar.low, bar.high);
}

// Puts the level 1 price into the newest bar of a delivery. The lastBarApplied marks keep repeated
// checks from doing so again, since CheckLastBar runs for each quote answer and not just after a
// delivery.
void NBAChartWndImpl::ApplyLastBarCheck(std::shared_ptr<StockChartRawData> record, ChartPoint bar) {
  if (IsClosed() || !record) return;
  std::shared_ptr<const AChartODParam> param = DrawParam();
  const int32_t session = param ? param->params.session : 0;
  const int32_t period = param ? param->params.period : 8;
  int64_t keyTime = bar.time;
  if (record->intraday) {
    // The bar's own time is used as the key instead of the quote's, so the price goes into the
    // newest delivered bar.
    keyTime = record->intraday->currentBar.time;
    if (!record->intraday->lastBarApplied) {
      record->intraday->lastBarApplied = true;
      // The size is 0, so the bar's prices move but no volume is counted twice. A quote from
      // outside the session is not applied, although the set is already marked as checked.
      if (InSession(bar.time, session))
        record->intraday->currentBar.ApplyTrade(keyTime, bar.close, 0, bar.vwap, record->intraday->periodCode);
    }
  }
  // Read before the branches below, because applying the bar sets the very mark it looks at.
  const bool took = record->combined && !record->combined->lastBarApplied;
  if (period >= 8) {
    for (const auto& set : {record->history, record->combined})
      if (set && !set->lastBarApplied) set->AddBar(bar);
  } else if (took) {
    record->combined->currentBar.ApplyTrade(keyTime, bar.close, 0, bar.vwap, record->combined->periodCode);
    record->combined->lastBarApplied = true;
  }
  // The level 1 last the newest bar took goes into the band as a print would, and the band
  // holds that bar's low and high as it now is (a daily bar's the day's; see StoreChartData).
  if (took && param && param->shared.spikeCorrection) SeedLiveBand(*record, bar.close);
  layersTask->Schedule();
}

// Takes one print, for the chart's symbol or a comparison's, into the stored bars and then redraws
// as little as possible. The bars are brought up to date even when nothing of them is in view.
void NBAChartWndImpl::ApplyTrade(const std::string& symbol, int64_t time, double price, int64_t size, double vwap) {
  if (IsClosed()) return;
  std::shared_ptr<const AChartODParam> param = DrawParam();
  std::shared_ptr<StockChartRawData> record = RawData(symbol);
  if (!record || !param) return;
  const AChartParam& p = param->params;
  const bool inSession = InSession(time, p.session);
  // Volumes are counted in 32 bits from here on: a size of 3,000,000,000 is held to 2,147,483,647
  // and does not wrap to a negative one.
  const int32_t shares = static_cast<int32_t>(std::clamp<int64_t>(size, INT32_MIN, INT32_MAX));
  int64_t barTime = time;
  if (record->intraday && inSession) {
    ChartPoint& current = record->intraday->currentBar;
    current.ApplyTrade(current.time, price, shares, vwap, record->intraday->periodCode);
    barTime = current.time;
  }
  // Mend: prints out of the session reach the live band too. The newest bar takes the level 1
  // last at any hour; with the band left to in-session prints, a pre-market last below the
  // spike band drew that bar and its last-price box under the price pane.
  if (param->shared.spikeCorrection) record->liveBand.Add(price);
  // From period 8 up the history and the combined set each take the print, in or out of session,
  // so that combining again later does not lose it.
  if (record->history && p.period >= 8) record->history->ApplyTrade(time, price, shares, vwap);
  if (record->combined && (inSession || p.period >= 8))
    record->combined->currentBar.ApplyTrade(time, price, shares, vwap, record->combined->periodCode);
  // Scrolled back, the newest bar is out of view, so the data has changed but there is nothing to
  // draw. Prints outside the session end here too on charts of periods below 8.
  if (!drawHost || !(inSession || p.period >= 8) || p.barOffset != 0) return;
  bool rangeChanged = false;
  if (symbol == param->symbol && record->combined) {
    int32_t first = 0, count = 0;
    VisibleElements(*param, record->combined.get(), first, count);
    rangeChanged = SyncStudies(*param, record->combined, first, first + count);
  }
  // The newest two bars and the price axis are drawn again; a price outside the pane's range
  // lays the chart out anew.
  const ChartLayout* layout = drawHost->layout.get();
  const OffDrawParamPaneRange* pane = layout ? layout->Pane(1) : nullptr;
  // A comparison symbol has no bars in the price pane, but any study may depend on it, so the
  // whole chart is drawn again as long as there are studies.
  if (symbol != param->symbol) {
    if (!drawHost->plotables.empty()) drawHost->InvalidateAll();
    return;
  }
  const OffDrawParamPaneRange* volume = layout ? layout->Pane(3) : nullptr;
  const bool volumeOut = volume && record->combined &&
                         static_cast<double>(record->combined->currentBar.volume) > volume->top;
  // The existing layout can be kept only while the print fits it. With a pane from 100 to 110 a
  // print at 105 redraws the right edge, while one at 111 needs new axes and grid, as does a
  // volume above the volume pane's top.
  if (!pane || !pane->series || rangeChanged || volumeOut || price > pane->top || price < pane->bottom) {
    layersTask->Schedule();
    return;
  }
  // The strip runs from the left of the newest bars to the right edge of the client, taking in the
  // price axis, and from the price pane's top down to the time axis, so the study panes between
  // are renewed as well.
  const int32_t left = pane->LastBarsRect(pane->count).left;
  drawHost->InvalidateRegion(RECT{left, pane->rect.top, layout->client.right, layout->timeAxis.rect.top});
  if (!IsRectEmpty(drawHost->legendBounds)) drawHost->InvalidateRegion(drawHost->legendBounds);
}

// A bar update outside the session is dropped for every period. Intraday charts merge it into the
// intraday set and combine again; longer periods merge it directly into the newest bar of both
// sets.
void NBAChartWndImpl::ApplyBarUpdate(const std::string& symbol, ChartPoint bar) {
  std::shared_ptr<const AChartODParam> param = DrawParam();
  if (IsClosed() || !param || !InSession(bar.time, param->params.session)) return;
  std::shared_ptr<StockChartRawData> record = RawData(symbol);
  if (!record) return;
  if (intraday.load()) {
    if (record->intraday) record->intraday->MergeChartUpdate(bar);
    // Combine replaces a pointer inside a record that other threads reach through the map, so it
    // runs under the same lock as in StoreChartData.
    std::lock_guard<std::mutex> lock(rawDataMutex);
    Combine(*record, *param);
  } else {
    if (record->history) record->history->MergeIntoCurrent(bar);
    if (record->combined) record->combined->MergeIntoCurrent(bar);
  }
  layersTask->Schedule();
}

// Runs on the chart strand, which alone touches the executions, the orders and the position
// snapshot; that is why no lock is taken here.
void NBAChartWndImpl::AddExecution(ExecutionMarker marker, PositionSnapshot position) {
  if (IsClosed()) return;
  ordersData = std::move(position);
  executions.push_back(marker);
  layersTask->Schedule();
}

void NBAChartWndImpl::ApplyOrderChange(ChartOrder marker) {
  if (IsClosed()) return;
  // The order number is the identity. A changed order is overwritten where it stands, which keeps
  // the entry order of the list, and an unknown one goes to the end.
  auto it = std::find_if(orders.begin(), orders.end(), [&](const ChartOrder& m) { return m.orderNumber == marker.orderNumber; });
  if (it != orders.end())
    *it = marker;
  else
    orders.push_back(marker);
  // The records are copied in afresh: labels of earlier picks go, else they pile up.
  if (drawHost) drawHost->ClearLabelledFills();
  layersTask->Schedule();
}

// Keeps the drawn studies in step with the settings and the bars, doing as little as it can: new
// objects when the list or period changes, a full computation for a new series, a short follow-up
// for a print. It answers true when a study was recomputed or its range moved, which ApplyTrade
// takes as a reason for a new layout.
bool NBAChartWndImpl::SyncStudies(const AChartODParam& param, const std::shared_ptr<MsgHistChart>& series,
                                  int32_t first, int32_t end) {
  if (!drawHost) return false;
  NBAChartDraw::PlotablesKey& key = drawHost->plotablesKey;
  std::vector<std::string> texts;
  for (const PlotParam::Ptr& s : param.studies) texts.push_back(s ? s->Text() : std::string());
  const bool index = !param.symbol.empty() && param.symbol[0] == '.';
  // Studies are compared by their text form, so an equal list in a new snapshot keeps its computed
  // objects. A change in a single setting of one study rebuilds them all.
  if (texts != key.studies || param.params.period != key.period) {
    drawHost->plotables.clear();
    drawHost->plotableParams.clear();
    for (const PlotParam::Ptr& s : param.studies) {
      chartstudies::PlotablePtr made = s ? s->MakePlotable(param.params.period) : nullptr;
      // An index has no volume: the volume pane's series are left out.
      if (made && index && made->PaneKind() == 3) made = nullptr;
      if (made) {
        // The two lists are filled together and stay index for index alike; LayoutLayers uses that
        // to find the settings of a computed study.
        drawHost->plotables.push_back(std::move(made));
        drawHost->plotableParams.push_back(s);
      }
    }
    key.studies = std::move(texts);
    key.period = param.params.period;
    // Forgetting the series forces the full computation for the new objects, which hold no values
    // yet.
    key.chart.reset();
  }
  if (!series) return false;
  // Compares the pointer, not the bars: prints change the newest bar in place and keep the series,
  // whereas a combination may bring a new one that has to be computed from the start.
  const bool same = key.chart == series;
  chartstudies::ComparisonCharts comparisons;
  for (const PlotParam::Ptr& s : param.studies)
    if (auto* cc = dynamic_cast<const ComparisonPlotParam*>(s.get()))
      if (std::shared_ptr<StockChartRawData> other = RawData(cc->Symbol()); other && other->combined)
        comparisons[cc->Symbol()] = other->combined;
  const size_t from = static_cast<size_t>(std::max(0, first)), to = static_cast<size_t>(std::max(first, end));
  bool changed = false;
  // The bars as columns, filled once for every full computation of this delivery (into the
  // storage of the last one): the elements in view and those the studies look back on.
  bool filled = false;
  size_t columnsFrom = from;
  // The earliest start any study asks for decides the range: with the view from bar 200 and a
  // study that begins 20 bars earlier the columns start at 180.
  for (const chartstudies::PlotablePtr& p : drawHost->plotables) columnsFrom = std::min(columnsFrom, p->ComputeStart(from));
  // The previous close line takes the level 1's when the bars have no day before.
  const std::shared_ptr<const Level1Data> l1 = drawHost->GetLevel1();
  const double previousClose = l1 && l1->valid && l1->symbol == param.symbol ? l1->previousClose : 0;
  const double spikeMultiple = param.shared.spikeCorrection ? param.shared.spikeStdDev : 0;
  for (const chartstudies::PlotablePtr& p : drawHost->plotables) {
    // Given anew on each pass, because a delivery replaces the record and with it the band this
    // pointer leads to. Without a record for the symbol the study gets none.
    if (!p->Params().symbol.empty()) {
      std::shared_ptr<StockChartRawData> other = RawData(p->Params().symbol);
      p->SetSpikeCorrection(spikeMultiple, other ? &other->liveBand : nullptr);
    }
    // The follow-up is tried only for an unchanged series. If the study answers that it cannot
    // follow, it is computed in full like one with new bars.
    if (!same || !p->Follow(*series, from, to)) {
      if (!filled) studyColumns_.Fill(*series, columnsFrom, to), filled = true;
      p->Compute(*series, from, to, &comparisons, &studyColumns_);
      changed = true;
    }
    // The compound assignment, unlike a logical or, makes both calls run even when a change is
    // already known; each of them updates the study and does not just report on it.
    if (previousClose != 0) changed |= p->FillPreviousClose(previousClose);
    changed |= p->UpdateRange();
  }
  key.chart = series;
  return changed;
}

void NBAChartWndImpl::RebuildLayers() {
  if (IsClosed() || !drawHost || !DrawParam()) return;
  ++drawHost->rebuilds;
  drawHost->InvalidateAll();  // the frame lays out and makes the layers (LayoutLayers)
}

// Turns the snapshot and the bars into a full set of layers, on the chart strand when the host
// draws a frame. The order in which layers are added is their drawing order, later ones over
// earlier ones. All parts use one snapshot, so a settings change in the middle of it waits for the
// next layout.
void NBAChartWndImpl::LayoutLayers(RECT client) {
  if (IsClosed() || !drawHost) return;
  std::shared_ptr<const AChartODParam> param = DrawParam();
  if (!param) return;
  std::shared_ptr<StockChartRawData> record = RawData(Symbol());
  std::shared_ptr<MsgHistChart> combined = record ? record->combined : nullptr;
  std::shared_ptr<const MsgHistChart> series = combined;
  const bool intradayChart = param->params.period < 8;
  // The trader's orders shown over the bars in view: their prices widen the price range.
  const OrdersPlotParam::Spec ordersSpec = param->orders ? param->orders->Read() : OrdersPlotParam::Spec{};
  std::vector<ChartOrder> shownOrders;
  std::vector<double> orderPrices;
  {
    int32_t first = 0, count = 0;
    VisibleElements(*param, series.get(), first, count);
    SyncStudies(*param, combined, first, first + count);
    // Orders are worked out only for intraday charts with bars. This has to precede LayoutChart,
    // because their prices have a say in the price range.
    if (intradayChart && series) {
      OffDrawParamPaneRange inView;
      inView.series = series;
      inView.first = first;
      inView.count = count;
      const int64_t now = plat::UtcNowTicks();
      shownOrders = ShownOrders(orders, ordersSpec, OrdersView::Of(inView, param->params.period, now), now,
                                drawHost->GetOrderPicks());
      for (const ChartOrder& o : shownOrders) orderPrices.push_back(o.price);
    }
  }
  ChartLayout layout = LayoutChart(client, *param, series, &drawHost->plotables, record ? &record->liveBand : nullptr,
                                   &orderPrices);
  const AChartStyle& style = param->style;
  ChartColours colours{style.background, style.foreground, style.text, style.good, style.bad};
  std::vector<std::shared_ptr<DisplayElement>> layers;
  // The layers die on this strand, whichever thread lets go of them last.
  const chartholders::QueuePtr queue = chartStrand ? chartStrand->Waitless() : chartholders::QueuePtr{};
  // Every layer dies on the drawing strand, whichever thread lets go of it last.
  auto queued = [&queue](auto* layer) { return chartholders::Share(chartholders::MakeQueued(layer, queue)); };
  NBPtr::local_ptr<FillLayer> fill;
  MakeFillLayer(fill, new FillLayer(style.background), queue);
  layers.push_back(chartholders::Share(std::move(fill)));
  std::vector<std::vector<double>> gridValues, majorGridValues;
  OscillatorGuides guides;
  for (const PlotParam::Ptr& study : param->studies) {
    guides.rsi |= study && study->GetKind() == &RSIPlotParam::kTag;
    guides.stochastics |= study && study->GetKind() == &STOPlotParam::kTag;
  }
  for (const OffDrawParamPaneRange& pane : layout.panes) {
    NBPtr::local_ptr<Gridlines> held;
    MakeGridlines(held, new Gridlines(pane, colours, ChartLabelSpacing(), style.showhgridlines,
                                      style.showvgridlines, intradayChart, param->params.session, guides,
                                      param->params.period, style.showylabelsright), queue);
    std::shared_ptr<Gridlines> grid = chartholders::Share(std::move(held));
    // The values are collected in pane order, so that the value axes further down label exactly
    // the lines the grid draws for the same index.
    gridValues.push_back(grid->values);
    majorGridValues.push_back(grid->majorValues);
    layers.push_back(grid);
  }
  // Remembers the place just above the grid; the legend may be put in there later, when the bars
  // and studies are already in the list.
  const size_t afterGrid = layers.size();
  // The price and volume bars, then the studies' series, each over its pane by its painter.
  const NBAChartDraw::StudyList selectedStudies = drawHost->GetSelectedTools();
  const chartstudies::BarFrame frame{style.foreground, style.framebars};
  auto shownBars = [&](const OffDrawParamPaneRange& pane, bool volume, bool selected) {
    return std::make_shared<chartstudies::ChartBarsSeries>(series, static_cast<size_t>(std::max(0, pane.first)),
                                                           static_cast<size_t>(std::max(0, pane.count)), volume,
                                                           selected);
  };
  for (const PlotParam::Ptr& study : param->studies) {
    if (!study) continue;
    const bool selected = ListHolds(selectedStudies.get(), *study);
    if (auto* price = dynamic_cast<const PricePlotParam*>(study.get())) {
      // A price study of another symbol is not drawn from the chart's own bars.
      if (!price->OwnSymbol().empty() && price->OwnSymbol() != param->symbol) continue;
      // The price pane is used without a test, so LayoutChart has to provide one in every layout,
      // even without bars. The volume pane may be missing and is tested.
      const OffDrawParamPaneRange& pane = *layout.Pane(1);
      layers.push_back(queued(new SimplePlotLayer(
          pane,
          chartstudies::MakePricePainter(static_cast<int32_t>(price->Style()), price->UpColour(), price->DownColour(),
                                         price->LineColour(), price->LineWidth(), price->Fraction(), frame),
          shownBars(pane, false, selected))));
    } else if (auto* volume = dynamic_cast<const VolumePlotParam*>(study.get())) {
      if (const OffDrawParamPaneRange* pane = layout.Pane(3))
        layers.push_back(queued(new SimplePlotLayer(
            *pane,
            chartstudies::MakeVolumePainter(volume->Style(), volume->UpColour(), volume->DownColour(),
                                            volume->LineColour(), volume->LineWidth(), volume->Fraction(), frame),
            shownBars(*pane, true, selected))));
    }
  }
  for (size_t i = 0; i < drawHost->plotables.size(); ++i) {
    const chartstudies::PlotablePtr& plotable = drawHost->plotables[i];
    if (!plotable || plotable->Params().kind == 1) continue;  // the volume bars are drawn above
    const OffDrawParamPaneRange* pane = layout.Pane(plotable->PaneKind());
    if (!pane) continue;
    const PlotParam::Ptr study = i < drawHost->plotableParams.size() ? drawHost->plotableParams[i] : nullptr;
    const bool selected = study && ListHolds(selectedStudies.get(), *study);
    layers.push_back(queued(new SimplePlotLayer(*pane, chartstudies::MakeStudyPainter(*plotable, frame),
                                                std::make_shared<chartstudies::PlotableSeries>(plotable, selected))));
  }
  // Emptied first, since ApplyTrade redraws this area on each print and would otherwise go on with
  // the place of a legend that is no longer there.
  drawHost->legendBounds = RECT{};
  std::vector<LegendLayer::EditButton> editButtons;
  {
    const NBAChartDraw::StudyList& selected = selectedStudies;
    if (style.showlegend || !selected->empty()) {
      PlotParam::List tools;
      for (const PlotParam::Ptr& study : param->studies)
        if (study && IsDrawingTool(*study)) {
          const std::string symbol = ToolSymbol(*study);
          if (symbol.empty() || symbol == param->symbol) tools.push_back(study);
        }
      std::shared_ptr<LegendLayer> legend = chartholders::Share(MakeLegendLayer(
          new LegendLayer(layout, drawHost->plotables, drawHost->plotableParams, *selected, layout.labelFont,
                          style.showylabelsright, style.showlegend, std::move(tools), param->params.period,
                          style.background, style.foreground),
          queue));
      // Bounds and buttons are read from the legend before it is moved into the list, where the
      // pointer here no longer leads to it.
      drawHost->legendBounds = legend->LegendBounds(RECT{});
      editButtons = legend->EditButtons();
      for (const LegendLayer::EditButton& b : editButtons) layout.legendButtons.push_back(b.rect);
      // Under the bars while no tool is selected; above everything the tools are moved over
      // while some are.
      if (selected->empty())
        layers.insert(layers.begin() + static_cast<std::ptrdiff_t>(afterGrid), std::move(legend));
      else
        layers.push_back(std::move(legend));
    }
  }
  // From here on the geometry is constant and shared by the layers. Anything added to it, like the
  // legend's button areas above, has to be added before this line.
  auto shared = std::make_shared<const ChartLayout>(std::move(layout));
  const ChartLayout& geometry = *shared;
  layers.push_back(queued(new ToolLinesLayer(shared, *drawHost, param->studies, param->params.period, colours)));
  // The trader's orders, position and fills over the price pane.
  PositionSnapshot position = ordersData;
  position.picked = drawHost->GetOrderPicks().position;
  position.selected = drawHost->GetOrderPicks().positionSelected;
  // The host gets its own copy for picking and for the axis tags, before the list is moved into
  // the orders layer below.
  drawHost->SetShownOrders(shownOrders);
  drawHost->SetShownPosition(position);
  // On while any of its show switches is, on an intraday chart.
  const bool ordersOverlay = intradayChart && (ordersSpec.showActive || ordersSpec.showExecuted ||
                                               ordersSpec.showCancelled || ordersSpec.showPosition);
  if (!shownOrders.empty() || (ordersSpec.showPosition && ordersData.present))
    layers.push_back(queued(new OrdersPlotLayer(shared, ordersSpec, std::move(shownOrders), drawHost->GetMarkedOrders(),
                                                position, param->params.period, colours, drawHost.get())));
  for (const PlotParam::Ptr& study : param->studies)
    if (auto* ex = dynamic_cast<const ExecutionsPlotParam*>(study.get())) {
      layers.push_back(queued(new ExecutionsPlotLayer(shared, executions, ex->buyColour, ex->sellColour,
                                                      param->params.period, colours, style.framebars)));
      // One layer shows all fills, so the first such study decides the colours and a second one
      // would draw the same markers again.
      break;
    }
  layers.push_back(
      queued(new CrosshairLayer(shared, *drawHost, colours, param->shared.snapToTime, param->shared.snapToPrice)));
  // The axes' boxes and tags: every study's and tool's with the summaries of all, only the
  // volume's with those of price and volume, none without summaries.
  const AxisMarks marks{drawHost.get(), param->shared.snapToPrice, !style.disableselection,
                        style.showylabelsright};
  const bool everyTag = style.showsummaries == 1, volumeTag = style.showsummaries == 1 || style.showsummaries == 2;
  // The chart symbol's tools: their tags show while they are selected, moved while dragged.
  PlotParam::List symbolTools;
  for (const PlotParam::Ptr& study : param->studies)
    if (study && IsDrawingTool(*study)) {
      const std::string symbol = ToolSymbol(*study);
      if (symbol.empty() || symbol == param->symbol) symbolTools.push_back(study);
    }
  const NBAChartDraw* host = drawHost.get();
  const int32_t period = param->params.period;
  if (style.showxlabels) {
    std::shared_ptr<XLabelLayer> axis = chartholders::Share(MakeXLabelLayer(
        new XLabelLayer(geometry.timeAxis, geometry.labelFont, colours, style.axisSize, marks, {}, &timeLabels_),
        queue));
    // The tags are worked out whenever the axis is drawn and not once per layout, so they follow a
    // tool while it is being dragged.
    if (everyTag)
      axis->SetLiveTags([symbolTools, shared, period, host] { return ToolTimeTags(symbolTools, shared, period, *host); });
    layers.push_back(std::move(axis));
  }
  std::shared_ptr<const Level1Data> l1 = drawHost->GetLevel1();
  const double previousClose = l1 && l1->symbol == param->symbol ? l1->previousClose : 0;
  if (style.showylabels)
    for (size_t i = 0; i < geometry.valueAxes.size(); ++i) {
      const int32_t kind = geometry.panes[i].kind;
      std::vector<AxisTag> tags;
      for (const chartstudies::PlotablePtr& p : drawHost->plotables) {
        // A study's tags belong to the axis of its own pane. With the summaries set to 2 only the
        // volume's pass, and with a value other than 1 or 2 none do.
        if (!p || p->PaneKind() != kind || !(everyTag || (volumeTag && p->Params().kind == 1))) continue;
        for (int32_t k = 0; k < p->LineCount(); ++k) {
          std::string text = p->LegendValueText(k);
          // A line without a legend text at present has no value to show and gets no tag.
          if (!text.empty()) tags.push_back(AxisTag{p->CurrentValue(k), std::move(text), p->LineColor(k)});
        }
      }
      std::shared_ptr<YLabelLayer> axis = chartholders::Share(MakeYLabelLayer(
          new YLabelLayer(geometry.valueAxes[i], gridValues[i], geometry.labelFont, colours,
                          style.colorizeylabels && i == 0, previousClose, i == 0, kind == 3, marks, std::move(tags),
                          kind, majorGridValues[i]),
          queue));
      if (everyTag) {
        // The overlay's legend values on the price axis: the selected position, then the
        // selected orders in the order of the selection.
        std::vector<ChartOrder> ordersShown;
        std::vector<int32_t> selection;
        if (kind == 1 && ordersOverlay) {
          ordersShown = drawHost->GetShownOrders();
          selection = SelectionQueue(ordersShown, drawHost->GetMarkedOrders(), drawHost->GetOrderPicks().orders);
        }
        // Captures copies, because the function is called long after this method has returned and
        // its locals are gone; the host is the one thing it reaches through a pointer.
        axis->SetLiveTags([=] {
          std::vector<AxisTag> out = ToolValueTagsOn(symbolTools, *shared, period, kind, *host);
          if (kind == 1 && ordersOverlay)
            for (AxisTag& t : OrdersAxisTags(ordersShown, selection, position, ordersSpec, *host))
              out.push_back(std::move(t));
          return out;
        });
      }
      layers.push_back(std::move(axis));
    }
  if (!IsRectEmpty(geometry.headerStrip))
    layers.push_back(queued(new HeaderPaneLayer(geometry.headerStrip, *drawHost, param->symbol, geometry.symbolFont,
                                                geometry.headerFont, colours, geometry.symbolBox,
                                                HeaderFigureOptions::Of(style))));
  // The two strips; the buttons take their places on the window thread, where they are clicked.
  std::vector<std::pair<std::shared_ptr<ClickText>, RECT>> placed;
  auto strip = [&](RECT r, const AChartODParam::Buttons& buttons, const nbui::draw::TextFont* font,
                   int32_t rowHeight) {
    // An empty strip, such as a toolbar that is switched off, adds no layer, and its buttons are
    // not placed again.
    if (IsRectEmpty(r) || !font) return;
    std::vector<std::string> labels;
    std::vector<ClickText::Picture> pictures;
    for (const auto& b : buttons) {
      labels.push_back(b ? b->Label() : std::string());
      pictures.push_back(b ? b->image : nullptr);
    }
    const std::vector<RECT> rects = ButtonPaneLayer::PlaceButtons(r, labels, *font, rowHeight, pictures);
    std::vector<ButtonPaneLayer::Entry> entries;
    for (size_t i = 0; i < buttons.size(); ++i) {
      ButtonPaneLayer::Entry e{labels[i], rects[i], !param->selectedName.empty() && labels[i] == param->selectedName,
                               pictures[i]};
      if (const ClickText* b = buttons[i].get()) {
        e.faces = {b->normalPicture, b->hotPicture, b->pressedPicture};
        e.button = b;
      }
      entries.push_back(std::move(e));
      // Drawing and clicking use the same rectangle: the layer draws here, while the button is
      // moved on the window thread in the task posted below.
      placed.emplace_back(buttons[i], rects[i]);
    }
    layers.push_back(queued(new ButtonPaneLayer(r, std::move(entries), *font, colours, faceStates_)));
  };
  strip(geometry.toolStrip, param->toolButtons, param->toolbarFont.get(), geometry.toolRowHeight);
  strip(geometry.buttonStrip, param->paramButtons, param->buttonFont.get(), 0);
  // The posted work holds the buttons by shared pointer, so they are still there if a
  // configuration pass replaces the strips before it runs.
  drawHost->PostToWindow([this, placed = std::move(placed), editButtons = std::move(editButtons)] {
    if (IsClosed()) return;
    for (const auto& [button, rect] : placed)
      if (button) button->Place(rect);
    PlaceLegendButtons(editButtons);
  });
  drawHost->Layers() = std::move(layers);
  // Read directly by code on this strand, such as ApplyTrade. The window thread gets the same
  // geometry through GetCrossHairs, filled in the next line, and should not touch this pointer.
  drawHost->layout = shared;
  drawHost->SetCrossHairs(OffDrawParamCrossHairs{shared, param});
  if (mouseLayer) mouseLayer->PrepareOverlay();
  // The symbol entry sits in the header's symbol box.
  drawHost->PostToWindow([this, box = geometry.symbolBox] {
    // Tested when the work runs, as the window thread may have dropped or remade the entry
    // meanwhile. Without a symbol box, for instance with the header hidden, the entry is disabled
    // and not left at its old place.
    if (symbolEdit && !IsClosed()) {
      if (IsRectEmpty(box))
        symbolEdit->Disable();
      else {
        symbolEdit->Enable();
        symbolEdit->SetPlacement(box, 2, 1);
      }
    }
  });
}

// ---- messages ----------------------------------------------------------------------------

void NBAChartWndImpl::HandleMessage(const Message* m) {
  using namespace QuoteMessages;
  // Taken once, so that all tests for this message compare with the same symbol. Messages are
  // handled here only as far as the window's own state goes; whatever changes bars, fills or
  // orders is copied and posted to the chart strand.
  const std::string symbol = Symbol();
  switch (m->type) {
    case InternalMessages::kConnectionLost: {
      const Service* from = static_cast<const InternalMessages::MsgConnectionLost*>(m)->service;
      if (from && from == services_.quoteService) {
        // When the quotes are lost an intraday chart drops its bars, while longer periods keep
        // theirs and lose just the live figures. The next login answer asks for the symbol again
        // and so restores both.
        if (intraday.load()) ClearChartData();
        ClearLevel1();
        refreshTask->Schedule();
      } else if (from && from == services_.histChartService) {
        ClearChartData();
        CheckSymbolPermission(symbol, onSymbolCallback);
      }
      break;
    }
    case AccountMessages::kOrderChange: {
      const auto& c = *static_cast<const AccountMessages::MsgOrderChange*>(m);
      // A fill notice carries its execution: the marker stands at the execution's own price
      // and time; the hidden legs of a complex order are not marked.
      const auto* e = c.isFill ? static_cast<const nborders::Execution*>(c.extra.get()) : nullptr;
      // A fill is handled in two steps: the marker and position here, then the changed order
      // below, since the same message may carry both.
      if (e && !e->fromHiddenLeg && e->Symbol() == symbol) {
        ExecutionMarker marker{e->time, e->GetPrice(), e->shares, e->side, e->isOvernight};
        PositionSnapshot snapshot;
        if (c.position) snapshot = PositionSnapshotOf(symbol, *c.position);
        PostDraw([this, marker, snapshot] { AddExecution(marker, snapshot); });
      }
      if (!c.order || !ChartOrder::OnChartOf(*c.order, symbol)) break;
      ChartOrder marker = ChartOrder::FromOrder(c.order);
      PostDraw([this, marker] { ApplyOrderChange(marker); });
      break;
    }
    // The account's lists were not complete before, so the fills, orders and position are read
    // again along with the bars.
    case AccountMessages::kAccountHistoryReceived: RequestChartData(); break;
    case HistChartMessages::kRspLogin:
    case kRspLogin:
      if (!IsClosed()) CheckSymbolPermission(symbol, onSymbolCallback);
      break;
    case kRspError:
      Log("AChart quoteserver error: ", m->text);
      // An error that names the chart's symbol takes its quote away; errors on other symbols are
      // only logged.
      if (m->text == symbol) {
        ClearLevel1();
        refreshTask->Schedule();
      }
      break;
    case kRspIndex:
    case kRspL1:
    case kRspL1Change:
    case kRspTRADE:
      // CheckLastBar looks at the chart symbol's own record, whatever symbol the message names.
      // The cases below add the redraw for messages of the chart's symbol.
      CheckLastBar();
      [[fallthrough]];
    case kRspL1Update:
    case kRspL1InsideUpdate:
    case kRspStockHalted:
    case kRspStockResumed:
      if (!IsClosed() && m->text == symbol) level1Task->Schedule();
      break;
    case kRspIndexUpdate:
      if (m->text == symbol) {
        const double value = static_cast<const MsgRspIndexUpdate*>(m)->price1;
        const int64_t now = plat::UtcNowTicks();
        // An index update carries no trade, so it enters as a print of size 1 at the present time
        // with no average price.
        PostDraw([this, symbol, now, value] { ApplyTrade(symbol, now, value, 1, 0); });
        level1Task->Schedule();
      }
      break;
    case kRspTRADEUpdate: {
      const auto& t = *static_cast<const MsgRspTRADEUpdate*>(m);
      if (t.flags & 1) {
        // Posted without a look at the symbol, because comparison symbols take their prints the
        // same way; ApplyTrade ignores a symbol that has no stored bars.
        PostDraw([this, s = t.text, time = t.time, price = t.price, size = t.size, vwap = t.secondPrice] {
          ApplyTrade(s, time, price, size, vwap);
        });
        level1Task->Schedule();
      }
      break;
    }
    case kRspMarketStatus:
      if (drawHost) drawHost->InvalidateAll();
      break;
    case NBAChartDrawMessages::kGoThroughObserverQueue: {
      const auto& g = *static_cast<const NBAChartDrawMessages::MsgGoThroughObserverQueue*>(m);
      // The last step of closing. The parent may destroy the window, and this core with it, during
      // this call, so nothing of the core may be used after it.
      if (g.parent) g.parent->OnThreadedWindowStopped();
      break;
    }
    case kRspChartUpdate: {
      const auto& u = *static_cast<const MsgRspChartUpdate*>(m);
      ChartPoint bar(u.barTime, u.volume, u.price[0], u.price[1], u.price[2], u.price[3], u.price[4]);
      PostDraw([this, s = u.text, bar] { ApplyBarUpdate(s, bar); });
      break;
    }
    default: break;
  }
}

// ---- closing -----------------------------------------------------------------------------

void NBAChartWndImpl::BeginClose(NBAChartWnd* closing, nbui::frame::IThreadedWindowParent* parent) {
  // A second call does nothing, so the parent is told once. Handle and flag come first: from then
  // on late callbacks find null and queued work sees a closed chart, before the mouse layer and
  // the quotes are taken down.
  if (IsClosed()) return;
  selfHandle->impl.store(nullptr);
  closed.store(true, std::memory_order_release);
  if (mouseLayer) mouseLayer->Close();
  if (level1Data) {
    level1Data->Detach(this);
    level1Data.reset();
  }
  // Once the strand ran what it had, the parent is told through this core's own queue, after
  // whatever that queue holds already.
  auto post = [this, closing, parent] {
    NimbrelTrader::N_Buffer* item = BuildMessage<NBAChartDrawMessages::MsgGoThroughObserverQueue>(closing, parent);
    // The queue takes the message over when it accepts it; when it refuses, the message is still
    // owned here and has to be released.
    if (item && !PostCallItem(Slot(), item)) item->Release();
  };
  // The host calls back after its strand has run what was queued. A core that never got a host has
  // nothing to wait for and posts the message directly.
  if (drawHost)
    drawHost->Stop(post);
  else
    post();
}

}  // namespace nbui::chart
