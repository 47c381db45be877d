/*
 * Answers the Windows screen queries (metrics, work area, monitor lookup) from one cached list of
 * monitors read from the window backend. Screens owns that list behind a mutex and hands out
 * copies, so the functions below work on a snapshot and never touch the cache themselves. The
 * primary monitor, when there is one, is put at index 0, and a monitor handle is just its index
 * plus one. A handle therefore has meaning only against the list as it stands, and Invalidate or
 * Refresh can change which monitor it names.
 */
#include "platform/gui/Screens.h"

#include <algorithm>
#include <climits>
#include <mutex>

#include "platform/gui/WinGeometry.h"
#include "platform/gui/Wnd.h"

namespace plat {

static_assert(sizeof(MONITORINFOEXW) == 104, "the Windows record size callers pass as cbSize");

namespace {
std::mutex g_mutex;
std::vector<MonitorRecord>& Cache() {
  static std::vector<MonitorRecord> cache;
  return cache;
}

MonitorRecord StandIn() {
  MonitorRecord m;
  m.monitor = RECT{0, 0, 1024, 768};
  m.work = m.monitor;
  m.primary = true;
  m.name = "PRIMARY";
  return m;
}

// Zero when the point is inside. The right and bottom edges lie outside the rectangle, hence the +
// 1: for left 0 and right 1024, x = 1023 gives dx 0 and x = 1024 gives dx 1.
int64_t DistanceSq(const RECT& r, POINT p) {
  int64_t dx = p.x < r.left ? r.left - p.x : p.x >= r.right ? p.x - r.right + 1 : 0;
  int64_t dy = p.y < r.top ? r.top - p.y : p.y >= r.bottom ? p.y - r.bottom + 1 : 0;
  return dx * dx + dy * dy;
}
}  // namespace

namespace {
std::vector<MonitorRecord> Read() {
  std::vector<MonitorRecord> list;
  if (auto* b = CurrentBackend()) list = b->Monitors();
  // Callers take front() as the primary monitor; the stable form keeps the backend's order for the
  // others, and so their handles.
  std::stable_partition(list.begin(), list.end(), [](const MonitorRecord& m) { return m.primary; });
  // An entry is guaranteed here because callers use front() unchecked, and because an empty cache
  // means "not read yet" to Monitors().
  if (list.empty()) list.push_back(StandIn());
  return list;
}
}  // namespace

std::vector<MonitorRecord> Screens::Monitors() {
  std::lock_guard lock(g_mutex);
  auto& cache = Cache();
  // The backend is asked with the lock held, and the mutex is not recursive, so the backend's
  // Monitors() must not call back into Screens.
  if (cache.empty()) cache = Read();
  return cache;
}

void Screens::Invalidate() {
  std::lock_guard lock(g_mutex);
  Cache().clear();
}

void Screens::Refresh() {
  // Read before locking: other threads go on getting the old list while the backend answers, and
  // wait only for the move.
  auto list = Read();
  std::lock_guard lock(g_mutex);
  Cache() = std::move(list);
}

int Screens::IndexOf(HMONITOR monitor) {
  auto v = reinterpret_cast<uintptr_t>(monitor);
  // Null and values past the list are refused; with two monitors, handles 1 and 2 give 0 and 1,
  // and 3 gives -1.
  if (v == 0 || v > Monitors().size()) return -1;
  return static_cast<int>(v - 1);
}

// The + 1 keeps the first monitor's handle from being null, which means "no monitor" to callers.
HMONITOR Screens::HandleOf(int index) { return reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(index + 1)); }

using plat::Screens;

int GetSystemMetrics(int index) {
  auto monitors = Screens::Monitors();
  const auto& primary = monitors.front();
  CRect virt;
  // The virtual screen can start below zero: a primary at 0..1920 with a second monitor at
  // -1280..0 gives left -1280 and width 3200.
  for (const auto& m : monitors) virt.UnionRect(&virt, &m.monitor);
  switch (index) {
    case SM_CXSCREEN:
      return primary.monitor.right - primary.monitor.left;
    case SM_CYSCREEN:
      return primary.monitor.bottom - primary.monitor.top;
    case SM_CXFULLSCREEN:
      return primary.work.right - primary.work.left;
    case SM_CYFULLSCREEN:
      return primary.work.bottom - primary.work.top;
    case SM_CMONITORS:
      return static_cast<int>(monitors.size());
    case SM_XVIRTUALSCREEN:
      return virt.left;
    case SM_YVIRTUALSCREEN:
      return virt.top;
    case SM_CXVIRTUALSCREEN:
      return virt.Width();
    case SM_CYVIRTUALSCREEN:
      return virt.Height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
      return 17;
    case SM_CYCAPTION:
      return 23;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CXMIN:
      return 136;
    case SM_CYMIN:
      return 39;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
      return 4;
    case SM_SWAPBUTTON:
      return 0;
    default:
      return 0;
  }
}

