// The combo control through the in-memory window backend: steps, snapping and limits, the
// auto-repeat timeline on the backend's clock, edit filters and commits, the list, bar
// items and what the owner is told. Also the exact decimal it steps with.
#include "ui/controls/QVComboCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"

using plat::CFont;
using plat::CRect;
using plat::CWnd;
using plat::MSG;
using plat::POINT;
using plat::RECT;

using nbrt::SetScreenDpiProvider;
using nbui::controls::ComboPopupList;
using nbui::controls::DrawSmallArrow;
using nbui::controls::FixedPrice;
using nbui::controls::PackHighLow;
using nbui::controls::QVComboCtrl;

namespace {

TEST(FixedPrice, ParseFormatAndArithmetic) {
  struct Row {
    const char* text;
    bool whole;
    const char* formatted;
    bool inRange;
  } rows[] = {
      {"", false, "0.00", true},        {"0.00", false, "0.00", true},     {"1.5", false, "1.50", true},
      {"1.125", false, "1.125", true},  {"-2.25", false, "-2.25", true},   {"7", false, "7.00", true},
      {"12.75", true, "12", true},      {"0.1234567", false, "0.123456", true},
      {"4294967295", true, "4294967295", true},
      {"4294967296.5", true, "4294967295", false},  // beyond 32 bits: saturated and flagged
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    FixedPrice p;
    // A false result does not mean an unusable value. 4294967296.5 is flagged, yet p then holds
    // 4294967295 and still formats. Digits past the sixth decimal are cut, not rounded, and do not
    // count as a failure.
    EXPECT_EQ(p.Parse(row.text), row.inRange);
    EXPECT_EQ(p.Format(row.whole), row.formatted);
  }
  const FixedPrice a = FixedPrice::FromDouble(1.25), b = FixedPrice::FromDouble(2.5);
  EXPECT_EQ(FixedPrice::Subtract(a, b).Format(false), "-1.25");
  // Goes through a negative value and back: 1.25 - 2.50 = -1.25, then -1.25 + 2.50 = 1.25. The
  // result must be exactly equal to a, with no rounding left over.
  EXPECT_EQ(FixedPrice::Add(FixedPrice::Subtract(a, b), b), a);
  EXPECT_TRUE(FixedPrice::Less(FixedPrice::Subtract(a, b), a));
  EXPECT_FALSE(FixedPrice::Less(a, a));
  // Guards the sign handling: -3 is less than -2 although its magnitude is larger.
  EXPECT_TRUE(FixedPrice::Less(FixedPrice::FromDouble(-3), FixedPrice::FromDouble(-2)));
}

TEST(PackHighLow, PacksTwoWords) {
  // Each argument is cut to its low 16 bits: 0x12345 leaves 0x2345 for the high half and 0x6789A
  // leaves 0x789A for the low half.
  EXPECT_EQ(PackHighLow(0x12345, 0x6789A), static_cast<int32_t>(0x2345789A));
  // A negative high word must not spill into the low one, and the packed result is itself a
  // negative int32_t.
  EXPECT_EQ(PackHighLow(-1, 0), static_cast<int32_t>(0xFFFF0000u));
}

// An owner that keeps what the control posts to it.
class Owner : public CWnd {
 public:
  // Message, wParam and lParam in order of arrival. Entries pile up until a test clears them.
  std::vector<std::tuple<UINT, WPARAM, LPARAM>> posted;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND || message == QVComboCtrl::kMsgChanged || message == QVComboCtrl::kMsgEntered ||
        message == QVComboCtrl::kMsgEnterDone || message == QVComboCtrl::kMsgTyped ||
        message == QVComboCtrl::kMsgTypedEmpty || message == QVComboCtrl::kSymbolTrigger) {
      posted.emplace_back(message, wParam, lParam);
      // Returning here keeps the recorded messages, WM_COMMAND included, away from the handling in
      // CWnd, so the test sees them just as the control sent them.
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

struct QVComboCtrlTest : ::testing::Test {
  void SetUp() override {
    EnsureGuiTestApp();
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    ASSERT_TRUE(owner.CreateEx(0, "O", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 200), nullptr, 0));
    owner.SetActiveWindow();
  }
  void TearDown() override {
    if (owner.GetSafeHwnd()) owner.DestroyWindow();
    SetScreenDpiProvider(nullptr);
  }
  // A spin field 100 by 24 whose arrows sit at x 84..100.
  void MakeSpin(QVComboCtrl& c, double lo, double hi, double tick, double step, double fast, double value) {
    // A failed ASSERT in a helper leaves the helper and not the test, so the test would go on with
    // a control that was not fully set up.
    ASSERT_TRUE(c.Create(QVComboCtrl::kSpin | QVComboCtrl::kCaption, CRect(10, 10, 110, 34), &owner, 77));
    ASSERT_TRUE(c.SetRange(lo, hi, tick, step, fast));
    // The value is set after the range so that it is taken under the limits and tick this test
    // asks for.
    c.SetValue(value);
  }
  static void Press(CWnd& w, POINT p) { w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y)); }
  static void Release(CWnd& w, POINT p) { w.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y)); }
  std::vector<std::tuple<UINT, WPARAM, LPARAM>> Posted(UINT message) {
    // The control posts its messages, so they reach the owner when the queue is pumped. Reading
    // owner.posted without this could miss the latest ones.
    fake.Pump();
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> out;
    // The result covers everything recorded since the last clear, not since the last call. A
    // second call for the same message returns the earlier ones again.
    for (const auto& m : owner.posted)
      if (std::get<0>(m) == message) out.push_back(m);
    return out;
  }
  // Client coordinates in the 100 by 24 spin field. Both points lie within the arrow columns 84 to
  // 100, one near the top edge and one near the bottom.
  static constexpr POINT kUp{90, 2};
  static constexpr POINT kDown{90, 22};
  plat::WindowLayerFakeBackend fake;
  Owner owner;
};

