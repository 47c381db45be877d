// The "Linking" general page over a recording outside-window layer: the lists it shows,
// the enable and group values it binds, adding, removing and the rule editor, and the
// drawing of a rule row.
#include "tests/support/TestGroups.h"
#include "tests/support/TestWindowContext.h"
#include "ui/frame/main/IWindowManager.h"
#include "ui/settings/QVLinkingTabForm.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "config/QVConfig.h"
#include "config/QVConfigLinking.h"
#include "config/QVConfigMMBoxes.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/Button.h"
#include "platform/gui/ComboBox.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "ui/draw/Canvas.h"
#include "tests/ui/settings/LinkingTestSupport.h"
#include "ui/settings/EditRuleDlg.h"
#include "ui/frame/groups/ExternalWindowTable.h"
#include "config/QVConfigRights.h"
#include "ui/frame/groups/Group.h"
#include "ui/settings/ConfigurationApplier.h"
#include "ui/settings/PageHolder.h"
#include "ui/settings/QVOptionsDlg.h"
#include "ui/settings/QVWindowCaptureDlg.h"
#include "tests/support/FakeConfigHosts.h"

namespace GraphicsUnits = nbui::draw::GraphicsUnits;
using nbui::frame::ExternalWindowTable;
using nbui::frame::GroupManager;
using nbui::frame::GroupMember;

using nbconfig::QVConfig;
using plat::CComboBox;
using plat::CListBox;
using plat::CRect;
using plat::CWnd;
using plat::IDCANCEL;
using plat::IDOK;
using plat::RECT;
using nbui::controls::QVCheckBox;

namespace ConfigurationApplierDetails = nbui::settings::ConfigurationApplierDetails;
using nbui::settings::EditRuleDlg;
using nbui::settings::LinkRuleListBox;
using nbui::settings::QVFormLinking;
using nbui::settings::QVFormLinkingGeneralPage;
using nbui::settings::QVOptionsDlg;
using nbui::settings::QVWindowCaptureDlg;

namespace {

using PageWindows = linktest::AliveWindows;

// Gives a group a member with a known name; the group list is expected to show it as "0:Quote
// Window".
struct NamedMember : GroupMember {
  std::string GetDetailName() override { return "Quote Window"; }
};

// The page's dialog opened from the main frame: a window that is the window manager of the
// test's groups and hands its pages the configuration given.
struct FrameParent : CWnd, nbui::frame::StandInWindowManager, nbui::settings::PageHolder {
  explicit FrameParent(nbconfig::ConfigHandle handed) : nbui::frame::StandInWindowManager(nbtest::StandInHosts()), config(std::move(handed)) {}
  nbui::frame::GroupManager& Groups() override { return nbtest::TestGroups(); }
  const nbconfig::ConfigHandle& HandedConfig() const override { return config; }
  nbbusiness::Application* HandedSession() const override { return nullptr; }
  nbui::frame::IWindowManager* HandedWindows() const override {
    // The interface asks for a changeable manager from a const method. The cast is valid because
    // the fixture's parent is not a const object.
    return const_cast<FrameParent*>(this);
  }
  nbconfig::ConfigHandle config;
};

// The external window table and the installed window layer are shared by the whole process, so
// each test starts with an empty table and leaves an empty one behind.
struct LinkingPageTest : testing::Test {
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  PageWindows windows;
  ExternalWindowTable& table = ExternalWindowTable::Instance();
  FrameParent parent{&config};

  LinkingPageTest() {
    EnsureGuiTestApp();
    // The recording layer goes in before the table is used, so that no test reaches the windows of
    // the desktop.
    plat::InterProcessWindows::Install(&windows);
    table.Clear();
    table.beep = [] {};
    parent.CreateEx(0, "H", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 700, 500), nullptr, 0);
  }
  ~LinkingPageTest() override {
    parent.DestroyWindow();
    // The table is emptied while the layer is still installed. The layer is taken out last because
    // it points to a member that ends with the fixture.
    table.Clear();
    plat::InterProcessWindows::Install(nullptr);
  }
  // Builds what a control sends with WM_COMMAND: its id in the low word, the notification code in
  // the high word.
  static WPARAM Cmd(int id, UINT code) { return MAKEWPARAM(id, code); }
};

