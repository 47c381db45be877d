/*
 * Shows and edits either a time of day or a date, as SetFormat decides, with a drop-down calendar
 * in date mode. SetTime and GetTime go through messages, so the state they touch is handled in
 * DefWindowProc. User edits run from the keys through Step or Type, or from the calendar through
 * ChooseFromCalendar, into Change or ChangeDate, and Changed then repaints and notifies. field_ (0
 * to 2) is the chosen part in both modes, and typed_ holds a first digit awaiting its second, or
 * -1. The calendar browses a date of its own; the picker's time_ changes only when a day is
 * chosen.
 */
#include "platform/gui/DateTimeCtrl.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/gui/DC.h"
#include "platform/gui/GdiObjects.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/WinControls.h"
#include "platform/gui/WinGdi.h"

namespace plat {

namespace {

// Exclusive upper limits for hour, minute and second, indexed by field_. Step wraps at them and
// Type uses them to decide whether a second digit still fits.
constexpr int kFieldLimit[3] = {24, 60, 60};

// The members are unsigned, so upper bounds are enough. The date part is not looked at: in time
// mode a zero date is accepted.
bool Valid(const SYSTEMTIME& t) { return t.wHour < 24 && t.wMinute < 60 && t.wSecond < 60; }

constexpr const char* kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

// month counts from 1; 0 would index before the table. Century years are leap only when divisible
// by 400: 2000 is, 1900 is not.
int DaysInMonth(int year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[(month - 1) % 12];
}

// The month range is tested before DaysInMonth runs, so the table lookup there only sees 1 to 12.
bool ValidDate(const SYSTEMTIME& t) {
  return t.wYear >= 1601 && t.wYear <= 9999 && t.wMonth >= 1 && t.wMonth <= 12 && t.wDay >= 1 &&
         t.wDay <= DaysInMonth(t.wYear, t.wMonth);
}

// 0 Sunday ... 6 Saturday.
int WeekDay(int year, int month, int day) {
  static const int offsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count as the end of the previous year, which puts the leap day last.
  // Example: 15 July 2030 gives 2030 + 507 - 20 + 5 + 5 + 15 = 2542, and 2542 % 7 = 1, a Monday.
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + offsets[month - 1] + day) % 7;
}

void DownTriangle(CDC& dc, const CRect& r, COLORREF colour) {
  // The width is forced odd so that the rows, each two pixels shorter than the last, end in a
  // single pixel. A 20 pixel wide rectangle gives 20 / 3 = 6, made 7, and rows of 7, 5, 3 and 1.
  const int w = std::max(3, r.Width() / 3) | 1;
  const int x = r.left + (r.Width() - w) / 2, y = r.top + (r.Height() - w / 2) / 2;
  for (int row = 0; row <= w / 2; ++row) dc.FillSolidRect(x + row, y + row, w - 2 * row, 1, colour);
}

// Points left (-1) or right (1).
void SideTriangle(CDC& dc, const CRect& r, int side, COLORREF colour) {
  const int h = std::max(3, r.Height() / 2) | 1;
  const int y = r.top + (r.Height() - h) / 2, x = r.left + (r.Width() - h / 2) / 2;
  for (int col = 0; col <= h / 2; ++col) {
    // Column 0 is the tallest. It lies at the right end for a left-pointing triangle and at the
    // left end otherwise, so the tip comes last on the pointed side.
    const int at = side < 0 ? x + h / 2 - col : x + col;
    dc.FillSolidRect(at, y + col, 1, h - 2 * col, colour);
  }
}

constexpr const char* kWeekInitials[7] = {"S", "M", "T", "W", "T", "F", "S"};

}  // namespace

// ---- the drop-down calendar ----

void DateDropCalendar::ShowMonth(int year, int month, int day) {
  // Year and month are clamped first because the day's limit depends on them. Going from 31
  // January to February 2030 shows the 28th, and a further step to March stays on the 28th.
  year_ = std::clamp(year, 1601, 9999);
  month_ = std::clamp(month, 1, 12);
  day_ = std::clamp(day, 1, DaysInMonth(year_, month_));
  if (GetSafeHwnd()) Invalidate(FALSE);
}