TEST_F(QVComboCtrlTest, StepsSnapAndStopAtTheLimits) {
  struct Row {
    double lo, hi, tick, step, start;
    bool up;
    const char* shown;
    bool changed;
  } rows[] = {
      {1, 10, 1, 1, 9.5, true, "10", true},        // snapped to 9, stepped to 10
      {1, 10, 1, 1, 10, true, "10", false},        // at the limit: nothing
      {0, 100, 1, 5, 13, true, "15", true},        // snapped to 10 first
      {0, 100, 1, 5, 13, false, "5", true},
      {0, 1, 0.01, 0.3, 0.9, true, "1.00", true},  // beyond the limit becomes the limit
      {0, 1, 0.01, 0.3, 0.1, false, "0.00", true},
      {0, 1, 0.01, 0.3, 0.1, true, "0.40", true},  // a fractional tick never snaps
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.start);
    QVComboCtrl c(nullptr);
    // The fast step is five times the normal one and plays no part here, as each arrow is released
    // right after its press.
    MakeSpin(c, row.lo, row.hi, row.tick, row.step, 5 * row.step, row.start);
    // Drops what the row before left behind, since the count below must cover this row's press
    // alone.
    owner.posted.clear();
    Press(c, row.up ? kUp : kDown);
    Release(c, row.up ? kUp : kDown);
    // Snapping comes before the step in both directions: with a step of 5, 13 first becomes 10 and
    // then 15 or 5. At the limits 0.9 + 0.3 = 1.2 becomes 1.00 and 0.1 - 0.3 becomes 0.00.
    EXPECT_EQ(c.value.Format(c.wholeNumbers != 0), row.shown);
    EXPECT_EQ(Posted(QVComboCtrl::kMsgChanged).size(), row.changed ? 1u : 0u);
    c.DestroyWindow();
  }
}

TEST_F(QVComboCtrlTest, HoldingAnArrowRepeatsAfterHalfASecondThenFast) {
  QVComboCtrl c(nullptr);
  MakeSpin(c, 0, 1, 0.01, 0.3, 1.5, 0);
  Press(c, kUp);
  // The first entry is taken before the clock moves, which shows that the press itself makes the
  // first step.
  std::vector<std::string> seen{c.value.Format(false)};
  for (int t = 100; t <= 800; t += 100) {
    fake.Advance(100);
    seen.push_back(c.value.Format(false));
  }
  // The nine entries stand for 0 to 800 ms. The value rests at 0.30 up to 400 ms, and steps follow
  // at 500 and 600 ms. At 700 ms 0.90 + 0.30 would be 1.20 and stops at 1.00, where it stays.
  EXPECT_EQ(seen, (std::vector<std::string>{"0.30", "0.30", "0.30", "0.30", "0.30", "0.60", "0.90", "1.00", "1.00"}));
  Release(c, kUp);
  c.DestroyWindow();

  QVComboCtrl fast(nullptr);
  // The range reaches to 100 this time so that the limit cannot hide the change from slow to fast
  // steps.
  MakeSpin(fast, 0, 100, 0.01, 0.3, 1.5, 0);
  Press(fast, kUp);
  fake.Advance(1900);  // 0.30 at the press, 15 slow steps from 500 ms
  // Slow steps fall at 500, 600 and so on to 1900 ms, which is 15 of them. With the one from the
  // press that makes 16 * 0.30 = 4.80.
  EXPECT_EQ(fast.value.Format(false), "4.80");
  fake.Advance(100);  // 2000 ms: the fast step
  // The step at 2000 ms adds 1.50 in place of 0.30: 4.80 + 1.50 = 6.30.
  EXPECT_EQ(fast.value.Format(false), "6.30");
  // Off the arrow the repeat stops; back on it, it resumes at once.
  fast.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 12));
  fake.Advance(300);
  EXPECT_EQ(fast.value.Format(false), "6.30");
  fast.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(kUp.x, kUp.y));
  fake.Advance(100);
  // The repeat comes back with the slow step, 6.30 + 0.30 = 6.60. Carrying on with the fast step
  // would have given 7.80.
  EXPECT_EQ(fast.value.Format(false), "6.60");
  // Another window becoming active ends the press.
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, "X", "", WS_POPUP | WS_VISIBLE, CRect(300, 300, 320, 320), nullptr, 0));
  other.SetActiveWindow();
  // Long enough for further steps if the arrow were still held, so an unchanged 6.60 shows that
  // the repeat has ended.
  fake.Advance(200);
  EXPECT_EQ(fast.pressedArrow, 0);
  EXPECT_EQ(fast.value.Format(false), "6.60");
  other.DestroyWindow();
  fast.DestroyWindow();
}

