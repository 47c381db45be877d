// The time picker: HH:mm:ss fields, keys and digits, change notifications, and a picker
// made from a dialog template.
#include "platform/gui/DateTimeCtrl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Dialog.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/platform/gui/GuiTestApp.h"

using plat::CDateTimeCtrl;
using plat::CDialog;
using plat::CRect;
using plat::CWnd;
using plat::DTN_DATETIMECHANGE;
using plat::DateDropCalendar;
using plat::DialogTemplate;
using plat::MCSC_TITLEBK;
using plat::NMDATETIMECHANGE;
using plat::SYSTEMTIME;

namespace {

// The picker: fields chosen with Left/Right, stepped round with Up/Down, typed with digits,
// every change told to the parent; times set by the program are not told.
TEST(DateTimeCtrl, EditsItsFieldsAndNotifiesChanges) {
  EnsureGuiTestApp();
  plat::WindowLayerFakeBackend fake;
  struct Parent : CWnd {
    std::vector<std::string> told;
    CDateTimeCtrl* picker = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_NOTIFY) {
        auto* nm = reinterpret_cast<NMDATETIMECHANGE*>(lParam);
        if (nm->nmhdr.code == DTN_DATETIMECHANGE && nm->nmhdr.idFrom == 7) {
          char text[16];
          std::snprintf(text, sizeof text, "%02u:%02u:%02u", unsigned{nm->st.wHour}, unsigned{nm->st.wMinute},
                        unsigned{nm->st.wSecond});
          told.push_back(text);
        }
        return 0;
      }
      return CWnd::WindowProc(message, wParam, lParam);
    }
  } parent;
  ASSERT_TRUE(parent.CreateEx(0, "P", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  CDateTimeCtrl picker;
  ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 90, 20), &parent, 7));
  SYSTEMTIME t;
  t.wHour = 23, t.wMinute = 59, t.wSecond = 58;
  ASSERT_TRUE(picker.SetTime(t));
  SYSTEMTIME bad = t;
  bad.wMinute = 60;
  EXPECT_FALSE(picker.SetTime(bad));
  EXPECT_EQ(picker.Text(), "23:59:58");
  EXPECT_TRUE(parent.told.empty());

  struct Step {
    UINT message;
    WPARAM key;
    const char* shown;
  };
  const Step steps[] = {
      {WM_KEYDOWN, VK_UP, "00:59:58"},    // hours wrap
      {WM_KEYDOWN, VK_RIGHT, "00:59:58"}, {WM_KEYDOWN, VK_UP, "00:00:58"},
      {WM_KEYDOWN, VK_DOWN, "00:59:58"},  {WM_KEYDOWN, VK_LEFT, "00:59:58"},
      {WM_CHAR, '1', "01:59:58"},         {WM_CHAR, '7', "17:59:58"},  // two digits fill the hours
      {WM_CHAR, '4', "17:04:58"},         {WM_CHAR, '9', "17:49:58"},
      {WM_CHAR, '7', "17:49:07"},         {WM_CHAR, '8', "17:49:08"},  // 78 seconds cannot be: 8
  };
  for (const Step& s : steps) {
    picker.SendMessage(s.message, s.key, 0);
    EXPECT_EQ(picker.Text(), s.shown) << s.key;
  }
  EXPECT_EQ(parent.told, (std::vector<std::string>{"00:59:58", "00:00:58", "00:59:58", "01:59:58", "17:59:58",
                                                   "17:04:58", "17:49:58", "17:49:07", "17:49:08"}));
  EXPECT_EQ(picker.Seconds(), 17 * 3600 + 49 * 60 + 8);
  picker.DestroyWindow();
  parent.DestroyWindow();
}

TEST(DateTimeCtrl, MadeFromADialogTemplate) {
  EnsureGuiTestApp();
  plat::WindowLayerFakeBackend fake;
  DialogTemplate t;
  t.style = WS_POPUP;
  t.cx = 100;
  t.cy = 40;
  t.items = {{"SysDateTimePick32", "", 9, WS_TABSTOP, 4, 4, 60, 12}};
  plat::RegisterDialogTemplate(29431, t);
  CDialog dialog(29431);
  ASSERT_TRUE(dialog.Create(29431));
  auto* picker = dynamic_cast<CDateTimeCtrl*>(dialog.GetDlgItem(9));
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->Text(), "00:00:00");
  dialog.DestroyWindow();
}

}  // namespace

