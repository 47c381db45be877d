// The least page protocol: first show fills the page, later shows refresh it, leaving saves
// it, Enter/Escape and Alt+Page Up/Down go to the parent dialog.
#include "ui/settings/QVTabForm.h"

#include <gtest/gtest.h>

#include "platform/gui/KeyState.h"
#include "tests/platform/gui/GuiTestApp.h"

namespace {

constexpr UINT kPageTemplate = 29411;

struct Parent : CWnd {
  std::vector<WPARAM> commands;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) commands.push_back(wParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

struct Page : QVTabFormAutoConfig {
  using QVTabFormAutoConfig::QVTabFormAutoConfig;
  std::vector<std::string> calls;
  void InitValues(QVConfig* c) override { calls.push_back("init"); }
  void PassValues(QVConfig* c) override { calls.push_back("pass"); }
  void RefreshPage(QVConfig* c) override { calls.push_back("refresh"); }
};

TEST(QVTabForm, ShowsFillOnceRefreshLaterAndLeavingSaves) {
  EnsureGuiTestApp();
  DialogTemplate t;
  t.style = WS_CHILD | DS_CONTROL;
  plat::RegisterDialogTemplate(kPageTemplate, t);
  Parent parent;
  ASSERT_TRUE(parent.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  Page page(kPageTemplate, nullptr, &parent);
  page.Deactivate();  // never shown: nothing saved
  page.Activate(1);
  ASSERT_TRUE(page.GetSafeHwnd());
  page.Deactivate();
  page.Activate(1);
  EXPECT_EQ(page.calls, (std::vector<std::string>{"init", "pass", "refresh"}));
  EXPECT_FALSE(page.OKToCloseOut() == false || page.OKToCancel() == false || page.CreateCopy(nullptr) != nullptr);

  page.OnOK();
  page.OnCancel();
  MSG msg{page.GetSafeHwnd(), WM_SYSKEYDOWN, VK_PRIOR, 0};
  plat::KeyState::SetDown(VK_MENU, true);
  EXPECT_TRUE(page.PreTranslateMessage(&msg));
  msg.wParam = VK_NEXT;
  EXPECT_TRUE(page.PreTranslateMessage(&msg));
  plat::KeyState::SetDown(VK_MENU, false);
  EXPECT_EQ(parent.commands, (std::vector<WPARAM>{0x10001, 0x10002, 95960, 95959}));
  page.DestroyWindow();
  parent.DestroyWindow();
}

}  // namespace
