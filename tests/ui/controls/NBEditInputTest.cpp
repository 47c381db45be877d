// The input edit and the typing box through the in-memory window backend: creation from
// its layout, upper case, suffix cycling, Space as Tab, the caret keys, Delete, the wheel and
// the focus-loss filter.
#include "ui/controls/NBEditInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/QVConfig.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/DC.h"
#include "platform/gui/GdiObjects.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/PressKey.h"
#include "ui/controls/ConfigHolder.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::LayoutStockInput;

using nbconfig::QVConfig;
using plat::CBrush;
using plat::CDC;
using plat::CEdit;
using plat::CRect;
using plat::CWnd;
using plat::MSG;
using plat::RECT;
using nbui::controls::EditWithOnChar;
using nbui::controls::LayoutNBEditInput;
using nbui::controls::NBEditInput;

namespace {

// A host that hands its controls the configuration given (none by default).
struct EditHost : nbtest::HostFrameWnd, nbui::controls::ConfigHolder {
  // Asked through the holder, so a test can set the configuration after the host window exists.
  QVConfig* ControlsConfig() const override { return config; }
  QVConfig* config = nullptr;
};

// Gives each test a visible host window on the in-memory backend, plus helpers that make a layout,
// type characters, press keys and read the caret. The edits are locals of the tests, while the
// host window lives until TearDown. A test therefore destroys its edit's window itself at the end,
// while the edit object still exists.
struct EditInputTest : ::testing::Test {
  void SetUp() override {
    EnsureGuiTestApp();
    ASSERT_TRUE(host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 100), nullptr, 0));
  }
  void TearDown() override { host.DestroyWindow(); }
  std::shared_ptr<LayoutNBEditInput> MakeLayout(int maxLength = 20) {
    auto l = std::make_shared<LayoutNBEditInput>(100, &host, maxLength);
    l->rect = RECT{0, 0, 120, 20};
    return l;
  }
  // Sends character messages only, with no key press before them, so the key handling that Key()
  // reaches is not involved. The cast keeps characters above 127 from turning into huge values
  // through sign extension.
  static void Type(CWnd& edit, const std::string& text) {
    for (char c : text) edit.SendMessage(WM_CHAR, static_cast<unsigned char>(c), 1);
  }
  // Anchor and caret of the box.
  static std::pair<int, int> Ends(const CEdit& edit) {
    int a = 0, c = 0;
    edit.GetAnchorAndCaret(a, c);
    return {a, c};
  }
  // True when the box took the key for itself.
  bool Key(EditWithOnChar& box, UINT vk) { return nbtest::PressKey(box, vk) != FALSE; }

  // Must stay declared before the host: members are built in this order and destroyed in reverse,
  // so the backend is there before the host and outlasts it.
  plat::WindowLayerFakeBackend fake;
  EditHost host;
};

TEST_F(EditInputTest, CreatedFromItsLayoutOnly) {
  NBEditInput edit;
  EXPECT_FALSE(edit.Create(std::make_shared<LayoutStockInput>())) << "a layout of another kind";
  EXPECT_FALSE(edit.Create(nullptr));
  auto l = MakeLayout(5);
  l->extraAllowed = "#";
  l->upperCase = true;
  ASSERT_TRUE(edit.Create(l));
  EXPECT_EQ(edit.GetDlgCtrlID(), 100);
  EXPECT_EQ(edit.GetParent(), &host);
  EXPECT_EQ(edit.GetLimitText(), 5u);
  Type(edit, "ab#!c");  // '!' is not allowed; the rest upper-cased
  EXPECT_EQ(edit.GetWindowTextString(), "AB#C");
  // The order counts, as it is the order in which the comma key steps through the suffixes.
  EXPECT_EQ(edit.suffixes, (std::vector<std::string>{",", "p", "w", "r", "pw", "rw"}));
  // Keypad digits act as digit keys.
  MSG msg{};
  msg.message = WM_KEYDOWN;
  msg.wParam = VK_NUMPAD0 + 4;
  // The message is rewritten in place, so the result is read from msg: keypad 4 becomes the code
  // of the digit key 4.
  edit.PreTranslateMessage(&msg);
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('4'));
  edit.DestroyWindow();
}

