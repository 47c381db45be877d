/*
 * Runs one tip from three shared values: current, startTime and sequence. StartTip lays the box
 * out and posts a timer, Update shows or hides the box when that timer arrives, and StopTip hides
 * it at once. Posted timers are not cancelled; a start or stop raises sequence instead, so an
 * older timer arrives with a stale number and does nothing.
 */
#include "ui/draw/ToolTipService.h"

#include "platform/core/Clock.h"

using nbrt::Observer;

using plat::POINT;
using plat::RECT;

namespace nbui::draw {

namespace {
constexpr int32_t kTipFormat = 0x25;  // DT_CENTER | DT_VCENTER | DT_SINGLELINE
constexpr uint16_t kNoGap = 0;  // no pointer
}  // namespace

// font must stay declared before box, whose constructor is given its address.
ToolTipServiceImpl::ToolTipServiceImpl(WindowService* host_, const TextFont* font_, COLORREF textColour,
                                       COLORREF boxColour, int64_t initialDelayMs, int64_t displayTimeMs,
                                       int32_t placement_)
    : Observer(host_->Queue()),
      host(host_),
      initialDelay(initialDelayMs),
      displayTime(displayTimeMs),
      font(font_ ? *font_ : TextFont{}),
      box(std::make_shared<DESummary>(std::string_view(), POINT{0, 0}, &font, textColour, boxColour, kTipFormat,
                                      kNoGap)),
      measurer(RECT{1, 1, 0, 0}),
      placement(placement_) {
  box->visible = 0;
  if (placement == 1) box->opacity = 0.75;
  const TextMetrics m = measurer.GetTextMetrics(&font);
  lineHeight = m.tmHeight + m.tmHeight / 5;
  charWidth = m.tmAveCharWidth;
  host->AddElement(box);
}

ToolTipServiceImpl::~ToolTipServiceImpl() { host->RemoveElement(box); }

bool ToolTipServiceImpl::InShownWindow(int64_t now) const {
  // With a delay of 500 ms and a display time of 5000 ms the window runs from 500 ms up to, but
  // not including, 5500 ms after startTime.
  const int64_t shownFrom = startTime + initialDelay * plat::kTicksPerMs;
  return now >= shownFrom && now < shownFrom + displayTime * plat::kTicksPerMs;
}

void ToolTipServiceImpl::InvalidateBox() {
  const RECT r = box->Rect();
  host->Invalidate(POINT{r.left, r.top}, POINT{r.right, r.bottom});
}

void ToolTipServiceImpl::Schedule(int64_t due) {
  const int32_t number = sequence;
  auto call = [this, number] { Update(number); };
  if (poster_) {
    poster_(std::move(call), due);
  } else {
    PostAt(std::move(call), due);
  }
}

void ToolTipServiceImpl::StartTip(const ToolTipIdentiy* identity) {
  if (identity == current) return;
  const int64_t now = plat::UtcNowTicks();
  // Read before startTime changes. StopTip leaves startTime alone, so a tip started while the last
  // one's window is open appears without a new delay.
  const bool shown = InShownWindow(now);
  Layout(identity ? identity->text : std::string());
  current = identity;
  int64_t due;
  if (shown) {
    // Back-dated so that the window opens exactly now and lasts the full display time.
    startTime = now - initialDelay * plat::kTicksPerMs;
    box->visible = 1;
    due = now + displayTime * plat::kTicksPerMs;
  } else {
    startTime = now;
    due = now + initialDelay * plat::kTicksPerMs;
  }
  InvalidateBox();
  ++sequence;
  Schedule(due);
}

void ToolTipServiceImpl::StopTip(const ToolTipIdentiy* identity) {
  if (identity != current || !identity) return;
  current = nullptr;
  box->visible = 0;
  InvalidateBox();
  ++sequence;
}

void ToolTipServiceImpl::Update(int32_t number) {
  if (number != sequence) return;
  const int64_t now = plat::UtcNowTicks();
  if (current && InShownWindow(now)) {
    box->visible = 1;
    // Reuses the current sequence number, so this hiding timer still counts. It is due at the
    // window's excluded end, which leads to the other branch.
    Schedule(startTime + (initialDelay + displayTime) * plat::kTicksPerMs);
  } else {
    current = nullptr;
    startTime = 0;
    box->visible = 0;
  }
  InvalidateBox();
}

void ToolTipServiceImpl::Layout(const std::string& text) {
  const RECT client = host->GetClientRect();
  const POINT pointer = host->LastPoint();
  const int32_t width = measurer.GetTextExtent(text, &font).cx + 2 * charWidth;
  int32_t x, y;
  if (placement == 1) {
    x = pointer.x + cursorSize.cx;
    y = pointer.y + lineHeight / 4;
  } else {
    x = pointer.x - width / 2;
    y = pointer.y + cursorSize.cy / 2;
  }
  // The left edge is corrected last, so a tip wider than the client area keeps its start visible.
  if (x + width > client.right) x = client.right - width;
  if (x < client.left) x = client.left;
  if (placement == 0 && y + lineHeight > client.bottom && pointer.y - lineHeight > client.top) {
    y = pointer.y - lineHeight;
  }
  // Invalidated before and after the move, so that both the old and the new area are repainted.
  InvalidateBox();
  box->Place(RECT{x, y, x + width, y + lineHeight});
  box->text = text;
  InvalidateBox();
}

}  // namespace nbui::draw