TEST_F(QVComboCtrlTest, TypedPricesAreFilteredAndKeptWithinTheRange) {
  QVComboCtrl c(nullptr);
  MakeSpin(c, 0, 1000, 0.01, 0.01, 0.05, 10);
  c.SetEditFilter(1);
  Press(c, POINT{20, 12});  // the value part opens the edit
  Release(c, POINT{20, 12});
  ASSERT_TRUE(c.Edit()->IsWindowVisible());
  // The edit is emptied first so that its text afterwards consists of the typed characters alone.
  c.Edit()->SetWindowText("");
  for (char ch : std::string("1.2.3")) c.Edit()->SendMessage(WM_CHAR, static_cast<WPARAM>(ch), 0);
  // The characters arrive one by one and the filter refuses the second point while the 3 after it
  // still goes in, which turns 1.2.3 into 1.23.
  EXPECT_EQ(c.Edit()->GetWindowTextString(), "1.23");
  c.SendMessage(0x1FC7, 0, 0);  // the edit lost the focus
  EXPECT_EQ(c.value.Format(false), "1.23");
  EXPECT_FALSE(c.Edit()->IsWindowVisible());

  struct Row {
    const char* typed;
    const char* value;
  } rows[] = {{"-5", "0.00"}, {"2000", "1000.00"}, {"4294967296.5", "1000.00"}, {"99999999999", "1000.00"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    // Three of the rows end at 1000.00. Starting each from 10 makes sure that a row cannot pass on
    // the value left by the one before.
    c.SetValue(10);
    // Sets the whole text at once instead of sending characters, so these rows test the limits
    // applied when the edit is committed. 4294967296.5 is beyond what FixedPrice holds and still
    // has to end at the upper limit.
    c.Edit()->SetWindowText(row.typed);
    c.SendMessage(0x1FC7, 0, 0);
    EXPECT_EQ(c.value.Format(false), row.value);
  }
  c.DestroyWindow();
}

TEST_F(QVComboCtrlTest, EnterInTheEditHandsTheTextOverWithoutOwningMemoryInTheMessage) {
  QVComboCtrl c(nullptr);
  ASSERT_TRUE(c.Create(QVComboCtrl::kCaption | QVComboCtrl::kFreeText, CRect(0, 0, 120, 24), &owner, 5));
  c.SetEditFilter(0x20);
  Press(c, POINT{40, 12});
  c.Edit()->SetWindowText("Desk A");
  // The key is addressed to the control and not to its edit, and PreTranslateMessage is called
  // directly as no message loop runs here. TRUE means that the key was used up.
  MSG enter{c.GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0};
  EXPECT_TRUE(c.PreTranslateMessage(&enter));
  EXPECT_FALSE(c.Edit()->IsWindowVisible());
  const auto entered = Posted(QVComboCtrl::kMsgEntered);
  // An ASSERT and not an EXPECT, because the lines below index the first entry.
  ASSERT_EQ(entered.size(), 1u);
  EXPECT_EQ(std::get<1>(entered[0]), 5u);
  // The lParam is a token and not a pointer. The text is kept behind the token until it is taken,
  // so a message that is lost on the way does not carry memory with it.
  EXPECT_EQ(QVComboCtrl::TakeEnteredText(std::get<2>(entered[0])), "Desk A");
  EXPECT_EQ(QVComboCtrl::TakeEnteredText(std::get<2>(entered[0])), "");  // taken once
  EXPECT_EQ(Posted(QVComboCtrl::kMsgEnterDone).size(), 1u);

  // With the owner gone nothing is kept for it.
  QVComboCtrl orphan(nullptr);
  CWnd gone;
  ASSERT_TRUE(gone.CreateEx(0, "G", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 50), nullptr, 0));
  ASSERT_TRUE(orphan.Create(QVComboCtrl::kFreeText, CRect(0, 0, 120, 24), &owner, 6));
  // The control stays a child of the living owner, so it can still be pressed and edited. Only the
  // handle it reports to is swapped for a window that is destroyed next.
  orphan.owner = gone.GetSafeHwnd();
  gone.DestroyWindow();
  Press(orphan, POINT{40, 12});
  orphan.Edit()->SetWindowText("lost");
  MSG enter2{orphan.GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0};
  orphan.PreTranslateMessage(&enter2);
  // A text can be reached only through its token, so the test tries a run of them. Trying a token
  // also takes whatever is kept under it.
  for (LPARAM token = 1; token < 64; ++token) EXPECT_NE(QVComboCtrl::TakeEnteredText(token), "lost");
  orphan.DestroyWindow();
  c.DestroyWindow();
}

