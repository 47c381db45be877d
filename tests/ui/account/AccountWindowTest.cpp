// The columned account window on the fake window layer: the row list's text form, the
// preset, rebuilding, "Remove", coalesced refreshes, account switching, column fitting, the
// menu and a screenshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Business/accounts/Account.h"
#include "Business/accounts/AccountMessages.h"
#include "config/QVConfig.h"
#include "config/QVConfigLayout.h"
#include "config/QVConfigRights.h"
#include "config/QVConfigTrading.h"
#include "platform/gui/DrawPlatformServices.h"
#include "platform/gui/GuiApplication.h"
#include "platform/gui/Menu.h"
#include "platform/gui/WindowLayerFakeBackend.h"
#include "tests/runtime/RuntimeTestSupport.h"
#include "tests/support/FreshDrawServices.h"
#include "tests/support/HostFrameWnd.h"
#include "tests/support/NeedsFacility.h"
#include "tests/support/QueuePump.h"
#include "tests/ui/draw/PngFile.h"
#include "ui/account/QVAccountWnd2.h"
#include "ui/account/QVFormWindowsAccount.h"
#include "ui/grid/ColumnedHeaderCtrl.h"
#include "ui/grid/ColumnedListBox.h"
#include "ui/grid/QVColumnedWnd2Impl.h"
#include "ui/frame/main/LayoutKinds.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>
#include "tests/support/FakeAccountHost.h"
#include "tests/support/FakeAccountServices.h"
#include "tests/support/TestWindowContext.h"
#include "tests/support/FakeConfigHosts.h"

using nbui::frame::ConfigEmbed;
using nbui::frame::CreateLayoutForType;
using nbui::frame::Layout;
using nbui::frame::SetLayoutTypeMaker;
using nbui::frame::SettingsPageList;

using nbaccounts::Account;
namespace AccountMessages = nbaccounts::AccountMessages;
using nbui::grid::ColumnID;
using nbui::grid::QVColumnedWnd2;
using nbconfig::QVConfig;
using plat::CMenu;
using plat::CRect;
using plat::CWnd;
using plat::LB_ERR;
using plat::RECT;
using nbui::account::AccountSettingsPage;
using nbui::account::AccountValueCell;
using nbui::account::AccountWnd2Row;
using nbui::account::AccountWnd2Specs;
using nbui::account::InstallAccountWnd2;
using nbui::account::InstallAccountWnd2Page;
using nbui::account::LayoutAccount2;
using nbui::account::NewQVAccountWnd2;
using nbui::account::QVAccountWnd2;
using nbui::account::QVFormWindowsAccount;
namespace accountrows = nbui::account::accountrows;
namespace accountwnd = nbui::account::accountwnd;

namespace nb_adt = nbcommon::nb_adt;

using namespace accountwnd;

