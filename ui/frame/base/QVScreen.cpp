/*
 * Finds windows that would lie off the monitors' work areas and moves them back, after asking the
 * user. WatchWindow records a window and posts one check; the check runs PlaceRect on each
 * recorded window and collects the rectangles that changed. These go to a question posted for
 * later, or straight to SetWindowPos if the user gave a lasting yes. PlaceRect can also be called
 * directly to place a rectangle by mode. Monitors and work areas are cached in two lists that
 * match index by index.
 */
#include "ui/frame/base/QVScreen.h"

#include <deque>

#include "platform/gui/Dialog.h"
#include "platform/gui/Screens.h"
#include "runtime/DpiPoints.h"
#include "ui/frame/base/StringUtil.h"

namespace nbui::frame {

using plat::CRect;
using plat::CWnd;
using plat::EnumDisplayMonitors;
using plat::GetCursorPos;
using plat::GetMonitorInfoW;
using plat::GetSystemMetrics;
using plat::GetWindowPlacement;
using plat::GetWindowRect;
using plat::IDYES;
using plat::IsWindowVisible;
using plat::MB_YESNO;
using plat::MONITORINFOEXW;
using plat::MessageBox;
using plat::POINT;
using plat::RECT;
using plat::SetWindowPos;
using plat::SystemParametersInfoW;
using plat::WINDOWPLACEMENT;
namespace DpiPoints = nbrt::DpiPoints;

namespace {
constexpr UINT kRunCheck = WM_APP + 1;
constexpr UINT kRunQueued = WM_APP + 2;

// The first factor is widened before the multiplication, so the product is computed in 64 bits.
int64_t Area(const RECT& r) { return static_cast<int64_t>(r.right - r.left) * (r.bottom - r.top); }
bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
}  // namespace

// The position check as a call posted once to the creating thread (a second request while
// one is pending does nothing), and the queue the question is handed to by default.
class QVScreenImpl::CheckCall : public plat::MessageTarget {
 public:
  explicit CheckCall(QVScreenImpl& impl) : impl_(impl) { hwnd_ = CreateMessageWindow(this); }
  ~CheckCall() override {
    if (IsWindow(hwnd_)) plat::WindowRegistry::Unregister(hwnd_);
  }

  bool Schedule() {
    if (pending_) return false;
    // Takes the result of the post, so a failed post leaves nothing pending and the next request
    // can try again.
    pending_ = PostMessage(hwnd_, kRunCheck, 0, 0) != FALSE;
    return pending_;
  }
  // Each function gets its own message and each message runs one function, so they run in the
  // order they were queued.
  void Queue(std::function<void()> fn) {
    queued_.push_back(std::move(fn));
    PostMessage(hwnd_, kRunQueued, 0, 0);
  }

  LRESULT WindowProc(HWND, UINT msg, WPARAM, LPARAM) override {
    if (msg == kRunCheck) {
      pending_ = false;  // cleared first: the check may schedule the next one
      impl_.CheckFixPositions();
    } else if (msg == kRunQueued && !queued_.empty()) {
      // Taken off the queue before it runs. The function may open a modal box that pumps messages,
      // and it must not be found and run a second time.
      auto fn = std::move(queued_.front());
      queued_.pop_front();
      fn();
    }
    return 0;
  }