TEST_F(QVComboCtrlTest, SortedListRefusesDuplicatesAndSpinFieldsHaveNoList) {
  QVComboCtrl c(nullptr);
  ASSERT_TRUE(c.Create(QVComboCtrl::kDropPart, CRect(0, 0, 120, 24), &owner, 8));
  for (const char* s : {"MSFT", "AAPL", "IBM", "AAP"}) EXPECT_TRUE(c.AddListItem(s, true));
  EXPECT_FALSE(c.AddListItem("IBM", true));
  EXPECT_FALSE(c.AddListItem("MSFT", true));  // equal to the last item: no greater one, still refused
  std::vector<std::string> texts;
  for (const auto& item : c.list.items) texts.push_back(item.text);
  // A text sorts before a longer one that starts with it, hence AAP before AAPL.
  EXPECT_EQ(texts, (std::vector<std::string>{"AAP", "AAPL", "IBM", "MSFT"}));
  // Ids follow the order of adding and not the sorted position: AAP was added fourth and has id
  // kFirstListId + 3, although it is first in the list.
  EXPECT_EQ(c.list.items.front().commandId, QVComboCtrl::kFirstListId + 3);
  EXPECT_TRUE(c.SelectText("IBM"));
  EXPECT_FALSE(c.SelectText("GOOG"));
  // The choice names a command id. kFirstListId belongs to MSFT, the first one added, which now
  // stands last.
  c.SendMessage(QVComboCtrl::kMsgListChoice, QVComboCtrl::kFirstListId, 0);  // MSFT
  EXPECT_EQ(c.GetWindowTextString(), "MSFT");
  // The count also covers the SelectText calls above, so selecting from code tells the owner
  // nothing and a choice from the list tells it once.
  EXPECT_EQ(Posted(QVComboCtrl::kMsgChanged).size(), 1u);
  QVComboCtrl spin(nullptr);
  MakeSpin(spin, 0, 1, 0.01, 0.1, 0.5, 0);
  EXPECT_FALSE(spin.AddListItem("x", false));
  spin.DestroyWindow();
  c.DestroyWindow();
}

TEST_F(QVComboCtrlTest, BarItemsExclusiveGroupsTogglesAndColours) {
  QVComboCtrl bar(nullptr);
  ASSERT_TRUE(bar.Create(QVComboCtrl::kBar, CRect(0, 0, 200, 24), &owner, 9));
  EXPECT_EQ(bar.AddItem("Buy", 101, -1, true, true), -1);  // toggle and exclusive
  EXPECT_EQ(bar.AddItem("Buy", 101, -1, true, false), 0);
  EXPECT_EQ(bar.AddItem("Sell", 102, -1, true, false), 1);
  // The result is the position taken, so two calls may return the same number. The order is now
  // Buy, Short, Sell, and Sell has moved from 1 to 2.
  EXPECT_EQ(bar.AddItem("Short", 103, 1, true, false), 1);  // inserted before Sell
  EXPECT_EQ(bar.AddItem("X", 104, 9, false, false), -1);
  // Three items share a width of 200, and 200 / 3 rounds down to 66. The third item starts at
  // about 132, so the press at x 140 below lands on Sell.
  EXPECT_EQ(bar.itemWidth, 66);
  EXPECT_EQ(bar.Items()[0].hotBase, bar.Items()[0].normalBase);  // a default until coloured
  bar.SetItemChecked(0, true);
  owner.posted.clear();
  Press(bar, POINT{140, 10});  // Sell
  Release(bar, POINT{140, 10});
  const auto changed = Posted(QVComboCtrl::kMsgChanged);
  ASSERT_EQ(changed.size(), 2u);
  // An exclusive press reports both changes by command id, first the item that became checked and
  // then the one it unchecked.
  EXPECT_EQ(std::get<2>(changed[0]), 102);
  EXPECT_EQ(std::get<2>(changed[1]), 101);
  EXPECT_FALSE(bar.GetItemChecked(0));
  EXPECT_TRUE(bar.GetItemChecked(2));

  ASSERT_TRUE(bar.SetItemColors(0, 0x111111, 0x222222, 0x808080, 0x333333));
  EXPECT_EQ(bar.Items()[0].hotBase, 0x666666u);
  EXPECT_FALSE(bar.SetItemColors(5, 0, 0, 0, 0));
  bar.SetBackColor(0x000000);
  // Short was not given colours of its own, so its default is worked out anew from the new
  // background. SetItemColors has fixed those of Buy.
  EXPECT_EQ(bar.Items()[1].normalBase, 0x626262u);
  EXPECT_EQ(bar.Items()[0].normalBase, 0x808080u);  // explicit colours stay

  QVComboCtrl field(nullptr);
  ASSERT_TRUE(field.Create(QVComboCtrl::kCaption, CRect(0, 30, 100, 54), &owner, 10));
  EXPECT_EQ(field.AddItem("A", 1, -1, false, false), -1);  // not a bar
  EXPECT_EQ(field.pushFill, field.fieldFill);
  field.DestroyWindow();
  bar.DestroyWindow();
}