TEST_F(EditInputTest, CommasCycleTheSuffixesInSymbolEntry) {
  NBEditInput edit;
  ASSERT_TRUE(edit.Create(MakeLayout()));
  edit.symbolEntry = true;
  Type(edit, "msft");
  EXPECT_EQ(edit.GetWindowTextString(), "MSFT");
  std::vector<std::string> seen;
  // Each comma replaces the suffix before it instead of adding to it. Six suffixes and seven
  // commas, so the last one shows the wrap back to the first.
  for (int i = 0; i < 7; ++i) {
    Type(edit, ",");
    seen.push_back(edit.GetWindowTextString());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"MSFT,", "MSFTp", "MSFTw", "MSFTr", "MSFTpw", "MSFTrw", "MSFT,"}));
  // At position 0, or over a selection, a plain comma.
  edit.SetSel(0, 0);
  Type(edit, ",");
  EXPECT_EQ(edit.GetWindowTextString(), ",MSFT,");
  // Selects the four letters in ",MSFT,". The typed comma replaces them, which leaves three
  // commas.
  edit.SetSel(1, 5);
  Type(edit, ",");
  EXPECT_EQ(edit.GetWindowTextString(), ",,,");
  edit.DestroyWindow();
}

TEST_F(EditInputTest, SpaceIsTabWhenTheSettingSaysSo) {
  QVConfig config{"trader", false, nbtest::QuietSectionHosts()};
  host.config = &config;  // the setting of the configuration the box's holder hands
  int tabs = 0;
  // The first callback is the one for Tab; it counts and returns true for "handled". The empty
  // ones stand for keys this test does not watch.
  EditWithOnChar box(NBEditInput::kAllowed, "", "", [&] { return ++tabs, true; }, {}, {}, {}, {}, {}, {});
  ASSERT_TRUE(box.Create(MakeLayout()));
  box.symbolEntry = true;
  // Changed after the box was created, and again further down, so the box has to read the setting
  // at each key and not once at creation.
  config.Trading().SpaceToTab.value = true;
  // The space is swallowed as a character and does not call the Tab callback. Only the key press
  // below does, which is why the count is 1 and not 2.
  Type(box, "a b");
  EXPECT_EQ(box.GetWindowTextString(), "AB");
  EXPECT_TRUE(Key(box, VK_SPACE));
  EXPECT_EQ(tabs, 1);
  config.Trading().SpaceToTab.value = false;
  Type(box, " ");
  // With the setting off, the typed character and this key press each add one space, hence two at
  // the end.
  EXPECT_TRUE(Key(box, VK_SPACE));
  EXPECT_EQ(box.GetWindowTextString(), "AB  ");
  EXPECT_EQ(tabs, 1);
  box.DestroyWindow();
}

TEST_F(EditInputTest, CaretKeys) {
  EditWithOnChar box(NBEditInput::kAllowed, "", "", {}, {}, {}, {}, {}, {}, {});
  ASSERT_TRUE(box.Create(MakeLayout()));
  box.SetWindowText("abcdefgh");
  using Ends2 = std::pair<int, int>;
  box.SetSelectionWithCaret(5, 5);
  // The fake backend holds Shift down until KeyUp, so the presses that follow all see it.
  fake.KeyDown(VK_SHIFT);
  EXPECT_TRUE(Key(box, VK_HOME));
  EXPECT_EQ(Ends(box), Ends2(5, 0)) << "Shift+Home selects back to 0 with the caret there";
  EXPECT_TRUE(Key(box, VK_RIGHT));
  EXPECT_EQ(Ends(box), Ends2(5, 1)) << "Shift+Right moves the caret, the anchor stays";
  // The caret passes the anchor, from 1 to 8, and the anchor must stay at 5: the selection changes
  // sides.
  EXPECT_TRUE(Key(box, VK_END));
  EXPECT_EQ(Ends(box), Ends2(5, 8));
  fake.KeyUp(VK_SHIFT);
  // Without Shift the selection from 5 to 8 is dropped, and anchor and caret move together.
  EXPECT_TRUE(Key(box, VK_HOME));
  EXPECT_EQ(Ends(box), Ends2(0, 0));
  EXPECT_TRUE(Key(box, VK_END));
  EXPECT_EQ(Ends(box), Ends2(8, 8));
  fake.KeyDown(VK_CONTROL);
  EXPECT_TRUE(Key(box, VK_LEFT));
  EXPECT_EQ(Ends(box), Ends2(0, 0)) << "Ctrl+Left goes to the start";
  EXPECT_TRUE(Key(box, VK_RIGHT));
  EXPECT_EQ(Ends(box), Ends2(8, 8)) << "Ctrl+Right goes to the end";
  fake.KeyUp(VK_CONTROL);
  EXPECT_TRUE(Key(box, VK_LEFT));
  EXPECT_EQ(Ends(box), Ends2(7, 7));
  box.DestroyWindow();
}

