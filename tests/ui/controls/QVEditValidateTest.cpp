// The validating edits through the in-memory window backend: one table of character sets,
// positional rules, texts, selections and keys; the keypad rewrite; the inset arithmetic.
#include "ui/controls/QVEditValidate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/platform/gui/GuiTestApp.h"

using plat::CRect;
using plat::CWnd;
using plat::MSG;

using nbui::controls::QVEditValidate;
using nbui::controls::QVEditValidateCharArray;
using nbui::controls::QVEditValidateCharArrayAllowed;
using nbui::controls::QVEditValidateCharArrayNotAllowed;
using nbui::controls::Utf8ToCodePoints;

namespace {

// Records the edit's notifications.
class NotifyHost : public CWnd {
 public:
  // Holds message and wParam pairs in order of arrival. The list outlives the edits, so a test
  // that creates several of them has to clear it in between.
  std::vector<std::pair<UINT, WPARAM>> notes;

 protected:
  // Notes the two edit messages and still hands them, like the rest, to the base class, so
  // recording changes nothing in how the host window behaves.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == QVEditValidate::kMsgCharAccepted || message == QVEditValidate::kMsgFocusLost)
      notes.emplace_back(message, wParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

struct EditValidateTest : ::testing::Test {
  void SetUp() override {
    EnsureGuiTestApp();
    ASSERT_TRUE(host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 100), nullptr, 0));
  }
  void TearDown() override { host.DestroyWindow(); }
  // Declared before the host, so it is constructed first and destroyed last: the window backend is
  // there for the host's whole life.
  plat::WindowLayerFakeBackend fake;
  NotifyHost host;
};

TEST_F(EditValidateTest, TypedCharactersByTheRules) {
  struct Case {
    const char* name;
    const char* set;
    int allow;
    const char* singleUse;
    const char* leading;
    const char* text;
    // Equal ends mean a bare caret; otherwise the selection is what the key replaces. The rules
    // judge the text that would remain: '3' typed into "-5" with 0..1 selected gives "35", while
    // the same key with the caret at 0 is refused because the '-' would stay behind it.
    int selStart, selEnd;
    char32_t key;
    const char* after;
    // The wParam carries the upper-case form even where the text keeps what was typed: 'a' against
    // the set "ABC" leaves "a" in the edit and reports 'A'.
    WPARAM notified;  // 0: none
  } cases[] = {
      {"upper-case set takes a typed lower case as typed", "ABC", 1, "", "", "", 0, 0, 'a', "a", 'A'},
      {"a digit with no other case is dropped", "ABC", 1, "", "", "", 0, 0, '5', "", 0},
      {"control characters always pass", "ABC", 1, "", "", "AB", 2, 2, 8, "A", 0},
      {"second '.' rejected", "0123456789.", 1, ".", "", "1.5", 3, 3, '.', "1.5", 0},
      {"'.' over a selection holding the only '.'", "0123456789.", 1, ".", "", "1.5", 0, 3, '.', ".", '.'},
      {"'-' at the front", "0123456789-", 1, "-", "-", "5", 0, 0, '-', "-5", '-'},
      {"'-' after the front", "0123456789-", 1, "-", "-", "5", 1, 1, '-', "5", 0},
      {"nothing before a leading '-'", "0123456789-", 1, "-", "-", "-5", 0, 0, '3', "-5", 0},
      {"a digit after the '-'", "0123456789-", 1, "-", "-", "-5", 1, 1, '3', "-35", '3'},
      {"a selection over the leading '-'", "0123456789-", 1, "-", "-", "-5", 0, 1, '3', "35", '3'},
      {"an empty rejected set takes everything", "", 0, "", "", "", 0, 0, '#', "#", '#'},
      {"an empty allowed set takes nothing", "", 1, "", "", "", 0, 0, 'x', "", 0},
      {"a rejected set", "#$%", 0, "", "", "", 0, 0, '$', "", 0},
      {"a rejected lower case passes as its upper case", "xyz", 0, "", "", "", 0, 0, 'y', "y", 'Y'},
  };
  for (const auto& c : cases) {
    QVEditValidateCharArray edit(c.set, c.allow, c.singleUse, c.leading);
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &host, 5));
    // Without a window to notify, the accepted key would leave no note, so this has to be set
    // before the WM_CHAR.
    edit.notifyWindow = host.GetSafeHwnd();
    edit.SetWindowText(c.text);
    edit.SetSel(c.selStart, c.selEnd);
    edit.SendMessage(WM_CHAR, c.key, 1);
    // Pumping before the notes are read lets queued notifications reach the host.
    fake.Pump();
    EXPECT_EQ(edit.GetWindowTextString(), c.after) << c.name;
    // Comparing the whole list also catches a second, unwanted notification. A refused key and the
    // backspace case must leave it empty.
    if (c.notified)
      EXPECT_EQ(host.notes, (std::vector<std::pair<UINT, WPARAM>>{{QVEditValidate::kMsgCharAccepted, c.notified}}))
          << c.name;
    else
      EXPECT_TRUE(host.notes.empty()) << c.name;
    host.notes.clear();
    edit.DestroyWindow();
  }
}