// A comma inside a caption comes out behind two backslashes and a slash behind one, as for a list
// nested in a list. "Totals, all/net" first becomes "Totals\, all/net" to protect the field
// separator, then "Totals\\, all\/net" to protect the row separator. Reading has to undo the two
// steps in reverse order.
TEST(AccountRowListTextTest, WritesAndReadsTheRowList) {
  const AccountWnd2Specs example{{ROW_BP, "Buying Power"}, {ROW_DIVIDER, "Totals, all/net"}};
  EXPECT_EQ(accountrows::WriteSpecs(example), "ROW_BP,Buying Power/ROW_DIVIDER,Totals\\\\, all\\/net");
  EXPECT_EQ(accountrows::ReadSpecs(accountrows::WriteSpecs(example)), example);

  // These captions hold the characters the format itself uses, next to an empty caption and one
  // that is a single backslash. The identifier with an argument must also come back as the same
  // identifier.
  const AccountWnd2Specs awkward{{ROW_BP->WithArgument("E"), "a\\b,c/d"}, {ROW_EQUITY, ""}, {ROW_BP, "\\"}};
  EXPECT_EQ(accountrows::ReadSpecs(accountrows::WriteSpecs(awkward)), awkward);
  EXPECT_EQ(accountrows::WriteSpecs({}), "");

  // Reading is lenient. "--EMPTY" and an empty text both give no rows, a missing caption becomes
  // empty, a third field is dropped, and so is a lone backslash at the end. An unknown name keeps
  // its entry instead of being discarded.
  struct Case {
    const char* text;
    AccountWnd2Specs want;
  } cases[] = {
      {"--EMPTY", {}},
      {"", {}},
      {"ROW_EQUITY", {{ROW_EQUITY, ""}}},
      {"ROW_EQUITY,Equity,surplus", {{ROW_EQUITY, "Equity"}}},
      {"ROW_EQUITY,Equity\\", {{ROW_EQUITY, "Equity"}}},
      {"ROW_UNHEARD_OF,Mine", {{ColumnID::Get("ROW_UNHEARD_OF"), "Mine"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(accountrows::ReadSpecs(c.text), c.want) << c.text;
}

namespace {

using Host = nbtest::HostFrameWnd;

struct AccountWindowTest : testing::Test {
  // Members are initialised in declaration order, so the GUI application exists before the fake
  // backend, the config and the host are built. The comma expression turns that call into an
  // initialiser; keep this member first.
  bool guiReady = (plat::GuiApplication::EnsureCreated(), true);
  plat::WindowLayerFakeBackend fake;
  QVConfig config{"trader", true, nbtest::QuietSectionHosts()};
  Host host;
  std::unique_ptr<Account> first, second;
  std::unique_ptr<QVAccountWnd2> wnd;

  // The config is published through QVConfig::current before the host window and the accounts are
  // made, so anything they read through that pointer comes from this fixture.
  AccountWindowTest() {
    rt_test::AttachMain();
    QVConfig::current = &config;
    host.CWnd::Create(nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 0, 1000, 800}, nullptr, 0);
    first = MakeAccount("FIRST", 25000);
    second = MakeAccount("SECOND", 40000);
  }
  // The window goes first because it listens to an account, and the pump then runs what is still
  // queued while both accounts exist. The global pointer is cleared last in the body, just before
  // the config member it points to is destroyed.
  ~AccountWindowTest() override {
    if (wnd && wnd->GetSafeHwnd()) wnd->DestroyWindow();
    wnd.reset();
    Pump();
    first.reset();
    second.reset();
    QVConfig::current = nullptr;
  }
  // The equity goes into components 0 and 2 of the first figure, the one the ROW_EQUITY line
  // shows. No notice is sent, so a window already on this account would need a refresh to show a
  // later change.
  static std::unique_ptr<Account> MakeAccount(const std::string& name, double equity) {
    auto a = std::make_unique<Account>(nbtest::PlainAccountServices(), nbtest::PlainAccountHost(), nbtest::QuietSectionHosts(), 1, name, false);
    a->name = name;
    a->bpFigures[0].c = {equity, 0, equity, 0};
    return a;
  }
  // Work in one queue can post to the other, so the two are run in turn until the fake backend has
  // nothing left. The pending queue still gets its turn in the round that ends the loop. The limit
  // of 50 rounds keeps messages that post themselves again from hanging the test.
  void Pump() {
    for (int i = 0; i < 50; ++i) {
      const int ran = fake.Pump();
      nbtest::PumpPending();
      if (ran == 0) break;
    }
  }
  // The rights and the row text must be set before Create, since the preset is chosen from them
  // while the window is being set up. The account is selected only afterwards, so the lines exist
  // before they get figures. EXPECT is used because ASSERT cannot return from a function with a
  // result.
  QVAccountWnd2& Open(const std::string& rows, bool equityRights = true) {
    config.Rights().UserRightsEquityCommands.Set(equityRights, false);
    auto kind = std::make_shared<LayoutAccount2>();
    kind->windowTypeName = "Account";
    kind->parentWindow = &host;
    kind->rect = RECT{0, 0, 320, 240};
    wnd = std::make_unique<QVAccountWnd2>(nbtest::TestContext());
    wnd->impl->rows.SetText(rows);
    EXPECT_TRUE(wnd->Create(kind));
    Pump();
    Select(first.get());
    return *wnd;
  }
  // The member is exchanged first, so OnAccountChanged runs with the new account already in place
  // and receives the previous one as its second argument.
  void Select(Account* account) {
    Account* old = std::exchange(wnd->account, account);
    wnd->OnAccountChanged(account, old);
    Pump();
  }
  // The captions of the lines the grid shows, top to bottom.
  std::vector<std::string> Captions() {
    std::vector<std::string> out;
    for (const auto& [line, row] : wnd->GetShownRows()) out.push_back(static_cast<AccountWnd2Row&>(*row).spec.caption);
    return out;
  }
  // The rows are sorted by order number, so the result does not depend on how rowSet is ordered.
  // nth counts from 0 among rows with the same caption, and too few matches give null.
  std::shared_ptr<AccountWnd2Row> RowCaptioned(const std::string& caption, int nth = 0) {
    std::vector<std::shared_ptr<AccountWnd2Row>> rows;
    for (const auto& r : wnd->impl->rowSet) {
      auto row = std::static_pointer_cast<AccountWnd2Row>(r);
      if (row->spec.caption == caption) rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a->orderNumber < b->orderNumber; });
    return nth < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(nth)] : nullptr;
  }
};

}  // namespace

TEST_F(AccountWindowTest, ThePresetFillsAnEmptyListOnlyWithEquityRights) {
  QVAccountWnd2& w = Open("");
  ASSERT_EQ(Captions().size(), 18u);
  EXPECT_EQ(Captions().front(), "Intraday Realized P&L");
  EXPECT_EQ(Captions().back(), "Added Liquidity");
  EXPECT_EQ(w.GetMainSettingsPage(), "Account");
  // The first window is destroyed explicitly before its object is released, because the next Open
  // puts a new window into the same pointer.
  wnd->DestroyWindow();
  wnd.reset();
  Open("", false);
  EXPECT_TRUE(Captions().empty());
  // An explicit empty list stays empty without the right as well.
  EXPECT_TRUE(wnd->impl->rows.value.empty());
}

TEST_F(AccountWindowTest, RowsFollowTheListInOrderWithDuplicatesAndRemove) {
  QVAccountWnd2& w = Open("ROW_EQUITY,Equity/ROW_DIVIDER,Divider/ROW_EQUITY,Equity/ROW_MPNL_LOST,Lost");
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Equity", "Divider", "Equity", "Lost"}));
  auto firstEquity = RowCaptioned("Equity", 0);
  auto secondEquity = RowCaptioned("Equity", 1);
  ASSERT_TRUE(firstEquity && secondEquity);
  // The first and third list entries carry 2 and 4: the order number is the zero-based place in
  // the list plus 2, which also tells two equal lines apart.
  EXPECT_EQ(firstEquity->orderNumber, 2);
  EXPECT_EQ(secondEquity->orderNumber, 4);

  // "Remove" on the second line takes the first entry with that identifier.
  w.GridImpl().menuRow = secondEquity;
  // The command works on the row held in menuRow but looks it up in the list by identifier alone.
  // Here the row is the second Equity line, yet the entry before the divider is the one that goes.
  w.SendMessage(WM_COMMAND, QVAccountWnd2::kCmdRemove, 0);
  Pump();
  EXPECT_EQ(w.impl->rows.ToText(), "ROW_DIVIDER,Divider/ROW_EQUITY,Equity/ROW_MPNL_LOST,Lost");
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Divider", "Equity", "Lost"}));
  // A line whose identifier left the list changes nothing.
  const auto shown = w.impl->rowSet;
  // This row belongs to a set that has since been rebuilt; the shared pointer held by the test
  // keeps it alive.
  w.GridImpl().menuRow = firstEquity;
  w.impl->rows.Set({{ROW_DIVIDER, "Divider"}});
  // Changing the list does not by itself rebuild the lines; applying does, and it makes new row
  // objects.
  w.OnEmbedApply();
  const auto rebuilt = w.impl->rowSet;
  w.SendMessage(WM_COMMAND, QVAccountWnd2::kCmdRemove, 0);
  // The sets compare row pointers, so equality means the command did not even rebuild the lines
  // with the same content.
  EXPECT_EQ(w.impl->rowSet, rebuilt);
  EXPECT_NE(rebuilt, shown);

  // The list travels in the window's settings text.
  std::string stored;
  for (const auto& [key, value] : ConfigEmbed::ReadItems(w.GetEmbedString(20)))
    if (key == "ROWS") stored = value;
  EXPECT_EQ(stored, "ROW_DIVIDER,Divider");
}

TEST_F(AccountWindowTest, ABurstOfNoticesRefreshesOnceAndAccountsSwitch) {
  QVAccountWnd2& w = Open("ROW_EQUITY,Equity");
  auto equity = [&] {
    auto row = RowCaptioned("Equity");
    // The figure is taken from the cell, not from the account, so it shows what the last refresh
    // stored.
    return static_cast<AccountValueCell<double>&>(*row->GetCell(COL_VALUE)).value;
  };
  EXPECT_EQ(equity(), 25000);
  // Opening and selecting have already caused refreshes, so the test counts from here. The six
  // notices below are sent without pumping in between and must add exactly one.
  const int before = w.impl->refreshRuns;
  first->bpFigures[0].c = {26000, 0, 26000, 0};
  for (int i = 0; i < 5; ++i) first->NotifyObservers(AccountMessages::MsgAccountChange::Make(nullptr));
  first->NotifyObservers(AccountMessages::MsgPositionChange::Make(nullptr));
  Pump();
  EXPECT_EQ(w.impl->refreshRuns, before + 1);
  EXPECT_EQ(equity(), 26000);

  // Another account: the old one no longer reaches the window; every line shows the new one.
  Select(second.get());
  EXPECT_EQ(equity(), 40000);
  const int switched = w.impl->refreshRuns;
  first->bpFigures[0].c = {1, 0, 1, 0};
  first->NotifyObservers(AccountMessages::MsgAccountChange::Make(nullptr));
  Pump();
  EXPECT_EQ(w.impl->refreshRuns, switched);
  // This notice proves the window still listens, so the unchanged count above is due to the old
  // account being disconnected.
  second->NotifyObservers(AccountMessages::MsgAccountChange::Make(nullptr));
  Pump();
  EXPECT_EQ(w.impl->refreshRuns, switched + 1);
}

TEST_F(AccountWindowTest, ResizingKeepsTheLabelWidthAndTheMenuHasChangeRows) {
  QVAccountWnd2& w = Open("ROW_EQUITY,Equity");
  auto widths = [&] {
    RECT a{}, b{};
    w.Header()->GetItemRect(0, &a);
    w.Header()->GetItemRect(1, &b);
    return std::make_pair(b.left - a.left, b.right - b.left);
  };
  ASSERT_GE(w.Header()->GetItemCount(), 2);
  // The window opens 320 wide and grows to 400. The label column must stay as it is, leaving the
  // extra 80 to the value column.
  const int label = widths().first;
  w.SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, 400, 240, SWP_NOZORDER | SWP_NOMOVE);
  Pump();
  const auto after = widths();
  EXPECT_EQ(after.first, label);
  EXPECT_EQ(w.GetColumnSpecs().size(), 2u);
  EXPECT_NEAR(after.first + after.second, 400, 2);

  CMenu menu;
  menu.CreatePopupMenu();
  w.AddWindowMenuItems(menu);
  std::vector<UINT> ids;
  for (int i = 0; i < menu.GetMenuItemCount(); ++i) ids.push_back(menu.GetMenuItemID(i));
  EXPECT_NE(std::find(ids.begin(), ids.end(), QVAccountWnd2::kCmdChangeRows), ids.end());
  EXPECT_EQ(std::find(ids.begin(), ids.end(), QVColumnedWnd2::kCmdChangeColumns), ids.end());
  CMenu rowMenu;
  rowMenu.CreatePopupMenu();
  w.AddRowMenuItems(rowMenu, RowCaptioned("Equity"));
  ASSERT_EQ(rowMenu.GetMenuItemCount(), 2);
  EXPECT_EQ(rowMenu.GetMenuItemID(0), QVAccountWnd2::kCmdRemove);
  // An identifier of 0 is what a separator reports, so the second entry is not a command.
  EXPECT_EQ(rowMenu.GetMenuItemID(1), 0u);
}

