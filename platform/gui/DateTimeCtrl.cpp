#include "platform/gui/DateTimeCtrl.h"

#include <algorithm>
#include <cstdio>

#include "platform/gui/DC.h"
#include "platform/gui/GdiObjects.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/WinControls.h"
#include "platform/gui/WinGdi.h"

namespace {

constexpr int kFieldLimit[3] = {24, 60, 60};

bool Valid(const SYSTEMTIME& t) { return t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60; }

constexpr const char* kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

int DaysInMonth(int year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[(month - 1) % 12];
}

bool ValidDate(const SYSTEMTIME& t) {
  return t.wYear >= 1601 && t.wYear <= 9999 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
         t.wDay <= DaysInMonth(t.wYear, t.wMonth);
}

}  // namespace

BOOL CDateTimeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("SysDateTimePick32", "", style, rect, parent, id);
}

BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME& time) {
  return static_cast<BOOL>(SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time)));
}

DWORD CDateTimeCtrl::GetTime(SYSTEMTIME& time) const {
  return static_cast<DWORD>(
      ::SendMessage(GetSafeHwnd(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)));
}

BOOL CDateTimeCtrl::SetFormat(const char* format) {
  dateMode_ = format != nullptr && std::string_view(format) == "MMMM d, yyyy";
  if (dateMode_ && !ValidDate(time_)) {
    time_.wYear = 1970;
    time_.wMonth = 1;
    time_.wDay = 1;
  }
  if (GetSafeHwnd()) Invalidate(FALSE);
  return TRUE;
}

std::string CDateTimeCtrl::Text() const {
  if (dateMode_)
    return std::string(kMonths[(std::max<int>(1, time_.wMonth) - 1) % 12]) + " " + std::to_string(time_.wDay) + ", " +
           std::to_string(time_.wYear);
  char text[24];
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", unsigned{time_.wHour}, unsigned{time_.wMinute},
                unsigned{time_.wSecond});
  return text;
}

void CDateTimeCtrl::Change(int hour, int minute, int second) {
  if (hour == time_.wHour && minute == time_.wMinute && second == time_.wSecond) return;
  time_.wHour = static_cast<uint16_t>(hour);
  time_.wMinute = static_cast<uint16_t>(minute);
  time_.wSecond = static_cast<uint16_t>(second);
  Changed();
}

void CDateTimeCtrl::Changed() {
  if (GetSafeHwnd()) Invalidate(FALSE);
  NMDATETIMECHANGE nm;
  nm.nmhdr.hwndFrom = m_hWnd;
  nm.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  nm.nmhdr.code = DTN_DATETIMECHANGE;
  nm.st = time_;
  if (CWnd* target = NotifyTarget())
    target->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&nm));
}

void CDateTimeCtrl::ChangeDate(int year, int month, int day) {
  day = std::min(day, DaysInMonth(year, month));
  if (year == time_.wYear && month == time_.wMonth && day == time_.wDay) return;
  time_.wYear = static_cast<uint16_t>(year);
  time_.wMonth = static_cast<uint16_t>(month);
  time_.wDay = static_cast<uint16_t>(day);
  Changed();
}

void CDateTimeCtrl::Step(int delta) {
  if (dateMode_) {
    int year = time_.wYear, month = time_.wMonth, day = time_.wDay;
    if (field_ == 0) month = (month - 1 + delta + 12) % 12 + 1;
    if (field_ == 1) day = (day - 1 + delta + DaysInMonth(year, month)) % DaysInMonth(year, month) + 1;
    if (field_ == 2) year = std::clamp(year + delta, 1601, 9999);
    ChangeDate(year, month, day);
    return;
  }
  int parts[3] = {time_.wHour, time_.wMinute, time_.wSecond};
  parts[field_] = (parts[field_] + delta + kFieldLimit[field_]) % kFieldLimit[field_];
  Change(parts[0], parts[1], parts[2]);
}

void CDateTimeCtrl::Type(int digit) {
  int parts[3] = {time_.wHour, time_.wMinute, time_.wSecond};
  if (typed_ >= 0 && typed_ * 10 + digit < kFieldLimit[field_]) {
    parts[field_] = typed_ * 10 + digit;
    typed_ = -1;
    if (field_ < 2) ++field_;  // two digits fill the field
  } else {
    parts[field_] = digit;
    typed_ = digit;
  }
  Change(parts[0], parts[1], parts[2]);
}