TEST_F(QVComboCtrlTest, AClickIsACommandOnlyWhenReleasedInside) {
  QVComboCtrl c(nullptr);
  MakeSpin(c, 0, 10, 1, 1, 5, 0);
  int clicks = 0;
  c.onClick = [&] { ++clicks; };
  Press(c, kUp);
  // The point lies outside the 100 by 24 control. The release still ends the press, but neither
  // the command nor onClick follows.
  Release(c, POINT{300, 100});
  EXPECT_TRUE(Posted(WM_COMMAND).empty());
  Press(c, kUp);
  Release(c, kUp);
  EXPECT_EQ(Posted(WM_COMMAND).size(), 1u);
  EXPECT_EQ(clicks, 1);
  c.SetValueLabel(0, "MKT");
  // The label replaces the number for exactly this value: 0 shows as MKT while 3 is shown as a
  // number again.
  c.SetValue(0);
  EXPECT_EQ(c.ValueText(), "MKT");
  c.SetValue(3);
  EXPECT_EQ(c.ValueText(), "3");
  EXPECT_FALSE(c.SetRange(5, 1, 1, 1, 5));
  // Refused because the step of 0.1 is smaller than the tick of 0.5. The call before fails because
  // its lower limit lies above the upper one.
  EXPECT_FALSE(c.SetRange(0, 1, 0.5, 0.1, 0.5));
  c.DestroyWindow();
}

}  // namespace

namespace {

struct PopupListTest : QVComboCtrlTest {
  // A drop-down at (10, 10) 120 by 24 with four items, opened by a real press on its drop part.
  void OpenWithMouse() {
    ASSERT_TRUE(combo.Create(QVComboCtrl::kDropPart, CRect(10, 10, 130, 34), &owner, 21));
    for (const char* s : {"Bye", "Limit", "&Buy", "&bid"}) ASSERT_TRUE(combo.AddListItem(s, false));
    // Mouse positions are screen coordinates. The owner sits at (0, 0), so the combo covers x 10
    // to 130 and x 125 is in the drop part at its right end.
    fake.MoveMouse(POINT{125, 20});
    // The button is left down on purpose. A test that wants another press has to release it first,
    // and that first release belongs to the opening click.
    fake.PressButton();
    ASSERT_EQ(combo.list.state, 2);
    // Can be read only now, as the list has its place on the screen once it is open. OnItem
    // depends on this rectangle.
    combo.list.GetWindowRect(&listRect);
  }
  POINT OnItem(int i) const { return POINT{listRect.left + 30, listRect.top + combo.list.items[i].top + 5}; }
  void TearDown() override {
    // The combo goes before the base class destroys the owner window that is its parent.
    combo.DestroyWindow();
    QVComboCtrlTest::TearDown();
  }
  QVComboCtrl combo{nullptr};
  RECT listRect{};
};

TEST_F(PopupListTest, HeightWidthAndTheRefusals) {
  ComboPopupList list;
  for (const char* s : {"One", "Two", "Three"}) list.AddItem(s, 1);
  EXPECT_EQ(list.MeasureOpen().cy, 56);
  EXPECT_FALSE(list.InsertItem(0, "Two", 5));
  // Position 3 equals the number of items and is refused: inserting needs an existing item to go
  // before, and AddItem is the way to append.
  EXPECT_FALSE(list.InsertItem(3, "Four", 5));
  EXPECT_TRUE(list.InsertItem(0, "Zero", 5));
  list.AddItem(std::string(255, 'x'), 9);
  std::string text;
  // A text of 255 characters cannot be read back by its id, while the item with id 5 still can.
  EXPECT_FALSE(list.GetItemText(9, text));
  EXPECT_TRUE(list.GetItemText(5, text));
  EXPECT_EQ(text, "Zero");
  OpenWithMouse();
  EXPECT_FALSE(combo.list.AddItem("late", 1));  // not while open
  EXPECT_GE(listRect.right - listRect.left, combo.editRect.right - combo.editRect.left + 3);
}

TEST_F(PopupListTest, TheOpeningReleaseIsSwallowedALaterClickChooses) {
  OpenWithMouse();
  fake.MoveMouse(OnItem(1));
  fake.ReleaseButton();  // the release of the opening click
  EXPECT_EQ(combo.list.state, 2);
  fake.PressButton();
  fake.ReleaseButton();
  EXPECT_EQ(combo.list.state, 0);
  // The list is closed already, but what it told the combo may still be queued, so the text and
  // listOpen are read after pumping.
  fake.Pump();
  EXPECT_EQ(combo.GetWindowTextString(), "Limit");
  EXPECT_FALSE(combo.listOpen);
  EXPECT_EQ(Posted(QVComboCtrl::kMsgEnterDone).size(), 1u);  // the list closed
}

TEST_F(PopupListTest, KeysWrapAndEnterChoosesTheHotItem) {
  OpenWithMouse();
  const auto key = [&](UINT vk) {
    MSG m{combo.GetSafeHwnd(), WM_KEYDOWN, vk, 0};
    EXPECT_TRUE(combo.PreTranslateMessage(&m));
  };
  key(VK_UP);
  // Up wraps from the top to the last of the four items, index 3, and the Down after it wraps back
  // to 0. One more Down gives index 1, which is Limit as the items were added unsorted.
  EXPECT_EQ(combo.list.hotItem, 3);
  key(VK_DOWN);
  EXPECT_EQ(combo.list.hotItem, 0);
  key(VK_DOWN);
  key(VK_RETURN);
  fake.Pump();
  EXPECT_EQ(combo.GetWindowTextString(), "Limit");
}

TEST_F(PopupListTest, MnemonicsAndAClickOnTheEdgeClose) {
  OpenWithMouse();
  combo.list.SendMessage(WM_CHAR, 'B', 0);
  fake.Pump();
  // The letter is matched against the character after the ampersand and not the first letter, so
  // Bye is passed over. Both &Buy and &bid would fit, and the earlier one wins.
  EXPECT_EQ(combo.GetWindowTextString(), "&Buy");
  // The button is still down from OpenWithMouse and has to come up before a new press can open the
  // list again.
  fake.ReleaseButton();
  fake.MoveMouse(POINT{125, 20});
  fake.PressButton();
  ASSERT_EQ(combo.list.state, 2);
  combo.list.SendMessage(WM_CHAR, 'x', 0);  // no item has it
  EXPECT_EQ(combo.list.state, 2);
  // At x 2 the press hits the border and not an item, so the list closes without a choice and the
  // text stays as it was.
  combo.list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 10));
  EXPECT_EQ(combo.list.state, 0);
  fake.Pump();
  EXPECT_EQ(combo.GetWindowTextString(), "&Buy");
}

}  // namespace