// Sets the cell sizes that all the rectangle methods use, so it must run before them. It also
// leaves the font selected in dc, which Paint relies on for its text.
void DateDropCalendar::Measure(CDC& dc) {
  dc.SelectObject(DrawFont());
  const CSize digits = dc.GetTextExtent(std::string_view("00"));
  cellW_ = digits.cx + 10;
  cellH_ = digits.cy + 4;
  titleH_ = digits.cy + 8;
}

CSize DateDropCalendar::Needed() {
  CClientDC dc(this);
  Measure(dc);
  // Seven rows are one of weekday initials and six of weeks: a 31-day month starting on Saturday
  // reaches slot 36, in the sixth week. The extra 2 is the one-pixel frame on both sides.
  return CSize(7 * cellW_ + 2, titleH_ + 7 * cellH_ + 2);
}

CRect DateDropCalendar::DayRect(int day) const {
  if (day < 1 || day > DaysInMonth(year_, month_)) return CRect(0, 0, 0, 0);
  // Slot in the grid, counted from the Sunday of the first week. July 2030 starts on a Monday (1),
  // so the 15th is slot 15: column 1, third week row.
  const int at = WeekDay(year_, month_, 1) + day - 1;
  const int x = 1 + (at % 7) * cellW_, y = 1 + titleH_ + cellH_ * (1 + at / 7);
  return CRect(x, y, x + cellW_, y + cellH_);
}

// The arrows sit over the first and last day columns of the title; painting and hit testing share
// these rectangles.
CRect DateDropCalendar::PreviousRect() const { return CRect(1, 1, 1 + cellW_, 1 + titleH_); }

CRect DateDropCalendar::NextRect() const { return CRect(1 + 6 * cellW_, 1, 1 + 7 * cellW_, 1 + titleH_); }

void DateDropCalendar::Move(int months) {
  // Months are counted in one number so that the year carries by itself. One back from January
  // 2030: 24360 - 1 = 24359, which is year 2029, remainder 11, so December. A move beyond the
  // supported years is ignored.
  const int index = year_ * 12 + (month_ - 1) + months;
  if (index < 1601 * 12 || index > 9999 * 12 + 11) return;
  ShowMonth(index / 12, index % 12 + 1, day_);
}

// Called by the picker, which keeps the keyboard focus while the calendar is open. True means the
// key is used up, even where the range ends and nothing moves; false lets the picker handle it.
bool DateDropCalendar::Key(WPARAM key) {
  switch (key) {
    case VK_ESCAPE: picker_.DropCalendar(false); return true;
    case VK_RETURN: picker_.ChooseFromCalendar(year_, month_, day_); return true;
    case VK_PRIOR: Move(-1); return true;
    case VK_NEXT: Move(1); return true;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
      const int step = key == VK_LEFT ? -1 : key == VK_RIGHT ? 1 : key == VK_UP ? -7 : 7;
      int day = day_ + step;
      int year = year_, month = month_;
      if (day < 1) {
        // Zero-based index of the previous month: one off for the base, one for the step back. Up
        // from 3 March 2030 gives day -4, then February's 28 days are added: 24 February.
        const int index = year * 12 + month - 2;
        if (index < 1601 * 12) return true;
        year = index / 12, month = index % 12 + 1;
        day += DaysInMonth(year, month);
      } else if (day > DaysInMonth(year, month)) {
        // The length of the old month has to come off before year and month change. Down from 30
        // July gives 37 - 31 = 6 August.
        day -= DaysInMonth(year, month);
        // The one-based month is already the zero-based index of the next one, so nothing is
        // added.
        const int index = year * 12 + month;
        if (index > 9999 * 12 + 11) return true;
        year = index / 12, month = index % 12 + 1;
      }
      ShowMonth(year, month, day);
      return true;
    }
    default: return false;
  }
}