TEST_F(LinkingPageTest, ShowsLinksAndRulesAndKeepsTheListInStepWithTheStoredText) {
  // Links are separated by "/" and start with their program name. In the rules on the next line
  // "%" separates one rule from another and "&" its two sides, so that text holds the rules A&B
  // and AB&X.
  config.MMBoxes()->SavedGLinks.Set("P1&XTerm&1_2_301_202_&/P2&XTerm&1_2_301_202_&", true);
  config.Settings().LinkXlateRuleA.Set("A&B%AB&X", true);
  // P1 alone is registered, which is why P2 is listed as "(inactive)".
  ASSERT_GE(table.RegisterExternalWindow(linktest::TerminalWindow(1, "P1")), 0);
  windows.alive = {1};

  QVFormLinkingGeneralPage page(&config, &parent);
  int captures = 0;
  // Stands in for the capture dialog, which would wait for a user: it fills the window the page
  // asked for and reports OK.
  page.links.runCapture = [&](QVWindowCaptureDlg& dlg) {
    ++captures;
    *dlg.windowOut = linktest::TerminalWindow(5, "NEW");
    return static_cast<INT_PTR>(IDOK);
  };
  // Changes the stored text and tells the page nothing but OK, so the new list can only come from
  // reading the setting again.
  page.links.runRuleEditor = [&](EditRuleDlg&) {
    config.Settings().LinkXlateRuleA.Set("C&D", true);
    return static_cast<INT_PTR>(IDOK);
  };
  page.Activate(1);
  ASSERT_TRUE(page.GetSafeHwnd());
  using Lines = std::vector<std::string>;
  EXPECT_EQ(page.ListLines(page.kLinks), (Lines{"P1", "P2 (inactive)"}));
  EXPECT_EQ(page.ListLines(page.kRules), (Lines{"A&B", "AB&X"}));
  EXPECT_TRUE(page.AddEnabled());
  EXPECT_FALSE(page.RemoveEnabled());

  // "Remove ..." without a selection only disables itself.
  page.OnCommand(Cmd(page.kRemoveLink, BN_CLICKED), 0);
  EXPECT_EQ(page.ListLines(page.kLinks).size(), 2u);

  page.OnCommand(Cmd(page.kAddLink, BN_CLICKED), 0);
  EXPECT_EQ(captures, 1);
  EXPECT_EQ(page.ListLines(page.kLinks), (Lines{"P1", "P2 (inactive)", "NEW"}));

  // Selecting from code sends no LBN_SELCHANGE; the next line sends it, and the page then enables
  // its remove button.
  static_cast<CListBox*>(page.GetDlgItem(page.kLinks))->SetCurSel(0);
  page.OnCommand(Cmd(page.kLinks, LBN_SELCHANGE), 0);
  EXPECT_TRUE(page.RemoveEnabled());
  page.OnCommand(Cmd(page.kRemoveLink, BN_CLICKED), 0);
  EXPECT_FALSE(page.RemoveEnabled());
  EXPECT_EQ(page.ListLines(page.kLinks), (Lines{"P2 (inactive)", "NEW"}));
  // Removing P1 rewrites the stored text with the remaining links in their order, the captured one
  // last.
  EXPECT_EQ(config.MMBoxes()->SavedGLinks.value, "P2&XTerm&1_2_301_202_&/NEW&XTerm&1_2_301_202_&");
  // P1 has left the table along with the list and P2 was not in it, so NEW is the one entry.
  ASSERT_EQ(table.Count(), 1);
  EXPECT_EQ(table.At(0).programName, "NEW");

  page.OnCommand(Cmd(page.kEditRules, BN_CLICKED), 0);
  EXPECT_EQ(page.ListLines(page.kRules), (Lines{"C&D"}));
  page.DestroyWindow();
}