// The preset's captions are wider than the label column's 150 units and its figures wider
// than the rest: the label column takes the widest caption and the value column ends where
// the list does, so neither is cut and no horizontal bar hides a line (the columns once ran
// to the window's outer width, a scroll width past the list).
TEST_F(AccountWindowTest, TheColumnsTakeTheCaptionsAndEndWithTheList) {
  QVAccountWnd2& w = Open("");
  ASSERT_GE(w.Header()->GetItemCount(), 2);
  RECT label{}, value{};
  w.Header()->GetItemRect(0, &label);
  w.Header()->GetItemRect(1, &value);
  EXPECT_GE(label.right - label.left, w.impl->WidestCaption());
  // Without this check a caption width of 0 would let the comparison above pass for any column.
  EXPECT_GT(w.impl->WidestCaption(), 0);
  const auto& g = w.GridImpl();
  // Header rectangles start at the header's own left edge, so the right end is compared with the
  // list's width and not with listRect.right.
  EXPECT_NEAR(value.right, g.listRect.right - g.listRect.left, 1);
  EXPECT_EQ(g.hBarRect.right - g.hBarRect.left, 0) << "a horizontal bar";
  // A narrower window keeps both inside the list.
  w.SetWindowPos(static_cast<const CWnd*>(nullptr), 0, 0, 360, 500, SWP_NOZORDER | SWP_NOMOVE);
  Pump();
  w.Header()->GetItemRect(1, &value);
  EXPECT_NEAR(value.right, g.listRect.right - g.listRect.left, 1);
}

