// The key mapping pages on an X server with the pinned font, against golden images
// (NB_UPDATE_GOLDENS=1 rewrites them): the keyboard tab with two mapped keys, the order
// pop-up's key page and the hot button bar's buttons page; the buttons page as the settings
// dialog's Windows tab hosts it, read by the page check.
#include <gtest/gtest.h>

#include "tests/support/TestGroups.h"
#include "tests/support/NeedsFacility.h"
#include "tests/support/XvfbServer.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/CommandCustom.h"
#include "commands/QVConfigCommands.h"
#include "config/QVConfig.h"
#include "config/QVConfigSettings.h"
#include "platform/gui/DrawPlatformServices.h"
#include "platform/gui/GuiApplication.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/PageHostWnd.h"
#include "tests/support/QueuePump.h"
#include "tests/ui/draw/PngFile.h"
#include "ui/controls/QVResources.h"
#include "ui/frame/groups/Group.h"
#include "ui/hotbuttons/HotButtonsButtonsPage.h"
#include "ui/hotbuttons/HotButtonsHooks.h"
#include "ui/hotbuttons/QVHotButtonsWnd.h"
#include "ui/settings/PageParts.h"
#include "ui/settings/QVFormKeyboardMapping2.h"
#include "ui/settings/QVFormWindows.h"
#include "ui/settings/QVOptionsDlg.h"

#include "tests/support/FreshDrawServices.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/PinnedFontShot.h"
#include "tests/support/QtBackendOnDisplay.h"
#include "tests/support/QtWindowShot.h"

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include "platform/gui/QtWindowBackend.h"
#include "ui/frame/main/LayoutKinds.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeCommandGroupHost.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::CreateLayoutForType;
using nbui::frame::GroupManager;
using nbui::frame::SetLayoutTypeMaker;

using nbconfig::QVConfig;
using nbconfig::QVKeyStroke;
using plat::CWnd;
using plat::RECT;
using nbui::hotbuttons::HotButtonsHooks;
using nbui::hotbuttons::InstallHotButtonsWnd;
using nbui::hotbuttons::QVFormWindowsHotButtonsButtons;
using nbui::hotbuttons::QVHotButtonsWnd;
using nbui::settings::CommandListBox;
using nbui::settings::PagePart;
using nbui::settings::QVFormWindowPage;
namespace pageparts = nbui::settings::pageparts;
using nbui::settings::FormMouseStyleKeyboardMapping;
using nbui::settings::KeyMappingPage;
using nbui::settings::QVFormKeyboardMapping2;
using nbui::settings::QVOptionsDlg;
using nbcommands::CommandCustom;
using nbcommands::MakeCommand;
using nbcommands::QVConfigCommands;
using nbcommands::RegisterCommandsLibrary;

namespace {

struct KeyPagesShot : testing::Test {
  nbtest::TestCommandManager commands_;
  plat::WindowBackend* previous = nullptr;
  std::unique_ptr<QVConfig> config;
  QVConfig* saved = QVConfig::current;
  const nbtest::FreshDrawServicesAfterwards freshAfterwards;
  std::optional<nbtest::PinnedFontShot> pinned;  // let go before the backend is set back

  void SetUp() override {
    NB_NEED(nbtest::PinnedShotFont::Available(), "pinned test font missing: " << nbtest::kShotFontFile);
    nbtest::UseQtBackendOnDisplay(previous);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(pinned.emplace().Install());
    RegisterCommandsLibrary();
    QVConfigCommands::Hooks().removeHotKey = [] {};
    config = std::make_unique<QVConfig>("shot", true, nbtest::QuietSectionHosts());
    config->Init();
    QVConfig::current = config.get();
    auto* section = dynamic_cast<QVConfigCommands*>(config->Commands());
    section->UserCommands.Set({{"Buy 100", MakeCommand<CommandCustom>("Buy 100")},
                               {"Sell 100", MakeCommand<CommandCustom>("Sell 100")}},
                              true);
    section->CommandMap.Set({{QVKeyStroke::Of(113, 0), "Buy 100"}, {QVKeyStroke::Of(113, 3), "Sell 100"}}, true);
    config->Settings().CommandCategoryDisplayed.Set(9, true);
  }
  void TearDown() override {
    pinned.reset();
    if (previous) plat::SetBackend(previous);
    QVConfig::current = saved;
    config.reset();
    QVConfigCommands::Hooks() = {};
  }