TEST_F(EditInputTest, DeleteLeavesAnEmptySelectionWhereItRemoved) {
  EditWithOnChar box(NBEditInput::kAllowed, "", "", {}, {}, {}, {}, {}, {}, {});
  ASSERT_TRUE(box.Create(MakeLayout()));
  // The text has 8 characters, so at position 8 nothing is removed, yet the key still counts as
  // handled. A selection from 2 to 6 takes out "cdef" whichever end the caret is on, and both ends
  // must land on 2.
  struct Case {
    const char* name;
    int anchor, caret;
    const char* after;
    std::pair<int, int> ends;
  } cases[] = {
      {"before the last character", 7, 7, "abcdefg", {7, 7}},
      {"at the end", 8, 8, "abcdefgh", {8, 8}},
      {"a selection, caret first", 6, 2, "abgh", {2, 2}},
      {"a selection, caret last", 2, 6, "abgh", {2, 2}},
  };
  for (const auto& c : cases) {
    box.SetWindowText("abcdefgh");
    box.SetSelectionWithCaret(c.anchor, c.caret);
    EXPECT_TRUE(Key(box, VK_DELETE)) << c.name;
    EXPECT_EQ(box.GetWindowTextString(), c.after) << c.name;
    EXPECT_EQ(Ends(box), c.ends) << c.name;
  }
  // Typing after removing a selection keeps the rest of the text.
  box.SetWindowText("abcdefgh");
  // If the old end at 6 survived the removal, the next character would replace "gh". With both
  // ends at 2 it goes between "ab" and "gh".
  box.SetSelectionWithCaret(6, 2);
  Key(box, VK_DELETE);
  Type(box, "x");
  EXPECT_EQ(box.GetWindowTextString(), "abxgh");
  box.DestroyWindow();
}

TEST_F(EditInputTest, CallbacksWheelAndFocusLoss) {
  std::vector<std::string> calls;
  const auto record = [&](const char* name, bool result) {
    // Name and result are copied because they are parameters of the outer lambda and gone once it
    // returns; the list belongs to the test and is taken by reference.
    return [&calls, name, result] { return calls.push_back(name), result; };
  };
  bool filterTakes = false;
  // The order is Tab, Up, Down, Enter, Escape, the focus filter, then the character callback. The
  // filter reads its flag by reference, so the test can switch it later.
  EditWithOnChar box(NBEditInput::kAllowed, "", "", record("tab", true), record("up", true), record("down", true),
                     record("enter", false), record("escape", true), [&](HWND) { return filterTakes; },
                     record("char", true));
  ASSERT_TRUE(box.Create(MakeLayout()));
  // Escape is pressed before Enter, unlike the order of the constructor, so swapped callbacks
  // would show in the list.
  for (UINT vk : {VK_TAB, VK_UP, VK_DOWN, VK_ESCAPE, VK_RETURN}) Key(box, vk);
  Type(box, "a");
  EXPECT_EQ(calls, (std::vector<std::string>{"tab", "up", "down", "escape", "enter", "char"}));
  calls.clear();
  // The cast to WORD keeps the sign bits of a negative turn: -120 travels as 0xFF88 in the high
  // half and is read back as a signed value.
  for (int delta : {240, 60, -120}) box.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"up", "up", "down"}));
  calls.clear();
  box.SendMessage(WM_KILLFOCUS);
  EXPECT_EQ(calls, std::vector<std::string>{"enter"}) << "losing the focus commits";
  calls.clear();
  filterTakes = true;
  box.SendMessage(WM_KILLFOCUS);
  EXPECT_TRUE(calls.empty()) << "the filter takes over";
  box.DestroyWindow();
}

TEST_F(EditInputTest, ReflectedColoursComeFromTheLayout) {
  NBEditInput edit;
  auto l = MakeLayout();
  ASSERT_TRUE(edit.Create(l));
  // Asks the parent, as the system does before an edit is painted, and the answer comes back from
  // the edit. No brush gives CLR_INVALID, which fails the comparison instead of passing as a
  // colour.
  const auto brushColour = [&] {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    const LRESULT r = host.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(&dc),
                                       reinterpret_cast<LPARAM>(edit.GetSafeHwnd()));
    return r ? CBrush::FromHandle(reinterpret_cast<HBRUSH>(r))->Color() : CLR_INVALID;
  };
  EXPECT_EQ(brushColour(), 0xA1B69Cu);
  // The layout stays the same, only the state of the edit changes, so the colour has to be chosen
  // at each request.
  edit.SetReadOnly(TRUE);
  EXPECT_EQ(brushColour(), 0xC0C0C0u);
  edit.DestroyWindow();
}

}  // namespace