#include "ui/controls/QVResources.h"
#include "ui/draw/Canvas.h"
#include "ui/draw/TextMeasurer.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::controls::GetFont;
using nbui::controls::GetSharedTextRenderer;
using nbui::controls::QVResources;

namespace {

int TextWidth(const std::string& text, CFont* font) {
  return GetSharedTextRenderer().GetTextExtent(text, QVResources::TextFontOf(font)).cx;
}

TEST_F(QVComboCtrlTest, FittedTextTakesTheLargestFittingFontThenTheShortForm) {
  QVComboCtrl c(nullptr);
  ASSERT_TRUE(c.Create(QVComboCtrl::kBar, CRect(0, 0, 200, 24), &owner, 40));
  c.SetFontRange("Arial", 8, 16);
  // Both ends of the range count: sizes 8 to 16 make 9 fonts. They are ordered from largest to
  // smallest, so back() is the smallest.
  ASSERT_EQ(c.fonts.size(), 9u);
  // The inset of 2 passed below is taken from both sides: 50 - 2 * 2 = 46.
  const RECT r{0, 0, 50, 24};  // 46 wide inside the inset
  const auto f = c.DrawFittedText(nullptr, "Cancel Order", r, DT_CENTER | DT_VCENTER | DT_SINGLELINE, true, 2, 0, 0,
                                  "Cancel", 0);
  ASSERT_GE(TextWidth("Cancel Order", c.fonts.back()), 46);  // too wide even in the smallest font
  EXPECT_EQ(f.text, "Cancel");
  const auto at = std::find(c.fonts.begin(), c.fonts.end(), f.font);
  ASSERT_NE(at, c.fonts.end());
  EXPECT_LT(TextWidth("Cancel", f.font), 46);
  // The entry before the chosen font is the next larger one. If that is too wide while the chosen
  // one fits, the largest fitting font was taken. At begin() there is no larger font to compare.
  if (at != c.fonts.begin()) EXPECT_GE(TextWidth("Cancel", *(at - 1)), 46);
  // Another wording that fits nowhere stays itself, in the smallest font.
  const auto g = c.DrawFittedText(nullptr, "Replace every open order", r, DT_CENTER, true, 2, 0, 0, nullptr, 0);
  EXPECT_EQ(g.text, "Replace every open order");
  EXPECT_EQ(g.font, c.fonts.back());
  // A largest below the smallest makes no fonts; the next drawing makes one of the smallest.
  c.SetFontRange("Arial", 12, 8);
  EXPECT_TRUE(c.fonts.empty());
  c.DrawFittedText(nullptr, "Go", r, DT_CENTER, true, 0, 0, 0, nullptr, 0);
  ASSERT_EQ(c.fonts.size(), 1u);
  EXPECT_EQ(c.fonts[0], GetFont("Arial", 12, true, false, false));
  c.DestroyWindow();
}

TEST_F(QVComboCtrlTest, SpinArrowsGreyAtTheirLimitsAndWhenDisabled) {
  QVComboCtrl c(nullptr);
  // The value equals the upper limit, so the up arrow is grey while the down arrow is still in
  // use. One painting therefore shows both colours.
  MakeSpin(c, 0, 10, 1, 1, 5, 10);
  const RECT item{0, 0, 100, 24};
  const auto tipColour = [&](bool up) {
    nbui::draw::Canvas canvas(item);
    c.Paint(canvas, item);
    const RECT r{c.frameRect.left + 2, c.frameRect.top + 2, c.frameRect.right - 2 - 16, c.frameRect.bottom - 2};
    const int h = r.bottom - r.top, x = r.right + 8;
    // Repeats the arrow placement to find a pixel at the tip. If the frame fills the item, h is 20
    // and x is 90. The up tip is then at 2 + 7 - 4 = 5 and the down tip at 2 + 12 + 3 + 1 = 18.
    const int y = up ? r.top + static_cast<int>(0.375 * h) - 4 + (h < 20 ? 1 : 0)
                     : r.top + static_cast<int>(0.625 * h) + 3 + (h >= 20 ? 1 : 0);
    return canvas.GetView().At(x, y) & 0xFFFFFF;
  };
  EXPECT_TRUE(c.ArrowGrey(true));
  EXPECT_FALSE(c.ArrowGrey(false));
  const uint32_t grey = tipColour(true), normal = tipColour(false);
  EXPECT_EQ(normal, 0u);  // the arrow colour
  EXPECT_NE(grey, 0u);
  c.EnableWindow(FALSE);
  EXPECT_TRUE(c.ArrowGrey(false));
  EXPECT_NE(tipColour(false), 0u);
  c.DestroyWindow();
}

TEST_F(QVComboCtrlTest, SmallArrowsHaveTwoRowsUnderTwentyPixelsAndThreeFrom) {
  for (bool big : {false, true}) {
    nbui::draw::Canvas canvas(RECT{0, 0, 20, 20});
    canvas.GetView().FillRect(RECT{0, 0, 20, 20}, 0);
    DrawSmallArrow(canvas.GetView(), POINT{10, 5}, false, big, 0x0000FF);
    int rows = 0;
    for (int y = 0; y < 20; ++y) rows += canvas.GetView().At(10, y) != 0;
    // The column through the tip also contains the row of the tip itself, so it is one longer than
    // the rows below it: 3 for the small arrow and 4 for the big one.
    EXPECT_EQ(rows, big ? 4 : 3);
    // The arrow widens by one pixel a row, so this looks at (12, 7) for the small one and (13, 8)
    // for the big one.
    EXPECT_NE(canvas.GetView().At(10 + (big ? 3 : 2), 5 + (big ? 3 : 2)), 0u);  // the widest row, below the tip
  }
}

TEST_F(QVComboCtrlTest, PlacedOnlyControlsPaintNothingAndTheAttentionLookIsYellow) {
  QVComboCtrl hidden(nullptr);
  ASSERT_TRUE(hidden.Create(QVComboCtrl::kPlacedOnly | QVComboCtrl::kCaption, CRect(0, 0, 100, 24), &owner, 41));
  const RECT item{0, 0, 100, 24};
  nbui::draw::Canvas canvas(item);
  // A pattern that also sets the top byte, so that any painting over this pixel, even in alpha
  // alone, would show.
  canvas.GetView().FillRect(item, 0x12345678);
  hidden.Paint(canvas, item);
  EXPECT_EQ(canvas.GetView().At(50, 12), 0x12345678u);
  hidden.DestroyWindow();

  QVComboCtrl attention(nullptr);
  ASSERT_TRUE(attention.Create(QVComboCtrl::kAttention | QVComboCtrl::kCaptionAbove | QVComboCtrl::kCaption,
                               CRect(0, 0, 100, 40), &owner, 42));
  RECT client{};
  attention.GetClientRect(&client);
  // Paints anew on each call, so the result follows the hovering and enabled state of that moment.
  const auto corner = [&] {
    nbui::draw::Canvas c2(client);
    attention.Paint(c2, client);
    return c2.GetView().At(5, client.bottom / 2) & 0xFFFFFF;  // inside the 3D frame
  };
  EXPECT_EQ(corner(), GraphicsUnits::ToArgb(0xB0FFFF) & 0xFFFFFF);
  attention.hovering = true;
  EXPECT_EQ(corner(), GraphicsUnits::ToArgb(0x00FFFF) & 0xFFFFFF);
  attention.EnableWindow(FALSE);
  // Hovering is still set here, so this also shows that the disabled look takes precedence over
  // it.
  EXPECT_EQ(corner(), GraphicsUnits::ToArgb(0xC0C0C0) & 0xFFFFFF);
  attention.DestroyWindow();
}

}  // namespace