TEST_F(EditValidateTest, SetsGrowAndFocusLossIsReported) {
  QVEditValidateCharArrayAllowed edit("");
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &host, 5));
  edit.SendMessage(WM_CHAR, 'q', 1);
  EXPECT_EQ(edit.GetWindowTextString(), "");
  // Characters are compared as whole code points, not bytes: the second q is dropped, and the two
  // bytes of the accented letter stay together as one entry.
  edit.AddToCharacterSet("q\xC3\xA9q");  // q, e acute: each once
  EXPECT_EQ(edit.characterSet, "q\xC3\xA9");
  // The key arrives as a code point, 0xE9, while the window text comes back as UTF-8, C3 A9.
  edit.SendMessage(WM_CHAR, 0xE9, 1);
  EXPECT_EQ(edit.GetWindowTextString(), "\xC3\xA9");
  // Set only after the accepted key above, so that key is not reported and the list checked below
  // holds the focus message alone.
  edit.notifyWindow = host.GetSafeHwnd();
  edit.SendMessage(WM_KILLFOCUS);
  fake.Pump();
  EXPECT_EQ(host.notes, (std::vector<std::pair<UINT, WPARAM>>{{QVEditValidate::kMsgFocusLost, 0}}));
  edit.DestroyWindow();
}

TEST_F(EditValidateTest, KeypadDigitsBecomeMainDigits) {
  QVEditValidateCharArrayNotAllowed edit("");
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &host, 5));
  MSG msg{};
  msg.hwnd = edit.GetSafeHwnd();
  msg.message = WM_KEYDOWN;
  msg.wParam = VK_NUMPAD0 + 7;
  // The rewrite happens inside the caller's MSG, so the test reads the result from msg itself.
  // With the flag off the message comes back unchanged and can be reused for the second call.
  edit.PreTranslateMessage(&msg);
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_NUMPAD0 + 7)) << "flag off";
  edit.keypadDigits = true;
  edit.PreTranslateMessage(&msg);
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('7'));
  msg.message = WM_KEYUP;
  msg.wParam = VK_NUMPAD0 + 3;
  edit.PreTranslateMessage(&msg);
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_NUMPAD0 + 3)) << "key-up untouched";
  edit.DestroyWindow();
}

// Half of the spare height, rounded down: (24 - 15) / 2 gives 4. A line taller than its box would
// give a negative inset, so the result stops at 0.
TEST(EditValidateInset, CentresTheLine) {
  EXPECT_EQ(QVEditValidate::InsetFor(24, 15), 4);
  EXPECT_EQ(QVEditValidate::InsetFor(10, 15), 0);
  EXPECT_EQ(QVEditValidate::InsetFor(15, 15), 0);
}

TEST(Utf8CodePoints, BadBytesBecomeReplacement) {
  // The literal is split after \xFF because 'b' is a hex digit and would otherwise join the
  // escape. The stray FF gives one replacement character; the cut-off sequence E2 82 gives two,
  // one for each byte.
  EXPECT_EQ(Utf8ToCodePoints("a\xC3\xA9\xFF" "b\xE2\x82"),
            (std::vector<char32_t>{U'a', 0xE9, 0xFFFD, U'b', 0xFFFD, 0xFFFD}));
}

}  // namespace