// As a date picker: month, day and year, stepped round with the day kept in its month.
TEST(DateTimeCtrl, TheDateFormatShowsAndStepsTheDate) {
  EnsureGuiTestApp();
  plat::WindowLayerFakeBackend fake;
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, "P", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  CDateTimeCtrl picker;
  ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 140, 20), &parent, 7));
  picker.SetFormat("MMMM d, yyyy");
  ASSERT_TRUE(picker.ShowsDate());
  SYSTEMTIME t;
  t.wYear = 2030, t.wMonth = 1, t.wDay = 31;
  ASSERT_TRUE(picker.SetTime(t));
  EXPECT_EQ(picker.Text(), "January 31, 2030");
  SYSTEMTIME bad = t;
  bad.wMonth = 2;
  bad.wDay = 30;
  EXPECT_FALSE(picker.SetTime(bad));
  struct Step {
    WPARAM key;
    const char* shown;
  } steps[] = {
      {VK_UP, "February 28, 2030"},  // the day kept within February
      {VK_DOWN, "January 28, 2030"}, {VK_DOWN, "December 28, 2030"}, {VK_RIGHT, "December 28, 2030"},
      {VK_UP, "December 29, 2030"},  {VK_RIGHT, "December 29, 2030"}, {VK_UP, "December 29, 2031"},
  };
  for (const Step& s : steps) {
    picker.SendMessage(WM_KEYDOWN, s.key, 0);
    EXPECT_EQ(picker.Text(), s.shown);
  }
  SYSTEMTIME now;
  picker.GetTime(now);
  EXPECT_EQ(now.wYear, 2031);
  EXPECT_EQ(now.wMonth, 12);
  EXPECT_EQ(now.wDay, 29);
  picker.DestroyWindow();
  parent.DestroyWindow();
}

namespace {

struct DateParent : CWnd {
  std::vector<std::string> told;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NOTIFY) {
      auto* nm = reinterpret_cast<NMDATETIMECHANGE*>(lParam);
      if (nm->nmhdr.code == DTN_DATETIMECHANGE) {
        char text[16];
        std::snprintf(text, sizeof text, "%04u-%02u-%02u", unsigned{nm->st.wYear}, unsigned{nm->st.wMonth},
                      unsigned{nm->st.wDay});
        told.push_back(text);
      }
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

LPARAM At(const CRect& r) { return MAKELPARAM(r.left + r.Width() / 2, r.top + r.Height() / 2); }

}  // namespace

// The date picker drops a month calendar from its button (and from Alt+Down and F4): it opens
// on the picker's month under the picker, in the colours given, its arrows and keys move the
// month and the day, and a day clicked or taken with Return becomes the date (told once) and
// closes it; Escape, a second press on the button and the loss of focus close it unchanged.
// A date picker given no date shows today's (not the first day of 1970).
TEST(DateTimeCtrl, ADatePickerGivenNoDateShowsToday) {
  EnsureGuiTestApp();
  plat::WindowLayerFakeBackend fake;
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, "P", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  CDateTimeCtrl picker;
  ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 140, 20), &parent, 7));
  const auto today = [] {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
  };
  const std::tm before = today();
  picker.SetFormat("MMMM d, yyyy");
  SYSTEMTIME shown{};
  picker.GetTime(shown);
  const std::tm after = today();
  const auto same = [&](const std::tm& d) {
    return shown.wYear == d.tm_year + 1900 && shown.wMonth == d.tm_mon + 1 && shown.wDay == d.tm_mday;
  };
  EXPECT_TRUE(same(before) || same(after)) << picker.Text();
}