namespace {

TEST_F(QVComboCtrlTest, IconTogglesHoverOnlyWhileTheirFormHasTheFocusAndDrawNothingWithoutPictures) {
  QVComboCtrl icon(nullptr);
  ASSERT_TRUE(icon.Create(QVComboCtrl::kIcon32, CRect(10, 10, 42, 42), &owner, 60));
  icon.SetFocus();
  icon.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(16, 16));
  // The icon has the focus itself at this point, so the move is ignored. The same move counts once
  // the focus is on the owner.
  EXPECT_FALSE(icon.hovering);
  owner.SetFocus();
  icon.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(16, 16));
  EXPECT_TRUE(icon.hovering);
  const auto hovered = Posted(QVComboCtrl::kMsgChanged);
  // Covers both moves, so the ignored one told the owner nothing.
  ASSERT_EQ(hovered.size(), 1u);
  // For hovering, wParam carries the address of the control and lParam is -2, where a bar item's
  // change carries its command id in lParam. A receiver has to tell these apart by lParam.
  EXPECT_EQ(std::get<1>(hovered[0]), reinterpret_cast<WPARAM>(&icon));
  EXPECT_EQ(std::get<2>(hovered[0]), -2);
  icon.SendMessage(WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(icon.hovering);
  const RECT item{0, 0, 32, 32};
  nbui::draw::Canvas canvas(item);
  canvas.GetView().FillRect(item, 0x01020304);
  icon.Paint(canvas, item);  // no picture ids set: nothing
  EXPECT_EQ(canvas.GetView().At(16, 16), 0x01020304u);
  icon.SetIcons(1, 2, 3, 4);
  EXPECT_EQ(icon.icons[1], 2);
  icon.DestroyWindow();
}

}  // namespace