TEST_F(AccountWindowTest, TheWindowTypesMakeThisWindowOnceInstalled) {
  InstallAccountWnd2();
  for (const char* name : {"Account", "Statistics", "Account Summary"}) {
    std::shared_ptr<Layout> made = CreateLayoutForType(name, &config);
    // The maker is removed before the assertion, which would leave the test on failure with this
    // name still registered. The layout already made stays valid through its shared pointer.
    SetLayoutTypeMaker(name, nullptr);
    ASSERT_TRUE(made && nb_adt::is<LayoutAccount2>(*made)) << name;
    auto& kind = static_cast<LayoutAccount2&>(*made);
    EXPECT_EQ(kind.creator, &NewQVAccountWnd2);
    EXPECT_EQ(kind.extraValue1, std::string(name) == "Statistics" ? 0 : 1);
    EXPECT_FALSE(kind.sortByHeader);
    EXPECT_TRUE(kind.variableLineHeights);
  }
}

// Drawn off screen with a pinned font: figures, a divider and a caption-only line.
TEST_F(AccountWindowTest, Screenshot) {
  constexpr const char* kPinnedFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  NB_NEED(std::filesystem::exists(kPinnedFont), "pinned test font missing: " << kPinnedFont);
  const int id = QFontDatabase::addApplicationFont(kPinnedFont);
  ASSERT_GE(id, 0);
  // Text requested in Arial is drawn with the pinned family, so the picture does not depend on the
  // fonts of the machine. The substitution is removed once drawing is done.
  QFont::insertSubstitution("Arial", QFontDatabase::applicationFontFamilies(id).at(0));
  plat::InstallPlatformServices(nullptr);
  const nbtest::FreshDrawServicesAfterwards freshAfterwards;
  config.Layout()->ColorizeMPL.Set(true, false);
  first->bpFigures[1].c = {-1234.5, 0, -1234.5, 0};
  // The line shows the configured number (here the text the picture holds).
  config.Trading().AccountNumber.Set(first->name, false);
  QVAccountWnd2& w = Open(
      "ROW_EQUITY:E,Equity/ROW_RUNNINGBALANCE,Running Balance/ROW_DIVIDER,Divider/ROW_LONG_SHORT:E,Long\\/Short "
      "Positions/ROW_DIVIDER,Totals/ROW_ACCOUNT_NUMBER,Account Number/ROW_MPNL_LOST,Lost");
  w.UpdateWnd();
  Pump();

  CRect client;
  w.CWnd::GetClientRect(&client);
  // The content and the list box are drawn on separate canvases, and the list is then copied to
  // its place in the window.
  nbui::draw::Canvas canvas(client);
  w.PaintContent(canvas);
  auto& g = w.GridImpl();
  CRect listClient;
  w.ListBox()->GetClientRect(&listClient);
  nbui::draw::Canvas list(listClient);
  w.ListBox()->Draw(list);
  canvas.GetView().CopyFrom(g.listRect.left, g.listRect.top, list.GetView(), list.GetRect());
  QFont::removeSubstitutions("Arial");
  // The picture is written before the comparison, so it is available when the comparison fails.
  if (const char* dir = std::getenv("NB_SHOT_DIR")) WritePng(std::string(dir) + "/account_window.png", CopyView(canvas.GetView()));
  EXPECT_EQ(CompareWithGolden("account_window", CopyView(canvas.GetView()), 8), "");
}

