// The page protocol: first show fills the page, every show refreshes it, leaving saves it,
// the place is fixed at the first show, Enter/Escape, system commands and Alt+Page Up/Down go
// to the parent dialog, and the controls' colours by kind.
#include "ui/settings/QVTabForm.h"

#include <gtest/gtest.h>

#include <utility>

#include "config/QVConfig.h"
#include "platform/gui/DC.h"
#include "platform/gui/GdiObjects.h"
#include "platform/gui/KeyState.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "ui/controls/QVResources.h"
#include "ui/settings/PageHolder.h"
#include "tests/support/FakeConfigHosts.h"

using nbconfig::QVConfig;

using plat::CDC;
using plat::CRect;
using plat::CWnd;
using plat::DS_CONTROL;
using plat::DialogTemplate;
using plat::ES_LEFT;
using plat::MSG;
using plat::RECT;
using nbui::draw::DEBackground;
using nbui::controls::MakeFormLayout;
using nbui::controls::QVResources;

using nbui::settings::QVTabFormAutoConfig;

using nbrt::SetScreenDpiProvider;

namespace {

// Exercises a single settings page without the real dialog: a recording parent takes the place of
// the dialog, and a recording page notes when it is filled, refreshed and saved. The fixture fixes
// the screen at 96 DPI, registers a small template with one edit control and creates the parent
// before a page is made. A test then shows the page with Activate, giving the number of tab rows,
// leaves it with Deactivate and destroys it itself before the fixture takes the parent down.
constexpr UINT kPageTemplate = 29411;
constexpr int kPageEdit = 400;

// Stands for the settings dialog: hands its pages the configuration set here.
struct ProtocolParent : CWnd, nbui::settings::PageHolder {
  // Returns the member itself, so a test sets config before it makes the page that is to be handed
  // it.
  const nbconfig::ConfigHandle& HandedConfig() const override { return config; }
  nbbusiness::Application* HandedSession() const override { return nullptr; }
  nbui::frame::IWindowManager* HandedWindows() const override { return nullptr; }
  nbconfig::ConfigHandle config;
  std::vector<WPARAM> commands;
  std::vector<std::pair<WPARAM, LPARAM>> sysCommands;
  // Commands are noted and still go on to the normal handling. System commands stop here, so a
  // forwarded SC_CLOSE is recorded without closing the parent that the rest of the test needs.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) commands.push_back(wParam);
    if (message == WM_SYSCOMMAND) {
      sysCommands.emplace_back(wParam, lParam);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// The overrides only record and never follow the configuration pointer, so the page can also be
// driven with none.
struct ProtocolPage : QVTabFormAutoConfig {
  using QVTabFormAutoConfig::QVTabFormAutoConfig;
  std::vector<std::string> calls;
  std::vector<QVConfig*> passedTo;
  void InitValues(QVConfig*) override { calls.push_back("init"); }
  void PassValues(QVConfig* c) override {
    calls.push_back("pass");
    passedTo.push_back(c);
  }
  void RefreshPage(QVConfig*) override { calls.push_back("refresh"); }
};

struct QVTabFormProtocolTest : ::testing::Test {
  void SetUp() override {
    EnsureGuiTestApp();
    // At 96 DPI one unit is one pixel, which lets the tests write places as plain numbers.
    SetScreenDpiProvider([] { return std::pair<int, int>{96, 96}; });
    DialogTemplate t;
    t.style = WS_CHILD | DS_CONTROL;
    t.cx = 100;
    t.cy = 50;
    t.items = {{"EDIT", "", kPageEdit, ES_LEFT | WS_TABSTOP, 4, 4, 60, 12}};
    plat::RegisterDialogTemplate(kPageTemplate, t);
    ASSERT_TRUE(parent.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 0));
  }
  void TearDown() override {
    parent.DestroyWindow();
    SetScreenDpiProvider(nullptr);
  }
  // The window rectangle comes in screen coordinates; moved into the parent's client area it no
  // longer depends on where the parent stands. Width and height are unaffected.
  RECT PlaceInParent(CWnd& w) {
    RECT r{};
    w.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    return r;
  }
  // Declared before the parent, so it is built first and outlives it.
  plat::WindowLayerFakeBackend fake;
  ProtocolParent parent;
};

// A page edits the configuration its holder hands it, or none when handed none, whichever
// one the process-wide pointer names.
TEST_F(QVTabFormProtocolTest, FirstShowFillsOnceEveryShowRefreshesAndLeavingSavesIntoTheHandedConfiguration) {
  QVConfig handed("trader", false, nbtest::QuietSectionHosts()), other("other", false, nbtest::QuietSectionHosts());
  // The process-wide pointer names a different configuration throughout, so a page that fell back
  // on it would be caught in either pass. The former value is put back at the end.
  QVConfig* const saved = std::exchange(QVConfig::current, &other);
  for (QVConfig* config : {&handed, static_cast<QVConfig*>(nullptr)}) {
    SCOPED_TRACE(config ? "handed one" : "handed none");
    parent.config = config;
    ProtocolPage page(kPageTemplate, nullptr, &parent);
    EXPECT_EQ(page.Config(), config);
    page.Deactivate();  // never shown: nothing saved
    page.Activate(1);
    ASSERT_TRUE(page.GetSafeHwnd());
    EXPECT_TRUE(page.IsWindowVisible());
    page.Deactivate();
    EXPECT_FALSE(page.IsWindowVisible());
    page.Activate(1);
    // The first Activate fills and refreshes, Deactivate saves, and the second Activate only
    // refreshes. The Deactivate before the first show has left no entry.
    EXPECT_EQ(page.calls, (std::vector<std::string>{"init", "refresh", "pass", "refresh"}));
    // Exactly one save, and it is made even when the page was handed no configuration; the
    // recorded pointer is then null.
    EXPECT_EQ(page.passedTo, (std::vector<QVConfig*>{config}));
    EXPECT_TRUE(page.OKToCloseOut());
    EXPECT_TRUE(page.OKToCancel());
    EXPECT_EQ(page.CreateCopy(nullptr), nullptr);
    page.DestroyWindow();
  }
  QVConfig::current = saved;
}

TEST_F(QVTabFormProtocolTest, PlacedBelowTheTabRowsAtTheFirstShowAndKeptThere) {
  // The background's 220 by 130 sets the page's size, in place of the 100 by 50 in the template.
  auto layout = MakeFormLayout(std::make_shared<DEBackground>(RECT{0, 0, 220, 130}, 0x123456));
  // The page is given the address, so the variable is declared before it and outlives it.
  const int left = 10;
  ProtocolPage page(kPageTemplate, layout, &parent, &left);
  page.Activate(2);
  RECT r = PlaceInParent(page);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 47);  // two rows of 20 units, then 7
  EXPECT_EQ(r.right - r.left, 220);
  EXPECT_EQ(r.bottom - r.top, 130);
  page.Deactivate();
  // One row would give 20 + 7 = 27 if the place were worked out again; the top staying at 47 shows
  // that it is not.
  page.Activate(1);
  r = PlaceInParent(page);
  EXPECT_EQ(r.top, 47);
  EXPECT_EQ(page.GetBackgroundColor(), 0x123456u);
  page.DestroyWindow();
}

TEST_F(QVTabFormProtocolTest, KeysAndSystemCommandsActOnTheDialog) {
  ProtocolPage page(kPageTemplate, nullptr, &parent);
  page.Activate(1);
  // The messages are addressed to the edit inside the page, as they would be with the focus there,
  // while the page gets to see them first.
  HWND edit = page.GetDlgItem(kPageEdit)->GetSafeHwnd();
  struct Case {
    UINT message;
    WPARAM key;
    bool alt;
    bool consumed;
    std::vector<WPARAM> sent;
  };
  // The sent values carry 1 in the high word: 0x10001 is IDOK and 0x10002 is IDCANCEL with that
  // bit added, and 95960 is 65536 + 30424. Page Up and Page Down arrive as different message
  // kinds, so both kinds are covered.
  const Case cases[] = {
      {WM_SYSKEYDOWN, VK_PRIOR, true, true, {95960}},
      {WM_KEYDOWN, VK_NEXT, true, true, {95959}},
      {WM_KEYDOWN, VK_NEXT, false, false, {}},  // reaches the focused control
      {WM_KEYDOWN, VK_MENU, true, false, {}},
      {WM_KEYDOWN, VK_RETURN, false, true, {0x10001}},
      {WM_KEYDOWN, VK_ESCAPE, false, true, {0x10002}},
  };
  for (const Case& c : cases) {
    parent.commands.clear();
    // Alt is set in the shared key state because the messages carry 0 in their last parameter and
    // say nothing of it themselves. It is released after the loop so that later tests do not find
    // it held.
    plat::KeyState::SetDown(VK_MENU, c.alt);
    MSG msg{edit, c.message, c.key, 0};
    EXPECT_EQ(page.PreTranslateMessage(&msg) != FALSE, c.consumed) << c.key;
    EXPECT_EQ(parent.commands, c.sent) << c.key;
  }
  plat::KeyState::SetDown(VK_MENU, false);

  // The 77 only has to come out unchanged at the parent, next to the command.
  page.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 77);
  EXPECT_EQ(parent.sysCommands, (std::vector<std::pair<WPARAM, LPARAM>>{{SC_CLOSE, 77}}));
  page.DestroyWindow();
}

