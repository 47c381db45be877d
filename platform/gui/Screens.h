#pragma once
// Monitors, work areas and the screen DPI, as the Windows calls report them. The list comes
// from the backend (QScreen under Qt) and is refreshed when the backend reports a change.
#include <vector>

#include "platform/core/WinMessages.h"
#include "platform/gui/WindowBackend.h"

namespace plat {

class Screens {
 public:
  // The current monitors, primary first when the backend reports one; never empty (a
  // 1024 x 768 screen stands in when no backend is installed).
  static std::vector<MonitorRecord> Monitors();
  // Drops the cached list; the next call asks the backend again.
  static void Invalidate();
  // Reads the list from the backend now. The Qt backend calls it on the user-interface
  // thread whenever the screens change, so other threads never reach Qt for it.
  static void Refresh();
  // Index of the monitor under a handle, -1 when the handle is not a monitor.
  static int IndexOf(HMONITOR monitor);
  static HMONITOR HandleOf(int index);
};

// The rectangle moved, size kept, into the work area under its centre (else the nearest one):
// its top-left corner always shows.
RECT KeepInsideScreens(const RECT& rect, const std::vector<MonitorRecord>& monitors);

int GetSystemMetrics(int index);
BOOL SystemParametersInfoW(UINT action, UINT param, void* out, UINT winIni);
using MONITORENUMPROC = BOOL (*)(HMONITOR, HDC, LPRECT, LPARAM);
BOOL EnumDisplayMonitors(HDC dc, LPCRECT clip, MONITORENUMPROC proc, LPARAM data);
BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info);
BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFOEXW* info);
HMONITOR MonitorFromPoint(POINT pt, DWORD flags);
HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags);

}  // namespace plat
