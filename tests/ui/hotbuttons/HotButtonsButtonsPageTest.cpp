// The hot button bar's "Buttons" page on the fake window backend: loading short lists,
// buttons of gone commands, the up-down moves with their end rule, adding before the
// selection, page-name labels, the starting category of the open path, and the bar
// rebuilding from the saved page.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestGroups.h"
#include "commands/CommandCustom.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "platform/gui/WinControls.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "runtime/DpiPoints.h"
#include "tests/platform/gui/GuiTestApp.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/PageHostWnd.h"
#include "tests/support/QueuePump.h"
#include "ui/controls/BuiltInLayouts.h"
#include "ui/frame/groups/Group.h"
#include "ui/hotbuttons/HotButtonsButtonsPage.h"
#include "ui/hotbuttons/HotButtonsHooks.h"
#include "ui/hotbuttons/QVHotButtonsWnd.h"
#include "ui/settings/PageParts.h"
#include "ui/settings/QVFormWindows.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::GroupManager;
using nbui::frame::SetLayoutTypeMaker;

using nbconfig::QVConfig;
using plat::CWnd;
using plat::RECT;
using plat::SIZE;
using nbcommands::CommandCustom;
using nbcommands::MakeCommand;
using nbcommands::QVConfigCommands;
using nbcommands::RegisterCommandsLibrary;
namespace PageGeometry = nbui::controls::PageGeometry;

using nbui::hotbuttons::HotButtonsHooks;
using nbui::hotbuttons::HotButtonsSettingsPage;
using nbui::hotbuttons::InstallHotButtonsWnd;
using nbui::hotbuttons::QVFormWindowsHotButtonsButtons;
using nbui::hotbuttons::QVHotButtonsWnd;
using nbui::settings::CommandListBox;
using nbui::settings::OpenPath;
using nbui::settings::OpenPathItem;
using nbui::settings::PagePart;
using nbui::settings::QVFormWindowPage;
namespace pageparts = nbui::settings::pageparts;

namespace DpiPoints = nbrt::DpiPoints;
using nbrt::SetScreenDpiProvider;

namespace {

using PageHost = nbtest::PageHostWnd;

using Names = std::vector<std::string>;

struct ButtonsPage : testing::Test {
  nbtest::TestCommandManager commands_;
  struct Attached {
    Attached() { rt_test::AttachMain(); }
  } attached;
  plat::WindowLayerFakeBackend fake;
  std::unique_ptr<QVConfig> config;
  QVConfig* saved = QVConfig::current;
  PageHost host{nullptr};
  std::unique_ptr<QVHotButtonsWnd> bar;

  ButtonsPage() {
    EnsureGuiTestApp();
    SetScreenDpiProvider([] { return std::make_pair(96, 96); });
    RegisterCommandsLibrary();
    QVConfigCommands::Hooks().removeHotKey = [] {};
    config = std::make_unique<QVConfig>("trader", true, nbtest::QuietSectionHosts());
    config->Init();
    QVConfig::current = config.get();
    host.config = config.get();
    auto* section = dynamic_cast<QVConfigCommands*>(config->Commands());
    section->UserCommands.Set({{"A", MakeCommand<CommandCustom>("A")},
                               {"B", MakeCommand<CommandCustom>("B")},
                               {"C", MakeCommand<CommandCustom>("C")},
                               {"X", MakeCommand<CommandCustom>("X")}},
                              true);
    nbtest::TestGroups().Reset();
    InstallHotButtonsWnd();
    host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1200, 800}, nullptr, 0);
    auto l = CreateLayoutForType("HotButtons", config.get());
    l->parentWindow = &host;
    l->rect = RECT{0, 0, 400, 100};
    bar.reset(dynamic_cast<QVHotButtonsWnd*>(l->creator(nbtest::TestContext())));
    bar->Create(l);
    fake.Pump();
  }
  ~ButtonsPage() override {
    bar.reset();
    HotButtonsHooks::Instance() = HotButtonsHooks{};
    SetLayoutTypeMaker("HotButtons", nullptr);
    SetLayoutTypeMaker("Shortcuts", nullptr);
    nbtest::PumpPending();
    nbtest::TestGroups().Reset();
    QVConfig::current = saved;
    config.reset();
    QVConfigCommands::Hooks() = {};
    SetScreenDpiProvider(nullptr);
  }

  std::unique_ptr<QVFormWindowsHotButtonsButtons> OpenPage(OpenPath path = {}) {
    auto page = std::make_unique<QVFormWindowsHotButtonsButtons>(*bar, &host);
    page->openPath = std::move(path);
    page->Activate(0);
    EXPECT_TRUE(page->GetSafeHwnd());
    return page;
  }
  static Names Texts(CommandListBox& list) {
    Names out;
    for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.GetEntry(i)->description);
    return out;
  }
  static void Select(QVFormWindowsHotButtonsButtons& page, int button) {
    page.buttonList.SetCurSel(button);
    page.OnCommand(MAKEWPARAM(QVFormWindowsHotButtonsButtons::kButtons, LBN_SELCHANGE), 0);
  }
};