#include "ui/controls/StockInput.h"

using nbui::controls::StockInput;


namespace {

TEST_F(QVComboCtrlTest, ASymbolFieldEditsInTheSymbolBox) {
  QVComboCtrl c(nullptr);
  ASSERT_TRUE(c.Create(QVComboCtrl::kSymbolField | QVComboCtrl::kFreeText, CRect(0, 0, 120, 24), &owner, 70));
  auto* box = dynamic_cast<StockInput*>(c.Edit());
  // The checks below read members of StockInput, so the test stops here if the field was given an
  // ordinary edit.
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetDlgCtrlID(), 1);
  EXPECT_TRUE(box->triggerArmed);
  EXPECT_EQ(box->triggerKey, VK_DOWN);
  EXPECT_EQ(box->message1, QVComboCtrl::kSymbolTrigger);
  EXPECT_EQ(box->target1, &owner);
  EXPECT_EQ(c.SetEditFilter(1), 1);  // nothing to filter in a symbol field
  EXPECT_FALSE(box->IsWindowVisible());
  Press(c, POINT{40, 12});
  EXPECT_TRUE(box->IsWindowVisible());
  box->SetWindowText("MSFT");
  MSG enter{c.GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0};
  EXPECT_TRUE(c.PreTranslateMessage(&enter));
  const auto entered = Posted(QVComboCtrl::kMsgEntered);
  ASSERT_EQ(entered.size(), 1u);
  EXPECT_EQ(QVComboCtrl::TakeEnteredText(std::get<2>(entered[0])), "MSFT");
  c.DestroyWindow();
}

// A right press on a free-text symbol field goes to its symbol edit (which opens the symbol
// chooser); the symbol edit losing the focus while shown enters what it holds.
TEST_F(QVComboCtrlTest, ASymbolFieldsRightPressAndLostFocusReachItsSymbolEdit) {
  QVComboCtrl c(nullptr);
  ASSERT_TRUE(c.Create(QVComboCtrl::kSymbolField | QVComboCtrl::kFreeText, CRect(0, 0, 120, 24), &owner, 70));
  auto* box = dynamic_cast<StockInput*>(c.Edit());
  ASSERT_NE(box, nullptr);
  // The click goes through the fake mouse, which takes screen coordinates, so the point is worked
  // out from the window rectangle and not the client area.
  CRect r;
  c.GetWindowRect(&r);
  fake.Click(POINT{r.left + 40, r.top + 12}, MK_RBUTTON);
  const auto triggers = Posted(QVComboCtrl::kSymbolTrigger);
  ASSERT_EQ(triggers.size(), 1u);
  EXPECT_EQ(std::get<2>(triggers[0]), reinterpret_cast<LPARAM>(box));

  // The symbol edit tells the control of its lost focus with a posted WM_KILLFOCUS: while
  // the edit is hidden that enters nothing, while it shows an Enter follows.
  box->SendMessage(WM_KILLFOCUS, 0, 0);
  // Posted pumps the queue first, so the control has handled the notice of the lost focus before
  // the list is found empty. This case has to come before the press that shows the edit.
  EXPECT_TRUE(Posted(QVComboCtrl::kMsgEntered).empty());
  Press(c, POINT{40, 12});
  ASSERT_TRUE(box->IsWindowVisible());
  box->SetWindowText("IBM");
  box->SendMessage(WM_KILLFOCUS, 0, 0);
  const auto entered = Posted(QVComboCtrl::kMsgEntered);
  // Exactly one entry: hiding the edit while the text is entered must not enter it a second time.
  ASSERT_EQ(entered.size(), 1u);
  EXPECT_EQ(QVComboCtrl::TakeEnteredText(std::get<2>(entered[0])), "IBM");
  EXPECT_FALSE(box->IsWindowVisible());
  c.DestroyWindow();
}

}  // namespace
