// The symbol and index boxes through the in-memory window backend: rejected characters,
// upper case, suffixes, the 20-character limit, digit forwarding, Shift+Left/Right commands,
// focus loss and creation from a layout through the window factory.
#include "ui/controls/StockInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/QVConfig.h"
#include "config/QVConfigMMBoxes.h"
#include "platform/gui/DC.h"
#include "platform/gui/GdiObjects.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/support/PressKey.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::CreateWindowTree;
using nbui::frame::Layout;
using nbui::frame::LayoutCheckBox;
using nbui::frame::LayoutStockInput;
using nbui::frame::QVWnd;

using nbconfig::QVConfig;
using plat::CBrush;
using plat::CDC;
using plat::CRect;
using plat::CWnd;
using plat::RECT;
using nbui::controls::AlertDialogOpening;
using nbui::controls::IndexInput;
using nbui::controls::StockInput;
using nbui::controls::StockInputEnvironment;

namespace {

// Records what the boxes post to it.
class BoxHost : public CWnd, public QVWnd {
 public:
  // Accepts anything without making a window; the fixture creates the host with CreateEx instead.
  bool Create(std::shared_ptr<Layout>) override { return true; }
  CWnd* GetCWnd() override { return this; }
  // Message and wParam in order of arrival; lParam is not kept.
  std::vector<std::pair<UINT, WPARAM>> posts;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The edit's own notifications carry its handle and window id; the boxes' posts do not,
    // except the change notification, which carries the id the owner chose (77 here).
    const bool command = message == WM_COMMAND && (lParam == 0 || LOWORD(wParam) == 77);
    if (command || message == WM_KILLFOCUS || message >= WM_APP || message == StockInput::kMsgDoubleClick)
      posts.emplace_back(message, wParam);
    // What was recorded still goes on to the base class, and so does the colour request that
    // ReflectedColours sends.
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

struct StockInputTest : ::testing::Test {
  void SetUp() override {
    EnsureGuiTestApp();
    ASSERT_TRUE(host.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 100), nullptr, 0));
  }
  void TearDown() override {
    host.DestroyWindow();
    // The environment is shared by the whole process, and a test may have stored a lambda there
    // that refers to its own locals.
    StockInputEnvironment::Instance() = {};
  }
  static void Type(CWnd& edit, const std::string& text) {
    // The cast keeps a character above 127 from being sign-extended into a huge wParam.
    for (char c : text) edit.SendMessage(WM_CHAR, static_cast<unsigned char>(c), 1);
  }
  plat::WindowLayerFakeBackend fake;
  BoxHost host;
};

TEST_F(StockInputTest, TypingSuffixesAndTheLimit) {
  StockInput box(nullptr);
  // The plain edit's Create is named explicitly, because the box has its own Create that takes a
  // layout. Made this way, it is a form's box with the 20-character limit.
  ASSERT_TRUE(box.CEdit::Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &host, 9));
  // The space, the dash and the question mark are rejected, and the letters are turned to upper
  // case.
  Type(box, "i b-m?");
  EXPECT_EQ(box.GetWindowTextString(), "IBM");
  std::vector<std::string> seen;
  // A comma after a symbol steps through six endings: the comma itself, p, w, r, pw and rw. The
  // seventh press therefore gives the first one again.
  for (int i = 0; i < 7; ++i) {
    Type(box, ",");
    seen.push_back(box.GetWindowTextString());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"IBM,", "IBMp", "IBMw", "IBMr", "IBMpw", "IBMrw", "IBM,"}));
  box.SetWindowText("");
  Type(box, "abcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(box.GetWindowTextString(), "ABCDEFGHIJKLMNOPQRST") << "a form's box takes 20 characters";
  // A change notification after each character when asked for.
  box.changeNotification = true;
  // The host records a WM_COMMAND with a window handle in lParam only for id 77, so another number
  // here would go unseen.
  box.controlId = 77;
  box.SetWindowText("");
  Type(box, "a");
  // The notification is posted, not sent, so it reaches the host only when the queue is pumped.
  fake.Pump();
  ASSERT_FALSE(host.posts.empty());
  EXPECT_EQ(host.posts.back(), (std::pair<UINT, WPARAM>{WM_COMMAND, MAKEWPARAM(77, EN_CHANGE)}));
  box.DestroyWindow();
}