LRESULT CDateTimeCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case DTM_SETSYSTEMTIME: {
      const auto* t = reinterpret_cast<const SYSTEMTIME*>(lParam);
      if (wParam != GDT_VALID || t == nullptr || !Valid(*t) || (dateMode_ && !ValidDate(*t))) return FALSE;
      time_ = *t;  // set by the program: no notification
      typed_ = -1;
      Invalidate(FALSE);
      return TRUE;
    }
    case DTM_GETSYSTEMTIME:
      if (auto* t = reinterpret_cast<SYSTEMTIME*>(lParam)) *t = time_;
      return GDT_VALID;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_LEFT: field_ = field_ > 0 ? field_ - 1 : 0; typed_ = -1; Invalidate(FALSE); return 0;
        case VK_RIGHT: field_ = field_ < 2 ? field_ + 1 : 2; typed_ = -1; Invalidate(FALSE); return 0;
        case VK_UP: typed_ = -1; Step(1); return 0;
        case VK_DOWN: typed_ = -1; Step(-1); return 0;
        default: break;
      }
      break;
    case WM_CHAR:
      if (dateMode_) break;
      if (wParam >= '0' && wParam <= '9') {
        Type(static_cast<int>(wParam - '0'));
        return 0;
      }
      break;
    case WM_LBUTTONDOWN: {
      CRect r;
      GetClientRect(&r);
      const int x = GET_X_LPARAM(lParam);
      field_ = r.Width() > 0 ? std::min(2, std::max(0, x * 3 / r.Width())) : 0;
      typed_ = -1;
      SetFocus();
      Invalidate(FALSE);
      return 0;
    }
    case WM_PAINT: {
      CPaintDC dc(this);
      CRect r;
      GetClientRect(&r);
      CDC& d = dc;
      const HBRUSH brush = AskCtlColor(d, WM_CTLCOLOREDIT, GetSysColorBrush(COLOR_WINDOW));
      d.FillRect(&r, CBrush::FromHandle(brush));
      d.SelectObject(DrawFont());
      d.SetBkMode(TRANSPARENT);
      const std::string text = Text();
      const CSize whole = d.GetTextExtent(std::string_view(text));
      int x = r.left + 3;
      const int y = r.top + (r.Height() - whole.cy) / 2;
      if (dateMode_) {
        // "July", " ", "15", ", ", "2030": the chosen field highlighted.
        const std::string parts[3] = {kMonths[(std::max<int>(1, time_.wMonth) - 1) % 12], std::to_string(time_.wDay),
                                      std::to_string(time_.wYear)};
        const char* gaps[3] = {" ", ", ", ""};
        const COLORREF plain = GetSysColor(IsWindowEnabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
        for (int f = 0; f < 3; ++f) {
          const CSize size = d.GetTextExtent(std::string_view(parts[f]));
          if (f == field_ && GetFocus() == this) {
            d.FillSolidRect(CRect(x, y, x + size.cx, y + size.cy), GetSysColor(COLOR_HIGHLIGHT));
            d.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
          } else {
            d.SetTextColor(plain);
          }
          d.TextOut(x, y, std::string_view(parts[f]));
          x += size.cx;
          d.SetTextColor(plain);
          d.TextOut(x, y, std::string_view(gaps[f]));
          x += d.GetTextExtent(std::string_view(gaps[f])).cx;
        }
        return 0;
      }
      for (int f = 0; f < 3; ++f) {
        const std::string part = text.substr(static_cast<size_t>(f) * 3, 2);
        const CSize size = d.GetTextExtent(std::string_view(part));
        if (f == field_ && GetFocus() == this) {
          d.FillSolidRect(CRect(x, y, x + size.cx, y + size.cy), GetSysColor(COLOR_HIGHLIGHT));
          d.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
          d.SetTextColor(GetSysColor(IsWindowEnabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        }
        d.TextOut(x, y, std::string_view(part));
        x += size.cx;
        if (f < 2) {
          d.SetTextColor(GetSysColor(IsWindowEnabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
          d.TextOut(x, y, ":");
          x += d.GetTextExtent(std::string_view(":")).cx;
        }
      }
      return 0;
    }
    default:
      break;
  }
  return CControlWnd::DefWindowProc(message, wParam, lParam);
}