 private:
  QVScreenImpl& impl_;
  HWND hwnd_ = nullptr;
  bool pending_ = false;
  std::deque<std::function<void()>> queued_;
};

// ---------------------------------------------------------------- QVScreen

std::shared_ptr<QVScreen> QVScreen::Instance() {
  static std::shared_ptr<QVScreen> instance(new QVScreen);
  return instance;
}

QVScreen::QVScreen() : impl_(std::make_unique<QVScreenImpl>(*this)) {}
QVScreen::~QVScreen() = default;

const std::vector<RECT>& QVScreen::GetMonitors() {
  if (impl_->monitors.empty()) impl_->EnumerateMonitors();
  return impl_->workAreas;
}

// Watching a window twice before the check keeps one entry. The entry lasts for one check only, so
// a window has to be watched again after a later change.
void QVScreen::WatchWindow(HWND window) {
  impl_->windowsToCheck[window] = 0;
  impl_->SchedulePositionCheck();
}

// Works in three steps: build a usable rectangle, decide whether it is visible enough for the
// mode, then move it within a chosen work area. The range tests rely on the order of the modes,
// with the keep modes first. An unknown mode gets the rectangle back unmoved.
RECT QVScreen::PlaceRect(const RECT& rect, int32_t mode) {
  if (impl_->monitors.empty()) impl_->EnumerateMonitors();
  const std::vector<RECT>& work = impl_->workAreas;

  CRect b = rect;
  // An empty or inverted rectangle would intersect nothing, so it becomes one pixel at its top
  // left corner.
  if (b.right <= b.left || b.bottom <= b.top) b = CRect(b.left, b.top, b.left + 1, b.top + 1);
  if (mode == kCentreUnderCursor) {
    POINT cursor{};
    GetCursorPos(&cursor);
    int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // Right and bottom are computed from the full size, so odd sizes survive the halving: cursor x
    // 500 and width 301 give 350 to 651. This position only picks the monitor; the result is
    // centred in that monitor's work area below.
    b = CRect(cursor.x - w / 2, cursor.y - h / 2, cursor.x - w / 2 + w, cursor.y - h / 2 + h);
  }

  // The parts of b on each work area.
  struct Part {
    CRect r;
    size_t index;
  };
  std::vector<Part> parts;
  for (size_t i = 0; i < work.size(); ++i) {
    CRect c;
    if (c.IntersectRect(&work[i], &b)) parts.push_back({c, i});
  }
  CRect unionRect;
  int64_t total = 0;
  const Part* largest = nullptr;
  for (const Part& p : parts) {
    unionRect.UnionRect(&unionRect, &p.r);
    total += Area(p.r);
    // On a tie the earlier work area stays. The pointer remains valid because the list no longer
    // grows.
    if (!largest || Area(p.r) > Area(largest->r)) largest = &p;
  }

  bool notVisible;
  // Tells apart four cases: no overlap, wholly inside one area, fully covered by several, and
  // partly covered. For the third, the union alone is not enough, since it can equal the rectangle
  // while a corner lies on no area; the summed areas must match too.
  if (parts.empty()) {
    notVisible = true;
  } else if (Same(b, largest->r)) {
    notVisible = false;
  } else if (Same(b, unionRect) && Area(b) == total) {
    notVisible = mode == kKeepIfInOne;
  } else if (mode == kKeepUnlessHidden) {
    // Partly covered windows count as hidden only if the visible part is cut in one direction and
    // smaller there than the limit. With a limit of 25 pixels, a window 400 wide showing 20 is
    // moved and one showing 60 stays. A window only 10 wide that shows its full width is not
    // hidden by this test.
    int limit = DpiPoints::ToPixelsCached(25);
    notVisible = (unionRect.Width() < b.Width() && unionRect.Width() < limit) ||
                 (unionRect.Height() < b.Height() && unionRect.Height() < limit);
  } else {
    notVisible = mode == kKeepIfCovered || mode == kKeepIfInOne;
  }
  if (mode < kKeepUnlessHidden || mode > kCentreUnderCursor) return b;
  if (mode <= kKeepIfInOne && !notVisible) return b;
  if (work.empty()) return b;

  size_t index;
  if (parts.empty()) {
    // The work area whose centre is nearest to b's.
    int64_t bx = (b.left + b.right) / 2, by = (b.top + b.bottom) / 2;
    int64_t best = -1;
    index = 0;
    for (size_t i = 0; i < work.size(); ++i) {
      int64_t cx = (work[i].left + work[i].right) / 2, cy = (work[i].top + work[i].bottom) / 2;
      // Squared distances order the same way as real ones, so no root is needed. On a tie the
      // earlier work area is kept.
      int64_t d = (cx - bx) * (cx - bx) + (cy - by) * (cy - by);
      if (best < 0 || d < best) {
        best = d;
        index = i;
      }
    }
  } else {
    index = largest->index;
  }
  if (index >= work.size()) index = 0;
  const RECT& W = work[index];
  int width = b.Width(), height = b.Height();

  switch (mode) {
    case kKeepUnlessHidden:
    case kKeepIfCovered:
    case kKeepIfInOne:
    case kFullHeight: {
      // Shifts by the least amount that brings the rectangle inside. In a work area from 0 to
      // 1000, a window from 900 to 1100 gets -100.
      int dx = b.left < W.left ? W.left - b.left : (W.right < b.right ? W.right - b.right : 0);
      int dy = b.top < W.top ? W.top - b.top : (W.bottom < b.bottom ? W.bottom - b.bottom : 0);
      // A window larger than the work area keeps its left and top edges in view. From 100 to 1300
      // the first shift is -300, which puts the left at -200; it is corrected to -100, giving 0 to
      // 1200.
      if (b.left + dx < W.left) dx = W.left - b.left;
      if (b.top + dy < W.top) dy = W.top - b.top;
      b.OffsetRect(dx, dy);
      if (mode == kFullHeight) {
        b.top = W.top;
        b.bottom = W.bottom;
      }
      break;
    }
    case kCentre:
    case kCentreUnderCursor:
      b.left = (W.left + W.right) / 2 - width / 2;
      b.top = (W.top + W.bottom) / 2 - height / 2;
      b.right = b.left + width;
      b.bottom = b.top + height;
      break;
    case kCentreHigh: {
      // The margin is a tenth of the work area's height. With an area from 0 to 1000 it is 100: a
      // window 500 high starts at 100, one of 850 no longer fits between both margins and starts
      // at 50, and one of 950 starts at 0.
      int m = static_cast<int>((W.bottom - W.top) * 0.1);
      b.left = (W.left + W.right) / 2 - width / 2;
      b.top = W.bottom - m >= height + W.top + m ? W.top + m : std::max<int>(W.top, W.bottom - height - m);
      b.right = b.left + width;
      b.bottom = b.top + height;
      break;
    }
    default:
      break;
  }
  return b;
}

// ---------------------------------------------------------------- QVScreenImpl

QVScreenImpl::QVScreenImpl(QVScreen& o) : owner(o), check_(std::make_unique<CheckCall>(*this)) {}
// Defined here because the owned CheckCall is a complete type only in this source file.
QVScreenImpl::~QVScreenImpl() = default;

ScreenCheckEnvironment& QVScreenImpl::Environment() {
  static ScreenCheckEnvironment env;
  return env;
}

void QVScreenImpl::SchedulePositionCheck() { check_->Schedule(); }

namespace {
// Returning TRUE keeps the enumeration going. The data is the caller's local list, which outlives
// the call because the enumeration is synchronous.
BOOL CollectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  reinterpret_cast<std::vector<HMONITOR>*>(data)->push_back(monitor);
  return TRUE;
}
}  // namespace