TEST_F(ButtonsPage, ShortLabelsGoneCommandsAndTheSave) {
  bar->CN.Set({"A", "Gone", "C"});
  bar->DN.Set({"Alpha"});
  bar->COLORS.Set({5});
  auto page = OpenPage();
  EXPECT_EQ(page->labels, (Names{"Alpha", "Gone", "C"}));
  EXPECT_EQ(page->colours, (std::vector<uint32_t>{5, QVFormWindowsHotButtonsButtons::kNewColour,
                                                  QVFormWindowsHotButtonsButtons::kNewColour}));
  EXPECT_EQ(Texts(page->buttonList), (Names{"Alpha/A", "Gone/????", "C"}));
  EXPECT_FALSE(page->removeButton.IsWindowEnabled());
  Select(*page, 0);
  EXPECT_TRUE(page->removeButton.IsWindowEnabled());
  EXPECT_TRUE(page->defaultButton.IsWindowEnabled()) << "the label differs from the command";
  page->OnCommand(MAKEWPARAM(QVFormWindowsHotButtonsButtons::kDefault, BN_CLICKED), 0);
  EXPECT_EQ(page->labels[0], "A");
  page->PassValues(config.get());
  EXPECT_EQ(bar->DN.value, (Names{"A", "Gone", "C"}));
  bar->UpdateWnd();
  EXPECT_EQ(bar->appliedLabels, (Names{"A", "Gone", "C"})) << "the bar follows the page";
  page->DestroyWindow();
}

TEST_F(ButtonsPage, MovesWithTheEndRule) {
  struct Case {
    int selected;
    int step;  // +1 the up arrow, -1 the down arrow
    Names order;
    int after;
  } cases[] = {
      {0, +1, {"C", "B", "A"}, 2},  // at the top already: the first trades places with the last
      {2, -1, {"C", "B", "A"}, 0},  // at the bottom already: the last with the first
      {1, +1, {"B", "A", "C"}, 0},
      {1, -1, {"A", "C", "B"}, 2},
  };
  for (const Case& c : cases) {
    bar->CN.Set({"A", "B", "C"});
    bar->DN.Set({"A", "B", "C"});
    auto page = OpenPage();
    Select(*page, c.selected);
    EXPECT_EQ(page->moveSpin.GetPos32(), 3 - c.selected - 1);
    page->moveSpin.Step(c.step);
    EXPECT_EQ(page->names, c.order) << c.selected << " " << c.step;
    EXPECT_EQ(page->SelectedButton(), c.after) << c.selected << " " << c.step;
    page->DestroyWindow();
  }
}

