#pragma once
// A time picker of our own: shows hours, minutes and seconds as HH:mm:ss, edits one field at
// a time (Left/Right choose it, Up/Down step it round, digits type it) and tells its parent
// of every change with DTN_DATETIMECHANGE. Dates are kept as given and not shown, unless the
// format "MMMM d, yyyy" makes it a date picker: month, day and year ("July 15, 2030"), the same
// keys stepping them (the day kept within its month), and a button at its right end that drops
// a month calendar (also Alt+Down or F4); a day chosen there becomes the date.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/WinMessages.h"
#include "platform/gui/ControlWnd.h"

namespace plat {

struct SYSTEMTIME {
  uint16_t wYear = 0;
  uint16_t wMonth = 0;
  uint16_t wDayOfWeek = 0;
  uint16_t wDay = 0;
  uint16_t wHour = 0;
  uint16_t wMinute = 0;
  uint16_t wSecond = 0;
  uint16_t wMilliseconds = 0;
};

constexpr UINT DTM_FIRST = 0x1000;
constexpr UINT DTM_GETSYSTEMTIME = DTM_FIRST + 1;
constexpr UINT DTM_SETSYSTEMTIME = DTM_FIRST + 2;
constexpr WPARAM GDT_VALID = 0;
constexpr UINT DTM_SETMCCOLOR = DTM_FIRST + 6;
constexpr UINT DTM_GETMCCOLOR = DTM_FIRST + 7;
constexpr int MCSC_BACKGROUND = 0;
constexpr int MCSC_TEXT = 1;
constexpr int MCSC_TITLEBK = 2;
constexpr int MCSC_TITLETEXT = 3;
constexpr int MCSC_MONTHBK = 4;
constexpr int MCSC_TRAILINGTEXT = 5;
constexpr UINT DTN_FIRST = static_cast<UINT>(-760);
constexpr UINT DTN_DATETIMECHANGE = DTN_FIRST + 1;

struct NMDATETIMECHANGE {
  NMHDR nmhdr;
  DWORD dwFlags = GDT_VALID;
  SYSTEMTIME st;
};

class CDateTimeCtrl;

// The month calendar a date picker drops: a title with the month and year between a previous
// and a next arrow, the weekday initials and six weeks of days. It takes no focus: while it is
// open the picker hands it the arrow keys, Return (choose) and Escape (close).
class DateDropCalendar : public CControlWnd {
 public:
  explicit DateDropCalendar(CDateTimeCtrl& picker) : picker_(picker) {}
  // Shows the month of the date, that day marked.
  void ShowMonth(int year, int month, int day);
  int ShownYear() const { return year_; }
  int ShownMonth() const { return month_; }
  int MarkedDay() const { return day_; }
  // Client rectangles: a day of the shown month (empty when out of range), the two arrows.
  CRect DayRect(int day) const;
  CRect PreviousRect() const;
  CRect NextRect() const;
  // The window size the calendar needs with its font.
  CSize Needed();
  void SetColor(int which, COLORREF colour) { colours_[which] = colour; }
  COLORREF Color(int which) const { return colours_[which]; }
  // A key from the picker; true when taken.
  bool Key(WPARAM key);

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Measure(CDC& dc);
  void Move(int months);
  void Paint(CDC& dc);

  CDateTimeCtrl& picker_;
  int year_ = 1970, month_ = 1, day_ = 1;
  int cellW_ = 24, cellH_ = 16, titleH_ = 22;
  COLORREF colours_[6] = {};
};

class CDateTimeCtrl : public CControlWnd {
 public:
  CDateTimeCtrl();
  ~CDateTimeCtrl() override;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // Out-of-range hours, minutes or seconds are refused (FALSE) and change nothing.
  BOOL SetTime(const SYSTEMTIME& time);
  DWORD GetTime(SYSTEMTIME& time) const;
  int Seconds() const { return (time_.wHour * 60 + time_.wMinute) * 60 + time_.wSecond; }
  std::string Text() const;
  // The field keys act on: 0 hours, 1 minutes, 2 seconds (a date: month, day, year).
  int Field() const { return field_; }
  // "MMMM d, yyyy" shows and edits the date; any other format the time of day.
  BOOL SetFormat(const char* format);
  bool ShowsDate() const { return dateMode_; }
  // The drop-down calendar's colours (MCSC_*); answers the colour before.
  COLORREF SetMonthCalColor(int which, COLORREF colour);
  COLORREF GetMonthCalColor(int which) const;
  // The calendar while it is dropped, else null.
  DateDropCalendar* GetMonthCalCtrl() const;
  // The drop-down button at the right end (empty unless the picker shows a date).
  CRect DropButtonRect() const;
  void DropCalendar(bool open);
  // A day chosen in the calendar: becomes the date (told to the parent), the calendar closes.
  void ChooseFromCalendar(int year, int month, int day);

 protected:
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Change(int hour, int minute, int second);
  void ChangeDate(int year, int month, int day);
  // Redraws and tells the parent.
  void Changed();
  void Step(int delta);
  void Type(int digit);

  SYSTEMTIME time_;
  int field_ = 0;
  int typed_ = -1;  // first digit typed into the field, or -1
  bool dateMode_ = false;
  COLORREF calendarColours_[6];
  std::unique_ptr<DateDropCalendar> calendar_;
};

}  // namespace plat
