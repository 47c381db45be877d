// The time picker: HH:mm:ss fields, keys and digits, change notifications, and a picker
// made from a dialog template.
#include "platform/gui/DateTimeCtrl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/gui/Dialog.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/platform/gui/GuiTestApp.h"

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