void QVScreenImpl::EnumerateMonitors() {
  monitors.clear();
  workAreas.clear();
  if (GetSystemMetrics(SM_CMONITORS) > 1) {
    std::vector<HMONITOR> handles;
    EnumDisplayMonitors(nullptr, nullptr, &CollectMonitor, reinterpret_cast<LPARAM>(&handles));
    for (HMONITOR h : handles) {
      MONITORINFOEXW info;
      GetMonitorInfoW(h, &info);
      monitors.push_back(info);
    }
  } else {
    MONITORINFOEXW info;
    info.rcMonitor = RECT{0, 0, GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &info.rcWork, 0);
    info.dwFlags = MONITORINFOF_PRIMARY;
    const char16_t name[] = u"PRIMARY";
    // The copied range includes the terminator, which ends the name scan in the log step below.
    std::copy(std::begin(name), std::end(name), info.szDevice);
    monitors.push_back(info);
  }
  auto& log = Environment().log;
  for (size_t k = 0; k < monitors.size(); ++k) {
    const MONITORINFOEXW& m = monitors[k];
    // Filled before the log test, so the work areas are complete whether or not a log is
    // installed.
    workAreas.push_back(m.rcWork);
    if (!log) continue;
    // The scan is bounded by the 32 characters of the field, so a name without a terminator ends
    // there.
    const char16_t* end = m.szDevice;
    while (end < m.szDevice + 32 && *end) ++end;
    std::string name = StringUtil::Utf16ToUtf8(m.szDevice, end);
    auto n = [](LONG v) { return std::to_string(v); };
    // The rectangles are written as left, right, top, bottom, which is not the order of RECT's
    // members.
    log("MONITOR", "Monitor #:" + std::to_string(k) + " Monitor Name:" + name + " Rect:" + n(m.rcMonitor.left) +
                       ", " + n(m.rcMonitor.right) + ", " + n(m.rcMonitor.top) + ", " + n(m.rcMonitor.bottom) +
                       " Work Area:" + n(m.rcWork.left) + ", " + n(m.rcWork.right) + ", " + n(m.rcWork.top) +
                       ", " + n(m.rcWork.bottom));
  }
}