void DateDropCalendar::Paint(CDC& dc) {
  // Selects the font and renews the cell sizes before any rectangle below is worked out.
  Measure(dc);
  CRect r;
  GetClientRect(&r);
  // The whole client area is filled first and the inside over it, which leaves a one-pixel frame
  // in the background colour.
  dc.FillSolidRect(&r, colours_[MCSC_BACKGROUND]);
  dc.FillSolidRect(CRect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1), colours_[MCSC_MONTHBK]);
  dc.SetBkMode(TRANSPARENT);
  const CRect title(1, 1, 1 + 7 * cellW_, 1 + titleH_);
  dc.FillSolidRect(&title, colours_[MCSC_TITLEBK]);
  SideTriangle(dc, PreviousRect(), -1, colours_[MCSC_TITLETEXT]);
  SideTriangle(dc, NextRect(), 1, colours_[MCSC_TITLETEXT]);
  dc.SetTextColor(colours_[MCSC_TITLETEXT]);
  const std::string caption = std::string(kMonths[month_ - 1]) + " " + std::to_string(year_);
  CRect captionRect = title;
  dc.DrawText(caption.c_str(), &captionRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  dc.SetTextColor(colours_[MCSC_TITLEBK]);
  for (int d = 0; d < 7; ++d) {
    CRect cell(1 + d * cellW_, 1 + titleH_, 1 + (d + 1) * cellW_, 1 + titleH_ + cellH_);
    dc.DrawText(kWeekInitials[d], &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  for (int day = 1; day <= DaysInMonth(year_, month_); ++day) {
    CRect cell = DayRect(day);
    // The text colour is set for every day, since the chosen day switches it to the title's.
    if (day == day_) {
      dc.FillSolidRect(&cell, colours_[MCSC_TITLEBK]);
      dc.SetTextColor(colours_[MCSC_TITLETEXT]);
    } else {
      dc.SetTextColor(colours_[MCSC_TEXT]);
    }
    const std::string text = std::to_string(day);
    dc.DrawText(text.c_str(), &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
}

LRESULT DateDropCalendar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      CPaintDC dc(this);
      Paint(dc);
      return 0;
    }
    case WM_ERASEBKGND:
      // Paint covers the whole client area, so erasing first would only cause flicker.
      return 1;
    case WM_MOUSEACTIVATE:
      // A click must not activate the popup: the picker would lose the focus, and its WM_KILLFOCUS
      // hides the calendar.
      return MA_NOACTIVATE;
    case WM_LBUTTONDOWN: {
      const CPoint at(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      if (PreviousRect().PtInRect(at)) {
        Move(-1);
        return 0;
      }
      if (NextRect().PtInRect(at)) {
        Move(1);
        return 0;
      }
      // Hit testing goes through the same DayRect as painting. A click on the initials or an empty
      // cell does nothing and leaves the calendar open.
      for (int day = 1; day <= DaysInMonth(year_, month_); ++day)
        if (DayRect(day).PtInRect(at)) {
          picker_.ChooseFromCalendar(year_, month_, day);
          return 0;
        }
      return 0;
    }
    default:
      break;
  }
  return CControlWnd::DefWindowProc(message, wParam, lParam);
}

// ---- the picker ----

CDateTimeCtrl::CDateTimeCtrl()
    : calendarColours_{GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_ACTIVECAPTION),
                       GetSysColor(COLOR_CAPTIONTEXT), GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_GRAYTEXT)} {}

CDateTimeCtrl::~CDateTimeCtrl() {
  // The window goes before the calendar object it belongs to is freed with the member.
  if (calendar_ && calendar_->GetSafeHwnd()) calendar_->DestroyWindow();
}

COLORREF CDateTimeCtrl::SetMonthCalColor(int which, COLORREF colour) {
  return static_cast<COLORREF>(SendMessage(DTM_SETMCCOLOR, static_cast<WPARAM>(which), static_cast<LPARAM>(colour)));
}

COLORREF CDateTimeCtrl::GetMonthCalColor(int which) const {
  return static_cast<COLORREF>(::SendMessage(GetSafeHwnd(), DTM_GETMCCOLOR, static_cast<WPARAM>(which), 0));
}

// Non-null only while the calendar is visible, so callers use it as the test for "open". A hidden
// calendar still exists and is used again.
DateDropCalendar* CDateTimeCtrl::GetMonthCalCtrl() const {
  return calendar_ && calendar_->GetSafeHwnd() && (calendar_->GetStyle() & WS_VISIBLE) ? calendar_.get() : nullptr;
}

CRect CDateTimeCtrl::DropButtonRect() const {
  if (!dateMode_ || !GetSafeHwnd()) return CRect(0, 0, 0, 0);
  CRect r;
  GetClientRect(&r);
  // As wide as the control is high, at least 12, but never wider than the control. In time mode
  // the rectangle is empty, so no click lands in it.
  const int w = std::min(r.Width(), std::max(r.Height(), 12));
  return CRect(r.right - w, r.top, r.right, r.bottom);
}

