/*
 * Shows three lines of text, the current symbol, a clock time and the interval between ticks, and
 * so exercises drawing on a separate strand. The window keeps the style and works out new texts,
 * then posts closures to the renderer, which change the shared text objects and repaint. Once a
 * renderer exists, the texts may be changed only inside such closures. When no strand is supplied
 * there is no renderer, and the same methods write the texts directly. A self-rescheduling tick,
 * started on creation, drives the time and interval lines.
 */
#include "ui/frame/main/QVTestWnd2.h"

#include <new>

#include "Business/Application.h"
#include "platform/core/Clock.h"
#include "runtime/DpiPoints.h"
#include "runtime/Schedulable.h"
#include "runtime/TimeZoneInfo.h"
#include "ui/draw/UIStyle.h"

using nbrt::Observer;

namespace nbui::frame {

using nbconfig::AChartStyle;
using nbconfig::AccountStyleValue;
using nbconfig::ColumnedStyle;
using nbconfig::OEUIStyle;
using nbconfig::StyleSpec;
using plat::CPoint;
using plat::CWnd;
using plat::POINT;
using plat::RECT;
using nbui::draw::DEText;
using nbui::draw::DETextInRect;
using nbui::draw::GetUIStyle;
using nbui::draw::OffDraw;
using nbrt::STSchedulableImpl;
using nbrt::StrandPtr;
using nbbusiness::Application;

using nbrt::AccountStyle;
namespace DpiPoints = nbrt::DpiPoints;
using nbrt::MarketTimeZone;

namespace {

constexpr int64_t kFirstTickDelay = 5000000;  // 0.5 s in 100-ns ticks
constexpr int64_t kTickPeriod = 500000;       // 50 ms
constexpr UINT_PTR kTickTimer = 51;

int32_t Pt(double points) { return DpiPoints::ToPixelsCached(points); }

}  // namespace

// Returns a reference to the stored function, so a caller can replace the source for windows
// initialized later. An empty function or a null strand leaves the window without a renderer.
std::function<StrandPtr(Application*)>& QVTestWnd2::DrawStrandSource() {
  static std::function<StrandPtr(Application*)> source = [](Application* app) -> StrandPtr {
    return app ? app->NewChartStrand() : StrandPtr();
  };
  return source;
}

// A replacement clock must count in the units of plat::kTicksPerMs, because Tick divides
// differences by it.
std::function<int64_t()>& QVTestWnd2::Clock() {
  static std::function<int64_t()> clock = [] { return plat::UtcNowTicks(); };
  return clock;
}

QVTestWnd2Impl::QVTestWnd2Impl(QVTestWnd2& w)
    : window(w),
      font{"Arial", Pt(20), 400, false, false},
      chartValue(AChartStyle()),
      orderEntryValue(OEUIStyle(0x64E164, 0x3232FF)),
      columnedValue(ColumnedStyle()),
      // Long and short colours first, then white, yellow, long and short order colours.
      accountValue(AccountStyleValue(AccountStyle(0xFFFFFF, 0x64FF64, 0x3232FF, 0xFFFF))) {
  symbolText = std::make_shared<DEText>("", POINT{Pt(10), Pt(10)}, &font, 0xFFFFFF);
  // These two rectangles span 40 to 110 points vertically; Tick repaints exactly that band, so
  // moving either one means changing the region there too.
  timeText = std::make_shared<DETextInRect>("", RECT{Pt(10), Pt(40), Pt(400), Pt(70)}, &font, 0xFF8080, 0x24);
  intervalText = std::make_shared<DETextInRect>("", RECT{Pt(10), Pt(80), Pt(400), Pt(110)}, &font, 0xFF8080, 0x24);
  // Only created here; Create schedules the first run. The callback holds a bare this, which is
  // why the destructor has to dispose of the schedulable.
  tick = STSchedulableImpl::Create([this] { Tick(); });
}

QVTestWnd2Impl::~QVTestWnd2Impl() {
  // A tick may still be scheduled: the schedulable goes through its queue.
  Observer::QueueDelete(tick);
  // The window stops forwarding its messages while both exist, on this thread; then the
  // renderer's last reference: its deletion is queued to its drawing strand.
  if (renderer && renderer->Host()) renderer->Host()->DetachObserver(*renderer);
  renderer.reset();
}

// Carries the current style to wherever the texts live. Client rectangle and style are copied
// here, so the posted closure never reads the window or its style from the strand.
void QVTestWnd2Impl::SetupDisplay() {
  const COLORREF symbolColour = style.GetColor(0x1000018), textColour = style.GetColor(0x1000010);
  if (!renderer) {
    symbolText->colour = symbolColour;
    timeText->colour = intervalText->colour = textColour;
    return;
  }
  RECT client{};
  window.CWnd::GetClientRect(&client);
  auto rect = std::make_shared<const RECT>(client);
  auto param = std::make_shared<QVTestWnd2OffDraw::StyleParam>();
  param->uiStyle = GetUIStyle();
  param->style = style;
  // The texts are drawn on the strand: they change there.
  QVTestWnd2OffDraw* r = renderer.get();
  auto symbol = symbolText;
  auto times = timeText, interval = intervalText;
  // The bare r relies on the renderer's deletion being posted to the same strand, behind drawing
  // work queued earlier.
  r->PostDraw([r, symbol, times, interval, symbolColour, textColour, rect = std::move(rect),
               param = std::shared_ptr<const QVTestWnd2OffDraw::StyleParam>(std::move(param))]() mutable {
    symbol->colour = symbolColour;
    times->colour = interval->colour = textColour;
    r->ApplyDisplay(std::move(param), std::move(rect));
  });
}

bool QVTestWnd2Impl::Tick() {
  const int64_t now = QVTestWnd2::Clock()();
  std::string time = TickTimeText(now, MarketTimeZone());
  std::optional<int64_t> largest;
  // Zero marks that no tick has run yet, so the first tick records no interval. Later, with 100-ns
  // ticks, a gap of 520000 gives 52 ms; the division drops any fraction.
  if (lastTick != 0) {
    RecordInterval((now - lastTick) / plat::kTicksPerMs);
    largest = intervals.Shown();
  }
  lastTick = now;
  if (renderer) {
    QVTestWnd2OffDraw* r = renderer.get();
    auto times = timeText, interval = intervalText;
    // Formatted before posting, so the closure carries a finished string and does not touch
    // intervals. On the first tick write is false and the interval text stays as it was.
    const std::string shown = std::to_string(intervals.Shown());
    r->PostDraw([r, times, interval, time = std::move(time), shown, write = largest.has_value()] {
      times->text = time;
      if (write) interval->text = shown;
      r->InvalidateRegion(RECT{Pt(10), Pt(40), Pt(400), Pt(110)});
    });
  } else {
    timeText->text = std::move(time);
    intervalText->text = std::to_string(intervals.Shown());
  }
  // Each run requests the next one after its own work, so the measured gap is the period plus that
  // work and any scheduling delay.
  return tick->ScheduleAfter(kTickPeriod);
}

// With a renderer the text is left alone here, since Tick posts the new value to the strand
// instead.
void QVTestWnd2Impl::RecordInterval(int64_t ms) {
  if (intervals.Record(ms) && !renderer) intervalText->text = std::to_string(intervals.Shown());
}

BEGIN_MESSAGE_MAP(QVTestWnd2, QVBaseWnd2)
  ON_WM_TIMER()
  ON_WM_SIZE()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

QVTestWnd2::QVTestWnd2(const nbui::frame::WindowContext& context) : QVBaseWnd2(context), impl_(std::make_unique<QVTestWnd2Impl>(*this)) {
  AddEntry("CH", &impl_->chartValue, 0);
  AddEntry("OE", &impl_->orderEntryValue, 0);
  AddEntry("CO", &impl_->columnedValue, 0);
  AddEntry("AC", &impl_->accountValue, 0);
}

QVTestWnd2::~QVTestWnd2() {
  // Done in the body while the base classes are still whole, because the impl's destructor
  // detaches the renderer from its host window.
  layout_.reset();
  impl_.reset();
}

bool QVTestWnd2::Create(std::shared_ptr<Layout> layout) {
  // A layout of another kind is not kept in layout_, yet the base still receives it. The copy must
  // come before the move below, which empties the parameter.
  layout_ = layout && layout->windowKind == LayoutTestWnd2WndKind() ? layout : nullptr;
  impl_->tick->ScheduleAfter(kFirstTickDelay);
  return QVBaseWnd2::Create(std::move(layout));
}

// The order matters: the style is gathered first because SetupDisplay copies it, and the
// renderer's layers and elements are queued before the display settings that are applied to it.
void QVTestWnd2::OnInitialized() {
  QVTestWnd2Impl& m = *impl_;
  m.style.chart = m.chartValue.Get();
  m.style.orderEntry = m.orderEntryValue.Get();
  m.style.columned = m.columnedValue.Get();
  m.style.account = m.accountValue.Get();
  // The source is tested first because calling an empty std::function throws.
  StrandPtr strand = DrawStrandSource() ? DrawStrandSource()(Context().Session()) : StrandPtr();
  if (strand) {
    // Made here, deleted on its drawing strand whichever thread lets it go last.
    auto* made = new QVTestWnd2OffDraw(this, StrandPtr(), strand);
    made->window = this;
    m.renderer = std::shared_ptr<QVTestWnd2OffDraw>(made, [strand](QVTestWnd2OffDraw* r) {
      strand->Post([r] { delete r; });
    });
    QVTestWnd2OffDraw* r = made;
    r->PostDraw([r, symbol = m.symbolText, times = m.timeText, interval = m.intervalText] {
      r->SetupLayers();
      r->AddElement(symbol);
      r->AddElement(times);
      r->AddElement(interval);
    });
  }
  m.SetupDisplay();
  if (m.renderer) m.renderer->SetName(GetMemberName());
}

// Calls QVBaseWnd's version by name, after the colours and client rectangle have been handed on
// again.
void QVTestWnd2::InvalidateClient() {
  impl_->SetupDisplay();
  ScheduleSettingsApply();
  QVBaseWnd::InvalidateClient();
}

// Copies the current style out to the caller; the pointer must refer to a StyleSpec, as the cast
// cannot check it.
void QVTestWnd2::ReadStyle(void* style) {
  *static_cast<StyleSpec*>(style) = impl_->style;
  ScheduleSettingsApply();
}

// Takes a StyleSpec as well. The four registered values are set from the new copy so that they
// agree with style, and SetupDisplay runs last to send it to the renderer.
void QVTestWnd2::WriteStyle(const void* style) {
  QVTestWnd2Impl& m = *impl_;
  m.style = *static_cast<const StyleSpec*>(style);
  m.chartValue.Set(m.style.chart, true);
  m.orderEntryValue.Set(m.style.orderEntry, true);
  m.columnedValue.Set(m.style.columned, true);
  m.accountValue.Set(m.style.account, true);
  ScheduleSettingsApply();
  m.SetupDisplay();
}

void QVTestWnd2::OnGroupSymbol() {
  // Symbol "ABC" with sub-symbol "X" gives "Symbol:ABC X"; an empty sub-symbol leaves a trailing
  // space.
  std::string text = "Symbol:" + GetSymbol() + " " + GetSubSymbol();
  RECT client{};
  CWnd::GetClientRect(&client);
  if (OffDraw* r = impl_->renderer.get()) {
    // The texts are the renderer's: it draws the client again, then repaints the window.
    r->PostDraw([r, symbol = impl_->symbolText, text = std::move(text), client]() mutable {
      symbol->text = std::move(text);
      r->InvalidateRegion(client);
    });
    return;
  }
  impl_->symbolText->text = std::move(text);
  nbui::draw::WindowService::Invalidate(POINT{client.left, client.top}, POINT{client.right, client.bottom});
}

void QVTestWnd2::PaintContent(nbui::draw::Canvas& canvas) {
  if (OffDraw* r = impl_->renderer.get()) r->Paint(canvas);
}

// A null parent means nobody is waiting, so nothing is stopped. Otherwise the parent must stay
// alive until its call-back has run.
void QVTestWnd2::DestroyWindowThreaded(IThreadedWindowParent* parent) {
  if (parent == nullptr) return;
  if (!impl_->renderer) {
    // Mend: the hosting frame counts itself busy and waits for this call-back to destroy
    // itself, so answering without one would leave the frame open and the busy count held.
    // Posted: the parent destroys this window, never from inside this call.
    nbui::draw::WindowService::Post([parent] { parent->OnThreadedWindowStopped(); });
    return;
  }
  // The call-back is handed to the renderer's Stop instead of being made here.
  impl_->renderer->Stop([parent] { parent->OnThreadedWindowStopped(); });
}

void QVTestWnd2::OnTimer(UINT_PTR id) {
  // A timer message with this id runs the same Tick as the schedulable, rescheduling included.
  if (id == kTickTimer) {
    impl_->Tick();
    return;
  }
  QVBaseWnd2::OnTimer(id);
}

void QVTestWnd2::OnSize(UINT type, int cx, int cy) {
  QVBaseWnd2::OnSize(type, cx, cy);
  if (OffDraw* r = impl_->renderer.get()) r->InvalidateAll();
}

void QVTestWnd2::OnMouseMove(UINT flags, CPoint point) {
  RECT client{};
  CWnd::GetClientRect(&client);
  // Sends angles only for the active member with a renderer, and only when MouseAnglesFor yields a
  // result. The base handler gets the move in every case.
  if (IsMemberActive() && impl_->renderer)
    if (const auto angles = MouseAnglesFor(client, point))
      impl_->renderer->SignalMouseMove(std::make_shared<const QVTestWnd2OffDraw::MouseParam>(
          QVTestWnd2OffDraw::MouseParam{angles->vertical, angles->horizontal}));
  QVBaseWnd::OnMouseMove(flags, point);
}

// Gives null when the memory cannot be allocated, so callers must check the result.
QVWnd* NewQVTestWnd2(nbui::frame::WindowContext& context) { return new (std::nothrow) QVTestWnd2(context); }

}  // namespace nbui::frame