void QVScreenImpl::CheckFixPositions() {
  std::map<HWND, RECT> moves;
  for (const auto& [window, mode] : windowsToCheck) {
    // A window may have been closed between being watched and this check. Hidden and maximized
    // windows are skipped as well, and their entries are still dropped at the end.
    if (!IsWindow(window)) continue;
    WINDOWPLACEMENT wp;
    GetWindowPlacement(window, &wp);
    if (!IsWindowVisible(window) || wp.showCmd == SW_SHOWMAXIMIZED) continue;
    RECT r;
    GetWindowRect(window, &r);
    RECT placed = owner.PlaceRect(r, mode);
    if (!Same(placed, r)) moves[window] = placed;
  }
  if (!moves.empty()) {
    auto& env = Environment();
    if (!doNotAsk) {
      if (env.setQuestionShowing) env.setQuestionShowing(true);
      CWnd* frame = env.frame;
      // The moves are captured by value because this function returns before the question is
      // shown. The showing flag is raised already here and lowered in AskAndMove.
      auto ask = [this, moves, frame] { AskAndMove(moves, frame); };
      if (env.postToUI) {
        env.postToUI(ask);
      } else {
        check_->Queue(ask);
      }
    } else if (rememberedAnswer) {
      for (const auto& [window, r] : moves) {
        SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE | SWP_NOZORDER);
      }
    }
  }
  windowsToCheck.clear();
}

void QVScreenImpl::AskAndMove(const std::map<HWND, RECT>& windows, CWnd* frame) {
  auto& env = Environment();
  const char* text =
      "One (or more) windows will not be visible on the screen.\nWould you like them moved so that they are "
      "visible?";
  bool dontAsk = false;
  bool yes;
  if (env.askYesNo) {
    yes = env.askYesNo(text, frame, dontAsk);
  } else {
    // Without the program's own box (and its check line) the plain Yes/No box asks.
    yes = MessageBox(frame ? frame->m_hWnd : nullptr, text, "", MB_YESNO) == IDYES;
  }
  // The plain box cannot set this flag, so it asks each time. A remembered no counts as much as a
  // remembered yes.
  if (dontAsk) {
    rememberedAnswer = yes;
    doNotAsk = true;
  }
  // Lowered before the early return, so a no clears the flag too.
  if (env.setQuestionShowing) env.setQuestionShowing(false);
  if (!yes) return;
  for (const auto& [window, r] : windows) {
    // Windows may close while the question is open, so each handle is tested again. The move keeps
    // the stacking order and does not activate the window.
    if (!IsWindow(window)) continue;
    SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOACTIVATE | SWP_NOZORDER);
  }
}

}  // namespace nbui::frame