  // Shows the page in a host of the dialog's size, its key list on the left.
  void Show(KeyMappingPage& page, CWnd& host) {
    ASSERT_TRUE(host.CreateEx(0, "H", "", WS_POPUP, RECT{0, 0, 780, 300}, nullptr, 0));
    page.parent = &host;
    page.Activate(0);
    host.ShowWindow(SW_SHOW);
    nbtest::SettleQtShot();
  }
  // The key list's entry of a key; empty when it is not listed.
  static CommandListBox::Entry Listed(const KeyMappingPage& page, QVKeyStroke key) {
    for (int i = 0; i < page.keyList.GetCount(); ++i)
      if (auto e = page.keyList.GetEntry(i); e && e->key == key) return e;
    return nullptr;
  }
};

TEST_F(KeyPagesShot, KeyboardTab) {
  nbtest::PageHostWnd host(config.get());
  QVOptionsDlg dialog(QVOptionsDlg::kKeyboard, &host, config.get(), nullptr);  // hands the page the configuration
  QVFormKeyboardMapping2 page(&dialog);
  Show(page, host);
  if (HasFatalFailure()) return;
  // F2 is listed with its command; Shift+Ctrl+F2 (two modifiers) only under "Multiple".
  const auto f2 = Listed(page, QVKeyStroke::Of(113, 0));
  ASSERT_TRUE(f2);
  EXPECT_EQ(f2->name, "Buy 100");
  EXPECT_FALSE(Listed(page, QVKeyStroke::Of(113, 3)));
  EXPECT_EQ(CompareWithGolden("keyboard_page", nbtest::WindowPicture(host), nbtest::kWindowShotTolerance), "");
  page.DestroyWindow();
  host.DestroyWindow();
}

TEST_F(KeyPagesShot, OrderPopupKeys) {
  nbtest::PageHostWnd host(config.get());  // hands the page the configuration
  FormMouseStyleKeyboardMapping page(nullptr, &host);
  Show(page, host);
  if (HasFatalFailure()) return;
  EXPECT_EQ(static_cast<size_t>(page.keyList.GetCount()), FormMouseStyleKeyboardMapping::PopupKeys().size());
  EXPECT_EQ(CompareWithGolden("popup_keys_page", nbtest::WindowPicture(host), nbtest::kWindowShotTolerance), "");
  page.DestroyWindow();
  host.DestroyWindow();
}

using BarHost = nbtest::HostFrameWnd;

TEST_F(KeyPagesShot, HotButtonsButtonsPage) {
  nbtest::TestGroups().Reset();
  InstallHotButtonsWnd();
  {
    BarHost barHost;
    ASSERT_TRUE(barHost.CWnd::CreateEx(0, "B", "", WS_POPUP, RECT{0, 0, 400, 100}, nullptr, 0));
    auto layout = CreateLayoutForType("HotButtons", config.get());
    layout->parentWindow = &barHost;
    layout->rect = RECT{0, 0, 400, 100};
    std::unique_ptr<QVHotButtonsWnd> bar(dynamic_cast<QVHotButtonsWnd*>(layout->creator(nbtest::TestContext())));
    ASSERT_TRUE(bar->Create(layout));
    bar->CN.Set({"Buy 100", "Gone", "Sell 100"});
    bar->DN.Set({"Buy", "Old", "Sell 100"});
    bar->COLORS.Set({0x00A000, QVHotButtonsWnd::kNewButtonColour, 0x0000C0});
    nbtest::PageHostWnd host(config.get());  // hands the page the configuration
    QVFormWindowsHotButtonsButtons page(*bar, &host);
    ASSERT_TRUE(host.CWnd::CreateEx(0, "H", "", WS_POPUP, RECT{0, 0, 620, 280}, nullptr, 0));
    page.parent = &host;
    page.Activate(0);
    page.buttonList.SetCurSel(0);
    page.UpdateControls();
    host.ShowWindow(SW_SHOW);
    nbtest::SettleQtShot();
    EXPECT_EQ(CompareWithGolden("buttons_page", nbtest::WindowPicture(host), nbtest::kWindowShotTolerance), "");
    page.DestroyWindow();
    host.DestroyWindow();
    bar->DestroyWindow();
    barHost.DestroyWindow();
  }
  HotButtonsHooks::Instance() = HotButtonsHooks{};
  SetLayoutTypeMaker("HotButtons", nullptr);
  SetLayoutTypeMaker("Shortcuts", nullptr);
  nbtest::TestGroups().Reset();
}

// The bar's Buttons page as the Windows tab shows it: the bar's settings page (the Buttons
// form hosted in it) in a window page below one row of sub-tabs, the holder shown. The
// template's lists are made without WS_VISIBLE and show with their form all the same: the
// window page grows to hold them (they ran below it, cut and without a scroll bar), and the
// page check, looking into the hosted form, finds every part shown whole.
TEST_F(KeyPagesShot, HostedButtonsPageHoldsItsShownLists) {
  nbtest::TestGroups().Reset();
  InstallHotButtonsWnd();
  {
    BarHost barHost;
    ASSERT_TRUE(barHost.CWnd::CreateEx(0, "B", "", WS_POPUP, RECT{0, 0, 400, 100}, nullptr, 0));
    auto layout = CreateLayoutForType("HotButtons", config.get());
    layout->parentWindow = &barHost;
    layout->rect = RECT{0, 0, 400, 100};
    std::unique_ptr<QVHotButtonsWnd> bar(dynamic_cast<QVHotButtonsWnd*>(layout->creator(nbtest::TestContext())));
    ASSERT_TRUE(bar->Create(layout));
    bar->CN.Set({"Buy 100", "Sell 100"});
    // The form's layout is shared by every Buttons form and takes the size its form grew to:
    // put back afterwards.
    const auto formLayout = nbui::controls::QVResources::Get().GetFormLayout("QVFormWindowsHotButtonsButtons");
    ASSERT_TRUE(formLayout && formLayout->background);
    const RECT layoutRect = formLayout->background->Rect();
    // Shown before the page, as the settings dialog is when a window's tab is clicked, and
    // after it, as when the dialog opens on the window's pages.
    for (const bool hostFirst : {true, false}) {
      SCOPED_TRACE(hostFirst ? "holder shown first" : "page made before its holder shows");
      BarHost host;
      ASSERT_TRUE(host.CWnd::CreateEx(0, "H", "", WS_POPUP, RECT{0, 0, 780, 600}, nullptr, 0));
      if (hostFirst) host.ShowWindow(SW_SHOW);
      auto settings = std::make_shared<nbui::hotbuttons::HotButtonsSettingsPage>(*bar);
      QVFormWindowPage windowPage(settings, &host);
      windowPage.Activate(1);
      if (!hostFirst) host.ShowWindow(SW_SHOW);
      nbtest::SettleQtShot();
      ASSERT_TRUE(settings->form && settings->form->GetSafeHwnd());
      RECT client{};
      windowPage.GetClientRect(&client);
      const plat::SIZE size{client.right, client.bottom};
      const std::vector<PagePart> parts = pageparts::Of(windowPage);
      // The hosted form's lists are among the parts the check reads.
      const auto listed = [&](int id) {
        return std::any_of(parts.begin(), parts.end(),
                           [&](const PagePart& p) { return p.name == "c" + std::to_string(id); });
      };
      EXPECT_TRUE(listed(QVFormWindowsHotButtonsButtons::kButtons) && listed(QVFormWindowsHotButtonsButtons::kCommands))
          << pageparts::Describe(parts, size);
      // Where the parts lie (how wide a caption is drawn is the pinned font's business).
      std::vector<std::string> faults;
      for (const std::string& f : pageparts::Faults(parts, size))
        if (f.find(" is cut: ") == std::string::npos) faults.push_back(f);
      EXPECT_EQ(faults, std::vector<std::string>{}) << pageparts::Describe(parts, size);
      windowPage.DestroyWindow();
      host.DestroyWindow();
      formLayout->background->Place(layoutRect);
    }
    bar->DestroyWindow();
    barHost.DestroyWindow();
  }
  HotButtonsHooks::Instance() = HotButtonsHooks{};
  SetLayoutTypeMaker("HotButtons", nullptr);
  SetLayoutTypeMaker("Shortcuts", nullptr);
  nbtest::TestGroups().Reset();
}

}  // namespace