void CDateTimeCtrl::DropCalendar(bool open) {
  // A request to open in time mode, without a window or while disabled is treated as a close.
  if (!open || !dateMode_ || !GetSafeHwnd() || !IsWindowEnabled()) {
    if (calendar_ && calendar_->GetSafeHwnd()) calendar_->ShowWindow(SW_HIDE);
    return;
  }
  if (!calendar_) calendar_ = std::make_unique<DateDropCalendar>(*this);
  // The size here is a placeholder; the real one needs the font, which is set afterwards.
  if (!calendar_->GetSafeHwnd() &&
      !calendar_->CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, "SysMonthCal32", "", WS_POPUP,
                           CRect(0, 0, 10, 10), this, 0))
    return;
  // The font comes before Needed, which measures with it. Colours and date are handed over at each
  // opening, so colours set before the calendar existed take effect and earlier browsing is
  // forgotten.
  calendar_->SetFont(DrawFont(), FALSE);
  for (int i = 0; i < 6; ++i) calendar_->SetColor(i, calendarColours_[i]);
  calendar_->ShowMonth(time_.wYear, time_.wMonth, time_.wDay);
  const CSize size = calendar_->Needed();
  CRect mine;
  GetWindowRect(&mine);
  calendar_->SetWindowPos(static_cast<const CWnd*>(nullptr), mine.left, mine.bottom, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  calendar_->ShowWindow(SW_SHOWNOACTIVATE);
  calendar_->Invalidate(FALSE);
}

void CDateTimeCtrl::ChooseFromCalendar(int year, int month, int day) {
  // Closed first, so the calendar is already hidden when the parent gets the notification.
  DropCalendar(false);
  ChangeDate(year, month, day);
}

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
  // Only this exact format switches to date mode; any other, null included, means the time
  // display.
  dateMode_ = format != nullptr && std::string_view(format) == "MMMM d, yyyy";
  if (dateMode_ && !ValidDate(time_)) {
    // A picker not yet given a date shows today's, as the system's picker starts.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0: 130 and 6 stand for July 2030. The time of day
    // in time_ is left alone.
    time_.wYear = static_cast<uint16_t>(local.tm_year + 1900);
    time_.wMonth = static_cast<uint16_t>(local.tm_mon + 1);
    time_.wDay = static_cast<uint16_t>(local.tm_mday);
  }
  if (GetSafeHwnd()) Invalidate(FALSE);
  return TRUE;
}

std::string CDateTimeCtrl::Text() const {
  if (dateMode_)
    return std::string(kMonths[(std::max<int>(1, time_.wMonth) - 1) % 12]) + " " + std::to_string(time_.wDay) + ", " +
           std::to_string(time_.wYear);
  char text[24];
  // The two-digit padding matters to WM_PAINT, which cuts the fields out at offsets 0, 3 and 6.
  std::snprintf(text, sizeof text, "%02u:%02u:%02u", unsigned{time_.wHour}, unsigned{time_.wMinute},
                unsigned{time_.wSecond});
  return text;
}

void CDateTimeCtrl::Change(int hour, int minute, int second) {
  // An edit that leaves the value as it was sends no notification.
  if (hour == time_.wHour && minute == time_.wMinute && second == time_.wSecond) return;
  time_.wHour = static_cast<uint16_t>(hour);
  time_.wMinute = static_cast<uint16_t>(minute);
  time_.wSecond = static_cast<uint16_t>(second);
  Changed();
}

// time_ must already hold the new value, as the parent may read it back while handling the
// message. nm lives on the stack and is valid only during that SendMessage.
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
  // Stepping the month from 31 January thus lands on the last day of February. The comparison
  // below uses the shortened day.
  day = std::min(day, DaysInMonth(year, month));
  if (year == time_.wYear && month == time_.wMonth && day == time_.wDay) return;
  time_.wYear = static_cast<uint16_t>(year);
  time_.wMonth = static_cast<uint16_t>(month);
  time_.wDay = static_cast<uint16_t>(day);
  Changed();
}