TEST(DateTimeCtrl, TheDatePickerDropsAMonthCalendarToChooseTheDay) {
  EnsureGuiTestApp();
  plat::WindowLayerFakeBackend fake;
  DateParent parent;
  ASSERT_TRUE(parent.CreateEx(0, "P", "", WS_POPUP | WS_VISIBLE, CRect(100, 50, 400, 200), nullptr, 0));
  CDateTimeCtrl picker;
  ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 20, 170, 40), &parent, 7));
  EXPECT_TRUE(picker.DropButtonRect().IsRectEmpty()) << "a time picker has no calendar";
  picker.SendMessage(WM_SYSKEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(picker.GetMonthCalCtrl(), nullptr);

  picker.SetFormat("MMMM d, yyyy");
  SYSTEMTIME t;
  t.wYear = 2030, t.wMonth = 7, t.wDay = 15;
  ASSERT_TRUE(picker.SetTime(t));
  const COLORREF titleBack = RGB(12, 34, 56);
  picker.SetMonthCalColor(MCSC_TITLEBK, titleBack);
  EXPECT_EQ(picker.GetMonthCalColor(MCSC_TITLEBK), titleBack);
  const CRect button = picker.DropButtonRect();
  ASSERT_FALSE(button.IsRectEmpty());
  EXPECT_EQ(button.right, 160);

  picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(button));
  DateDropCalendar* calendar = picker.GetMonthCalCtrl();
  ASSERT_NE(calendar, nullptr);
  EXPECT_EQ(calendar->ShownYear(), 2030);
  EXPECT_EQ(calendar->ShownMonth(), 7);
  EXPECT_EQ(calendar->MarkedDay(), 15);
  EXPECT_EQ(calendar->Color(MCSC_TITLEBK), titleBack);
  fake.Paint(*calendar);
  fake.Paint(picker);
  CRect under, field;
  calendar->GetWindowRect(&under);
  picker.GetWindowRect(&field);
  EXPECT_EQ(under.left, field.left);
  EXPECT_EQ(under.top, field.bottom);
  // July 2030 begins on a Monday: the 1st in the second column, the 15th under it two rows down.
  const CRect first = calendar->DayRect(1);
  EXPECT_EQ(first.left, calendar->DayRect(7).left + first.Width()) << "the 7th a Sunday, first column";
  EXPECT_EQ(calendar->DayRect(7).top, first.top + first.Height());
  EXPECT_EQ(calendar->DayRect(15).left, first.left);
  EXPECT_EQ(calendar->DayRect(15).top, first.top + 2 * first.Height());
  EXPECT_TRUE(calendar->DayRect(32).IsRectEmpty());

  calendar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(calendar->NextRect()));
  EXPECT_EQ(calendar->ShownMonth(), 8);
  EXPECT_TRUE(parent.told.empty()) << "moving the month changes no date";
  calendar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(calendar->DayRect(3)));
  EXPECT_EQ(picker.GetMonthCalCtrl(), nullptr);
  EXPECT_EQ(picker.Text(), "August 3, 2030");
  EXPECT_EQ(parent.told, (std::vector<std::string>{"2030-08-03"}));

  // From the keys: Alt+Down opens, Left crosses into July, Page Down goes a month on, Return takes it.
  picker.SendMessage(WM_SYSKEYDOWN, VK_DOWN, 0);
  ASSERT_NE(picker.GetMonthCalCtrl(), nullptr);
  for (WPARAM key : {VK_LEFT, VK_LEFT, VK_LEFT, VK_UP, VK_NEXT}) picker.SendMessage(WM_KEYDOWN, key, 0);
  EXPECT_EQ(picker.GetMonthCalCtrl()->ShownMonth(), 8);
  EXPECT_EQ(picker.GetMonthCalCtrl()->MarkedDay(), 24);
  EXPECT_EQ(picker.Text(), "August 3, 2030") << "the keys move the calendar, not the date";
  picker.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(picker.GetMonthCalCtrl(), nullptr);
  EXPECT_EQ(picker.Text(), "August 24, 2030");

  // Closed without a change: Escape, the button again, F4 twice, the focus leaving.
  const auto closesUnchanged = [&](const std::function<void()>& open, const std::function<void()>& close,
                                   const char* how) {
    open();
    ASSERT_NE(picker.GetMonthCalCtrl(), nullptr) << how;
    close();
    EXPECT_EQ(picker.GetMonthCalCtrl(), nullptr) << how;
    EXPECT_EQ(picker.Text(), "August 24, 2030") << how;
  };
  const auto f4 = [&] { picker.SendMessage(WM_KEYDOWN, VK_F4, 0); };
  const auto press = [&] { picker.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(button)); };
  closesUnchanged(f4, [&] { picker.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0); }, "Escape");
  closesUnchanged(press, press, "the button");
  closesUnchanged(f4, f4, "F4");
  closesUnchanged(f4, [&] { picker.SendMessage(WM_KILLFOCUS, 0, 0); }, "the focus");
  EXPECT_EQ(parent.told.size(), 2u);

  // A disabled picker drops nothing.
  picker.EnableWindow(FALSE);
  f4();
  EXPECT_EQ(picker.GetMonthCalCtrl(), nullptr);
  picker.DestroyWindow();
  parent.DestroyWindow();
}