// The page in the window's settings: first, "Columns" gone; a row added from the available
// list and renamed by typing reaches the window once saved and applied.
TEST_F(AccountWindowTest, TheAccountPageEditsTheRowList) {
  InstallAccountWnd2Page();
  QVAccountWnd2& w = Open("ROW_EQUITY,Equity");
  SettingsPageList pages = w.CreateSettingsForm();
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(pages[0].first, "Account");
  for (const auto& [name, page] : pages) EXPECT_NE(name, "Columns");
  // This local pointer hides the fixture's host window, which is why Create below names
  // this->host.
  auto* host = dynamic_cast<AccountSettingsPage*>(pages[0].second.get());
  ASSERT_NE(host, nullptr);
  ASSERT_TRUE(host->Create(host->templateId, &this->host));
  ASSERT_TRUE(host->form && host->form->GetSafeHwnd());
  QVFormWindowsAccount& page = *host->form;
  page.InitValues(&config);
  ASSERT_EQ(page.chosenList.GetCount(), 1);
  std::string line;
  page.chosenList.GetText(0, line);
  EXPECT_EQ(line, "Equity (Combined Equity)");
  auto command = [&](CWnd& control, int id, int code) {
    // Selecting a list line from code sends no notification, so the test sends the WM_COMMAND a
    // user's action would cause.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control.GetSafeHwnd()));
  };
  const int at = page.availableList.FindStringExact(-1, "Remaining BP");
  ASSERT_GE(at, 0);
  page.availableList.SetCurSel(at);
  command(page.availableList, QVFormWindowsAccount::kAvailableList, LBN_SELCHANGE);
  EXPECT_TRUE(page.addButton.IsWindowEnabled());
  command(page.addButton, QVFormWindowsAccount::kAdd, BN_CLICKED);
  ASSERT_EQ(page.chosenList.GetCount(), 2);
  EXPECT_EQ(page.availableList.FindStringExact(-1, "Remaining BP"), LB_ERR);  // "Unused": no longer offered
  page.chosenList.SetCurSel(1);
  // The page must learn of the selection before the caption is typed, since the edit renames the
  // selected line.
  command(page.chosenList, QVFormWindowsAccount::kChosenList, LBN_SELCHANGE);
  page.captionEdit.SetWindowText("Left");
  command(page.captionEdit, QVFormWindowsAccount::kCaptionEdit, EN_CHANGE);
  page.chosenList.GetText(1, line);
  EXPECT_EQ(line, "Left (Remaining BP)");
  // Nothing reaches the window before the save.
  EXPECT_EQ(w.impl->rows.value.size(), 1u);
  // Saving puts the edited list into the settings, and applying makes the window rebuild its lines
  // from them; both steps are needed.
  host->SavePage();
  w.OnEmbedApply();
  Pump();
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Equity", "Left"}));
  // The entry added from the available list brings its argument along, hence ROW_BPAVAIL:E, while
  // the typed text replaces only the caption.
  EXPECT_EQ(w.impl->rows.ToText(), "ROW_EQUITY,Equity/ROW_BPAVAIL:E,Left");
}