// Each field wraps on its own without carrying: December up gives January of the same year, 59
// seconds up gives 0 in the same minute. The year stops at its limits instead. Adding the field's
// size keeps the remainder from going negative: January down is (1 - 1 - 1 + 12) % 12 + 1 = 12.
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
  // In the hours, 2 then 3 makes 23 and moves on to the minutes. 2 then 7 would make 27, so the 7
  // replaces the 2 and becomes a new first digit.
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
      // The time part must be valid in date mode too. A refused value changes nothing.
      if (wParam != GDT_VALID || t == nullptr || !Valid(*t) || (dateMode_ && !ValidDate(*t))) return FALSE;
      time_ = *t;  // set by the program: no notification
      typed_ = -1;
      Invalidate(FALSE);
      return TRUE;
    }
    case DTM_GETSYSTEMTIME:
      if (auto* t = reinterpret_cast<SYSTEMTIME*>(lParam)) *t = time_;
      return GDT_VALID;
    case DTM_SETMCCOLOR: {
      // wParam is unsigned, so a negative index passed to SetMonthCalColor is refused here as
      // well.
      if (wParam > MCSC_TRAILINGTEXT) return static_cast<LRESULT>(-1);
      const COLORREF before = calendarColours_[wParam];
      calendarColours_[wParam] = static_cast<COLORREF>(lParam);
      if (calendar_) calendar_->SetColor(static_cast<int>(wParam), calendarColours_[wParam]);
      return static_cast<LRESULT>(before);
    }
    case DTM_GETMCCOLOR:
      return wParam > MCSC_TRAILINGTEXT ? static_cast<LRESULT>(-1) : static_cast<LRESULT>(calendarColours_[wParam]);
    case WM_SYSKEYDOWN:
      // Alt+Down arrives as a system key; like F4 it toggles the calendar.
      if (dateMode_ && wParam == VK_DOWN) {
        DropCalendar(GetMonthCalCtrl() == nullptr);
        return 0;
      }
      break;
    case WM_KILLFOCUS:
    case WM_DESTROY:
      DropCalendar(false);
      break;
    case WM_ENABLE:
      if (!wParam) DropCalendar(false);
      break;
    case WM_GETDLGCODE:
      // Keeps a dialog from taking the arrows for moving between its controls.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
      if (dateMode_ && wParam == VK_F4) {
        DropCalendar(GetMonthCalCtrl() == nullptr);
        return 0;
      }
      // An open calendar gets the keys first, so arrows move its day instead of stepping the
      // field. F4 is tested earlier and still closes it.
      if (DateDropCalendar* open = GetMonthCalCtrl(); open && open->Key(wParam)) return 0;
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
      if (dateMode_) {
        // Read before the close below; otherwise a click on the button of an open calendar would
        // open it again.
        const bool wasOpen = GetMonthCalCtrl() != nullptr;
        DropCalendar(false);
        if (DropButtonRect().PtInRect(CPoint(x, GET_Y_LPARAM(lParam)))) {
          SetFocus();
          DropCalendar(!wasOpen);
          return 0;
        }
      }
      // The field follows from thirds of the client width, not from the drawn text: x = 50 in a
      // width of 90 gives 150 / 90 = 1, the middle one.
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
      // Only the brush of the answer shows: the background mode and each text colour are set again
      // below.
      const HBRUSH brush = AskCtlColor(d, WM_CTLCOLOREDIT, GetSysColorBrush(COLOR_WINDOW));
      d.FillRect(&r, CBrush::FromHandle(brush));
      d.SelectObject(DrawFont());
      d.SetBkMode(TRANSPARENT);
      const std::string text = Text();
      const CSize whole = d.GetTextExtent(std::string_view(text));
      int x = r.left + 3;
      const int y = r.top + (r.Height() - whole.cy) / 2;
      if (dateMode_) {
        const CRect button = DropButtonRect();
        d.FillSolidRect(&button, GetSysColor(COLOR_BTNFACE));
        DownTriangle(d, button, GetSysColor(IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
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
          // Back to the plain colour, so the highlight covers the field but not the separator
          // after it.
          d.SetTextColor(plain);
          d.TextOut(x, y, std::string_view(gaps[f]));
          x += d.GetTextExtent(std::string_view(gaps[f])).cx;
        }
        return 0;
      }
      for (int f = 0; f < 3; ++f) {
        // Each field takes two characters and a colon: "13:05:09" is cut into "13", "05" and "09".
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

}  // namespace plat