TEST_F(LinkingPageTest, BindsEnableAndGroupAndRefusesAddingWithoutTheLayer) {
  // The groups are shared with other tests. Their notification switch is kept here and put back at
  // the end.
  const bool notifications = nbtest::TestGroups().NotificationsEnabled();
  nbtest::TestGroups().EnableNotifications(false);
  NamedMember member;
  // Group 4 gets a member, and the combo then has a row for it after "Link to Focus".
  member.SetGroup(nbtest::TestGroups().GetGroup(4));
  config.Linking()->General_Enable.Set(true, true);
  config.Linking()->General_Group.Set(4, true);
  windows.available = false;
  QVFormLinkingGeneralPage page(&config, &parent);
  int captures = 0;
  page.links.runCapture = [&](QVWindowCaptureDlg&) {
    ++captures;
    return static_cast<INT_PTR>(IDCANCEL);
  };
  page.Activate(1);
  auto* combo = static_cast<CComboBox*>(page.GetDlgItem(page.kGroup));
  // The dialog item has to be the page's own enableBox object; otherwise the checks below would
  // look at a different control from the one on screen.
  ASSERT_TRUE(combo && page.GetDlgItem(page.kEnable) == &page.enableBox);
  QVCheckBox* box = &page.enableBox;
  ASSERT_EQ(combo->GetCount(), 2);
  std::string first, second;
  combo->GetLBText(0, first);
  combo->GetLBText(1, second);
  EXPECT_EQ(first, "Link to Focus");
  EXPECT_EQ(second, "0:Quote Window");
  EXPECT_EQ(combo->GetCurSel(), 1);
  EXPECT_TRUE(ConfigurationApplierDetails::IsChecked(box));

  EXPECT_FALSE(page.AddEnabled());
  page.OnCommand(Cmd(page.kAddLink, BN_CLICKED), 0);
  // The command was sent although the button is disabled, so the page itself must refuse it while
  // the layer is unavailable.
  EXPECT_EQ(captures, 0);

  ConfigurationApplierDetails::SetChecked(box, false);
  combo->SetCurSel(0);
  // Leaving the page writes the controls back: the cleared box as false and row 0, "Link to
  // Focus", as group 0.
  page.Deactivate();
  EXPECT_FALSE(config.Linking()->General_Enable.value);
  EXPECT_EQ(config.Linking()->General_Group.value, 0);
  page.DestroyWindow();
  // The member leaves its group before the shared groups are reset and before it is destroyed as a
  // local.
  member.SetGroup(nullptr);
  nbtest::TestGroups().Reset();
  nbtest::TestGroups().EnableNotifications(notifications);
}

TEST_F(LinkingPageTest, TabHoldsTheGeneralPageOnlyWithTheLinkRight) {
  QVConfig* const saved = QVConfig::current;
  QVConfig::current = &config;
  QVFormLinking::Register();
  // The page is registered once before the loop, so the changing answer shows that the right is
  // read at each query and not at registration.
  for (const bool right : {true, false}) {
    config.Rights().UserRightsGeneralLink.Set(right);
    EXPECT_EQ(QVOptionsDlg::IsTabAvailable(QVOptionsDlg::kLinking, &config), right);
    QVOptionsDlg dialog(QVOptionsDlg::kLinking, &parent, &config, nullptr);
    QVFormLinking tab(&dialog);
    ASSERT_EQ(tab.tabButtons.size(), right ? 1u : 0u);
    // Without the right there is no button, and no page at index 0 to look at.
    if (!right) continue;
    EXPECT_EQ(tab.tabButtons[0]->caption, "General...");
    auto* general = dynamic_cast<QVFormLinkingGeneralPage*>(tab.pages[0].get());
    ASSERT_NE(general, nullptr);
    // The page must work on the configuration handed to the dialog.
    EXPECT_EQ(general->config, &config);
  }
  QVOptionsDlg::RegisterPage(QVOptionsDlg::kLinking, nullptr);
  QVConfig::current = saved;
}

TEST(LinkRuleListBox, RowIsBlackWithAWhiteLineBetweenFromAndTo) {
  EnsureGuiTestApp();
  const RECT item{0, 0, 200, 18};
  const uint32_t white = GraphicsUnits::ToArgb(0xFFFFFF), black = GraphicsUnits::ToArgb(0x000000);
  {
    nbui::draw::Canvas canvas(item);
    LinkRuleListBox::DrawRule(canvas, item, 0, "A&B");
    const auto view = canvas.GetView();
    // The item is 18 pixels high, so rows 0 and 17 show that the line runs from top to bottom.
    // Column 64 just beside it and a point far to the right are black.
    EXPECT_EQ(view.At(65, 0), white);
    EXPECT_EQ(view.At(65, 17), white);
    EXPECT_EQ(view.At(64, 0), black);
    EXPECT_EQ(view.At(190, 9), black);
  }
  {
    // Index 999 or more is a blank row: no line.
    nbui::draw::Canvas canvas(item);
    LinkRuleListBox::DrawRule(canvas, item, 999, "A&B");
    EXPECT_EQ(canvas.GetView().At(65, 0), black);
  }
}

}  // namespace
