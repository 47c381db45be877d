// The save-spread dialog's name rule and answer, and the complex order window's layout
// record for new and modified orders.
#include <gtest/gtest.h>

#include "Business/orders/Order.h"
#include "config/QVConfig.h"
#include "commands/CommandOptions.h"
#include "config/QVConfigRights.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/frame/main/LayoutTypes.h"
#include "ui/frame/base/QVWnd.h"
#include "ui/options/ComplexOrderWindow.h"
#include "ui/options/SaveSpreadDlg.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::LayoutCOE;
using nbui::frame::LayoutCOEWndKind;

using nborders::Order;
using nborders::OrderArgs;
using nbconfig::QVConfig;
using nbui::options::SaveSpreadDlg;
using nbui::options::SpreadNameTarget;

namespace DpiPoints = nbrt::DpiPoints;

namespace {

// Runs the save-spread dialog and the complex order layout record against a fake window backend,
// so no real window is needed. The fixture makes the application, the backend and the
// configuration in member order and publishes the configuration through a static pointer. The
// dialog tests put text in through the edit control, then read the OK button or what was left in
// the name target. The layout test compares the record built without an order to the one built
// with one.
struct OptionWindowsTest : testing::Test {
  // The application before the fake layer: made later, it would install its own backend over the
  // fake, which the fake's destructor then replaces with none.
  bool guiReady = (rt_test::AttachMain(), plat::GuiApplication::EnsureCreated(), true);
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};

  OptionWindowsTest() {
    QVConfig::current = &config;
  }
  // The body runs before the members are destroyed, so the static pointer is cleared while config
  // still exists.
  ~OptionWindowsTest() override { QVConfig::current = nullptr; }
};

TEST_F(OptionWindowsTest, SaveSpreadOkFollowsTheNameRule) {
  SpreadNameTarget window;
  SaveSpreadDlg dlg(&window);
  ASSERT_TRUE(dlg.CreateIndirect(&SaveSpreadDlg::Template()));
  // Enabled before anything is typed.
  EXPECT_TRUE(dlg.OkButton().IsWindowEnabled());
  // One dialog serves all rows, so each starts from the state the row before left. The empty name
  // follows typed text and disables OK, although the untouched empty field left it enabled; the
  // last row shows OK coming back after refusals.
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {{"Iron fly", true}, {"   ", true}, {"", false}, {"a+b", false}, {"x@y", false}, {"p|q", false},
               {"why?", false},   {"a&b", false}, {"a=b", false}, {"Jan 50/55", true}};
  for (const Case& c : cases) {
    dlg.SetDlgItemText(SaveSpreadDlg::kNameEdit, c.name);  // the edit sends its change notice
    // The name is not trimmed: three spaces come back as three spaces.
    EXPECT_EQ(dlg.Name(), c.name);
    EXPECT_EQ(dlg.OkButton().IsWindowEnabled() != FALSE, c.ok) << '"' << c.name << '"';
  }
  // Typing alone hands nothing over; the target changes only when the dialog is answered.
  EXPECT_EQ(window.saveState, 0);
}

TEST_F(OptionWindowsTest, SaveSpreadOkHandsTheNameOverAndCancelDoesNot) {
  // Each answer gets its own target and dialog, so what OK stored cannot show up in the Cancel
  // pass.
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
  // A null order stands for a new entry and a real one for a modification; the title, link mode
  // and first-layout flag all follow from that.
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
    // The size is 800 by 400 points, converted here as well so that the check holds at whatever
    // DPI the test runs.
    EXPECT_EQ(layout.rect.right, DpiPoints::ToPixels(800));
    EXPECT_EQ(layout.rect.bottom, DpiPoints::ToPixels(400));
    EXPECT_EQ(layout.windowKind, LayoutCOEWndKind());
  }
}

}  // namespace
