#pragma once
// A time picker of our own: shows hours, minutes and seconds as HH:mm:ss, edits one field at
// a time (Left/Right choose it, Up/Down step it round, digits type it) and tells its parent
// of every change with DTN_DATETIMECHANGE. Dates are kept as given and not shown, unless the
// format "MMMM d, yyyy" makes it a date picker: month, day and year ("July 15, 2030"), the same
// keys stepping them (the day kept within its month).
#include <cstdint>
#include <string>

#include "platform/core/WinMessages.h"
#include "platform/gui/ControlWnd.h"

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
constexpr UINT DTN_FIRST = static_cast<UINT>(-760);
constexpr UINT DTN_DATETIMECHANGE = DTN_FIRST + 1;

struct NMDATETIMECHANGE {
  NMHDR nmhdr;
  DWORD dwFlags = GDT_VALID;
  SYSTEMTIME st;
};

class CDateTimeCtrl : public CControlWnd {
 public:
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
};