TEST_F(QVTabFormProtocolTest, ControlColoursByKind) {
  auto layout = MakeFormLayout(std::make_shared<DEBackground>(RECT{0, 0, 50, 50}, 0x00A0B0));
  ProtocolPage page(kPageTemplate, layout, &parent);
  page.Activate(1);
  auto& res = QVResources::Get();
  struct Case {
    UINT kind;
    bool dark;
    COLORREF text;
    COLORREF brush;
  };
  // Only the dialog kind is tried both ways: dark gives white text on 0x404040, light gives black
  // text on the layout's own background colour. The other kinds expect white on black.
  const Case cases[] = {
      {CTLCOLOR_EDIT, true, 0xFFFFFF, 0},          {CTLCOLOR_LISTBOX, false, 0xFFFFFF, 0},
      {CTLCOLOR_SCROLLBAR, true, 0xFFFFFF, 0},     {CTLCOLOR_MSGBOX, true, 0xFFFFFF, 0},
      {CTLCOLOR_DLG, true, 0xFFFFFF, 0x404040},    {CTLCOLOR_DLG, false, 0, 0x00A0B0},
  };
  for (const Case& c : cases) {
    page.darkBackground = c.dark;
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    // A colour that no case expects, so a handler that leaves the text colour alone is noticed.
    dc.SetTextColor(0x010203);
    const HBRUSH brush = page.OnCtlColor(&dc, &page, c.kind);
    // Compares handles and not colours, so it relies on GetBrush returning the same brush each
    // time it is asked for a colour.
    EXPECT_EQ(brush, static_cast<HBRUSH>(*res.GetBrush(c.brush))) << c.kind << c.dark;
    EXPECT_EQ(dc.GetTextColor(), c.text) << c.kind << c.dark;
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
  }
  page.DestroyWindow();
}

}  // namespace
