/*
 * Shows the market clock in a small child window and measures the time between its paints. A timer
 * stores the current time and invalidates the window; the paint that follows draws the text and
 * reports itself to the paint lag statistic. That statistic keeps the last two paint times under a
 * lock and asks its owner to collect at once when the gap is above the threshold. Create must
 * store the layout before the window exists, because OnCreate and the later paints read it.
 */
#include "ui/frame/main/QVTimeWnd.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "config/ConfigText.h"
#include "platform/core/Clock.h"
#include "runtime/DpiPoints.h"
#include "runtime/TimeZoneInfo.h"
#include "ui/draw/BitsView.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/UIStyle.h"
#include "ui/frame/base/WindowClock.h"
#include "ui/frame/main/LayoutPalette.h"
#include "ui/frame/main/IWindowManager.h"

namespace nbui::frame {

namespace cfgtext = nbconfig::cfgtext;
using plat::CWnd;
using plat::GetWindowRect;
using plat::IsWindowVisible;
using plat::POINT;
using plat::RECT;
using nbui::draw::BitsView;
using nbui::draw::GetUIStyle;
using nbrt::CollectibleStatValue;
using nbrt::PerformanceStatistics;

using nbrt::DateTimeParts;
namespace DpiPoints = nbrt::DpiPoints;
using nbrt::MarketTimeZone;

namespace nb_adt = nbcommon::nb_adt;

namespace {

// The program's main frame shown as an icon.
bool MainFrameMinimised(IWindowManager& windows) {
  CWnd* main = windows.MainFrameCWnd();
  return main && main->GetSafeHwnd() && main->IsIconic();
}

int64_t SteadyNanos() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

std::map<int32_t, RegisteredWindow>& WindowsById() {
  static std::map<int32_t, RegisteredWindow> windows;
  return windows;
}

TimeWndEnvironment& TimeWndEnvironment::Instance() {
  static TimeWndEnvironment env;
  return env;
}

std::string Stat_PaintLag::Value::Text() const {
  // The integer division cuts to whole milliseconds first: 1234567890 ns becomes 1234 and then
  // 1.234 seconds.
  const double seconds = static_cast<double>((time - previous) / 1000000) / 1000.0;
  return cfgtext::FormatFixed(seconds, 0, 6) + "s";
}

Stat_PaintLag::Stat_PaintLag(std::shared_ptr<PerformanceStatistics> owner, std::function<int64_t()> now)
    : owner_(owner), now_(now ? std::move(now) : std::function<int64_t()>(SteadyNanos)) {}

// A pending long gap is handed out once and then forgotten; otherwise the value is made from the
// last two paints. Making one needs shared_from_this, so the statistic has to be owned by a
// shared_ptr.
std::shared_ptr<CollectibleStatValue> Stat_PaintLag::Collect() {
  std::lock_guard guard(lock_);
  if (pending_) return std::exchange(pending_, nullptr);
  return std::make_shared<Value>(shared_from_this(), lastPaint_, previousPaint_);
}

std::shared_ptr<Stat_PaintLag::Value> Stat_PaintLag::Pending() const {
  std::lock_guard guard(lock_);
  return pending_;
}

void Stat_PaintLag::RecordPaint() {
  const int64_t now = now_();
  {
    std::lock_guard guard(lock_);
    previousPaint_ = lastPaint_;
    lastPaint_ = now;
    const int64_t gap = now - previousPaint_;
    // A gap equal to the threshold is not reported.
    if (gap <= static_cast<int64_t>(ReportThreshold())) return;
    pending_ = std::make_shared<Value>(shared_from_this(), lastPaint_, previousPaint_);
  }
  // The lock is free during this call, as Collect takes it too.
  if (auto owner = owner_.lock()) owner->CollectNow();
  std::lock_guard guard(lock_);
  // Closes the gap just reported, so a collection before the next paint shows zero instead of the
  // same gap again.
  previousPaint_ = lastPaint_;
}

BEGIN_MESSAGE_MAP(QVTimeWnd, QVBaseWnd)
  ON_WM_CREATE()
  ON_WM_TIMER()
END_MESSAGE_MAP()

QVTimeWnd::QVTimeWnd(const nbui::frame::WindowContext& context) : QVBaseWnd(context) {
  auto owner = PerformanceStatistics::Instance();
  const WindowClock* clock = &context.Clock();
  // Ticks of 100 ns times 100 give the nanoseconds the statistic counts in. The callback keeps a
  // plain pointer, so the context's clock must outlive the statistic.
  stat_ = std::make_shared<Stat_PaintLag>(owner, [clock] { return clock->SteadyNowTicks() * 100; });
  if (owner) owner->AddCategory(stat_);
  if (const auto& stored = TimeWndEnvironment::Instance().storedFont) storedFont_ = stored();
  time_ = Context().Clock().UtcNowTicks();
}

QVTimeWnd::~QVTimeWnd() {
  if (auto owner = stat_->Owner()) owner->RemoveCategory(stat_);
  // The map holds a plain pointer to this window, so the entry must go with it. A window that
  // never painted has no entry of its own and must not erase one under its id.
  if (registered_ && layout_) WindowsById().erase(layout_->controlId);
  if (GetSafeHwnd()) DestroyWindow();
}

bool QVTimeWnd::Create(std::shared_ptr<Layout> layout) {
  if (!layout) return false;
  layout_ = std::move(layout);
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  // Only a window with control id 0 is visible from the start; others are created hidden.
  if (layout_->controlId == 0) style |= WS_VISIBLE;
  CWnd* parent = layout_->parentWindow ? layout_->parentWindow->GetCWnd() : nullptr;
  return CWnd::Create(nullptr, "", style, layout_->rect, parent, static_cast<UINT>(layout_->controlId)) != FALSE;
}

int QVTimeWnd::OnCreate(LPCREATESTRUCT cs) {
  // An answer of -1 to WM_CREATE makes the window's creation fail.
  if (QVBaseWnd::OnCreate(cs) == -1) return -1;
  InitTooltip(this);
  if (const auto* field = layout_ ? nb_adt::case_cast<LayoutTimeIndex>(layout_.get()) : nullptr; field && !field->tooltip.empty())
    AddTool(this, field->tooltip);
  SetTimer(1, kTickMs);
  LoadColors();
  styleFont_ = nbui::draw::TextFont{"Arial", DpiPoints::ToPixels(12.5), 700, false, false};
  return 0;
}

void QVTimeWnd::LoadColors() { textColor_ = GetColor(kTextColorId); }

LRESULT QVTimeWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The tooltip sees each message before normal handling does.
  RelayEvent(this, message, wParam, lParam);
  return QVBaseWnd::WindowProc(message, wParam, lParam);
}

void QVTimeWnd::OnTimer(UINT_PTR id) {
  if (id != 1) return;
  time_ = Context().Clock().UtcNowTicks();
  // No paint comes while the frame is minimised: the tick stands for it.
  if (MainFrameMinimised(Context().Windows())) stat_->RecordPaint();
  CWnd::Invalidate(TRUE);
}

std::string QVTimeWnd::ClockText(int64_t utcTicks) {
  const DateTimeParts p = DateTimeParts::FromUtc(utcTicks, MarketTimeZone());
  char text[16];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", p.time.hours, p.time.minutes, p.time.seconds);
  return text;
}

// The answer points at this window's own font members, so it must not be kept beyond the window.
// In style 0 the font is null when none was stored.
QVTimeWnd::TextLook QVTimeWnd::CurrentLook() const {
  if (GetUIStyle() == 0) return {storedFont_ ? &*storedFont_ : nullptr, 0xFFFFFF, 0};
  return {&styleFont_, textColor_, 2};
}

void QVTimeWnd::PaintBackground(const BitsView& view, const RECT& rect) { view.FillRect(rect, 0); }

void QVTimeWnd::PaintContent(nbui::draw::Canvas& canvas) {
  stat_->RecordPaint();
  // Registration waits for the first paint, so a window that was created but not yet painted is
  // not in the map.
  if (!registered_ && layout_) {
    WindowsById()[layout_->controlId] = RegisteredWindow{3, this};
    registered_ = true;
  }
  const auto& env = TimeWndEnvironment::Instance();
  // The hook is optional and gets the window's top left corner in screen coordinates.
  if (env.paintFrameBackground) {
    RECT r{};
    GetWindowRect(&r);
    env.paintFrameBackground(canvas, POINT{r.left, r.top});
  }
  const TextLook look = CurrentLook();
  // The negative y moves the text up past the top of the client area.
  canvas.TextOut(look.x, -LayoutPx(2), Text(), look.font, look.colour);
}

void InitTimeWndLayout(Layout& layout) {
  // Tag and creator belong together: both must name the same window class.
  layout.windowKind = nb_adt::algebra_case<QVWnd, QVTimeWnd>::Tag();
  layout.creator = NewQVTimeWnd;
}

// Answers null when memory runs out, so callers have to check the result.
QVWnd* NewQVTimeWnd(nbui::frame::WindowContext& context) { return new (std::nothrow) QVTimeWnd(context); }

}  // namespace nbui::frame