TEST_F(StockInputTest, DigitsIntoAnEmptyBoxOfAModeTwoQuoteWindowAreForwarded) {
  StockInput box(nullptr);
  ASSERT_TRUE(box.CEdit::Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &host, 9));
  box.forwardDigits = true;
  box.target2 = &host;
  box.message2 = WM_APP + 2;
  int mode = 2;
  // Captures mode by reference, so the change to 1 further down takes effect without setting the
  // function again.
  StockInputEnvironment::Instance().quoteWindowMode = [&](CWnd*) { return mode; };
  // True means the key was used up and will not be typed. The posted message carries 0, not the
  // digit, which stays in lastDigitKey.
  EXPECT_TRUE(nbtest::PressKey(box, '7'));
  EXPECT_EQ(box.lastDigitKey, '7');
  fake.Pump();
  EXPECT_EQ(host.posts, (std::vector<std::pair<UINT, WPARAM>>{{WM_APP + 2, 0}}));
  // Emptied so that the last check speaks only for the two presses that must not be forwarded.
  host.posts.clear();
  box.SetWindowText("A");
  EXPECT_FALSE(nbtest::PressKey(box, '7')) << "with text the digit is typed";
  box.SetWindowText("");
  mode = 1;
  EXPECT_FALSE(nbtest::PressKey(box, '7')) << "another mode";
  fake.Pump();
  EXPECT_TRUE(host.posts.empty());
  box.DestroyWindow();
}

TEST_F(StockInputTest, ShiftArrowsBecomeCommandsWithTheSetting) {
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  ASSERT_NE(config.MMBoxes(), nullptr);
  StockInput box(&config);
  ASSERT_TRUE(box.CEdit::Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &host, 9));
  // The box looks at the state of Shift while handling an arrow, so the key is held down in the
  // backend around the presses.
  fake.KeyDown(VK_SHIFT);
  EXPECT_FALSE(nbtest::PressKey(box, VK_RIGHT)) << "setting off";
  // Switched on after the box was made, which shows that the setting is read at the key press and
  // not copied at creation.
  config.MMBoxes()->MMB_ShiftLeftRight.value = true;
  EXPECT_TRUE(nbtest::PressKey(box, VK_RIGHT));
  EXPECT_TRUE(nbtest::PressKey(box, VK_LEFT));
  fake.KeyUp(VK_SHIFT);
  fake.Pump();
  EXPECT_EQ(host.posts, (std::vector<std::pair<UINT, WPARAM>>{{WM_COMMAND, StockInput::kCmdShiftRight},
                                                              {WM_COMMAND, StockInput::kCmdShiftLeft}}));
  box.DestroyWindow();
}

// A box made by the program's maker follows the setting of its window's configuration, not the
// process-wide configuration's.
TEST_F(StockInputTest, AMadeBoxTakesTheSettingOfItsWindowsConfiguration) {
  QVConfig handed{"other", true, nbtest::QuietSectionHosts()};   // a whole configuration
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};  // then the process-wide one, the setting off
  // Only the handed configuration has the setting on. A box that looked at the process-wide one
  // would let the arrow through and fail the check below.
  handed.MMBoxes()->MMB_ShiftLeftRight.value = true;
  auto layout = std::make_shared<LayoutStockInput>(6);
  layout->parentWindow = &host;
  layout->controlId = 14;
  layout->rect = RECT{0, 0, 100, 20};
  nbui::frame::WindowContext context = nbtest::TestContext().WithConfig(&handed);
  // The maker returns the general window interface; the cast also proves that this kind of layout
  // yields a stock box.
  auto* box = dynamic_cast<StockInput*>(CreateWindowTree(layout, context));
  ASSERT_NE(box, nullptr);
  fake.KeyDown(VK_SHIFT);
  EXPECT_TRUE(nbtest::PressKey(*box, VK_RIGHT));
  fake.KeyUp(VK_SHIFT);
  fake.Pump();
  EXPECT_EQ(host.posts, (std::vector<std::pair<UINT, WPARAM>>{{WM_COMMAND, StockInput::kCmdShiftRight}}));
  box->DestroyWindow();  // deletes itself
}

