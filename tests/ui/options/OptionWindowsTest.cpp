// The save-spread dialog's name rule and answer, the complex order window's layout for new
// and modified orders, and opening the window once.
#include <gtest/gtest.h>

#include "Business/orders/Order.h"
#include "config/QVConfig.h"
#include "commands/CommandOptions.h"
#include "config/QVConfigRights.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "ui/frame/IWindowManager.h"
#include "ui/frame/LayoutTypes.h"
#include "ui/frame/QVWnd.h"
#include "ui/options/ComplexOrderWindow.h"
#include "ui/options/SaveSpreadDlg.h"

namespace {

struct OptionWindowsTest : testing::Test {
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true};

  OptionWindowsTest() {
    rt_test::AttachMain();
    plat::GuiApplication::EnsureCreated();
    QVConfig::current = &config;
  }
  ~OptionWindowsTest() override { QVConfig::current = nullptr; }
};

TEST_F(OptionWindowsTest, SaveSpreadOkFollowsTheNameRule) {
  SpreadNameTarget window;
  SaveSpreadDlg dlg(&window);
  ASSERT_TRUE(dlg.CreateIndirect(&SaveSpreadDlg::Template()));
  // Enabled before anything is typed.
  EXPECT_TRUE(dlg.OkButton().IsWindowEnabled());
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {{"Iron fly", true}, {"   ", true}, {"", false}, {"a+b", false}, {"x@y", false}, {"p|q", false},
               {"why?", false},   {"a&b", false}, {"a=b", false}, {"Jan 50/55", true}};
  for (const Case& c : cases) {
    dlg.SetDlgItemText(SaveSpreadDlg::kNameEdit, c.name);  // the edit sends its change notice
    EXPECT_EQ(dlg.Name(), c.name);
    EXPECT_EQ(dlg.OkButton().IsWindowEnabled() != FALSE, c.ok) << '"' << c.name << '"';
  }
  EXPECT_EQ(window.saveState, 0);
}

TEST_F(OptionWindowsTest, SaveSpreadOkHandsTheNameOverAndCancelDoesNot) {
  for (bool ok : {true, false}) {
    SpreadNameTarget window;
    SaveSpreadDlg dlg(&window);
    ASSERT_TRUE(dlg.CreateIndirect(&SaveSpreadDlg::Template()));
    dlg.SetDlgItemText(SaveSpreadDlg::kNameEdit, "Bull call");
    if (ok)
      dlg.OnOK();
    else
      dlg.OnCancel();
    EXPECT_EQ(window.pendingSpreadName, ok ? "Bull call" : "");
    EXPECT_EQ(window.saveState, ok ? 2 : 0);
  }
  // OK with nothing typed leaves the pending name empty: nothing is saved.
  SpreadNameTarget window;
  SaveSpreadDlg dlg(&window);
  ASSERT_TRUE(dlg.CreateIndirect(&SaveSpreadDlg::Template()));
  dlg.OnOK();
  EXPECT_EQ(window.pendingSpreadName, "");
}

TEST_F(OptionWindowsTest, LayoutOfANewAndOfAModifiedComplexOrder) {
  auto order = std::make_shared<Order>(OrderArgs{});
  struct Case {
    std::shared_ptr<Order> order;
    int32_t linkMode;
    bool flag;
    const char* title;
  } cases[] = {{nullptr, 1, true, "Complex Options Order Entry"}, {order, 2, false, "Option Order Modification"}};
  for (const Case& c : cases) {
    LayoutCOE layout("my layout", c.order);
    EXPECT_EQ(layout.layoutName, "my layout");
    EXPECT_EQ(layout.kindText, "COE");
    EXPECT_EQ(layout.title, c.title);
    EXPECT_EQ(layout.linkMode, c.linkMode);
    EXPECT_EQ(layout.firstLayoutFlag, c.flag);
    EXPECT_EQ(layout.order, c.order);
    EXPECT_EQ(layout.rect.right, DpiPoints::ToPixels(800));
    EXPECT_EQ(layout.rect.bottom, DpiPoints::ToPixels(400));
    EXPECT_EQ(layout.windowKind, LayoutCOEWndKind());
  }
}

struct RecordingManager : StandInWindowManager {
  Opened OpenDetachedWindow(const std::shared_ptr<Layout>& layout, POINT at) override {
    opened.push_back(at);
    Opened o = StandInWindowManager::OpenDetachedWindow(layout, at);
    windows.push_back(o.window);
    return o;
  }
  std::vector<POINT> opened;
  std::vector<QVWnd*> windows;
};

struct ComplexOrderWindowTest : OptionWindowsTest {
  RecordingManager manager;
  ComplexOrderWindowTest() {
    config.Rights().MarketPerm.value.insert("OPTIONS");
    InstallOptionWindows();
    IWindowManager::Install(&manager);
  }
  ~ComplexOrderWindowTest() override {
    manager.CloseAll();
    IWindowManager::Install(nullptr);
    Layout::SetTypeMaker("Complex Options Order Entry", nullptr);
    ::ComplexOrderLauncher::Create() = nullptr;
  }
};

TEST_F(ComplexOrderWindowTest, NewOfTheTypeOpensTheComplexOrderWindow) {
  std::shared_ptr<Layout> made = Layout::CreateForType("Complex Options Order Entry");
  ASSERT_TRUE(made && nb_adt::is<LayoutCOE>(*made));
  EXPECT_EQ(made->creator, &NewNBComplexOptionOrderEntryWnd);
  EXPECT_EQ(made->windowKind, LayoutCOEWndKind());
  // The table's values still apply to the installed kind record.
  EXPECT_EQ(made->windowTypeName, "Complex Options Order Entry");
  EXPECT_EQ(made->menuCommandId, 3102);
  manager.OpenDetachedWindow(made, POINT{10, 20});
  ASSERT_EQ(manager.windows.size(), 1u);
  auto* window = dynamic_cast<NBComplexOptionOrderEntryWnd*>(manager.windows[0]);
  ASSERT_NE(window, nullptr);
  ASSERT_NE(window->GetLayoutCOE(), nullptr);
  EXPECT_EQ(window->GetLayoutCOE()->kindText, "COE");
  EXPECT_EQ(window->GetLayoutCOE()->title, "Complex Options Order Entry");
  EXPECT_EQ(QVWnd::CountWindowsOfKind(LayoutCOEWndKind()), 1);
  // Without the options entitlement the type makes nothing.
  config.Rights().MarketPerm.value.erase("OPTIONS");
  EXPECT_EQ(Layout::CreateForType("Complex Options Order Entry"), nullptr);
}

TEST_F(ComplexOrderWindowTest, OpenDefaultOpensOneWindowAtTheFrameCorner) {
  NBComplexOptionOrderEntryWnd::OpenDefault();
  NBComplexOptionOrderEntryWnd::OpenDefault();
  ASSERT_EQ(manager.opened.size(), 1u);
  // No main frame here: its corner is the origin.
  EXPECT_EQ(manager.opened[0].x, 200);
  EXPECT_EQ(manager.opened[0].y, 300);
  EXPECT_EQ(QVWnd::CountWindowsOfKind(LayoutCOEWndKind()), 1);
  EXPECT_NE(dynamic_cast<NBComplexOptionOrderEntryWnd*>(manager.windows.at(0)), nullptr);
}

}  // namespace