TEST_F(ButtonsPage, AddGoesBeforeTheSelectionAndLabelsShowPageNames) {
  config->Layout()->UserCustomPageNames.Set(
      "Homepage^Homepage^Desk^Desk^Page 2^Page2^Page 3^Page3^Page 4^Page4^Page 5^Page5^Page 6^Page6^Page 7^Page7^Page "
      "8^Page8^Page 9^Page9",
      true);
  config->Layout()->userPageNamesChanged();
  bar->CN.Set({"A", "B", "C"});
  bar->DN.Set({"A", "B", "C"});
  auto page = OpenPage({{OpenPathItem::Kind::Window, bar.get()}, {OpenPathItem::Kind::Page, nullptr, "Buttons"},
                        {OpenPathItem::Kind::Page, nullptr, "ORDERS"}});
  EXPECT_EQ(page->currentCategory, 9);
  ASSERT_TRUE(page->categoryBoxes.count(9));
  EXPECT_TRUE(page->categoryBoxes[9]->checked);
  Select(*page, 1);
  int x = -1;
  for (int i = 0; i < page->commandList.GetCount(); ++i)
    if (page->commandList.GetEntry(i)->name == "X") x = i;
  ASSERT_GE(x, 0);
  page->commandList.SetCurSel(x);
  page->OnCommand(MAKEWPARAM(QVFormWindowsHotButtonsButtons::kCommands, LBN_SELCHANGE), 0);
  page->OnCommand(MAKEWPARAM(QVFormWindowsHotButtonsButtons::kAdd, BN_CLICKED), 0);
  EXPECT_EQ(page->names, (Names{"A", "X", "B", "C"}));
  EXPECT_EQ(page->SelectedButton(), 2) << "the old second stays selected";

  // A label that is a built-in page name shows the user's name of the page.
  page->labelEdit.SetWindowText("Page 1");
  EXPECT_EQ(page->labels[2], "Page 1");
  EXPECT_EQ(page->labelEdit.GetWindowTextString(), "Desk");
  page->DestroyWindow();

  auto cancels = OpenPage({{OpenPathItem::Kind::Window, bar.get()}, {OpenPathItem::Kind::Page, nullptr, "Buttons"},
                           {OpenPathItem::Kind::Page, nullptr, "CANCELS"}});
  EXPECT_EQ(cancels->currentCategory, 3);
  cancels->DestroyWindow();
}


// The page as the window's settings show it, in the Windows tab's page below one row of tabs:
// every category box lies inside the page, nothing covers another, the page lies
// inside its holder and the holder inside the tab's page area. The template's lines grow
// with its font, the layout's pixels did not, and the last box ran out of the page.
TEST_F(ButtonsPage, EveryPartLiesInsideThePageAndThePageInsideTheTab) {
  auto settings = std::make_shared<HotButtonsSettingsPage>(*bar);
  QVFormWindowPage windowPage(settings, &host);
  windowPage.Activate(1);
  fake.Pump();
  ASSERT_TRUE(settings->form && settings->form->GetSafeHwnd());
  CWnd& form = *settings->form;
  for (CWnd* page : {&form, static_cast<CWnd*>(settings.get())}) {
    RECT client{};
    page->GetClientRect(&client);
    const SIZE size{client.right, client.bottom};
    const std::vector<PagePart> parts = pageparts::Of(*page);
    // Where the parts lie; how wide a caption is drawn depends on the fonts at hand.
    std::vector<std::string> faults;
    for (const std::string& f : pageparts::Faults(parts, size))
      if (f.find(" is cut: ") == std::string::npos) faults.push_back(f);
    EXPECT_EQ(faults, std::vector<std::string>{}) << pageparts::Describe(parts, size);
    // The form's layout reaches past its holder's right edge with page colour only.
    RECT r{}, holder{};
    page->GetWindowRect(&r);
    page->GetParent()->ScreenToClient(&r);
    page->GetParent()->GetClientRect(&holder);
    EXPECT_LE(r.bottom, holder.bottom) << "the page runs out of its holder's bottom";
    for (const std::string& f : pageparts::PlaceFaults(*page))
      EXPECT_NE(f.find(" runs out of its holder "), std::string::npos) << f;
  }
  // One pixel over, as the page's parts may lie.
  RECT placed{};
  windowPage.GetWindowRect(&placed);
  host.ScreenToClient(&placed);
  EXPECT_LE(placed.bottom, DpiPoints::ToPixels(PageGeometry::kPageHeight) + 1) << "below the tab's page area";
}

}  // namespace