BOOL SystemParametersInfoW(UINT action, UINT, void* out, UINT) {
  if (action != SPI_GETWORKAREA || !out) return FALSE;
  *static_cast<RECT*>(out) = Screens::Monitors().front().work;
  return TRUE;
}

BOOL EnumDisplayMonitors(HDC, LPCRECT clip, MONITORENUMPROC proc, LPARAM data) {
  // The loop runs on a copy with the lock released, so the callback may query or refresh the
  // screens.
  auto monitors = Screens::Monitors();
  for (size_t i = 0; i < monitors.size(); ++i) {
    CRect r = monitors[i].monitor;
    if (clip) {
      CRect c;
      // With a clip, monitors outside it are skipped and the callback gets just the overlapping
      // part, not the whole monitor.
      if (!c.IntersectRect(&r, clip)) continue;
      r = c;
    }
    if (!proc(Screens::HandleOf(static_cast<int>(i)), nullptr, &r, data)) break;
  }
  return TRUE;
}

BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info) {
  int i = Screens::IndexOf(monitor);
  if (i < 0) return FALSE;
  auto m = Screens::Monitors()[static_cast<size_t>(i)];
  info->rcMonitor = m.monitor;
  info->rcWork = m.work;
  info->dwFlags = m.primary ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}

BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFOEXW* info) {
  // Fills the fields shared with the shorter record and rejects bad handles before the list is
  // indexed below.
  if (!GetMonitorInfo(monitor, info)) return FALSE;
  auto m = Screens::Monitors()[static_cast<size_t>(Screens::IndexOf(monitor))];
  std::fill(std::begin(info->szDevice), std::end(info->szDevice), u'\0');
  // UTF-8 name to UTF-16, cut to the 31 units the record holds.
  const std::string& n = m.name;
  size_t k = 0;
  // Stopping at 31 units leaves the last one at the zero written by the fill, so the name is
  // terminated.
  for (size_t i = 0; i < n.size() && k < 31;) {
    auto b = static_cast<unsigned char>(n[i]);
    // The lead byte's top bits give the sequence length; a stray continuation byte counts as one
    // byte and becomes U+FFFD. The mask then keeps the payload bits: C3 A9 has length 2, C3 & 1F
    // is 3, and (3 << 6) | 29 is U+00E9.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    char32_t cp = len == 1 ? (b < 0x80 ? b : 0xFFFD) : (b & (0x7F >> len));
    for (int j = 1; j < len; ++j) {
      // A sequence cut off by the end of the name becomes a single U+FFFD.
      if (i + j >= n.size()) {
        cp = 0xFFFD;
        break;
      }
      cp = (cp << 6) | (static_cast<unsigned char>(n[i + j]) & 0x3F);
    }
    i += len;
    if (cp >= 0x10000) {
      // A surrogate pair is written whole or not at all: at k = 30 just one unit is left, so the
      // name ends there.
      if (k + 2 > 31) break;
      cp -= 0x10000;
      // U+1F600 less 0x10000 is 0xF600, which splits into D83D and DE00.
      info->szDevice[k++] = static_cast<char16_t>(0xD800 + (cp >> 10));
      info->szDevice[k++] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      info->szDevice[k++] = static_cast<char16_t>(cp);
    }
  }
  return TRUE;
}

HMONITOR MonitorFromPoint(POINT pt, DWORD flags) {
  auto monitors = Screens::Monitors();
  int best = -1;
  int64_t bestDist = INT64_MAX;
  for (size_t i = 0; i < monitors.size(); ++i) {
    int64_t d = plat::DistanceSq(monitors[i].monitor, pt);
    // A monitor holding the point wins at once; the flags matter just for points outside all
    // monitors.
    if (d == 0) return Screens::HandleOf(static_cast<int>(i));
    if (d < bestDist) {
      bestDist = d;
      best = static_cast<int>(i);
    }
  }
  if (flags == MONITOR_DEFAULTTONULL) return nullptr;
  if (flags == MONITOR_DEFAULTTOPRIMARY) return Screens::HandleOf(0);
  return Screens::HandleOf(std::max(best, 0));
}

HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags) {
  auto monitors = Screens::Monitors();
  int best = -1;
  int64_t bestArea = 0;
  for (size_t i = 0; i < monitors.size(); ++i) {
    CRect c;
    if (!c.IntersectRect(&monitors[i].monitor, rect)) continue;
    int64_t area = static_cast<int64_t>(c.Width()) * c.Height();
    // The strict comparison lets the earlier monitor, so the primary first, win when two overlaps
    // are equal.
    if (area > bestArea) {
      bestArea = area;
      best = static_cast<int>(i);
    }
  }
  if (best >= 0) return Screens::HandleOf(best);
  // Without any overlap the choice goes by the rectangle's centre, not its nearest edge, and the
  // flags decide whether null may come back.
  return MonitorFromPoint(CRect(rect).CenterPoint(), flags);
}

}  // namespace plat