TEST_F(StockInputTest, FocusLossEmptiesALayoutBoxUnlessAnAlertIsOpening) {
  auto layout = std::make_shared<LayoutStockInput>(6);
  layout->parentWindow = &host;
  layout->controlId = 14;
  layout->rect = RECT{0, 0, 100, 20};
  QVWnd* made = CreateWindowTree(layout, nbtest::TestContext());
  auto* box = dynamic_cast<StockInput*>(made);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->kindTag, layout->windowKind);
  EXPECT_TRUE(box->fromLayout);
  Type(*box, "abcdefgh");
  EXPECT_EQ(box->GetWindowTextString(), "ABCDEF") << "the layout's length";
  // This flag is shared by the process, so it is set back below before the second loss of focus.
  AlertDialogOpening() = true;
  box->SendMessage(WM_KILLFOCUS);
  EXPECT_EQ(box->GetWindowTextString(), "ABCDEF");
  AlertDialogOpening() = false;
  box->SendMessage(WM_KILLFOCUS);
  EXPECT_EQ(box->GetWindowTextString(), "");
  fake.Pump();
  // Both losses are passed on to the parent, including the one that left the text alone.
  EXPECT_EQ(host.posts, (std::vector<std::pair<UINT, WPARAM>>{{WM_KILLFOCUS, 0}, {WM_KILLFOCUS, 0}}));
  box->DestroyWindow();  // deletes itself
  // A layout of another kind is refused.
  StockInput other(nullptr);
  // The refusal is reported by the return value, and this box never gets a window.
  EXPECT_FALSE(other.Create(std::make_shared<LayoutCheckBox>()));
}

TEST_F(StockInputTest, IndexBoxRejectsMoreAndHidesOnFocusLoss) {
  IndexInput box;
  ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &host, 9));
  Type(box, "spx.,-");
  EXPECT_EQ(box.GetWindowTextString(), "spx") << "typed as it is";
  box.SendMessage(WM_KILLFOCUS);
  EXPECT_EQ(box.GetWindowTextString(), "");
  // Losing the focus hides the box but does not destroy it, so the test still has to do that.
  EXPECT_FALSE(box.IsWindowVisible());
  box.DestroyWindow();
}

TEST_F(StockInputTest, ReflectedColours) {
  // Plays the part of an edit about to paint: it asks the parent for colours, the parent hands the
  // question back to the box, and the answer is a brush.
  const auto brushColour = [&](CWnd& box, COLORREF* text = nullptr) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    const LRESULT r = host.SendMessage(WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(&dc),
                                       reinterpret_cast<LPARAM>(box.GetSafeHwnd()));
    // The text colour is not part of the answer; the handler leaves it in the device context.
    if (text) *text = dc.GetTextColor();
    // Without a brush the result is CLR_INVALID, which equals none of the expected colours.
    return r ? CBrush::FromHandle(reinterpret_cast<HBRUSH>(r))->Color() : CLR_INVALID;
  };
  StockInput form(nullptr);
  ASSERT_TRUE(form.CEdit::Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &host, 9));
  EXPECT_EQ(brushColour(form), 0xFFFFFFu) << "a form's box is white";
  form.highlightColour2 = 0x00FFFF;
  form.highlight2 = true;
  EXPECT_EQ(brushColour(form), 0x00FFFFu);
  form.highlightColour1 = 0x0000FF;
  // The second highlight is still on, so this shows which one takes precedence rather than which
  // was set last.
  form.highlight1 = true;
  EXPECT_EQ(brushColour(form), 0x0000FFu) << "the first highlight wins";
  form.DestroyWindow();

  auto layout = std::make_shared<LayoutStockInput>(6);
  layout->parentWindow = &host;
  layout->rect = RECT{0, 0, 100, 20};
  // The three colours differ so that each check can tell its source: the background while the box
  // is editable, color2 for the text and color1 once it is read-only.
  layout->background = 0xA1B69C;
  layout->color1 = 0xC0C0C0;
  layout->color2 = 0x102030;
  // Allocated with new because a box made from a layout deletes itself when its window is
  // destroyed; a local would be destroyed twice.
  auto* box = new StockInput(nullptr);
  ASSERT_TRUE(box->Create(layout));
  COLORREF text = 0;
  EXPECT_EQ(brushColour(*box, &text), 0xA1B69Cu);
  EXPECT_EQ(text, 0x102030u);
  box->SetReadOnly(TRUE);
  EXPECT_EQ(brushColour(*box), 0xC0C0C0u);
  box->DestroyWindow();  // deletes itself
}

}  // namespace
